// The upload thread against a simulated server: what it sends for each document, in which
// order, what acceptance moves, and how it suspends and resumes.
#include "acquisition/acqfixture.h"
#include "acquisition/gprscommands.h"
#include "acquisition/gprsdocstate.h"
#include "acquisition/gprslink.h"
#include "document/cmdui.h"
#include "document/idoctemplate.h"
#include "platform/cnum.h"
#include "test_gprs_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <memory>

namespace {

constexpr double kScale = 0.01;   // a visit takes about 280 ms
constexpr int kVisitMs = int((CGprsLink::kStepPause + CGprsLink::kVisitPause) * kScale);

class FakeTemplate : public IDocTemplate {
public:
    std::vector<CVOK_QKIVDoc*> GetDocuments() const override { return docs; }
    CVOK_QKIVDoc* OpenDocumentFile(const QString&) override { return nullptr; }
    std::vector<CVOK_QKIVDoc*> docs;
};

class GprsUploadTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_FALSE(server.Path().empty());
        m_app.m_pDocTemplate = &docTemplate;
        link = std::make_unique<CGprsLink>();
        link->SetTimeScale(kScale);
        ASSERT_TRUE(link->m_gprsPort.Open(server.QPath()));
    }
    void TearDown() override
    {
        link.reset();   // joins the thread before the documents go
        docTemplate.docs.clear();
        docs.clear();
        views.clear();
        DocumentTest::TearDown();
    }

    // A registered acquisition test that has begun, with readings observed a minute apart.
    CVOK_QKIVDoc* addDoc(int readings, const QString& deviceId = QStringLiteral("DEV1"))
    {
        auto doc = std::make_unique<CVOK_QKIVDoc>();
        auto view = std::make_unique<AcqFakeView>();
        doc->AttachView(view.get());
        doc->m_bAcquisition = true;
        doc->m_bStarted = true;
        doc->m_bGaugesFixed = true;
        doc->m_GprsRegister.m_strDeviceId = deviceId;
        doc->m_GprsRegister.m_strUserName = QStringLiteral("user1");
        for (int i = 0; i < readings; ++i) addReading(*doc, i);
        CGprsDocState::Of(*doc).m_bGprsRegistered = 1;
        CVOK_QKIVDoc* raw = doc.get();
        docTemplate.docs.push_back(raw);
        docs.push_back(std::move(doc));
        views.push_back(std::move(view));
        return raw;
    }
    static void addReading(CVOK_QKIVDoc& doc, int i)
    {
        Data_Struct r;
        r.control = 100.0f * float(i);
        r.time = cnum::qformat("10:%02d:00", i);
        doc.m_WorkRecord.InsertReadings(doc.m_WorkRecord.m_data.size(), true, {r});
    }
    static void addLog(CVOK_QKIVDoc& doc, const char* text)
    {
        Log_Struct e;
        std::strncpy(e.text, text, 30);
        doc.m_FileRecord.m_log.push_back(e);
    }
    static CGprsDocState& state(CVOK_QKIVDoc* doc) { return CGprsDocState::Of(*doc); }
    // Lets the thread run for the time of a number of visits, to show that nothing more goes
    // out: a span of time, not a hang limit, and so not stretched under the sanitizers.
    static void runVisits(int visits)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < visits * kVisitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }
    bool waitKinds(size_t n, int timeoutMs = 8000)
    {
        return pumpUntil([&] { return server.Packets().size() >= n; }, timeoutMs);
    }
    // The registration's device ID: its own place in the test information.
    static QByteArray deviceIdOf(const QByteArray& packet)
    {
        return packet.mid(packet[14] == 11 ? 42 : 26, 20);
    }
    // Control load of a reading packet, which tells the readings apart.
    static float controlOf(const QByteArray& packet)
    {
        float f;
        std::memcpy(&f, packet.constData() + 113, 4);
        return f;
    }

    FakeGprsServer server;
    FakeTemplate docTemplate;
    std::vector<std::unique_ptr<CVOK_QKIVDoc>> docs;
    std::vector<std::unique_ptr<AcqFakeView>> views;
    std::unique_ptr<CGprsLink> link;
};

} // namespace

TEST_F(GprsUploadTest, OneReadingGoesAsInformationThenCurrentReadingOnce)
{
    CVOK_QKIVDoc* doc = addDoc(1);
    ASSERT_TRUE(link->StartUploadThread());
    ASSERT_TRUE(waitKinds(2));
    runVisits(3);
    // Observation time unchanged: no more reading packets.
    EXPECT_EQ(server.Kinds(), (std::vector<int>{11, 122}));
    EXPECT_EQ(server.Packets()[0].size(), 1516);
    EXPECT_EQ(state(doc).m_nGprsNextReading, 0);
    EXPECT_EQ(state(doc).m_strGprsLastTime, QStringLiteral("10:00:00"));

    // A second reading completes reading 0; then reading 1 is the current one.
    addReading(*doc, 1);
    ASSERT_TRUE(waitKinds(4));
    const std::vector<QByteArray> packets = server.Packets();
    EXPECT_EQ(server.Kinds(), (std::vector<int>{11, 122, 121, 122}));
    EXPECT_EQ(controlOf(packets[2]), 0.0f);
    EXPECT_EQ(controlOf(packets[3]), 100.0f);
    EXPECT_EQ(state(doc).m_nGprsNextReading, 1);

    // A log entry of the file image goes once.
    addLog(*doc, "log entry");
    ASSERT_TRUE(waitKinds(5));
    runVisits(2);
    EXPECT_EQ(server.Kinds().size(), 5u);
    EXPECT_EQ(server.Kinds().back(), 13);
    EXPECT_EQ(state(doc).m_nGprsLogsSent, 1);
}

TEST_F(GprsUploadTest, CompletedReadingAdvancesTheIndexOnlyOnAcceptance)
{
    CVOK_QKIVDoc* doc = addDoc(5);
    state(doc).m_nGprsNextReading = 2;
    // The first answer is a server error: the same reading goes again.
    server.SetScript([](const QByteArray& p, int n) -> std::optional<QByteArray> {
        if (n == 0) return FakeGprsServer::Reply("E05");
        return FakeGprsServer::AcceptAll(p, n);
    });
    ASSERT_TRUE(link->StartUploadThread());
    ASSERT_TRUE(waitKinds(2));
    ASSERT_TRUE(pumpUntil([&] { return state(doc).m_nGprsNextReading == 3; }));
    const std::vector<QByteArray> packets = server.Packets();
    EXPECT_EQ(controlOf(packets[0]), 200.0f);
    EXPECT_EQ(controlOf(packets[1]), 200.0f);
    EXPECT_EQ(packets[0][112], 1);
}

TEST_F(GprsUploadTest, DocumentsThatMustNotSendStayQuiet)
{
    CVOK_QKIVDoc* off = addDoc(2, QStringLiteral("OFF"));
    gprscmd::OnGprsOff(*off);
    state(off).m_nGprsNextReading = 0;
    addLog(*off, "not sent while off");
    CVOK_QKIVDoc* opened = addDoc(2, QStringLiteral("OPENED"));
    opened->m_bOpened = true;
    CVOK_QKIVDoc* unregistered = addDoc(2, QStringLiteral("UNREG"));
    state(unregistered).m_bGprsRegistered = 0;
    CVOK_QKIVDoc* notBegun = addDoc(2, QStringLiteral("NOTBEGUN"));
    notBegun->m_bGaugesFixed = false;
    ASSERT_TRUE(link->StartUploadThread());
    runVisits(6);
    EXPECT_TRUE(server.Packets().empty());

    // Transmission back on: the document goes on where it stood.
    gprscmd::OnGprsOn(*off);
    ASSERT_TRUE(waitKinds(1));
    EXPECT_TRUE(deviceIdOf(server.Packets()[0]).startsWith("OFF "));
    EXPECT_EQ(server.Kinds()[0], 121);
}

TEST_F(GprsUploadTest, EndedTestSendsItsEndOnceAndNoMoreLogEntries)
{
    CVOK_QKIVDoc* doc = addDoc(3);
    state(doc).m_nGprsNextReading = 1;
    addLog(*doc, "pending entry");
    doc->m_bTestEnded = true;
    ASSERT_TRUE(link->StartUploadThread());
    ASSERT_TRUE(waitKinds(1));
    runVisits(3);
    EXPECT_EQ(server.Kinds(), (std::vector<int>{14}));
    EXPECT_EQ(state(doc).m_bGprsEndSent, 1);
    EXPECT_EQ(state(doc).m_nGprsLogsSent, 0);
}

TEST_F(GprsUploadTest, FailedSendSuspendsUntilResumed)
{
    CVOK_QKIVDoc* doc = addDoc(1);
    std::atomic<bool> silent{true};
    server.SetScript([&](const QByteArray& p, int n) -> std::optional<QByteArray> {
        if (silent) return std::nullopt;
        return FakeGprsServer::AcceptAll(p, n);
    });
    QSignalSpy reset(link.get(), &CGprsLink::gprsAlarmPicturesReset);
    ASSERT_TRUE(link->StartUploadThread());
    ASSERT_TRUE(pumpUntil([&] { return link->OnUpdateGprsResume(); }));
    ASSERT_TRUE(pumpUntil([&] { return views[0]->calls.contains(QStringLiteral("OnAlarmFlash 4")); }));
    EXPECT_FALSE(views[0]->offThread);
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("请检查服务器以及通信模块,然后点击GPRS设置菜单下的恢复传输菜单!")));
    EXPECT_EQ(server.Packets().size(), 3u);   // three attempts of the test information
    // Suspended: nothing more goes out.
    runVisits(3);
    EXPECT_EQ(server.Packets().size(), 3u);
    EXPECT_EQ(state(doc).m_nGprsNextReading, -1);

    silent = false;
    link->OnGprsResume();
    EXPECT_FALSE(link->OnUpdateGprsResume());
    EXPECT_EQ(reset.count(), 1);
    // The failed packet goes again at the document's next visit and is accepted.
    ASSERT_TRUE(pumpUntil([&] { return state(doc).m_nGprsNextReading == 0; }));
    EXPECT_EQ(server.Kinds()[3], 11);
}

TEST_F(GprsUploadTest, ResumeWhileNotSuspendedIsNotKeptForLater)
{
    link->OnGprsResume();   // nothing waits: no effect
    addDoc(1);
    server.SetScript([](const QByteArray&, int) { return std::nullopt; });
    ASSERT_TRUE(link->StartUploadThread());
    ASSERT_TRUE(pumpUntil([&] { return link->OnUpdateGprsResume(); }));
    runVisits(3);
    EXPECT_TRUE(link->OnUpdateGprsResume());
    EXPECT_EQ(server.Packets().size(), 3u);
}

TEST_F(GprsUploadTest, DocumentsAreVisitedInTurnAndAClosedOneIsDroppedSafely)
{
    addDoc(1, QStringLiteral("FIRST"));
    addDoc(1, QStringLiteral("SECOND"));
    // The first document closes while its test information waits for the reply.
    std::atomic<bool> firstOnLine{false};
    server.SetScript([&](const QByteArray& p, int n) -> std::optional<QByteArray> {
        if (deviceIdOf(p).startsWith("FIRST") && n == 0) {
            firstOnLine = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return FakeGprsServer::AcceptAll(p, n);
    });
    ASSERT_TRUE(link->StartUploadThread());
    ASSERT_TRUE(pumpUntil([&] { return firstOnLine.load(); }));
    docTemplate.docs.erase(docTemplate.docs.begin());
    docs.erase(docs.begin());   // deletes the document
    ASSERT_TRUE(waitKinds(3)) << server.Kinds().size();
    const std::vector<QByteArray> packets = server.Packets();
    EXPECT_TRUE(deviceIdOf(packets[1]).startsWith("SECOND"));
    EXPECT_TRUE(deviceIdOf(packets[2]).startsWith("SECOND"));
    EXPECT_EQ(server.Kinds(), (std::vector<int>{11, 11, 122}));
}

TEST_F(GprsUploadTest, TransmissionCommandsAreEnabledByTheSwitch)
{
    CVOK_QKIVDoc* doc = addDoc(0);
    const auto enabled = [&](int id) {
        CCmdUI ui(id);
        EXPECT_TRUE(gprscmd::OnUpdateCmdUI(*doc, &ui));
        return ui.m_bEnabled;
    };
    EXPECT_FALSE(enabled(gprscmd::ID_GPRS_ON));
    EXPECT_TRUE(enabled(gprscmd::ID_GPRS_OFF));
    EXPECT_TRUE(gprscmd::OnCmdMsg(*doc, gprscmd::ID_GPRS_OFF));
    EXPECT_TRUE(enabled(gprscmd::ID_GPRS_ON));
    EXPECT_FALSE(enabled(gprscmd::ID_GPRS_OFF));
}

TEST_F(GprsUploadTest, StopsPromptlyWhileSuspendedOrIdle)
{
    server.SetScript([](const QByteArray&, int) { return std::nullopt; });
    addDoc(1);
    ASSERT_TRUE(link->StartUploadThread());
    ASSERT_TRUE(pumpUntil([&] { return link->OnUpdateGprsResume(); }));
    QElapsedTimer timer;
    timer.start();
    link->StopUploadThread();
    EXPECT_FALSE(link->IsUploadThreadRunning());
    EXPECT_LT(timer.elapsed(), hanglimit::Ms(1000));
}
