// A test opened through File Open as a user does it: its window's title names it (the
// program's caption stays its own) and the tables show its readings and levels.
#include "scenariokit.h"

#include "app/childfrm.h"
#include "app/doctemplate.h"
#include "app/mainfrm.h"
#include "app/vok_qkiv.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/gbk.h"
#include "record/test_fileorg_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using scenario::rowTexts;
using scenario::Scenario;

TEST(ScenarioOpen, FileOpenShowsTheTestInTitleAndTables)
{
    Scenario s;
    ASSERT_TRUE(s.started());
    const QString file = s.writeTest(QStringLiteral("pile7.VOK"), {.levels = 3, .readingsPerLevel = 4, .pileNo = QStringLiteral("7")});
    ASSERT_FALSE(file.isEmpty());
    CVOK_QKIVDoc* doc = s.open(file);
    ASSERT_NE(doc, nullptr) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 12u);
    EXPECT_EQ(s.childFrame()->windowTitle(), file);
    EXPECT_EQ(s.frame().windowTitle(), QStringLiteral("VOK静载分析软件"));
    CGridCtrl* detail = s.detailGrid();
    CGridCtrl* summary = s.summaryGrid();
    ASSERT_TRUE(detail && summary);
    EXPECT_EQ(detail->GetRowCount(), 2 + 12);
    EXPECT_EQ(rowTexts(detail, 2).mid(0, 2), (QStringList{QStringLiteral("100"), QStringLiteral("08:00:00")}));
    EXPECT_EQ(rowTexts(detail, 13).value(1), QStringLiteral("08:55:00"));
    EXPECT_EQ(summary->GetRowCount(), 2 + 3);
    EXPECT_EQ(rowTexts(summary, 4).mid(0, 2), (QStringList{QStringLiteral("3"), QStringLiteral("300")}));
    EXPECT_EQ(s.charts().size(), 7);
    EXPECT_FALSE(s.grab().isNull());
}

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Bytes as a damaged disk or a stray download gives them, the same on every run.
QByteArray randomBytes(qsizetype size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes) c = char(random() & 0xFF);
    return bytes;
}

QByteArray proseFile()
{
    QString text;
    for (int k = 0; k < 25; ++k)
        text += QStringLiteral("第%1段 静载试验的报告由检测单位 在试验结束后 三日内提交。\r\n").arg(k + 1);
    return gbk::encode(text);
}

// A text-layout test: 15 header lines, then readings; one reading line damaged in transit.
QByteArray textTestWithADamagedLine()
{
    QByteArray out;
    for (int k = 0; k < 15; ++k) {
        QByteArray line = gbk::encode(k == 11 ? QStringLiteral("传感器表 T T 2 2") : QStringLiteral("工程"));
        line.append(80 - line.size(), ' ');
        out += line + "\r\n";
    }
    out += "100       08:00:00    99          1.25        2.50\r\n"
           "2#0      08:#0:00    1@@         1.50        2.75\r\n"
           "200       08:10:00    201         1.75        3.00";
    return out;
}

// Bytes read by the process so far, as the kernel counts them.
qint64 bytesReadByProcess()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

// What File Open refuses, it refuses with the file and the reason named and before anything
// of it is shown; a test with a damaged line still opens.
TEST(ScenarioOpen, FileOpenRefusesWhatIsNoTestAndSaysWhy)
{
    Scenario s;
    ASSERT_TRUE(s.started());
    // A test open first: the window is maximised, and stays so while the rest is refused.
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("first.VOK"))), nullptr);

    const QString notATest = QStringLiteral("这不是试验数据文件。");
    const QString readError = QStringLiteral("读取数据错误，打开文件失败！建议重新启动应用程序（\"文件\"菜单->\"重新启动\"命令）！");
    struct Case { QString file; QString message; QString reason; };
    writeBytes(s.path(QStringLiteral("prose.VOK")), proseFile());
    std::vector<Case> cases = {{QStringLiteral("prose.VOK"), readError, notATest}};
    for (unsigned seed = 1; seed <= 16; ++seed) {
        const QString name = QStringLiteral("random%1.VOK").arg(seed);
        writeBytes(s.path(name), randomBytes(31100, seed));
        cases.push_back({name, readError, notATest});
    }
    // A line-header record cut anywhere before its channel line is whole.
    const QByteArray lineHeader = orgfixture::channelFile(3);
    for (int size = 200; size < 12 * 80; size += 60) {
        const QString name = QStringLiteral("cut%1.ORG").arg(size);
        writeBytes(s.path(name), lineHeader.left(size));
        cases.push_back({name, QStringLiteral("打开文件失败!"), QStringLiteral("文件不完整（可能被截断）或已损坏。")});
    }
    // Larger than any test can be: refused by its size, without reading it.
    {
        QFile huge(s.path(QStringLiteral("huge.VOK")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
    }
    cases.push_back({QStringLiteral("huge.VOK"), QStringLiteral("打开文件失败!"), QStringLiteral("文件太大（1024 MB），不是试验数据文件。")});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString file = s.path(c.file);
        const qint64 before = bytesReadByProcess();
        EXPECT_EQ(s.open(file), nullptr);
        EXPECT_EQ(s.prompts().lastText().toStdString(), (c.message + QStringLiteral("\n文件：") + file + QLatin1Char('\n') + c.reason).toStdString());
        if (c.file == QStringLiteral("huge.VOK")) {
            EXPECT_LT(bytesReadByProcess() - before, 1 << 20);
        }
    }

    writeBytes(s.path(QStringLiteral("damaged.VOK")), textTestWithADamagedLine());
    CVOK_QKIVDoc* damaged = s.open(s.path(QStringLiteral("damaged.VOK")));
    ASSERT_NE(damaged, nullptr) << s.prompts().lastText().toStdString();
    ASSERT_EQ(damaged->m_WorkRecord.m_data.size(), 3u);
    EXPECT_FLOAT_EQ(damaged->m_WorkRecord.m_data[1].control, 2.0f);
    EXPECT_FLOAT_EQ(damaged->m_WorkRecord.m_data[2].load, 201.0f);
}

// An opened test is read from the disk once.
TEST(ScenarioOpen, FileOpenReadsTheTestOnce)
{
    Scenario s;
    ASSERT_TRUE(s.started());
    const QString file = s.writeTest(QStringLiteral("long.VOK"), {.levels = 8, .readingsPerLevel = 3000});
    ASSERT_FALSE(file.isEmpty());
    const qint64 size = QFileInfo(file).size();
    ASSERT_GT(size, 2'000'000);
    const qint64 before = bytesReadByProcess();
    ASSERT_GE(before, 0) << "no /proc/self/io";
    ASSERT_NE(s.open(file), nullptr) << s.prompts().lastText().toStdString();
    EXPECT_LT(bytesReadByProcess() - before, size + size / 2);
}

namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// An older acquisition record cut short is refused as a cut one at every length, and left
// as it is: a packed record (no count stored) opens only when it ends with a whole record,
// with the records it holds; a line-header record cut after its lines never opens.
TEST(ScenarioOpen, FileOpenRefusesAnOlderRecordCutShort)
{
    Scenario s;
    ASSERT_TRUE(s.started());
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("first.VOK"))), nullptr);
    const size_t documents = s.app().GetDocTemplate()->GetDocuments().size();

    struct Record { QString name; QByteArray bytes; bool packed; };
    const Record records[] = {{QStringLiteral("packed"), orgfixture::packedFile(20, 0), true},
                              {QStringLiteral("channel"), orgfixture::channelFile(3, 5), false},
                              {QStringLiteral("coordinates"), orgfixture::coordinatesFile(2, 2), false}};
    for (const Record& r : records) {
        const qsizetype first = r.packed ? 1 : 12 * 80;
        for (qsizetype size = first; size < r.bytes.size(); ++size) {
            SCOPED_TRACE((r.name + QString::number(size)).toStdString());
            const QString file = s.path(QStringLiteral("%1-%2.ORG").arg(r.name).arg(size));
            const QByteArray cut = r.bytes.left(size);
            writeBytes(file, cut);
            CVOK_QKIVDoc* doc = s.open(file);
            if (r.packed && size >= 128 && (size - 128) % 69 == 0) {
                ASSERT_NE(doc, nullptr) << s.prompts().lastText().toStdString();
                EXPECT_EQ(doc->m_WorkRecord.m_data.size(), size_t((size - 128) / 69));
                s.closeActive();
                EXPECT_FALSE(QFileInfo::exists(s.path(QStringLiteral("%1-%2.VOK").arg(r.name).arg(size))));
            } else {
                ASSERT_EQ(doc, nullptr);
                ASSERT_EQ(s.prompts().lastText().toStdString(),
                          (QStringLiteral("打开文件失败!\n文件：") + file + QStringLiteral("\n文件不完整（可能被截断）或已损坏。")).toStdString());
            }
            ASSERT_EQ(s.app().GetDocTemplate()->GetDocuments().size(), documents);
            ASSERT_EQ(readBytes(file), cut);
        }
    }
}
