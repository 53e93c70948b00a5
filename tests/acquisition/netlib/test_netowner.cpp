// What belongs to one request stays with it: a reply timer ends with its own request, and a
// typed port number names the port of that number.
#include "acquisition/netlib/netlib.h"
#include "acquisition/netlib/netstate.h"
#include "acquisition/netlib/portorder.h"
#include "ptypeer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <functional>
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

// Port names in the order of their numbers, so that the n-th port is the one a user means.
TEST(NetPortOrder, NamesCompareByTheirTrailingNumber)
{
    struct Case {
        QStringList given;
        QStringList ordered;
    };
    const Case cases[] = {
        {{"ttyS0", "ttyS1", "ttyS10", "ttyS11", "ttyS2", "ttyS3"}, {"ttyS0", "ttyS1", "ttyS2", "ttyS3", "ttyS10", "ttyS11"}},
        {{"ttyUSB0", "ttyS10", "ttyACM1", "ttyS9"}, {"ttyACM1", "ttyS9", "ttyS10", "ttyUSB0"}},
        {{"/dev/ttyS10", "/dev/ttyS2", "/dev/pts/7", "/dev/pts/12"}, {"/dev/pts/7", "/dev/pts/12", "/dev/ttyS2", "/dev/ttyS10"}},
        // No number before a number; leading zeros keep a stable order.
        {{"ttyS1", "ttyS", "ttyS01"}, {"ttyS", "ttyS01", "ttyS1"}},
    };
    for (const Case& c : cases) {
        QStringList sorted = c.given;
        std::sort(sorted.begin(), sorted.end(), netlib::PortNameBefore);
        EXPECT_EQ(sorted, c.ordered) << c.given.join(u',').toStdString();
    }
}
