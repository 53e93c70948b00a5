// The report-header definition files and the preparation of a header kind for output.

#include "filebytes.h"
#include "namehazard.h"
#include "platform/fulldisk.h"

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/gbk.h"
#include "platform/prompt.h"
#include "print/printsetdlg.h"
#include "report/reportheadfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Decodes literals as UTF-8, because fromLatin1 would turn each byte of a Chinese character into a
// character of its own.
QString u(const char* text) { return QString::fromUtf8(text); }

// Each test gets its own temporary directory, and VOK_QKIV_HOME points there while the test runs.
// The document's save and load calls take no path, so tests reach the same files through path(),
// bytesOf() and put().
class ReportHeadsTest : public ::testing::Test {
protected:
    // The home directory and the application context are in place before the document is
    // constructed, so whatever it looks up through them comes from this fixture.
    void SetUp() override
    {
        // The environment belongs to the whole process, so the old value is kept for TearDown to
        // put back before later tests run.
        m_previousHome = qgetenv("VOK_QKIV_HOME");
        qputenv("VOK_QKIV_HOME", m_dir.path().toLocal8Bit());
        m_app.m_pOutputSettings = &m_printSet;
        AfxSetAppContext(&m_app);
        m_doc = std::make_unique<CVOK_QKIVDoc>();
        // Each text carries its own index: item 6 is named N6 and valued V6. The standard-format
        // test can therefore tell from the text alone which items were picked and in what order.
        for (int i = 0; i < 23; ++i) {
            m_doc->m_headItemNames.push_back(QString::fromLatin1("N%1").arg(i));
            m_doc->m_headItemValues.push_back(QString::fromLatin1("V%1").arg(i));
        }
    }
    // The document goes first, while the context it was built under is still set. Clearing the
    // context earlier would leave its destructor running without one.
    void TearDown() override
    {
        m_doc.reset();
        AfxSetAppContext(nullptr);
        qputenv("VOK_QKIV_HOME", m_previousHome);
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QByteArray bytesOf(const char* name) const { return readBytes(path(name)); }
    // WriteOnly truncates, so nothing of a previous case's bytes remains in the file. The ASSERT
    // returns from this helper only: the calling test is marked as failed but carries on.
    void put(const char* name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Names and values are paired by index, and the lengths are not compared here, so callers must
    // pass lists of equal length.
    static Data_SelDef_Head mode(const QString& name, std::vector<QString> names,
                                 std::vector<QString> values, HeadLayout layout)
    {
        Data_SelDef_Head m;
        m.m_strName = name;
        m.m_itemNames = std::move(names);
        m.m_itemValues = std::move(values);
        m.m_layout = layout;
        return m;
    }

    // Members are destroyed in reverse order, so the directory, declared first, is removed last,
    // after everything that might still use its files.
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    CAppContext m_app;
    CPrintSetDlg m_printSet;
    // Collects the messages shown to the user. Tests read them from shown, oldest first, or take
    // the latest with lastText().
    ScriptedPrompt m_prompt;
    std::unique_ptr<CVOK_QKIVDoc> m_doc;
};

// A row is three cell flags followed by the number of cells in use: {1, 1, 0, 2} fills two cells,
// {1, 0, 0, 1} one. Rows that are not listed are zero-initialised and so unused.
const HeadLayout kTwoRows = {{{1, 1, 0, 2}, {1, 0, 0, 1}}};

// Flattens a layout as the files hold it: row by row, one "#value;" line per number, unused rows
// included. For kTwoRows the lines run 1, 1, 0, 2, 1, 0, 0, 1 and then only zeros.
QByteArray layoutLines(const HeadLayout& layout)
{
    QByteArray out;
    for (const auto& row : layout)
        for (int v : row)
            out += "#" + QByteArray::number(v) + ";\r\n";
    return out;
}

} // namespace

TEST_F(ReportHeadsTest, ModesFileHasTheLineLayoutInGbk)
{
    // With no modes defined the save still succeeds and writes the bare start and end lines, not
    // an empty file.
    EXPECT_TRUE(m_doc->SaveSummaryHeadFile());
    EXPECT_EQ(bytesOf("VOK_QKIV_ZBHead.dat"), QByteArray("-Start;\r\n-End;\r\n"));

    // The second mode has no items. Its block must still carry the name and a complete set of zero
    // layout values.
    m_doc->m_summaryHead.m_modes = {mode(u("模式一"), {u("工程名称"), u("检测日期")},
                                         {u("大桥"), u("2024-05-01")}, kTwoRows),
                                    mode(u("空"), {}, {}, HeadLayout{})};
    ASSERT_TRUE(m_doc->SaveSummaryHeadFile());
    // The first character tells what a line holds: "-" a marker, "$" a text, "#" a layout number.
    // Within a block the mode's name comes first, then one name:value line per item, then the
    // layout. Text is GBK, while markers, digits and separators are plain ASCII.
    const QByteArray expected = "-Start;\r\n-StartSelfDefineHead;\r\n$" + gbk::encode(u("模式一"))
        + ";\r\n$" + gbk::encode(u("工程名称:大桥")) + ";\r\n$" + gbk::encode(u("检测日期"))
        + ":2024-05-01;\r\n" + layoutLines(kTwoRows) + "-EndSelfDefineHead;\r\n"
        + "-StartSelfDefineHead;\r\n$" + gbk::encode(u("空")) + ";\r\n" + layoutLines(HeadLayout{})
        + "-EndSelfDefineHead;\r\n-End;\r\n";
    EXPECT_EQ(bytesOf("VOK_QKIV_ZBHead.dat"), expected);
}

TEST_F(ReportHeadsTest, UsedHeaderFileLayoutAndEmptyHeader)
{
    m_doc->m_detailHead.m_itemNames = {u("试桩编号")};
    m_doc->m_detailHead.m_itemValues = {u("S-1")};
    m_doc->m_detailHead.m_layout = {{{1, 0, 0, 1}}};
    ASSERT_TRUE(m_doc->SaveDetailUsedHeadFile());
    // The header in use has no name, so unlike in the modes file the first "$" line of the block
    // is already an item.
    EXPECT_EQ(bytesOf("VOK_QKIV_XBUsedHead.dat"),
              "-Start;\r\n-StartSelfDefineHead;\r\n$" + gbk::encode(u("试桩编号")) + ":S-1;\r\n"
                  + layoutLines(m_doc->m_detailHead.m_layout) + "-EndSelfDefineHead;\r\n-End;\r\n");

    // A header in use without items leaves an empty file (over the old one).
    m_doc->m_detailHead.m_itemNames.clear();
    m_doc->m_detailHead.m_itemValues.clear();
    ASSERT_TRUE(m_doc->SaveDetailUsedHeadFile());
    EXPECT_EQ(bytesOf("VOK_QKIV_XBUsedHead.dat"), QByteArray());
    // A leftover item is planted so that the load has something to clear. The empty file counts as
    // a valid header without items and returns true, whereas a missing file returns false.
    m_doc->m_detailHead.m_itemNames = {u("x")};
    EXPECT_TRUE(m_doc->LoadDetailUsedHeadFile());
    EXPECT_TRUE(m_doc->m_detailHead.m_itemNames.empty());
}

TEST_F(ReportHeadsTest, AllSixFilesRoundTrip)
{
    // Pointers to members let one test body run over the summary, detail and curve heads, whose
    // save and load methods differ only in name.
    struct Kind {
        TableHead_Struct CVOK_QKIVDoc::*head;
        bool (CVOK_QKIVDoc::*saveModes)(QString*);
        bool (CVOK_QKIVDoc::*loadModes)();
        bool (CVOK_QKIVDoc::*saveUsed)();
        bool (CVOK_QKIVDoc::*loadUsed)();
        const char* modesFile;
        const char* usedFile;
    };
    const Kind kinds[] = {
        {&CVOK_QKIVDoc::m_summaryHead, &CVOK_QKIVDoc::SaveSummaryHeadFile,
         &CVOK_QKIVDoc::LoadSummaryHeadFile, &CVOK_QKIVDoc::SaveSummaryUsedHeadFile,
         &CVOK_QKIVDoc::LoadSummaryUsedHeadFile, "VOK_QKIV_ZBHead.dat", "VOK_QKIV_ZBUsedHead.dat"},
        {&CVOK_QKIVDoc::m_detailHead, &CVOK_QKIVDoc::SaveDetailHeadFile,
         &CVOK_QKIVDoc::LoadDetailHeadFile, &CVOK_QKIVDoc::SaveDetailUsedHeadFile,
         &CVOK_QKIVDoc::LoadDetailUsedHeadFile, "VOK_QKIV_XBHead.dat", "VOK_QKIV_XBUsedHead.dat"},
        {&CVOK_QKIVDoc::m_curveHead, &CVOK_QKIVDoc::SaveCurveHeadFile,
         &CVOK_QKIVDoc::LoadCurveHeadFile, &CVOK_QKIVDoc::SaveCurveUsedHeadFile,
         &CVOK_QKIVDoc::LoadCurveUsedHeadFile, "VOK_QKIV_QXHead.dat", "VOK_QKIV_QXUsedHead.dat"},
    };
    const HeadLayout three = {{{1, 1, 1, 3}}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.modesFile);
        TableHead_Struct& head = (*m_doc).*k.head;
        // The values cover the awkward cases: a time with colons of its own and an empty value.
        // Three items match the count of 3 in the layout row; a layout that claims more items than
        // the block holds is refused on reading.
        head.m_modes = {mode(u("甲"), {u("检测开始时间"), u("桩长"), u("承压板面积")},
                             {u("08:30:00"), QString(), u("1.50")}, three),
                        mode(u("乙"), {}, {}, HeadLayout{})};
        head.m_itemNames = {u("工程名称"), u("检测开始时间"), u("桩径")};
        head.m_itemValues = {u("某大桥:一标段"), u("2024-05-01 08:30:00"), u("800")};
        head.m_layout = three;
        // This must be a copy. head refers to the document's own member, which is wiped below
        // before the files are read back.
        const TableHead_Struct written = head;
        ASSERT_TRUE(((*m_doc).*k.saveModes)(nullptr));
        ASSERT_TRUE(((*m_doc).*k.saveUsed)());
        EXPECT_TRUE(QFile::exists(path(k.modesFile)));
        EXPECT_TRUE(QFile::exists(path(k.usedFile)));

        head = TableHead_Struct{};
        head.m_layout = {{{1, 1, 1, 3}, {1, 1, 1, 3}}};   // stale cells must not survive
        // The two files fill different parts of the same struct: the modes file m_modes, the
        // used-header file the item lists and the layout. Both loads are needed before the
        // comparison, and neither may undo the other's part.
        ASSERT_TRUE(((*m_doc).*k.loadModes)());
        ASSERT_TRUE(((*m_doc).*k.loadUsed)());
        EXPECT_EQ(head.m_modes, written.m_modes);
        EXPECT_EQ(head.m_itemNames, written.m_itemNames);
        EXPECT_EQ(head.m_itemValues, written.m_itemValues);
        EXPECT_EQ(head.m_layout, written.m_layout);
    }
}

TEST_F(ReportHeadsTest, SeparatorsTypedByTheUserDoNotBreakTheFile)
{
    // A semicolon ends a token and the first colon ends an item's name, so these characters come
    // back in full-width form where they would split the text wrongly. Semicolons change
    // everywhere. A colon changes only in an item's name; in a mode's name or a value it stays, so
    // "值;1:2" returns as "值；1:2".
    m_doc->m_curveHead.m_modes = {mode(u("a;b:c"), {u("名:称;")}, {u("值;1:2")}, {{{1, 0, 0, 1}}})};
    ASSERT_TRUE(m_doc->SaveCurveHeadFile());
    // Emptied so that the mode checked below can only have come from the file.
    m_doc->m_curveHead.m_modes.clear();
    ASSERT_TRUE(m_doc->LoadCurveHeadFile());
    ASSERT_EQ(m_doc->m_curveHead.m_modes.size(), 1u);
    const Data_SelDef_Head& m = m_doc->m_curveHead.m_modes[0];
    EXPECT_EQ(m.m_strName, u("a；b:c"));
    EXPECT_EQ(m.m_itemNames, std::vector<QString>{u("名：称；")});
    EXPECT_EQ(m.m_itemValues, std::vector<QString>{u("值；1:2")});
}

TEST_F(ReportHeadsTest, ModesReaderSkipsNoiseAndRefusesDamagedBlocks)
{
    // One well-formed block, reused in the cases below. Finding its mode M after a damaged block
    // shows that the reader picks up again at the next start marker.
    const QByteArray good = "-StartSelfDefineHead;\r\n$M;\r\n$A:1;\r\n" + layoutLines({{{1, 0, 0, 1}}})
        + "-EndSelfDefineHead;\r\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<QString> names;   // names of the modes read
    };
    // A block counts only if it is closed and its layout fits its items. Modes are not merged by
    // name, so the same block twice yields M twice. The out-of-range case puts four numbers on one
    // line, as tokens end at the semicolon and not at the line break; its count of 9 exceeds the
    // three cells of a row. The garbage bytes need an explicit length because they begin with a
    // zero byte.
    const Case cases[] = {
        {"empty file", "", {}},
        {"blank lines and stray text between tokens",
         "\r\n\r\nstray text\r\n-Start;\r\n\r\n" + good + "junk\r\n-End;\r\n", {u("M")}},
        {"text after the end is ignored", "-Start;\r\n" + good + "-End;\r\n" + good, {u("M")}},
        {"no end line: reads to the end of the file", "-Start;\r\n" + good + good, {u("M"), u("M")}},
        {"unclosed last block is dropped",
         "-Start;\r\n" + good + "-StartSelfDefineHead;\r\n$Half;\r\n$A:1;\r\n#1;\r\n", {u("M")}},
        {"a file cut inside a token", "-Start;\r\n" + good + "-StartSelfDefin", {u("M")}},
        {"layout claiming more items than the block has",
         "-Start;\r\n-StartSelfDefineHead;\r\n$Bad;\r\n$A:1;\r\n" + layoutLines({{{1, 1, 0, 2}}})
             + "-EndSelfDefineHead;\r\n" + good + "-End;\r\n",
         {u("M")}},
        {"row count out of range",
         "-StartSelfDefineHead;\r\n$Bad;\r\n#1;#0;#0;#9;\r\n-EndSelfDefineHead;\r\n" + good,
         {u("M")}},
        {"binary garbage", QByteArray("\x00\xff-\x01$\x80#zz;;;\xfe\x3b", 14), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("VOK_QKIV_ZBHead.dat", c.bytes);
        // A mode left from before must disappear even when the file yields none, so the load has
        // to replace the list and not append to it.
        m_doc->m_summaryHead.m_modes = {mode(u("old"), {}, {}, HeadLayout{})};
        // Dropped blocks do not make the load fail: it returns true and keeps the modes that could
        // be read. The used-header reader differs and returns false for a damaged block.
        EXPECT_TRUE(m_doc->LoadSummaryHeadFile());
        std::vector<QString> names;
        for (const auto& m : m_doc->m_summaryHead.m_modes) names.push_back(m.m_strName);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(ReportHeadsTest, ItemsAndLayoutValuesAreReadAsWritten)
{
    // Item value with colons, item without a colon, an empty value, non-numeric layout values,
    // and fewer than forty values (the rest are zero).
    put("VOK_QKIV_QXHead.dat",
        "-Start;\r\n-StartSelfDefineHead;\r\n$T:a;\r\n$" + gbk::encode(u("检测开始时间:08:30:00"))
            + ";\r\n$NoColon;\r\n$Empty:;\r\n#1;\r\n# 1;\r\n#+1;\r\n#3x;\r\n#abc;\r\n#-0;\r\n"
              "-EndSelfDefineHead;\r\n-End;\r\n");
    ASSERT_TRUE(m_doc->LoadCurveHeadFile());
    ASSERT_EQ(m_doc->m_curveHead.m_modes.size(), 1u);
    const Data_SelDef_Head& m = m_doc->m_curveHead.m_modes[0];
    // The first text of a block is the mode's name and is taken whole, colon included.
    EXPECT_EQ(m.m_strName, u("T:a"));
    // Items split at the first colon only, so the time keeps its own colons as part of the value.
    // An item without a colon gets an empty value, which keeps both lists the same length.
    EXPECT_EQ(m.m_itemNames, (std::vector<QString>{u("检测开始时间"), u("NoColon"), u("Empty")}));
    EXPECT_EQ(m.m_itemValues, (std::vector<QString>{u("08:30:00"), QString(), QString()}));
    // Numbers are read from their leading part: "1", " 1" and "+1" give 1, "3x" gives 3, "abc" and
    // "-0" give 0. The first four fill row 0 as {1, 1, 1, 3}, and the last two are the zeros that
    // begin row 1. The count of 3 fits the three items, so the block is accepted.
    const HeadLayout expected = {{{1, 1, 1, 3}}};
    EXPECT_EQ(m.m_layout, expected);
}

// This file holds a single header, so there is nothing to fall back on when its block is damaged:
// the load returns false and leaves the header empty. A file without any block is still valid and
// gives an empty header with true.
TEST_F(ReportHeadsTest, UsedHeaderReaderRefusesDamagedFiles)
{
    const QByteArray block = "-StartSelfDefineHead;\r\n$A:1;\r\n" + layoutLines({{{1, 0, 0, 1}}});
    struct Case {
        const char* what;
        QByteArray bytes;
        bool result;
        size_t items;
    };
    const Case cases[] = {
        {"complete", "-Start;\r\n" + block + "-EndSelfDefineHead;\r\n-End;\r\n", true, 1},
        {"start and end only", "-Start;\r\n-End;\r\n", true, 0},
        {"cut before the block's end", "-Start;\r\n" + block, false, 0},
        {"layout over more items than held",
         "-StartSelfDefineHead;\r\n$A:1;\r\n" + layoutLines({{{1, 1, 1, 3}}}) + "-EndSelfDefineHead;\r\n",
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("VOK_QKIV_ZBUsedHead.dat", c.bytes);
        m_doc->m_summaryHead.m_itemNames = {u("old")};
        // Row 1 is filled beforehand although no case writes to it. The check on m_layout[1][3]
        // therefore fails if the old layout survives, on success as well as on refusal.
        m_doc->m_summaryHead.m_layout = {{{1, 1, 1, 3}, {1, 1, 1, 3}}};
        EXPECT_EQ(m_doc->LoadSummaryUsedHeadFile(), c.result);
        EXPECT_EQ(m_doc->m_summaryHead.m_itemNames.size(), c.items);
        EXPECT_EQ(m_doc->m_summaryHead.m_itemValues.size(), c.items);
        EXPECT_EQ(m_doc->m_summaryHead.m_layout[1][3], 0);
    }
}

// The lists are emptied even though the load returns false, so a caller that ignores the result
// does not go on with a header from before.
TEST_F(ReportHeadsTest, MissingFilesReadAsFalseWithEmptiedLists)
{
    m_doc->m_detailHead.m_modes = {mode(u("old"), {}, {}, HeadLayout{})};
    m_doc->m_detailHead.m_itemNames = {u("old")};
    m_doc->m_detailHead.m_itemValues = {u("old")};
    EXPECT_FALSE(m_doc->LoadDetailHeadFile());
    EXPECT_FALSE(m_doc->LoadDetailUsedHeadFile());
    EXPECT_TRUE(m_doc->m_detailHead.m_modes.empty());
    EXPECT_TRUE(m_doc->m_detailHead.m_itemNames.empty());
    EXPECT_TRUE(m_doc->m_detailHead.m_itemValues.empty());
}

TEST_F(ReportHeadsTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    put("VOK_QKIV_ZBHead.dat", "-Start;\r\n-End;\r\n");
    TableHead_Struct head;
    // A mode is added so that a successful or partial write would change the bytes compared below.
    head.m_modes = {mode(u("new"), {}, {}, HeadLayout{})};
    EXPECT_FALSE(m_doc->WriteHeadModesFile(path("no-such-folder/VOK_QKIV_ZBHead.dat"), head));
    // Without write permission on the folder, no file can be created, renamed or removed in it.
    // The permission is restored right after the write, since later clean-up of the temporary
    // directory needs it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool written = m_doc->WriteHeadModesFile(path("VOK_QKIV_ZBHead.dat"), head);
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!written) {   // root may write anyway
        EXPECT_EQ(bytesOf("VOK_QKIV_ZBHead.dat"), QByteArray("-Start;\r\n-End;\r\n"));
    }
}

// The six files at the editor's OK (the used header) and at the mode save (the named modes),
// with something else at their names or on a full disk: never written through, never
// blocking, a failure told with its cause.
TEST_F(ReportHeadsTest, TheSixFilesKeepToTheRule)
{
    // The order matters, because write() works out the kind from the index: file % 3 is 0 for
    // summary, 1 for detail and 2 for curve, and indexes from 3 up are used headers. Index 4 is
    // thus the detail's used header.
    const char* files[] = {"VOK_QKIV_ZBHead.dat", "VOK_QKIV_XBHead.dat", "VOK_QKIV_QXHead.dat",
                           "VOK_QKIV_ZBUsedHead.dat", "VOK_QKIV_XBUsedHead.dat", "VOK_QKIV_QXUsedHead.dat"};
    // Gives both ways of saving one result. Mode files return success and fill reason themselves.
    // KeepUserHead's outcome is read from m_bUserHeadPending, which stays set when the header
    // could not be stored, and the cause is taken from the message shown. reason may be null.
    const auto write = [&](int file, QString* reason) {
        const int kind = file % 3;
        if (file >= 3) {
            // Cleared first so that lastText() cannot return the message of an earlier file.
            m_prompt.shown.clear();
            m_doc->KeepUserHead(kind, {u("工程名称")}, {u("某桥")}, HeadLayout{{{1, 0, 0, 1}}});
            const TableHead_Struct& head = kind == 0 ? m_doc->m_summaryHead : kind == 1 ? m_doc->m_detailHead : m_doc->m_curveHead;
            if (head.m_bUserHeadPending && reason) *reason = m_prompt.lastText();
            return !head.m_bUserHeadPending;
        }
        return kind == 0 ? m_doc->SaveSummaryHeadFile(reason) : kind == 1 ? m_doc->SaveDetailHeadFile(reason)
                                                                        : m_doc->SaveCurveHeadFile(reason);
    };
    for (int file = 0; file < 6; ++file) {
        for (const Hazard h : kHazards) {
            SCOPED_TRACE(std::string(files[file]) + ", " + hazardName(h));
            const NameHazard hazard(path(files[file]), h);
            ASSERT_TRUE(hazard.laid());
            QString reason;
            bool written = false;
            // Opening a named pipe can block until the other end is opened, so the write runs
            // under a guard and a hang becomes a test failure.
            EXPECT_TRUE(finishesWithoutHanging(hazard.path(), [&] { written = write(file, &reason); }));
            EXPECT_TRUE(hazard.keptToTheRule());
            // Only the pipe is refused, with a message that names the cause. For the other hazards
            // the write succeeds and leaves a regular file at the name.
            EXPECT_EQ(written, h != Hazard::Pipe);
            if (written) {
                EXPECT_TRUE(hazard.regularFileAtName());
            } else {
                EXPECT_TRUE(reason.endsWith(u("不是普通文件（是文件夹、管道或设备），不能写入。"))) << reason.toStdString();
            }
            // The name must be free again before the next hazard is laid at it.
            hazard.remove();
        }
    }
    // Mounted over the test's own directory, so the document's paths stay the same but now lead to
    // the small file system. The hazard checks above have already run when the test is skipped
    // here.
    FullDisk disk(m_dir.path());
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    // All six files are written while there is still room, so the failures below are failures to
    // replace an existing file.
    for (int file = 0; file < 6; ++file) ASSERT_TRUE(write(file, nullptr));
    const QByteArray before = bytesOf(files[0]);
    ASSERT_TRUE(disk.fill());
    for (int file = 0; file < 6; ++file) {
        SCOPED_TRACE(files[file]);
        QString reason;
        // Gives the summary modes file new content. Without this the final comparison would hold
        // even if the old file had been overwritten.
        m_doc->m_summaryHead.m_modes = {mode(u("满"), {}, {}, HeadLayout{})};
        EXPECT_FALSE(write(file, &reason));
        EXPECT_TRUE(reason.endsWith(u("磁盘空间不足。"))) << reason.toStdString();
    }
    EXPECT_EQ(bytesOf(files[0]), before);
}

TEST_F(ReportHeadsTest, StandardFormatsBuildTheStandardHeaders)
{
    // items are indexes into the document's head item lists, in printing order, and rowCounts says
    // how many go on each row. The counts add up to the number of items: 2 + 3 = 5 for format 0,
    // and 16 over nine rows for format 1.
    struct Case {
        int kind;
        int format;
        std::vector<int> items;
        std::vector<int> rowCounts;
    };
    // The test type changes which items are picked but not the row pattern. In format 0, kind 5
    // takes items 3, 10 and 11 where kinds 0 and 3 take 2, 8 and 4; in format 1, kind 9 takes 3,
    // 11 and 12 in those places.
    const Case cases[] = {
        {0, 0, {0, 2, 6, 8, 4}, {2, 3}},
        {3, 0, {0, 2, 6, 8, 4}, {2, 3}},
        {5, 0, {0, 3, 6, 10, 11}, {2, 3}},
        {0, 1, {0, 2, 8, 4, 6, 7, 13, 9, 14, 15, 16, 17, 18, 19, 20, 21}, {2, 3, 3, 2, 1, 2, 1, 1, 1}},
        {9, 1, {0, 3, 11, 12, 6, 7, 13, 9, 14, 15, 16, 17, 18, 19, 20, 21}, {2, 3, 3, 2, 1, 2, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " format " << c.format);
        m_doc->m_dlgInitSet.m_nTestType = c.kind;
        // The flag is derived from the test type, so it has to be recomputed after each change of
        // kind.
        m_doc->m_bPileTest = m_doc->IsPileTest() ? 1 : 0;
        m_printSet.m_applied.m_nSummaryHeadMode = c.format;
        // Stands for the user's own header, which is held apart from the header being printed.
        // Preparing a standard format must leave it alone and must not write the used-header file.
        m_doc->m_summaryHead.m_customNames = {u("custom")};
        ASSERT_TRUE(m_doc->PrepareSummaryHead());
        const TableHead_Struct& head = m_doc->m_summaryHead;
        std::vector<QString> names, values;
        for (int i : c.items) {
            names.push_back(QString::fromLatin1("N%1").arg(i));
            values.push_back(QString::fromLatin1("V%1").arg(i));
        }
        EXPECT_EQ(head.m_itemNames, names);
        EXPECT_EQ(head.m_itemValues, values);
        // All ten rows are checked, so cells left beyond the format's last row would be noticed.
        // The flags must add up to the stored count.
        for (size_t r = 0; r < 10; ++r) {
            const int count = r < c.rowCounts.size() ? c.rowCounts[r] : 0;
            EXPECT_EQ(head.m_layout[r][3], count) << "row " << r;
            EXPECT_EQ(head.m_layout[r][0] + head.m_layout[r][1] + head.m_layout[r][2], count);
        }
        EXPECT_EQ(head.m_customNames, std::vector<QString>{u("custom")});
        EXPECT_FALSE(QFile::exists(path("VOK_QKIV_ZBUsedHead.dat")));
    }
    EXPECT_TRUE(m_prompt.shown.empty());
}

TEST_F(ReportHeadsTest, CustomFormatUsesTheHeaderInUseOrItsFile)
{
    // Custom format, nothing in use, no file: the kind's message and false.
    m_printSet.m_applied.m_nDetailHeadMode = 2;
    // Format 2 asks for the user's own header. With none in memory or on disk there is nothing to
    // print, so the call returns false after one message.
    EXPECT_FALSE(m_doc->PrepareDetailHead());
    ASSERT_EQ(m_prompt.shown.size(), 1u);
    EXPECT_EQ(m_prompt.shown[0].text, u("您选择的是自定义表头模式，请先自定义一个详表表头!"));

    // An empty used-header file makes an empty header ready.
    put("VOK_QKIV_XBUsedHead.dat", "");
    EXPECT_TRUE(m_doc->PrepareDetailHead());
    EXPECT_TRUE(m_doc->m_detailHead.m_itemNames.empty());

    // The user's confirmed header is stored, and a fresh document takes it from the file.
    m_doc->KeepUserHead(1, {u("工程名称"), u("桩长")}, {u("大桥"), u("12.00")}, {{{1, 1, 0, 2}}});
    // The pending flag is clear once the header has reached its file, which is what lets the fresh
    // document below find it.
    EXPECT_FALSE(m_doc->m_detailHead.m_bUserHeadPending);
    EXPECT_TRUE(m_doc->PrepareDetailHead());
    CVOK_QKIVDoc fresh;
    EXPECT_TRUE(fresh.PrepareDetailHead());
    EXPECT_EQ(fresh.m_detailHead.m_itemNames, m_doc->m_detailHead.m_itemNames);
    EXPECT_EQ(fresh.m_detailHead.m_layout, m_doc->m_detailHead.m_layout);

    // No format chosen: nothing changes.
    m_printSet.m_applied.m_nCurveHeadMode = -1;
    m_doc->m_curveHead.m_itemNames = {u("keep")};
    EXPECT_TRUE(m_doc->PrepareCurveHead());
    EXPECT_EQ(m_doc->m_curveHead.m_itemNames, std::vector<QString>{u("keep")});
    // Still only the message from the first check: neither the custom header nor the unset format
    // added one.
    EXPECT_EQ(m_prompt.shown.size(), 1u);

    // The summary and curve kinds have their own messages.
    m_printSet.m_applied.m_nSummaryHeadMode = 2;
    // Formats from 3 up select a named mode, 3 being the first. No curve modes exist here, and the
    // refusal uses the same text as a missing custom header.
    m_printSet.m_applied.m_nCurveHeadMode = 3;
    m_doc->m_curveHead.m_itemNames.clear();
    EXPECT_FALSE(m_doc->PrepareSummaryHead());
    EXPECT_FALSE(m_doc->PrepareCurveHead());
    ASSERT_EQ(m_prompt.shown.size(), 3u);
    EXPECT_EQ(m_prompt.shown[1].text, u("您选择的是自定义表头模式，请先自定义一个总表表头!"));
    EXPECT_EQ(m_prompt.shown[2].text, u("您选择的是自定义表头模式，请先自定义一个曲线表头!"));
}

// 自定义 always means the user's header: a standard header or a named mode printed in
// between neither replaces it nor is stored as it.
TEST_F(ReportHeadsTest, CustomFormatKeepsTheUsersHeaderAcrossOtherFormats)
{
    TableHead_Struct& head = m_doc->m_summaryHead;
    head.m_modes = {mode(u("模式一"), {u("检测日期")}, {u("2024-05-01")}, {{{1, 0, 0, 1}}})};
    ASSERT_TRUE(m_doc->SaveSummaryHeadFile());
    m_doc->KeepUserHead(0, {u("工程名称"), u("桩长")}, {u("大桥"), u("12.00")}, {{{1, 1, 0, 2}}});
    m_printSet.m_applied.m_nSummaryHeadMode = 2;
    ASSERT_TRUE(m_doc->PrepareSummaryHead());
    // Snapshot of the stored user header, compared after each change of format to show that the
    // file is not rewritten with another header.
    const QByteArray custom = bytesOf("VOK_QKIV_ZBUsedHead.dat");
    ASSERT_TRUE(custom.contains("12.00"));

    // 0 is a standard header and 3 the first named mode, the two kinds of header that could
    // displace the user's own.
    for (int other : {0, 3}) {
        SCOPED_TRACE(other);
        m_printSet.m_applied.m_nSummaryHeadMode = other;
        ASSERT_TRUE(m_doc->PrepareSummaryHead());
        // Confirms that the other format really took effect; otherwise finding the user's header
        // again afterwards would prove nothing.
        EXPECT_NE(head.m_itemValues, (std::vector<QString>{u("大桥"), u("12.00")}));
        m_printSet.m_applied.m_nSummaryHeadMode = 2;
        ASSERT_TRUE(m_doc->PrepareSummaryHead());
        EXPECT_EQ(head.m_itemNames, (std::vector<QString>{u("工程名称"), u("桩长")}));
        EXPECT_EQ(head.m_itemValues, (std::vector<QString>{u("大桥"), u("12.00")}));
        EXPECT_EQ(bytesOf("VOK_QKIV_ZBUsedHead.dat"), custom);
    }
    // A named mode comes from the modes file, also into a fresh document.
    m_printSet.m_applied.m_nSummaryHeadMode = 3;
    CVOK_QKIVDoc fresh;
    ASSERT_TRUE(fresh.PrepareSummaryHead());
    EXPECT_EQ(fresh.m_summaryHead.m_itemNames, std::vector<QString>{u("检测日期")});
    EXPECT_EQ(bytesOf("VOK_QKIV_ZBUsedHead.dat"), custom);
    // A mode that is not there says so.
    m_printSet.m_applied.m_nSummaryHeadMode = 4;
    // Format 4 means the second named mode, but the file holds only one.
    EXPECT_FALSE(fresh.PrepareSummaryHead());
    EXPECT_EQ(m_prompt.lastText(), u("您选择的是自定义表头模式，请先自定义一个总表表头!"));
}

// 保持表头一致: the detail and curve pages print the summary's header whatever their own
// formats name.
TEST_F(ReportHeadsTest, TiedHeadsFollowTheSummary)
{
    m_printSet.m_applied.m_nSummaryHeadMode = 1;
    m_printSet.m_applied.m_nDetailHeadMode = 2;   // no custom detail header exists
    m_printSet.m_applied.m_nCurveHeadMode = 0;
    m_printSet.m_applied.m_bHeadsTied = true;
    // Untied, the detail's format 2 would fail here with a message, since no custom detail header
    // exists. Success with no message shows that its own format is not consulted.
    ASSERT_TRUE(m_doc->CheckReportHeads());
    EXPECT_EQ(m_doc->m_detailHead.m_itemNames, m_doc->m_summaryHead.m_itemNames);
    EXPECT_EQ(m_doc->m_curveHead.m_itemNames, m_doc->m_summaryHead.m_itemNames);
    EXPECT_EQ(m_doc->m_curveHead.m_layout, m_doc->m_summaryHead.m_layout);
    // Sixteen items is the size of standard format 1, so the heads were compared on real content
    // and not as three empty lists.
    EXPECT_EQ(m_doc->m_summaryHead.m_itemNames.size(), 16u);
    EXPECT_TRUE(m_prompt.shown.empty());
}

// The separator ends a piece, so text that ends with one adds no further empty piece: "a;;b;"
// gives a, an empty piece and b. A lone ";" ends one empty piece, while an empty text gives no
// pieces at all.
TEST(SplitString, KeepsInnerEmptyPiecesAndDropsAnEmptyLastOne)
{
    struct Case {
        const char* text;
        std::vector<QString> pieces;
    };
    const Case cases[] = {
        {"a;;b;", {u("a"), QString(), u("b")}},
        {"a;b", {u("a"), u("b")}},
        {"", {}},
        {";", {QString()}},
        {"工;程", {u("工"), u("程")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVOK_QKIVDoc::SplitString(u(c.text), L';'), c.pieces) << c.text;
}
