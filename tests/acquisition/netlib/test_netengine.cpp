// The serial port and the command engine against a simulated peer on a pseudo-terminal:
// line settings, raw sends, the received-frame queue, one command at a time with its
// reply timer, and the result codes.
#include "acquisition/netlib/netlib.h"
#include "acquisition/netlib/netmessagequeue.h"
#include "acquisition/netlib/netstate.h"
#include "acquisition/netlib/serialport.h"
#include "hanglimit.h"
#include "ptypeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>
#include <termios.h>

namespace {

// Waits until the library's frame queue holds the given number of bytes.
bool WaitQueued(size_t bytes)
{
    netlib::Library& lib = netlib::Lib();
    for (int i = 0; i < hanglimit::Ms(5000); ++i) {
        {
            std::lock_guard<std::mutex> q(lib.queueLock);
            if (lib.frameQueue.size() >= bytes) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool WaitOpen()
{
    for (int i = 0; i < hanglimit::Ms(2000) && NetGetOpenState() == 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return NetGetOpenState() == 1;
}

// Waits until the queue yields a frame.
BYTE ReadFrame(Bytes* frame, int capacity = 200)
{
    BYTE buffer[300];
    int length = 0;
    const BYTE answer = PollUntilDone([&] {
        length = capacity;
        return NetReadFrame(buffer, &length);
    });
    frame->assign(buffer, buffer + (answer == kNetDone ? length : 0));
    return answer;
}

class NetEngine : public ::testing::Test {
protected:
    PtyPeer peer;
    void SetUp() override
    {
        ASSERT_FALSE(peer.Path().empty());
        // Reply timers of seconds become tens of milliseconds.
        NetSetTimeScale(0.01);
        ASSERT_EQ(NetOpen(peer.Path().c_str(), 4800, 0, 8, 1), kNetDone);
        ASSERT_TRUE(WaitOpen());
    }
    void TearDown() override
    {
        NetClose(1);
        NetSetTimeScale(1.0);
    }
};

} // namespace

TEST(SerialPort, OpensThePseudoTerminalAt4800EightNoneOne)
{
    PtyPeer peer;
    CSerialPort port;
    ASSERT_EQ(port.Open(peer.Path(), 4800, 0, 8, 1, 0x0001, 1024), 1);
    EXPECT_EQ(port.Settings(), "baud=4800 parity=N data=8 stop=1");
    termios tio{};
    ASSERT_EQ(tcgetattr(peer.SlaveFd(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B4800));
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(tio.c_cflag & PARENB);
    EXPECT_FALSE(tio.c_cflag & CSTOPB);

    CNetMessageQueue queue;
    DWORD id = 0;
    ASSERT_EQ(port.StartPortThread(&queue, &id), 1);
    // Two writes handed over back to back both reach the line, in order, each reported.
    const Bytes a = PtyPeer::Short(0x82, 1, 0);
    const Bytes b = PtyPeer::Short(0x83, 0, 0);
    port.QueueWrite(a.data(), 6);
    port.QueueWrite(b.data(), 6);
    ASSERT_TRUE(peer.WaitFrames(2));
    EXPECT_EQ(peer.Frames()[0], a);
    EXPECT_EQ(peer.Frames()[1], b);
    int done = 0;
    std::vector<BYTE> received;
    peer.Write({0x10, 0x01, 0x05});
    peer.Write({0x00, 0x06, 0x16});
    for (int i = 0; i < hanglimit::Ms(200) && (done < 2 || received.size() < 6); ++i) {
        NetMessage m;
        if (!queue.Take(&m, std::chrono::milliseconds(10))) continue;
        if (m.kind == NetMessage::WriteDone) {
            EXPECT_EQ(m.param, 1);
            ++done;
        } else {
            received.insert(received.end(), m.bytes.begin(), m.bytes.end());
        }
    }
    EXPECT_EQ(done, 2);
    EXPECT_EQ(received, PtyPeer::Short(0x01, 5, 0));
    port.Shutdown();
    EXPECT_FALSE(port.IsOpen());

    CSerialPort missing;
    EXPECT_EQ(missing.Open("/dev/nonexistent-port-for-test", 4800, 0, 8, 1, 0x0001, 1024), 0);
    EXPECT_EQ(missing.Open(peer.Path(), 4801, 0, 8, 1, 0x0001, 1024), 0);
}

TEST(SerialPort, ASuspendedPortThreadSendsNothingUntilResumedAndStillShutsDown)
{
    PtyPeer peer;
    CSerialPort port;
    ASSERT_EQ(port.Open(peer.Path(), 4800, 0, 8, 1, 0x0001, 1024), 1);
    CNetMessageQueue queue;
    ASSERT_EQ(port.StartPortThread(&queue, nullptr), 1);
    EXPECT_EQ(port.SuspendPortThread(), 1);
    const Bytes a = PtyPeer::Short(0x82, 1, 0);
    port.QueueWrite(a.data(), 6);
    // The write waits for the thread; resumed, it goes out as queued.
    NetMessage m;
    EXPECT_FALSE(queue.Take(&m, std::chrono::milliseconds(0)));
    EXPECT_TRUE(peer.Frames().empty());
    EXPECT_EQ(port.ResumePortThread(), 1);
    ASSERT_TRUE(peer.WaitFrames(1));
    EXPECT_EQ(peer.Frames()[0], a);
    // A port shut down while its thread is suspended does not wait for a resume.
    EXPECT_EQ(port.SuspendPortThread(), 1);
    port.Shutdown();
    EXPECT_FALSE(port.IsOpen());
}

TEST(NetLibrary, ClosedLibraryAnswersEightAndAFailedPortCloses)
{
    NetClose(1);
    EXPECT_EQ(NetClose(1), kNetDone);
    BYTE frame[200];
    int length = 200;
    const BYTE raw[3] = {0x4B, 5, 0};
    EXPECT_EQ(NetReadFrame(frame, &length), kNetNotOpen);
    EXPECT_EQ(NetRawSend(raw, 3, FALSE), kNetNotOpen);
    EXPECT_EQ(NetHandshake(1), kNetNotOpen);
    int count = 0;
    NodeStat_Struct nodes[kNetNodeCapacity];
    EXPECT_EQ(NetQueryNodes(&count, nodes, 0), kNetNotOpen);
    EXPECT_EQ(NetFormNetwork(2, 0, &count, nodes), kNetNotOpen);
    EXPECT_EQ(NetAddNode(5), kNetNotOpen);
    EXPECT_EQ(NetAddNode(0), kNetDone);
    EXPECT_EQ(NetGetNodeTable(&count, nodes, 0), kNetDone);

    // Opening answers at once; the port that cannot be opened closes the library later.
    EXPECT_EQ(NetOpen("/dev/nonexistent-port-for-test", 4800, 0, 8, 1), kNetDone);
    for (int i = 0; i < hanglimit::Ms(1000) && NetGetOpenState() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(NetGetOpenState(), 0);
    EXPECT_EQ(NetHandshake(1), kNetNotOpen);
    EXPECT_EQ(NetClose(1), kNetDone);
}

TEST_F(NetEngine, RawSendFramesTheCallersBytesWithinTheLimits)
{
    EXPECT_EQ(NetGetPhase(), kPhaseReady);
    const BYTE request[3] = {0x4B, 0x05, 0x00};
    EXPECT_EQ(NetRawSend(request, 3, FALSE), kNetDone);
    ASSERT_TRUE(peer.WaitFrames(1));
    EXPECT_EQ(peer.Frames()[0], (Bytes{0x10, 0x4B, 0x05, 0x00, 0x50, 0x16}));

    BYTE body[51];
    for (int i = 0; i < 51; ++i) body[i] = BYTE(i + 1);
    EXPECT_EQ(NetRawSend(body, 4, FALSE), kNetFailed);
    EXPECT_EQ(NetRawSend(body, 51, TRUE), kNetFailed);
    EXPECT_EQ(NetRawSend(body, 0, TRUE), kNetFailed);
    EXPECT_EQ(NetRawSend(body, 50, TRUE), kNetDone);
    ASSERT_TRUE(peer.WaitFrames(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], PtyPeer::Long(body[0], Bytes(body + 1, body + 50)));
}

TEST_F(NetEngine, BoxFramesQueueInArrivalOrderAndAreCheckedAgainstTheBuffer)
{
    BYTE buffer[200];
    int length = 200;
    EXPECT_EQ(NetReadFrame(buffer, &length), kNetPending);
    EXPECT_EQ(length, 0);

    const Bytes ack = PtyPeer::Short(0x01, 5, 0);
    const Bytes reply = PtyPeer::Long(0x09, {5, 0x08, 0x00});
    Bytes badSum = PtyPeer::Short(0x01, 6, 0);
    badSum[4] ^= 0xFF;
    Bytes both = ack;
    both.insert(both.end(), {0x33, 0x44});  // line noise between frames
    both.insert(both.end(), badSum.begin(), badSum.end());
    both.insert(both.end(), reply.begin(), reply.end());
    peer.Write(both);
    Bytes frame;
    ASSERT_EQ(ReadFrame(&frame), kNetDone);
    EXPECT_EQ(frame, ack);
    ASSERT_EQ(ReadFrame(&frame), kNetDone);
    EXPECT_EQ(frame, reply);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    length = 200;
    EXPECT_EQ(NetReadFrame(buffer, &length), kNetPending);

    // The longest frame does not fit the reader's 200 bytes: dropped, not overrun.
    Bytes big(255 - 1, 0x11);
    big[0] = 5;
    peer.Write(PtyPeer::Long(0x0B, big));
    peer.Write(ack);
    BYTE guarded[210];
    std::fill(std::begin(guarded), std::end(guarded), 0xA5);
    BYTE answer = PollUntilDone([&] {
        length = 200;
        return NetReadFrame(guarded, &length);
    });
    EXPECT_EQ(answer, kNetFailed);
    EXPECT_EQ(length, 0);
    for (int i = 0; i < 210; ++i) ASSERT_EQ(guarded[i], 0xA5) << i;
    ASSERT_EQ(ReadFrame(&frame), kNetDone);
    EXPECT_EQ(frame, ack);

    // Length -1 empties the queue.
    peer.Write(ack);
    peer.Write(ack);
    ASSERT_TRUE(WaitQueued(2 * ack.size()));
    length = -1;
    EXPECT_EQ(NetReadFrame(buffer, &length), kNetDone);
    length = 200;
    EXPECT_EQ(NetReadFrame(buffer, &length), kNetPending);
}

TEST_F(NetEngine, NoiseBeyondTheReceiveBufferKeepsTheNewestFrame)
{
    Bytes noise(700, 0x55);
    peer.Write(noise);
    const Bytes ack = PtyPeer::Short(0x01, 7, 0);
    peer.Write(ack);
    Bytes frame;
    ASSERT_EQ(ReadFrame(&frame), kNetDone);
    EXPECT_EQ(frame, ack);
}

TEST_F(NetEngine, HandshakeQueryAndPhasesWithASimulatedCoordinator)
{
    // The coordinator answers a node query with two records; the device bytes are unsigned.
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        if (f[0] == 0x10 && f[1] == 0x83)
            p.Write(PtyPeer::Long(0x83, {0x00, 0x00, 0x43, 0x00, 0x00, 0x00, 0x86, 0x05, 0xFF, 0x80, 0x01, 0x02, 0x11}));
    });
    int count = -1;
    NodeStat_Struct nodes[kNetNodeCapacity];
    EXPECT_EQ(PollUntilDone([&] { return NetQueryNodes(&count, nodes, 0); }), kNetDone);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(nodes[0].nDeviceNo, 0x43000000);
    EXPECT_EQ(nodes[0].nStatus, 0x86);
    EXPECT_EQ(nodes[1].nNodeId, 5);
    EXPECT_EQ(unsigned(nodes[1].nDeviceNo), 0xFF800102u);
    EXPECT_EQ(nodes[1].nStatus, 0x11);
    EXPECT_EQ(NetGetPhase(), kPhaseReady);  // state 0x86, bit 7 ignored

    // The handshake completes when written, whether or not anything answers; phase 2.
    EXPECT_EQ(PollUntilDone([] { return NetHandshake(1); }), kNetDone);
    EXPECT_EQ(NetGetPhase(), kPhaseJoining);
    const BYTE raw[3] = {0x4B, 5, 0};
    EXPECT_EQ(NetRawSend(raw, 3, FALSE), kNetWrongPhase);
    BYTE buffer[200];
    int length = 200;
    EXPECT_EQ(NetReadFrame(buffer, &length), kNetWrongPhase);
    EXPECT_EQ(NetReopenNetwork(0), kNetWrongPhase);

    // Completion waits for the coordinator's closing notice.
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        if (f[1] == 0x84) p.Write(PtyPeer::Short(0x91, 0, 0));
        if (f[1] == 0x85) p.Write(PtyPeer::Short(0x90, 0, 0));
    });
    EXPECT_EQ(PollUntilDone([] { return NetCompleteForming(0); }), kNetDone);
    EXPECT_EQ(NetGetPhase(), kPhaseReady);
    EXPECT_EQ(PollUntilDone([] { return NetReopenNetwork(0); }), kNetDone);
    EXPECT_EQ(NetGetPhase(), kPhaseJoining);
    // The handshake frame carries its argument.
    const auto frames = peer.Frames();
    EXPECT_NE(std::find(frames.begin(), frames.end(), Bytes{0x10, 0x82, 0x01, 0x00, 0x83, 0x16}), frames.end());
}

TEST_F(NetEngine, ReplyTimerAndTheResultsOfAFailedRequest)
{
    int count = -1;
    NodeStat_Struct nodes[kNetNodeCapacity];
    // A node-list frame whose byte 5 is above 8 is not taken: the query times out (5000 ms).
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        if (f[1] == 0x83) p.Write(PtyPeer::Long(0x83, {0x09, 0x00, 0x43, 0x00, 0x00, 0x00, 0x02}));
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PollUntilDone([&] { return NetQueryNodes(&count, nodes, 0); }), kNetTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    EXPECT_EQ(count, 0);

    // Aborted: the next poll answers 13.
    peer.SetHandler(nullptr);
    EXPECT_EQ(NetResetNodes(&count, nodes), kNetPending);
    EXPECT_EQ(NetAbort(), kNetAborted);
    EXPECT_EQ(NetResetNodes(&count, nodes), kNetAborted);

    // Arguments and phases refused before anything is sent.
    count = 16;
    EXPECT_EQ(NetSleepNodes(&count, nodes, 0), kNetBadList);
    count = 17;
    EXPECT_EQ(NetRemoveNodes(&count, nodes), kNetBadList);
    EXPECT_EQ(NetSetParameter(2, 0), kNetWrongPhase);
    EXPECT_EQ(NetCompleteForming(0), kNetWrongPhase);
    const BYTE list[1] = {0};
    EXPECT_EQ(NetSendNodeList(list), kNetWrongPhase);
}

namespace {

// Keeps the port errors reported while it lives; it starts empty and leaves no handler behind,
// also when an assertion ends the test early.
class PortErrorLog {
public:
    PortErrorLog()
    {
        std::lock_guard<std::mutex> lock(s_lock);
        s_errors.clear();
        CSerialPort::SetErrorHandler(Keep);
    }
    ~PortErrorLog() { CSerialPort::SetErrorHandler(nullptr); }
    PortErrorLog(const PortErrorLog&) = delete;
    PortErrorLog& operator=(const PortErrorLog&) = delete;
    std::vector<std::string> Errors() const
    {
        std::lock_guard<std::mutex> lock(s_lock);
        return s_errors;
    }

private:
    static void Keep(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(s_lock);
        s_errors.push_back(text);
    }
    static inline std::mutex s_lock;
    static inline std::vector<std::string> s_errors;
};

bool WaitClosed()
{
    for (int i = 0; i < hanglimit::Ms(5000) && NetGetOpenState() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return NetGetOpenState() == 0;
}

} // namespace

TEST_F(NetEngine, AVanishedPortIsReportedOnceClosesTheLibraryAndOpensAgain)
{
    PortErrorLog portErrors;
    const std::string path = peer.Path();
    // A request on its way when the adapter is pulled.
    int count = 1;
    NodeStat_Struct nodes[kNetNodeCapacity];
    nodes[0].nNodeId = 3;
    EXPECT_EQ(NetWakeNodes(&count, nodes, 0), kNetPending);
    peer.Hangup();
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(NetGetPhase(), kPhaseNone);
    EXPECT_EQ(NetWakeNodes(&count, nodes, 0), kNetNotOpen);
    const BYTE raw[3] = {0x01, 0x02, 0x03};
    EXPECT_EQ(NetRawSend(raw, 3, FALSE), kNetNotOpen);
    const std::vector<std::string> errors = portErrors.Errors();
    ASSERT_EQ(errors.size(), 1u);
    // The pending request's write or the port thread's read finds the port gone first.
    const bool readFirst = errors[0].rfind("WARNING:  ReadFile() Failed with the following error: \n", 0) == 0;
    const bool writeFirst = errors[0].rfind("WARNING:  WriteFile() Failed with the following error: \n", 0) == 0;
    EXPECT_TRUE(readFirst || writeFirst) << errors[0];
    EXPECT_NE(errors[0].find("\nPort: " + path + "\n"), std::string::npos);

    // Plugged in again: the port opens afresh and carries frames.
    PtyPeer again;
    ASSERT_EQ(NetOpen(again.Path().c_str(), 4800, 0, 8, 1), kNetDone);
    ASSERT_TRUE(WaitOpen());
    EXPECT_EQ(NetRawSend(raw, 3, FALSE), kNetDone);
    ASSERT_TRUE(again.WaitFrames(1));
    EXPECT_EQ(again.Frames()[0], PtyPeer::Short(0x01, 0x02, 0x03));
    NetClose(1);
    EXPECT_EQ(portErrors.Errors().size(), 1u);
}

TEST_F(NetEngine, OneCommandAtATimeAndPerNodeReplies)
{
    // Node removal: one frame per id from the end of the list; a refused node is left out.
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        if (f[1] == 0x93) p.Write(PtyPeer::Short(0x93, f[2], f[2] == 4 ? 0 : 1));
        if (netframe::ControlByte(f.data()) == 0x88) {
            p.Write(PtyPeer::Short(0x8F, 6, 0));
            p.Write(PtyPeer::Short(0x8F, 7, 0));
            p.Write(PtyPeer::Short(0x88, 0, 0));
        }
    });
    NodeStat_Struct nodes[kNetNodeCapacity];
    nodes[0].nNodeId = 3;
    nodes[1].nNodeId = 4;
    nodes[2].nNodeId = 5;
    int count = 3;
    EXPECT_EQ(PollUntilDone([&] { return NetRemoveNodes(&count, nodes); }), kNetDone);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(nodes[0].nNodeId, 5);
    EXPECT_EQ(nodes[0].nStatus, 19);
    EXPECT_EQ(nodes[1].nNodeId, 3);
    const auto frames = peer.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], PtyPeer::Short(0x93, 5, 0));
    EXPECT_EQ(frames[2], PtyPeer::Short(0x93, 3, 0));

    // Wake: each report fills the next entry (the newest report in the buffer first); the
    // final reply (byte 2 not 1) keeps the list.
    nodes[0].nNodeId = 6;
    nodes[1].nNodeId = 7;
    count = 2;
    EXPECT_EQ(PollUntilDone([&] { return NetWakeNodes(&count, nodes, 0); }), kNetDone);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(nodes[0].nNodeId + nodes[1].nNodeId, 13);
    EXPECT_NE(nodes[0].nNodeId, nodes[1].nNodeId);
    EXPECT_EQ(nodes[0].nStatus, 15);
    EXPECT_EQ(nodes[1].nStatus, 15);
    EXPECT_EQ(NetGetPhase(), kPhaseReady);
    EXPECT_EQ(peer.Frames().back(), PtyPeer::Long(0x88, {2, 6, 7}));

    // A request of another command abandons the pending one; its late reply stays harmless.
    peer.SetHandler(nullptr);
    EXPECT_EQ(NetResetNodes(&count, nodes), kNetPending);
    EXPECT_EQ(NetHandshake(0), kNetPending);
    EXPECT_EQ(PollUntilDone([] { return NetHandshake(0); }), kNetDone);
}
