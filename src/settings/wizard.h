#pragma once
// The new-test wizard: three pages, copies of the document's project information, loading
// scheme and gauge settings, which the document takes back when the wizard ends with OK.
// The window that shows the pages installs itself as the wizard's runner.

#include "settings/datasetdlg.h"
#include "settings/initsetdlg.h"
#include "settings/sensorsetdlg.h"

#include <functional>

class CVOK_QKIVDoc;

class CWizard {
public:
    using Runner = std::function<int(CWizard&)>;

    // Stores the owning document and builds the pages as copies of its records.
    void SetDocument(CVOK_QKIVDoc* doc);
    // Shows the pages; IDOK after a successful finish, IDCANCEL otherwise (also when no
    // window has been installed to show them).
    int DoModal();

    static void SetRunner(Runner runner);

    CVOK_QKIVDoc* m_pDoc = nullptr;
    CInitSetDlg m_initPage;
    CDataSetDlg m_dataPage;
    CSensorSetDlg m_sensorPage;
};
