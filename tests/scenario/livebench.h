#pragma once
// The bench of a live scenario: the program, a simulated data box on a pseudo-terminal at the
// end of the single wired link, the run's virtual clock and fast time scales for the run, the
// network library and the link's form; the test is started automatically and unloaded
// electrically at the prompt. Everything it changed is put back when it goes.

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

#include <functional>
#include <memory>

namespace livebench {

inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 60000)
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

inline void clickChild(QWidget* dialog, int id)
{
    auto* button = dialog->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class LiveBench {
public:
    LiveBench(BYTE address, int device) : box(address, clock)
    {
        acqtiming::SetTimeScale(0.05);
        NetSetTimeScale(0.02);
        CNetForm::SetTimeScale(0.01);
        box.SetDevice(device);
        box.SetGauge(0, {true, 0.010f, 8.0f, 0.0f});
        box.SetMeasureMs(60000);
        box.CountLineFromNow();
        acqtiming::SetWaitHook([this](double ms) { box.WaitForQuietLine(ms); });
    }
    ~LiveBench()
    {
        CSingleWire::SetRunner(nullptr);
        CWizard::SetRunner(nullptr);
        if (m_doc) m_doc->StopRunThread();
        NetClose(1);
        acqtiming::SetWaitHook(nullptr);
        NetSetTimeScale(1.0);
        CNetForm::SetTimeScale(1.0);
        acqtiming::SetTimeScale(1.0);
    }

    // "单个有线" on the port of the box's cable.
    void connectWire()
    {
        const QString port = QString::fromStdString(box.Path());
        CSingleWire::SetRunner([port](CSingleWire& dlg) {
            dlg.m_comboPort->setEditText(port);
            dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
            return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
        s.frame().OnCommand(netcmd::ID_NET_SINGLE_WIRE);
    }

    // "新建" with the wizard filled by `fill`; the new test runs on the bench's clock.
    CVOK_QKIVDoc* newTest(std::function<void(CWizard&)> fill)
    {
        CWizard::SetRunner([fill](CWizard& w) {
            fill(w);
            return int(IDOK);
        });
        s.frame().OnCommand(res::ID_FILE_NEW);
        m_doc = s.document();
        if (m_doc) m_doc->m_pRunClock = std::shared_ptr<RunClock>(&clock, [](RunClock*) {});
        return m_doc;
    }

    // "开始实验", automatic without protection, then electric unloading at the prompt; true
    // once the run has ended. The two dialogs' titles are kept.
    bool runToTheEnd()
    {
        ModalScript startChoice([](QWidget* dlg) {
            clickChild(dlg, CStartExpTypeDlg::IDC_AUTOMATIC);
            clickChild(dlg, CStartExpTypeDlg::IDC_PROTECTION_OFF);
            clickChild(dlg, IDOK);
        });
        s.frame().OnCommand(doccmd::ID_START_TEST);
        startTitle = startChoice.title;
        running = m_doc && m_doc->m_bTestRunning;
        ModalScript unloading([](QWidget* dlg) {
            clickChild(dlg, CEnterXieZai::IDC_ELECTRIC);
            clickChild(dlg, IDOK);
        });
        CVOK_QKIVDoc* doc = m_doc;
        const bool ended = doc && pumpUntil([doc] { return doc->m_nRunExitCode != -1; });
        unloadTitle = unloading.title;
        return ended;
    }

    QString prompted() { return s.prompts().texts().join(QLatin1Char('|')); }

    // The box and the clock outlast the program, which closes the test at its end.
    VirtualClock clock;
    SimDataBox box;
    scenario::Scenario s;
    QString startTitle;
    QString unloadTitle;
    bool running = false;

private:
    CVOK_QKIVDoc* m_doc = nullptr;
};

} // namespace livebench
