/*
 * Lets the user pick or type a serial port and hands it over in m_strPort. DoModal fills the list,
 * then either calls the installed runner or shows the dialog; OnOK accepts only a port that is not
 * blank.
 */
#include "app/singlewire.h"

#include "app/netformports.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

CSingleWire::Runner& runner()
{
    // A local static is built on first use, so SetRunner works even during static initialisation.
    static CSingleWire::Runner installed;
    return installed;
}

} // namespace

void CSingleWire::SetRunner(Runner r) { runner() = std::move(r); }

CSingleWire::CSingleWire(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("单个有线连接设置"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("串口号:"), this));
    m_comboPort = netform::MakeEditableList(this, IDC_PORT);
    m_comboPort->setMinimumWidth(160);
    row->addWidget(m_comboPort, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(netform::MakeDeviceLine(this, m_comboPort));
    layout->addLayout(netform::MakeOkCancelRow(this, [this] { OnOK(); }));
    netform::InstallTouchKeypad(this, {m_comboPort});
}

void CSingleWire::OnInitDialog() { netform::FillPortList(m_comboPort, QString(), true); }

int CSingleWire::DoModal()
{
    OnInitDialog();
    // The runner gets the filled dialog and its result is returned as it is; an empty function
    // given to SetRunner brings exec back.
    if (runner()) return runner()(*this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CSingleWire::OnOK()
{
    m_strPort = m_comboPort->currentText();
    if (m_strPort.trimmed().isEmpty()) {
        AfxMessageBox(QStringLiteral("请输入串口号"));
        return;
    }
    accept();
}
