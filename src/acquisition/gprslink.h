#pragma once
// The application's side of the GPRS link: the modem port, the send of one packet with its
// attempts and reply, and the upload thread that forwards the tests of the open documents.
//
// The upload thread never touches a document itself. For every step of a visit it asks the
// window thread, where documents are opened and closed, to look the document up in the
// template's current list, decide the step and build the packet under the document's
// m_recordLock; it gets the bytes and a guarded pointer back. It sends on its own thread,
// then hands the server's answer to the window thread, which applies it only when the
// guarded pointer still names a live document. So a document that closes between the two
// halves is simply skipped, and the document's GPRS state is only ever touched on the
// window thread.

#include "acquisition/gprscomport.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CVOK_QKIVDoc;
struct GprsOutgoing;

class CGprsLink : public QObject {
    Q_OBJECT
public:
    // Answers of GprsSendPacket and GprsReplyCode.
    enum Result { kNoReply = -1, kAccepted = 13, kUnrecognised = 14 };
    // Steps of GprsNextStep.
    enum Step { kStepNone = 0, kStepTestInfo = 1, kStepCurrentReading = 2, kStepCompletedReading = 3, kStepTestEnd = 4 };

    static constexpr int kChunkBytes = 1024;
    static constexpr int kAttempts = 3;
    static constexpr int kChunkPause = 100;      // ms after each chunk
    static constexpr int kReplyWait = 2000;      // before the reply is read
    static constexpr int kAttemptPause = 2000;   // after an attempt without a complete reply
    static constexpr int kStepPause = 3000;      // after a document's step
    static constexpr int kVisitPause = 25000;    // after a document's visit

    explicit CGprsLink(QObject* parent = nullptr);
    // Stops and joins the upload thread, then closes the port.
    ~CGprsLink() override;

    CGprsComPort m_gprsPort;
    // The port was opened by a port choice (the registration command needs it).
    std::atomic<bool> m_bGprsPortOpen{false};
    // The upload thread suspended itself after a failed send.
    std::atomic<unsigned char> m_bGprsSuspended{0};

    // Sends one packet under g_csGprs and, when a reply is expected, reads and classifies it:
    // 13 accepted (also whenever no reply is expected and the packet went out), 1 to 12 the
    // server's error codes, 14 an unrecognised reply, -1 no complete reply or a failed write.
    int GprsSendPacket(const char* packet, int length, bool expectReply);
    static int GprsReplyCode(const char* reply, int length);

    // What the upload thread does next for a document, and whether a log entry is due.
    // Window thread.
    static int GprsNextStep(CVOK_QKIVDoc* doc);
    static int GprsLogPending(CVOK_QKIVDoc* doc);

    // The port choice: dialog 169, open the port, start the upload thread. The dialog's
    // window opens over the frame the application installed it with.
    void OnGprsPortChoice();
    // Its steps after the dialog: the chosen text is a device path or a port number.
    void OpenPortAndStart(const QString& choice);
    // Resume command: clears the suspended flag, resets the views' GPRS alarm pictures and
    // lets the thread go on.
    void OnGprsResume();
    bool OnUpdateGprsResume() const { return m_bGprsSuspended != 0; }

    // The upload thread exists (one per link: a later port choice keeps it).
    bool IsUploadThreadRunning() const;
    bool StartUploadThread();
    void StopUploadThread();

    // Tests shorten every wait of the link and of its port by this factor.
    void SetTimeScale(double scale);

signals:
    // Every view shows the normal picture in its GPRS alarm indicator.
    void gprsAlarmPicturesReset();
    // The upload thread suspended itself; carries nothing, for observers and tests.
    void uploadSuspended();

private:
    enum class Visit { kNoDocument, kDone, kStopped };
    void UploadLoop();
    // One visit of the document at a position of the template's list.
    Visit VisitDocument(size_t position);
    // Sends a built packet and has its acceptance applied; false when the send failed and
    // the failure path ran.
    bool SendAndApply(const std::shared_ptr<GprsOutgoing>& out);
    void FailurePath(const QPointer<CVOK_QKIVDoc>& doc);
    bool Stopping() const;
    // Runs fn on the window thread and waits for it; false when the link stops first.
    bool RunOnWindowThread(std::function<void()> fn);
    int ShowMessage(const QString& text, unsigned type);
    // Waits ms (scaled) unless the link stops; false when it stops.
    bool Pause(int ms);
    int Scaled(int ms) const;

    std::thread m_hGprsThread;
    mutable std::mutex m_stateMutex;
    std::condition_variable m_stateChanged;
    bool m_bStop = false;
    bool m_bWaitingResume = false;
    bool m_bResumeRequested = false;
    double m_timeScale = 1.0;
};

// The application's link; null until the shell (or a test) installs one.
CGprsLink* AfxGetGprsLink();
void AfxSetGprsLink(CGprsLink* link);
