/*
 * Asks whether to enter the next level and lets the operator turn the question off for later
 * levels. The record's m_bAutoNext goes into the check box in DoModal and comes back in done.
 */
#include "acquisition/ui/enternextloaddialog.h"

#include "acquisition/ui/rundialogskit.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

CEnterNextLoadDialog::CEnterNextLoadDialog(CEnterNextLoad& record, QWidget* parent) : QDialog(parent), m_record(record)
{
    setObjectName(QString::number(CEnterNextLoad::IDD));
    setWindowTitle(appTitle());
    auto* text = new QLabel(QStringLiteral("本级已结束，现在是否进入下一级？"), this);
    text->setObjectName(QString::number(CEnterNextLoad::IDC_TEXT));
    text->setFont(QFont(QStringLiteral("宋体"), 14));
    m_checkAutoNext = new QCheckBox(QStringLiteral("不再提示，自动进入下一级"), this);
    m_checkAutoNext->setObjectName(QString::number(CEnterNextLoad::IDC_AUTO_NEXT));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_checkAutoNext);
    layout->addLayout(MakeRunDialogButtons(this, QStringLiteral("是"), QStringLiteral("否"), [this] { accept(); }));
}

int CEnterNextLoadDialog::DoModal()
{
    // Set here and not in the constructor, so each showing starts from the record's present value.
    m_checkAutoNext->setChecked(m_record.m_bAutoNext != 0);
    return ExecDialog(*this);
}

// QDialog's accept and reject both end in done, so this one override also catches Escape.
void CEnterNextLoadDialog::done(int result)
{
    // The check box counts whichever button closed the dialog.
    m_record.m_bAutoNext = m_checkAutoNext->isChecked() ? 1 : 0;
    QDialog::done(result);
}
