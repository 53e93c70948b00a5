#pragma once
// What the model reads of the application object and the main frame: the user level, the
// manual-record and restore requests, the acquisition-network node table, the touch-mode
// switch, the folder of the last test and the output settings. The application shell owns
// the one instance; tests make their own.

#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CPrintSetDlg;
class CVOK_QKIVDoc;
class IDocTemplate;

// The busy flags of the alarm kinds: a kind flashes once at a time.
using AlarmBusyFlags = std::array<std::atomic<bool>, 10>;

// One node of the acquisition-network node table, in formation order.
struct DocAddrInfo {
    int nAddress = 0;                 // shown "%02x"
    int nDeviceNo = 0;                // shown "%08x"
    int nStatus = 0;
    CVOK_QKIVDoc* pDoc = nullptr;     // null while the node is free
};

class CAppContext {
public:
    IDocTemplate* m_pDocTemplate = nullptr;
    unsigned char m_bManualRecord = 0;
    int m_nRestoreRequest = 0;
    int m_nUserLevel = 2;
    std::vector<DocAddrInfo> m_nodes;
    unsigned char m_bSoftKeyboard = 0;   // the main frame's touch-mode switch
    QString m_strLastTestFolder;         // where a test was last opened or saved
    // Where the file dialogs of tests start: where the last test was opened or saved, else
    // among the user's documents.
    QString TestFolder() const;
    CPrintSetDlg* m_pOutputSettings = nullptr;  // the main frame's output settings
    // Shared with the alarm flashers, which release their kind's flag when they end, even
    // after the application has gone.
    std::shared_ptr<AlarmBusyFlags> m_pAlarmBusy = std::make_shared<AlarmBusyFlags>();
};

// The application's context; a default instance exists until the shell installs its own.
CAppContext& AfxGetAppContext();
void AfxSetAppContext(CAppContext* context);

// The output settings every part reads and the settings archive stores: the main frame's
// record once the shell has registered it, else one record of the process with the defaults
// (programs and tests without a frame).
CPrintSetDlg& AfxGetOutputSettings();
