#include "app/netform.h"

#include "acquisition/locks.h"
#include "app/connnetdlg.h"
#include "app/mythread.h"
#include "app/netformports.h"
#include "app/singlewire.h"
#include "app/vok_qkiv.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"

#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

std::atomic<double> g_timeScale{1.0};

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms * g_timeScale.load()));
}

// Calls step until it answers other than 1 (pending), pauseMs apart.
template <class F>
BYTE Poll(F step, int pauseMs)
{
    BYTE answer = step();
    while (answer == kNetPending) {
        Sleep(pauseMs);
        answer = step();
    }
    return answer;
}

constexpr int kFormArray = 50;      // node array of a formation
constexpr int kReformArray = 20;    // node array of a re-forming
constexpr int kCoordinatorFormed = 6;

// Opens the library on a port: network mode for the wireless network, wired mode for one
// box on a cable. 0 once the port is open.
BYTE OpenLibrary(const QString& port, bool wired)
{
    const QByteArray path = netform::ResolvePort(port).toLocal8Bit();
    std::lock_guard<std::mutex> lock(g_csNetwork);
    if (!wired) return NetOpenNetwork(path.constData(), 4800, 0, 8, 1);
    BYTE answer = NetOpen(path.constData(), 4800, 0, 8, 1);
    for (int attempt = 0; answer == kNetPending && attempt < 6; ++attempt) {
        Sleep(500);
        answer = NetOpen(path.constData(), 4800, 0, 8, 1);
    }
    if (answer != kNetDone) return answer;
    // The port opens in the background: a port that cannot be opened is a failure here, not
    // a network without nodes later.
    for (int i = 0; i < 5000 && NetGetOpenState() == 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return NetGetOpenState() == 1 ? kNetDone : kNetNotOpen;
}

struct NodeList {
    BYTE answer = kNetDone;
    int count = 0;
};

// The node list: the library's own table in wired mode; the coordinator's list, whose
// first entry carries the coordinator's state, in network mode.
NodeList ReadNodeList(std::vector<NodeStat_Struct>& nodes)
{
    NodeList list;
    std::lock_guard<std::mutex> lock(g_csNetwork);
    const int capacity = int(nodes.size());
    if (NetIsWiredMode()) {
        NetGetNodeTable(&list.count, nodes.data(), 0, capacity);
        return list;
    }
    // A coordinator that has only announced itself (not yet formed) gives its list once the
    // forming has shaken hands with it; it is there, so formation goes on.
    if (NetGetPhase() == kPhaseAnnounced) return NodeList{kNetDone, 1};
    list.answer = Poll([&] { return NetQueryNodes(&list.count, nodes.data(), 0, capacity); }, 10);
    if (list.answer != kNetDone) list.count = 0;
    return list;
}

void CloseLibrary()
{
    std::lock_guard<std::mutex> lock(g_csNetwork);
    NetClose(1);
}

QString ReformLostText(const CVOK_QKIVDoc* doc)
{
    return QStringLiteral("实验:") + doc->m_dlgInitSet.m_strProjectName + QStringLiteral("对应节点已经丢失,该实验停止!");
}

} // namespace

void CNetForm::SetTimeScale(double scale) { g_timeScale = scale; }

CNetForm::CNetForm(QWidget* frame, bool* singleWire)
    : QObject(frame), m_pFrame(frame), m_pSingleWire(singleWire), m_pConnNetDlg(new CConnNetDlg(frame))
{
    setObjectName(QStringLiteral("netForm"));
}

CNetForm::~CNetForm() = default;

const std::vector<std::pair<int, QString>>& CNetForm::Commands()
{
    static const std::vector<std::pair<int, QString>> commands = {
        {netcmd::ID_NET_WIRELESS, QStringLiteral("无线组网")},
        {netcmd::ID_NET_SINGLE_WIRE, QStringLiteral("单个有线")},
        {netcmd::ID_NET_REFORM, QStringLiteral("重新组网")},
        {netcmd::ID_NET_DELETE_NODE, QStringLiteral("删除节点")},
    };
    return commands;
}

bool CNetForm::IsNetCommand(int id)
{
    const auto& all = Commands();
    return std::any_of(all.begin(), all.end(), [id](const auto& c) { return c.first == id; });
}

bool CNetForm::IsEnabled(int id) const
{
    // One network procedure at a time: the waiting window does not block the frame.
    if (m_bBusy) return false;
    switch (id) {
    case netcmd::ID_NET_WIRELESS:
    case netcmd::ID_NET_SINGLE_WIRE: return !g_bNetworkFormed;
    case netcmd::ID_NET_REFORM:
    case netcmd::ID_NET_DELETE_NODE: return !*m_pSingleWire && g_bNetworkFormed;
    default: return false;
    }
}

void CNetForm::OnCommand(int id)
{
    switch (id) {
    case netcmd::ID_NET_WIRELESS: OnNetWireless(); break;
    case netcmd::ID_NET_SINGLE_WIRE: OnNetSingleWire(); break;
    case netcmd::ID_NET_REFORM: OnNetReform(); break;
    case netcmd::ID_NET_DELETE_NODE: OnNetDeleteNode(); break;
    default: break;
    }
}

void CNetForm::OnNetWireless()
{
    *m_pSingleWire = false;
    OnNetForm();
}

void CNetForm::OnNetSingleWire()
{
    *m_pSingleWire = true;
    OnNetForm();
}

void CNetForm::RunWaiting(const std::function<void()>& work)
{
    // The frame stays responsive to paint only: no other command runs meanwhile.
    m_bBusy = true;
    const bool wasEnabled = m_pFrame && m_pFrame->isEnabled();
    if (m_pFrame) m_pFrame->setEnabled(false);
    MyThread::Run(work);
    if (m_pFrame) m_pFrame->setEnabled(wasEnabled);
    m_bBusy = false;
}

bool CNetForm::AskWirelessSettings(QString* port, int* nodeNum, int* limit)
{
    CConnNetDlg& dlg = *m_pConnNetDlg;
    if (dlg.DoModal() != IDOK) return false;
    *port = dlg.m_strPort;
    *nodeNum = dlg.m_bPoint ? cnum::atoi(dlg.m_strPoint) : 100;
    // The limit is read and kept, but forming runs without one.
    *limit = dlg.m_bLimitTime ? cnum::atoi(dlg.m_strLimitTime) : 0;
    return true;
}

CNetForm::FormResult CNetForm::Form(int nodeNum, bool reform)
{
    FormResult result;
    // Room for every node asked for: the library writes no more than the array holds.
    result.nodes.resize(size_t(std::max(reform ? kReformArray : kFormArray, nodeNum + 1)));

    if (reform) qDebug("Start zuwang!");
    else qDebug("In startnet!");
    NodeList list = ReadNodeList(result.nodes);
    ++nodeNum;   // the coordinator's entry
    if (!reform) {
        qDebug("Start zuwang!");
        list = ReadNodeList(result.nodes);
    }
    // No answer, or an empty list: no module. Any other failure is told by its answer.
    if (list.answer != kNetDone && list.answer != kNetTimeout) {
        result.answer = list.answer;
        return result;
    }
    if (list.count <= 0) {
        qDebug("UnSet Error!");
        result.noModule = true;
        return result;
    }

    const bool wired = NetIsWiredMode();
    BYTE answer = kNetDone;
    if (result.nodes[0].nStatus == kCoordinatorFormed) {
        {
            std::lock_guard<std::mutex> lock(g_csNetwork);
            Poll([] { return NetAddNode(0); }, 1000);
        }
        if (reform) Sleep(3000);
    }
    if (wired) {
        // One box on a cable: it is found by its id, and once it has identified itself the
        // link stands as the opening left it, ready for the exchanges. No coordinator is on
        // the line to open a joining phase or to end a forming. The library's table outlives
        // its openings: the boxes of earlier links are dropped first.
        {
            std::lock_guard<std::mutex> lock(g_csNetwork);
            NetAddNode(0);
        }
        int have = 1;
        for (int id = kWiredFirstId; id <= kWiredLastId && have < nodeNum; ++id) {
            std::lock_guard<std::mutex> lock(g_csNetwork);
            if (NetAddNode(id) == kNetDone) ++have;
        }
        result.answer = have < nodeNum ? BYTE(kNetTimeout) : BYTE(kNetDone);
        if (result.answer == kNetDone) result.count = std::min(ReadNodeList(result.nodes).count, nodeNum);
        return result;
    }
    if (NetGetPhase() == kPhaseReady) {
        // A formed network is opened again for joining before it is formed anew.
        std::lock_guard<std::mutex> lock(g_csNetwork);
        answer = Poll([] { return NetReopenNetwork(0); }, 1000);
    }
    if (answer != kNetDone) {
        result.answer = answer;
        return result;
    }

    if (!reform && nodeNum > 2) Sleep(20000);
    std::lock_guard<std::mutex> lock(g_csNetwork);
    const int capacity = int(result.nodes.size());
    result.answer = Poll([&] { return NetFormNetwork(nodeNum, 0, &result.count, result.nodes.data(), capacity); },
                         1000);
    result.count = std::clamp(result.count, 0, capacity);
    return result;
}

void CNetForm::OnNetForm()
{
    const bool single = *m_pSingleWire;
    QString port;
    int nodeNum = 1;
    int limit = 4;
    if (single) {
        CSingleWire dlg(m_pFrame);
        if (dlg.DoModal() != IDOK) return;
        port = dlg.m_strPort;
    } else if (!AskWirelessSettings(&port, &nodeNum, &limit)) {
        return;
    }
    (void)limit;

    const BYTE opened = OpenLibrary(port, single);
    if (opened != kNetDone) {
        prompt().MessageBox(QStringLiteral("串口设置失败!"), appTitle(), MB_OK);
        if (opened != kNetFailed) CloseLibrary();
        return;
    }

    FormResult result;
    RunWaiting([&] { result = Form(nodeNum, false); });

    if (result.noModule) {
        prompt().MessageBox(QStringLiteral("请检查无限模块"), appTitle(), MB_OK);
        CloseLibrary();
        return;
    }
    if (result.answer == kNetTimeout || result.answer == kNetWrongPhase) {
        prompt().MessageBox(QStringLiteral("目前只有0个子节点"), appTitle(), MB_OK);
        CloseLibrary();
        return;
    }
    if (result.answer != kNetDone) {
        qDebug("UnSet Error!");
        prompt().MessageBox(cnum::qformat("cuowu:%d", int(result.answer)), appTitle(), MB_OK);
        CloseLibrary();
        return;
    }

    qDebug("0K");
    std::vector<DocAddrInfo>& nodes = AfxGetAppContext().m_nodes;
    nodes.clear();
    g_bNetworkFormed = true;
    for (int i = 1; i < result.count; ++i) {
        const NodeStat_Struct& n = result.nodes[size_t(i)];
        nodes.push_back(DocAddrInfo{n.nNodeId, n.nDeviceNo, n.nStatus, nullptr});
    }
    const QString text = single ? QStringLiteral("有线连接正常")
                                : cnum::qformat("组网成功,共获取了%ld个子节点", long(result.count - 1));
    prompt().MessageBox(text, QStringLiteral("组网信息"), MB_OK);
}

void CNetForm::OnNetReform()
{
    std::vector<DocAddrInfo>& nodes = AfxGetAppContext().m_nodes;
    for (const DocAddrInfo& n : nodes) {
        if (n.pDoc && n.pDoc->m_bTestRunning) {
            prompt().MessageBox(QStringLiteral("有实验正在进行,请等待实验结束再进行该操作!"), appTitle(), MB_OK);
            return;
        }
    }
    if (prompt().MessageBox(QStringLiteral("如果重新组网失败,原有实验将无法恢复,是否确定进行重新组网"),
                            QStringLiteral("提示"), MB_YESNO)
        != IDYES)
        return;
    QString port;   // the library stays open on the port of the formation
    int nodeNum = 0;
    int limit = 0;
    if (!AskWirelessSettings(&port, &nodeNum, &limit)) return;

    FormResult result;
    RunWaiting([&] { result = Form(nodeNum, true); });

    auto fail = [](const QString& text) {
        prompt().MessageBox(text, appTitle(), MB_OK);
        CloseLibrary();
        g_bNetworkFormed = false;
    };
    if (result.noModule) return fail(QStringLiteral("请检查无限模块"));
    if (result.answer == kNetTimeout || result.answer == kNetWrongPhase)
        return fail(QStringLiteral("目前只有0个子节点"));
    if (result.answer != kNetDone) {
        qDebug("UnSet Error!");
        return fail(cnum::qformat("cuowuqq:%d", int(result.answer)));
    }

    qDebug("0K");
    for (CVOK_QKIVDoc* doc : ReconcileNodes(nodes, result.nodes.data(), result.count)) {
        const QString text = ReformLostText(doc);
        // The run ends before its address goes: a run still exchanging would talk to the
        // coordinator's address 0.
        doc->StopRunThread();
        doc->m_nNodeAddress = 0;
        doc->m_bTestEnded = true;
        prompt().MessageBox(text, QStringLiteral("警告"), MB_OK);
    }
    prompt().MessageBox(cnum::qformat("重新组网成功,共获取了%ld个子节点", long(result.count - 1)),
                        QStringLiteral("重新组网信息"), MB_OK);
    g_bNetworkFormed = true;
}

std::vector<CVOK_QKIVDoc*> CNetForm::ReconcileNodes(std::vector<DocAddrInfo>& nodes, const NodeStat_Struct* formed,
                                                    int count)
{
    for (int i = 1; i < count; ++i) {
        const NodeStat_Struct& n = formed[i];
        auto it = std::find_if(nodes.begin(), nodes.end(),
                               [&](const DocAddrInfo& e) { return e.nDeviceNo == n.nDeviceNo; });
        if (it == nodes.end()) {
            nodes.push_back(DocAddrInfo{n.nNodeId, n.nDeviceNo, n.nStatus, nullptr});
            continue;
        }
        it->nAddress = n.nNodeId;
        it->nStatus = n.nStatus;
        if (it->pDoc) it->pDoc->m_nNodeAddress = static_cast<unsigned char>(n.nNodeId);
    }
    std::vector<CVOK_QKIVDoc*> lost;
    auto formedHas = [&](int device) {
        for (int i = 1; i < count; ++i)
            if (formed[i].nDeviceNo == device) return true;
        return false;
    };
    for (auto it = nodes.begin(); it != nodes.end();) {
        if (formedHas(it->nDeviceNo)) {
            ++it;
            continue;
        }
        if (it->pDoc) lost.push_back(it->pDoc);
        it = nodes.erase(it);
    }
    return lost;
}
