/*
 * Shows a fixed warning with two buttons wired straight to QDialog's accept and reject, and turns
 * the outcome into IDOK or IDCANCEL.
 */
#include "print/ui/dlgseldeftip.h"

#include "platform/prompt.h"
#include "widgets/dialogunits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgSelDefTip::CDlgSelDefTip(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("自定义表头重复项提示"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("注意,您定义的表头里面有重复，您是否继续？"), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDOK));
    // Enter goes on with the repeated items unless the focus is on the other button.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QString::number(IDCANCEL));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(dialogUnits(font(), 198, 52));
}

// Escape and closing the window end in reject as well, so they count as going back.
int CDlgSelDefTip::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
