// Node table, node-list replies, the coordinator's announcement, and network forming.
#include "acquisition/netlib/netframe.h"
#include "acquisition/netlib/netstate.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace netlib {

namespace {

constexpr BYTE kCtlNodeList = kCmdQueryNodes | kCommandBit;
// A record is the node id, four bytes of device number with the highest first, and a status byte.
constexpr int kRecordBytes = 6;
// Node-list frames whose byte 5 is above this are not taken while they are the newest.
constexpr int kMaxNodeListMarker = 8;

constexpr int kOpeningTickMs = 100;
constexpr int kFormingTickMs = 500;
// Counted in ticks of 500 ms and shared by the wait for the nodes and the polling of the
// completion: about 20 s in all at time scale 1.
constexpr int kFormingBudget = 40;
constexpr int kReformTicks = 20;

// With a 10 ms pause after each empty read, an unanswered discovery ends after about one second.
constexpr int kAddNodeReads = 101;
constexpr int kAddNodePauseMs = 10;
constexpr int kOpenNetworkPauseMs = 1000;
// Rounds of query and announcement look before opening the network gives up.
constexpr int kOpenNetworkRounds = 10;

int Be32(const BYTE* p)
{
    // Each byte is widened to unsigned before the shift, so a first byte of 0x80 or more does not
    // overflow a signed int. 00 00 01 02 gives 258.
    return int(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]));
}

// Searches from the newest frame back. The span is a position in the buffer as it stands, so it is
// void as soon as bytes are removed.
bool FindNodeList(const std::vector<BYTE>& rx, Span* span)
{
    const std::vector<Span> spans = FramesIn(rx);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const BYTE* f = rx.data() + it->pos;
        if (f[0] == netframe::kLongStart && f[4] == kCtlNodeList) {
            *span = *it;
            return true;
        }
    }
    return false;
}

// Records of one node-list frame into nodes from index at; the new index.
int TakeRecords(const BYTE* f, NodeStat_Struct* nodes, int capacity, int at)
{
    const int l = f[1];
    // The length byte counts the control byte, byte 5 and the records: 14 gives (14 - 2) / 6 = 2
    // records from f + 6 on. A length below 2 gives none, and an incomplete last record is
    // dropped.
    const int n = l >= 2 ? (l - 2) / kRecordBytes : 0;
    for (int k = 0; k < n && at < capacity; ++k) {
        const BYTE* rec = f + 6 + kRecordBytes * k;
        nodes[at++] = NodeStat_Struct{rec[0], Be32(rec + 1), rec[5]};
    }
    return at;
}

bool IsOpen(const Library& lib) { return lib.openState != 0; }

} // namespace

void MatchNodeList(Library& lib)
{
    Request& r = lib.req;
    Span s;
    if (!FindNodeList(lib.rx, &s)) return;
    // The request stays untouched and the frames stay in the buffer, so a later newest frame can
    // still complete it.
    if (lib.rx[s.pos + 5] > kMaxNodeListMarker) return;
    // Takes every node-list frame, newest first, so the records of the newest frame come first in
    // the caller's array. Removing a frame shifts the bytes behind it, hence the new search in
    // each round.
    do {
        if (r.outNodes) r.reportIndex = TakeRecords(lib.rx.data() + s.pos, r.outNodes, r.outCapacity, r.reportIndex);
        RemoveSpan(lib.rx, s);
    } while (FindNodeList(lib.rx, &s));
    if (r.outCount) *r.outCount = r.reportIndex;
    // The running index goes back to zero, or the next reply would be appended behind this one.
    r.reportIndex = 0;
    r.status = kStDone;
    r.replyHandled = true;
    if (FindNewest(lib.rx, kCtlDiscard, &s)) RemoveSpan(lib.rx, s);
}

void PhaseFromNodeList(Library& lib, int count, const NodeStat_Struct* nodes)
{
    // No record, no coordinator state: the phase stays.
    if (count <= 0 || !nodes) return;
    // The top bit is masked off before the comparison: a status of 0x83 counts as 3 and selects
    // the joining phase.
    const int s = nodes[0].nStatus & 0x7F;
    if (s <= 5) {
        lib.phase = kPhaseJoining;
        // Only this branch rewrites the list, so it survives the change to the ready phase, where
        // re-forming takes its expected devices from it.
        lib.remembered.clear();
        for (int i = 0; i < count; ++i) lib.remembered.push_back(nodes[i].nDeviceNo);
    } else if (s == 6 || (s >= 8 && s <= 11)) {
        lib.phase = kPhaseReady;
    } else if (s == 7 || s == 12) {
        lib.phase = kPhaseCoordinatorBusy;
    } else {
        lib.phase = kPhaseNone;
    }
}

// Decides the request in a single pass over what has been received: done when a short frame with
// the announcement byte and a 1 behind it is found, else rejected. It does not wait; trying again
// is up to the caller.
void LookForAnnouncement(Library& lib)
{
    Request& r = lib.req;
    r.looked = true;
    const std::vector<Span> spans = FramesIn(lib.rx);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        const BYTE* f = lib.rx.data() + it->pos;
        if (f[0] == netframe::kShortStart && f[1] == kCtlAnnounce && f[2] == 1) {
            if (r.lookFrame) std::memcpy(r.lookFrame, f, netframe::kShortLength);
            r.status = kStDone;
            Span s;
            if (FindNewest(lib.rx, kCtlAnnounce, &s)) RemoveSpan(lib.rx, s);
            lib.phase = kPhaseAnnounced;
            return;
        }
    }
    r.status = kStRejected;
}

void ResetForming(Library& lib)
{
    // The worker is moved out under the lock but joined without it: Combothread needs the same
    // mutex to publish its result, so joining with the mutex held would deadlock.
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(lib.m);
        worker = std::move(lib.forming.worker);
    }
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
    std::lock_guard<std::mutex> lock(lib.m);
    // Reset after the join, because the worker's last step sets the state to 2.
    lib.forming.state = 0;
    lib.forming.result = kNetBadList;
}

} // namespace netlib

using namespace netlib;

namespace {

std::unique_lock<std::mutex> LockLib() { return std::unique_lock<std::mutex>(Lib().m); }

// Every expected device (0 accepts any) is among the entries; with move the entries are
// put into the expected order.
bool NetReorderNodes(Forming& f, bool move)
{
    // Checked first, so that every index below wanted is a filled entry.
    if (f.wanted > *f.count) return false;
    for (int i = 0; i < f.wanted; ++i) {
        // A list shorter than wanted, or an empty one, accepts any device in the remaining places.
        const int expected = i < int(f.expected.size()) ? f.expected[i] : 0;
        if (expected == 0) continue;
        int j = 0;
        while (j < *f.count && f.nodes[j].nDeviceNo != expected) ++j;
        if (j == *f.count) return false;
        // With devices 5, 7, 9 and the expected list 9, 0, 5 the first step swaps 5 and 9, the
        // zero leaves 7 alone, and the last finds 5 in place: 9, 7, 5.
        if (move) std::swap(f.nodes[i], f.nodes[j]);
    }
    return true;
}

// The whole forming as a blocking sequence on the worker thread: open the network, wait for nodes,
// complete, then remove the surplus. Modes 0 and 1 poll until enough nodes are there; mode 2 only
// waits a fixed time. It drops the library mutex after the phase check, since the entry points it
// calls lock that mutex themselves.
BYTE RunForming(Forming& f)
{
    Library& lib = Lib();
    bool wired;
    {
        auto lock = LockLib();
        if (f.mode < 0 || f.mode > 2) return kNetBadList;
        const int phase = lib.phase;
        if (f.mode < 2 ? (phase != kPhaseAnnounced && phase != kPhaseJoining) : phase != kPhaseReady)
            return kNetWrongPhase;
        wired = lib.wiredMode;
    }
    BYTE answer;
    do {
        SleepScaled(kOpeningTickMs);
        if (f.mode < 2) answer = NetHandshake(1);
        else answer = wired ? NetAddNode(0) : NetReopenNetwork(0);
    } while (answer == kNetPending);
    if (answer != kNetDone) return answer;

    *f.count = 0;
    int budget = kFormingBudget;
    if (f.mode < 2) {
        // A limit of 3000 ms gives 3000 / 500 + 2 = 8 ticks. Zero or less sets no limit of its
        // own, and a long limit is still cut off by the budget.
        const int limitTicks = f.timeLimitMs > 0 ? f.timeLimitMs / kFormingTickMs + 2 : 0;
        int ticks = 0;
        for (;;) {
            const BYTE read = wired ? NetGetNodeTable(f.count, f.nodes, 0, f.capacity)
                                    : NetQueryNodes(f.count, f.nodes, 0, f.capacity);
            if (read == kNetDone && *f.count >= f.wanted) {
                // Mode 0 is content with the number of nodes. Mode 1 also needs each listed device
                // among them, and otherwise drops the count and asks again.
                if (f.mode == 0 || NetReorderNodes(f, false)) break;
                *f.count = 0;
            }
            SleepScaled(kFormingTickMs);
            --budget;
            ++ticks;
            if (budget <= 0 || (limitTicks && ticks >= limitTicks)) return kNetTimeout;
        }
    } else {
        // The full time always passes, without an early look: 3000 ms gives 7 ticks, no limit
        // gives 20, or 10 s. These ticks do not use up the budget.
        const int wait = f.timeLimitMs > 0 ? f.timeLimitMs / kFormingTickMs + 1 : kReformTicks;
        for (int i = 0; i < wait; ++i) SleepScaled(kFormingTickMs);
    }
    while ((answer = NetCompleteForming(0)) == kNetPending) {
        // Only what the node wait left of the budget remains: after 10 ticks there, 30 are left
        // here.
        SleepScaled(kFormingTickMs);
        if (--budget <= 0) return kNetTimeout;
    }
    if (answer != kNetDone) return answer;
    if (*f.count > f.wanted) {
        // The expected devices go to the front first, since everything from index wanted on is
        // removed. With 5 nodes and 3 wanted, entries 3 and 4 go.
        if (f.mode == 1) NetReorderNodes(f, true);
        int surplus = *f.count - f.wanted;
        while (NetRemoveNodes(&surplus, f.nodes + f.wanted, std::max(f.capacity - f.wanted, 0)) == kNetPending)
            SleepScaled(kAddNodePauseMs);
        *f.count = f.wanted;
    }
    return kNetDone;
}

void Combothread()
{
    Library& lib = Lib();
    // Works on a copy so that RunForming can run without the mutex. The count and nodes pointers
    // still lead to the caller's memory, which is written from this thread and must stay valid
    // until the forming has ended.
    Forming copy;
    {
        auto lock = LockLib();
        copy.mode = lib.forming.mode;
        copy.wanted = lib.forming.wanted;
        copy.timeLimitMs = lib.forming.timeLimitMs;
        copy.count = lib.forming.count;
        copy.nodes = lib.forming.nodes;
        copy.capacity = lib.forming.capacity;
        copy.expected = lib.forming.expected;
    }
    const BYTE result = RunForming(copy);
    auto lock = LockLib();
    lib.forming.result = result;
    lib.forming.state = 2;
}

// Called repeatedly by the caller: the first call starts the worker, calls during the run answer
// pending, and the first call after its end hands out the result and returns to idle. The
// arguments of a start are the ones used; later calls do not replace them.
BYTE StartForming(int mode, int wanted, const int* expected, int timeLimitMs, int* count, NodeStat_Struct* nodes,
                  int capacity)
{
    Library& lib = Lib();
    auto lock = LockLib();
    if (!IsOpen(lib)) return kNetNotOpen;
    if (!count || !nodes) return kNetFailed;
    // Forming zero nodes is done at once. Mode 2 also passes 0 but is let through, as its number
    // comes from the remembered list.
    if (mode < 2 && wanted == 0) {
        *count = 0;
        return kNetDone;
    }
    Forming& f = lib.forming;
    switch (f.state) {
    case 0:
        f.mode = mode;
        f.timeLimitMs = timeLimitMs;
        f.count = count;
        f.nodes = nodes;
        f.capacity = capacity;
        if (mode == 2) {
            f.expected = lib.remembered;
            f.wanted = int(lib.remembered.size());
        } else {
            f.wanted = wanted;
            f.expected.assign(expected ? expected : nullptr, expected ? expected + std::max(wanted, 0) : nullptr);
            *count = 0;
        }
        // Set before the thread exists and while the mutex is held, so the worker cannot read its
        // parameters or publish its end until this call returns.
        f.state = 1;
        // Assigning to a std::thread that is still joinable would terminate the program.
        if (f.worker.joinable()) f.worker.join();
        try {
            f.worker = std::thread(Combothread);
        } catch (const std::system_error&) {
            qDebug("Create Combothread error!");
            f.state = 0;
            return kNetFailed;
        }
        return kNetPending;
    case 1: return kNetPending;
    case 2:
        f.state = 0;
        // The worker's last step was to publish its end; it holds no lock any more.
        if (f.worker.joinable()) f.worker.join();
        return f.result;
    default: qDebug("Error in combo state!"); return kNetFailed;
    }
}

} // namespace

BYTE NetGetNodeTable(int* count, NodeStat_Struct* nodes, int, int capacity)
{
    auto lock = LockLib();
    const Library& lib = Lib();
    // A table longer than the capacity is cut without an error, and a negative capacity counts as
    // zero.
    const int n = std::min(lib.tableCount, std::max(capacity, 0));
    if (nodes) std::copy(lib.table, lib.table + n, nodes);
    if (count) *count = nodes ? n : 0;
    return kNetDone;
}

BYTE NetQueryNodes(int* count, NodeStat_Struct* nodes, int, int capacity)
{
    auto lock = LockLib();
    Library& lib = Lib();
    if (!IsOpen(lib)) return kNetNotOpen;
    if (lib.phase == kPhaseAnnounced) return kNetWrongPhase;
    Request& r = lib.req;
    // A query does not wait for another command: it takes the slot from whatever is in progress.
    if (r.inProgress && r.command != kCmdQueryNodes) r.inProgress = false;
    if (!r.inProgress) {
        PollCommand(lock, kCmdQueryNodes, nullptr, 2, count, nodes, capacity);
        if (count) *count = 0;
        r.reportIndex = 0;
        return kNetPending;
    }
    const int status = r.status;
    // Written and awaiting its reply, or its write still on the way.
    if (status == kStWritten || (status == kStQueued && r.sent)) return kNetPending;
    // The slot is freed before the result is handed out, so the next call starts a new query.
    r.inProgress = false;
    r.command = kCmdNone;
    r.status = kStQueued;
    switch (status) {
    // The reply was written through the pointers stored in the request, while the phase is read
    // from this call's pointers. Polling calls therefore have to pass the same count and nodes as
    // the first.
    case kStDone: PhaseFromNodeList(lib, count ? *count : 0, nodes); return kNetDone;
    case kStWriteFailed: return kNetWriteFailed;
    case kStTimeout: lib.remembered.clear(); return kNetTimeout;
    default: return BYTE(status);
    }
}

BYTE NetCompleteForming(int)
{
    auto lock = LockLib();
    Library& lib = Lib();
    if (!IsOpen(lib)) return kNetNotOpen;
    const bool pending = lib.req.inProgress && lib.req.command == kCmdCompleteForming;
    // The phase matters only for starting. A request already under way can still be polled to its
    // end after the phase has changed.
    if (!pending && lib.phase != kPhaseJoining) return kNetWrongPhase;
    return PollCommand(lock, kCmdCompleteForming, nullptr, 2, nullptr, nullptr, 0);
}

BYTE NetReopenNetwork(int)
{
    auto lock = LockLib();
    Library& lib = Lib();
    if (!IsOpen(lib)) return kNetNotOpen;
    const bool pending = lib.req.inProgress && lib.req.command == kCmdReopen;
    if (!pending && lib.phase != kPhaseReady) return kNetWrongPhase;
    return PollCommand(lock, kCmdReopen, nullptr, 2, nullptr, nullptr, 0);
}

// Id 0 cuts the table back to its first entry and id 1 succeeds without any traffic. Any other id
// blocks: two frames are sent, then the frame queue is read until a node identifies itself with
// that id or the reads run out.
BYTE NetAddNode(int id)
{
    Library& lib = Lib();
    {
        auto lock = LockLib();
        if (id == 0) {
            lib.tableCount = 1;
            return kNetDone;
        }
        if (id == 1) return kNetDone;
        if (!IsOpen(lib)) return kNetNotOpen;
        // The discovery frames go out as raw sends, which need the ready phase.
        if (lib.phase != kPhaseReady) return kNetWrongPhase;
    }
    const BYTE announce[3] = {0x40, 0x02, 0x00};
    const BYTE address[3] = {0x43, BYTE(id), 0x00};
    NetRawSend(announce, 3, FALSE);
    NetRawSend(address, 3, FALSE);
    SleepScaled(kAddNodePauseMs);
    for (int i = 0; i < kAddNodeReads; ++i) {
        int device = 0;
        bool identifies = false;
        bool taken = false;
        {
            // Only the queue lock here: the master thread takes the library mutex first.
            std::lock_guard<std::mutex> q(lib.queueLock);
            std::vector<BYTE>& queue = lib.frameQueue;
            if (!queue.empty()) {
                const int size = queue[0] == netframe::kShortStart ? netframe::kShortLength
                                                                  : queue[1] + netframe::kLongOverhead;
                // 68 L L 68 0E id d0 d1 d2 d3 ... CS 16
                identifies = queue[0] == netframe::kLongStart && queue[4] == kCtlIdentify
                             && queue[5] == BYTE(id) && queue[1] >= 6;
                if (identifies) device = Be32(queue.data() + 6);
                // Frames that do not match are consumed as well; they are lost to other readers of
                // the queue.
                queue.erase(queue.begin(), queue.begin() + size);
                taken = true;
            }
        }
        if (identifies) {
            // Taken only after the queue lock has been released, which keeps the lock order.
            auto lock = LockLib();
            if (lib.tableCount >= kNetNodeTableSize) return kNetBadList;
            lib.table[lib.tableCount++] = NodeStat_Struct{id, device, 0};
            return kNetDone;
        }
        // Pauses only when the queue was empty, so a backlog is worked off without delay, though
        // each frame uses up one read.
        if (!taken) SleepScaled(kAddNodePauseMs);
    }
    return kNetFailed;
}

BYTE NetFormNetwork(int nodeCount, int timeLimitMs, int* count, NodeStat_Struct* nodes, int capacity)
{
    return StartForming(0, nodeCount, nullptr, timeLimitMs, count, nodes, capacity);
}

BYTE NetFormNetworkWithList(int nodeCount, const int* expectedDevices, int timeLimitMs, int* count,
                            NodeStat_Struct* nodes, int capacity)
{
    return StartForming(1, nodeCount, expectedDevices, timeLimitMs, count, nodes, capacity);
}

BYTE NetReformNetwork(int timeLimitMs, int* count, NodeStat_Struct* nodes, int capacity)
{
    return StartForming(2, 0, nullptr, timeLimitMs, count, nodes, capacity);
}

BYTE NetCheckCoordinator(BYTE* frame)
{
    auto lock = LockLib();
    Library& lib = Lib();
    if (!IsOpen(lib)) return kNetNotOpen;
    const bool pending = lib.req.inProgress && lib.req.command == kCmdCheckCoordinator;
    const BYTE answer = PollCommand(lock, kCmdCheckCoordinator, nullptr, 0, nullptr, nullptr, 0);
    // Only the call that starts the request sets the destination. That buffer must hold a short
    // frame and stay valid until the answer is no longer pending.
    if (!pending) lib.req.lookFrame = frame;
    return answer;
}

BYTE NetOpenNetwork(const char* port, int baud, int parity, int dataBits, int stopBits)
{
    Library& lib = Lib();
    bool open = false;
    {
        auto lock = LockLib();
        open = IsOpen(lib) || lib.masterRunning;
    }
    if (open) NetClose(1);
    ResetForming(lib);
    {
        auto lock = LockLib();
        lib.wiredMode = false;
        ResetSlot(lib);
        if (!StartMaster(PortSettings{port ? port : "", baud, parity, dataBits, stopBits})) return kNetFailed;
        lib.masterRunning = 1;
        lib.openState = 2;
    }
    // StartMaster only creates the thread; whether the port opened shows in the open state, which
    // leaves 2 for 1 or 0.
    for (;;) {
        const BYTE state = NetGetOpenState();
        if (state == 0) return kNetFailed;
        if (state == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    NodeStat_Struct nodes[kNetNodeTableSize];
    int count = 0;
    BYTE phase = kPhaseAnnounced;
    bool known = false;
    // Each round gives the query up to one second and then looks once for an announcement, so a
    // silent line fails after about 10 s at time scale 1.
    for (int round = 0; round < kOpenNetworkRounds && !known; ++round) {
        BYTE a = NetQueryNodes(&count, nodes, 0, kNetNodeTableSize);
        // The query waits for its reply up to the pause, then the announcement is looked for.
        const auto until = std::chrono::steady_clock::now() + Scaled(kOpenNetworkPauseMs);
        while (a == kNetPending && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            a = NetQueryNodes(&count, nodes, 0, kNetNodeTableSize);
        }
        // Any answer settles the phase, except a timeout or a query still pending without an
        // announcement.
        known = true;
        if (a == kNetPending) {
            BYTE frame[netframe::kShortLength];
            BYTE c;
            while ((c = NetCheckCoordinator(frame)) == kNetPending)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            known = c == kNetDone;
            phase = kPhaseAnnounced;
        } else if (a == kNetDone) {
            // An empty list counts as status 0. Statuses 0, 1 and above 12 select announced, 2 to
            // 5 joining, 7 and 12 busy, and 6 and 8 to 11 ready.
            const int s = count > 0 ? nodes[0].nStatus : 0;
            if (s <= 1 || s > 12) phase = kPhaseAnnounced;
            else if (s <= 5) phase = kPhaseJoining;
            else if (s == 7 || s == 12) phase = kPhaseCoordinatorBusy;
            else phase = kPhaseReady;
        } else if (a == kNetTimeout) {
            known = false;
            break;
        } else {
            phase = kPhaseAnnounced;
        }
    }
    if (!known) {
        NetClose(1);
        return kNetFailed;
    }
    auto lock = LockLib();
    // Replaces the phase the query itself has set, and for these two phases also drops the device
    // list it may have remembered.
    lib.phase = phase;
    if (phase == kPhaseAnnounced || phase == kPhaseJoining) lib.remembered.clear();
    return kNetDone;
}

// Reads the newest node-list frame and leaves it in the buffer, so repeated calls can return the
// same records. Returns the number of records stored.
int NetParseNodeList(NodeStat_Struct* nodes, int capacity)
{
    auto lock = LockLib();
    Span s;
    if (!nodes || !FindNodeList(Lib().rx, &s)) return 0;
    return TakeRecords(Lib().rx.data() + s.pos, nodes, capacity, 0);
}
