// Exchanges of a document with its data box over the network library, against a simulated
// box on a pseudo-terminal: requests on the wire, accepted and refused replies, tries and
// alarms, the load coefficient update and the connection of a new networked test.

#include "acqfixture.h"

#include "acquisition/acqtiming.h"
#include "acquisition/framecodec.h"
#include "acquisition/locks.h"
#include "acquisition/netlib/netlib.h"
#include "acquisition/testrungate.h"
#include "acquisition/testrunbox.h"
#include "acquisition/netlib/ptypeer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr BYTE kBox = 0x05;
constexpr double kScale = 0.04;

Bytes Short(BYTE c, BYTE a, BYTE s) { return PtyPeer::Short(c, a, s); }
Bytes Long(BYTE c, BYTE a, const Bytes& data)
{
    Bytes body(data.size() + 1);
    body[0] = a;
    std::copy(data.begin(), data.end(), body.begin() + 1);
    return PtyPeer::Long(c, body);
}

// A data box: acknowledges every request and answers the queries it has a reply for.
struct SimBox {
    std::mutex lock;
    bool answer = true;          // false: the box is silent
    bool answerData = true;      // false: acknowledgements only
    BYTE replyAddress = kBox;    // address the replies carry
    std::map<BYTE, Bytes> data;  // request control byte -> data reply without the address
    std::map<BYTE, BYTE> dataControl{{0x4B, 0x0B}, {0x4A, 0x0A}, {0x45, 0x05}, {0x44, 0x09}};
    std::vector<Bytes> requests;

    void Handle(PtyPeer& peer, const Bytes& frame)
    {
        std::lock_guard<std::mutex> g(lock);
        requests.push_back(frame);
        if (!answer) return;
        const BYTE control = frame[0] == 0x10 ? frame[1] : frame[4];
        peer.Write(Short(0x01, replyAddress, 0));
        auto reply = data.find(control);
        if (answerData && reply != data.end()) peer.Write(Long(dataControl[control], replyAddress, reply->second));
    }
    // The test changes the box while the peer's reader thread may be answering.
    template <class Change>
    void Set(Change change)
    {
        std::lock_guard<std::mutex> g(lock);
        change(*this);
    }
    std::vector<Bytes> Requests()
    {
        std::lock_guard<std::mutex> g(lock);
        return requests;
    }
    size_t RequestCount()
    {
        std::lock_guard<std::mutex> g(lock);
        return requests.size();
    }
    Bytes LastRequest()
    {
        std::lock_guard<std::mutex> g(lock);
        return requests.empty() ? Bytes{} : requests.back();
    }
};

// Readings reply of channels 0 and 1 (words 0x000065 and 0x0003E9) with A/D 0x0800.
const Bytes kReadings{0x00, 0x03, 0x00, 0x00, 0x65, 0x00, 0x03, 0xE9, 0x08, 0x00};
// Readings reply of channels 0, 1 and 2.
const Bytes kThreeGauges{0x00, 0x07, 0x00, 0x00, 0x65, 0x00, 0x03, 0xE9, 0x00, 0x00, 0x01, 0x08, 0x00};
// A/D range low 456, high 3716.
const Bytes kAdRange{0x00, 0x00, 0x00, 0x01, 0xC8, 0x0E, 0x84};

class ExchangeTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        acqtiming::SetTimeScale(kScale);
        peer.SetHandler([this](PtyPeer& p, const Bytes& f) { box.Handle(p, f); });
        ASSERT_EQ(NetOpen(peer.Path().c_str(), 4800, 0, 8, 1), kNetDone);
        for (int i = 0; i < hanglimit::Ms(2000) && NetGetOpenState() == 2; ++i) QThread::msleep(1);
        ASSERT_EQ(NetGetOpenState(), 1);
        doc = std::make_unique<CVOK_QKIVDoc>();
        doc->m_nNodeAddress = kBox;
        doc->m_nAdLow = 456;
        doc->m_nAdHigh = 3716;
        doc->m_fRunPressureCoef = 1.8406f;
        doc->AttachView(&view);
        box.Set([](SimBox& b) {
            b.data[0x4B] = kReadings;
            b.data[0x4A] = kAdRange;
        });
    }
    void TearDown() override
    {
        doc->AttachView(nullptr);
        doc.reset();
        NetClose(1);
        acqtiming::SetTimeScale(1.0);
        DocumentTest::TearDown();
    }

    int readReadings(bool alarm)
    {
        char present[17] = {};
        float values[16] = {};
        float load = 0;
        return doc->ReadReadings(present, values, &load, alarm);
    }
    // Nothing went on the wire since the box had before requests: a readings exchange made
    // now is the next request the box sees.
    void expectNothingSentSince(size_t before)
    {
        box.Set([](SimBox& b) { b.answer = true; });
        ASSERT_EQ(readReadings(false), 0);
        const std::vector<Bytes> requests = box.Requests();
        ASSERT_GT(requests.size(), before);
        EXPECT_EQ(requests[before], (Bytes{0x10, 0x4B, 0x05, 0x00, 0x50, 0x16}));
    }
    int alarms()
    {
        QCoreApplication::processEvents();
        return view.count(QStringLiteral("OnAlarmFlash 3"));
    }

    SimBox box;
    PtyPeer peer;
    AcqFakeView view;
    std::unique_ptr<CVOK_QKIVDoc> doc;
};

} // namespace

TEST_F(ExchangeTest, ReadingsExchangeConvertsTheReplyOfItsBox)
{
    char present[17] = {};
    float values[16] = {};
    float load = 0;
    doc->m_nReadFailures = 2;
    ASSERT_EQ(doc->ReadReadings(present, values, &load, true), 0);
    EXPECT_EQ(box.LastRequest(), (Bytes{0x10, 0x4B, 0x05, 0x00, 0x50, 0x16}));
    EXPECT_EQ(present[0], 1);
    EXPECT_EQ(present[1], 1);
    EXPECT_EQ(present[2], 0);
    EXPECT_NEAR(values[0], 0.12524f, 1e-5f);
    EXPECT_NEAR(values[1], 1.24124f, 1e-5f);
    EXPECT_NEAR(load, 2930.872f, 0.01f);
    EXPECT_EQ(doc->m_nReadFailures, 0);
    EXPECT_EQ(alarms(), 0);
}

TEST_F(ExchangeTest, ThreeFailedReadingsExchangesInARowRaiseOneAlarm)
{
    box.Set([](SimBox& b) { b.answer = false; });
    EXPECT_EQ(readReadings(true), -1);
    EXPECT_EQ(box.RequestCount(), 3u);   // three tries
    EXPECT_EQ(readReadings(true), -1);
    EXPECT_EQ(alarms(), 0);
    EXPECT_EQ(doc->m_nReadFailures, 2);
    EXPECT_EQ(readReadings(true), -1);
    EXPECT_EQ(alarms(), 1);
    EXPECT_EQ(doc->m_nReadFailures, 0);
    EXPECT_FALSE(view.offThread);

    // A success in between starts the count again; without the alarm switch none is raised.
    EXPECT_EQ(readReadings(true), -1);
    box.Set([](SimBox& b) { b.answer = true; });
    EXPECT_EQ(readReadings(true), 0);
    box.Set([](SimBox& b) { b.answer = false; });
    EXPECT_EQ(readReadings(true), -1);
    EXPECT_EQ(readReadings(false), -1);
    EXPECT_EQ(readReadings(false), -1);
    EXPECT_EQ(alarms(), 1);
    EXPECT_EQ(doc->m_nReadFailures, 3);
}

// Replies of another box's address fail the exchanges that check it and pass the others.
TEST_F(ExchangeTest, RepliesOfAnotherAddress)
{
    box.Set([](SimBox& b) { b.replyAddress = 0x06; });
    int high = 0, low = 0;
    EXPECT_EQ(doc->ReadAdRange(&high, &low, true), 0);
    EXPECT_EQ(high, 3716);
    EXPECT_EQ(low, 456);
    EXPECT_EQ(doc->SendControl(framecodec::kTypePause, false), 0);
    EXPECT_EQ(box.LastRequest(), (Bytes{0x10, 0x46, 0x05, 0x04, 0x4F, 0x16}));
    char flags[18] = {1, 1};
    flags[16] = 1;
    EXPECT_EQ(doc->SendSetup(flags, 1.8406f), 0);
    EXPECT_EQ(alarms(), 0);

    EXPECT_EQ(readReadings(false), -1);
    EXPECT_EQ(doc->SendLoadValues(300), -1);
    EXPECT_EQ(alarms(), 1);   // the load values alarm; readings without the switch do not
}

TEST_F(ExchangeTest, LoadValuesDetectionAndPressureExchanges)
{
    doc->m_nStartCorrection = 20;
    ASSERT_EQ(doc->SendLoadValues(300), 0);
    EXPECT_EQ(box.LastRequest(),
              (Bytes{0x68, 0x0A, 0x0A, 0x68, 0x47, 0x05, 0x01, 0x2C, 0x00, 0x14, 0x00, 0x14, 0x1E, 0x14, 0x4F, 0x16}));

    // Detection: gauges 1 and 3 found; gauge 3 was found at connection and had been dropped.
    box.Set([](SimBox& b) { b.data[0x45] = {0x00, 0x05, 0x00}; });
    doc->m_bRunGaugeInUse.fill(false);
    doc->m_bRunGaugeInUse[0] = true;
    doc->m_bGaugePresent[2] = 1;
    char flags[17] = {};
    ASSERT_EQ(doc->DetectSensors(flags), 0);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    EXPECT_TRUE(doc->m_bRunGaugeInUse[2]);
    EXPECT_EQ(doc->m_bGaugeReturned, 1);

    box.Set([](SimBox& b) { b.data[0x44] = {0x08, 0x00}; });
    float load = 0;
    ASSERT_EQ(doc->ReadPressure(&load), 0);
    EXPECT_NEAR(load, (0x800 - 456) * 1.841f, 0.01f);

    // A box that only acknowledges fails the pressure query after three tries.
    box.Set([](SimBox& b) { b.answerData = false; });
    EXPECT_EQ(doc->ReadPressure(&load), -1);
    EXPECT_EQ(alarms(), 1);
}

TEST_F(ExchangeTest, StartControlUnderThePressureMaskAndItsWait)
{
    EXPECT_EQ(doc->SendControl(framecodec::kTypeStartLoad, true), 0);
    expectNothingSentSince(0);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(doc->SendControl(framecodec::kTypeStartLoad, false), 0);
    EXPECT_GE(timer.elapsed(), qint64(3000 * kScale * 0.9));
    EXPECT_EQ(box.LastRequest(), (Bytes{0x10, 0x46, 0x05, 0x01, 0x4C, 0x16}));

    // An unknown frame kind is refused and nothing is sent.
    BYTE frame[6] = {0x10, 0x46, 0x05, 0x04, 0x4F, 0x16};
    const size_t before = box.RequestCount();
    EXPECT_NE(doc->IOSend(frame, 6, 2), kNetDone);
    expectNothingSentSince(before);
}

TEST_F(ExchangeTest, LoadCoefficientFollowsTheNearestCalibrationPoint)
{
    CConversionDlg& c = doc->m_dlgDataSet.m_conversion;
    c.m_fSensorRatedPa = 60.0f;
    c.m_nCalPairs = 2;
    c.m_fCalStress[0] = 500;
    c.m_fCalPa[0] = 25;
    c.m_fCalStress[1] = 1000;
    c.m_fCalPa[1] = 40;
    doc->HandSettingsToRun();
    const float expected = 60.0f * 1000.0f / (3260.0f * 40.0f);

    // Point 1 is nearest 800 kN: the new coefficient goes to the box as a setup frame.
    ASSERT_TRUE(doc->UpdateSetupForLoad(800));
    EXPECT_FLOAT_EQ(doc->m_fRunPressureCoef, expected);
    const Bytes setup = box.LastRequest();
    ASSERT_EQ(setup.size(), 13u);
    EXPECT_EQ(setup[4], 0x48);
    EXPECT_EQ(setup[8], 0x12);
    EXPECT_EQ((setup[9] << 8) | setup[10], 460);

    // Unchanged: nothing is sent.
    const size_t before = box.RequestCount();
    EXPECT_TRUE(doc->UpdateSetupForLoad(800));
    expectNothingSentSince(before);

    // A box that does not take the new value keeps the old one in use.
    box.Set([](SimBox& b) { b.answer = false; });
    EXPECT_FALSE(doc->UpdateSetupForLoad(500));
    EXPECT_FLOAT_EQ(doc->m_fRunPressureCoef, expected);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("设置传感器错误!"));

    // An empty A/D range gives no coefficient at all: the engineer is told once, and the
    // step goes on with the coefficient in force instead of being repeated for good.
    m_prompt.shown.clear();
    doc->m_nAdHigh = doc->m_nAdLow;
    const size_t sent = box.RequestCount();
    EXPECT_TRUE(doc->UpdateSetupForLoad(500));
    EXPECT_TRUE(doc->UpdateSetupForLoad(300));
    EXPECT_FLOAT_EQ(doc->m_fRunPressureCoef, expected);
    EXPECT_EQ(box.RequestCount(), sent);
    EXPECT_EQ(m_prompt.texts(),
              QStringList{QStringLiteral("设置传感器错误!压力传感器的A/D上限与下限相同，荷载按原系数换算，请检查换算设置。")});
}

TEST_F(ExchangeTest, ApplyLoadSendsTargetAndStart)
{
    doc->m_nTargetLoad = 400;
    EXPECT_EQ(doc->ApplyLoad(), 0);
    ASSERT_GE(box.RequestCount(), 2u);
    EXPECT_EQ(box.Requests()[0][4], 0x47);
    EXPECT_EQ((box.Requests()[0][6] << 8) | box.Requests()[0][7], 400);
    EXPECT_EQ(box.Requests()[1], (Bytes{0x10, 0x46, 0x05, 0x01, 0x4C, 0x16}));

    box.Set([](SimBox& b) { b.answer = false; });
    EXPECT_EQ(doc->ApplyLoad(), -1);
}

TEST_F(ExchangeTest, ConnectingANewTestTakesTheBoxGaugesAndItsNode)
{
    box.Set([](SimBox& b) { b.data[0x4B] = kThreeGauges; });
    doc->m_dlgInitSet.m_strDeviceIp = QStringLiteral("05");
    doc->m_dlgInitSet.m_strDeviceId = QStringLiteral("0000ABCD");
    m_app.m_nodes.push_back({0x05, 0xABCD, 0, nullptr});
    ASSERT_TRUE(doc->ConnectDataBox());
    EXPECT_TRUE(m_prompt.shown.empty());
    for (int ch = 0; ch < 16; ++ch) {
        EXPECT_EQ(doc->m_bRunGaugeInUse[size_t(ch)], ch < 3) << ch;
        EXPECT_EQ(doc->m_bGaugePresent[ch], ch < 3 ? 1 : 0);
        EXPECT_EQ(doc->m_dlgSensorSet.m_bEnable[ch] != 0, ch < 3);
    }
    EXPECT_NEAR(doc->m_fGaugeZero[1], 1.24124f, 1e-5f);
    EXPECT_EQ(doc->m_dlgDataSet.m_nAdLow, 456);
    EXPECT_EQ(doc->m_dlgDataSet.m_conversion.m_nAdHigh, 3716);
    EXPECT_EQ(doc->m_bBoxConnected, 1);
    EXPECT_EQ(m_app.m_nodes[0].pDoc, doc.get());
    ASSERT_TRUE(doc->m_hRunThread);
    EXPECT_FALSE(doc->m_hRunThread->IsFinished());   // created suspended
}

TEST_F(ExchangeTest, ConnectionRefusals)
{
    doc->m_dlgInitSet.m_strProjectName = QStringLiteral("北区");
    doc->m_dlgInitSet.m_strDeviceIp = QStringLiteral("05");
    doc->m_dlgInitSet.m_strDeviceId = QStringLiteral("0000ABCD");
    {
        SCOPED_TRACE("readings answered, A/D range not");
        box.Set([](SimBox& b) { b.dataControl[0x4A] = 0x04; });   // a reply of a kind no exchange expects
        doc->m_nAdHigh = 4000;
        EXPECT_FALSE(doc->ConnectDataBox());
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("实验:北区,IP: 5与数据盒连接失败，无法创建新文档"));
        EXPECT_EQ(doc->m_dlgDataSet.m_nAdHigh, 4000);   // copied whatever the result
        EXPECT_FALSE(doc->m_hRunThread);
        box.Set([](SimBox& b) { b.dataControl[0x4A] = 0x0A; });
    }
    {
        SCOPED_TRACE("no answer");
        box.Set([](SimBox& b) { b.answer = false; });
        EXPECT_FALSE(doc->ConnectDataBox());
        EXPECT_TRUE(m_prompt.lastText().endsWith(QStringLiteral("若多次出现该现象请尝试重新组网")));
        box.Set([](SimBox& b) { b.answer = true; });
    }
    {
        SCOPED_TRACE("node of another test");
        CVOK_QKIVDoc other;
        m_app.m_nodes.push_back({0x05, 0xABCD, 0, &other});
        EXPECT_FALSE(doc->ConnectDataBox());
        EXPECT_EQ(m_app.m_nodes[0].pDoc, &other);
        EXPECT_FALSE(doc->m_hRunThread);
        m_app.m_nodes.clear();
    }
    {
        SCOPED_TRACE("address that is no hex number");
        doc->m_dlgInitSet.m_strDeviceIp = QStringLiteral("5G");
        const size_t requests = box.RequestCount();
        EXPECT_FALSE(doc->ConnectDataBox());
        EXPECT_EQ(box.RequestCount(), requests);
        doc->m_dlgInitSet.m_strDeviceIp = QStringLiteral("05");
    }
    {
        SCOPED_TRACE("device number differs: warned, bound all the same");
        m_app.m_nodes.push_back({0x05, 0x1234, 0, nullptr});
        EXPECT_TRUE(doc->ConnectDataBox());
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("ID和IP信息不对"));
        EXPECT_EQ(m_app.m_nodes[0].pDoc, doc.get());
    }
}

// With the field's waits an exchange with a silent box lasts about 15 s; a stop of the run ends
// it within a second (ten under the sanitizers) and leaves the network lock free, on the run
// thread and on its helpers.
TEST_F(ExchangeTest, AStopEndsTheExchangesOfTheRunWithASilentBoxAtOnce)
{
    acqtiming::SetTimeScale(1.0);
    box.Set([](SimBox& b) { b.answer = false; });
    std::atomic<int> exitCode{-1};
    std::thread run([&] {
        RunGate::Scope scope(&doc->m_runGate);
        char present[17] = {};
        float values[16] = {};
        float load = 0;
        try {
            doc->Box().ReadReadings(present, values, &load, false);
        } catch (const RunExit& exit) {
            exitCode = exit.code;
        }
    });
    ASSERT_TRUE(pumpUntil([&] { return box.RequestCount() >= 1; }));
    QElapsedTimer stopping;
    stopping.start();
    doc->RequestRunStop();
    run.join();
    EXPECT_LT(stopping.elapsed(), hanglimit::Ms(1000));
    EXPECT_EQ(exitCode, RunGate::kStopExitCode);
    {
        std::unique_lock<std::mutex> network(g_csNetwork, std::try_to_lock);
        EXPECT_TRUE(network.owns_lock());
    }

    // The pause command's helper sends the hold command to the same silent box.
    doc->m_runGate.Reset();
    doc->OnPauseTest();
    ASSERT_TRUE(pumpUntil([&] { return box.RequestCount() >= 2; }));
    stopping.restart();
    doc->StopRunThread();
    EXPECT_LT(stopping.elapsed(), hanglimit::Ms(1000));
    EXPECT_EQ(doc->m_lPausePending, 0);
}
