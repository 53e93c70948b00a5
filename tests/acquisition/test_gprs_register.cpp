// The user's side of the GPRS link: port choice, registration with the server's answers,
// and the site position.
#include "acquisition/gprscommands.h"
#include "acquisition/gprsdocstate.h"
#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/gprslink.h"
#include "acquisition/gprsportdialog.h"
#include "acquisition/gprsregister.h"
#include "acquisition/ui/gprsregisterdialog.h"
#include "document/cmdui.h"
#include "document/docfixture.h"
#include "test_gprs_server.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class GprsRegisterTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        doc = std::make_unique<CVOK_QKIVDoc>();
        link = std::make_unique<CGprsLink>();
        link->SetTimeScale(0.02);
        AfxSetGprsLink(link.get());
        CGPRSREGISTER& reg = doc->m_GprsRegister;
        reg.m_strDeviceId = QStringLiteral("DEV0001");
        reg.m_strInspector = QStringLiteral("检测员");
        reg.m_strSiteAddress = QStringLiteral("Site");
        reg.m_strUserName = QStringLiteral("user1");
    }
    void TearDown() override
    {
        CGprsRegisterDialog::SetRunner(nullptr);
        CGPRSPort::SetRunner(nullptr);
        CGPRSPort::SetPortLister(nullptr);
        CDlgGpsInfo::SetRunner(nullptr);
        link.reset();
        doc.reset();
        DocumentTest::TearDown();
    }
    void openPort() { ASSERT_TRUE(link->m_gprsPort.Open(server.QPath())); link->m_bGprsPortOpen = true; }
    static void dialogAnswers(int answer) { CGprsRegisterDialog::SetRunner([answer](CGPRSREGISTER&) { return answer; }); }
    CGprsDocState& state() { return CGprsDocState::Of(*doc); }
    bool registerEnabled()
    {
        CCmdUI ui(gprscmd::ID_GPRS_REGISTER);
        gprscmd::OnUpdateCmdUI(*doc, &ui);
        return ui.m_bEnabled;
    }

    FakeGprsServer server;
    std::unique_ptr<CVOK_QKIVDoc> doc;
    std::unique_ptr<CGprsLink> link;
};

} // namespace

TEST_F(GprsRegisterTest, DialogRefusesEmptyTextsInOrderAndKeepsTheRecord)
{
    CGPRSREGISTER record;
    // Start values may come from an earlier registration's settings.
    record.m_strDeviceId.clear();
    record.m_strInspector.clear();
    record.m_strSiteAddress.clear();
    record.m_strUserName.clear();
    CGprsRegisterDialog dialog(record);
    dialog.show();
    const struct {
        int control;
        QString text;
        QString message;   // after filling this field, the message of the next empty one
    } steps[] = {
        {0, QString(), QStringLiteral("请输入设备ID")},
        {CGPRSREGISTER::IDC_DEVICE_ID, QStringLiteral("DEV"), QStringLiteral("请输入检测人员")},
        {CGPRSREGISTER::IDC_INSPECTOR, QStringLiteral("A"), QStringLiteral("请输入工地地址")},
        {CGPRSREGISTER::IDC_SITE_ADDRESS, QStringLiteral("B"), QStringLiteral("请输入检测用户名")},
        {CGPRSREGISTER::IDC_USER_NAME, QStringLiteral("u"), QString()},
    };
    dialog.Edit(CGPRSREGISTER::IDC_MODEL)->clear();
    for (const auto& step : steps) {
        if (step.control) dialog.Edit(step.control)->setText(step.text);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        if (!step.message.isEmpty()) EXPECT_EQ(m_prompt.lastText(), step.message);
        else EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请输入设备型号"));
        EXPECT_TRUE(record.m_strDeviceId.isEmpty());
    }
    dialog.Edit(CGPRSREGISTER::IDC_MODEL)->setText(QStringLiteral("M1"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.m_strDeviceId, QStringLiteral("DEV"));
    EXPECT_EQ(record.m_strModel, QStringLiteral("M1"));
}

TEST_F(GprsRegisterTest, DialogLimitsAndReadOnlyPosition)
{
    CGPRSREGISTER record;
    CGprsRegisterDialog dialog(record);
    const struct {
        int control;
        int limit;
    } limits[] = {{1207, 20}, {1208, 20}, {1209, 60}, {1006, 10}, {1009, 16}};
    for (const auto& l : limits) EXPECT_EQ(dialog.Edit(l.control)->maxLength(), l.limit) << l.control;
    EXPECT_FALSE(dialog.Edit(CGPRSREGISTER::IDC_LONGITUDE)->isEnabled());
    EXPECT_EQ(dialog.Edit(CGPRSREGISTER::IDC_LATITUDE)->text(), QStringLiteral("99.99"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("GPRS注册信息"));
}

TEST_F(GprsRegisterTest, RegistrationNeedsTheOpenPort)
{
    doc->m_dLongitude = 113.5;
    double shown = 0.0;
    CGprsRegisterDialog::SetRunner([&](CGPRSREGISTER& r) {
        shown = r.m_dLongitude;
        return int(IDOK);
    });
    EXPECT_FALSE(registerEnabled());
    gprscmd::OnGprsRegister(*doc);
    EXPECT_EQ(shown, 113.5);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请先打开GPRS串口号"));
    EXPECT_TRUE(server.Packets().empty());

    // Cancel ends the command quietly.
    m_prompt.shown.clear();
    dialogAnswers(IDCANCEL);
    openPort();
    gprscmd::OnGprsRegister(*doc);
    EXPECT_TRUE(m_prompt.shown.empty());
    EXPECT_TRUE(server.Packets().empty());
}

TEST_F(GprsRegisterTest, ServerAnswersAreReported)
{
    openPort();
    dialogAnswers(IDOK);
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
        server.SetScript([code](const QByteArray&, int) -> std::optional<QByteArray> {
            if (!code) return std::nullopt;
            return FakeGprsServer::Reply(code);
        });
        EXPECT_TRUE(registerEnabled());
        gprscmd::OnGprsRegister(*doc);
        EXPECT_EQ(m_prompt.lastText(), c.message);
        EXPECT_EQ(state().m_bGprsRegistered, c.registered);
    }
    // The registration packet: kind 15 with the tag "III".
    const QByteArray packet = server.Packets().front();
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
    doc->m_bRestore = true;
    for (int i = 0; i < 4; ++i) {
        Data_Struct r;
        r.time = QStringLiteral("10:00:00");
        doc->m_WorkRecord.m_data.push_back(r);
    }
    doc->m_FileRecord.m_log.resize(3);
    server.SetScript([](const QByteArray&, int) { return FakeGprsServer::Reply("E09"); });

    m_prompt.answers = {IDNO};
    gprscmd::OnGprsRegister(*doc);
    ASSERT_FALSE(m_prompt.shown.empty());
    EXPECT_EQ(m_prompt.shown.back().text,
              QStringLiteral("注册失败,错误信息:桩号重复。该文件是恢复文件，是否仍然继续发送GPRS包？"));
    EXPECT_EQ(m_prompt.shown.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(m_prompt.shown.back().type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_EQ(state().m_bGprsRegistered, 0);
    EXPECT_EQ(state().m_nGprsNextReading, -1);

    m_prompt.answers = {IDYES};
    gprscmd::OnGprsRegister(*doc);
    EXPECT_EQ(state().m_bGprsRegistered, 1);
    EXPECT_EQ(state().m_nGprsNextReading, 3);
    EXPECT_EQ(state().m_nGprsLogsSent, 3);
}

TEST_F(GprsRegisterTest, PortDialogNeedsAChoice)
{
    CGPRSPort::SetPortLister([] { return QStringList(); });
    CGPRSPort empty;
    empty.show();
    EXPECT_EQ(empty.m_comboPort->count(), 0);
    QTest::mouseClick(empty.findChild<QPushButton*>(QStringLiteral("IDOK")), Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择串口号"));
    EXPECT_TRUE(empty.isVisible());

    CGPRSPort::SetPortLister([] { return QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")}; });
    CGPRSPort listed;
    EXPECT_EQ(listed.m_comboPort->currentText(), QStringLiteral("/dev/ttyS0"));
    EXPECT_TRUE(listed.m_comboPort->isEditable());
    listed.m_comboPort->setEditText(QStringLiteral("/dev/pts/9"));
    listed.OnOK();
    EXPECT_EQ(listed.result(), QDialog::Accepted);
    EXPECT_EQ(listed.m_strPort, QStringLiteral("/dev/pts/9"));
}

TEST_F(GprsRegisterTest, PortChoiceOpensThePortAndStartsOneUploadThread)
{
    CGPRSPort::SetRunner([](CGPRSPort&) { return int(IDCANCEL); });
    link->OnGprsPortChoice();
    EXPECT_FALSE(link->m_gprsPort.IsOpen());
    EXPECT_FALSE(link->IsUploadThreadRunning());

    CGPRSPort::SetRunner([](CGPRSPort& d) {
        d.m_comboPort->setEditText(QStringLiteral("/dev/no-such-modem"));
        d.OnOK();
        return d.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    link->OnGprsPortChoice();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("打开串口失败"));
    EXPECT_FALSE(link->m_bGprsPortOpen);
    EXPECT_FALSE(link->IsUploadThreadRunning());

    const QString path = server.QPath();
    CGPRSPort::SetRunner([path](CGPRSPort& d) {
        d.m_comboPort->setEditText(path);
        d.OnOK();
        return int(IDOK);
    });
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
        shownText = d.Edit(CDlgGpsInfo::IDC_LATITUDE)->text();
        d.Edit(CDlgGpsInfo::IDC_LONGITUDE)->setText(QStringLiteral("99.9"));
        return int(IDCANCEL);
    });
    gprscmd::OnGpsInfo(*doc);
    EXPECT_EQ(shownLongitude, 113.123456789f);
    EXPECT_EQ(shownText, QStringLiteral("23.5"));
    EXPECT_EQ(doc->m_dLongitude, 113.123456789);

    CDlgGpsInfo::SetRunner([](CDlgGpsInfo& d) {
        d.Edit(CDlgGpsInfo::IDC_LONGITUDE)->setText(QStringLiteral("114.3"));
        d.Edit(CDlgGpsInfo::IDC_LATITUDE)->setText(QStringLiteral("22.7x"));
        d.OnOK();
        return int(IDOK);
    });
    gprscmd::OnGpsInfo(*doc);
    EXPECT_EQ(doc->m_dLongitude, double(114.3f));
    EXPECT_EQ(doc->m_dLatitude, double(22.7f));
}
