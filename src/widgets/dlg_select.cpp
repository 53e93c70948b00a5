/*
 * Builds sixteen equal keys once in the constructor and refreshes their texts, enabled states and
 * the window position from the public members each time the dialog is shown. A click stores the
 * item's text in m_strResult and closes the dialog with IDOK.
 */
#include "widgets/dlg_select.h"

#include "platform/prompt.h"
#include "widgets/dialogunits.h"
#include "widgets/touchkey.h"
#include "widgets/touchplacement.h"

#include <QGridLayout>
#include <QShowEvent>

CDlg_Select::CDlg_Select(QWidget* parent) : QDialog(parent)
{
    m_bEnabled.fill(true);
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("Dialog"));
    QFont f(QStringLiteral("MS Shell Dlg"));
    f.setPointSize(8);
    setFont(f);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const QSize key = dialogUnits(font(), 58, 20);
    for (int i = 0; i < kItems; ++i) {
        auto* b = new CTouchKey(QString::number(i + 1), key, this);
        b->setObjectName(QString::number(kButtonIds[i]));
        // Index 5, the sixth item, lands in row 1 of column 1.
        grid->addWidget(b, i % 4, i / 4);
        m_buttons[i] = b;
        connect(b, &QPushButton::clicked, this, [this, i] { OnItem(i); });
    }
    resize(dialogUnits(font(), 236, 89).expandedTo(grid->minimumSize()));
}

int CDlg_Select::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlg_Select::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, as on restoring a minimised window, and
    // must not move the dialog back.
    if (!event->spontaneous()) OnInitDialog();
    QDialog::showEvent(event);
}

void CDlg_Select::OnInitDialog()
{
    setWindowTitle(m_szCaption);
    const QRect frame = frameGeometry();
    const int w = std::max(frame.width(), width());
    const int h = std::max(frame.height(), height());
    move(touch::placeBeside(m_rcTarget, w, h, h, touch::screenAreaFor(m_rcTarget)));
    for (int i = 0; i < kItems; ++i) {
        // Works on a copy, since OnItem returns the original text. A single & would be taken as a
        // shortcut marker.
        QString text = m_strItems[i];
        m_buttons[i]->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Empty or withheld items are greyed, not hidden.
        m_buttons[i]->setEnabled(!m_strItems[i].isEmpty() && m_bEnabled[i]);
    }
}

void CDlg_Select::OnItem(int index)
{
    // Nothing else in the dialog writes m_strResult, so a cancelled run leaves it as the caller
    // set it.
    m_strResult = m_strItems[index];
    accept();
}
