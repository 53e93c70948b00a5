// The master thread, the request slot and the command entry points of the library.
#include "acquisition/netlib/netframe.h"
#include "acquisition/netlib/netstate.h"
#include "acquisition/netlib/portorder.h"
#include "acquisition/netlib/serialport.h"

#include <QDebug>
#include <QSerialPortInfo>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace netlib {

namespace {

using Clock = std::chrono::steady_clock;

// Serial of the stored request, so that a write report reaches only the request it
// belongs to, not one stored after it.
unsigned g_requestSerial = 0;
// Serial of the request whose frame was queued last, compared with g_requestSerial when the write
// report comes in.
unsigned g_writeSerial = 0;
// Frames written to the line and box frames queued, counted from the start of the program,
// so that a caller can tell when every request has been answered.
std::atomic<unsigned> g_framesSent{0};
// Atomic because the counters are read without taking the library lock.
std::atomic<unsigned> g_framesQueued{0};

constexpr int kMinTimerMs = 10;

// 0 means that no reply timer runs. The list commands scale with the number of ids: resetting 3
// nodes allows 150006 ms. For kCmdNode18 the scaled time applies anew to each id, because every
// completed write restarts the timer.
int ReplyTimerMs(const Request& r)
{
    switch (r.command) {
    case kCmdHandshake:
    case kCmdRawSend:
    case kCmdCheckCoordinator:
    case kCmdClose: return 0;
    case kCmdQueryNodes: return 5000;
    case kCmdCompleteForming: return 80000;
    case kCmdSleepNodes:
    case kCmdWakeNodes: return 20000;
    case kCmdResetNodes: return r.listCount * 50000 + 6;
    case kCmdQueryStates: return r.listCount * 50000;
    case kCmdNode18: return r.listCount * 25000;
    default: return 10000;
    }
}

void KillTimer(Library& lib) { lib.timerRunning = false; }

// There is a single timer, so starting it replaces a running one. Expiry is noticed by the master
// loop, not by a callback.
void StartTimer(Library& lib, int ms)
{
    lib.timerRunning = true;
    lib.timerDeadline = Clock::now() + Scaled(std::max(ms, kMinTimerMs));
}

// Frees the slot for the next command. The data bytes stay, and NetHandshake and NetSetParameter
// read the second one back.
void FreeSlot(Request& r)
{
    r.inProgress = false;
    r.command = kCmdNone;
    r.status = kStQueued;
}

// Trims the receive buffer to its size, keeping the newest bytes and starting at a start
// byte, and drops leading bytes that can start no frame.
void TrimReceiveBuffer(std::vector<BYTE>& rx)
{
    if (int(rx.size()) >= kReceiveBufferSize) {
        rx.erase(rx.begin(), rx.begin() + (int(rx.size()) - (kReceiveBufferSize - 1)));
        qDebug("receive buffer full: oldest bytes dropped");
    }
    // Stops at the first position that holds a frame or may still become one, so a frame that has
    // arrived in part is kept until its remaining bytes come.
    size_t drop = 0;
    while (drop < rx.size()) {
        int len = 0;
        if (netframe::ScanFrame(rx.data() + drop, int(rx.size() - drop), &len) != netframe::Scan::NotAFrame) break;
        ++drop;
    }
    if (drop) rx.erase(rx.begin(), rx.begin() + long(drop));
}

// Builds the frame of the stored request and returns its length. The buffer must hold the longest
// frame, and the caller holds the library lock.
int BuildFrame(Library& lib, BYTE* out)
{
    Request& r = lib.req;
    const BYTE c = BYTE(r.command | kCommandBit);
    switch (r.command) {
    case kCmdSleepNodes:
    case kCmdWakeNodes:
    case kCmdResetNodes:
    case kCmdQueryStates:
    case kCmdSendNodeList: return NetBuildLongFrame(c, r.data, r.dataLength, out);
    case kCmdNode18:
    // Ids go out from the last to the first: with 3 ids the frames carry data[2], data[1] and
    // data[0], as MatchReply counts idsRemaining down. It must be at least 1 here.
    case kCmdRemoveNodes: return NetBuildShortFrame(c, r.data[r.idsRemaining - 1], 0, out);
    case kCmdRawSend:
        if (!r.longFrame) {
            // Raw bytes already begin with their control byte, so the command bit is not added.
            // NetRawSend fills missing bytes with zeros, which is why three can be copied whatever
            // length was given.
            out[0] = netframe::kShortStart;
            std::memcpy(out + 1, r.data, kMaxRawShort);
            out[4] = NetFrameChecksum(out + 1, 3);
            out[5] = netframe::kEnd;
            return netframe::kShortLength;
        } else {
            const int l = r.dataLength;
            out[0] = out[3] = netframe::kLongStart;
            out[1] = out[2] = BYTE(l);
            std::memcpy(out + 4, r.data, size_t(l));
            // The sum runs from the first length byte to the last data byte. With l = 3 the data
            // lie at 4 to 6, the checksum at 7 and the end byte at 8.
            out[l + 4] = NetFrameChecksum(out + 1, l + 3);
            out[l + 5] = netframe::kEnd;
            return l + netframe::kLongOverhead;
        }
    default: return NetBuildShortFrame(c, r.data[0], r.data[1], out);
    }
}

// Returns false when the master thread is to end.
bool SendCommand(Library& lib, CSerialPort& port)
{
    Request& r = lib.req;
    Span stale;
    // A leftover answer to the same command would otherwise be taken for the reply to this
    // request.
    if (FindNewest(lib.rx, BYTE(r.command | kCommandBit), &stale)) RemoveSpan(lib.rx, stale);
    // Answered without writing anything. ListCommand leaves the phase check for kCmdQueryStates to
    // this place.
    if ((r.command == kCmdReopen || r.command == kCmdQueryStates) && lib.phase != kPhaseReady) {
        r.status = kStWrongPhase;
        return true;
    }
    // Closing sends no frame: the port is shut down here, and the false result ends the master
    // loop.
    if (r.command == kCmdClose) {
        port.Shutdown();
        r.inProgress = false;
        lib.masterRunning = 0;
        return false;
    }
    BYTE frame[kWriteBufferSize];
    const int n = BuildFrame(lib, frame);
    port.QueueWrite(frame, n);
    r.sent = true;
    // Holds back further frames until the port thread reports this one written.
    lib.writePending = true;
    g_writeSerial = g_requestSerial;
    // Sets the flag to the opposite of what MatchReply waits for, so that only a coordinator
    // notice taken after this point can complete the request.
    switch (r.command) {
    case kCmdCompleteForming:
    case kCmdWakeNodes:
    case kCmdResetNodes:
    case kCmdQueryStates:
    case kCmdNode18:
    case kCmdRemoveNodes: lib.coordinatorFlag = 1; break;
    case kCmdReopen: lib.coordinatorFlag = 0; break;
    default: break;
    }
    if (r.command == kCmdSleepNodes || r.command == kCmdWakeNodes) {
        // Written straight into the caller's variable, so the caller's count and node array must
        // stay valid until the request has ended.
        if (r.outCount) *r.outCount = 0;
        r.reportIndex = 0;
    } else if (r.command == kCmdResetNodes) {
        r.reportIndex = 0;
    }
    return true;
}

// Reports beyond the caller's capacity are dropped, and the count tells how many were stored.
void PutReport(Request& r, int id, int status)
{
    if (r.outNodes && r.reportIndex < r.outCapacity) {
        r.outNodes[r.reportIndex] = NodeStat_Struct{id, 0, status};
        ++r.reportIndex;
    }
    if (r.outCount) *r.outCount = r.reportIndex;
}

// Runs on each pass while the request counts as written, and handles at most one reply or node
// report per pass.
void MatchReply(Library& lib)
{
    Request& r = lib.req;
    Span s;
    if (FindNewest(lib.rx, kCtlDiscard, &s)) RemoveSpan(lib.rx, s);
    if (r.replyHandled) return;
    const BYTE c = BYTE(r.command | kCommandBit);
    // Ends the request and stops its timer, so that a later expiry cannot turn the result into a
    // timeout.
    auto done = [&](int status) {
        r.status = status;
        r.replyHandled = true;
        KillTimer(lib);
    };
    switch (r.command) {
    case kCmdQueryNodes: MatchNodeList(lib); break;
    case kCmdSetParameter:
        if (FindNewest(lib.rx, c, &s)) {
            done(lib.rx[s.pos + 2] == 1 ? kStDone : kStRejected);
            RemoveSpan(lib.rx, s);
        }
        break;
    case kCmdCompleteForming:
        if (lib.coordinatorFlag == 0) done(kStDone);
        break;
    case kCmdReopen:
        if (lib.coordinatorFlag == 1) done(kStDone);
        break;
    case kCmdSleepNodes:
    case kCmdWakeNodes:
    case kCmdResetNodes: {
        const int status = r.command == kCmdSleepNodes ? 13 : r.command == kCmdWakeNodes ? 15 : 14;
        // Node reports are taken before the closing reply, so reports already in the buffer are
        // stored before the request is declared done.
        if (FindNewest(lib.rx, kCtlNodeReport, &s)) {
            PutReport(r, lib.rx[s.pos + 2], status);
            RemoveSpan(lib.rx, s);
        } else if (FindNewest(lib.rx, c, &s)) {
            const bool allDone = lib.rx[s.pos + 2] == 1;
            done(kStDone);
            // A first data byte of 1 sets the count to 0 whatever was reported; with another value
            // the collected reports stand.
            if (allDone && r.outCount) *r.outCount = 0;
            // For a sleep reply other than 1, everything received ahead of it goes as well.
            if (r.command == kCmdSleepNodes && !allDone)
                lib.rx.erase(lib.rx.begin(), lib.rx.begin() + s.pos + s.len);
            else
                RemoveSpan(lib.rx, s);
        }
        break;
    }
    case kCmdQueryStates:
        // A closing notice alone ends the query; then no states are filled in.
        if (lib.coordinatorFlag == 0) {
            done(kStDone);
        } else if (FindNewest(lib.rx, c, &s) && lib.rx[s.pos] == netframe::kLongStart) {
            const BYTE* f = lib.rx.data() + s.pos;
            const int l = f[1];
            // The count byte is believed only as far as the frame and the caller's array reach.
            // With l = 8 the data end at byte 11, which leaves (8 - 2) / 2 = 3 pairs, at bytes 6
            // to 11. A frame too short for one pair counts as 0.
            int n = l >= 4 ? f[5] : 0;
            // Pairs from byte 6 up to the last data byte L + 3.
            n = std::min({n, (l - 2) / 2, r.outCapacity});
            for (int k = 0; k < n; ++k) r.outNodes[k] = NodeStat_Struct{f[6 + 2 * k], 0, f[7 + 2 * k]};
            if (r.outCount) *r.outCount = std::max(n, 0);
            done(kStDone);
            RemoveSpan(lib.rx, s);
        }
        break;
    case kCmdNode18:
    case kCmdRemoveNodes:
        // No id is left, so there is no further reply to wait for.
        if (r.idsRemaining <= 0) {
            done(kStDone);
        } else if (FindNewest(lib.rx, c, &s)) {
            // The reply carries the id and then a result byte; only a result of 1 puts the node on
            // the caller's list.
            if (lib.rx[s.pos + 3] == 1) PutReport(r, lib.rx[s.pos + 2], r.command == kCmdNode18 ? 17 : 19);
            --r.idsRemaining;
            // Clearing sent and going back to queued makes the master loop write the next id on
            // its following pass.
            r.sent = false;
            RemoveSpan(lib.rx, s);
            if (r.idsRemaining > 0) r.status = kStQueued;
            else done(kStDone);
        }
        break;
    default: break;
    }
}

// Moves the oldest box frame into the frame queue, or takes a coordinator notice.
void ScanBoxFrames(Library& lib)
{
    for (const Span& s : FramesIn(lib.rx)) {
        const BYTE* f = lib.rx.data() + s.pos;
        const BYTE c = netframe::ControlByte(f);
        if (!(c & kCommandBit)) {
            // Taken while the library lock is held. NetOpen and NetClose nest the two locks in the
            // same order, and NetReadFrame releases the first before taking this one, so they
            // cannot deadlock.
            std::lock_guard<std::mutex> q(lib.queueLock);
            // The limit counts bytes, but frames are stored whole or dropped whole; NetReadFrame
            // relies on finding a frame start at the front.
            if (int(lib.frameQueue.size()) + s.len <= kFrameQueueSize) {
                lib.frameQueue.insert(lib.frameQueue.end(), f, f + s.len);
                ++g_framesQueued;
            } else
                qDebug("frame queue full: frame dropped");
        } else if (f[0] == netframe::kShortStart && (c == kCtlNoticeOpen || c == kCtlNoticeClosed)) {
            lib.coordinatorFlag = c == kCtlNoticeOpen ? 1 : 0;
        } else {
            // Replies to commands stay in the receive buffer for MatchReply.
            continue;
        }
        RemoveSpan(lib.rx, s);
        // One frame per pass: after the removal the remaining spans point to wrong positions.
        return;
    }
}

// The port has gone (adapter pulled, line hung up): the library closes itself, so that every
// call answers "not open" and the next NetOpen opens the port afresh.
void LoseLine(Library& lib)
{
    Request& r = lib.req;
    // Only a request still under way is marked as failed; one that already has its result keeps
    // it.
    if (r.command != kCmdNone && (r.status == kStQueued || r.status == kStWritten)) r.status = kStWriteFailed;
    KillTimer(lib);
    lib.writePending = false;
    lib.openState = 0;
    lib.phase = kPhaseNone;
    lib.masterRunning = 0;
    lib.remembered.clear();
}

// Sole user of the port. It waits briefly for messages from the port thread and then, under the
// library lock, handles the timer, the message, the next frame to send and the replies.
void MasterThread(PortSettings settings)
{
    Library& lib = Lib();
    {
        std::lock_guard<std::mutex> lock(lib.m);
        lib.rx.clear();
        lib.writePending = false;
        lib.timerRunning = false;
    }
    CSerialPort port;
    lib.messages.Clear();
    DWORD portThread = 0;
    if (!port.Open(settings.port, settings.baud, char(settings.parity), settings.dataBits, settings.stopBits,
                   0x0001 /* EV_RXCHAR */, kWriteBufferSize)
        || !port.StartPortThread(&lib.messages, &portThread)) {
        qDebug("uart error with code: %s", port.LastError().c_str());
        port.Shutdown();
        std::lock_guard<std::mutex> lock(lib.m);
        // NetOpen has already returned success by now, so callers learn of the failure from the
        // open state or from the "not open" answer of their next call.
        lib.openState = 0;
        lib.masterRunning = 0;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(lib.m);
        // Only a library still marked as starting is confirmed, so a state changed in the meantime
        // is not overwritten.
        if (lib.openState == 2) lib.openState = 1;
    }
    for (;;) {
        NetMessage msg;
        // Waits without the library lock, which gives callers room to store requests and poll
        // between passes.
        const bool got = lib.messages.Take(&msg, std::chrono::milliseconds(1));
        std::lock_guard<std::mutex> lock(lib.m);
        Request& r = lib.req;
        // Checked before the message of this pass, so an expired request ends as a timeout even if
        // its reply has just come in.
        if (lib.timerRunning && Clock::now() >= lib.timerDeadline) {
            lib.timerRunning = false;
            if (r.command != kCmdNone) r.status = kStTimeout;
        }
        if (got && msg.kind == NetMessage::LineBroken) {
            LoseLine(lib);
            return;
        }
        if (got && msg.kind == NetMessage::BytesReceived) {
            lib.rx.insert(lib.rx.end(), msg.bytes.begin(), msg.bytes.end());
            TrimReceiveBuffer(lib.rx);
        } else if (got && msg.kind == NetMessage::WriteDone) {
            lib.writePending = false;
            // An abort or a timeout that came first keeps its status.
            if (g_writeSerial == g_requestSerial && r.command != kCmdNone && r.status == kStQueued) {
                if (msg.param == 1) {
                    r.status = kStWritten;
                    if (r.command != kCmdHandshake) {
                        KillTimer(lib);
                        // The reply time counts from the completed write, not from the moment the
                        // request was stored.
                        if (const int ms = ReplyTimerMs(r)) StartTimer(lib, ms);
                    }
                } else {
                    r.status = kStWriteFailed;
                }
            }
        }
        // This command writes no frame: PollCommand marks it as sent, and the answer is sought in
        // what has been received.
        if (r.command == kCmdCheckCoordinator && r.inProgress && !r.looked) LookForAnnouncement(lib);
        // Requires the previous write to be finished, so a request that replaces another waits for
        // the old frame to leave. This holds for the close request too.
        if (r.command != kCmdNone && r.status == kStQueued && !r.sent && !lib.writePending) {
            if (!SendCommand(lib, port)) return;
        }
        if (r.status == kStWritten) MatchReply(lib);
        // A coordinator notice taken here changes the flag that MatchReply tests on the next pass.
        ScanBoxFrames(lib);
        TrimReceiveBuffer(lib.rx);
        if (r.command != kCmdNone && r.status != kStQueued && r.status != kStWritten && r.status != kStRejected)
            KillTimer(lib);
    }
}

} // namespace

// Created on first use; the language guarantees a single initialisation even when several threads
// arrive together.
Library& Lib()
{
    static Library lib;
    return lib;
}

std::chrono::milliseconds Scaled(int ms)
{
    if (ms <= 0) return std::chrono::milliseconds(0);
    const double scaled = ms * Lib().timeScale.load();
    // A positive time stays at least 1 ms: with a scale of 0.01, 10000 ms becomes 100 ms, while 10
    // ms would round to 0 and is raised to 1.
    return std::chrono::milliseconds(std::max<long long>(1, (long long)(scaled + 0.5)));
}

void SleepScaled(int ms) { std::this_thread::sleep_for(Scaled(ms)); }

// Lists the complete frames in order of arrival. Bytes that form none are passed one at a time, so
// a frame behind noise is still found. The spans are positions and lose their meaning once the
// buffer is changed.
std::vector<Span> FramesIn(const std::vector<BYTE>& buffer)
{
    std::vector<Span> spans;
    int i = 0;
    const int n = int(buffer.size());
    while (i < n) {
        int len = 0;
        if (netframe::ScanFrame(buffer.data() + i, n - i, &len) == netframe::Scan::Frame) {
            spans.push_back({i, len});
            i += len;
        } else {
            ++i;
        }
    }
    return spans;
}

// Compares the control byte only, so short and long frames both match; a caller that depends on
// the form must test the start byte itself.
bool FindNewest(const std::vector<BYTE>& buffer, BYTE control, Span* span)
{
    const std::vector<Span> spans = FramesIn(buffer);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        if (netframe::ControlByte(buffer.data() + it->pos) == control) {
            *span = *it;
            return true;
        }
    }
    return false;
}

void RemoveSpan(std::vector<BYTE>& buffer, const Span& span)
{
    buffer.erase(buffer.begin() + span.pos, buffer.begin() + span.pos + span.len);
}

void ResetSlot(Library& lib)
{
    lib.req = Request{};
    lib.coordinatorFlag = 0;
    lib.timerRunning = false;
    // A new serial makes a late write report, or a NetRawSend still waiting, recognise that its
    // request is gone.
    ++g_requestSerial;
}

bool StartMaster(const PortSettings& settings)
{
    Library& lib = Lib();
    // A master that ended on its own is still joinable, and assigning to a joinable std::thread
    // would terminate the program. Joining under the caller's lock works because a master clears
    // masterRunning in its last locked section.
    if (lib.master.joinable()) lib.master.join();
    try {
        lib.master = std::thread(MasterThread, settings);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// Stores a command on the first call and answers pending; repeated calls with the same command
// report its progress, and the call that collects the result frees the slot. A different command
// replaces the one under way. The unnamed parameter shows that the caller holds the library lock.
BYTE PollCommand(std::unique_lock<std::mutex>&, BYTE command, const BYTE* data, int dataLength, int* outCount,
                 NodeStat_Struct* outNodes, int capacity)
{
    Library& lib = Lib();
    Request& r = lib.req;
    if (r.inProgress && r.command != command) r.inProgress = false;
    if (!r.inProgress) {
        // A reply timer ends with its own request: the one it replaces may have left one running.
        KillTimer(lib);
        r.command = command;
        // Without data the bytes of the previous request remain.
        if (data) std::memcpy(r.data, data, size_t(std::clamp(dataLength, 0, kRequestDataSize)));
        r.dataLength = dataLength;
        r.outCount = outCount;
        r.outNodes = outNodes;
        r.outCapacity = outNodes ? std::max(capacity, 0) : 0;
        r.sent = command == kCmdCheckCoordinator;
        r.replyHandled = false;
        r.looked = false;
        // The list functions set the real count after this call returns but under the same lock,
        // so the master does not see the 0.
        r.listCount = 0;
        r.status = kStQueued;
        r.inProgress = true;
        ++g_requestSerial;
        return kNetPending;
    }
    // These commands expect no reply, so a finished write completes them.
    const bool completesWhenWritten =
        command == kCmdHandshake || command == kCmdSendNodeList || command == kCmdRawSend;
    switch (r.status) {
    case kStWritten:
        if (!completesWhenWritten) return kNetPending;
        [[fallthrough]];
    case kStDone:
        FreeSlot(r);
        // The phase moves on when the caller collects the result, not when the reply arrives; a
        // caller that stops polling leaves it unchanged.
        if (command == kCmdHandshake || command == kCmdReopen) lib.phase = kPhaseJoining;
        else if (command == kCmdCompleteForming || command == kCmdWakeNodes) lib.phase = kPhaseReady;
        return kNetDone;
    case kStWriteFailed:
        FreeSlot(r);
        return (command == kCmdHandshake || command == kCmdCompleteForming || command == kCmdReopen
                || command == kCmdSendNodeList)
                   ? kNetFailed
                   : kNetWriteFailed;
    case kStTimeout:
    case kStAborted: {
        // Saved first, because FreeSlot sets the status back to queued.
        const int status = r.status;
        FreeSlot(r);
        return BYTE(status);
    }
    case kStRejected:
        if (command == kCmdSetParameter || command == kCmdCheckCoordinator) {
            FreeSlot(r);
            return kNetRejected;
        }
        return kNetRejected;
    default: return BYTE(r.status);
    }
}

} // namespace netlib

using namespace netlib;

namespace {

std::unique_lock<std::mutex> LockLib() { return std::unique_lock<std::mutex>(Lib().m); }

// Library open (starting or confirmed).
bool IsOpen(const Library& lib) { return lib.openState != 0; }

// List commands: ids of the first *count entries after a count byte.
BYTE ListCommand(BYTE command, int maxIds, BYTE phase, int* count, NodeStat_Struct* nodes, int capacity)
{
    auto lock = LockLib();
    Library& lib = Lib();
    if (!IsOpen(lib)) return kNetNotOpen;
    if (command != kCmdQueryStates && lib.phase != phase) return kNetWrongPhase;
    if (!count || !nodes) return kNetBadList;
    // While the request is pending the master may already have changed *count and nodes, so they
    // are not checked or read as input again.
    const bool pending = lib.req.inProgress && lib.req.command == command;
    if (!pending && (*count < 0 || *count > maxIds)) return kNetBadList;
    BYTE data[kMaxListIds + 1];
    int n = 0;
    if (!pending) {
        // Three ids make four data bytes: the count and one byte for each id.
        data[0] = BYTE(*count);
        for (int i = 0; i < *count; ++i) data[1 + i] = BYTE(nodes[i].nNodeId);
        n = *count + 1;
    }
    const BYTE answer = PollCommand(lock, command, pending ? nullptr : data, pending ? lib.req.dataLength : n,
                                    count, nodes, capacity);
    // Needed for the reply time, and set before the lock is released to the master.
    if (!pending && answer == kNetPending) lib.req.listCount = *count;
    return answer;
}

BYTE PerIdCommand(BYTE command, int* count, NodeStat_Struct* nodes, int capacity)
{
    auto lock = LockLib();
    Library& lib = Lib();
    if (!IsOpen(lib)) return kNetNotOpen;
    if (lib.phase != kPhaseReady) return kNetWrongPhase;
    if (!count || !nodes) return kNetBadList;
    const bool pending = lib.req.inProgress && lib.req.command == command;
    if (pending) return PollCommand(lock, command, nullptr, lib.req.dataLength, count, nodes, capacity);
    if (*count < 0 || *count > kMaxRemoveIds) return kNetBadList;
    const int ids = *count;
    // Answered at once, since BuildFrame needs at least one remaining id to index the data.
    if (ids == 0) return kNetDone;
    BYTE data[kMaxRemoveIds];
    // The ids are copied because the reports are later written into the same array.
    for (int i = 0; i < ids; ++i) data[i] = BYTE(nodes[i].nNodeId);
    const BYTE answer = PollCommand(lock, command, data, ids, count, nodes, capacity);
    lib.req.listCount = ids;
    lib.req.idsRemaining = ids;
    lib.req.reportIndex = 0;
    *count = 0;
    return answer;
}

} // namespace

BYTE NetOpen(const char* port, int baud, int parity, int dataBits, int stopBits)
{
    bool open = false;
    {
        auto lock = LockLib();
        open = IsOpen(Lib()) || Lib().masterRunning;
    }
    // Called without the lock: NetClose takes it itself and waits for the master, which needs it
    // to finish.
    if (open) NetClose(1);
    ResetForming(Lib());
    auto lock = LockLib();
    Library& lib = Lib();
    ResetSlot(lib);
    lib.table[0] = NodeStat_Struct{0, kCoordinatorDevice, 0};
    lib.wiredMode = true;
    {
        std::lock_guard<std::mutex> q(lib.queueLock);
        lib.frameQueue.clear();
    }
    // The new thread stops at its first lock until this function returns, so it finds the state
    // and phase set below. Success means that the thread was started; the port itself is opened
    // later.
    if (!StartMaster(PortSettings{port ? port : "", baud, parity, dataBits, stopBits})) return kNetFailed;
    lib.masterRunning = 1;
    lib.openState = 2;
    lib.phase = kPhaseReady;
    return kNetDone;
}

// Ports count from 1, and a number outside the list gives an empty name. The pointer refers to one
// shared string that the next call overwrites.
const char* NetPortName(int port)
{
    static std::string name;
    const QList<QSerialPortInfo> ports = PortsInNumberOrder();
    name = port >= 1 && port <= ports.size() ? ports[port - 1].systemLocation().toStdString() : std::string();
    return name.c_str();
}

BYTE NetOpen(int port, int baud, int parity, int dataBits, int stopBits)
{
    const std::string name = NetPortName(port);
    return NetOpen(name.c_str(), baud, parity, dataBits, stopBits);
}

BYTE NetClose(BYTE code)
{
    Library& lib = Lib();
    {
        auto lock = LockLib();
        if (!IsOpen(lib) && !lib.masterRunning) {
            // The master may have ended by itself; its thread object still has to be joined,
            // though not by the master thread itself.
            if (lib.master.joinable() && lib.master.get_id() != std::this_thread::get_id()) lib.master.join();
            return kNetDone;
        }
        if (lib.req.inProgress && lib.req.command == kCmdClose) {
            lib.openState = 0;
            lib.phase = kPhaseNone;
            return kNetDone;
        }
        // Replaces any request under way; the master ends once it picks this one up.
        PollCommand(lock, kCmdClose, &code, 1, nullptr, nullptr, 0);
        lib.remembered.clear();
    }
    // Joined outside the lock, because the master needs the lock to reach the close request.
    if (lib.master.joinable() && lib.master.get_id() != std::this_thread::get_id()) lib.master.join();
    auto lock = LockLib();
    lib.openState = 0;
    lib.phase = kPhaseNone;
    lib.masterRunning = 0;
    FreeSlot(lib.req);
    std::lock_guard<std::mutex> q(lib.queueLock);
    lib.frameQueue.clear();
    return kNetDone;
}

BYTE NetHandshake(BYTE arg)
{
    auto lock = LockLib();
    if (!IsOpen(Lib())) return kNetNotOpen;
    const bool pending = Lib().req.inProgress && Lib().req.command == kCmdHandshake;
    // The second data byte keeps what the previous request left.
    const BYTE data[2] = {arg, Lib().req.data[1]};
    return PollCommand(lock, kCmdHandshake, pending ? nullptr : data, 2, nullptr, nullptr, 0);
}

// Unlike the polled commands, this call waits until the frame has been written or has failed. No
// reply is awaited.
BYTE NetRawSend(const BYTE* data, int length, BOOL longFrame)
{
    Library& lib = Lib();
    auto lock = LockLib();
    if (!IsOpen(lib)) return kNetNotOpen;
    if (lib.phase != kPhaseReady) return kNetWrongPhase;
    if (!data || length < 1 || length > (longFrame ? kMaxRawLong : kMaxRawShort)) return kNetFailed;
    if (lib.req.inProgress && lib.req.command == kCmdRawSend) return kNetPending;
    BYTE bytes[kMaxRawLong] = {};
    std::memcpy(bytes, data, size_t(length));
    PollCommand(lock, kCmdRawSend, bytes, longFrame ? length : kMaxRawShort, nullptr, nullptr, 0);
    lib.req.longFrame = longFrame != 0;
    // Tells this request from one that another thread stores while the lock is released below.
    const unsigned mine = g_requestSerial;
    for (;;) {
        // The master can write the frame only while the lock is free.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.lock();
        // Another caller took the slot, or the library was closed meanwhile.
        if (g_requestSerial != mine || lib.req.command != kCmdRawSend) return kNetFailed;
        if (!IsOpen(lib)) return kNetNotOpen;
        const int status = lib.req.status;
        if (status == kStWritten || status == kStDone) {
            FreeSlot(lib.req);
            ++g_framesSent;
            return kNetDone;
        }
        if (status == kStWriteFailed || status == kStTimeout || status == kStAborted) {
            FreeSlot(lib.req);
            return status == kStWriteFailed ? BYTE(kNetFailed) : BYTE(status);
        }
    }
}

// On entry *length is the buffer's capacity, on return the frame's size, or 0 when none was
// delivered. An entry value of -1 empties the queue instead.
BYTE NetReadFrame(BYTE* buffer, int* length)
{
    Library& lib = Lib();
    {
        auto lock = LockLib();
        if (!IsOpen(lib)) return kNetNotOpen;
        if (lib.phase != kPhaseReady) return kNetWrongPhase;
    }
    if (!length) return kNetFailed;
    std::lock_guard<std::mutex> q(lib.queueLock);
    if (*length == -1) {
        lib.frameQueue.clear();
        return kNetDone;
    }
    if (lib.frameQueue.empty()) {
        *length = 0;
        return kNetPending;
    }
    // The queue holds whole frames back to back, so the first bytes give the length of the oldest
    // one.
    const int size = lib.frameQueue[0] == netframe::kShortStart ? netframe::kShortLength
                                                                 : lib.frameQueue[1] + netframe::kLongOverhead;
    const int capacity = *length;
    const bool fits = buffer && size <= capacity;
    if (fits) std::memcpy(buffer, lib.frameQueue.data(), size_t(size));
    // Removed even when it does not fit, so an oversized frame cannot block those behind it.
    lib.frameQueue.erase(lib.frameQueue.begin(), lib.frameQueue.begin() + size);
    if (!fits) {
        qDebug("frame of %d bytes dropped: the reader's buffer holds %d", size, capacity);
        *length = 0;
        return kNetFailed;
    }
    *length = size;
    return kNetDone;
}

// The buffer takes the longest possible frame, so the oldest one is removed whatever its size; an
// empty queue answers pending.
BYTE NetDiscardFrame()
{
    BYTE frame[netframe::kMaxLongLength];
    int length = int(sizeof frame);
    return NetReadFrame(frame, &length);
}

BYTE NetAbort()
{
    auto lock = LockLib();
    // Only marks the request; the slot is freed when its command is polled next.
    Lib().req.status = kStAborted;
    return kNetAborted;
}

BYTE NetReserved(int, int, int) { return kNetPending; }

BYTE NetSetParameter(BYTE value, int)
{
    auto lock = LockLib();
    Library& lib = Lib();
    if (!IsOpen(lib)) return kNetNotOpen;
    if (lib.phase != kPhaseAnnounced) return kNetWrongPhase;
    if (value > 4) return kNetRejected;
    const bool pending = lib.req.inProgress && lib.req.command == kCmdSetParameter;
    const BYTE data[2] = {value, lib.req.data[1]};
    return PollCommand(lock, kCmdSetParameter, pending ? nullptr : data, 2, nullptr, nullptr, 0);
}

BYTE NetSendNodeList(const BYTE* list)
{
    auto lock = LockLib();
    Library& lib = Lib();
    if (!IsOpen(lib)) return kNetNotOpen;
    if (lib.phase != kPhaseAnnounced) return kNetWrongPhase;
    if (!list) return kNetBadList;
    const bool pending = lib.req.inProgress && lib.req.command == kCmdSendNodeList;
    if (pending) return PollCommand(lock, kCmdSendNodeList, nullptr, lib.req.dataLength, nullptr, nullptr, 0);
    if (list[0] > kMaxNodeListEntries) return kNetBadList;
    // The first byte counts entries of five bytes each, so 3 entries make 16 bytes, and the
    // caller's list must be that long.
    return PollCommand(lock, kCmdSendNodeList, list, 1 + 5 * list[0], nullptr, nullptr, 0);
}

BYTE NetSleepNodes(int* count, NodeStat_Struct* nodes, int, int capacity)
{
    return ListCommand(kCmdSleepNodes, kMaxListIds, kPhaseReady, count, nodes, capacity);
}

BYTE NetWakeNodes(int* count, NodeStat_Struct* nodes, int, int capacity)
{
    return ListCommand(kCmdWakeNodes, kMaxListIds, kPhaseReady, count, nodes, capacity);
}

BYTE NetResetNodes(int* count, NodeStat_Struct* nodes, int capacity)
{
    return ListCommand(kCmdResetNodes, kMaxListIds, kPhaseReady, count, nodes, capacity);
}

BYTE NetQueryNodeStates(int* count, NodeStat_Struct* nodes, int capacity)
{
    return ListCommand(kCmdQueryStates, kMaxListIds, kPhaseReady, count, nodes, capacity);
}

BYTE NetNodeCommand18(int* count, NodeStat_Struct* nodes, int capacity)
{
    return PerIdCommand(kCmdNode18, count, nodes, capacity);
}

BYTE NetRemoveNodes(int* count, NodeStat_Struct* nodes, int capacity)
{
    return PerIdCommand(kCmdRemoveNodes, count, nodes, capacity);
}

int NetBuildShortFrame(BYTE control, BYTE d0, BYTE d1, BYTE* out)
{
    out[0] = netframe::kShortStart;
    out[1] = control;
    out[2] = d0;
    out[3] = d1;
    out[4] = NetFrameChecksum(out + 1, 3);
    out[5] = netframe::kEnd;
    return netframe::kShortLength;
}

// The length byte counts the control byte and the n data bytes: n = 4 gives l = 5 and a frame of
// 11 bytes. As it is a single byte, n must not exceed 254.
int NetBuildLongFrame(BYTE control, const BYTE* data, int n, BYTE* out)
{
    const int l = 1 + n;
    out[0] = out[3] = netframe::kLongStart;
    out[1] = out[2] = BYTE(l);
    out[4] = control;
    if (n > 0) std::memcpy(out + 5, data, size_t(n));
    out[l + 4] = NetFrameChecksum(out + 1, l + 3);
    out[l + 5] = netframe::kEnd;
    return l + netframe::kLongOverhead;
}

BYTE NetFrameChecksum(const BYTE* bytes, int count) { return netframe::Checksum(bytes, count); }

int NetBuildQueryFrame(BYTE* out) { return NetBuildShortFrame(kCmdQueryNodes | kCommandBit, 0, 0, out); }

// Turns a non-zero argument into 1, whereas NetHandshake sends it as given.
int NetBuildHandshakeFrame(BYTE arg, BYTE* out)
{
    return NetBuildShortFrame(kCmdHandshake | kCommandBit, arg ? 1 : 0, 0, out);
}

// Copies the newest matching frame and leaves it in the receive buffer, so the master can still
// use it.
static bool FindShort(BYTE control, bool wantOne, BYTE* out)
{
    auto lock = LockLib();
    const std::vector<BYTE>& rx = Lib().rx;
    const std::vector<Span> spans = FramesIn(rx);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const BYTE* f = rx.data() + it->pos;
        if (f[0] == netframe::kShortStart && f[1] == control && (!wantOne || f[2] == 1)) {
            std::memcpy(out, f, netframe::kShortLength);
            return true;
        }
    }
    return false;
}

bool NetFindShortFrame(BYTE control, BYTE* out) { return FindShort(control, false, out); }
bool NetFindShortFrameWithOne(BYTE control, BYTE* out) { return FindShort(control, true, out); }

BYTE NetGetPhase()
{
    auto lock = LockLib();
    return BYTE(Lib().phase);
}

BYTE NetGetOpenState()
{
    auto lock = LockLib();
    return BYTE(Lib().openState);
}

bool NetIsWiredMode()
{
    auto lock = LockLib();
    return Lib().wiredMode;
}

// Counts from the start of the program and is not reset by NetOpen, so callers should compare
// differences.
unsigned NetFramesSent() { return g_framesSent; }

unsigned NetFramesQueued() { return g_framesQueued; }

// A scale that is not positive means normal speed. A timer already running keeps its deadline,
// which was fixed when it started.
void NetSetTimeScale(double scale) { Lib().timeScale = scale > 0 ? scale : 1.0; }
