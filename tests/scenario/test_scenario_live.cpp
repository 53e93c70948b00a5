// A live test as the engineer runs it in the program: the single wired link to a simulated
// data box on a pseudo-terminal, a new test through the wizard, the start command and the
// unloading prompt, the test to its end on the run's virtual clock, and the saved file.

#include "scenariokit.h"
#include "simdatabox.h"
#include "virtualclock.h"

#include "acquisition/acqtiming.h"
#include "acquisition/enterxiezai.h"
#include "acquisition/netlib/netlib.h"
#include "acquisition/startexptypedlg.h"
#include "app/mainfrm.h"
#include "app/modalscript.h"
#include "app/netform.h"
#include "app/singlewire.h"
#include "document/commandids.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"
#include "settings/wizard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr BYTE kAddress = 0x02;
constexpr int kDevice = 0x0A0B0C0D;

bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void clickChild(QWidget* dialog, int id)
{
    auto* button = dialog->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

} // namespace

TEST(ScenarioLive, WiredBoxNewTestStartAndUnloadToTheEnd)
{
    // The box and the run's clock outlast the program, which closes the test at its end.
    VirtualClock clock;
    SimDataBox box(kAddress, clock);
    scenario::Scenario s;
    ASSERT_TRUE(s.started());
    acqtiming::SetTimeScale(0.05);
    NetSetTimeScale(0.02);
    CNetForm::SetTimeScale(0.01);
    box.SetDevice(kDevice);
    box.SetGauge(0, {true, 0.010f, 8.0f, 0.0f});
    box.SetMeasureMs(60000);
    box.CountLineFromNow();
    acqtiming::SetWaitHook([&box](double ms) { box.WaitForQuietLine(ms); });

    // "单个有线": the port of the box's cable.
    const QString port = QString::fromStdString(box.Path());
    CSingleWire::SetRunner([port](CSingleWire& dlg) {
        dlg.m_comboPort->setEditText(port);
        dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
        return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    s.frame().OnCommand(netcmd::ID_NET_SINGLE_WIRE);
    ASSERT_TRUE(s.prompts().texts().contains(QStringLiteral("有线连接正常"))) << s.prompts().texts().join(QLatin1Char('|')).toStdString();

    // "新建": the wizard names the box; the new test is connected to it.
    CWizard::SetRunner([](CWizard& w) {
        w.m_initPage.m_strProjectName = QStringLiteral("P2");
        w.m_initPage.m_strPileNo = QStringLiteral("Z2");
        w.m_initPage.m_strDeviceIp = QStringLiteral("02");
        w.m_initPage.m_strDeviceId = QStringLiteral("0a0b0c0d");
        return int(IDOK);
    });
    s.frame().OnCommand(res::ID_FILE_NEW);
    CVOK_QKIVDoc* doc = s.document();
    ASSERT_NE(doc, nullptr) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(s.prompts().texts().contains(QStringLiteral("ID和IP信息不对")));
    EXPECT_TRUE(doc->m_bRunGaugeInUse[0]);
    EXPECT_FALSE(doc->m_bRunGaugeInUse[1]);
    doc->m_pRunClock = std::shared_ptr<RunClock>(&clock, [](RunClock*) {});
    doc->m_dlgDataSet.m_fFirstLoad = 200.0f;
    doc->m_dlgDataSet.m_fMaxLoad = 200.0f;
    doc->m_dlgDataSet.m_nUnloadLevels = 1;
    doc->m_dlgDataSet.m_nLastUnloadTime = 30;
    doc->m_dlgDataSet.m_bPressureShieldOn = 0;

    // "开始实验" in the program's window: automatic, no protection.
    ModalScript startChoice([](QWidget* dlg) {
        clickChild(dlg, CStartExpTypeDlg::IDC_AUTOMATIC);
        clickChild(dlg, CStartExpTypeDlg::IDC_PROTECTION_OFF);
        clickChild(dlg, IDOK);
    });
    s.frame().OnCommand(doccmd::ID_START_TEST);
    EXPECT_EQ(startChoice.title, QStringLiteral("开始实验"));
    EXPECT_TRUE(doc->m_bTestRunning);
    // Electric unloading at the prompt that the run shows after the last level.
    ModalScript unloading([](QWidget* dlg) {
        clickChild(dlg, CEnterXieZai::IDC_ELECTRIC);
        clickChild(dlg, IDOK);
    });
    ASSERT_TRUE(pumpUntil([doc] { return doc->m_nRunExitCode != -1; }));
    EXPECT_EQ(unloading.title, QStringLiteral("卸载确认"));
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    EXPECT_EQ(box.Commands(), (std::vector<std::string>{"setup", "values 200", "start", "hold", "values 0", "lower"}));
    EXPECT_TRUE(s.prompts().texts().contains(QStringLiteral("恭喜,实验:P2,IP: 2成功结束")));
    const std::vector<Data_Struct> rows = doc->m_WorkRecord.m_data;
    ASSERT_GE(rows.size(), 10u);
    SimDataBox::Reading sent;
    ASSERT_TRUE(box.ReadingAt(rows.back().time, &sent));
    EXPECT_NEAR(rows.back().gauge[0], sent.settlement[0], 0.003f);

    // Saved and opened again through the program.
    const QString file = s.path(QStringLiteral("live.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CVOK_QKIVDoc* reopened = s.open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_WorkRecord.m_data.size(), rows.size());

    CSingleWire::SetRunner(nullptr);
    CWizard::SetRunner(nullptr);
    doc->StopRunThread();
    NetClose(1);
    acqtiming::SetWaitHook(nullptr);
    NetSetTimeScale(1.0);
    CNetForm::SetTimeScale(1.0);
    acqtiming::SetTimeScale(1.0);
}
