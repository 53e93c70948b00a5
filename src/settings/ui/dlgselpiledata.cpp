/*
 * Refills the list from m_strItems whenever the dialog is shown, so the caller fills that member
 * first, calls DoModal and then reads the public result members.
 */
#include "settings/ui/dlgselpiledata.h"

#include "platform/prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgSelPileData::CDlgSelPileData(QWidget* parent) : QDialog(parent), m_pList(new QComboBox(this))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("位移数据选取"));
    m_pList->setObjectName(QString::number(IDC_CHANNEL));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgSelPileData::OnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选取位移通道数据"), this));
    layout->addWidget(m_pList);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

int CDlgSelPileData::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CDlgSelPileData::showEvent(QShowEvent* event)
{
    // Clearing first keeps a second showing from listing the texts twice.
    m_pList->clear();
    m_pList->addItems(m_strItems);
    // The first entry, or the one the caller chose beforehand.
    if (m_pList->count()) m_pList->setCurrentIndex(m_nSelected > 0 && m_nSelected < m_pList->count() ? m_nSelected : 0);
    QDialog::showEvent(event);
}

void CDlgSelPileData::OnOK()
{
    m_strSelected = m_pList->currentText();
    // An empty list has current index -1; it is stored as 0, so index 0 with an empty text means
    // nothing was there to choose.
    m_nSelected = m_pList->currentIndex() < 0 ? 0 : m_pList->currentIndex();
    accept();
}
