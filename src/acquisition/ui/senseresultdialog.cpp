/*
 * Shows which of 16 gauges the record marks as detected. The constructor builds the check boxes in
 * a four-column grid, and DoModal copies the flags into them through OnInitDialog before running
 * the dialog. Nothing is written back to the record.
 */
#include "acquisition/ui/senseresultdialog.h"

#include "acquisition/ui/rundialogskit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

CSenseResultDialog::CSenseResultDialog(CSenseResult& record, QWidget* parent) : QDialog(parent), m_record(record)
{
    setObjectName(QString::number(CSenseResult::IDD));
    setWindowTitle(QStringLiteral("侦测结果"));
    auto* box = new QGroupBox(QStringLiteral("可用表"), this);
    auto* grid = new QGridLayout(box);
    for (int g = 0; g < 16; ++g) {
        m_btnGauge[size_t(g)] = new QCheckBox(QStringLiteral("%1#").arg(g + 1), box);
        m_btnGauge[size_t(g)]->setObjectName(QString::number(CSenseResult::kGaugeIds[size_t(g)]));
        // Four boxes go in a row: g = 5 is labelled "6#" and sits in row 1, column 1, both counted
        // from 0.
        grid->addWidget(m_btnGauge[size_t(g)], g / 4, g % 4);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(new QLabel(QStringLiteral("节点连接正常"), this));
    // The row creates both buttons as children of this dialog, so it must exist before the cancel
    // button can be found by its name.
    auto* buttons = MakeRunDialogButtons(this, QStringLiteral("确定"), QString(), [this] { accept(); });
    // Only OK: the second button of the row is not used here.
    if (auto* cancel = findChild<QWidget*>(QString::number(IDCANCEL))) cancel->hide();
    layout->addLayout(buttons);
}

int CSenseResultDialog::DoModal()
{
    OnInitDialog();
    return ExecDialog(*this);
}

void CSenseResultDialog::OnInitDialog()
{
    for (int g = 0; g < 16; ++g) {
        // The boxes only display the result, so the user cannot change a tick.
        m_btnGauge[size_t(g)]->setEnabled(false);
        m_btnGauge[size_t(g)]->setChecked(m_record.m_bDetected[g]);
    }
}
