#pragma once
// The main frame's acquisition-network commands: wireless formation, the single wired link,
// re-forming with the reconciliation of the application's node table, and node deletion. The
// frame builds one with itself; it holds the frame's network-settings dialog, so Config.ini is
// read once, at start-up.

#include "acquisition/netlib/netlib.h"
#include "document/appcontext.h"

#include <QObject>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CConnNetDlg;
class CVOK_QKIVDoc;
class QWidget;

namespace netcmd {
enum : int {
    ID_NET_WIRELESS = 32880,     // "无线组网"
    ID_NET_REFORM = 32884,       // "重新组网"
    ID_NET_DELETE_NODE = 32886,  // "删除节点"
    ID_NET_SINGLE_WIRE = 32896,  // "单个有线"
};
} // namespace netcmd

class CNetForm : public QObject {
    Q_OBJECT
public:
    // singleWire: the application's single-wired-link switch.
    CNetForm(QWidget* frame, bool* singleWire);
    ~CNetForm() override;

    // The four commands with their texts on the network menu.
    static const std::vector<std::pair<int, QString>>& Commands();
    static bool IsNetCommand(int id);
    bool IsEnabled(int id) const;
    void OnCommand(int id);

    void OnNetWireless();
    void OnNetSingleWire();
    void OnNetForm();
    void OnNetReform();
    // Deleting a node has no behaviour: the command returns at once.
    void OnNetDeleteNode() {}

    CConnNetDlg& ConnNetDlg() { return *m_pConnNetDlg; }
    bool IsBusy() const { return m_bBusy; }

    // Re-forming's reconciliation by device number: formed holds the coordinator entry and
    // count - 1 nodes. Entries take their node's new address (a bound test too), new nodes
    // are appended free, entries of lost devices are removed; the tests that were bound to a
    // lost node are returned.
    static std::vector<CVOK_QKIVDoc*> ReconcileNodes(std::vector<DocAddrInfo>& nodes,
                                                     const NodeStat_Struct* formed, int count);

    // Scales the commands' own waits (1.0 in the field, smaller in tests).
    static void SetTimeScale(double scale);
    // Box ids probed on a single wired link.
    static constexpr int kWiredFirstId = 2;
    static constexpr int kWiredLastId = 0x1F;

private:
    struct FormResult {
        BYTE answer = kNetDone;
        bool noModule = false;     // the node list was empty
        std::vector<NodeStat_Struct> nodes;
        int count = 0;
    };
    // Reads the node list (the coordinator's in network mode), brings the library into a
    // phase where forming can start, waits for the nodes and forms; runs on a worker.
    static FormResult Form(int nodeNum, bool reform);
    // The dialog of the settings: port, count and limit. False when not confirmed.
    bool AskWirelessSettings(QString* port, int* nodeNum, int* limit);
    // Runs work on a worker while the waiting window shows.
    void RunWaiting(const std::function<void()>& work);

    QWidget* m_pFrame;
    bool* m_pSingleWire;
    CConnNetDlg* m_pConnNetDlg;
    bool m_bBusy = false;
};
