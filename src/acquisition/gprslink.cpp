/*
 * Uploads the open documents' test data over the modem port from one background thread. Each visit
 * plans a packet on the window thread, sends it from the upload thread and posts the acceptance
 * back, first for the document's step and then for a log entry. Progress moves only on acceptance,
 * so a packet that was refused is planned again on a later visit. A send without an answer parks
 * the thread until a resume or a stop. m_stateMutex guards the stop and resume flags, and
 * m_stateChanged wakes the thread's waits.
 */
#include "acquisition/gprslink.h"

#include "acquisition/gprsdocstate.h"
#include "acquisition/gprspacket.h"
#include "acquisition/gprsportdialog.h"
#include "acquisition/locks.h"
#include "document/appcontext.h"
#include "document/idoctemplate.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"
#include "record/mathoperation.h"
#include "platform/windowthread.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <system_error>

namespace {

std::atomic<CGprsLink*> g_link{nullptr};

constexpr int kAlarmGprs = 4;
constexpr int kStepLog = 5;   // the log entry of a visit, beside the steps 1 to 4

bool isE(char c) { return c == 'e' || c == 'E'; }

} // namespace

// A packet built on the window thread for the upload thread, and what to apply on acceptance.
struct GprsOutgoing {
    // Guarded pointer: it turns null when the document is destroyed, which applyAccepted checks
    // before touching any state.
    QPointer<CVOK_QKIVDoc> doc;
    // Tells "no document at this position", which ends the pass, from "a document with nothing to
    // send", which only leaves step at 0.
    bool hasDoc = false;
    int step = 0;
    QByteArray packet;
    int length = 0;
    bool expectReply = true;
    // Not empty means the packet could not be built; SendAndApply then shows this text instead of
    // sending.
    QString packError;
    // The reading or log entry that was packed. Acceptance counts on from this value, so it refers
    // to what was sent and not to what the record holds by then.
    int index = -1;
    QString time;
};

namespace {

// Window thread: the document at a position, its step and the packet of the step.
void planStep(GprsOutgoing& out, size_t position)
{
    IDocTemplate* docTemplate = AfxGetAppContext().m_pDocTemplate;
    if (!docTemplate) return;
    const std::vector<CVOK_QKIVDoc*> docs = docTemplate->GetDocuments();
    // A position past the end leaves hasDoc false, and the upload loop takes that as the end of
    // its pass. A null entry has the same effect.
    if (position >= docs.size() || !docs[position]) return;
    CVOK_QKIVDoc* doc = docs[position];
    out.doc = doc;
    out.hasDoc = true;
    out.step = CGprsLink::GprsNextStep(doc);
    if (out.step == CGprsLink::kStepNone) return;
    const CGprsDocState& state = CGprsDocState::Of(*doc);
    const QString userName = doc->m_GprsRegister.m_strUserName;
    const QString deviceId = doc->m_GprsRegister.m_strDeviceId;
    // The pack functions for readings and test information take this lock again, which works
    // because the mutex is recursive. Holding it here keeps the packed reading and the time copied
    // below consistent.
    std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
    switch (out.step) {
    case CGprsLink::kStepTestInfo:
        out.packet = QByteArray(gprs::kTestInfoBuffer, 0);
        out.length = gprs::PackGprsTestInfo(*doc, out.packet.data(), userName, gprs::TagData(), deviceId);
        out.packError = QStringLiteral("装包错误1");
        break;
    case CGprsLink::kStepCurrentReading:
    case CGprsLink::kStepCompletedReading: {
        const bool completed = out.step == CGprsLink::kStepCompletedReading;
        out.index = state.m_nGprsNextReading;
        // A current reading goes out without waiting for an answer; a completed one must be
        // acknowledged before the index advances.
        out.expectReply = completed;
        out.packet = QByteArray(gprs::kPacketBuffer, 0);
        out.length = gprs::PackGprsReading(*doc, unsigned(out.index),
                                           completed ? gprs::kReadingCompleted : gprs::kReadingCurrent,
                                           out.packet.data(), userName, gprs::TagData(), deviceId);
        // Copied now because GprsNextStep later compares this time with the newest reading's to
        // see whether it was already sent. A negative length means the index was out of range, so
        // the element must not be read.
        if (out.length > 0) out.time = doc->m_WorkRecord.m_data[size_t(out.index)].time;
        out.packError = completed ? QStringLiteral("装包错误3") : QStringLiteral("装包错误2");
        break;
    }
    case CGprsLink::kStepTestEnd:
        out.packet = QByteArray(gprs::kPacketBuffer, 0);
        out.length = gprs::PackGprsCommand(*doc, 1, out.packet.data(), userName, gprs::TagData(), deviceId);
        out.packError = QStringLiteral("装包错误4");
        break;
    default:
        break;
    }
    // The error text was set in advance by each case; any length from 0 up withdraws it.
    if (out.length >= 0) out.packError.clear();
}

// Window thread: the log entry that is due, if any.
void planLog(GprsOutgoing& out, const QPointer<CVOK_QKIVDoc>& docPointer)
{
    // The document may have closed during the pause since its step; out then keeps step 0 and
    // nothing is sent.
    CVOK_QKIVDoc* doc = docPointer.data();
    if (!doc) return;
    out.doc = docPointer;
    out.hasDoc = true;
    if (!CGprsLink::GprsLogPending(doc)) return;
    out.step = kStepLog;
    out.index = CGprsDocState::Of(*doc).m_nGprsLogsSent;
    out.packet = QByteArray(gprs::kPacketBuffer, 0);
    out.length = gprs::PackGprsLogEntry(*doc, unsigned(out.index), out.packet.data(),
                                        doc->m_GprsRegister.m_strUserName, gprs::TagData(),
                                        doc->m_GprsRegister.m_strDeviceId);
    if (out.length < 0) out.packError = QStringLiteral("装包错误5");
}

// Window thread: the server accepted the packet.
void applyAccepted(const GprsOutgoing& out)
{
    CVOK_QKIVDoc* doc = out.doc.data();
    if (!doc) return;   // closed while its packet was on the line
    CGprsDocState& state = CGprsDocState::Of(*doc);
    // Moves the marker that GprsNextStep and GprsLogPending read. Accepted test information turns
    // -1 into 0 and so opens the readings. A current reading records only its time, since the same
    // index is still to be sent as completed: with index 4, the marker stays 4 until the completed
    // reading makes it 5.
    switch (out.step) {
    case CGprsLink::kStepTestInfo: state.m_nGprsNextReading = 0; break;
    case CGprsLink::kStepCurrentReading: state.m_strGprsLastTime = out.time; break;
    case CGprsLink::kStepCompletedReading:
        state.m_strGprsLastTime = out.time;
        state.m_nGprsNextReading = out.index + 1;
        break;
    case CGprsLink::kStepTestEnd: state.m_bGprsEndSent = 1; break;
    case kStepLog: state.m_nGprsLogsSent = out.index + 1; break;
    default: break;
    }
}

} // namespace

CGprsLink* AfxGetGprsLink() { return g_link.load(); }
void AfxSetGprsLink(CGprsLink* link) { g_link.store(link); }

CGprsLink::CGprsLink(QObject* parent) : QObject(parent) {}

CGprsLink::~CGprsLink()
{
    // The thread must be joined before the port closes, because it may be in the middle of a send.
    StopUploadThread();
    m_gprsPort.Close();
    CGprsLink* self = this;
    // Clears the global pointer only if it still names this link, so a link installed in the
    // meantime stays in place.
    g_link.compare_exchange_strong(self, nullptr);
}

void CGprsLink::SetTimeScale(double scale)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_timeScale = scale;
    }
    m_gprsPort.SetTimeScale(scale);
}

// Takes m_stateMutex, which is not recursive, so callers must not hold it. The result is at least
// 1 ms: 100 ms at a scale of 0.001 would be 0.1 and becomes 1.
int CGprsLink::Scaled(int ms) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    const double v = ms * m_timeScale;
    return v < 1.0 ? 1 : int(v);
}

bool CGprsLink::Stopping() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_bStop;
}

bool CGprsLink::Pause(int ms)
{
    // Scaled locks the same mutex, so the wait time has to be worked out before the lock below is
    // taken.
    const auto wait = std::chrono::milliseconds(Scaled(ms));
    std::unique_lock<std::mutex> lock(m_stateMutex);
    // wait_for returns the predicate's value: true as soon as a stop is set, false when the time
    // ran out. The negation makes true mean "go on".
    return !m_stateChanged.wait_for(lock, wait, [this] { return m_bStop; });
}

// ---- send and reply

int CGprsLink::GprsReplyCode(const char* reply, int length)
{
    // The code sits in characters 18 to 20; a shorter reply carries none.
    constexpr int kCodeEnd = 21;
    if (!reply || length < kCodeEnd) return kUnrecognised;
    const char a = reply[18], b = reply[19], c = reply[20];
    if (isE(a)) {
        // "E01" to "E09" give 1 to 9. Zero is kept out of that range, so "E00" becomes 12, while
        // "E10" gives 10 and "E66" gives 11.
        if (b == '0' && c >= '1' && c <= '9') return c - '0';
        if (b == '0' && c == '0') return 12;
        if (b == '1' && c == '0') return 10;
        if (b == '6' && c == '6') return 11;
        return kUnrecognised;
    }
    const bool sok = (a == 's' || a == 'S') && (b == 'o' || b == 'O') && (c == 'k' || c == 'K');
    return sok ? kAccepted : kUnrecognised;
}

// Holds g_csGprs through all attempts and pauses, so another sender on that lock can wait for
// seconds. One unanswered attempt with a one-chunk packet pauses 100 + 2000 + 2000 ms at scale 1,
// and three attempts make 12.3 s, port time not counted.
int CGprsLink::GprsSendPacket(const char* packet, int length, bool expectReply)
{
    std::lock_guard<std::mutex> lock(g_csGprs);
    char reply[100] = {};
    bool complete = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // A late reply to an earlier packet or attempt must not answer this one.
        m_gprsPort.PurgeInput();
        bool written = true;
        for (int offset = 0; offset < length; offset += kChunkBytes) {
            // The last chunk is what remains: 2500 bytes go out as 1024, 1024 and 452.
            const int chunk = std::min(kChunkBytes, length - offset);
            // A short write does not break off the packet. When a reply is expected, the reply
            // alone decides the outcome; the flag counts only for packets without one.
            if (m_gprsPort.Write(packet + offset, chunk) != chunk) written = false;
            Pause(kChunkPause);
        }
        // Without a reply the writes are all there is to go by.
        if (!expectReply) return written ? kAccepted : kNoReply;
        // The results of the pauses are not needed here: after a stop they return at once, and the
        // remaining attempts run through without their waits.
        Pause(kReplyWait);
        if (m_gprsPort.ReadReply(reply, 1) == CGprsComPort::kReplyLength) {
            complete = true;
            break;
        }
        Pause(kAttemptPause);
    }
    return complete ? GprsReplyCode(reply, CGprsComPort::kReplyLength) : kNoReply;
}

// ---- steps

int CGprsLink::GprsNextStep(CVOK_QKIVDoc* doc)
{
    const CGprsDocState& state = CGprsDocState::Of(*doc);
    if (state.m_bGprsRegistered != 1 || state.m_nGprsOn == 0) return kStepNone;
    // Tested ahead of the record's conditions: once the test has ended, the end command is the one
    // step left, and nothing follows its acceptance.
    if (doc->m_bTestEnded) return state.m_bGprsEndSent ? kStepNone : kStepTestEnd;
    std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
    const ReadingArray& data = doc->m_WorkRecord.m_data;
    if (doc->m_bOpened || !doc->m_bGaugesFixed || !doc->m_bStarted || data.empty()) return kStepNone;
    if (state.m_nGprsNextReading == -1) return kStepTestInfo;
    const size_t last = data.size() - 1;
    // The marker is on the newest reading, which is sent again whenever its time differs from the
    // one last sent. With 5 readings and marker 4 this is the current reading. When a sixth
    // arrives, last becomes 5, so reading 4 goes out as completed and the marker moves to 5.
    if (state.m_nGprsNextReading >= 0 && size_t(state.m_nGprsNextReading) == last)
        return state.m_strGprsLastTime == data[last].time ? kStepNone : kStepCurrentReading;
    // The marker is neither -1 nor equal to last here; one beyond the last reading falls through
    // to no step.
    if (unsigned(state.m_nGprsNextReading) < last) return kStepCompletedReading;
    return kStepNone;
}

int CGprsLink::GprsLogPending(CVOK_QKIVDoc* doc)
{
    const CGprsDocState& state = CGprsDocState::Of(*doc);
    std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
    const size_t entries = doc->m_FileRecord.m_log.size();
    // A marker of 0 or more means the test information was accepted, so no log entry goes out
    // ahead of it. Entries are sent one per visit, in order: with 3 entries and 2 accepted, entry
    // 2 is due.
    const bool pending = state.m_bGprsRegistered == 1 && !doc->m_bTestEnded && state.m_nGprsOn != 0 &&
                         entries > 0 && state.m_nGprsNextReading >= 0 && doc->m_bAcquisition &&
                         unsigned(state.m_nGprsLogsSent) < entries;
    return pending ? 1 : 0;
}

// ---- upload thread

bool CGprsLink::IsUploadThreadRunning() const { return m_hGprsThread.joinable(); }

bool CGprsLink::StartUploadThread()
{
    // A std::thread stays joinable until it is joined, even when its function has returned, so a
    // new thread can start only after StopUploadThread.
    if (m_hGprsThread.joinable()) return true;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Reset before the thread exists; a stop left over from the last run would end the new
        // loop at once.
        m_bStop = false;
        m_bWaitingResume = false;
        m_bResumeRequested = false;
    }
    try {
        m_hGprsThread = std::thread(&CGprsLink::UploadLoop, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CGprsLink::StopUploadThread()
{
    {
        // Set under the mutex so that a waiter cannot miss it between testing its predicate and
        // going to sleep.
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_bStop = true;
    }
    m_stateChanged.notify_all();
    if (m_hGprsThread.joinable()) m_hGprsThread.join();
}

// When this returns false, fn may still run later on the window thread. Callers therefore capture
// by value or through shared pointers, never references to their own stack.
bool CGprsLink::RunOnWindowThread(std::function<void()> fn)
{
    // Already on the window thread: posting and then waiting would block the very thread that has
    // to run fn.
    if (QThread::currentThread() == thread()) {
        fn();
        return true;
    }
    struct Done {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared with the posted call, which can outlive this function when a stop ends the wait
    // early.
    auto done = std::make_shared<Done>();
    PostToWindowThread(this, [fn = std::move(fn), done] {
        fn();
        {
            std::lock_guard<std::mutex> lock(done->mutex);
            done->done = true;
        }
        done->cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(done->mutex);
    while (!done->done) {
        // The window thread may be waiting to join this thread: give up on a stop.
        if (Stopping()) return false;
        // A stop notifies m_stateChanged and not this condition variable, so the wait wakes every
        // 20 ms to look for it.
        done->cv.wait_for(lock, std::chrono::milliseconds(20));
    }
    return true;
}

int CGprsLink::ShowMessage(const QString& text, unsigned type)
{
    // Starts as IDCANCEL, which is the answer when the link stops before the box was closed.
    auto answer = std::make_shared<int>(IDCANCEL);
    RunOnWindowThread([answer, text, type] { *answer = AfxMessageBox(text, type); });
    return *answer;
}

void CGprsLink::UploadLoop()
{
    while (!Stopping()) {
        // Each pass walks the template's list by position and looks it up afresh at every visit,
        // so documents may open or close in between. The first position without a document ends
        // the pass, and the next begins at 0.
        for (size_t position = 0;; ++position) {
            m_bGprsSuspended = 0;
            Visit visit = Visit::kDone;
            try {
                visit = VisitDocument(position);
            } catch (...) {
                // A visit that throws is given up; the next document follows after the pause.
                if (!Pause(kVisitPause)) return;
                continue;
            }
            if (visit == Visit::kStopped) return;
            if (visit == Visit::kNoDocument) {
                // No document at all: stay idle for a visit's time instead of spinning.
                if (position == 0 && !Pause(kVisitPause)) return;
                break;
            }
        }
    }
}

// A complete visit lasts at least 3 + 25 s at scale 1. A failed send ends it early with kDone, so
// after the resume the loop goes on with the next document.
CGprsLink::Visit CGprsLink::VisitDocument(size_t position)
{
    auto out = std::make_shared<GprsOutgoing>();
    if (!RunOnWindowThread([out, position] { planStep(*out, position); })) return Visit::kStopped;
    if (!out->hasDoc) return Visit::kNoDocument;
    if (out->step != kStepNone && !SendAndApply(out)) return Visit::kDone;
    if (!Pause(kStepPause)) return Visit::kStopped;

    // Planned in a second trip to the window thread so that it sees the marker the step has just
    // moved: test information accepted above already allows a log entry in this visit.
    auto log = std::make_shared<GprsOutgoing>();
    const QPointer<CVOK_QKIVDoc> doc = out->doc;
    if (!RunOnWindowThread([log, doc] { planLog(*log, doc); })) return Visit::kStopped;
    if (log->step != kStepNone && !SendAndApply(log)) return Visit::kDone;
    if (!Pause(kVisitPause)) return Visit::kStopped;
    return Visit::kDone;
}

bool CGprsLink::SendAndApply(const std::shared_ptr<GprsOutgoing>& out)
{
    if (!out->packError.isEmpty()) {
        // A packet that could not be built is not sent: an empty send would only wait for
        // a reply that cannot come and suspend the upload.
        ShowMessage(out->packError, MB_OK);
        return true;
    }
    const int result = GprsSendPacket(out->packet.constData(), out->length, out->expectReply);
    if (result == kNoReply) {
        FailurePath(out->doc);
        return false;
    }
    // Server errors and unrecognised replies move nothing: the packet goes again next visit.
    if (result == kAccepted) RunOnWindowThread([out] { applyAccepted(*out); });
    return true;
}

// Runs on the upload thread and blocks it until a resume or a stop. The message comes first and
// holds the thread until it is answered; then the alarm is raised if the document still lives, and
// only then does the link count as suspended.
void CGprsLink::FailurePath(const QPointer<CVOK_QKIVDoc>& doc)
{
    ShowMessage(QStringLiteral("请检查服务器以及通信模块,然后点击GPRS设置菜单下的恢复传输菜单!"), MB_OK);
    RunOnWindowThread([doc] {
        if (CVOK_QKIVDoc* d = doc.data()) d->RaiseAlarm(kAlarmGprs);
    });
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_bGprsSuspended = 1;
    m_bWaitingResume = true;
    m_bResumeRequested = false;
    // Released for the signal, because a directly connected slot may call OnGprsResume, which
    // takes this mutex. m_bWaitingResume is already set, so such a resume counts and the wait
    // below returns at once.
    lock.unlock();
    emit uploadSuspended();
    lock.lock();
    m_stateChanged.wait(lock, [this] { return m_bStop || m_bResumeRequested; });
    m_bWaitingResume = false;
    m_bResumeRequested = false;
}

void CGprsLink::OnGprsResume()
{
    // Cleared here at once, so the resume command's state does not depend on when the upload
    // thread wakes.
    m_bGprsSuspended = 0;
    emit gprsAlarmPicturesReset();
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Only a thread that waits can be resumed; an early resume is not kept for later.
        if (m_bWaitingResume) m_bResumeRequested = true;
    }
    m_stateChanged.notify_all();
}

// ---- port choice

void CGprsLink::OnGprsPortChoice()
{
    CGPRSPort dialog;
    if (dialog.DoModal() != IDOK) return;
    OpenPortAndStart(dialog.m_strPort);
}

void CGprsLink::OpenPortAndStart(const QString& choice)
{
    // When the port does not open, the thread is not started and m_bGprsPortOpen keeps its earlier
    // value.
    if (!m_gprsPort.Open(CGprsComPort::DeviceOf(choice))) {
        AfxMessageBox(QStringLiteral("打开串口失败"));
        return;
    }
    m_bGprsPortOpen = true;
    if (!StartUploadThread()) AfxMessageBox(QStringLiteral("创建GPRS线程失败"));
}
