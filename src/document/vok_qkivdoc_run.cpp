// The document's run-control commands of a live test: start, pause, resume, stop, next
// level, gauge adjustment, detection, protection and pump speeds, with their update rules.

#include "document/vok_qkivdoc.h"

#include "acquisition/acqtiming.h"
#include "acquisition/dlgspeedset.h"
#include "acquisition/framecodec.h"
#include "acquisition/senseresult.h"
#include "acquisition/sensorstate.h"
#include "acquisition/startexptypedlg.h"
#include "acquisition/testrun.h"
#include "acquisition/testrunbox.h"
#include "acquisition/testrunclock.h"
#include "document/appcontext.h"
#include "document/cmdui.h"
#include "document/idocview.h"
#include "platform/cnum.h"
#include "platform/prompt.h"

namespace {

// Both waits hold the thread that gives the command for one second: the first before the run
// thread is resumed, the second after a next-level command has been carried out and logged.
constexpr int kSettleAfterStartMs = 1000;
constexpr int kSettleAfterNextLevelMs = 1000;

QString clockText(const QTime& t) { return cnum::qformat("%02d:%02d:%02d", t.hour(), t.minute(), t.second()); }

bool anyGaugeInUse(const std::array<bool, 16>& inUse)
{
    for (bool g : inUse)
        if (g) return true;
    return false;
}

// Waits for the helper to end; one never started or already joined is passed over. A std::thread
// must be joined before a new one is assigned to it, or the assignment terminates the program.
void joinHelper(std::thread& helper)
{
    if (helper.joinable()) helper.join();
}

} // namespace

// A box already set is kept; otherwise the first call makes one bound to this document. Clock()
// works the same way with the system clock.
RunBox& CVOK_QKIVDoc::Box()
{
    if (!m_pRunBox) m_pRunBox = std::make_shared<DocRunBox>(*this);
    return *m_pRunBox;
}

RunClock& CVOK_QKIVDoc::Clock()
{
    if (!m_pRunClock) m_pRunClock = std::make_shared<SystemRunClock>();
    return *m_pRunClock;
}

// The flag is set before the gate is told, so a thread the gate lets go finds the stop already
// requested.
void CVOK_QKIVDoc::RequestRunStop()
{
    m_bStopRun = true;
    m_runGate.RequestStop();
}

void CVOK_QKIVDoc::JoinRunHelpers()
{
    joinHelper(m_pauseThread);
    joinHelper(m_nextLoadThread);
}

void CVOK_QKIVDoc::LogRunEvent(const QString& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    m_FileRecord.AddLog({1, text, 0.0f, 0.0f});
}

// ---------------------------------------------------------------- start and resume

void CVOK_QKIVDoc::OnStartTest()
{
    if (m_bManualTest) {
        OnStartGenerate();
        return;
    }
    // The same command starts and resumes: m_bStarted alone decides which, and it stays set
    // through a pause.
    if (m_bStarted) {
        LogRunEvent(QStringLiteral("恢复实验"));
        ResumeTest();
    } else {
        LogRunEvent(QStringLiteral("开始实验"));
        // With no gauge in use the test is marked both started and ended, a pair for which
        // OnUpdateStartTest disables the command, so it cannot simply be pressed again.
        if (!anyGaugeInUse(m_bRunGaugeInUse)) {
            AfxMessageBox(QStringLiteral("未连接传感器，实验无法开始，请连接上至少一个传感器并重新组网开始实验"));
            m_bTestEnded = true;
            m_bTestRunning = false;
            m_bStarted = true;
            return;
        }
        // Without an A/D span no count of the pressure sensor converts into a load.
        if (m_nAdHigh <= m_nAdLow) {
            AfxMessageBox(QStringLiteral("压力传感器的A/D上限不大于下限，荷载无法换算，实验无法开始，请检查换算设置!"));
            return;
        }
        // A restored test must get an answer from the box before the dialog appears; on failure
        // nothing but the log entry has changed. The values read are not used here.
        if (m_bRestore) {
            char present[17] = {};
            float values[16] = {};
            float load = 0.0f;
            if (Box().ReadReadings(present, values, &load, true) == -1) return;
        }
        CStartExpTypeDlg dlg;
        // The dialog counts protection the other way round: 0 means on and 1 means off. A document
        // with protection on shows 0, and only an answer of 1 turns it off below.
        dlg.m_nStartType = m_bAutomatic;
        dlg.m_nProtection = m_bProtection ? 0 : 1;
        const bool confirmed = dlg.DoModal() == IDOK;
        if (confirmed) {
            // Nothing taken before the run may come back over the readings it stores.
            {
                std::lock_guard<std::recursive_mutex> lock(m_recordLock);
                m_undo = CUndoStack_Struct{};
            }
            m_bGaugesFixed = true;
            m_bProtection = dlg.m_nProtection != 1;
            if (dlg.m_nStartType) StartAutomatic();
            else StartManual();
        }
        // A cancelled start leaves no reading behind that a save would keep.
        if (!m_bRestore && confirmed) {
            Data_Struct first;
            first.control = m_dlgDataSet.m_fFirstLoad;
            first.time = clockText(Clock().TimeOfDay());
            AddReading(m_bRunGaugeInUse.data(), first, false);
        }
    }
    if (IDocView* view = GetFirstView()) view->ResetAlarmIndicators();
}

void CVOK_QKIVDoc::OnUpdateStartTest(CCmdUI* ui)
{
    // Enabled before the first start and again during a pause; once started, either a running or
    // an ended test disables it.
    ui->Enable(!m_bAdjusting && m_bAcquisition && !m_bManualTest
               && !(m_bStarted && (m_bTestRunning || m_bTestEnded)));
    ui->SetText(m_bStarted ? QStringLiteral("继续实验") : QStringLiteral("开始实验"));
}

void CVOK_QKIVDoc::StartAutomatic()
{
    m_bAutomatic = 1;
    StartBoxRun();
}

void CVOK_QKIVDoc::StartManual()
{
    m_bAutomatic = 0;
    StartBoxRun();
}

// Both start modes end here, differing only in m_bAutomatic. The setup goes to the box first, and
// if that fails m_bStarted stays as it was and the run thread is not resumed.
void CVOK_QKIVDoc::StartBoxRun()
{
    // The entries are the numbers 0 and 1, not digits as text. With gauges 0 and 2 in use the
    // array begins 1, 0, 1, 0, and entries 16 and 17 are 1 and 0 whatever the gauges.
    char flags[18];
    for (int ch = 0; ch < 16; ++ch) flags[ch] = m_bRunGaugeInUse[size_t(ch)] ? 1 : 0;
    flags[16] = 1;
    flags[17] = 0;
    // A restored test keeps the target and correction it already holds. For a new one the
    // fractions are cut off: a first load of 250.9 gives a target of 250.
    if (!m_bRestore) {
        m_nTargetLoad = static_cast<int>(m_dlgDataSet.m_fFirstLoad);
        m_nStartCorrection = static_cast<int>(m_dlgDataSet.m_fLoadCorrection);
    }
    if (Box().SendSetup(flags, m_fRunPressureCoef) == -1) return;
    m_bStarted = true;
    // The level references start afresh only for a new test; a restored one goes on from its own.
    if (!m_bRestore) {
        for (int ch = 0; ch < 16; ++ch) {
            m_bLevelRefValid[ch] = 1;
            m_fLevelRef[ch] = 0.0f;
        }
        m_fLevelRefMean = 0.0f;
        m_fLevelRefMean2 = -100.0f;
    }
    if (!m_hRunThread) AfxMessageBox(QStringLiteral("no thread"));
    // The run thread reads its settings through the pointer set here, so this must come before it
    // is resumed.
    HandSettingsToRun();
    acqtiming::Sleep(kSettleAfterStartMs);
    m_bTestRunning = true;
    m_bTestEnded = false;
    // The thread was made suspended and its gate open: resuming the thread is all. A pause
    // the run made meanwhile (protection, level end) stays.
    if (m_hRunThread) m_hRunThread->Resume();
}

// If the level's load is set, the start goes to the box at once, and a failure leaves the test
// paused. If it is not set, the start is left to the run, unless the pressure shield is on, when
// none is sent or marked pending here.
void CVOK_QKIVDoc::ResumeTest()
{
    const bool mask = m_dlgDataSet.m_bPressureShieldOn != 0;
    if (m_bLevelLoadSet) {
        if (Box().SendControl(framecodec::kTypeStartLoad, mask) == -1) return;
    } else if (!mask) {
        // The run sends the start itself once it goes on.
        m_bStartPending = 1;
    }
    m_bTestRunning = true;
    // The length of this pause is added to the total, so several pauses accumulate.
    int paused = 0;
    compareTime(m_tPauseStart, Clock().TimeOfDay(), &paused);
    m_nPausedSeconds += paused;
    // Settings edited during the pause reach the run here, before the gate opens.
    HandSettingsToRun();
    m_runGate.ResumeFully();
}

// ---------------------------------------------------------------- pause and stop

void CVOK_QKIVDoc::OnPauseTest()
{
    // A second press while the pause is still being carried out does nothing; the helper clears
    // the flag as its last step.
    if (m_lPausePending.exchange(1)) return;
    joinHelper(m_pauseThread);
    m_pauseThread = std::thread([this] {
        m_runGate.RunHelper([this] { PauseTestThread(this); });
        m_lPausePending = 0;
    });
    LogRunEvent(QStringLiteral("暂停实验"));
}

void CVOK_QKIVDoc::OnUpdatePauseTest(CCmdUI* ui)
{
    ui->Enable(!m_bAdjusting && m_bAcquisition && !m_bManualTest && m_bStarted && m_bTestRunning);
}

void CVOK_QKIVDoc::OnStopTest()
{
    if (m_bTestEnded) {
        AfxMessageBox(QStringLiteral("实验已经结束"));
        return;
    }
    if (prompt().MessageBox(QStringLiteral("确定要结束实验吗?"), QStringLiteral("结束实验"), MB_YESNO) != IDYES) return;
    // Kept so that a stop the box did not take can put the test back as it was, running or paused.
    const bool wasRunning = m_bTestRunning;
    m_bTestRunning = false;
    m_bTestEnded = true;
    // The run sends nothing more from here on: no start can follow the stop on the line.
    m_runGate.Suspend();
    if (Box().SendControl(framecodec::kTypeStop, false) == -1) {
        // The box did not take the stop: the test is not over and can be stopped again.
        m_runGate.Resume();
        m_bTestEnded = false;
        m_bTestRunning = wasRunning;
        AfxMessageBox(QStringLiteral("连接出错"));
        return;
    }
    {
        // Set again under the run-state lock once the box has taken the stop, so that a state
        // written under that lock in the meantime does not outlast it.
        std::lock_guard<std::mutex> lock(m_runStateLock);
        m_bTestRunning = false;
        m_bTestEnded = true;
    }
    // The live row at the end is taken from both records, so that a save does not keep it as a
    // reading.
    RemoveLastReading();
    AfxMessageBox(QStringLiteral("实验已成功停止!"));
}

void CVOK_QKIVDoc::OnUpdateStopTest(CCmdUI* ui)
{
    // Running is not required, so a paused test can be stopped too. The gauges count as fixed once
    // a start has been confirmed.
    ui->Enable(m_bAcquisition && !m_bManualTest && !m_bAdjusting && m_bGaugesFixed && !m_bTestEnded);
}

// ---------------------------------------------------------------- next level

void CVOK_QKIVDoc::OnNextLevel()
{
    // A press is ignored while the helper of the previous step is still at work.
    if (m_lNextLevelPending) return;
    // While steps are deferred the press is only noted, without a question, and no target changes
    // here.
    if (m_bNextLevelDeferred) {
        m_bNextLevelRequested = true;
        return;
    }
    const int maxLoad = static_cast<int>(m_dlgDataSet.m_fMaxLoad);
    if (m_nLevelLoad >= maxLoad) {
        AfxMessageBox(QStringLiteral("这已是最后一级，无法进入下一级!"));
        return;
    }
    if (m_bTestRunning) {
        if (AfxMessageBox(QStringLiteral("确定要进入下级荷载？"), MB_YESNO) != IDYES) return;
        // The target normally stops at the maximum: 400 with a step of 100 and a maximum of 450
        // becomes 450. With m_bStepUnclamped set it becomes 500, and the exchange clears the flag,
        // so it holds for one step only.
        const int step = static_cast<int>(m_dlgDataSet.m_fLoadStep);
        if (m_bStepUnclamped.exchange(false)) m_nTargetLoad += step;
        else m_nTargetLoad = std::min(m_nTargetLoad + step, maxLoad);
        // Set only after the user has agreed, since a refusal must not block later presses.
        m_lNextLevelPending = 1;
        Data_Struct last;
        bool haveLast = false;
        {
            std::lock_guard<std::recursive_mutex> lock(m_recordLock);
            if (!m_WorkRecord.m_allData.empty()) {
                last = m_WorkRecord.m_allData.back();
                haveLast = true;
            }
        }
        if (haveLast) {
            // The level's reading at the moment of the step stays; the live row moves on.
            last.time = clockText(Clock().TimeOfDay());
            AddReading(m_bRunGaugeInUse.data(), last, true);
            last.control = float(m_nTargetLoad.load());
            AddReading(m_bRunGaugeInUse.data(), last, false);
        }
        joinHelper(m_nextLoadThread);
        m_nextLoadThread = std::thread([this] {
            m_runGate.RunHelper([this] { NextLoadThread(this); });
            m_lNextLevelPending = 0;
        });
    } else {
        // A test that is not running gets no new target and no new row; it is marked running and
        // the gate is opened.
        std::lock_guard<std::mutex> lock(m_runStateLock);
        m_bTestRunning = true;
        m_bTestEnded = false;
        m_runGate.ResumeFully();
    }
    LogRunEvent(QStringLiteral("下级荷载"));
    acqtiming::Sleep(kSettleAfterNextLevelMs);
}

void CVOK_QKIVDoc::OnUpdateNextLevel(CCmdUI* ui)
{
    ui->Enable(AfxGetAppContext().m_nUserLevel >= 1 && !m_bAdjusting && m_bAcquisition && !m_bManualTest
               && m_bStarted && m_bTestRunning);
}

// ---------------------------------------------------------------- gauges

void CVOK_QKIVDoc::OnAdjustGauges()
{
    char present[17] = {};
    float values[16] = {};
    float load = 0.0f;
    // The command is a toggle: the first press pauses a running test and notes where the gauges
    // stand, the second takes the new positions and ends the adjustment. The pause is requested
    // before the reading is taken.
    if (!m_bAdjusting) {
        if (prompt().MessageBox(QStringLiteral("确定进入调表状态?"), QStringLiteral("确认"), MB_YESNO) != IDYES) return;
        if (m_bTestRunning) {
            m_bPausedByAdjust = 1;
            OnPauseTest();
        }
        if (Box().ReadReadings(present, values, &load, true) == -1) {
            AfxMessageBox(QStringLiteral("连接中断,无法进入调表状态"));
            return;
        }
        m_bAdjusting = 1;
        std::copy(values, values + 16, m_fAdjustStart);
        AfxMessageBox(QStringLiteral("已进入调表状态,请人工进行调表,调表结束后请点击\"调表结束\"按钮"));
        return;
    }
    // A failed reading leaves the adjustment on and the zeros untouched, so the second press can
    // be repeated.
    if (Box().ReadReadings(present, values, &load, true) == -1) {
        AfxMessageBox(QStringLiteral("连接中断,调表结果可能出错"));
        return;
    }
    // Each zero moves by as much as its gauge was moved. With a zero of 1.0, a gauge set back from
    // 12.5 to 2.5 gets 1.0 + (2.5 - 12.5) = -9.0, and the reading less the zero is 11.5 before and
    // after.
    m_bAdjusting = 0;
    // The displacements go on from where they stood before the gauges were moved.
    for (int ch = 0; ch < 16; ++ch) m_fGaugeZero[ch] += values[ch] - m_fAdjustStart[ch];
    // Only a pause the adjustment itself made is lifted; a test already paused stays so. The
    // helpers are joined first, because a pause still being carried out could otherwise take
    // effect after the resume.
    if (m_bPausedByAdjust) {
        m_bPausedByAdjust = 0;
        JoinRunHelpers();
        ResumeTest();
    }
    AfxMessageBox(QStringLiteral("调表成功,请继续实验!"));
    ReportSensorState(SensorState_Struct::kMeasuringNormal, -1);
}

void CVOK_QKIVDoc::OnUpdateAdjustGauges(CCmdUI* ui)
{
    ui->Enable(AfxGetAppContext().m_nUserLevel >= 1 && !m_bManualTest && m_bAcquisition);
    ui->SetText(m_bAdjusting ? QStringLiteral("调表结束") : QStringLiteral("调表"));
}

void CVOK_QKIVDoc::OnDetect()
{
    char flags[17] = {};
    if (Box().DetectSensors(flags) == -1) {
        AfxMessageBox(cnum::qformat("IP为:%02x的节点连接异常", unsigned(m_nNodeAddress)));
        return;
    }
    CSenseResult dlg;
    // The 16 channel flags are only shown; the gauges in use by the run are not changed here.
    for (int ch = 0; ch < 16; ++ch) dlg.m_bDetected[ch] = flags[ch] != 0;
    dlg.DoModal();
}

void CVOK_QKIVDoc::OnUpdateDetect(CCmdUI* ui) { ui->Enable(m_bAcquisition); }

void CVOK_QKIVDoc::OnProtectionOn() { m_bProtection = 1; }
// In a live test exactly one of the two protection commands is enabled, the one that changes the
// present state.
void CVOK_QKIVDoc::OnUpdateProtectionOn(CCmdUI* ui) { ui->Enable(m_bAcquisition && !m_bProtection); }
void CVOK_QKIVDoc::OnProtectionOff() { m_bProtection = 0; }
void CVOK_QKIVDoc::OnUpdateProtectionOff(CCmdUI* ui) { ui->Enable(m_bAcquisition && m_bProtection); }

// ---------------------------------------------------------------- speeds

void CVOK_QKIVDoc::OnSpeedSet()
{
    CDlgSpeedSet dlg;
    dlg.m_strLoadSpeed = cnum::qformat("%d", m_nLoadSpeed);
    dlg.m_strTopUpSpeed = cnum::qformat("%d", m_nTopUpSpeed);
    dlg.m_strPromptSpeed = cnum::qformat("%d", m_nThirdSpeed);
    if (dlg.DoModal() != IDOK) return;
    // A change is judged by the text of a ticked field, so "050" in place of "50" counts as one.
    // If neither field changed, nothing is stored or sent.
    const bool loadChanged = dlg.m_bLoadSpeed && dlg.m_strLoadSpeed != cnum::qformat("%d", m_nLoadSpeed);
    const bool topUpChanged = dlg.m_bTopUpSpeed && dlg.m_strTopUpSpeed != cnum::qformat("%d", m_nTopUpSpeed);
    if (!loadChanged && !topUpChanged) return;
    if (dlg.m_bLoadSpeed) m_nLoadSpeed = PercentFromText(dlg.m_strLoadSpeed);
    if (dlg.m_bTopUpSpeed) m_nTopUpSpeed = PercentFromText(dlg.m_strTopUpSpeed);
    // Only a started live test has a target on the box to send the speeds with.
    if (m_bAcquisition && !m_bManualTest && m_bStarted && m_nLevelLoad >= 0) Box().SendLoadValues(m_nLevelLoad);
}
