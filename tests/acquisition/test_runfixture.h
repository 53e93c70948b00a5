#pragma once
// A live test's run against a simulated box at the exchange level and a virtual clock: every
// exchange takes its nominal time on the clock, so hours of a test pass in moments.

#include "acqfixture.h"
#include "virtualclock.h"

#include "acquisition/acqtiming.h"
#include "acquisition/enternextload.h"
#include "acquisition/enterxiezai.h"
#include "acquisition/testrunbox.h"
#include "acquisition/testrunclock.h"
#include "acquisition/testrungate.h"

#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A jack that pumps towards the box's target, holds and lowers; gauges 1 and 2 read what
// gauge() gives for the current load and time (uplift gauges: the reading is the displacement).
class FakeBox : public RunBox {
public:
    FakeBox(CVOK_QKIVDoc& doc, VirtualClock& clock) : m_doc(doc), m_clock(clock) {}

    int ApplyLoad() override
    {
        if (SendLoadValues(m_doc.m_nTargetLoad) != 0) return -1;
        return SendControl(3, false);
    }
    int ReadReadings(char present[17], float values[16], float* load, bool) override
    {
        m_clock.Advance(readingsMs);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (onReadings) onReadings(*this);
        for (int ch = 0; ch < 16; ++ch) {
            present[ch] = ch < 2 && !(ch == 1 && gauge2Lost) ? 1 : 0;
            values[ch] = present[ch] ? gauge(ch, m_load, m_clock.NowMs()) : 0.0f;
        }
        *load = loadOverride ? loadOverride() : m_load;
        ++readings;
        return 0;
    }
    int ReadPressure(float* load) override
    {
        m_clock.Advance(3000);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (m_pumping) m_load = std::min(m_load + rate, float(m_target));
        if (m_lowering) m_load = std::max(m_load - rate, float(m_target));
        if (m_load == float(m_target)) m_pumping = m_lowering = false;
        *load = loadOverride ? loadOverride() : m_load;
        if (onPressure) onPressure(*this);
        return 0;
    }
    int ReadStatusFlag(char* flag) override
    {
        m_clock.Advance(3000);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        *flag = !m_pumping && !m_lowering ? 1 : 0;
        return 0;
    }
    int SendControl(int code, bool mask) override
    {
        m_clock.Advance(300);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (code == 3 && mask) return 0;
        if (failControls) return -1;
        log.push_back("control " + std::to_string(code));
        if (code == 3) m_pumping = true, m_lowering = false;
        if (code == 4) m_lowering = true, m_pumping = false;
        if (code == 5 || code == 13) m_pumping = m_lowering = false;
        return 0;
    }
    int SendWordValue(int value) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        log.push_back("word " + std::to_string(value));
        return failWord ? -1 : 0;
    }
    int SendLoadValues(int target) override
    {
        m_clock.Advance(1000);
        std::lock_guard<std::recursive_mutex> g(m_lock);
        log.push_back("values " + std::to_string(target));
        m_target = target;
        return 0;
    }
    bool UpdateSetupForLoad(int) override { return true; }
    int SendSetup(const char[18], float) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        log.push_back("setup");
        return 0;
    }
    int DetectSensors(char flags[17]) override
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        if (failDetect) return -1;
        for (int ch = 0; ch < 16; ++ch) flags[ch] = ch == 0 || ch == 5 ? 1 : 0;
        return 0;
    }

    std::vector<std::string> Log()
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        return log;
    }
    float Load()
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        return m_load;
    }
    void SetLoad(float load)
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        m_load = load;
    }

    // Displacement of a gauge; by default 0.01 mm per kN, settled at once.
    std::function<float(int ch, float load, qint64 ms)> gauge = [](int ch, float load, qint64) {
        return load * 0.01f * float(ch + 1);
    };
    std::function<void(FakeBox&)> onReadings;
    std::function<void(FakeBox&)> onPressure;
    std::function<float()> loadOverride;
    float rate = 50.0f;          // kN per pressure exchange while pumping or lowering
    qint64 readingsMs = 10000;   // what a readings exchange (a holding cycle) takes
    bool gauge2Lost = false;
    bool failControls = false;
    bool failDetect = false;
    bool failWord = false;
    std::atomic<int> readings{0};
    std::vector<std::string> log;

private:
    CVOK_QKIVDoc& m_doc;
    VirtualClock& m_clock;
    std::recursive_mutex m_lock;
    float m_load = 0.0f;
    int m_target = 0;
    bool m_pumping = false;
    bool m_lowering = false;
};

class RunTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        acqtiming::SetTimeScale(0.001);
        doc = std::make_unique<CVOK_QKIVDoc>();
        clock = std::make_shared<VirtualClock>();
        box = std::make_shared<FakeBox>(*doc, *clock);
        doc->m_pRunClock = clock;
        doc->m_pRunBox = box;
        doc->m_bAcquisition = true;
        doc->m_nNodeAddress = 5;
        // The A/D range a connected box reports.
        doc->m_nAdHigh = 3716;
        doc->m_nAdLow = 456;
        doc->m_dlgInitSet.m_strProjectName = QStringLiteral("P1");
        for (int ch = 0; ch < 16; ++ch) {
            doc->m_bRunGaugeInUse[size_t(ch)] = ch < 2;
            doc->m_dlgSensorSet.m_bSettlement[ch] = false;
            doc->m_dlgSensorSet.m_fSensorValue[ch] = 0.0f;
        }
        CDataSetDlg& s = doc->m_dlgDataSet;
        s.m_fFirstLoad = 200.0f;
        s.m_fLoadStep = 100.0f;
        s.m_fMaxLoad = 300.0f;
        s.m_nUnloadLevels = 2;
        s.m_bPressureShieldOn = 0;
        doc->AttachView(&view);
    }
    void TearDown() override
    {
        doc->StopRunThread();
        doc->AttachView(nullptr);
        doc.reset();
        CEnterNextLoad::SetRunner(nullptr);
        CEnterXieZai::SetRunner(nullptr);
        acqtiming::SetTimeScale(1.0);
        DocumentTest::TearDown();
    }

    // Creates the run thread and starts the run as the start dialog's automatic choice does.
    void start()
    {
        doc->CreateRunThread();
        doc->StartAutomatic();
    }
    bool waitEnd(int timeoutMs = 20000)
    {
        return pumpUntil([this] { return doc->m_nRunExitCode != -1; }, timeoutMs);
    }
    // Minutes (rounded: a row is stamped after its readings exchange) after the first row with
    // the control load of each row with it.
    std::vector<int> rowMinutes(float control)
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        std::vector<int> minutes;
        QTime first;
        for (const Data_Struct& r : doc->m_WorkRecord.m_data) {
            if (r.control != control) continue;
            const QTime t = QTime::fromString(r.time, QStringLiteral("hh:mm:ss"));
            if (!first.isValid()) first = t;
            minutes.push_back(int((first.secsTo(t) + 30) / 60));
        }
        return minutes;
    }

    std::unique_ptr<CVOK_QKIVDoc> doc;
    std::shared_ptr<VirtualClock> clock;
    std::shared_ptr<FakeBox> box;
    AcqFakeView view;
};
