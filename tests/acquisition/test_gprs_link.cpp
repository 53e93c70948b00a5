// The modem port and the send of one packet: chunks, attempts, the reply and its codes.
#include "acquisition/gprslink.h"
#include "test_gprs_server.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

constexpr double kFast = 0.02;

QByteArray packetOf(int length)
{
    QByteArray p(length, 'x');
    std::memcpy(p.data(), "VOK", 3);
    const int32_t n = length;
    std::memcpy(p.data() + 3, &n, 4);
    std::memcpy(p.data() + 7, &n, 4);
    return p;
}

class GprsLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server.Path().empty());
        link.SetTimeScale(kFast);
        ASSERT_TRUE(link.m_gprsPort.Open(server.QPath()));
    }
    int send(const QByteArray& packet, bool reply)
    {
        return link.GprsSendPacket(packet.constData(), int(packet.size()), reply);
    }
    FakeGprsServer server;
    CGprsLink link;
};

} // namespace

TEST(GprsReplyCode, BytesEighteenToTwentyGiveTheResult)
{
    const struct {
        const char* code;
        int result;
    } cases[] = {
        {"sok", 13}, {"sOk", 13}, {"SOK", 13}, {"E01", 1}, {"e09", 9}, {"E10", 10}, {"E66", 11},
        {"E00", 12}, {"E11", 14}, {"e6x", 14}, {"X01", 14}, {"so ", 14}, {"ok!", 14},
    };
    for (const auto& c : cases) {
        const QByteArray reply = FakeGprsServer::Reply(c.code);
        EXPECT_EQ(CGprsLink::GprsReplyCode(reply.constData(), 28), c.result) << c.code;
    }
    // A reply too short to hold the code is read no further than its length.
    const QByteArray accepted = FakeGprsServer::Reply("sok");
    EXPECT_EQ(CGprsLink::GprsReplyCode(accepted.constData(), 21), 13);
    EXPECT_EQ(CGprsLink::GprsReplyCode(accepted.constData(), 20), 14);
    const QByteArray cut = accepted.left(20);
    EXPECT_EQ(CGprsLink::GprsReplyCode(cut.constData(), int(cut.size())), 14);
    EXPECT_EQ(CGprsLink::GprsReplyCode(nullptr, 28), 14);
}

TEST(GprsComPort, ClosedPortRefusesReadsAndWrites)
{
    CGprsComPort port;
    char buffer[40];
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Write("abc", 3), -1);
    EXPECT_EQ(port.Write("abc", 0), 0);
    EXPECT_EQ(port.ReadSome(buffer, 10), -1);
    EXPECT_FALSE(port.Open(QStringLiteral("/dev/no-such-modem")));
    EXPECT_FALSE(port.IsOpen());
}

TEST(GprsComPort, SendOnAClosedPortFails)
{
    CGprsLink link;
    link.SetTimeScale(kFast);
    const QByteArray p = packetOf(114);
    EXPECT_EQ(link.GprsSendPacket(p.constData(), 114, true), -1);
    // Nothing went out, so a packet without a reply is no success either.
    EXPECT_EQ(link.GprsSendPacket(p.constData(), 114, false), -1);
}

TEST_F(GprsLinkTest, ReadReplyGathersTheReplyAndWritesANulBehindIt)
{
    char buffer[29];
    std::memset(buffer, 'z', sizeof buffer);
    server.WriteRaw(FakeGprsServer::Reply("sok"));
    ASSERT_EQ(link.m_gprsPort.ReadReply(buffer, 1), 28);
    EXPECT_EQ(QByteArray(buffer + 18, 3), QByteArray("sok"));
    EXPECT_EQ(buffer[28], '\0');
    // A short reply is refused and the input is purged.
    server.WriteRaw(QByteArray(10, 'q'));
    EXPECT_EQ(link.m_gprsPort.ReadReply(buffer, 2), -1);
}

TEST_F(GprsLinkTest, PacketsGoInChunksOfAtMost1024Bytes)
{
    // Real chunk pauses, so the chunks stay apart on the line.
    link.SetTimeScale(1.0);
    const struct {
        int length;
        std::vector<int> chunks;
    } cases[] = {{1024, {1024}}, {1025, {1024, 1}}, {1516, {1024, 492}}, {114, {114}}};
    for (const auto& c : cases) {
        const size_t before = server.Arrivals().size();
        const size_t packetsBefore = server.Packets().size();
        EXPECT_EQ(send(packetOf(c.length), false), 13);
        ASSERT_TRUE(server.WaitPackets(packetsBefore + 1));
        const std::vector<FakeGprsServer::Arrival> all = server.Arrivals();
        // Reads less than 50 ms apart belong to one chunk.
        std::vector<int> chunks;
        for (size_t i = before; i < all.size(); ++i) {
            if (i > before && all[i].at - all[i - 1].at < std::chrono::milliseconds(50)) chunks.back() += all[i].bytes;
            else chunks.push_back(all[i].bytes);
        }
        EXPECT_EQ(chunks, c.chunks) << c.length;
        EXPECT_EQ(server.Packets().back().size(), c.length);
    }
}

TEST_F(GprsLinkTest, ReplyIsClassified)
{
    for (const char* code : {"sok", "E08", "E66", "E11"}) {
        server.SetScript([code](const QByteArray&, int) { return FakeGprsServer::Reply(code); });
        const size_t before = server.Packets().size();
        const int expected = CGprsLink::GprsReplyCode(FakeGprsServer::Reply(code).constData(), 28);
        EXPECT_EQ(send(packetOf(114), true), expected) << code;
        // An answered packet goes once.
        EXPECT_EQ(server.Packets().size(), before + 1) << code;
    }
}

TEST_F(GprsLinkTest, NoReplyExpectedMeansOneAttemptAndNoRead)
{
    server.SetScript([](const QByteArray&, int) { return std::nullopt; });
    // The field's waits: the chunk's pause of 100 ms, and no reply wait of 2000 ms after it.
    link.SetTimeScale(1.0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(send(packetOf(191), false), 13);
    EXPECT_LT(timer.elapsed(), CGprsLink::kReplyWait);
    ASSERT_TRUE(server.WaitPackets(1));
    EXPECT_EQ(server.Packets().size(), 1u);
}

TEST_F(GprsLinkTest, SilentServerGetsThreeAttemptsThenNoReply)
{
    server.SetScript([](const QByteArray&, int) { return std::nullopt; });
    EXPECT_EQ(send(packetOf(114), true), -1);
    ASSERT_TRUE(server.WaitPackets(3));
    EXPECT_EQ(server.Packets().size(), 3u);
}

TEST_F(GprsLinkTest, ReplyAfterTheThirdWritingCounts)
{
    server.SetScript([](const QByteArray&, int n) -> std::optional<QByteArray> {
        if (n < 2) return std::nullopt;
        return FakeGprsServer::Reply("E03");
    });
    EXPECT_EQ(send(packetOf(114), true), 3);
    EXPECT_EQ(server.Packets().size(), 3u);
}

TEST_F(GprsLinkTest, ReplySplitOnTheLineIsTakenWhole)
{
    // The second half follows within the read time: the packet is not sent again.
    server.SetSplitReply(10, 20);
    EXPECT_EQ(send(packetOf(114), true), 13);
    EXPECT_EQ(server.Packets().size(), 1u);
}

TEST_F(GprsLinkTest, StaleBytesOnTheLineDoNotAnswerTheNextPacket)
{
    // An acceptance left over from before must not be taken for this packet's answer.
    server.WriteRaw(FakeGprsServer::Reply("sok"));
    ASSERT_TRUE(server.WaitPending(int(FakeGprsServer::Reply("sok").size())));
    server.SetScript([](const QByteArray&, int) { return FakeGprsServer::Reply("E04"); });
    EXPECT_EQ(send(packetOf(114), true), 4);
}

TEST_F(GprsLinkTest, SendsAreSerialisedBetweenThreads)
{
    // Two senders at once: each packet arrives whole and each gets its own reply.
    std::atomic<int> results[2] = {0, 0};
    std::thread other([&] { results[1] = send(packetOf(1100), true); });
    results[0] = send(packetOf(900), true);
    other.join();
    EXPECT_EQ(results[0], 13);
    EXPECT_EQ(results[1], 13);
    const std::vector<QByteArray> packets = server.Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].size() + packets[1].size(), 2000);
}
