/*
 * Refuses an address while an open document on that node has a test that has not ended.
 */
#include "app/delnode.h"

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"

CDelNode::CDelNode(QWidget* parent)
    : CNodeChoiceDlg(IDD, QStringLiteral("删除节点"), QStringLiteral("请选择所要删除的节点:"), false, parent)
{
}

bool CDelNode::AcceptAddress(int address)
{
    // Entries without a document never block, and an address not in the list is accepted.
    for (const DocAddrInfo& node : AfxGetAppContext().m_nodes) {
        if (node.nAddress == address && node.pDoc && !node.pDoc->m_bTestEnded) {
            AfxMessageBox(QStringLiteral("该节点有实验正在进行,请结束实验并关闭对应文档"));
            return false;
        }
    }
    return true;
}
