/*
 * Lets the user pick a network node by device number and hands back its address. DoModal refills
 * two parallel lists from the application's node table, where one index means the same node in
 * both. OnOK reads the address from the hidden list, stores it and lets AcceptAddress decide
 * whether the dialog closes.
 */
#include "app/nodechoicedlg.h"

#include "acquisition/framecodec.h"
#include "app/netformports.h"
#include "document/appcontext.h"
#include "platform/cnum.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

CNodeChoiceDlg::Runner& runner()
{
    static CNodeChoiceDlg::Runner installed;
    return installed;
}

} // namespace

void CNodeChoiceDlg::SetRunner(Runner r) { runner() = std::move(r); }

CNodeChoiceDlg::CNodeChoiceDlg(int idd, const QString& caption, const QString& text, bool freeOnly,
                               QWidget* parent)
    : QDialog(parent), m_bFreeOnly(freeOnly)
{
    setObjectName(QString::number(idd));
    setWindowTitle(caption);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(text, this), 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("设备ID"), this), 1, 0);
    m_comboDevice = new QComboBox(this);
    m_comboDevice->setObjectName(QString::number(IDC_DEVICE));
    m_comboDevice->setMinimumWidth(140);
    grid->addWidget(m_comboDevice, 1, 1);
    auto* addressLabel = new QLabel(QStringLiteral("动态地址IP"), this);
    grid->addWidget(addressLabel, 2, 0);
    m_comboAddress = new QComboBox(this);
    m_comboAddress->setObjectName(QString::number(IDC_ADDRESS));
    grid->addWidget(m_comboAddress, 2, 1);
    // The address follows the device number; it is not shown.
    addressLabel->hide();
    m_comboAddress->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(netform::MakeOkCancelRow(this, [this] { OnOK(); }));

    // Each list keeps the other at the same index.
    connect(m_comboDevice, &QComboBox::activated, m_comboAddress, &QComboBox::setCurrentIndex);
    // activated fires on a user's choice, not on setCurrentIndex, so the two connections cannot
    // chase each other. Code that sets an index must set it in both lists.
    connect(m_comboAddress, &QComboBox::activated, m_comboDevice, &QComboBox::setCurrentIndex);
}

void CNodeChoiceDlg::OnInitDialog()
{
    m_comboDevice->clear();
    m_comboAddress->clear();
    for (const DocAddrInfo& node : AfxGetAppContext().m_nodes) {
        // Skipping a bound node before either addItem keeps the rows aligned.
        if (m_bFreeOnly && node.pDoc) continue;
        m_comboDevice->addItem(cnum::qformat("%08x", unsigned(node.nDeviceNo)));
        // Written in hex because OnOK parses it as hex: address 31 becomes "1f" and is read back
        // as 31.
        m_comboAddress->addItem(cnum::qformat("%02x", unsigned(node.nAddress)));
    }
    if (m_comboDevice->count() > 0) {
        m_comboDevice->setCurrentIndex(0);
        m_comboAddress->setCurrentIndex(0);
    }
}

int CNodeChoiceDlg::DoModal()
{
    OnInitDialog();
    if (runner()) return runner()(*this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CNodeChoiceDlg::OnOK()
{
    const QString text = m_comboAddress->currentText();
    int address = 0;
    // An empty node list ends here as well, since the address text is then empty.
    if (text.isEmpty() || !HexTextToInt(text, &address)) {
        AfxMessageBox(QStringLiteral("请选择节点"));
        return;
    }
    // Stored before the last check, so after a refusal it holds the refused address; rely on it
    // only after IDOK.
    m_nAddress = address;
    if (!AcceptAddress(address)) return;
    accept();
}

bool CNodeChoiceDlg::AcceptAddress(int) { return true; }
