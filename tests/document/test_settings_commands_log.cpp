// Export of the modification log: 80-byte GBK lines each ended by a bare line feed, the log
// the log table shows (the file image's), the save dialog's choices and a failed write.

#include "docfixture.h"

#include "document/commandids.h"
#include "platform/cnum.h"
#include "platform/gbk.h"

#include <QFile>

namespace {

class LogExportTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        doc = std::make_unique<CVOK_QKIVDoc>();
    }
    void TearDown() override
    {
        doc.reset();
        DocumentTest::TearDown();
    }

    QByteArray exportTo(const QString& name)
    {
        // The answer has to be queued before the command runs, since an export that finds none
        // counts as cancelled.
        m_prompt.fileAnswers.push_back(path(name));
        EXPECT_TRUE(doc->OnCmdMsg(doccmd::ID_EXPORT_LOG));
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QByteArray header()
    {
        return gbk::fixedField(QStringLiteral("序号\t修改内容\t\t\t修改时间\t原始值\t新值"), 80) + '\n';
    }

    std::unique_ptr<CVOK_QKIVDoc> doc;
};

TEST_F(LogExportTest, EmptyLogIsTheHeaderLineAlone)
{
    const QByteArray bytes = exportTo(QStringLiteral("empty.txt"));
    ASSERT_EQ(bytes.size(), 81);
    EXPECT_EQ(bytes, header());
    // 36 bytes of text, then blanks.
    EXPECT_EQ(bytes.left(36), gbk::encode(QStringLiteral("序号\t修改内容\t\t\t修改时间\t原始值\t新值")));
    EXPECT_EQ(bytes.mid(36, 44), QByteArray(44, ' '));
    ASSERT_EQ(m_prompt.fileChoices.size(), 1u);
    const FileChoice& c = m_prompt.fileChoices[0];
    EXPECT_EQ(c.fileName, QStringLiteral("log"));
    EXPECT_EQ(c.filter, QStringLiteral("(*.txt)|*.TXT||"));
    EXPECT_EQ(c.defaultExt, QStringLiteral("txt"));
}

TEST_F(LogExportTest, EntriesOfTheFileImageAreNumberedFromZero)
{
    doc->m_FileRecord.AddLog({1, QStringLiteral("桩长"), 20.0f, 25.5f});
    doc->m_FileRecord.AddLog({1, QStringLiteral("工程名称"), 0.0f, 0.0f});
    // Day 45000 plus one half is noon, and three 86400ths of a day are three seconds, which gives
    // the 12:00:03 expected below.
    doc->m_FileRecord.m_log[1].time = COleDateTime(45000.5 + 1.0 / 86400.0 * 3);
    // The working copy's older log is not what the log table shows.
    doc->m_WorkRecord.AddLog({1, QStringLiteral("旧"), 1.0f, 2.0f});

    const QByteArray bytes = exportTo(QStringLiteral("two.txt"));
    ASSERT_EQ(bytes.size(), 3 * 81);
    EXPECT_FALSE(bytes.contains('\r'));
    for (int line = 0; line < 3; ++line) EXPECT_EQ(bytes[line * 81 + 80], '\n') << line;

    const Log_Struct& first = doc->m_FileRecord.m_log[0];
    // The first entry's time is not fixed here, so it is read back from the log. The two values
    // are right-aligned to nine characters with two decimals.
    const QByteArray expected0 = gbk::fixedField(QStringLiteral("0\t桩长\t\t\t") + first.time.Format("%H:%M:%S")
                                                     + QStringLiteral("\t    20.00\t    25.50 "), 80);
    EXPECT_EQ(bytes.mid(81, 80), expected0);
    EXPECT_EQ(bytes.mid(162, 80),
              gbk::fixedField(QStringLiteral("1\t工程名称\t\t\t12:00:03\t     0.00\t     0.00 "), 80));
}

TEST_F(LogExportTest, OverlongLineIsCutToEightyBytes)
{
    // Number, name, tabs and time take 42 bytes and 1e30 with two decimals another 34, so the cut
    // falls in the new value.
    doc->m_FileRecord.AddLog({1, QStringLiteral("压力传感器系数压力传感器系数"), 1e30f, -1e30f});
    const QByteArray bytes = exportTo(QStringLiteral("long.txt"));
    ASSERT_EQ(bytes.size(), 2 * 81);
    const QByteArray line = bytes.mid(81, 80);
    EXPECT_TRUE(line.startsWith(gbk::encode(QStringLiteral("0\t压力传感器系数压力传感器系数\t\t\t"))));
    EXPECT_EQ(bytes[161], '\n');
}

TEST_F(LogExportTest, NameWithoutExtensionGetsTxtAndCancelWritesNothing)
{
    m_prompt.fileAnswers.push_back(path(QStringLiteral("plain")));
    doc->OnExportLog();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("plain.txt"))));

    doc->OnExportLog();   // no answer queued: the dialog was cancelled
    EXPECT_EQ(m_prompt.fileChoices.size(), 2u);
    EXPECT_TRUE(m_prompt.shown.empty());
}

TEST_F(LogExportTest, FileThatCannotBeWrittenIsReported)
{
    // The folder missing/dir does not exist, so the file can't be opened for writing.
    m_prompt.fileAnswers.push_back(path(QStringLiteral("missing/dir/log.txt")));
    doc->OnExportLog();
    ASSERT_EQ(m_prompt.shown.size(), 1u);
    EXPECT_TRUE(m_prompt.lastText().contains(QStringLiteral("输出日志失败")));
}

TEST_F(LogExportTest, ExistingFileIsReplaced)
{
    QFile f(path(QStringLiteral("old.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 500 bytes are more than the 81 of the header line, so a file not emptied before writing
    // would keep a tail of x.
    f.write(QByteArray(500, 'x'));
    f.close();
    EXPECT_EQ(exportTo(QStringLiteral("old.txt")), header());
}

} // namespace
