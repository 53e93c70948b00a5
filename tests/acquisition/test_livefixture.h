#pragma once
// A whole live test as the engineer runs it: a simulated data box on a pseudo-terminal, the
// network library on that line, a new networked test made through the wizard (which
// connects the box), the start dialog and the run's prompts answered by script, and the
// run's virtual clock moved on by the run's sleeps and the box's exchanges.

#include "acqfixture.h"
#include "simdatabox.h"
#include "virtualclock.h"

#include "acquisition/acqtiming.h"
#include "acquisition/enternextload.h"
#include "acquisition/enterxiezai.h"
#include "acquisition/netlib/netlib.h"
#include "acquisition/startexptypedlg.h"
#include "document/appcontext.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class LiveTest : public DocumentTest {
protected:
    static constexpr BYTE kAddress = 0x05;
    static constexpr int kDevice = 0x0A0B0C0D;
    // An exchange's wait ends as soon as the box has answered and the library has queued the
    // answer; it lasts at most a twentieth of its time in the field when something is amiss.
    // The virtual time an exchange takes is the box's.
    static constexpr double kScale = 0.05;
    // A readings exchange takes the box a minute.
    static constexpr qint64 kMeasureMs = 60000;

    void SetUp() override
    {
        DocumentTest::SetUp();
        acqtiming::SetTimeScale(kScale);
        clock = std::make_shared<VirtualClock>();
        box = std::make_unique<SimDataBox>(kAddress, *clock);
        box->CountLineFromNow();
        acqtiming::SetWaitHook([this](double ms) { box->WaitForQuietLine(ms); });
        box->SetGauge(0, {true, 0.010f, 8.0f, 0.0f});
        box->SetGauge(1, {true, 0.012f, 8.0f, 0.0f});
        box->SetMeasureMs(kMeasureMs);
        ASSERT_EQ(NetOpen(box->Path().c_str(), 4800, 0, 8, 1), kNetDone);
        ASSERT_TRUE(pumpUntil([] { return NetGetOpenState() != 2; }));
        ASSERT_EQ(NetGetOpenState(), 1);
        // The formed network: the box's node, free.
        m_app.m_nodes = {{kAddress, kDevice, 0, nullptr}};
        doc = std::make_unique<CVOK_QKIVDoc>();
        doc->m_pRunClock = clock;
        doc->AttachView(&view);
        wizardAnswersOk([](CWizard& w) {
            w.m_initPage.m_strProjectName = QStringLiteral("P1");
            w.m_initPage.m_strPileNo = QStringLiteral("Z7");
            w.m_initPage.m_strDeviceIp = QStringLiteral("05");
            w.m_initPage.m_strDeviceId = QStringLiteral("0a0b0c0d");
        });
        ASSERT_TRUE(doc->OnNewDocument());
        // The scheme of the tests: 200, 300 kN, unloaded in two levels.
        CDataSetDlg& s = doc->m_dlgDataSet;
        s.m_fFirstLoad = 200.0f;
        s.m_fLoadStep = 100.0f;
        s.m_fMaxLoad = 300.0f;
        s.m_nUnloadLevels = 2;
        s.m_bPressureShieldOn = 0;
        s.m_bFastLoad = 0;
        unloadElectrically();
    }
    void TearDown() override
    {
        if (doc) {
            doc->StopRunThread();
            doc->AttachView(nullptr);
            doc.reset();
        }
        NetClose(1);
        acqtiming::SetWaitHook(nullptr);
        box.reset();
        CStartExpTypeDlg::SetRunner(nullptr);
        CEnterNextLoad::SetRunner(nullptr);
        CEnterXieZai::SetRunner(nullptr);
        acqtiming::SetTimeScale(1.0);
        DocumentTest::TearDown();
    }

    // One loading level of 200 kN, unloaded at once and held 30 minutes.
    void singleLevelScheme()
    {
        doc->m_dlgDataSet.m_fMaxLoad = 200.0f;
        doc->m_dlgDataSet.m_nUnloadLevels = 1;
        doc->m_dlgDataSet.m_nLastUnloadTime = 30;
    }
    // The run's next sleep waits once the virtual clock is minutes past the box's first
    // command of that name.
    void holdRunAfter(const std::string& command, int minutes)
    {
        box->OnCommand([this, command, minutes, armed = false](const std::string& c) mutable {
            if (armed || c != command) return;
            armed = true;
            clock->HoldAt(clock->NowMs() + minutes * 60000LL);
        });
    }
    bool waitHeld() { return waitFor([this] { return clock->Held(); }); }
    // The run stands at its gate: paused by a command or by itself.
    bool waitPaused()
    {
        return waitFor([this] { return !doc->m_bTestRunning && doc->m_lPausePending == 0 && doc->m_runGate.IsSuspended(); });
    }
    int count(const std::string& command)
    {
        const std::vector<std::string> c = commands();
        return int(std::count(c.begin(), c.end(), command));
    }

    // The start dialog answered with the mode and protection; then the start command.
    void startTest(bool automatic = true, bool protection = false)
    {
        CStartExpTypeDlg::SetRunner([automatic, protection](CStartExpTypeDlg& dlg) {
            dlg.m_nStartType = automatic ? 1 : 0;
            dlg.m_nProtection = protection ? 0 : 1;
            return int(IDOK);
        });
        doc->OnStartTest();
    }
    static void unloadElectrically()
    {
        CEnterXieZai::SetRunner([](CEnterXieZai& dlg) {
            dlg.ChooseUnloadMode(CEnterXieZai::kElectric);
            return int(IDOK);
        });
    }
    static void unloadManually()
    {
        CEnterXieZai::SetRunner([](CEnterXieZai& dlg) {
            dlg.ChooseUnloadMode(CEnterXieZai::kManual);
            return int(IDOK);
        });
    }
    bool waitEnd(int timeoutMs = 120000)
    {
        return pumpUntil([this] { return doc->m_nRunExitCode != -1; }, timeoutMs);
    }
    bool waitFor(const std::function<bool()>& state, int timeoutMs = 60000) { return pumpUntil(state, timeoutMs); }

    std::vector<Data_Struct> rows()
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        return doc->m_WorkRecord.m_data.vector();
    }
    // Minutes into the level of each row of a control load. The level starts when the load
    // is reached; its first row is stamped when the readings exchange that follows has ended.
    std::vector<int> rowMinutes(float control)
    {
        std::vector<int> minutes;
        qint64 start = -1;
        for (const Data_Struct& r : rows()) {
            if (r.control != control) continue;
            const qint64 ms = VirtualClock::MsOf(QTime::fromString(r.time, QStringLiteral("hh:mm:ss")));
            if (start < 0) start = ms - kMeasureMs;
            minutes.push_back(int((ms - start + 30000) / 60000));
        }
        return minutes;
    }
    // Control loads of the levels in the order the record holds them.
    std::vector<int> levels()
    {
        std::vector<int> out;
        for (const Data_Struct& r : rows())
            if (out.empty() || out.back() != int(r.control)) out.push_back(int(r.control));
        return out;
    }
    int alarms(int kind)
    {
        QCoreApplication::processEvents();
        return view.count(QStringLiteral("OnAlarmFlash %1").arg(kind));
    }
    std::vector<std::string> commands() { return box->Commands(); }

    std::shared_ptr<VirtualClock> clock;
    std::unique_ptr<SimDataBox> box;
    std::unique_ptr<CVOK_QKIVDoc> doc;
    AcqFakeView view;
};
