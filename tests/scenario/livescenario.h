#pragma once
// What the live scenarios share: the simulated box's line made the program's single wired
// link, a new test on it through the wizard, and the start dialog answered. A LiveLine puts
// every process-wide setting it changes back when it goes, also when an assertion ended the
// scenario early.

#include "pumpuntil.h"
#include "scenariokit.h"
#include "simdatabox.h"
#include "virtualclock.h"

#include "acquisition/acqtiming.h"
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
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace livescenario {

constexpr BYTE kAddress = 0x02;
constexpr int kDevice = 0x0A0B0C0D;

// The hang limit of a live step: a whole run on the box's line takes seconds.
constexpr int kLiveStepMs = 60000;

inline void clickChild(QWidget* dialog, int id)
{
    auto* button = dialog->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

class LiveLine {
public:
    // The box answers on its line, one gauge settling under the load, a minute a reading.
    explicit LiveLine(SimDataBox& box) : m_box(box)
    {
        acqtiming::SetTimeScale(0.05);
        NetSetTimeScale(0.02);
        CNetForm::SetTimeScale(0.01);
        box.SetDevice(kDevice);
        box.SetGauge(0, {true, 0.010f, 8.0f, 0.0f});
        box.SetMeasureMs(60000);
        box.CountLineFromNow();
        acqtiming::SetWaitHook([&box](double ms) { box.WaitForQuietLine(ms); });
    }
    ~LiveLine()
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
    LiveLine(const LiveLine&) = delete;
    LiveLine& operator=(const LiveLine&) = delete;

    // "单个有线" on the port of the box's cable; true when the link is up.
    bool Link(scenario::Scenario& s)
    {
        const QString port = QString::fromStdString(m_box.Path());
        CSingleWire::SetRunner([port](CSingleWire& dlg) {
            dlg.m_comboPort->setEditText(port);
            dlg.findChild<QPushButton*>(QString::number(IDOK))->click();
            return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
        s.frame().OnCommand(netcmd::ID_NET_SINGLE_WIRE);
        return s.prompts().texts().contains(QStringLiteral("有线连接正常"));
    }
    // "新建": the wizard names the box; the new test, connected to it, runs on the clock.
    CVOK_QKIVDoc* NewTest(scenario::Scenario& s, VirtualClock& clock)
    {
        CWizard::SetRunner([](CWizard& w) {
            w.m_initPage.m_strProjectName = QStringLiteral("P2");
            w.m_initPage.m_strPileNo = QStringLiteral("Z2");
            w.m_initPage.m_strDeviceIp = QStringLiteral("02");
            w.m_initPage.m_strDeviceId = QStringLiteral("0a0b0c0d");
            return int(IDOK);
        });
        s.frame().OnCommand(res::ID_FILE_NEW);
        m_doc = s.document();
        if (m_doc) m_doc->m_pRunClock = std::shared_ptr<RunClock>(&clock, [](RunClock*) {});
        return m_doc;
    }

private:
    SimDataBox& m_box;
    CVOK_QKIVDoc* m_doc = nullptr;
};

// One loading level of 200 kN held two hours, unloaded at once and held 30 minutes.
inline void singleLevel(CVOK_QKIVDoc& doc)
{
    doc.m_dlgDataSet.m_fFirstLoad = 200.0f;
    doc.m_dlgDataSet.m_fMaxLoad = 200.0f;
    doc.m_dlgDataSet.m_nUnloadLevels = 1;
    doc.m_dlgDataSet.m_nLastUnloadTime = 30;
    doc.m_dlgDataSet.m_bPressureShieldOn = 0;
}

// "开始实验" in the program's window: automatic, no protection; the dialog's title.
inline QString startAutomatic(scenario::Scenario& s)
{
    ModalScript startChoice([](QWidget* dlg) {
        clickChild(dlg, CStartExpTypeDlg::IDC_AUTOMATIC);
        clickChild(dlg, CStartExpTypeDlg::IDC_PROTECTION_OFF);
        clickChild(dlg, IDOK);
    });
    s.frame().OnCommand(doccmd::ID_START_TEST);
    return startChoice.title;
}

}  // namespace livescenario

// The program linked to the box and a new test made on it, running on the virtual clock.
class ScenarioLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s.started());
        ASSERT_TRUE(line.Link(s)) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
        doc = line.NewTest(s, clock);
        ASSERT_NE(doc, nullptr) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    }

    // The box and the run's clock outlast the program, which closes the test at its end;
    // the line's settings come back before the program goes.
    VirtualClock clock;
    SimDataBox box{livescenario::kAddress, clock};
    scenario::Scenario s;
    livescenario::LiveLine line{box};
    CVOK_QKIVDoc* doc = nullptr;
};
