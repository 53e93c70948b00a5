#pragma once
// Fixed waits of the data-box exchanges (ms). Every wait is a sleep in the calling thread,
// cut short by a stop of the run on the run thread and its helpers; tests shrink them all
// through one scale.

#include <functional>

namespace acqtiming {

constexpr int g_nWaitAfterSend = 1000;   // A/D range, setup, load values, one-word exchanges
constexpr int g_nWaitAfterQuery = 3000;  // pressure and status-flag exchanges
constexpr int g_nRetryPause = 1000;      // after a failed step
constexpr int g_nWaitRecv = 300;         // between reads of an empty queue
constexpr int g_nRecvRetries = 8;        // retry numbers 0..8: up to nine more reads
constexpr int g_nWaitAck = 500;          // detection's first wait; ack to data in readings
constexpr int g_nReadingsPause = 2000;   // after a failed first read or a wrong reply
constexpr int g_nDataPause = 5000;       // after a failed read of the data reply
constexpr int g_nRunPause = 3000;        // the run thread's pause
constexpr int g_nReadFailureAlarm = 3;   // failed readings exchanges in a row that alarm

constexpr int kDetectDataWait = 1500;    // ack to detection data
constexpr int kDetectDataReads = 10;
constexpr int kStartControlWait = 3000;  // before each try of the start control
constexpr int kSendBusyRetries = 5;
constexpr int kSendBusyPause = 100;
constexpr int kConnectWait = 500;
constexpr int kSetupRetryPause = 500;

// Sleeps ms scaled by the time scale.
void Sleep(int ms);
// Tests with a simulated box put a wait of their own in place of the sleeps: it may end as
// soon as the box has answered, and waits at most the scaled time it is given. Installed
// and removed only while no exchange runs; null restores the plain sleeps.
using WaitHook = std::function<void(double scaledMs)>;
void SetWaitHook(WaitHook hook);
// 1.0 in the field; tests make the waits shorter.
void SetTimeScale(double scale);
double TimeScale();

} // namespace acqtiming
