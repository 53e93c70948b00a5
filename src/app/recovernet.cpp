#include "app/recovernet.h"

#include "app/doctemplate.h"
#include "app/mainfrm.h"
#include "app/vok_qkiv.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"

#include <algorithm>

CRecoverNet::CRecoverNet(QWidget* parent)
    : CNodeChoiceDlg(IDD, QStringLiteral("原有节点信息"), QStringLiteral("请选择所要恢复的节点:"), true, parent)
{
}

void CRecoverNet::OnRecoverProject(CVOK_QKIVApp& app)
{
    CAppContext& ctx = app.Context();
    ctx.m_nRestoreRequest = 1;
    int address = 0;
    {
        CRecoverNet dlg(app.GetMainWnd());
        if (dlg.DoModal() != IDOK) {
            ctx.m_nRestoreRequest = 0;
            return;
        }
        address = dlg.m_nAddress;
    }

    CDocTemplate* tmpl = app.GetDocTemplate();
    const std::vector<CVOK_QKIVDoc*> before = tmpl->GetDocuments();
    app.OnFileOpen();
    // The recovery is the document the open added; a cancelled or refused open adds none.
    CVOK_QKIVDoc* restored = nullptr;
    for (CVOK_QKIVDoc* doc : tmpl->GetDocuments())
        if (std::find(before.begin(), before.end(), doc) == before.end() && doc->m_bRestore) restored = doc;
    if (!restored) {
        ctx.m_nRestoreRequest = 0;
        return;
    }

    // A restored test is a networked one, whatever the open path marked.
    restored->m_bAcquisition = true;
    restored->m_nNodeAddress = static_cast<unsigned char>(address);
    for (DocAddrInfo& node : ctx.m_nodes) {
        if (node.nAddress != address) continue;
        restored->m_dlgInitSet.m_strDeviceId = cnum::qformat("%08x", unsigned(node.nDeviceNo));
        restored->m_dlgInitSet.m_strDeviceIp = cnum::qformat("%02x", unsigned(node.nAddress));
        // The node now carries this test: no new test or second recovery may take it, and
        // closing the test frees it again.
        if (!node.pDoc) node.pDoc = restored;
        break;
    }
}
