// Node table and network forming against a simulated coordinator and data boxes on a
// pseudo-terminal: wired discovery, the forming worker's modes, phases and time limits.
#include "acquisition/netlib/netlib.h"
#include "hanglimit.h"
#include "ptypeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// A data box answering the wired discovery: the identification frame of its id.
Bytes Identification(BYTE id, const Bytes& device)
{
    Bytes body{id};
    for (BYTE b : device) body.push_back(b);
    return PtyPeer::Long(0x0E, body);
}

class NetNodes : public ::testing::Test {
protected:
    PtyPeer peer;
    NodeStat_Struct nodes[50];
    int count = -1;
    void SetUp() override
    {
        NetSetTimeScale(0.01);
        ASSERT_EQ(NetOpen(peer.Path().c_str(), 4800, 0, 8, 1), kNetDone);
        for (int i = 0; i < hanglimit::Ms(2000) && NetGetOpenState() == 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(NetGetOpenState(), 1);
        // The node table lives with the process, not with one opening.
        NetAddNode(0);
    }
    void TearDown() override
    {
        NetClose(1);
        NetSetTimeScale(1.0);
    }
};

// Waits until counter reaches target; false when it stood still for stallMs.
bool WaitForProgress(const std::atomic<int>& counter, int target, int stallMs)
{
    int seen = counter;
    auto moved = std::chrono::steady_clock::now();
    while (seen < target) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = counter;
        if (now != seen) {
            seen = now;
            moved = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - moved > std::chrono::milliseconds(stallMs)) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(NetNodes, WiredDiscoveryFillsTheTableAndIdZeroResetsIt)
{
    EXPECT_TRUE(NetIsWiredMode());
    // The box of id 9 answers; first comes another id's frame and a stray acknowledgement.
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        if (f[1] == 0x43 && f[2] == 9) {
            p.Write(Identification(8, {1, 2, 3, 4}));
            p.Write(PtyPeer::Short(0x01, 9, 0));
            p.Write(Identification(9, {0xFE, 0x80, 0x00, 0x01}));
        }
        if (f[1] == 0x43 && f[2] == 10) p.Write(Identification(10, {0, 0, 0, 10}));
    });
    EXPECT_EQ(NetAddNode(9), kNetDone);
    EXPECT_EQ(NetAddNode(10), kNetDone);
    EXPECT_EQ(NetAddNode(11), kNetFailed);  // no box identifies itself
    ASSERT_EQ(NetGetNodeTable(&count, nodes, 0), kNetDone);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(nodes[0].nNodeId, 0);
    EXPECT_EQ(nodes[0].nDeviceNo, kCoordinatorDevice);
    EXPECT_EQ(nodes[1].nNodeId, 9);
    EXPECT_EQ(unsigned(nodes[1].nDeviceNo), 0xFE800001u);
    EXPECT_EQ(nodes[2].nDeviceNo, 10);
    const auto frames = peer.Frames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0][1], 0x40);
    EXPECT_EQ(frames[0][2], 0x02);

    // A small caller array receives only what it holds.
    NodeStat_Struct two[2];
    NetGetNodeTable(&count, two, 0, 2);
    EXPECT_EQ(count, 2);

    EXPECT_EQ(NetAddNode(0), kNetDone);
    NetGetNodeTable(&count, nodes, 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(nodes[0].nDeviceNo, kCoordinatorDevice);
    EXPECT_EQ(NetAddNode(1), kNetDone);
}

TEST_F(NetNodes, FormingRefusesTheWrongPhaseAndAnEmptyRequest)
{
    EXPECT_EQ(NetFormNetwork(0, 0, &count, nodes), kNetDone);
    EXPECT_EQ(count, 0);
    // Right after opening the phase is 3: the worker ends with 12.
    EXPECT_EQ(PollUntilDone([&] { return NetFormNetwork(2, 0, &count, nodes); }), kNetWrongPhase);
    // Re-forming needs phase 3; the wired re-opening step only resets the table.
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        if (f[1] == 0x84) p.Write(PtyPeer::Short(0x91, 0, 0));
    });
    EXPECT_EQ(PollUntilDone([&] { return NetReformNetwork(1000, &count, nodes); }), kNetWrongPhase);
}

TEST_F(NetNodes, WiredFormingCompletesAndRemovesTheSurplus)
{
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        const BYTE c = netframe::ControlByte(f.data());
        if (c == 0x43) p.Write(Identification(f[2], {0, 0, 0, f[2]}));
        if (c == 0x84) p.Write(PtyPeer::Short(0x91, 0, 0));
        if (c == 0x93) p.Write(PtyPeer::Short(0x93, f[2], 1));
    });
    ASSERT_EQ(NetAddNode(5), kNetDone);
    ASSERT_EQ(NetAddNode(6), kNetDone);
    ASSERT_EQ(PollUntilDone([] { return NetHandshake(0); }), kNetDone);
    // The table holds the coordinator and two boxes; two are wanted, the third is removed.
    EXPECT_EQ(PollUntilDone([&] { return NetFormNetwork(2, 0, &count, nodes); }), kNetDone);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(nodes[0].nNodeId, 0);
    EXPECT_EQ(nodes[1].nNodeId, 5);
    EXPECT_EQ(NetGetPhase(), kPhaseReady);
    bool removed = false;
    for (const Bytes& f : peer.Frames())
        if (f[1] == 0x93 && f[2] == 6) removed = true;
    EXPECT_TRUE(removed);
}

TEST_F(NetNodes, FormingAgainstAnExpectedListOrdersTheNodesOrTimesOut)
{
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        const BYTE c = netframe::ControlByte(f.data());
        if (c == 0x43) p.Write(Identification(f[2], {0, 0, 0x10, f[2]}));
        if (c == 0x84) p.Write(PtyPeer::Short(0x91, 0, 0));
        if (c == 0x93) p.Write(PtyPeer::Short(0x93, f[2], 1));
    });
    ASSERT_EQ(NetAddNode(5), kNetDone);
    ASSERT_EQ(NetAddNode(6), kNetDone);
    ASSERT_EQ(PollUntilDone([] { return NetHandshake(0); }), kNetDone);
    // Three entries for two wanted: put into the expected order, the surplus removed.
    const int expected[2] = {0x1006, 0x1005};
    EXPECT_EQ(PollUntilDone([&] { return NetFormNetworkWithList(2, expected, 0, &count, nodes); }), kNetDone);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(nodes[0].nDeviceNo, 0x1006);
    EXPECT_EQ(nodes[1].nDeviceNo, 0x1005);
    EXPECT_EQ(peer.Frames().back(), PtyPeer::Short(0x93, 0, 0));

    // A device that never joins: 11 within the time limit.
    ASSERT_EQ(PollUntilDone([] { return NetHandshake(0); }), kNetDone);
    const int missing[2] = {0x1005, 0x7777};
    EXPECT_EQ(PollUntilDone([&] { return NetFormNetworkWithList(2, missing, 2000, &count, nodes); }), kNetTimeout);
}

namespace {

// A coordinator answering the node-list query: itself in the given state, then the boxes.
void ListAnswer(PtyPeer& peer, BYTE state, const Bytes& boxes)
{
    peer.SetHandler([state, boxes](PtyPeer& p, const Bytes& f) {
        const BYTE c = netframe::ControlByte(f.data());
        Bytes body{0x00, 0x00, 0x43, 0, 0, 0, state};
        for (BYTE b : boxes) body.push_back(b);
        if (c == 0x83) p.Write(PtyPeer::Long(0x83, body));
        if (c == 0x84) p.Write(PtyPeer::Short(0x91, 0, 0));
    });
}

size_t ListQueries(PtyPeer& peer)
{
    const auto frames = peer.Frames();
    return size_t(std::count_if(frames.begin(), frames.end(),
                                [](const Bytes& f) { return netframe::ControlByte(f.data()) == 0x83; }));
}

class NetNetworkMode : public ::testing::Test {
protected:
    PtyPeer peer;
    NodeStat_Struct nodes[50];
    int count = -1;
    void TearDown() override
    {
        NetClose(1);
        NetSetTimeScale(1.0);
    }
};

} // namespace

TEST_F(NetNetworkMode, OpeningAsksTheCoordinatorAndFormingCollectsItsList)
{
    NetSetTimeScale(0.05);
    // The coordinator is in a joining state (2) and lists itself and two boxes.
    ListAnswer(peer, 0x02, {0x05, 0, 0, 0, 5, 0x01, 0x06, 0, 0, 0, 6, 0x01});
    ASSERT_EQ(NetOpenNetwork(peer.Path().c_str(), 4800, 0, 8, 1), kNetDone);
    EXPECT_FALSE(NetIsWiredMode());
    EXPECT_EQ(NetGetPhase(), kPhaseJoining);
    EXPECT_EQ(PollUntilDone([&] { return NetFormNetwork(3, 0, &count, nodes, 50); }), kNetDone);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(nodes[2].nDeviceNo, 6);
    EXPECT_EQ(NetGetPhase(), kPhaseReady);
    NetClose(1);

    // No coordinator on the line: the query times out and opening fails.
    PtyPeer silent;
    EXPECT_EQ(NetOpenNetwork(silent.Path().c_str(), 4800, 0, 8, 1), kNetFailed);
    EXPECT_EQ(NetGetOpenState(), 0);
}

TEST_F(NetNetworkMode, FormingWithTooFewNodesEndsAtTheTimeLimit)
{
    // Only the coordinator is in its list; 3000 ms allow 8 ticks of 500 ms.
    NetSetTimeScale(0.05);
    ListAnswer(peer, 0x02, {});
    ASSERT_EQ(NetOpenNetwork(peer.Path().c_str(), 4800, 0, 8, 1), kNetDone);
    NetSetTimeScale(0.01);
    const size_t before = ListQueries(peer);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PollUntilDone([&] { return NetFormNetwork(2, 3000, &count, nodes); }), kNetTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));  // 8 x 5 ms at this scale
    // Each tick asks the coordinator at most once: the limit ended the forming, not the
    // budget of 40 ticks, however slowly the ticks went.
    const size_t asked = ListQueries(peer) - before;
    EXPECT_GE(asked, 1u);
    EXPECT_LE(asked, 8u);
}

TEST_F(NetNodes, DiscoveryAmidDenseBoxFramesNeverDeadlocksTheMasterThread)
{
    // The master thread moves box frames into the queue under the library mutex while the
    // discovery reads the queue: both must take the two locks in one order.
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        if (f[1] == 0x43) p.Write(Identification(f[2], {0, 0, 0, f[2]}));
    });
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer reports two locks taken in both orders the first time it sees them, and
    // it slows the master thread until an unpaced flood buries every reply: there the frames
    // come paced and a few rounds show the fault.
    constexpr auto kFloodPause = std::chrono::milliseconds(20);
    constexpr int kRounds = 20;
#else
    constexpr auto kFloodPause = std::chrono::microseconds(100);
    constexpr int kRounds = 400;
#endif
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        while (flooding) {
            for (BYTE id = 2; id < 22; ++id) peer.Write(Identification(id, {0, 0, 0, id}));
            std::this_thread::sleep_for(kFloodPause);
        }
    });
    // A deadlock is a call that never returns: the calls are counted, and only a count that
    // stops moving for the hang limit ends the program. A slow machine only takes longer.
    std::atomic<int> returned{0};
    constexpr int kCalls = kRounds + kRounds / 20;
    std::thread discovery([&returned] {
        for (int round = 0; round < kRounds; ++round) {
            if (round % 20 == 0) {
                NetAddNode(0);
                ++returned;
            }
            NetAddNode(2 + round % 20);
            ++returned;
        }
    });
    const bool moving = WaitForProgress(returned, kCalls, hanglimit::Ms(60000));
    flooding = false;
    flood.join();
    if (!moving) {
        // A deadlocked library cannot be closed: end the program rather than hang the suite.
        std::fprintf(stderr, "NetAddNode and the master thread deadlocked after %d calls\n", returned.load());
        std::_Exit(1);
    }
    discovery.join();
    // The library still answers.
    EXPECT_EQ(NetGetOpenState(), 1);
}
