#include "liverun.h"

#include "scenariokit.h"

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

namespace {

void clickChild(QWidget* dialog, int id)
{
    if (auto* button = dialog->findChild<QAbstractButton*>(QString::number(id))) button->click();
}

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

} // namespace

LiveRun::LiveRun() = default;

LiveRun::~LiveRun()
{
    CSingleWire::SetRunner(nullptr);
    CWizard::SetRunner(nullptr);
    NetClose(1);
    acqtiming::SetWaitHook(nullptr);
    NetSetTimeScale(1.0);
    CNetForm::SetTimeScale(1.0);
    acqtiming::SetTimeScale(1.0);
}

void LiveRun::prepare()
{
    acqtiming::SetTimeScale(0.05);
    NetSetTimeScale(0.02);
    CNetForm::SetTimeScale(0.01);
    box.SetDevice(kDevice);
    box.SetGauge(0, {true, 0.010f, 8.0f, 0.0f});
    box.SetMeasureMs(60000);
    box.CountLineFromNow();
    acqtiming::SetWaitHook([this](double ms) { box.WaitForQuietLine(ms); });
}

void LiveRun::connectWired(scenario::Scenario& s)
{
    const QString port = QString::fromStdString(box.Path());
    CSingleWire::SetRunner([port](CSingleWire& dlg) {
        dlg.m_comboPort->setEditText(port);
        dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
        return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    s.frame().OnCommand(netcmd::ID_NET_SINGLE_WIRE);
}

CVOK_QKIVDoc* LiveRun::newTest(scenario::Scenario& s, std::function<void(CWizard&)> fill)
{
    CWizard::SetRunner([fill](CWizard& w) {
        w.m_initPage.m_strProjectName = QStringLiteral("P2");
        w.m_initPage.m_strPileNo = QStringLiteral("Z2");
        w.m_initPage.m_strDeviceIp = QStringLiteral("02");
        w.m_initPage.m_strDeviceId = QStringLiteral("0a0b0c0d");
        if (fill) fill(w);
        return int(IDOK);
    });
    s.frame().OnCommand(res::ID_FILE_NEW);
    CVOK_QKIVDoc* doc = s.document();
    if (!doc) return nullptr;
    doc->m_pRunClock = std::shared_ptr<RunClock>(&clock, [](RunClock*) {});
    doc->m_dlgDataSet.m_fFirstLoad = 200.0f;
    doc->m_dlgDataSet.m_fMaxLoad = 200.0f;
    doc->m_dlgDataSet.m_nUnloadLevels = 1;
    doc->m_dlgDataSet.m_nLastUnloadTime = 30;
    doc->m_dlgDataSet.m_bPressureShieldOn = 0;
    return doc;
}

bool LiveRun::runToEnd(scenario::Scenario& s, CVOK_QKIVDoc* doc)
{
    ModalScript startChoice([](QWidget* dlg) {
        clickChild(dlg, CStartExpTypeDlg::IDC_AUTOMATIC);
        clickChild(dlg, CStartExpTypeDlg::IDC_PROTECTION_OFF);
        clickChild(dlg, IDOK);
    });
    s.frame().OnCommand(doccmd::ID_START_TEST);
    startTitle = startChoice.title;
    runningAfterStart = doc->m_bTestRunning;
    ModalScript unloading([](QWidget* dlg) {
        clickChild(dlg, CEnterXieZai::IDC_ELECTRIC);
        clickChild(dlg, IDOK);
    });
    const bool ended = pumpUntil([doc] { return doc->m_nRunExitCode != -1; });
    unloadTitle = unloading.title;
    return ended;
}
