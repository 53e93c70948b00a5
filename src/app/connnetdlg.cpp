/*
 * Keeps the network formation choices in members and copies them to and from the controls. The
 * constructor builds the controls and reads the starting values; each DoModal refills the lists
 * from the members before the dialog or the installed runner takes over. UpdateData goes the other
 * way, on a check box click and on OK, so text typed before a cancel stays in the controls but
 * reaches the members only if one of these ran.
 */
#include "app/connnetdlg.h"

#include "app/netformports.h"
#include "app/profilefile.h"
#include "platform/programdir.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Held inside a function, the runner is built on first use, so SetRunner works at whatever point
// of start-up it is called.
CConnNetDlg::Runner& runner()
{
    static CConnNetDlg::Runner installed;
    return installed;
}

constexpr int kMaxValueChars = 260;

// Hands kDefault to the lookup as its fallback and cuts the result to 260 characters.
QString readValue(const CProfileFile& ini, const char* key)
{
    return ini.GetString(QStringLiteral("NetWordInfo"), QString::fromLatin1(key),
                         QString::fromLatin1(CConnNetDlg::kDefault))
        .left(kMaxValueChars);
}

} // namespace

void CConnNetDlg::SetRunner(Runner r) { runner() = std::move(r); }

CConnNetDlg::CConnNetDlg(QWidget* parent) : CDialogExt(IDD, parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("组网"));

    auto* group = new QGroupBox(QStringLiteral("条件选择"), this);
    auto* grid = new QGridLayout(group);
    m_checkPoint = new QCheckBox(QStringLiteral("子节点个数"), group);
    m_checkPoint->setObjectName(QString::number(IDC_POINT_CHECK));
    m_comboPoint = netform::MakeEditableList(group, IDC_POINT);
    m_checkLimit = new QCheckBox(QStringLiteral("组网限时(秒):"), group);
    m_checkLimit->setObjectName(QString::number(IDC_LIMIT_CHECK));
    m_comboLimit = netform::MakeEditableList(group, IDC_LIMIT);
    grid->addWidget(m_checkPoint, 0, 0);
    grid->addWidget(m_comboPoint, 0, 1);
    grid->addWidget(m_checkLimit, 1, 0);
    grid->addWidget(m_comboLimit, 1, 1);
    // The time limit is not offered.
    m_checkLimit->hide();
    m_comboLimit->hide();

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(new QLabel(QStringLiteral("端口："), this));
    m_comboPort = netform::MakeEditableList(this, IDC_PORT);
    m_comboPort->setMinimumWidth(160);
    portRow->addWidget(m_comboPort, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(portRow);
    layout->addWidget(netform::MakeDeviceLine(this, m_comboPort));
    layout->addLayout(netform::MakeOkCancelRow(this, [this] { accept(); }));

    // The signal is clicked, which setChecked does not emit: OnInitDialog can set the boxes
    // without UpdateData overwriting members from half-filled controls.
    connect(m_checkPoint, &QCheckBox::clicked, this, &CConnNetDlg::OnCheckClicked);
    connect(m_checkLimit, &QCheckBox::clicked, this, &CConnNetDlg::OnCheckClicked);
    netform::InstallTouchKeypad(this, {m_comboPoint, m_comboLimit, m_comboPort});

    // Read once; nothing writes these keys back.
    const CProfileFile ini(programFile(QStringLiteral("Config.ini")));
    m_strPoint = readValue(ini, "Point");
    m_strLimitTime = readValue(ini, "LimitTime");
    m_strPort = readValue(ini, "Port");
}

void CConnNetDlg::OnInitDialog()
{
    netform::FillPortList(m_comboPort, m_strPort, false);
    netform::FillList(m_comboLimit,
                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                       QStringLiteral("5"), QStringLiteral("10")},
                      m_strLimitTime);
    QStringList counts;
    for (int i = 1; i <= 8; ++i) counts << QString::number(i);
    netform::FillList(m_comboPoint, counts, m_strPoint);
    m_checkPoint->setChecked(m_bPoint != 0);
    m_checkLimit->setChecked(m_bLimitTime != 0);
    // Set here as well because no click has happened yet to bring the lists in line with their
    // boxes.
    m_comboPoint->setEnabled(m_bPoint != 0);
    m_comboLimit->setEnabled(m_bLimitTime != 0);
}

int CConnNetDlg::DoModal()
{
    // Comes before the runner is asked, so a runner finds the controls filled just as a user
    // would.
    OnInitDialog();
    if (runner()) return runner()(*this);
    return CDialogExt::DoModal();
}

void CConnNetDlg::UpdateData()
{
    m_bPoint = m_checkPoint->isChecked() ? 1 : 0;
    m_bLimitTime = m_checkLimit->isChecked() ? 1 : 0;
    m_strPoint = m_comboPoint->currentText();
    m_strLimitTime = m_comboLimit->currentText();
    m_strPort = m_comboPort->currentText();
}

void CConnNetDlg::OnCheckClicked()
{
    UpdateData();
    m_comboPoint->setEnabled(m_bPoint != 0);
    m_comboLimit->setEnabled(m_bLimitTime != 0);
}

// Each failed check returns before the base class's OnOK, with the members already holding the
// refused input.
void CConnNetDlg::OnOK()
{
    UpdateData();
    if (m_strPort.trimmed().isEmpty()) {
        AfxMessageBox(QStringLiteral("请输入串口号"));
        return;
    }
    if (m_strLimitTime.isEmpty() && m_strPoint.isEmpty()) {
        AfxMessageBox(QStringLiteral("请输入节点个数或者超时时间"));
        return;
    }
    // A count that is no whole number would silently form for a count of 0.
    if (m_bPoint) {
        bool ok = false;
        // "abc", "2.5" and an empty text leave ok false, and "0" parses but fails n < 1; " 3 "
        // passes as 3, though m_strPoint keeps its spaces.
        const int n = m_strPoint.trimmed().toInt(&ok);
        if (!ok || n < 1) {
            AfxMessageBox(QStringLiteral("子节点个数应为正整数"));
            return;
        }
    }
    CDialogExt::OnOK();
}
