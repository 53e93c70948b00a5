#pragma once
// Inside of the network library: the one request slot shared by the callers and the master
// thread, the receive buffer, the frame queue, the node table and the forming state. One
// mutex guards all of it but the frame queue, which has its own. Lock order: the library
// mutex before the queue lock, never the other way round.

#include "acquisition/netlib/netlib.h"
#include "acquisition/netlib/netmessagequeue.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace netlib {

// Library command codes; the control byte on the line is code | 0x80.
enum Command : BYTE {
    kCmdNone = 0,
    kCmdHandshake = 2,
    kCmdQueryNodes = 3,
    kCmdCompleteForming = 4,
    kCmdReopen = 5,
    kCmdSetParameter = 6,
    kCmdSleepNodes = 7,
    kCmdWakeNodes = 8,
    kCmdResetNodes = 11,
    kCmdQueryStates = 12,
    kCmdUnused14 = 14,
    kCmdSendNodeList = 15,
    kCmdNode18 = 18,
    kCmdRemoveNodes = 19,
    kCmdCheckCoordinator = 20,
    kCmdClose = 21,
    kCmdRawSend = 25,
};

constexpr BYTE kCommandBit = 0x80;
// Coordinator frames outside the command replies.
constexpr BYTE kCtlNodeReport = 0x8F;
constexpr BYTE kCtlDiscard = 0x8E;
constexpr BYTE kCtlNoticeOpen = 0x90;
constexpr BYTE kCtlNoticeClosed = 0x91;
constexpr BYTE kCtlAnnounce = 0x82;
constexpr BYTE kCtlIdentify = 0x0E;

// Request statuses.
enum Status : int {
    kStDone = 0,
    kStQueued = 1,
    kStWritten = 3,
    kStWriteFailed = 4,
    kStRejected = 6,
    kStTimeout = 11,
    kStWrongPhase = 12,
    kStAborted = 13,
};

constexpr int kReceiveBufferSize = 512;
constexpr int kFrameQueueSize = 1024;
constexpr int kWriteBufferSize = 1024;
constexpr int kRequestDataSize = 256;
constexpr int kMaxListIds = 15;
constexpr int kMaxRemoveIds = 16;
constexpr int kMaxNodeListEntries = 50;
constexpr int kMaxRawShort = 3;
constexpr int kMaxRawLong = 50;

struct Request {
    BYTE command = kCmdNone;
    bool inProgress = false;
    int status = kStQueued;
    bool sent = true;
    bool replyHandled = false;
    int dataLength = 0;
    BYTE data[kRequestDataSize] = {};
    bool longFrame = false;     // raw send
    int listCount = 0;          // node count of list commands, for the reply timer
    int* outCount = nullptr;
    NodeStat_Struct* outNodes = nullptr;
    int outCapacity = 0;
    int reportIndex = 0;
    int idsRemaining = 0;
    BYTE* lookFrame = nullptr;  // command 20: where the announcement goes
    bool looked = false;
};

struct PortSettings {
    std::string port;
    int baud = 4800;
    int parity = 0;
    int dataBits = 8;
    int stopBits = 1;
};

struct Forming {
    int state = 0;      // 0 idle, 1 running, 2 done
    BYTE result = kNetBadList;
    int mode = 0;       // 0 form, 1 against an expected list, 2 re-form
    int wanted = 0;
    int timeLimitMs = 0;
    int* count = nullptr;
    NodeStat_Struct* nodes = nullptr;
    int capacity = 0;
    std::vector<int> expected;
    std::thread worker;
};

struct Library {
    std::mutex m;
    int openState = 0;  // 0 closed, 2 starting, 1 open
    int phase = kPhaseNone;
    Request req;
    int coordinatorFlag = 0;
    bool timerRunning = false;
    std::chrono::steady_clock::time_point timerDeadline;
    bool writePending = false;
    std::vector<BYTE> rx;  // receive buffer, oldest byte first

    bool wiredMode = true;
    NodeStat_Struct table[kNetNodeTableSize];
    int tableCount = 1;
    std::vector<int> remembered;  // device list of the last joining-phase node list

    Forming forming;

    std::thread master;
    std::atomic<int> masterRunning{0};
    CNetMessageQueue messages;

    std::mutex queueLock;
    std::vector<BYTE> frameQueue;  // whole frames, oldest first, at most kFrameQueueSize bytes

    std::atomic<double> timeScale{1.0};
};

Library& Lib();

// A library time in ms after scaling, at least 1 ms for every nonzero time.
std::chrono::milliseconds Scaled(int ms);
void SleepScaled(int ms);

// Frames of the receive buffer: position and length of each whole frame, oldest first.
struct Span {
    int pos = 0;
    int len = 0;
};
std::vector<Span> FramesIn(const std::vector<BYTE>& buffer);
// Newest whole frame with the control byte (short or long); false when none.
bool FindNewest(const std::vector<BYTE>& buffer, BYTE control, Span* span);
void RemoveSpan(std::vector<BYTE>& buffer, const Span& span);

// Starts the master thread with the settings; false when it cannot be created. Called with
// the library mutex held.
bool StartMaster(const PortSettings& settings);
// Resets the request slot, the coordinator flag and the ids remaining as opening does.
void ResetSlot(Library& lib);

// The non-blocking pattern of the command entry points, with the library mutex held:
// stores the request when none is in progress, else reports its progress.
BYTE PollCommand(std::unique_lock<std::mutex>& lock, BYTE command, const BYTE* data, int dataLength,
                 int* outCount, NodeStat_Struct* outNodes, int capacity);
// Node-list reply of the query (master thread, mutex held).
void MatchNodeList(Library& lib);
// The phase a completed query's first record selects; also keeps the remembered list.
void PhaseFromNodeList(Library& lib, int count, const NodeStat_Struct* nodes);
// Master-thread look for the coordinator's announcement (mutex held).
void LookForAnnouncement(Library& lib);
// Forming state back to idle; the worker of a previous forming joined.
void ResetForming(Library& lib);

} // namespace netlib
