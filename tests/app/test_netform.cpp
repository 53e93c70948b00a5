// The network commands against a simulated coordinator or data box on a pseudo-terminal:
// wireless formation, the single wired link, re-forming with its reconciliation of the node
// table, the failures and their messages, and the commands' enabled states.
#include "apptestenv.h"

#include "acquisition/netlib/netlib.h"
#include "app/connnetdlg.h"
#include "app/netform.h"
#include "app/netformports.h"
#include "app/singlewire.h"
#include "acquisition/netlib/ptypeer.h"
#include "platform/prompt.h"
#include "res/resource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <mutex>

using namespace res;

namespace {

struct Box {
    BYTE id;
    int device;
};

// A coordinator of the wireless network: it lists itself (its state in the status byte) and
// its boxes, completes forming and reopens for joining.
class Coordinator {
public:
    explicit Coordinator(PtyPeer& peer) : m_peer(peer)
    {
        peer.SetHandler([this](PtyPeer& p, const Bytes& f) {
            const BYTE c = netframe::ControlByte(f.data());
            std::lock_guard<std::mutex> lock(m_mutex);
            if (c == 0x83) p.Write(ListFrame());
            if (c == 0x84) {
                m_state = 6;
                p.Write(PtyPeer::Short(0x91, 0, 0));
            }
            if (c == 0x85) {
                m_state = 2;
                p.Write(PtyPeer::Short(0x90, 0, 0));
            }
        });
    }
    // The peer outlives the test body: it must not call into a coordinator that has gone.
    ~Coordinator() { m_peer.SetHandler(nullptr); }
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;
    void Set(BYTE state, std::vector<Box> boxes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_state = state;
        m_boxes = std::move(boxes);
    }

private:
    Bytes ListFrame() const
    {
        Bytes body{0x00, 0x00, 0x43, 0, 0, 0, m_state};
        for (const Box& b : m_boxes) {
            const auto d = unsigned(b.device);
            for (BYTE v : {b.id, BYTE(d >> 24), BYTE(d >> 16), BYTE(d >> 8), BYTE(d), BYTE(1)}) body.push_back(v);
        }
        return PtyPeer::Long(0x83, body);
    }
    PtyPeer& m_peer;
    std::mutex m_mutex;
    BYTE m_state = 2;
    std::vector<Box> m_boxes;
};

// Confirms a dialog through its own OK path; IDOK when it closed.
template <class Dlg>
int confirm(Dlg& dlg)
{
    dlg.setResult(0);
    // The OK button, as the user presses it.
    dlg.template findChild<QPushButton*>(QString::number(IDOK))->click();
    return dlg.result() == QDialog::Accepted ? IDOK : IDCANCEL;
}

class NetFormTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        NetSetTimeScale(0.02);
        CNetForm::SetTimeScale(0.01);
        netform::SetPortLister([this] { return QList<netform::PortItem>{{QString::fromStdString(peer.Path()), "pty"}}; });
        Start();
        g_bNetworkFormed = false;
    }
    void TearDown() override
    {
        CConnNetDlg::SetRunner({});
        CSingleWire::SetRunner({});
        netform::SetPortLister({});
        NetClose(1);
        NetSetTimeScale(1.0);
        CNetForm::SetTimeScale(1.0);
        g_bNetworkFormed = false;
        AfxGetAppContext().m_nodes.clear();
        ShellTest::TearDown();
    }
    // The frame's network dialog answers OK with this count (none: the checkbox cleared).
    void WirelessSettings(const QString& count)
    {
        CConnNetDlg::SetRunner([this, count](CConnNetDlg& dlg) {
            ++dialogs;
            dlg.m_checkPoint->setChecked(!count.isEmpty());
            if (!count.isEmpty()) dlg.m_comboPoint->setEditText(count);
            return confirm(dlg);
        });
    }
    std::vector<DocAddrInfo>& Nodes() { return AfxGetAppContext().m_nodes; }

    PtyPeer peer;
    ScriptedPrompt answers;
    int dialogs = 0;
};

} // namespace

TEST_F(NetFormTest, WirelessFormationFillsTheNodeTableAndFlipsTheCommands)
{
    Coordinator coordinator(peer);
    coordinator.Set(2, {{0x05, 0x0A0B0C0D}, {0x06, int(0xFE800001u)}});
    WirelessSettings(QStringLiteral("2"));
    EXPECT_TRUE(Enabled(netcmd::ID_NET_WIRELESS));
    EXPECT_TRUE(Enabled(netcmd::ID_NET_SINGLE_WIRE));
    EXPECT_FALSE(Enabled(netcmd::ID_NET_REFORM));
    EXPECT_FALSE(Enabled(ID_FILE_NEW));

    m_frame->OnCommand(netcmd::ID_NET_WIRELESS);

    ASSERT_EQ(answers.shown.size(), 1u) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(answers.shown[0].text, QStringLiteral("组网成功,共获取了2个子节点"));
    EXPECT_EQ(answers.shown[0].caption, QStringLiteral("组网信息"));
    ASSERT_EQ(Nodes().size(), 2u);
    EXPECT_EQ(Nodes()[0].nAddress, 5);
    EXPECT_EQ(Nodes()[0].nDeviceNo, 0x0A0B0C0D);
    EXPECT_EQ(unsigned(Nodes()[1].nDeviceNo), 0xFE800001u);
    EXPECT_EQ(Nodes()[1].pDoc, nullptr);
    EXPECT_TRUE(g_bNetworkFormed);
    EXPECT_FALSE(m_app->m_bWiredLink);
    // The library stays open for the exchanges with the boxes.
    EXPECT_EQ(NetGetOpenState(), 1);
    EXPECT_EQ(NetGetPhase(), kPhaseReady);

    m_frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(netcmd::ID_NET_WIRELESS));
    EXPECT_FALSE(Enabled(netcmd::ID_NET_SINGLE_WIRE));
    EXPECT_TRUE(Enabled(netcmd::ID_NET_REFORM));
    EXPECT_TRUE(Enabled(netcmd::ID_NET_DELETE_NODE));
    EXPECT_TRUE(Enabled(ID_FILE_NEW));

    // Deleting a node does nothing at all: no dialog, no message, no frame on the line.
    const size_t frames = peer.Frames().size();
    m_frame->OnCommand(netcmd::ID_NET_DELETE_NODE);
    EXPECT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(Nodes().size(), 2u);
    EXPECT_EQ(peer.Frames().size(), frames);
}

// A coordinator that has not formed yet (state 0 or 1) has only announced itself: the
// formation shakes hands, collects its list and completes, as from a joining one (state 2).
TEST_F(NetFormTest, WirelessFormationRunsFromACoordinatorNotYetFormed)
{
    for (BYTE state : {BYTE(0), BYTE(1), BYTE(2)}) {
        SCOPED_TRACE(int(state));
        answers.shown.clear();
        Coordinator coordinator(peer);
        coordinator.Set(state, {{0x05, 0x0A0B0C0D}, {0x06, 0x0A0B0C0E}});
        WirelessSettings(QStringLiteral("2"));
        m_frame->OnCommand(netcmd::ID_NET_WIRELESS);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("组网成功,共获取了2个子节点")});
        ASSERT_EQ(Nodes().size(), 2u);
        EXPECT_EQ(Nodes()[1].nDeviceNo, 0x0A0B0C0E);
        EXPECT_EQ(NetGetPhase(), kPhaseReady);
        NetClose(1);
        g_bNetworkFormed = false;
        Nodes().clear();
    }
}

TEST_F(NetFormTest, FormationWithoutTheCountAsksForAHundredNodesAndFails)
{
    Coordinator coordinator(peer);
    coordinator.Set(2, {{0x05, 5}, {0x06, 6}});
    WirelessSettings(QString());
    m_frame->OnCommand(netcmd::ID_NET_WIRELESS);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("目前只有0个子节点")});
    EXPECT_TRUE(Nodes().empty());
    EXPECT_FALSE(g_bNetworkFormed);
    EXPECT_EQ(NetGetOpenState(), 0);
}

TEST_F(NetFormTest, SingleWiredLinkFindsItsBoxAndSaysTheLinkIsUp)
{
    peer.SetHandler([](PtyPeer& p, const Bytes& f) {
        const BYTE c = netframe::ControlByte(f.data());
        // Only the box of id 4 is on the cable.
        if (c == 0x43 && f[2] == 4) p.Write(PtyPeer::Long(0x0E, {4, 0x12, 0x34, 0x56, 0x78}));
    });
    CSingleWire::SetRunner([this](CSingleWire& dlg) {
        ++dialogs;
        return confirm(dlg);
    });
    m_frame->OnCommand(netcmd::ID_NET_SINGLE_WIRE);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(answers.shown.size(), 1u) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(answers.shown[0].text, QStringLiteral("有线连接正常"));
    EXPECT_EQ(answers.shown[0].caption, QStringLiteral("组网信息"));
    ASSERT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(Nodes()[0].nAddress, 4);
    EXPECT_EQ(Nodes()[0].nDeviceNo, 0x12345678);
    EXPECT_TRUE(m_app->m_bWiredLink);
    // No coordinator is on a cable: nothing but the boxes' identification went out, and the
    // line is ready for the data box's exchanges.
    for (const Bytes& f : peer.Frames()) {
        const BYTE c = netframe::ControlByte(f.data());
        EXPECT_TRUE(c == 0x40 || c == 0x43) << int(c);
    }
    EXPECT_EQ(NetGetPhase(), kPhaseReady);
    const size_t sent = peer.Frames().size();
    const BYTE readings[3] = {0x4B, 0x04, 0x00};
    EXPECT_EQ(NetRawSend(readings, 3, FALSE), kNetDone);
    ASSERT_TRUE(peer.WaitFrames(sent + 1));
    EXPECT_EQ(netframe::ControlByte(peer.Frames().back().data()), 0x4B);
    // A single wired link is not re-formed and has no nodes to delete.
    m_frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(netcmd::ID_NET_REFORM));
    EXPECT_FALSE(Enabled(netcmd::ID_NET_DELETE_NODE));
}

TEST_F(NetFormTest, EveryWiredLinkOfAProcessStartsFromAnEmptyNodeTable)
{
    // More links than the library's node table has entries, to two boxes in turn: each link
    // lists its own box, never one of an earlier link.
    CSingleWire::SetRunner([](CSingleWire& dlg) { return confirm(dlg); });
    for (int link = 1; link <= 35; ++link) {
        const BYTE id = BYTE(4 + link % 2);
        peer.SetHandler([id](PtyPeer& p, const Bytes& f) {
            if (netframe::ControlByte(f.data()) == 0x43 && f[2] == id) p.Write(PtyPeer::Long(0x0E, {id, 0, 0, 0, id}));
        });
        answers.shown.clear();
        m_frame->OnCommand(netcmd::ID_NET_SINGLE_WIRE);
        ASSERT_EQ(answers.texts().join(QLatin1Char('|')), QStringLiteral("有线连接正常")) << "link " << link;
        ASSERT_EQ(Nodes().size(), 1u) << "link " << link;
        EXPECT_EQ(Nodes()[0].nAddress, id) << "link " << link;
        EXPECT_EQ(Nodes()[0].nDeviceNo, id) << "link " << link;
        NetClose(1);
        g_bNetworkFormed = false;
        Nodes().clear();
    }
}

TEST_F(NetFormTest, FailuresTellTheUserAndLeaveTheNetworkUnformed)
{
    struct Case {
        const char* what;
        bool wired;
        QString port;
        std::function<void(PtyPeer&)> peerSetUp;
        QString message;
    };
    const QString pty = QString::fromStdString(peer.Path());
    const std::vector<Case> cases = {
        {"no such port", true, QStringLiteral("/nonexistent/ttyX"), nullptr, QStringLiteral("串口设置失败!")},
        {"port number that names no port", true, QStringLiteral("7"), nullptr, QStringLiteral("串口设置失败!")},
        {"silent coordinator", false, pty, nullptr, QStringLiteral("串口设置失败!")},
        {"no box on the cable", true, pty, nullptr, QStringLiteral("目前只有0个子节点")},
        {"coordinator busy", false, pty,
         [](PtyPeer& p) {
             p.SetHandler([](PtyPeer& pp, const Bytes& f) {
                 if (netframe::ControlByte(f.data()) == 0x83) pp.Write(PtyPeer::Long(0x83, {0, 0, 0x43, 0, 0, 0, 7}));
             });
         },
         QStringLiteral("目前只有0个子节点")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answers.shown.clear();
        peer.SetHandler(nullptr);
        if (c.peerSetUp) c.peerSetUp(peer);
        CSingleWire::SetRunner([&c](CSingleWire& dlg) {
            dlg.m_comboPort->setEditText(c.port);
            return confirm(dlg);
        });
        CConnNetDlg::SetRunner([&c](CConnNetDlg& dlg) {
            dlg.m_checkPoint->setChecked(true);
            dlg.m_comboPoint->setEditText(QStringLiteral("1"));
            dlg.m_comboPort->setEditText(c.port);
            return confirm(dlg);
        });
        m_frame->OnCommand(c.wired ? netcmd::ID_NET_SINGLE_WIRE : netcmd::ID_NET_WIRELESS);
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        EXPECT_FALSE(g_bNetworkFormed);
        EXPECT_TRUE(Nodes().empty());
        EXPECT_EQ(NetGetOpenState(), 0);
    }
}

TEST_F(NetFormTest, CancelledSettingsSendNothing)
{
    CConnNetDlg::SetRunner([](CConnNetDlg&) { return int(IDCANCEL); });
    CSingleWire::SetRunner([](CSingleWire&) { return int(IDCANCEL); });
    m_frame->OnCommand(netcmd::ID_NET_WIRELESS);
    m_frame->OnCommand(netcmd::ID_NET_SINGLE_WIRE);
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_TRUE(peer.Frames().empty());
    EXPECT_EQ(NetGetOpenState(), 0);
}

TEST_F(NetFormTest, ReformingMovesBoundTestsAndStopsTestsOfLostNodes)
{
    Coordinator coordinator(peer);
    coordinator.Set(2, {{0x05, 0x1005}, {0x06, 0x1006}});
    WirelessSettings(QStringLiteral("2"));
    m_frame->OnCommand(netcmd::ID_NET_WIRELESS);
    ASSERT_EQ(Nodes().size(), 2u);

    CVOK_QKIVDoc* moved = Open(QStringLiteral("moved.VOK"));
    CVOK_QKIVDoc* lost = Open(QStringLiteral("lost.VOK"));
    moved->m_nNodeAddress = 5;
    Nodes()[0].pDoc = moved;
    lost->m_nNodeAddress = 6;
    lost->m_dlgInitSet.m_strProjectName = QStringLiteral("南沙大桥");
    Nodes()[1].pDoc = lost;

    // The coordinator is formed (state 6); box 0x1005 comes back at 9, 0x1006 is gone and
    // 0x1007 is new.
    coordinator.Set(6, {{0x09, 0x1005}, {0x0A, 0x1007}});
    answers.shown.clear();
    m_frame->UpdateCommandUI();
    m_frame->OnCommand(netcmd::ID_NET_REFORM);

    const QStringList expected = {QStringLiteral("如果重新组网失败,原有实验将无法恢复,是否确定进行重新组网"),
                                  QStringLiteral("实验:南沙大桥对应节点已经丢失,该实验停止!"),
                                  QStringLiteral("重新组网成功,共获取了2个子节点")};
    ASSERT_EQ(answers.texts(), expected);
    EXPECT_EQ(answers.shown[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(answers.shown[1].caption, QStringLiteral("警告"));
    EXPECT_EQ(answers.shown[2].caption, QStringLiteral("重新组网信息"));
    ASSERT_EQ(Nodes().size(), 2u);
    EXPECT_EQ(Nodes()[0].nDeviceNo, 0x1005);
    EXPECT_EQ(Nodes()[0].nAddress, 9);
    EXPECT_EQ(Nodes()[0].pDoc, moved);
    EXPECT_EQ(moved->m_nNodeAddress, 9);
    EXPECT_EQ(Nodes()[1].nDeviceNo, 0x1007);
    EXPECT_EQ(Nodes()[1].pDoc, nullptr);
    EXPECT_EQ(lost->m_nNodeAddress, 0);
    EXPECT_TRUE(lost->m_bTestEnded);
    EXPECT_FALSE(moved->m_bTestEnded);
    EXPECT_TRUE(g_bNetworkFormed);
    // The formed coordinator was opened for joining again before forming.
    bool reopened = false;
    for (const Bytes& f : peer.Frames()) reopened = reopened || netframe::ControlByte(f.data()) == 0x85;
    EXPECT_TRUE(reopened);
}

TEST_F(NetFormTest, ReformingIsRefusedWhileATestRunsAndCanBeDeclined)
{
    Coordinator coordinator(peer);
    coordinator.Set(2, {{0x05, 0x1005}});
    WirelessSettings(QStringLiteral("1"));
    m_frame->OnCommand(netcmd::ID_NET_WIRELESS);
    ASSERT_EQ(Nodes().size(), 1u);
    CVOK_QKIVDoc* doc = Open(QStringLiteral("running.VOK"));
    Nodes()[0].pDoc = doc;
    doc->m_bTestRunning = true;
    answers.shown.clear();
    dialogs = 0;
    const size_t frames = peer.Frames().size();

    m_frame->OnCommand(netcmd::ID_NET_REFORM);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("有实验正在进行,请等待实验结束再进行该操作!")});
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(peer.Frames().size(), frames);

    doc->m_bTestRunning = false;
    answers.shown.clear();
    answers.answers = {IDNO};
    m_frame->OnCommand(netcmd::ID_NET_REFORM);
    EXPECT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(peer.Frames().size(), frames);
    EXPECT_TRUE(g_bNetworkFormed);
}

TEST_F(NetFormTest, FailedReformingClosesTheLibraryButKeepsTheEntries)
{
    Coordinator coordinator(peer);
    coordinator.Set(2, {{0x05, 0x1005}});
    WirelessSettings(QStringLiteral("1"));
    m_frame->OnCommand(netcmd::ID_NET_WIRELESS);
    ASSERT_TRUE(g_bNetworkFormed);

    // The coordinator went quiet: the node list cannot be read.
    peer.SetHandler(nullptr);
    answers.shown.clear();
    m_frame->OnCommand(netcmd::ID_NET_REFORM);
    EXPECT_EQ(answers.shown.back().text, QStringLiteral("请检查无限模块"));
    EXPECT_FALSE(g_bNetworkFormed);
    EXPECT_EQ(NetGetOpenState(), 0);
    ASSERT_EQ(Nodes().size(), 1u);
    EXPECT_EQ(Nodes()[0].nDeviceNo, 0x1005);
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(Enabled(netcmd::ID_NET_WIRELESS));
    EXPECT_FALSE(Enabled(netcmd::ID_NET_REFORM));
}

TEST(NetFormReconcile, MatchesByDeviceNumber)
{
    CVOK_QKIVDoc kept;
    CVOK_QKIVDoc gone;
    kept.m_nNodeAddress = 3;
    gone.m_nNodeAddress = 4;
    std::vector<DocAddrInfo> nodes = {
        {3, 0x100, 1, &kept}, {4, 0x200, 1, &gone}, {5, 0x300, 1, nullptr}, {7, 0x400, 1, nullptr}};
    // Entry 0 is the coordinator; 0x100 moves to 8, 0x400 keeps 7, 0x500 is new.
    const NodeStat_Struct formed[] = {{0, 0x43000000, 2}, {8, 0x100, 17}, {7, 0x400, 17}, {9, 0x500, 17}};
    const std::vector<CVOK_QKIVDoc*> lost = CNetForm::ReconcileNodes(nodes, formed, 4);

    ASSERT_EQ(lost, std::vector<CVOK_QKIVDoc*>{&gone});
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].nAddress, 8);
    EXPECT_EQ(nodes[0].nStatus, 17);
    EXPECT_EQ(nodes[0].pDoc, &kept);
    EXPECT_EQ(kept.m_nNodeAddress, 8);
    EXPECT_EQ(nodes[1].nDeviceNo, 0x400);
    EXPECT_EQ(nodes[2].nDeviceNo, 0x500);
    EXPECT_EQ(nodes[2].nAddress, 9);
    EXPECT_EQ(nodes[2].pDoc, nullptr);
    // Reconciling leaves the lost test to the command: its address is still the old one.
    EXPECT_EQ(gone.m_nNodeAddress, 4);

    // A formed list with the coordinator alone removes every entry.
    EXPECT_EQ(CNetForm::ReconcileNodes(nodes, formed, 1), std::vector<CVOK_QKIVDoc*>{&kept});
    EXPECT_TRUE(nodes.empty());
}

TEST_F(NetFormTest, APulledAdapterShowsThePortsErrorBoxAndTheLineOpensAgain)
{
    ASSERT_EQ(NetOpen(peer.Path().c_str(), 4800, 0, 8, 1), kNetDone);
    ASSERT_TRUE(QTest::qWaitFor([] { return NetGetOpenState() == 1; }, 5000));
    peer.Hangup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.shown.empty(); }, 5000));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].caption, QStringLiteral("Application Error"));
    // The read or the write may meet the hang-up first; either is told once.
    const QString& text = answers.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("WARNING:  ReadFile() Failed with the following error: \n"))
                || text.startsWith(QStringLiteral("WARNING:  WriteFile() Failed with the following error: \n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nPort: ") + QString::fromStdString(peer.Path()) + QLatin1Char('\n')));
    // The box may come up before the library has finished closing the line.
    EXPECT_TRUE(QTest::qWaitFor([] { return NetGetOpenState() == 0; }, 5000));
    EXPECT_EQ(answers.shown.size(), 1u);

    PtyPeer again;
    ASSERT_EQ(NetOpen(again.Path().c_str(), 4800, 0, 8, 1), kNetDone);
    EXPECT_TRUE(QTest::qWaitFor([] { return NetGetOpenState() == 1; }, 5000));
}
