// The user's side of the GPRS link: port choice, registration with the server's answers,
// and the site position.
#include "acquisition/gprscommands.h"
#include "acquisition/gprsdocstate.h"
#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/gprslink.h"
#include "acquisition/gprsportdialog.h"
#include "acquisition/gprsregister.h"
#include "document/cmdui.h"
#include "document/docfixture.h"
#include "test_gprs_server.h"

namespace {

// Exercises the commands that let a user pick a modem port, register a document and set its
// position, with a fake server at the far end of the line. Scripted runners stand in for the
// dialogs: each gets the dialog object, may edit it and returns the button pressed. The command
// then acts on that answer, and the tests check the prompts shown, the document's fields, its
// CGprsDocState and the packets the server recorded. Runners and the current link are global
// state, so SetUp installs the link and TearDown clears the runners.
class GprsRegisterTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        doc = std::make_unique<CVOK_QKIVDoc>();
        link = std::make_unique<CGprsLink>();
        // Shortens the link's waits to a fiftieth, so a case in which the server stays silent ends
        // quickly.
        link->SetTimeScale(0.02);
        // The commands take just the document, so they find the link through this global pointer.
        AfxSetGprsLink(link.get());
        CGPRSREGISTER& reg = doc->m_GprsRegister;
        reg.m_strDeviceId = QStringLiteral("DEV0001");
        reg.m_strInspector = QStringLiteral("检测员");
        reg.m_strSiteAddress = QStringLiteral("Site");
        reg.m_strUserName = QStringLiteral("user1");
    }
    void TearDown() override
    {
        // Some runners capture locals of a test by reference. They are cleared here because those
        // locals are already gone and the next test must start without a runner.
        CGPRSREGISTER::SetRunner(nullptr);
        CGPRSPort::SetRunner(nullptr);
        CGPRSPort::SetPortLister(nullptr);
        CDlgGpsInfo::SetRunner(nullptr);
        // The link goes before the document because an upload thread may still be running, and
        // destroying the link joins it. The server is a fixture member and so outlives both.
        link.reset();
        doc.reset();
        DocumentTest::TearDown();
    }
    // Opens the port without OnGprsPortChoice, so no upload thread starts and the recorded packets
    // come from the command under test. A failed ASSERT_TRUE leaves this helper, not the calling
    // test, and the flag then stays unset.
    void openPort() { ASSERT_TRUE(link->m_gprsPort.Open(server.QPath())); link->m_bGprsPortOpen = true; }
    // Answers the registration dialog without editing any field. The answer is captured by value
    // because the runner outlives this call.
    static void dialogAnswers(int answer) { CGPRSREGISTER::SetRunner([answer](CGPRSREGISTER&) { return answer; }); }
    CGprsDocState& state() { return CGprsDocState::Of(*doc); }
    bool registerEnabled()
    {
        // Asks the same update handler that decides whether the menu item is enabled, so the
        // result follows the port and the registration state.
        CCmdUI ui(gprscmd::ID_GPRS_REGISTER);
        gprscmd::OnUpdateCmdUI(*doc, &ui);
        return ui.m_bEnabled;
    }

    FakeGprsServer server;
    std::unique_ptr<CVOK_QKIVDoc> doc;
    std::unique_ptr<CGprsLink> link;
};

} // namespace

TEST_F(GprsRegisterTest, RecordsAreCancelledWithoutAWindow)
{
    // No window installed: every dialog of the link answers IDCANCEL and changes nothing.
    CGPRSREGISTER reg = doc->m_GprsRegister;
    EXPECT_EQ(reg.DoModal(), int(IDCANCEL));
    EXPECT_EQ(reg.m_strDeviceId, QStringLiteral("DEV0001"));
    CGPRSPort port;
    EXPECT_EQ(port.DoModal(), int(IDCANCEL));
    EXPECT_TRUE(port.m_strPort.isEmpty());
    CDlgGpsInfo position;
    EXPECT_EQ(position.DoModal(), int(IDCANCEL));
    // The port is closed here, yet no prompt about it appears: a cancelled dialog ends the command
    // before the port is checked.
    gprscmd::OnGprsRegister(*doc);
    EXPECT_TRUE(m_prompt.shown.empty());
}

TEST_F(GprsRegisterTest, RegistrationTakesTheEditsOnOkOnly)
{
    CGPRSREGISTER::SetRunner([](CGPRSREGISTER& r) {
        // An edit made before a cancel must not reach the document, which keeps DEV0001.
        r.m_strDeviceId = QStringLiteral("DEV0002");
        return int(IDCANCEL);
    });
    gprscmd::OnGprsRegister(*doc);
    EXPECT_EQ(doc->m_GprsRegister.m_strDeviceId, QStringLiteral("DEV0001"));

    CGPRSREGISTER::SetRunner([](CGPRSREGISTER& r) {
        r.m_strDeviceId = QStringLiteral("DEV0002");
        return int(IDOK);
    });
    gprscmd::OnGprsRegister(*doc);
    // The edits are stored before the port check, so the new ID stays in the document although
    // this registration is refused for the closed port.
    EXPECT_EQ(doc->m_GprsRegister.m_strDeviceId, QStringLiteral("DEV0002"));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请先打开GPRS串口号"));
}

TEST_F(GprsRegisterTest, RegistrationNeedsTheOpenPort)
{
    doc->m_dLongitude = 113.5;
    double shown = 0.0;
    CGPRSREGISTER::SetRunner([&](CGPRSREGISTER& r) {
        // The command has to copy the document's position into the dialog before showing it; this
        // records what the user would see.
        shown = r.m_dLongitude;
        return int(IDOK);
    });
    // The menu item is disabled while the port is closed, but the handler is called directly below
    // and must refuse on its own, after the dialog.
    EXPECT_FALSE(registerEnabled());
    gprscmd::OnGprsRegister(*doc);
    EXPECT_EQ(shown, 113.5);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请先打开GPRS串口号"));
    EXPECT_TRUE(server.Packets().empty());

    // Cancel ends the command quietly.
    m_prompt.shown.clear();
    dialogAnswers(IDCANCEL);
    // With the port open, the empty packet list below can be due to the cancel alone.
    openPort();
    gprscmd::OnGprsRegister(*doc);
    EXPECT_TRUE(m_prompt.shown.empty());
    EXPECT_TRUE(server.Packets().empty());
}

TEST_F(GprsRegisterTest, ServerAnswersAreReported)
{
    openPort();
    dialogAnswers(IDOK);
    // Success has to be the last case: it sets the registered flag, after which the command is
    // disabled and the check at the top of the loop would fail.
    const struct {
        const char* code;   // null: the server stays silent
        QString message;
        unsigned char registered;
    } cases[] = {
        {"E08", QStringLiteral("注册失败,错误信息:有字段为空"), 0},
        {"E12", QStringLiteral("注册失败,错误信息:未知异常"), 0},
        {"E66", QStringLiteral("注册失败,错误信息:数据包异常"), 0},
        {nullptr, QStringLiteral("注册失败,请检查服务器以及通信模块!"), 0},
        {"sok", QStringLiteral("注册成功"), 1},
    };
    for (const auto& c : cases) {
        const char* code = c.code;
        // The script runs on the server's reader thread and stays installed after this pass, so it
        // captures the pointer by value; the string literal it points to lives as long as the
        // program.
        server.SetScript([code](const QByteArray&, int) -> std::optional<QByteArray> {
            if (!code) return std::nullopt;
            return FakeGprsServer::Reply(code);
        });
        // A refusal or a silent server leaves the flag at 0, so the user can try again.
        EXPECT_TRUE(registerEnabled());
        gprscmd::OnGprsRegister(*doc);
        EXPECT_EQ(m_prompt.lastText(), c.message);
        EXPECT_EQ(state().m_bGprsRegistered, c.registered);
    }
    // The registration packet: kind 15 with the tag "III".
    const QByteArray packet = server.Packets().front();
    // The server cuts packets by their own length field, so this checks that field as well as the
    // amount of data sent.
    EXPECT_EQ(packet.size(), 114);
    EXPECT_EQ(packet.mid(11, 3), QByteArray("III"));
    EXPECT_EQ(packet[14], 15);
    EXPECT_EQ(packet.mid(26, 7), QByteArray("DEV0001"));
    // Registered: the command is disabled from now on.
    EXPECT_FALSE(registerEnabled());
    // The next test starts with this installation's identity.
    EXPECT_EQ(CGPRSREGISTER().m_strDeviceId, QStringLiteral("DEV0001"));
    EXPECT_EQ(CGPRSREGISTER().m_strUserName, QStringLiteral("user1"));
}

TEST_F(GprsRegisterTest, RestoredProjectMayGoOnAfterAServerError)
{
    openPort();
    dialogAnswers(IDOK);
    // The restore flag turns a server refusal from a plain message into a yes/no question.
    doc->m_bRestore = true;
    // Four readings against three log entries tell the two counters apart in the checks at the
    // end.
    for (int i = 0; i < 4; ++i) {
        Data_Struct r;
        r.time = QStringLiteral("10:00:00");
        doc->m_WorkRecord.InsertReadings(doc->m_WorkRecord.m_data.size(), true, {r});
    }
    doc->m_FileRecord.m_log.resize(3);
    server.SetScript([](const QByteArray&, int) { return FakeGprsServer::Reply("E09"); });

    m_prompt.answers = {IDNO};
    gprscmd::OnGprsRegister(*doc);
    ASSERT_FALSE(m_prompt.shown.empty());
    EXPECT_EQ(m_prompt.shown.back().text,
              QStringLiteral("注册失败,错误信息:桩号重复。该文件是恢复文件，是否仍然继续发送GPRS包？"));
    EXPECT_EQ(m_prompt.shown.back().caption, QStringLiteral("提示"));
    // The mask drops the icon and default-button bits, so only the set of buttons is compared.
    EXPECT_EQ(m_prompt.shown.back().type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_EQ(state().m_bGprsRegistered, 0);
    // At -1 the test information has not been accepted yet; No leaves the upload at its very
    // start.
    EXPECT_EQ(state().m_nGprsNextReading, -1);

    m_prompt.answers = {IDYES};
    gprscmd::OnGprsRegister(*doc);
    EXPECT_EQ(state().m_bGprsRegistered, 1);
    // Yes resumes at the last reading: four readings give index 4 - 1 = 3, so readings 0 to 2 are
    // not sent again. All three log entries count as sent too.
    EXPECT_EQ(state().m_nGprsNextReading, 3);
    EXPECT_EQ(state().m_nGprsLogsSent, 3);
}

TEST_F(GprsRegisterTest, PortChoiceNeedsAChoiceFromTheListedPorts)
{
    CGPRSPort::SetPortLister([] { return QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")}; });
    EXPECT_EQ(CGPRSPort::PortList(), (QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")}));
    CGPRSPort::SetPortLister(nullptr);
    // Without a lister the system's own ports are returned. They differ between machines, so the
    // two calls are compared rather than fixed names.
    EXPECT_EQ(CGPRSPort::PortList(), CGPRSPort::SystemPorts());

    CGPRSPort port;
    EXPECT_FALSE(port.AcceptChoice(QString()));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择串口号"));
    m_prompt.shown.clear();
    EXPECT_TRUE(port.AcceptChoice(QStringLiteral("/dev/pts/9")));
    EXPECT_EQ(port.m_strPort, QStringLiteral("/dev/pts/9"));
    EXPECT_TRUE(m_prompt.shown.empty());
}

TEST_F(GprsRegisterTest, PortChoiceOpensThePortAndStartsOneUploadThread)
{
    CGPRSPort::SetRunner([](CGPRSPort&) { return int(IDCANCEL); });
    link->OnGprsPortChoice();
    EXPECT_FALSE(link->m_gprsPort.IsOpen());
    EXPECT_FALSE(link->IsUploadThreadRunning());

    CGPRSPort::SetRunner([](CGPRSPort& d) {
        // AcceptChoice takes any non-empty name here, even of a device that does not exist. The
        // failure shows up when the link opens the port, and then neither the flag is set nor the
        // thread started.
        return d.AcceptChoice(QStringLiteral("/dev/no-such-modem")) ? int(IDOK) : int(IDCANCEL);
    });
    link->OnGprsPortChoice();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("打开串口失败"));
    EXPECT_FALSE(link->m_bGprsPortOpen);
    EXPECT_FALSE(link->IsUploadThreadRunning());

    const QString path = server.QPath();
    CGPRSPort::SetRunner([path](CGPRSPort& d) { return d.AcceptChoice(path) ? int(IDOK) : int(IDCANCEL); });
    // Unlike openPort(), this takes the full path: dialog, opening, flag and thread.
    link->OnGprsPortChoice();
    EXPECT_TRUE(link->m_gprsPort.IsOpen());
    EXPECT_EQ(link->m_gprsPort.DeviceName(), path);
    EXPECT_TRUE(link->m_bGprsPortOpen);
    EXPECT_TRUE(link->IsUploadThreadRunning());
    EXPECT_TRUE(registerEnabled());
    // A second choice reopens the port and keeps the one thread.
    link->OnGprsPortChoice();
    EXPECT_TRUE(link->m_gprsPort.IsOpen());
    EXPECT_TRUE(link->IsUploadThreadRunning());
}

TEST_F(GprsRegisterTest, GpsQueryIsRefusedWhileTheTestRuns)
{
    doc->m_bTestRunning = true;
    doc->m_dLongitude = 1.0;
    bool dialogShown = false;
    CDlgGpsInfo::SetRunner([&](CDlgGpsInfo&) {
        dialogShown = true;
        return int(IDOK);
    });
    // The command counts as handled even though it is refused; the refusal is the prompt, and the
    // stored position stays.
    EXPECT_TRUE(gprscmd::OnCmdMsg(*doc, gprscmd::ID_QUERY_GPS));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请先暂停实验"));
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(doc->m_dLongitude, 1.0);
}

TEST_F(GprsRegisterTest, PositionDialogStoresSingleRealsOnOkOnly)
{
    doc->m_dLongitude = 113.123456789;
    doc->m_dLatitude = 23.5;
    float shownLongitude = 0.0f;
    QString shownText;
    CDlgGpsInfo::SetRunner([&](CDlgGpsInfo& d) {
        shownLongitude = d.m_fLongitude;
        shownText = d.Text(CDlgGpsInfo::IDC_LATITUDE);
        d.SetText(CDlgGpsInfo::IDC_LONGITUDE, QStringLiteral("99.9"));
        return int(IDCANCEL);
    });
    gprscmd::OnGpsInfo(*doc);
    // The dialog holds floats, so the document's double is expected rounded to single precision.
    EXPECT_EQ(shownLongitude, 113.123456789f);
    EXPECT_EQ(shownText, QStringLiteral("23.5"));
    CDlgGpsInfo position;
    position.m_fLongitude = 113.123456789f;
    // The text has six significant digits: 113.123456789 becomes 113.123.
    EXPECT_EQ(position.Text(CDlgGpsInfo::IDC_LONGITUDE), QStringLiteral("113.123"));
    // After a cancel the full double must survive, without a round trip through the dialog's
    // float.
    EXPECT_EQ(doc->m_dLongitude, 113.123456789);

    CDlgGpsInfo::SetRunner([](CDlgGpsInfo& d) {
        d.SetText(CDlgGpsInfo::IDC_LONGITUDE, QStringLiteral("114.3"));
        // The number at the start of the text counts and the trailing x is ignored, giving 22.7.
        d.SetText(CDlgGpsInfo::IDC_LATITUDE, QStringLiteral("22.7x"));
        return int(IDOK);
    });
    gprscmd::OnGpsInfo(*doc);
    // The value passes through a float, so the document gets about 114.300003; comparing with the
    // double 114.3 would fail.
    EXPECT_EQ(doc->m_dLongitude, double(114.3f));
    EXPECT_EQ(doc->m_dLatitude, double(22.7f));
}
