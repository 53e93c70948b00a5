// Closing document windows and the frame, the running-test refusal and the restart.
#include "apptestenv.h"

#include "platform/prompt.h"
#include "res/resource.h"

#include <QCoreApplication>
#include <QMdiArea>

using namespace res;

// Covers both answers of the close hook, and both ways to ask: the window's own close and the menu
// command. A refusal must leave the window in place; consent must remove window and document
// together and bring back the frame's menu without documents.
TEST_F(ShellTest, ClosingTheWindowAsksTheDocumentWhichMayKeepIt)
{
    Start();
    Open(QStringLiteral("a.VOK"));
    m_log.clear();
    m_refuseClose = true;
    m_frame->MDIGetActive()->close();
    Flush();
    EXPECT_EQ(m_log, QStringList{"close a.VOK"});
    EXPECT_EQ(WindowCount(), 1);

    m_refuseClose = false;
    m_frame->OnCommand(ID_FILE_CLOSE);
    Flush();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(m_tmpl->GetDocuments().empty());
    m_frame->UpdateCommandUI();
    EXPECT_EQ(m_frame->CurrentMenu(), IDR_MAINFRAME);
}

TEST_F(ShellTest, DocumentsOwnCloseTakesTheWindowDown)
{
    Start();
    Open(QStringLiteral("a.VOK"));
    // Swapped after Open, so the file was still opened by the fake and just the closing is the
    // document's own.
    m_tmpl->m_ops.closeDocument = CDocTemplate::DocumentOperations().closeDocument;
    m_frame->MDIGetActive()->close();
    Flush();
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(m_tmpl->GetDocuments().empty());
}

TEST_F(ShellTest, FrameCloseStopsWhereADocumentStaysOpen)
{
    Start();
    Open(QStringLiteral("a.VOK"));
    Open(QStringLiteral("b.VOK"));
    m_log.clear();
    // The save question of b is cancelled.
    m_tmpl->m_ops.closeDocument = [this](CVOK_QKIVDoc& d) {
        const QString name = QFileInfo(d.GetPathName()).fileName();
        m_log << QStringLiteral("close ") + name;
        // Any answer but IDCANCEL lets the document go, so "no" closes it without saving.
        return AfxMessageBox(QStringLiteral("数据已修改,是否保存试桩编号为:") + name + QStringLiteral(" 的文件?"),
                             MB_YESNOCANCEL) != IDCANCEL;
    };
    ScriptedPrompt script;
    // Used up in order: a.VOK gets IDNO and closes, b.VOK gets IDCANCEL and stays. That leaves the
    // one window expected below.
    script.answers = {IDNO, IDCANCEL};
    m_frame->OnCommand(ID_RESTART);
    Flush();
    EXPECT_EQ(m_log, (QStringList{"close a.VOK", "close b.VOK"}));
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_FALSE(m_frame->m_bRestartPending);
    // The cancelled close took the restart with it.
    m_app->ExitInstance();
    // A restart request that survived the cancelled close would add a "start" entry here; the last
    // entry must still be "close b.VOK".
    EXPECT_FALSE(m_log.last().startsWith(QStringLiteral("start")));
}

TEST_F(ShellTest, FrameRefusesToCloseWhileATestRuns)
{
    Start();
    CVOK_QKIVDoc* a = Open(QStringLiteral("a.VOK"));
    m_log.clear();
    ScriptedPrompt script;
    // A node-bound document whose test runs.
    a->m_bTestRunning = true;
    AfxGetAppContext().m_nodes.push_back({5, 0, 0, a});
    m_frame->OnCommand(ID_RESTART);
    EXPECT_EQ(script.texts(), QStringList{"有实验正在进行，请停止相关实验后再退出!"});
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_TRUE(m_log.isEmpty());   // no document was asked
    EXPECT_FALSE(m_frame->m_bRestartPending);
    a->m_bTestRunning = false;
    // The node entry holds a plain pointer to the document, so it is removed before the teardown
    // destroys the document.
    AfxGetAppContext().m_nodes.clear();
}

TEST_F(ShellTest, RestartStartsTheNewInstanceAfterEveryDocumentClosed)
{
    Start();
    Open(QStringLiteral("a.VOK"));
    Open(QStringLiteral("b.VOK"));
    m_log.clear();
    m_tmpl->m_ops.closeDocument = [this](CVOK_QKIVDoc& d) {
        m_log << QStringLiteral("ask ") + QFileInfo(d.GetPathName()).fileName();
        return true;
    };
    // Triggers the menu action instead of calling OnCommand, so the link from action to command is
    // tested as well.
    m_frame->CommandActions(ID_RESTART).first()->trigger();
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_TRUE(m_frame->m_bClosing);
    EXPECT_TRUE(m_tmpl->GetDocuments().empty());
    // No "start" entry yet: closing the frame just notes the restart, and ExitInstance carries it
    // out.
    EXPECT_EQ(m_log, (QStringList{"ask a.VOK", "ask b.VOK"}));
    m_app->ExitInstance();
    // The entry ends in a space because the fake joins an empty argument list after it.
    EXPECT_EQ(m_log.last(), QStringLiteral("start ") + QCoreApplication::applicationFilePath() + QLatin1Char(' '));
    // Exit without restart starts nothing.
    const qsizetype n = m_log.size();
    // The first call used up the request, so a second one must not launch another instance.
    m_app->ExitInstance();
    EXPECT_EQ(m_log.size(), n);
}

TEST_F(ShellTest, PlainExitClosesWithoutRestart)
{
    Start();
    Open(QStringLiteral("a.VOK"));
    m_log.clear();
    m_frame->OnCommand(ID_APP_EXIT);
    EXPECT_FALSE(m_frame->isVisible());
    m_app->ExitInstance();
    // Comparing the whole log also proves that no "start" entry followed the close.
    EXPECT_EQ(m_log, QStringList{"close a.VOK"});
}
