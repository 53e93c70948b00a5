// The GPRS link as the shell carries it: the application's link and its lifetime, the frame's
// port choice and resume commands, the alarm-picture reset of the views, and the document's
// GPRS commands reached through the frame.
#include "apptestenv.h"
#include "modalscript.h"

#include "../acquisition/test_gprs_server.h"
#include "acquisition/gprscommands.h"
#include "acquisition/gprsdocstate.h"
#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/gprslink.h"
#include "acquisition/gprsportdialog.h"
#include "acquisition/gprsregister.h"
#include "platform/prompt.h"
#include "view/vok_qkivview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

using namespace gprscmd;

// Runs the GPRS commands from the frame's actions down to a fake server, with the real dialogs
// pressed by scripts. The fixture offers the server's path as the only port; choosing it opens the
// link's port and starts the upload thread, which the resume and registration tests build on.
// Dialogs are modal, so a ModalScript has to exist before the command is triggered. Link, document
// and views share flags such as suspended and registered, and the tests set some of them by hand
// to reach a state without the exchange that leads to it.
void pressButton(QWidget* dialog, const QString& name)
{
    auto* button = dialog->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
}

// The index of the GPRS lamp in a view's m_bmpAlarm; the resume test lights index 0 as well, to
// see that it is left alone.
constexpr int kGprsAlarmKind = 4;

class GprsWiringTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The lister asks the server for its path on each call and holds this fixture, so TearDown
        // has to remove it.
        CGPRSPort::SetPortLister([this] { return QStringList{m_server.QPath()}; });
    }
    void TearDown() override
    {
        // The hooks are static and would outlast the fixture. An empty runner lets the next test
        // meet the real dialog again.
        CGPRSPort::SetRunner(nullptr);
        CGPRSPort::SetPortLister(nullptr);
        CGPRSREGISTER::SetRunner(nullptr);
        CDlgGpsInfo::SetRunner(nullptr);
        ShellTest::TearDown();
    }
    void StartQuick()
    {
        Start();
        // Has to follow Start(), because link() is reached through m_app.
        link().SetTimeScale(0.02);
    }
    CGprsLink& link() { return m_app->GprsLink(); }
    // The state of id after an update pass.
    bool enabled(int id)
    {
        m_frame->UpdateCommandUI();
        return Enabled(id);
    }
    void trigger(int id)
    {
        // Refreshes the enabled state first: trigger() on an action still disabled from an earlier
        // state would silently do nothing.
        m_frame->UpdateCommandUI();
        const QList<QAction*> actions = m_frame->CommandActions(id);
        ASSERT_FALSE(actions.isEmpty()) << id;
        actions.first()->trigger();
    }
    // The port dialog as the user meets it: the offered port chosen, then OK.
    void choosePortThroughTheDialog()
    {
        // Runs inside the trigger() call below, while the dialog is open. An ASSERT in here only
        // leaves the lambda, so the outer checks on the script are needed too.
        ModalScript script([](QWidget* w) {
            auto* combo = w->findChild<QComboBox*>(QString::number(CGPRSPort::IDC_PORT));
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->currentIndex(), 0);
            pressButton(w, QStringLiteral("IDOK"));
        });
        trigger(ID_GPRS_PORT_CHOICE);
        // Stays null when no dialog came up, in which case the lambda's own checks never ran.
        ASSERT_NE(script.seen, nullptr);
        EXPECT_EQ(script.className, QByteArray("CGprsPortDialog"));
        EXPECT_EQ(script.parent, m_frame);
    }
    // Polls a condition while keeping this thread's events moving, which a plain sleep would not
    // do. The condition is asked once more at the end, so one that comes true just at the deadline
    // still counts.
    static bool waitFor(const std::function<bool()>& done, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    FakeGprsServer m_server;
};

} // namespace

// ---------------------------------------------------------------- the application's link

TEST_F(GprsWiringTest, ApplicationInstallsItsLinkAndTakesItAwayWithItsRunningThread)
{
    EXPECT_EQ(AfxGetGprsLink(), nullptr);
    StartQuick();
    // The global accessor and the application must give the same object, not two links.
    EXPECT_EQ(AfxGetGprsLink(), &link());
    EXPECT_FALSE(link().m_gprsPort.IsOpen());

    choosePortThroughTheDialog();
    ASSERT_TRUE(link().IsUploadThreadRunning());
    ScriptedPrompt quiet;
    // The thread is stopped and joined with the application: no dangling link is left.
    m_app.reset();
    // Cleared by hand after the application is gone, so that the fixture's TearDown finds no stale
    // frame pointer.
    m_frame = nullptr;
    EXPECT_EQ(AfxGetGprsLink(), nullptr);
}

// ---------------------------------------------------------------- port choice

TEST_F(GprsWiringTest, PortChoiceOpensThePortAndStartsOneUploadThread)
{
    StartQuick();
    // Menu 177 is never loaded: the frame's commands sit on no menu, button or key.
    for (const int id : {int(ID_GPRS_PORT_CHOICE), int(ID_GPRS_RESUME)}) {
        const QList<QAction*> actions = m_frame->CommandActions(id);
        ASSERT_EQ(actions.size(), 1) << id;
        // An action lists here the widgets it was added to, so an empty list means that no menu or
        // toolbar shows it.
        EXPECT_TRUE(actions.first()->associatedObjects().isEmpty()) << id;
        EXPECT_TRUE(actions.first()->shortcut().isEmpty()) << id;
    }
    EXPECT_TRUE(enabled(ID_GPRS_PORT_CHOICE));

    choosePortThroughTheDialog();
    EXPECT_TRUE(link().m_gprsPort.IsOpen());
    EXPECT_EQ(link().m_gprsPort.DeviceName(), m_server.QPath());
    EXPECT_TRUE(link().m_bGprsPortOpen);
    EXPECT_TRUE(link().IsUploadThreadRunning());

    // A second choice opens the port again and keeps the one thread.
    choosePortThroughTheDialog();
    EXPECT_TRUE(link().m_gprsPort.IsOpen());
    EXPECT_TRUE(link().IsUploadThreadRunning());
}

TEST_F(GprsWiringTest, CancelledOrFailedPortChoiceStartsNothing)
{
    StartQuick();
    ScriptedPrompt prompts;
    ModalScript cancel([](QWidget* w) { pressButton(w, QStringLiteral("IDCANCEL")); });
    trigger(ID_GPRS_PORT_CHOICE);
    ASSERT_NE(cancel.seen, nullptr);
    EXPECT_FALSE(link().m_gprsPort.IsOpen());
    EXPECT_FALSE(link().IsUploadThreadRunning());
    // Cancelling is silent, unlike the failed opening below, which must tell the user.
    EXPECT_TRUE(prompts.shown.empty());

    // Answers OK without showing a dialog, which allows a device path that the port list would not
    // offer.
    CGPRSPort::SetRunner([](CGPRSPort& dialog) {
        dialog.m_strPort = QStringLiteral("/dev/no-such-modem");
        return int(IDOK);
    });
    trigger(ID_GPRS_PORT_CHOICE);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("打开串口失败"));
    EXPECT_FALSE(link().m_bGprsPortOpen);
    EXPECT_FALSE(link().IsUploadThreadRunning());
}

// ---------------------------------------------------------------- resume

TEST_F(GprsWiringTest, ResumeIsEnabledOnlyWhileSuspendedAndResetsEveryViewsGprsLamp)
{
    StartQuick();
    CVOK_QKIVDoc* first = Open(QStringLiteral("a.vok"));
    CVOK_QKIVDoc* second = Open(QStringLiteral("b.vok"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(enabled(ID_GPRS_RESUME));

    std::vector<CVOK_QKIVView*> views;
    for (CVOK_QKIVDoc* doc : {first, second})
        views.push_back(qobject_cast<CVOK_QKIVView*>(m_tmpl->FrameOf(doc)->GetActiveView()));
    ASSERT_TRUE(views[0] && views[1]);
    for (CVOK_QKIVView* v : views) v->SetAlarmPicture(kGprsAlarmKind, CVOK_QKIVView::IDB_ALARM_ON);
    // Lit in the first view only. If the resume reset all lamps instead of the GPRS one, the last
    // check would fail.
    views[0]->SetAlarmPicture(0, CVOK_QKIVView::IDB_ALARM_ON);

    // Set by hand, so this test needs neither a port nor a failed upload.
    link().m_bGprsSuspended = 1;
    EXPECT_TRUE(enabled(ID_GPRS_RESUME));
    trigger(ID_GPRS_RESUME);
    EXPECT_EQ(link().m_bGprsSuspended, 0);
    EXPECT_FALSE(enabled(ID_GPRS_RESUME));
    for (CVOK_QKIVView* v : views) EXPECT_EQ(v->m_bmpAlarm[kGprsAlarmKind], CVOK_QKIVView::IDB_ALARM_NORMAL);
    // A lit settlement lamp is not the resume's business.
    EXPECT_EQ(views[0]->m_bmpAlarm[0], CVOK_QKIVView::IDB_ALARM_ON);
}

TEST_F(GprsWiringTest, FailedUploadSuspendsTheThreadAndTheFramesResumeLetsItGoOn)
{
    StartQuick();
    CVOK_QKIVDoc* doc = Open(QStringLiteral("a.vok"));
    ASSERT_NE(doc, nullptr);
    // A registered test that has begun, with one reading; the server stays silent.
    doc->m_GprsRegister.m_strDeviceId = QStringLiteral("DEV0001");
    doc->m_GprsRegister.m_strUserName = QStringLiteral("user1");
    doc->m_bOpened = false;
    doc->m_bAcquisition = true;
    doc->m_bStarted = true;
    doc->m_bGaugesFixed = true;
    Data_Struct reading;
    reading.time = QStringLiteral("10:00:00");
    doc->m_WorkRecord.ReplaceReadings({reading});
    // Marks the document as registered without the exchange, so the silent server is first met by
    // the upload itself.
    CGprsDocState::Of(*doc).m_bGprsRegistered = 1;
    // An empty optional means that the server sends no answer, as opposed to an answer of zero
    // bytes.
    m_server.SetScript([](const QByteArray&, int) { return std::optional<QByteArray>(); });

    // Has to be in place before the port is chosen, since that starts the thread whose failure
    // brings up the message.
    ScriptedPrompt prompts;
    choosePortThroughTheDialog();
    // Asks the link's own update rule, which turns true once the thread has suspended itself. The
    // long limit leaves room for the upload to run out of tries.
    ASSERT_TRUE(waitFor([&] { return link().OnUpdateGprsResume(); }, 20000));
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(enabled(ID_GPRS_RESUME));
    EXPECT_TRUE(prompts.texts().contains(
        QStringLiteral("请检查服务器以及通信模块,然后点击GPRS设置菜单下的恢复传输菜单!")));

    // The server answers now: after the resume the test information is accepted.
    m_server.SetScript(FakeGprsServer::AcceptAll);
    trigger(ID_GPRS_RESUME);
    EXPECT_FALSE(enabled(ID_GPRS_RESUME));
    EXPECT_TRUE(waitFor([&] { return CGprsDocState::Of(*doc).m_nGprsNextReading == 0; }, 20000));
}

// ---------------------------------------------------------------- the document's commands

TEST_F(GprsWiringTest, TransmissionSwitchReachesTheActiveDocument)
{
    StartQuick();
    // Without a document the document's commands are grey.
    for (const int id : {int(ID_GPRS_ON), int(ID_GPRS_OFF), int(ID_GPRS_REGISTER), int(ID_QUERY_GPS),
                         int(ID_GPS_INFO)})
        EXPECT_FALSE(enabled(id)) << id;

    CVOK_QKIVDoc* doc = Open(QStringLiteral("a.vok"));
    ASSERT_NE(doc, nullptr);
    CGprsDocState& state = CGprsDocState::Of(*doc);
    // A newly opened document transmits already, so only switching off is offered. The two
    // commands are always checked as opposites: the one that would change nothing is grey.
    EXPECT_FALSE(enabled(ID_GPRS_ON));
    EXPECT_TRUE(enabled(ID_GPRS_OFF));
    trigger(ID_GPRS_OFF);
    EXPECT_EQ(state.m_nGprsOn, 0);
    EXPECT_TRUE(enabled(ID_GPRS_ON));
    EXPECT_FALSE(enabled(ID_GPRS_OFF));
    trigger(ID_GPRS_ON);
    EXPECT_EQ(state.m_nGprsOn, 1);
    // The position commands have no update rule: they are on with a document.
    EXPECT_TRUE(enabled(ID_QUERY_GPS));
    EXPECT_TRUE(enabled(ID_GPS_INFO));
}

TEST_F(GprsWiringTest, RegistrationThroughTheFrameNeedsTheOpenedPortAndThenIsDone)
{
    StartQuick();
    CVOK_QKIVDoc* doc = Open(QStringLiteral("a.vok"));
    ASSERT_NE(doc, nullptr);
    CGPRSREGISTER& reg = doc->m_GprsRegister;
    // The script below only presses OK, so everything the registration dialog needs has to be in
    // the document beforehand.
    reg.m_strDeviceId = QStringLiteral("DEV0001");
    reg.m_strInspector = QStringLiteral("检测员");
    reg.m_strSiteAddress = QStringLiteral("Site");
    reg.m_strUserName = QStringLiteral("user1");
    // All four fields are filled, so the port is what is still lacking; the same check turns true
    // once it is open.
    EXPECT_FALSE(enabled(ID_GPRS_REGISTER));

    choosePortThroughTheDialog();
    EXPECT_TRUE(enabled(ID_GPRS_REGISTER));
    ScriptedPrompt prompts;
    ModalScript script([](QWidget* w) { pressButton(w, QStringLiteral("IDOK")); });
    trigger(ID_GPRS_REGISTER);
    ASSERT_NE(script.seen, nullptr);
    EXPECT_EQ(script.className, QByteArray("CGprsRegisterDialog"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("注册成功"));
    EXPECT_EQ(CGprsDocState::Of(*doc).m_bGprsRegistered, 1);
    ASSERT_FALSE(m_server.Packets().empty());
    EXPECT_EQ(m_server.Packets().front().mid(0, 3), QByteArray("VOK"));
    // The port is still open here, so it is the registered flag that greys the command and
    // prevents a second registration.
    EXPECT_FALSE(enabled(ID_GPRS_REGISTER));
}

TEST_F(GprsWiringTest, PositionCommandsThroughTheFrame)
{
    StartQuick();
    CVOK_QKIVDoc* doc = Open(QStringLiteral("a.vok"));
    ASSERT_NE(doc, nullptr);
    // The starting values differ from the typed ones, so an OK that stored nothing would be
    // noticed.
    doc->m_dLongitude = 113.5;
    doc->m_dLatitude = 22.25;

    ModalScript script([](QWidget* w) {
        auto* lon = w->findChild<QLineEdit*>(QString::number(CDlgGpsInfo::IDC_LONGITUDE));
        auto* lat = w->findChild<QLineEdit*>(QString::number(CDlgGpsInfo::IDC_LATITUDE));
        ASSERT_TRUE(lon && lat);
        lon->setText(QStringLiteral("114.3"));
        lat->setText(QStringLiteral("22.7"));
        pressButton(w, QStringLiteral("IDOK"));
    });
    trigger(ID_GPS_INFO);
    ASSERT_NE(script.seen, nullptr);
    // The dialog's value passes through a float: 114.3 becomes about 114.300003, and comparing
    // with the plain double 114.3 would fail. The same holds for 22.7.
    EXPECT_EQ(doc->m_dLongitude, double(114.3f));
    EXPECT_EQ(doc->m_dLatitude, double(22.7f));

    // A running test is asked to pause first; the position stays.
    ScriptedPrompt prompts;
    doc->m_bTestRunning = true;
    trigger(ID_QUERY_GPS);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("请先暂停实验"));
    // Still the longitude typed above, so the refused query has not overwritten it.
    EXPECT_EQ(doc->m_dLongitude, double(114.3f));
}
