// Closing and quitting with readings not yet in a file, and saving under the names the user
// meets: nothing goes without a question, and 取消 keeps the test and the program.

#include "liverun.h"
#include "scenariokit.h"

#include "app/childfrm.h"
#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using scenario::Scenario;

namespace {

// The one question shown since the last clear, with its buttons.
void expectOneCloseQuestion(const ScriptedPrompt& prompts, const QString& text)
{
    ASSERT_EQ(prompts.shown.size(), 1u) << prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts.shown[0].text, text);
    EXPECT_EQ(prompts.shown[0].type & MB_TYPEMASK, unsigned(MB_YESNOCANCEL));
}

// The program linked to the box and a new test made on it; null when that failed.
CVOK_QKIVDoc* newLiveTest(LiveRun& live, Scenario& s)
{
    if (!s.started()) return nullptr;
    live.prepare();
    live.connectWired(s);
    return live.newTest(s);
}

} // namespace

TEST(ScenarioSaveClose, AnEndedLiveTestAsksBeforeItsReadingsGo)
{
    LiveRun live;
    Scenario s;
    CVOK_QKIVDoc* doc = newLiveTest(live, s);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(live.runToEnd(s, doc));
    Scenario::settle();
    const size_t readings = doc->m_WorkRecord.m_data.size();
    ASSERT_GE(readings, 10u);
    const QString question = QStringLiteral("数据已修改,是否保存试桩编号为:Z2 的文件?");

    // File > Close and quitting, each answered 取消: the test and the program stay.
    s.prompts().shown.clear();
    s.prompts().answers = {IDCANCEL};
    ASSERT_TRUE(s.trigger(res::ID_FILE_CLOSE));
    Scenario::settle();
    expectOneCloseQuestion(s.prompts(), question);
    EXPECT_EQ(s.document(), doc);

    s.prompts().shown.clear();
    s.prompts().answers = {IDCANCEL};
    EXPECT_FALSE(s.frame().close());
    Scenario::settle();
    expectOneCloseQuestion(s.prompts(), question);
    EXPECT_TRUE(s.frame().isVisible());
    EXPECT_EQ(s.document(), doc);

    // 是 with the save dialog cancelled keeps it too; with a file name the readings are
    // written and the test closes.
    s.prompts().answers = {IDYES};
    ASSERT_TRUE(s.trigger(res::ID_FILE_CLOSE));
    Scenario::settle();
    EXPECT_EQ(s.document(), doc);
    const QString file = s.path(QStringLiteral("live.VOK"));
    s.prompts().answers = {IDYES};
    s.prompts().fileAnswers = {file};
    ASSERT_TRUE(s.trigger(res::ID_FILE_CLOSE));
    Scenario::settle();
    EXPECT_EQ(s.document(), nullptr);
    CVOK_QKIVDoc* reopened = s.open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_WorkRecord.m_data.size(), readings);
}

TEST(ScenarioSaveClose, CancelAtTheCloseAndQuitQuestionsKeepsAnEditedTest)
{
    Scenario s;
    const QString file = s.writeTest(QStringLiteral("a.VOK"), {.pileNo = QStringLiteral("5")});
    CVOK_QKIVDoc* doc = s.open(file);
    ASSERT_NE(doc, nullptr);
    doc->m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] += 1.0f; });
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QString question = QStringLiteral("数据已修改,是否保存实验编号为:5 的文件?");

    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "File > Close");
        s.prompts().shown.clear();
        s.prompts().answers = {IDCANCEL};
        if (quit)
            s.frame().close();
        else
            s.trigger(res::ID_FILE_CLOSE);
        Scenario::settle();
        expectOneCloseQuestion(s.prompts(), question);
        EXPECT_TRUE(s.frame().isVisible());
        EXPECT_EQ(s.document(), doc);
    }

    // 否 closes it and leaves the file as it was.
    s.prompts().answers = {IDNO};
    s.closeActive();
    EXPECT_EQ(s.document(), nullptr);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(ScenarioSaveClose, ADamagedFileOnTheCommandLineSaysWhyAndTheProgramStaysUp)
{
    // The file a file manager hands over: a test cut short in copying.
    QTemporaryDir dir;
    const QString whole = scenario::writeTestFile(dir.filePath(QStringLiteral("whole.VOK")), {});
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString cut = dir.filePath(QStringLiteral("cut.VOK"));
    QFile target(cut);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write(source.readAll().left(1800));
    target.close();

    Scenario s({cut});
    ASSERT_TRUE(s.started());
    Scenario::settle();
    EXPECT_TRUE(s.frame().isVisible());
    EXPECT_EQ(s.document(), nullptr);
    EXPECT_EQ(s.prompts().texts(), QStringList{QStringLiteral("打开文件失败!\n文件：%1\n文件不完整（可能被截断）或已损坏。").arg(cut)});
    // The program goes on as after File Open: the whole file opens.
    EXPECT_NE(s.open(whole), nullptr);
}

TEST(ScenarioSaveClose, SaveKeepsTheOpenedFileAndSaveAsStartsBesideItWithACleanName)
{
    Scenario s;
    QDir().mkpath(s.path(QStringLiteral("site")));
    const QString file = s.writeTest(QStringLiteral("site/x.vok"), {.pileNo = QStringLiteral("x/../../a")});
    CVOK_QKIVDoc* doc = s.open(file);
    ASSERT_NE(doc, nullptr);
    doc->m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] = 4.0f; });

    // Ctrl+S asks before it replaces the file that was opened, and writes that file.
    s.prompts().shown.clear();
    s.prompts().answers = {IDYES};
    ASSERT_TRUE(s.trigger(res::ID_FILE_SAVE));
    Scenario::settle();
    EXPECT_EQ(s.prompts().texts(), QStringList{QStringLiteral("是否要覆盖文件: %1 ?").arg(file)});
    EXPECT_EQ(QDir(s.path(QStringLiteral("site"))).entryList(QDir::Files), QStringList{QStringLiteral("x.vok")});
    EXPECT_EQ(s.childFrame()->windowTitle(), file);

    // Save As proposes a name a file may have, in the test's folder; cancelled, it changes nothing.
    ASSERT_TRUE(s.trigger(res::ID_FILE_SAVE_AS));
    Scenario::settle();
    EXPECT_EQ(s.prompts().fileChoices.back().fileName, s.path(QStringLiteral("site/Pilex....a")));
    EXPECT_EQ(s.childFrame()->windowTitle(), file);
    EXPECT_EQ(doc->GetPathName(), file);
}

TEST(ScenarioSaveClose, ClosingARunningTestAsksBothQuestionsBeforeTheRunStops)
{
    LiveRun live;
    Scenario s;
    CVOK_QKIVDoc* doc = newLiveTest(live, s);
    ASSERT_NE(doc, nullptr);
    // The run waits at known points of the level, so that each close lands while it runs.
    live.clock.HoldAt(10 * 60000);
    EXPECT_EQ(livescenario::startAutomatic(s), QStringLiteral("开始实验"));
    ASSERT_TRUE(pumpUntil([&] { return live.clock.Held(); }, livescenario::kLiveStepMs));
    const size_t heldReadings = doc->m_WorkRecord.m_data.size();
    ASSERT_GE(heldReadings, 2u);
    const QStringList questions{QStringLiteral("实验正在进行,确定要关闭吗?"),
                                QStringLiteral("数据已修改,是否保存试桩编号为:Z2 的文件?")};

    // 取消 at the save question leaves the test running: the run goes on past the hold.
    s.prompts().shown.clear();
    s.prompts().answers = {IDYES, IDCANCEL};
    ASSERT_TRUE(s.trigger(res::ID_FILE_CLOSE));
    Scenario::settle();
    EXPECT_EQ(s.prompts().texts(), questions);
    EXPECT_EQ(s.document(), doc);
    EXPECT_TRUE(doc->m_bTestRunning);
    live.clock.HoldAt(30 * 60000);
    ASSERT_TRUE(pumpUntil([&] { return live.clock.Held(); }, livescenario::kLiveStepMs));
    const size_t readings = doc->m_WorkRecord.m_data.size();
    EXPECT_GT(readings, heldReadings);
    EXPECT_TRUE(doc->m_bTestRunning);

    // 是 and a file name: the run stops, then every reading it took is written.
    const QString file = s.path(QStringLiteral("running.VOK"));
    s.prompts().shown.clear();
    s.prompts().answers = {IDYES, IDYES};
    s.prompts().fileAnswers = {file};
    ASSERT_TRUE(s.trigger(res::ID_FILE_CLOSE));
    Scenario::settle();
    EXPECT_EQ(s.prompts().texts(), questions);
    EXPECT_EQ(s.document(), nullptr);
    CVOK_QKIVDoc* reopened = s.open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_WorkRecord.m_data.size(), readings);
}
