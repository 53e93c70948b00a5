// The document's side of manual recording and of a live test: the generation command, the
// exchanges with the data box, the connection of a new networked test, alarms, sensor
// supervision and the restore of an interrupted test.

#include "document/vok_qkivdoc.h"

#include "acquisition/acqtiming.h"
#include "acquisition/anythreadprompt.h"
#include "acquisition/framecodec.h"
#include "acquisition/locks.h"
#include "acquisition/manualrecordgenerator.h"
#include "acquisition/netlib/netlib.h"
#include "acquisition/sensorstate.h"
#include "document/appcontext.h"
#include "document/cmdui.h"
#include "document/idocview.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "platform/windowthread.h"

#include <QtDebug>

#include <cmath>

using namespace acqtiming;

namespace {

// IORecv always announces room for this many bytes, whatever length its caller set, so a buffer
// handed to it must be at least this large.
constexpr int kFrameBuffer = 200;
// Total attempts of one exchange, the first included, not extra retries after it.
constexpr int kTries = 3;
constexpr int kAlarmCommunication = 3;
// The kind tells IOSend how many framing bytes to strip and is handed on to the library as a
// long-frame flag.
constexpr BYTE kShortKind = 0;
constexpr BYTE kLongKind = 1;
// ReceiveReply: the read failed or brought nothing.
constexpr int kReadFailed = -2;

} // namespace

// ---------------------------------------------------------------- manual recording

void CVOK_QKIVDoc::OnStartGenerate()
{
    // Everything that can refuse the command is tested before the charts or the record are
    // touched, so a refused start leaves the document as it was.
    bool anyGauge = false;
    for (int g = 0; g < 16; ++g) anyGauge = anyGauge || m_dlgSensorSet.m_bEnable[g] != 0;
    if (!anyGauge) {
        AfxMessageBox(QStringLiteral("请至少选择一个传感器表！"), MB_OK);
        return;
    }
    if (!m_bManualTest) return;
    // The table popup calls this directly: a second generation would write over the first.
    if (m_nGenerationStarted || IsGenerating()) return;

    IDocView* view = GetFirstView();
    if (view) {
        // Drawing stays off while the worker fills the record; OnGenerateFinished turns it on
        // again once there are readings to draw.
        view->SetChartsDrawEnabled(false);
        view->ResetCharts(false);
    }
    {
        // The record is shared, so its gauge marks and tables change under m_recordLock. The block
        // closes before the thread starts, which keeps the worker from waiting on a lock held
        // here.
        std::lock_guard<std::recursive_mutex> lock(m_recordLock);
        for (int g = 0; g < 16; ++g) {
            const bool enabled = m_dlgSensorSet.m_bEnable[g] != 0;
            m_WorkRecord.m_inUse[g] = enabled;
            m_WorkRecord.m_gaugeFlag[g] = enabled ? 'T' : 'F';
            m_WorkRecord.m_gaugeKind[g] = m_dlgSensorSet.m_bSettlement[g] ? '2' : '3';
        }
        m_WorkRecord.m_xtable.clear();
        m_WorkRecord.m_ztable.clear();
    }
    for (int g = 0; g < 16; ++g) m_bGenerateGauge[g] = m_bRunGaugeInUse[size_t(g)];
    m_bGaugesFixed = true;
    AfxGetAppContext().m_bManualRecord = 0;

    // The thread works on this document through a bare pointer, so the document must outlive it;
    // WaitGenerateThread is the way to wait for that. The guard above also matters here: reset()
    // destroys the previous QThread, and destroying one that still runs aborts the program.
    m_pGenerateThread.reset(QThread::create([this] { GenerateRecordThread(this); }));
    m_pGenerateThread->start(QThread::HighPriority);
    m_nGenerationStarted = 1;
}

void CVOK_QKIVDoc::OnUpdateStartGenerate(CCmdUI* ui)
{
    ui->Enable(m_bManualTest && m_nGenerationStarted == 0);
}

// Blocks until the worker returns but keeps the thread object, so a later OnGenerateFinished still
// finds it and completes the record.
void CVOK_QKIVDoc::WaitGenerateThread()
{
    if (m_pGenerateThread) m_pGenerateThread->wait();
}

void CVOK_QKIVDoc::OnGenerateFinished()
{
    // The thread pointer doubles as the mark of an unfinished generation: a second call finds it
    // null and changes nothing.
    if (!m_pGenerateThread) return;
    // The notice of the end can come while the thread is still on its way out; the QThread may be
    // deleted only after it has really stopped.
    m_pGenerateThread->wait();
    m_pGenerateThread.reset();

    IDocView* view = GetFirstView();
    if (view) view->ShowGeneratedRecord(m_bLockComputedColumns != 0);

    UpdateRecordHeader();
    m_bOpened = true;
    m_bAcquisition = false;
    m_bStarted = false;
    AfxGetAppContext().m_bManualRecord = 0;
    m_bManualTest = false;
    {
        // The finished record is copied whole under the lock, so m_FileRecord holds its own data
        // and later changes to m_WorkRecord don't reach it.
        std::lock_guard<std::recursive_mutex> lock(m_recordLock);
        m_FileRecord = m_WorkRecord;
    }
    m_bGenerated = true;

    if (view && !m_FileRecord.m_data.empty()) {
        // The charts take the generated record and draw it now: a paint of theirs that fell
        // in the generation kept a blank picture, and one started at once had no record yet.
        view->SetChartsDrawEnabled(true);
        view->ResetCharts(true);
        for (int chart = 0; chart < IDocView::kChartCount; ++chart) view->RepaintChart(chart);
    }
}

// ---------------------------------------------------------------- exchanges

BYTE CVOK_QKIVDoc::IOSend(BYTE* frame, int length, BYTE kind)
{
    // Leftover frames are dropped before each send, so that the next read can't take a late answer
    // to an earlier request for the answer to this one.
    BYTE scratch[kFrameBuffer];
    int scratchLength = kFrameBuffer;
    IORecv(scratch, &scratchLength, 1);
    // The library frames raw bytes itself: C, A, S of a short frame, C, A and data of a long one.
    const BYTE* raw = nullptr;
    int rawLength = 0;
    // A short frame loses its first byte and its last two, a long one its first four and last two.
    // A long frame of 20 bytes thus goes out as 14 bytes starting at offset 4.
    if (kind == kShortKind) {
        raw = frame + 1;
        rawLength = length - 3;
    } else if (kind == kLongKind) {
        raw = frame + 4;
        rawLength = length - 6;
    } else {
        // No caller passes another kind; nothing is sent and no box is shown under the lock.
        qWarning("IOSend中有错误");
        return kNetFailed;
    }
    BYTE result = NetRawSend(raw, rawLength, kind == kLongKind);
    // Only a pending result is tried again, with the same bytes after a pause; any other result
    // goes straight to the caller.
    for (int i = 0; result == kNetPending && i < kSendBusyRetries; ++i) {
        Sleep(kSendBusyPause);
        result = NetRawSend(raw, rawLength, kind == kLongKind);
    }
    return result;
}

BYTE CVOK_QKIVDoc::IORecv(BYTE* buffer, int* length, BYTE flush)
{
    // A length of -1 asks the library to empty its queue instead of delivering a frame. The
    // caller's length is left untouched on this path.
    if (flush) {
        int empty = -1;
        return NetReadFrame(buffer, &empty);
    }
    *length = kFrameBuffer;
    BYTE result = NetReadFrame(buffer, length);
    // Waits only while the library reports pending. The bound is inclusive: with g_nRecvRetries at
    // 3 the loop reads up to four more times, five reads in all. The length is set again before
    // each read because the previous one may have overwritten it.
    for (int retry = 0; result == kNetPending && retry <= g_nRecvRetries; ++retry) {
        Sleep(g_nWaitRecv);
        *length = kFrameBuffer;
        result = NetReadFrame(buffer, length);
    }
    return result;
}

// One send without a retry of its own; the callers' attempt loops do the repeating. The pause and
// the optional flush happen only after a failure, so a good send costs no extra time before the
// reply is awaited.
bool CVOK_QKIVDoc::SendRequest(BYTE* frame, int length, BYTE kind, int sendFailPause, bool flushOnSendFail)
{
    if (IOSend(frame, length, kind) == kNetDone) return true;
    qDebug("Error in senddata!");
    Sleep(sendFailPause);
    if (flushOnSendFail) {
        BYTE scratch[kFrameBuffer];
        int n = 0;
        IORecv(scratch, &n, 1);
    }
    return false;
}

// Turns one read into a reply kind. kReadFailed means that no frame came, while another negative
// value means that a frame came and was not recognised; several callers pause differently for the
// two. After kReadFailed the address still holds what an earlier call left there, so test the kind
// first.
int CVOK_QKIVDoc::ReceiveReply(int wait, BYTE* buffer, int* length, BYTE* address)
{
    Sleep(wait);
    if (IORecv(buffer, length, 0) != kNetDone || *length == 0) {
        qDebug("error in getdata");
        return kReadFailed;
    }
    const int kind = ClassifyFrame(buffer, *length, address);
    if (kind < 0) qDebug("ERROR in judge");
    return kind;
}

namespace {

// Empties the received-frame queue.
void flushQueue(CVOK_QKIVDoc* doc)
{
    BYTE scratch[kFrameBuffer];
    int n = 0;
    doc->IORecv(scratch, &n, 1);
}

} // namespace

// The box answers with two frames, an acknowledgement and then the range. Like the other exchanges
// here it takes no lock itself: the caller holds g_csNetwork, or two threads could read each
// other's replies.
int CVOK_QKIVDoc::ReadAdRange(int* high, int* low, bool raiseAlarm)
{
    BYTE frame[kFrameBuffer], reply[kFrameBuffer];
    int length = 0, replyLength = 0;
    BYTE address = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!BuildShortFrame(m_nNodeAddress, frame, &length, framecodec::kTypeAdRange)) {
            qDebug("ERROR IN Pack");
            return -1;
        }
        if (!SendRequest(frame, length, kShortKind, 0, false)) continue;
        // The second read runs only if the first brought the acknowledgement. It needs no wait of
        // its own, since IORecv already waits while the frame is pending.
        if (ReceiveReply(g_nWaitAfterSend, reply, &replyLength, &address) != framecodec::kReplyAck
            || ReceiveReply(0, reply, &replyLength, &address) != framecodec::kReplyAdRange) {
            Sleep(g_nRetryPause);
            flushQueue(this);
            continue;
        }
        ParseAdRange(reply, replyLength, high, low);
        return 0;
    }
    flushQueue(this);
    if (raiseAlarm) RaiseAlarm(kAlarmCommunication);
    return -1;
}

// Sends the 18 flags and the pressure coefficient as one long frame and is done at the
// acknowledgement. Returns 0 on success; -1 after the last attempt comes with a communication
// alarm.
int CVOK_QKIVDoc::SendSetup(const char flags[18], float coefficient)
{
    BYTE frame[kFrameBuffer], reply[kFrameBuffer];
    int length = 0, replyLength = 0;
    BYTE address = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!BuildSetupFrame(m_nNodeAddress, frame, &length, flags, coefficient)) {
            AfxMessageBox(QStringLiteral("Error In PackMSG"));
            return -1;
        }
        if (!SendRequest(frame, length, kLongKind, 0, false)) continue;
        if (ReceiveReply(g_nWaitAfterSend, reply, &replyLength, &address) == framecodec::kReplyAck) return 0;
        Sleep(g_nRetryPause);
        flushQueue(this);
    }
    flushQueue(this);
    RaiseAlarm(kAlarmCommunication);
    return -1;
}

namespace {

// One long request answered by an acknowledgement from the box's own address; every failed
// step pauses and empties the queue.
template <class Build>
int acknowledgedExchange(CVOK_QKIVDoc* doc, Build build,
                         bool (CVOK_QKIVDoc::*send)(BYTE*, int, BYTE, int, bool),
                         int (CVOK_QKIVDoc::*receive)(int, BYTE*, int*, BYTE*))
{
    BYTE frame[kFrameBuffer], reply[kFrameBuffer];
    int length = 0, replyLength = 0;
    BYTE address = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // The frame is built anew for each attempt, so a retry carries the values that hold at
        // that moment.
        build(frame, &length);
        if (!(doc->*send)(frame, length, kLongKind, g_nRetryPause, true)) continue;
        const int kind = (doc->*receive)(g_nWaitAfterSend, reply, &replyLength, &address);
        // An acknowledgement from another address counts as a failure: it says nothing about
        // whether this box took the values.
        if (kind == framecodec::kReplyAck && address == doc->m_nNodeAddress) return 0;
        Sleep(g_nRetryPause);
        flushQueue(doc);
    }
    flushQueue(doc);
    doc->RaiseAlarm(kAlarmCommunication);
    return -1;
}

} // namespace

int CVOK_QKIVDoc::SendLoadValues(int targetLoad)
{
    // The cast cuts the fraction towards zero, so a correction of 12.8 goes out as 12.
    const int correction = static_cast<int>(RunSettings()->m_scheme.m_fLoadCorrection);
    return acknowledgedExchange(
        this,
        [&](BYTE* out, int* length) {
            BuildLoadValuesFrame(m_nNodeAddress, out, length, targetLoad, m_nStartCorrection, correction,
                                 m_nLoadSpeed, m_nTopUpSpeed);
        },
        &CVOK_QKIVDoc::SendRequest, &CVOK_QKIVDoc::ReceiveReply);
}

int CVOK_QKIVDoc::SendWordValue(int value)
{
    return acknowledgedExchange(
        this, [&](BYTE* out, int* length) { BuildWordFrame(m_nNodeAddress, out, length, value); },
        &CVOK_QKIVDoc::SendRequest, &CVOK_QKIVDoc::ReceiveReply);
}

// First half of a query: it sends the request and takes the acknowledgement, leaving the data
// frame in the queue for the caller to read next. It makes a single attempt, and after a failure
// the queue has been emptied, so the caller can simply start over.
bool CVOK_QKIVDoc::QueryAcknowledged(int type, int ackWait)
{
    BYTE frame[kFrameBuffer], reply[kFrameBuffer];
    int length = 0, replyLength = 0;
    BYTE address = 0;
    flushQueue(this);
    BuildShortFrame(m_nNodeAddress, frame, &length, type);
    if (!SendRequest(frame, length, kShortKind, g_nWaitRecv, true)) return false;
    const int ack = ReceiveReply(ackWait, reply, &replyLength, &address);
    if (ack == framecodec::kReplyAck && address == m_nNodeAddress) return true;
    Sleep(g_nReadingsPause);
    flushQueue(this);
    return false;
}

// Asks the box which sensors it finds. The flags may be used only when 0 is returned, as a failed
// parse can leave them partly filled.
int CVOK_QKIVDoc::DetectSensors(char flags[17])
{
    BYTE reply[kFrameBuffer];
    int replyLength = 0;
    BYTE address = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!QueryAcknowledged(framecodec::kTypeDetect, g_nWaitAck)) continue;
        Sleep(kDetectDataWait);
        int kind = kReadFailed;
        // Reads again only while nothing has arrived. A frame of the wrong kind ends the loop too
        // and is rejected below, which starts the whole query afresh.
        for (int read = 0; read < kDetectDataReads && kind == kReadFailed; ++read)
            kind = ReceiveReply(0, reply, &replyLength, &address);
        if (kind == kReadFailed) {
            Sleep(g_nDataPause);
            flushQueue(this);
            continue;
        }
        if (kind != framecodec::kReplyDetect || address != m_nNodeAddress
            || !ParseSensorFlags(reply, replyLength, flags, this)) {
            Sleep(g_nReadingsPause);
            flushQueue(this);
            continue;
        }
        return 0;
    }
    flushQueue(this);
    RaiseAlarm(kAlarmCommunication);
    return -1;
}

// Reads all gauges and the load in one exchange. m_nReadFailures counts failed calls in a row, not
// attempts, and one success clears it. With g_nReadFailureAlarm at 3, the third failed call in a
// row raises the alarm and the count starts again, so the next alarm comes at the sixth. Calls
// with raiseAlarm false still add to the count.
int CVOK_QKIVDoc::ReadReadings(char present[17], float values[16], float* load, bool raiseAlarm)
{
    BYTE reply[kFrameBuffer];
    int replyLength = 0;
    BYTE address = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!QueryAcknowledged(framecodec::kTypeReadings, g_nWaitRecv)) continue;
        const int kind = ReceiveReply(g_nWaitAck, reply, &replyLength, &address);
        if (kind == kReadFailed) {
            Sleep(g_nDataPause);
            flushQueue(this);
            continue;
        }
        if (kind != framecodec::kReplyReadings || address != m_nNodeAddress
            || !ParseReadings(reply, replyLength, present, values, load, this)) {
            Sleep(g_nReadingsPause);
            flushQueue(this);
            continue;
        }
        m_nReadFailures = 0;
        return 0;
    }
    ++m_nReadFailures;
    flushQueue(this);
    if (raiseAlarm && m_nReadFailures >= g_nReadFailureAlarm) {
        RaiseAlarm(kAlarmCommunication);
        m_nReadFailures = 0;
    }
    return -1;
}

namespace {

// A short query answered by an acknowledgement and at once by a data reply, both from the
// box's address; parse takes the data reply.
template <class Parse>
int queryExchange(CVOK_QKIVDoc* doc, int type, int dataKind, Parse parse,
                  bool (CVOK_QKIVDoc::*send)(BYTE*, int, BYTE, int, bool),
                  int (CVOK_QKIVDoc::*receive)(int, BYTE*, int*, BYTE*))
{
    BYTE frame[kFrameBuffer], reply[kFrameBuffer];
    int length = 0, replyLength = 0;
    BYTE address = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        BuildShortFrame(doc->m_nNodeAddress, frame, &length, type);
        if (!(doc->*send)(frame, length, kShortKind, 0, false)) continue;
        const int ack = (doc->*receive)(g_nWaitAfterQuery, reply, &replyLength, &address);
        if (ack != framecodec::kReplyAck || address != doc->m_nNodeAddress) {
            Sleep(g_nRetryPause);
            flushQueue(doc);
            continue;
        }
        const int kind = (doc->*receive)(0, reply, &replyLength, &address);
        if (kind == kReadFailed) {
            // The pause grows with the attempt: none after the first, 500 ms after the second,
            // 1000 ms after the third.
            Sleep(attempt * 500);
            flushQueue(doc);
            continue;
        }
        if (kind != dataKind || address != doc->m_nNodeAddress) {
            Sleep(g_nRetryPause);
            flushQueue(doc);
            continue;
        }
        // The reply is already in the local buffer, so emptying the queue before the parse loses
        // nothing of it and leaves the line ready for a retry.
        flushQueue(doc);
        if (!parse(reply, replyLength)) {
            Sleep(g_nRetryPause);
            continue;
        }
        return 0;
    }
    flushQueue(doc);
    doc->RaiseAlarm(kAlarmCommunication);
    return -1;
}

} // namespace

int CVOK_QKIVDoc::ReadPressure(float* load)
{
    return queryExchange(
        this, framecodec::kTypePressure, framecodec::kReplyPressure,
        [&](const BYTE* reply, int n) { return ParsePressureReply(reply, n, load, this); },
        &CVOK_QKIVDoc::SendRequest, &CVOK_QKIVDoc::ReceiveReply);
}

int CVOK_QKIVDoc::ReadStatusFlag(char* flag)
{
    return queryExchange(
        this, framecodec::kTypeStatusFlag, framecodec::kReplyStatusFlag,
        [&](const BYTE* reply, int n) { return ParseStatusFlag(reply, n, flag); },
        &CVOK_QKIVDoc::SendRequest, &CVOK_QKIVDoc::ReceiveReply);
}

// The frame depends only on address and type, so it is built once for all attempts. A type that
// can't be framed returns -1 at once, without an alarm, since nothing was sent.
int CVOK_QKIVDoc::SendShortCommand(int type)
{
    BYTE frame[kFrameBuffer], reply[kFrameBuffer];
    int length = 0, replyLength = 0;
    BYTE address = 0;
    if (!BuildShortFrame(m_nNodeAddress, frame, &length, type)) return -1;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (!SendRequest(frame, length, kShortKind, 0, false)) continue;
        if (ReceiveReply(g_nWaitAfterSend, reply, &replyLength, &address) == framecodec::kReplyAck) return 0;
        Sleep(g_nRetryPause);
        flushQueue(this);
    }
    RaiseAlarm(kAlarmCommunication);
    return -1;
}

// A masked start returns 0 like an acknowledged one, so ApplyLoad carries on as if the pump had
// been started.
int CVOK_QKIVDoc::SendControl(int code, bool pressureMaskOn)
{
    // The pressure mask keeps the pump-start command off the line.
    if (code == framecodec::kTypeStartLoad && pressureMaskOn) return 0;
    BYTE frame[kFrameBuffer], reply[kFrameBuffer];
    int length = 0, replyLength = 0;
    BYTE address = 0;
    if (!BuildShortFrame(m_nNodeAddress, frame, &length, code)) return -1;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // The wait stands inside the loop, so each repeat of the start command is held back as
        // well, not just the first.
        if (code == framecodec::kTypeStartLoad) Sleep(kStartControlWait);
        if (!SendRequest(frame, length, kShortKind, 0, false)) continue;
        const int kind = ReceiveReply(g_nWaitRecv, reply, &replyLength, &address);
        if (kind == framecodec::kReplyAck) return 0;
        Sleep(kind == kReadFailed ? g_nRetryPause : g_nReadingsPause);
        flushQueue(this);
    }
    flushQueue(this);
    RaiseAlarm(kAlarmCommunication);
    return -1;
}

// The order matters: the box must have the target load before the start command sets it working
// towards it. If either exchange fails the method returns -1 and the coefficient stays as it was.
int CVOK_QKIVDoc::ApplyLoad()
{
    {
        // The lock is taken for each exchange separately, so other threads can use the line in
        // between. It must be free again before UpdateSetupForLoad, which locks the same
        // non-recursive mutex and would otherwise wait for itself.
        std::lock_guard<std::mutex> lock(g_csNetwork);
        if (SendLoadValues(m_nTargetLoad) == -1) return -1;
    }
    {
        std::lock_guard<std::mutex> lock(g_csNetwork);
        if (SendControl(framecodec::kTypeStartLoad, RunSettings()->m_scheme.m_bPressureShieldOn != 0) == -1)
            return -1;
    }
    UpdateSetupForLoad(m_nTargetLoad);
    return 0;
}

// Picks the calibration point nearest to the load and sends its coefficient to the box if it
// differs from the one in use. True also covers the cases where nothing needs sending or no
// coefficient can be worked out; false means that the box did not accept the new one. Call it
// without holding g_csNetwork.
bool CVOK_QKIVDoc::UpdateSetupForLoad(int targetLoad)
{
    const std::shared_ptr<const RunSettings_Struct> settings = RunSettings();
    const CConversionDlg& c = settings->m_scheme.m_conversion;
    const AdConversion_Struct ad = RunAdConversion();
    // The count comes from the settings; the limit keeps the index within the rows of the
    // calibration table.
    const int count = std::min(c.m_nCalPairs, CConversionDlg::kCalRows);
    if (count <= 0) return true;
    int chosen = 0;
    // The first row is the starting choice, and a later one replaces it only if it is strictly
    // nearer. With stresses 100, 200 and 300 and a target of 240 the distances are 140, 40 and 60,
    // so row 1 is chosen.
    int smallest = static_cast<int>(std::fabs(targetLoad - c.m_fCalStress[0]));
    for (int i = 1; i < count; ++i) {
        const float distance = std::fabs(targetLoad - c.m_fCalStress[i]);
        if (distance < smallest) {
            chosen = i;
            smallest = static_cast<int>(distance);
        }
    }
    const float span = float(ad.m_nHigh - ad.m_nLow) * c.m_fCalPa[chosen];
    if (span == 0.0f) {
        // An empty A/D range or a calibration point without pressure gives no coefficient:
        // the box keeps the one it has, and the run goes on with it once the engineer knows.
        if (!m_bNoCoefficientTold) {
            m_bNoCoefficientTold = true;
            PromptFromAnyThread(ad.m_nHigh == ad.m_nLow
                                    ? QStringLiteral("设置传感器错误!压力传感器的A/D上限与下限相同，荷载按原系数换算，请检查换算设置。")
                                    : QStringLiteral("设置传感器错误!标定点的压强为0，荷载按原系数换算，请检查换算设置。"),
                                MB_OK);
        }
        return true;
    }
    // Rated pressure times stress, divided by the A/D span times the calibration pressure. With a
    // rated pressure of 60, a stress of 800, a range of 4000 steps and a calibration pressure of
    // 20 this gives 48000 / 80000 = 0.6.
    const float coefficient = c.m_fSensorRatedPa * c.m_fCalStress[chosen] / span;
    // An exact comparison is enough: the same row and settings give the same float again, and the
    // box is then spared a needless exchange.
    if (coefficient == ad.m_fCoef) return true;

    char flags[18];
    for (int ch = 0; ch < 16; ++ch) flags[ch] = m_bRunGaugeInUse[size_t(ch)] ? 1 : 0;
    flags[16] = 1;
    flags[17] = 0;
    {
        // m_recordLock is taken below while this lock is held. Code that needs both must keep that
        // order, network first, or two threads can block each other for good.
        std::lock_guard<std::mutex> lock(g_csNetwork);
        BYTE frame[kFrameBuffer], reply[kFrameBuffer];
        int length = 0, replyLength = 0;
        BYTE address = 0;
        for (int attempt = 0; attempt < kTries; ++attempt) {
            BuildSetupFrame(m_nNodeAddress, frame, &length, flags, coefficient);
            if (IOSend(frame, length, kLongKind) != kNetDone) continue;
            if (IORecv(reply, &replyLength, 0) != kNetDone || replyLength == 0) {
                Sleep(kSetupRetryPause);
                flushQueue(this);
                continue;
            }
            if (ClassifyFrame(reply, replyLength, &address) == framecodec::kReplyAck) {
                // Only a coefficient the box has taken is used for the loads.
                std::lock_guard<std::recursive_mutex> recordLock(m_recordLock);
                m_fRunPressureCoef = coefficient;
                return true;
            }
            Sleep(g_nRetryPause);
            flushQueue(this);
        }
    }
    // Reached after the last failed attempt, with the run still on its old coefficient. The
    // network lock has been released by now, so an unanswered prompt doesn't hold up the line.
    PromptFromAnyThread(QStringLiteral("设置传感器错误!"), MB_OK);
    return false;
}

// Posted rather than called, because the exchanges raise alarms from whichever thread runs them,
// often with the network lock held, while the view belongs to the window thread. If there is no
// view when the post is handled, the alarm is not shown.
void CVOK_QKIVDoc::RaiseAlarm(int kind)
{
    // The view's handler starts the flasher unless that kind already flashes.
    PostToWindowThread(this, [this, kind] {
        if (IDocView* view = GetFirstView()) view->OnAlarmFlash(kind);
    });
}

// Ties a new test to its box: address, first readings, A/D range, then the node table, and only
// then the run thread. A failure at any step tells the user and returns false before the node is
// claimed and the thread created.
bool CVOK_QKIVDoc::ConnectDataBox()
{
    int device = 0;
    int address = 0;
    const bool deviceValid = HexTextToInt(m_dlgInitSet.m_strDeviceId, &device);
    // The text is read as hexadecimal and must fit one byte: "1F" gives 31, while "100" gives 256
    // and is refused.
    if (!HexTextToInt(m_dlgInitSet.m_strDeviceIp, &address) || address < 0 || address > 0xFF) {
        AfxMessageBox(QStringLiteral("动态地址\"") + m_dlgInitSet.m_strDeviceIp
                      + QStringLiteral("\"不是两位十六进制数，无法创建新文档"));
        return false;
    }
    m_nNodeAddress = static_cast<unsigned char>(address);
    const QString failure = QStringLiteral("实验:") + m_dlgInitSet.m_strProjectName
                          + cnum::qformat(",IP:%2x", address) + QStringLiteral("与数据盒连接失败，无法创建新文档");

    Sleep(kConnectWait);
    char present[17] = {};
    float values[16] = {};
    float load = 0.0f;
    int result;
    {
        // The lock covers the exchange alone; the message box below would otherwise keep the line
        // busy until the user closes it.
        std::lock_guard<std::mutex> lock(g_csNetwork);
        result = ReadReadings(present, values, &load, false);
    }
    if (result == -1) {
        AfxMessageBox(failure + QStringLiteral("，若多次出现该现象请尝试重新组网"));
        return false;
    }
    for (int ch = 0; ch < 16; ++ch) {
        const bool found = present[ch] != 0;
        // The first reading becomes the gauge's zero, from which CheckSensors measures each later
        // value.
        m_fGaugeZero[ch] = values[ch];
        m_bRunGaugeInUse[size_t(ch)] = found;
        m_bGaugePresent[ch] = found ? 1 : 0;
        m_dlgSensorSet.m_bEnable[ch] = found ? TRUE : FALSE;
        m_dlgSensorSet.m_bPresent[ch] = found;
    }
    {
        std::lock_guard<std::mutex> lock(g_csNetwork);
        result = ReadAdRange(&m_nAdHigh, &m_nAdLow, false);
    }
    // The file writer takes the range from the conversion settings: both carry it.
    m_dlgDataSet.m_nAdHigh = m_dlgDataSet.m_conversion.m_nAdHigh = m_nAdHigh;
    m_dlgDataSet.m_nAdLow = m_dlgDataSet.m_conversion.m_nAdLow = m_nAdLow;
    if (result == -1) {
        AfxMessageBox(failure);
        return false;
    }
    m_bBoxConnected = 1;

    DocAddrInfo* node = nullptr;
    for (DocAddrInfo& entry : AfxGetAppContext().m_nodes)
        if (entry.nAddress == address) {
            node = &entry;
            break;
        }
    if (node && node->pDoc && node->pDoc != this) {
        // Two tests on one box would drive its jack with two schemes.
        AfxMessageBox(cnum::qformat("IP为:%02x的节点已被其他实验占用，无法创建新文档", address));
        return false;
    }
    // A differing device number only warns and the connection goes on; the address alone decides
    // which box is used.
    if (!node || !deviceValid || node->nDeviceNo != device)
        AfxMessageBox(QStringLiteral("ID和IP信息不对"));
    // Claiming the node makes the check above turn away another document that asks for the same
    // address.
    if (node) node->pDoc = this;

    CreateRunThread();
    if (IDocView* view = GetFirstView()) view->ExchangeTableData(true);
    return true;
}

// ---------------------------------------------------------------- sensors and restore

bool CVOK_QKIVDoc::CheckSensors(char present[16], float values[16], bool checkLoss)
{
    // With checkLoss false the presence flags are taken as they come and only the conversion below
    // runs.
    if (checkLoss) {
        bool any = false;
        for (int ch = 0; ch < 16; ++ch) any = any || present[ch] != 0;
        if (!any) {
            PromptFromAnyThread(QStringLiteral("所有传感器均不可用，试验终止!"), MB_OK);
            m_bTestRunning = false;
            m_bTestEnded = true;
            return false;
        }
        for (int ch = 0; ch < 16; ++ch) {
            if (m_bGaugeReturned) {
                m_bGaugeReturned = 0;
                continue;
            }
            if (!m_bRunGaugeInUse[size_t(ch)] || present[ch]) continue;
            ReportSensorState(SensorState_Struct::kLinkLost, ch);
            // The calling thread waits here for the answer, so the readings are not converted
            // until the user has decided.
            const int answer = PromptFromAnyThread(
                cnum::qformat("%d号传感器丢失,是否继续实验，是继续，否终止实验", ch + 1), MB_YESNO,
                QStringLiteral("传感器丢失提示"));
            if (answer != IDYES) {
                m_bTestEnded = true;
                m_bTestRunning = false;
                return false;
            }
            // The gauge leaves the run, so the user is not asked about it again at the next
            // reading.
            m_bRunGaugeInUse[size_t(ch)] = false;
        }
        // A gauge that sends data but is not part of the run is masked too, so it gets neither a
        // value nor an over-range report.
        for (int ch = 0; ch < 16; ++ch) present[ch] = (present[ch] && m_bRunGaugeInUse[size_t(ch)]) ? 1 : 0;
    }
    const std::shared_ptr<const RunSettings_Struct> settings = RunSettings();
    const CSensorSetDlg& g = settings->m_gauges;
    for (int ch = 0; ch < 16; ++ch) {
        if (!present[ch]) {
            values[ch] = 0.0f;
            continue;
        }
        const float start = g.m_fSensorValue[ch];
        // Converts in place from raw reading to displacement, with opposite signs for the two
        // kinds. With a zero of 30, a reading of 28.5 and a start value of 0, a settlement gauge
        // gives 1.5 and the other kind -1.5. Values must therefore pass through here only once.
        values[ch] = g.m_bSettlement[ch] ? m_fGaugeZero[ch] - values[ch] + start
                                         : values[ch] - m_fGaugeZero[ch] + start;
        // A gauge back within range is reported once, so that its alarm goes.
        const bool over = values[ch] > g.m_fOverRange;
        if (over) ReportSensorState(SensorState_Struct::kOverRange, ch);
        else if (m_bGaugeOverRange[ch]) ReportSensorState(SensorState_Struct::kMeasuringNormal, ch);
        m_bGaugeOverRange[ch] = over;
    }
    return true;
}

// The pile number is fetched now and travels with the post, so the report names the pile as it was
// when the state arose. Gauges count from 0 here and from 1 in the view.
void CVOK_QKIVDoc::ReportSensorState(int state, int gauge)
{
    const QString pileNo = RunSettings()->m_strPileNo;
    PostToWindowThread(this, [this, pileNo, state, gauge] {
        if (IDocView* view = GetFirstView()) view->OnSensorState(pileNo, state, gauge + 1);
    });
}

// Rebuilds the run state from the work record without asking the box. The gauge zeros must be the
// stored ones: fresh readings would lose the displacement reached before the interruption.
bool CVOK_QKIVDoc::RestoreRunState()
{
    const CTestRecord& r = m_WorkRecord;
    m_bBoxConnected = 1;
    m_nAdHigh = r.m_adHigh;
    m_nAdLow = r.m_adLow;
    m_nStartCorrection = static_cast<int>(r.m_loadCorrection);
    for (int ch = 0; ch < 16; ++ch) {
        const bool inUse = r.m_gaugeEnable[ch] != 0;
        m_bRunGaugeInUse[size_t(ch)] = inUse;
        m_bGaugePresent[ch] = inUse ? 1 : 0;
        m_fGaugeZero[ch] = r.m_gaugeRun[ch];
    }
    const ReadingArray& data = r.m_allData;
    if (data.empty()) {
        AfxMessageBox(QStringLiteral("数据中无记录，无法恢复"));
        return false;
    }
    m_nTargetLoad = static_cast<int>(data.back().control);
    // Steps back from the last reading to the first one at the same load. For loads 100, 100, 200,
    // 200, 200 it goes from index 4 to 2, so index 1 is the last reading of the previous level.
    size_t k = data.size() - 1;
    while (k > 0 && std::fabs(data[k].control - data[k - 1].control) < 0.0001f) --k;
    // All readings share one load, so there is no earlier level to measure from and the gauge
    // references start at zero.
    if (k == 0) {
        for (int ch = 0; ch < 16; ++ch) {
            m_bLevelRefValid[ch] = r.m_gaugeEnable[ch] != 0 ? 1 : 0;
            m_fLevelRef[ch] = 0.0f;
        }
        m_fLevelRefMean = 0.0f;
        m_fLevelRefMean2 = -100.0f;
        return true;
    }
    const Data_Struct& previous = data[k - 1];
    // A drop means that the test was unloading: from 300 to 200 the difference is 100 and the flag
    // is set, from 100 to 200 it is -100 and the flag is left alone.
    if (previous.control - data[k].control > 0.5f) m_bUnloading = 1;
    float sum = 0.0f;
    int count = 0;
    for (int ch = 0; ch < 16; ++ch) {
        m_bLevelRefValid[ch] = r.m_gaugeEnable[ch] != 0 ? 1 : 0;
        m_fLevelRef[ch] = previous.gauge[ch];
        if (r.m_inUse[ch]) {
            sum += previous.gauge[ch];
            ++count;
        }
    }
    // The mean covers only the gauges marked in use: readings of 1.0 and 3.0 give 2.0. With none
    // in use it is 0, which avoids a division by zero.
    m_fLevelRefMean = m_fLevelRefMean2 = count > 0 ? sum / count : 0.0f;
    return true;
}
