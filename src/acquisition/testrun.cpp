/*
 * Drives a load test from a worker thread: the load is raised level by level, each level is held
 * until time or settlement ends it, and then the load is lowered in steps. Each pass samples the
 * box, stores a reading and decides what comes next. Progress is kept in the document, where the
 * short pause and next-load threads at the end change the same fields. Sleeps, prompts and stores
 * go through the gate, and a stop unwinds the run as a RunExit that TestRunThread turns into an
 * exit code.
 */
#include "acquisition/testrun.h"

#include "acquisition/acqtiming.h"
#include "acquisition/enternextload.h"
#include "acquisition/enterxiezai.h"
#include "acquisition/framecodec.h"
#include "acquisition/testrunbox.h"
#include "acquisition/testrunclock.h"
#include "acquisition/testrungate.h"
#include "acquisition/testrunrules.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>

using namespace acqtiming;

namespace {

constexpr int kCodeStart = framecodec::kTypeStartLoad;
constexpr int kCodeLower = framecodec::kTypeLowerLoad;
constexpr int kCodeHold = framecodec::kTypePause;

constexpr int kAlarmSettleExceeded = 0;
constexpr int kAlarmUneven = 1;
constexpr int kAlarmPressure = 2;

// A slow loading still gets a full gauge reading and an alarm check once a minute.
constexpr qint64 kInLoadingReadingMs = 60000;
constexpr int kTopUpRecheckMs = 3000;
constexpr int kUnloadPollMs = 1000;
// Highest interval index used; a level that lasts longer goes on repeating this interval.
constexpr int kLastInterval = 8;
// Answer bit of a prompt dialog's extra choice (the dialog's own answer is IDOK/IDCANCEL).
constexpr int kChoiceBit = 0x100;

// State of one run. It holds references into the document, which must outlive it; present, values
// and load are overwritten by each successful gauge reading, and load by pressure readings in
// between.
class TestRun {
public:
    explicit TestRun(CVOK_QKIVDoc& doc)
        : d(doc), settings(doc.RunSettings()), box(doc.Box()), clock(doc.Clock()), gate(doc.m_runGate)
    {
    }
    int Run();

private:
    // kNext means the target load has been stepped and the loop in Run applies it; kUnload means
    // the maximum load has been held.
    enum class LevelEnd { kNext, kUnload };

    // ---- checkpoints, sleeps, prompts, stores
    void Checkpoint()
    {
        // The exception leaves through however many nested loops are active, so the callers need
        // no stop checks of their own.
        if (d.m_bStopRun) throw RunExit{RunGate::kStopExitCode};
        gate.Pass();
        // What a settings command applied meanwhile holds from here on.
        settings = d.RunSettings();
    }
    // The reference is good only until the next Checkpoint, which replaces the settings pointer
    // and may free the old object.
    const CDataSetDlg& S() const { return settings->m_scheme; }
    void Pause(int ms)
    {
        // The checkpoint after the sleep makes a stop or pause that came meanwhile take effect
        // before the next box command.
        clock.Sleep(ms, gate);
        Checkpoint();
    }
    int Message(const QString& text, unsigned type = MB_OK, const QString& caption = QString())
    {
        const QString title = caption.isEmpty() ? appTitle() : caption;
        return gate.CallOnWindowThread([text, title, type] { return prompt().MessageBox(text, title, type); },
                                       IDCANCEL);
    }
    qint64 Now() { return clock.NowMs(); }
    // A share of the readings, taken under the record lock: the window thread may be
    // editing them meanwhile, and the next sample copies them only while this is held.
    ReadingArray StoredReadings()
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_recordLock);
        return d.m_WorkRecord.m_allData;
    }
    QString TimeText()
    {
        const QTime t = clock.TimeOfDay();
        return cnum::qformat("%02d:%02d:%02d", t.hour(), t.minute(), t.second());
    }
    // control is the load aimed at and load the one measured; readings are later grouped into
    // levels by control.
    Data_Struct Build(int control, float measured)
    {
        Data_Struct r;
        r.control = float(control);
        r.time = TimeText();
        r.load = measured;
        r.pressure = d.LoadToOilPressure(S(), measured, false);   // the box reports no oil pressure
        std::copy(values, values + 16, r.gauge);
        return r;
    }
    // Callers pass keepLive as true for a reading due by the schedule and false for the samples in
    // between.
    void Store(const Data_Struct& r, bool keepLive)
    {
        gate.PassAndRun([&] { d.AddReading(d.m_bRunGaugeInUse.data(), r, keepLive); });
    }
    bool NextLevelPending() const { return d.m_lNextLevelPending != 0; }
    bool Mask() const { return S().m_bPressureShieldOn != 0; }

    // ---- exchanges
    // A readings exchange with the gauge check; false when it failed (after the pause).
    bool ReadGauges(int failPause = g_nRunPause);
    void CheckSensors();
    // Retries without limit until the exchange returns 0; a stop still gets out through the
    // checkpoint in Pause.
    template <class F>
    void Repeat(F exchange, int failPause = g_nRunPause)
    {
        while (exchange() != 0) Pause(failPause);
    }

    // ---- loading phase
    LevelEnd LevelCycle();
    bool Loading(Data_Struct& r, bool& due);
    bool Holding(bool& due);
    void AlarmChecks();
    bool ProtectionPause();
    bool LevelEnded(Data_Struct& r, LevelEnd& end);
    void TakeLevelReferences(const float* mean);
    LevelEnd NextLevel(bool fastForm);
    // The next-level prompt; "否" holds the box and suspends the run until it is resumed.
    void AskForNextLevel(bool fastForm);

    // ---- unloading phase and end
    void Unload();
    void LowerManually(int w, bool last);
    void LowerElectrically(int w);
    void HoldUnloadLevel(int w, bool last, bool manual);
    [[noreturn]] void Fatal(const QString& text);
    int End();

    CVOK_QKIVDoc& d;
    std::shared_ptr<const CVOK_QKIVDoc::RunSettings_Struct> settings;
    RunBox& box;
    RunClock& clock;
    RunGate& gate;

    char present[17] = {};
    float values[16] = {};
    float load = 0.0f;
    // Clock time in milliseconds from which the current reading interval is counted.
    qint64 lastScheduled = 0;
};

// Refreshes present, values and load together. A false result has already waited, so callers can
// simply try again; a sensor check that ends the test throws instead of returning.
bool TestRun::ReadGauges(int failPause)
{
    Checkpoint();
    if (box.ReadReadings(present, values, &load, true) != 0) {
        Pause(failPause);
        return false;
    }
    CheckSensors();
    return true;
}

void TestRun::CheckSensors()
{
    if (d.CheckSensors(present, values, true)) return;
    // A stop cancelled the loss prompt: the run ends as stopped.
    if (d.m_bStopRun || gate.StopRequested()) throw RunExit{RunGate::kStopExitCode};
    // The gauges ended the test: the jack holds and the live row goes.
    box.SendControl(kCodeHold, false);
    gate.PassAndRun([&] { d.RemoveLastReading(); });
    throw RunExit{kRunSensorsEnded};
}

int TestRun::Run()
{
    // A restored test needs one good exchange first, because the gauge zeros are worked out from
    // the current values. With no stored readings there is nothing to continue and the run ends as
    // stopped.
    if (d.m_bRestore) {
        if (StoredReadings().empty()) return RunGate::kStopExitCode;
        while (true) {
            Checkpoint();
            if (box.ReadReadings(present, values, &load, true) == 0) break;
            Pause(g_nRunPause);
        }
        const Data_Struct last = StoredReadings().back();
        for (int g = 0; g < 16; ++g) {
            // A gauge that no longer answers is dropped from the run, since no zero can be found
            // for it.
            if (!d.m_bRunGaugeInUse[size_t(g)]) continue;
            if (!present[g]) {
                d.m_bRunGaugeInUse[size_t(g)] = false;
                continue;
            }
            // The stored displacement continues: the gauge's start value is part of it.
            const CSensorSetDlg& gauges = settings->m_gauges;
            // Example: last stored 12.5 with start value 2.0 gives shown 10.5. If the gauge now
            // reads 30.0, its zero becomes 40.5 for a settlement gauge and 19.5 otherwise, so the
            // difference between reading and zero is still 10.5.
            const float shown = last.gauge[g] - gauges.m_fSensorValue[g];
            d.m_fGaugeZero[g] = gauges.m_bSettlement[g] ? values[g] + shown : values[g] - shown;
        }
        if (d.m_bUnloading) {
            Unload();
            return End();
        }
    }
    for (;;) {
        Checkpoint();
        Repeat([&] { return box.ApplyLoad(); });
        // Sends the coming LevelCycle into Loading first; Loading clears it once the level is
        // reached.
        d.m_bLevelLoadSet = 1;
        d.m_nLevelLoad = d.m_nTargetLoad.load();
        if (LevelCycle() == LevelEnd::kUnload) break;
    }
    Unload();
    return End();
}

// Runs one level from loading to its end. Each pass samples, stores a live row, lets Loading or
// Holding act on the load, stores the result and then looks for alarms and the end of the level.
TestRun::LevelEnd TestRun::LevelCycle()
{
    bool due = false;
    if (d.m_bRestore && d.m_bRestoreFixPending) {
        const ReadingArray data = StoredReadings();
        const size_t n = data.size();
        // Two last readings with the same control load mean that the level was already under way.
        // Otherwise the level is loaded from the start.
        if (n >= 2 && std::fabs(data[n - 1].control - data[n - 2].control) <= 0.5f) {
            // The test stopped inside this level: its schedule goes on where it was.
            d.m_tLevelStart = lastScheduled = Now();
            d.m_bLevelLoadSet = 0;
            // A step count becomes an index: 4 steps continue with interval 3, and 0 steps start
            // at 0.
            const int k = testrun::RestoredLevelSteps(data.vector());
            d.m_nReadingIndex = k > 0 ? k - 1 : 0;
            d.m_nPausedSeconds = 0;
        }
    }
    // Cleared whether it was used or not, so that later levels load normally. A test restored
    // while unloading does not come here, and Unload handles the flag itself.
    d.m_bRestoreFixPending = 0;

    for (;;) {
        Checkpoint();
        if (!ReadGauges()) continue;
        Data_Struct r = Build(d.m_nLevelLoad, load);
        // While NextLoadThread is changing the level, the control load and the measured load may
        // not belong together, so no row is stored.
        if (!NextLevelPending()) Store(r, false);
        if (d.m_bLevelLoadSet) {
            if (!Loading(r, due)) continue;
        } else if (!Holding(due)) {
            continue;
        }
        // Loading and Holding may have read the pressure again since the row was built.
        r.load = load;
        if (!NextLevelPending()) Store(r, due);
        if (!d.m_bLevelLoadSet) AlarmChecks();
        LevelEnd end;
        // A fast test ends by time and is checked on each pass; a normal one is judged only after
        // a scheduled reading. A level that has just been set again cannot end here.
        if (!d.m_bLevelLoadSet && (S().m_bFastLoad || due) && LevelEnded(r, end)) return end;
        due = false;
        Pause(1);
    }
}

// Waits until the measured load reaches the level, then starts the reading schedule. The level is
// fixed on entry. False means that the closing gauge reading failed; as the flag is already
// cleared by then, the next pass goes to Holding.
bool TestRun::Loading(Data_Struct& r, bool& due)
{
    qint64 loadingStart = Now();
    qint64 inLoadingReading = Now();
    const int level = d.m_nLevelLoad;
    for (;;) {
        Checkpoint();
        if (box.ReadPressure(&load) != 0) {
            Pause(g_nRunPause);
            continue;
        }
        Store(Build(level, load), false);
        // The timer is reset only after a good reading, so a failed one is tried again on the next
        // pass.
        if (Now() - inLoadingReading >= kInLoadingReadingMs) {
            if (!ReadGauges()) continue;
            inLoadingReading = Now();
            Store(Build(level, load), false);
            AlarmChecks();
        }
        if (load >= float(level)) {
            box.SendControl(kCodeHold, false);
            break;
        }
        // Close to the level the status flag decides. With level 100 and a correction of 2, it is
        // asked from 98 on; if it is set and a fresh pressure is still short of 100, the start
        // command is sent again.
        if (load >= float(level) - S().m_fLoadCorrection) {
            char flag = 0;
            Checkpoint();
            if (box.ReadStatusFlag(&flag) != 0) {
                Pause(g_nWaitAfterSend);
                continue;
            }
            if (flag) {
                if (box.ReadPressure(&load) != 0) {
                    Pause(g_nRunPause);
                    continue;
                }
                if (load < float(level)) {
                    Checkpoint();
                    box.SendControl(kCodeStart, Mask());
                } else {
                    box.SendControl(kCodeHold, false);
                    break;
                }
            }
        }
        // Restarting the timer makes the alarm repeat once per maximum loading time instead of on
        // each pass.
        if (Now() - loadingStart >= qint64(S().m_nMaxLoadingTime) * 1000) {
            d.RaiseAlarm(kAlarmPressure);
            loadingStart = Now();
            Checkpoint();
            char flag = 0;
            if (box.ReadStatusFlag(&flag) == 0 && flag) box.SendControl(kCodeStart, Mask());
        }
    }
    // The level is reached: its schedule starts with a reading now.
    d.m_bLevelLoadSet = 0;
    d.m_nReadingIndex = 0;
    d.m_nPausedSeconds = 0;
    d.m_tLevelStart = lastScheduled = Now();
    if (!ReadGauges()) return false;
    r = Build(level, load);
    // Makes the first reading at the level a scheduled one.
    due = true;
    return true;
}

// Keeps the load at the level and decides whether a scheduled reading is due. False means an
// exchange failed and LevelCycle begins the pass again.
bool TestRun::Holding(bool& due)
{
    const int level = d.m_nLevelLoad;
    // With level 100 and an allowed drop of 2, topping up starts at 98.001 or below.
    // m_bStartPending keeps the start from being sent again on each pass while the load recovers.
    if (load <= float(level) - S().m_fLoadDropAllowed + 0.001f && !d.m_bStartPending) {
        Checkpoint();
        if (box.SendControl(kCodeStart, Mask()) != 0) {
            Pause(g_nRunPause);
            return false;
        }
        d.m_bStartPending = 1;
    } else if (d.m_bStartPending) {
        char flag = 0;
        Checkpoint();
        if (box.ReadStatusFlag(&flag) != 0) {
            Pause(g_nWaitAfterSend);
            return false;
        }
        if (flag) {
            if (box.ReadPressure(&load) != 0) {
                Pause(g_nRunPause);
                return false;
            }
            if (load < float(level)) {
                // The box gets three seconds before the flag is asked again; only if it is still
                // set is the start repeated.
                Pause(kTopUpRecheckMs);
                if (box.ReadStatusFlag(&flag) == 0 && flag) box.SendControl(kCodeStart, Mask());
            } else {
                d.m_bStartPending = 0;
            }
        }
    }
    // Ends a top-up as soon as the load passes the level, without waiting for the status flag.
    if (d.m_bStartPending && load > float(level)) {
        box.SendControl(kCodeHold, false);
        d.m_bStartPending = 0;
    }
    // The mark limits the hold to new peaks: at 115.3 on level 100 it becomes 116, and the command
    // is sent again only above 116.
    if (load > float(level) + 10.0f && load > float(d.m_nOverloadMark)) {
        d.m_nOverloadMark = static_cast<int>(load + 1.0f);
        box.SendControl(kCodeHold, false);
    }
    const qint64 elapsed = (Now() - lastScheduled) / 1000;
    const int index = std::clamp(d.m_nReadingIndex, 0, kLastInterval);
    // Paused time lengthens the interval: 5 minutes with 40 paused seconds make the reading due
    // after 340 seconds.
    if (elapsed >= qint64(S().m_nLoadInterval[index]) * 60 + d.m_nPausedSeconds) {
        due = true;
        lastScheduled = Now();
        d.m_nPausedSeconds = 0;
        if (d.m_nReadingIndex < kLastInterval) d.m_nReadingIndex = index + 1;
    } else {
        due = false;
    }
    return true;
}

// Compares the latest sample with the last reading of the previous level. On the first level there
// is none, so uneven settlement is measured from zero and the ratio check is skipped.
void TestRun::AlarmChecks()
{
    const ReadingArray data = StoredReadings();
    const int p = testrun::PreviousLevelLast(data.vector());
    static const float kZero[16] = {};
    const float* previous = p >= 0 ? data[size_t(p)].gauge : kZero;
    if (testrun::UnevenSettlement(present, values, previous, S().m_fUnevenSettleRatio)) {
        qDebug("沉降不均报警");
        d.RaiseAlarm(kAlarmUneven);
        // After a pause the sample is old, so the ratio check is left to a later pass.
        if (ProtectionPause()) return;
    }
    qDebug("进入沉降超值判断");
    if (p < 0) return;
    // The row before the previous level's first one closes the level before that: if the previous
    // level begins at row 5, this is row 4. At -1 there is no such level and nullptr is passed.
    const int before = testrun::LevelFirst(data.vector(), p) - 1;
    const float* beforePrevious = before >= 0 ? data[size_t(before)].gauge : nullptr;
    switch (testrun::SettlementRatio(present, values, previous, beforePrevious, S().m_fLevelSettleRatio,
                                     S().m_fMaxSettle)) {
    case testrun::RatioCheck::kNoGauges:
        // Fatal does not return, so this case cannot fall into the next.
        Fatal(QStringLiteral("所有位移传感器均为F,实验停止"));
    case testrun::RatioCheck::kAlarm:
        qDebug("级间沉降倍数报警");
        d.RaiseAlarm(kAlarmSettleExceeded);
        ProtectionPause();
        break;
    case testrun::RatioCheck::kFine:
        break;
    }
}

// Returns true only if the run was really paused, which is after it has been resumed. Without
// protection the alarm alone is raised and the test goes on.
bool TestRun::ProtectionPause()
{
    if (!d.m_bProtection) return false;
    box.SendControl(kCodeHold, false);
    d.m_tPauseStart = clock.TimeOfDay();
    // Paused before the flag drops, so that a resume cannot come before the pause.
    gate.Suspend();
    d.m_bTestRunning = false;
    Message(QStringLiteral("保护开启,实验已暂停"));
    // Closing the prompt does not resume the test; the run waits here for that.
    gate.Pass();
    return true;
}

// Decides whether the level is finished and, if so, takes its reference values and asks NextLevel
// for the way on. end is set only when true is returned.
bool TestRun::LevelEnded(Data_Struct& r, LevelEnd& end)
{
    if (S().m_bFastLoad) {
        if (Now() - d.m_tLevelStart < qint64(S().m_nHoldTime) * 60000) return false;
        const qint64 t = (Now() - lastScheduled) / 1000;
        const int index = std::clamp(d.m_nReadingIndex, 0, kLastInterval);
        // A reading at most five seconds short of its time is stored as the scheduled one: for a
        // 15-minute interval, from 895 seconds on.
        if (t >= d.m_nPausedSeconds + qint64(S().m_nLoadInterval[index]) * 60 - 5) Store(r, true);
        TakeLevelReferences(nullptr);
        end = NextLevel(true);
        return true;
    }
    const ReadingArray data = StoredReadings();
    if (data.size() <= 2) return false;
    d.m_levelReadings.clear();
    // Collects this level's readings newest first, stopping at the first row with another control
    // load.
    for (size_t i = data.size(); i > 0; --i) {
        if (std::fabs(data[i - 1].control - float(d.m_nLevelLoad)) >= 0.01f) break;
        d.m_levelReadings.push_back(data[i - 1]);
    }
    // Fewer than eight readings or three half-hour means are too few to judge stability, so the
    // level goes on.
    if (d.m_levelReadings.size() < 8) return false;
    d.m_levelMeans = testrun::HalfHourMeans(d.m_levelReadings, present, S().m_nLoadInterval);
    if (d.m_levelMeans.size() < 3) return false;
    if (testrun::StableHours(d.m_levelMeans, S().m_fStableSettle, S().m_nStableCount) < S().m_nStableCount) return false;
    d.m_nReadingIndex = 0;
    TakeLevelReferences(&d.m_levelMeans.back());
    end = NextLevel(false);
    return true;
}

// Keeps the gauge values at the end of the level for the next one. Without a mean from the caller,
// the average of the present gauges is used.
void TestRun::TakeLevelReferences(const float* mean)
{
    float sum = 0.0f;
    int n = 0;
    for (int g = 0; g < 16; ++g) {
        d.m_bLevelRefValid[g] = present[g] ? 1 : 0;
        d.m_fLevelRef[g] = values[g];
        if (present[g]) {
            sum += values[g];
            ++n;
        }
    }
    if (mean) {
        // The increase must be worked out before the old mean is overwritten: 12.5 after 10.0
        // gives 2.5.
        d.m_fLevelRefMean2 = *mean - d.m_fLevelRefMean;
        d.m_fLevelRefMean = *mean;
        return;
    }
    // Fatal throws, so the division below never sees n = 0.
    if (n == 0) Fatal(QStringLiteral("所有位移传感器状态都异常,实验退出!"));
    const float m = sum / float(n);
    d.m_fLevelRefMean2 = m - d.m_fLevelRefMean;
    d.m_fLevelRefMean = m;
}

TestRun::LevelEnd TestRun::NextLevel(bool fastForm)
{
    // The maximum load is cut to a whole number, as the level load is an integer.
    if (d.m_nLevelLoad >= static_cast<int>(S().m_fMaxLoad)) return LevelEnd::kUnload;
    if (!d.m_bAutomatic) AskForNextLevel(fastForm);
    // Stepped only once the run goes on, so that a next load entered while the run was held
    // after "否" is the load of the next level, as one entered during the level is.
    const bool unclamped = d.m_bStepUnclamped.exchange(false);
    // The exchange above clears the flag, so an unclamped step counts for a single level.
    d.m_nTargetLoad = testrun::NextTarget(d.m_nTargetLoad, S().m_fLoadStep, S().m_fMaxLoad, unclamped);
    return LevelEnd::kNext;
}

void TestRun::AskForNextLevel(bool fastForm)
{
    const int answer = gate.CallOnWindowThread(
        [] {
            // The dialog lives only on the window thread, so both answers travel back in one int:
            // IDOK with the automatic choice is 0x101.
            CEnterNextLoad dlg;
            const int a = dlg.DoModal();
            return a | (dlg.m_bAutoNext ? kChoiceBit : 0);
        },
        IDCANCEL);
    Checkpoint();
    // The automatic choice is taken over whichever button closed the dialog.
    if (answer & kChoiceBit) d.m_bAutomatic = 1;
    if ((answer & ~kChoiceBit) == IDOK) return;
    const int held = box.SendControl(kCodeHold, false);
    // In the fast form the run is suspended only if the box accepted the hold.
    if (fastForm && held != 0) return;
    d.m_tPauseStart = clock.TimeOfDay();
    gate.Suspend();
    d.m_bTestRunning = false;
    gate.Pass();
}

// Lowers the load in equal steps down to zero. If unloading is not asked for or the prompt is
// refused, it returns at once and Run goes on to End.
void TestRun::Unload()
{
    if (!S().m_bAskUnload) return;
    const int answer = gate.CallOnWindowThread(
        [] {
            CEnterXieZai dlg;
            const int a = dlg.DoModal();
            return a | (dlg.m_bManual ? kChoiceBit : 0);
        },
        IDCANCEL);
    Checkpoint();
    if ((answer & ~kChoiceBit) != IDOK) return;
    const bool manual = (answer & kChoiceBit) != 0;

    d.m_bNextLevelDeferred = true;
    // At least one level, since the step is a division by n.
    const int n = std::max(1, S().m_nUnloadLevels);
    int w = d.m_nLevelLoad;
    int step = w / n;
    int x = 0;
    if (d.m_bRestore && d.m_bRestoreFixPending) {
        // A restored test goes on with the unloading level after the one it stood in.
        const testrun::UnloadPlace place = testrun::RestoredUnloadPlace(StoredReadings().vector());
        w = place.load;
        step = place.step;
        x = std::min(place.level, n);
        d.m_bRestoreFixPending = 0;
    }
    for (;;) {
        x = std::min(x + 1, n);
        // The last level is set to 0 outright, so it absorbs the rounding: 1000 in 3 levels has
        // step 333 and goes 667, 334, 0.
        w = x == n ? 0 : w - step;
        d.m_nLevelLoad = w;
        const bool last = x == n;
        if (manual) LowerManually(w, last);
        else LowerElectrically(w);
        HoldUnloadLevel(w, last, manual);
        if (last) return;
    }
}

// Tells the operator the load to reach and then polls once a second until the pressure is down to
// it, within the allowed drop.
void TestRun::LowerManually(int w, bool last)
{
    Repeat([&] { return box.SendLoadValues(w); });
    while (!ReadGauges()) {
    }
    // UpdateSetupForLoad reports success as true, while Repeat wants 0.
    Repeat([&] { return box.UpdateSetupForLoad(w) ? 0 : -1; });
    Message(cnum::qformat("当前控载值为%d,请手动卸载到该值", w));
    for (;;) {
        Checkpoint();
        if (box.ReadPressure(&load) != 0) {
            Pause(g_nRunPause);
            continue;
        }
        Store(Build(w, load), false);
        // On the last level a small remainder counts as empty: 1.8 becomes 0. The row stored just
        // above keeps the measured value.
        if (last && load < 2.1f) load = 0.0f;
        if (load <= float(w) + S().m_fLoadDropAllowed + 0.0001f) return;
        Pause(kUnloadPollMs);
    }
}

// The box gets the target and its setup before the lower command, so it does not start lowering
// towards the old values.
void TestRun::LowerElectrically(int w)
{
    Repeat([&] { return box.SendLoadValues(w); });
    Repeat([&] { return box.UpdateSetupForLoad(w) ? 0 : -1; });
    Repeat([&] { return box.SendControl(kCodeLower, false); });
    for (;;) {
        Checkpoint();
        if (box.ReadPressure(&load) != 0) {
            Pause(g_nRunPause);
            continue;
        }
        Store(Build(w, load), false);
        if (load <= float(w) + S().m_fLoadDropAllowed + 0.1f) return;
        char flag = 0;
        if (box.ReadStatusFlag(&flag) != 0) {
            Pause(g_nWaitAfterSend);
            continue;
        }
        // A set flag with the load still too high means the lowering needs another command; the
        // pressure is read again first, so that a load already low enough is not lowered further.
        if (flag && box.ReadPressure(&load) == 0) {
            if (load <= float(w) + S().m_fLoadDropAllowed + 0.001f) return;
            box.SendControl(kCodeLower, false);
        }
        Pause(kUnloadPollMs);
    }
}

// Holds one unloading level and takes its readings. balanced is false while a lost load is being
// restored, and y counts the intervals from 1, so the table index is y - 1.
void TestRun::HoldUnloadLevel(int w, bool last, bool manual)
{
    const qint64 levelStart = Now();
    lastScheduled = levelStart;
    int y = 1;
    bool balanced = true;
    bool first = true;
    for (;;) {
        if (!ReadGauges()) continue;
        // Only a load that fell too far is corrected here: for level 300 with an allowed drop of
        // 2, below 298. The correction lasts until 300 is reached again.
        if (balanced && load < float(w) - S().m_fLoadDropAllowed) {
            balanced = false;
            Checkpoint();
            Repeat([&] { return box.SendControl(kCodeStart, Mask()); });
            Repeat([&] { return box.UpdateSetupForLoad(w) ? 0 : -1; });
        } else if (!balanced) {
            char flag = 0;
            if (box.ReadStatusFlag(&flag) == 0 && flag && box.ReadPressure(&load) == 0 && load < float(w)) {
                Checkpoint();
                box.SendControl(kCodeStart, Mask());
            }
            if (load >= float(w)) {
                box.SendControl(kCodeHold, false);
                balanced = true;
            }
        }
        Data_Struct r = Build(w, load);
        int interval = S().m_nUnloadInterval[std::clamp(y - 1, 0, kLastInterval)];
        // The first row of the level shows the nominal load, not the measured one.
        if (first) {
            r.load = float(w) < 0.001f ? 0.0f : float(w);
            Store(r, true);
            first = false;
        } else if ((Now() - lastScheduled) / 1000 < qint64(interval) * 60) {
            Store(r, false);
        } else {
            Store(r, true);
            lastScheduled = Now();
            y = std::min(y + 1, 9);
        }
        // Read again because y may just have moved on to the next interval.
        interval = S().m_nUnloadInterval[std::clamp(y - 1, 0, kLastInterval)];
        const qint64 t = (Now() - lastScheduled) / 1000;
        const qint64 held = (Now() - levelStart) / 1000;
        if (last && held >= qint64(S().m_nLastUnloadTime) * 60) {
            // Leaving the level early would lose a reading that is almost due, so one within five
            // seconds of its time is stored now.
            if (qint64(interval) * 60 - t <= 5) Store(r, true);
            return;
        }
        if (!last && held >= qint64(S().m_nUnloadTime) * 60) {
            // After manual lowering more than four seconds since the last scheduled reading are
            // enough for a closing one; otherwise the interval must be within five seconds of its
            // end.
            const bool finalDue = manual ? t > 4 : std::llabs(qint64(interval) * 60 - t) <= 5;
            if (finalDue) Store(r, true);
            return;
        }
        // The exchange uses the request up. On the last level there is nothing to skip to, so only
        // the message appears and the hold goes on.
        if (d.m_bNextLevelRequested.exchange(false)) {
            if (last) Message(QStringLiteral("这是最后一级"));
            else return;
        }
        Pause(1);
    }
}

// Ends the test from any depth, with the same exit code 0 and ended flag as a normal finish.
void TestRun::Fatal(const QString& text)
{
    Message(text);
    d.m_bTestRunning = false;
    d.m_bTestEnded = true;
    throw RunExit{0};
}

int TestRun::End()
{
    d.m_bTestRunning = false;
    // The last row is only the live one, so it is taken out before the test is marked as ended.
    gate.PassAndRun([&] { d.RemoveLastReading(); });
    Message(QStringLiteral("恭喜,实验:") + settings->m_strProjectName
            + cnum::qformat(",IP:%2x成功结束", unsigned(d.m_nNodeAddress)));
    d.m_bTestEnded = true;
    return 0;
}

} // namespace

// Thread body of a run. The exit code reads -1 while the run is active and is set on normal return
// and on RunExit alike.
int TestRunThread(CVOK_QKIVDoc* doc)
{
    RunGate::Scope scope(&doc->m_runGate);
    doc->m_nRunExitCode = -1;
    int code;
    try {
        TestRun run(*doc);
        code = run.Run();
    } catch (const RunExit& exit) {
        code = exit.code;
    }
    doc->m_nRunExitCode = code;
    return code;
}

int PauseTestThread(CVOK_QKIVDoc* doc)
{
    doc->Box().SendControl(kCodeHold, false);
    {
        // The hold was sent before taking the lock, so a slow exchange does not block others that
        // need the run state.
        std::lock_guard<std::mutex> lock(doc->m_runStateLock);
        // Paused before the flag drops, so that a resume cannot come before the pause.
        doc->m_runGate.Suspend();
        doc->m_bTestRunning = false;
        doc->m_tPauseStart = doc->Clock().TimeOfDay();
    }
    // Cleared last, once the run really is suspended.
    doc->m_lPausePending = 0;
    return 0;
}

// Moves a running test to the target load at once: hold, new values, start. The pending flag is
// cleared on each way out, because LevelCycle stores no ordinary rows while it is set.
int NextLoadThread(CVOK_QKIVDoc* doc)
{
    RunBox& box = doc->Box();
    auto fail = [doc](const char* text) {
        if (text) {
            const QString message = QString::fromUtf8(text);
            doc->m_runGate.CallOnWindowThread([message] { return AfxMessageBox(message); }, IDCANCEL);
        }
        doc->m_lNextLevelPending = 0;
        return -1;
    };
    if (box.SendControl(kCodeHold, false) != 0) return fail("暂停命令发送失败");
    const int target = doc->m_nTargetLoad;
    if (box.SendLoadValues(target) != 0) return fail("命令发送失败");
    if (box.SendControl(kCodeStart, doc->RunSettings()->m_scheme.m_bPressureShieldOn != 0) != 0) return fail(nullptr);
    // From here LevelCycle treats the new target as a level still to be loaded and goes through
    // Loading again.
    doc->m_bLevelLoadSet = 1;
    doc->m_nLevelLoad = target;
    box.UpdateSetupForLoad(target);
    doc->m_lNextLevelPending = 0;
    return 0;
}

int PromptSpeedThread(CVOK_QKIVDoc* doc)
{
    // Keeps the value sent to the box between 10 and 100: a setting of 5 goes out as 10.
    const int speed = std::clamp(doc->m_nPromptSpeed, 10, 100);
    return doc->Box().SendWordValue(speed) == 0 ? 0 : -1;
}
