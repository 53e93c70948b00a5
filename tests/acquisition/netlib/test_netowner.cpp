// What belongs to one request stays with it: a reply timer ends with its own request, and a
// typed port number names the port of that number.
#include "acquisition/netlib/netlib.h"
#include "acquisition/netlib/netstate.h"
#include "ptypeer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

bool TimerRunning()
{
    std::lock_guard<std::mutex> lock(netlib::Lib().m);
    return netlib::Lib().timerRunning;
}

template <class F>
bool WaitFor(F done, int timeoutMs = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

// A query's reply timer (5000 ms) was running when a handshake took the slot: the handshake,
// polled only after that timer would have run out, completes as written.
TEST(NetRequestOwnership, AnAbandonedRequestsTimerDoesNotTimeOutItsSuccessor)
{
    PtyPeer peer;  // a coordinator that answers nothing
    NetSetTimeScale(0.01);
    ASSERT_EQ(NetOpen(peer.Path().c_str(), 4800, 0, 8, 1), kNetDone);
    ASSERT_TRUE(WaitFor([] { return NetGetOpenState() == 1; }));
    int count = 0;
    NodeStat_Struct nodes[kNetNodeCapacity];
    EXPECT_EQ(NetQueryNodes(&count, nodes, 0), kNetPending);
    ASSERT_TRUE(peer.WaitFrames(1));
    ASSERT_TRUE(WaitFor(TimerRunning));

    EXPECT_EQ(NetHandshake(1), kNetPending);
    ASSERT_TRUE(peer.WaitFrames(2));
    EXPECT_EQ(netframe::ControlByte(peer.Frames()[1].data()), 0x82);
    ASSERT_TRUE(WaitFor([] { return !TimerRunning(); }));
    EXPECT_EQ(PollUntilDone([] { return NetHandshake(1); }), kNetDone);
    NetClose(1);
    NetSetTimeScale(1.0);
}
