/*
 * Puts a check between the OK button and the closing of a dialog. accept runs CheckOK, which asks
 * Validate, and goes on to OnOK only when no fault is reported. While the dialog is visible, an
 * application-wide event filter records in m_pEnterCtrl where Enter was pressed, and CheckOK uses
 * that to choose between showing the tip and just moving the focus.
 */
#include "widgets/dialogext.h"

#include "platform/prompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

CDialogExt::CDialogExt(int nIDTemplate, QWidget* parent)
    : QDialog(parent), m_nIDTemplate(nIDTemplate)
{
}

CDialogExt::~CDialogExt()
{
    // Covers a dialog destroyed without a hide event; removing a filter that is not installed does
    // nothing.
    qApp->removeEventFilter(this);
    m_tip.Hide();
}

void CDialogExt::Validate(int*, QString*) {}

QWidget* CDialogExt::GetDlgItem(int nID) const
{
    return findChild<QWidget*>(QString::number(nID));
}

QPushButton* CDialogExt::OkButton() const
{
    return findChild<QPushButton*>(QString::number(IDOK));
}

int CDialogExt::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDialogExt::accept()
{
    if (CheckOK()) OnOK();
}

// An override must call this to close the dialog.
void CDialogExt::OnOK() { QDialog::accept(); }

void CDialogExt::MessageBeep() { QApplication::beep(); }

bool CDialogExt::CheckOK()
{
    int nID = -1;
    QString message;
    Validate(&nID, &message);
    // Either an empty message or the id 0 means no fault.
    if (message.isEmpty() || nID == 0) return true;

    QWidget* control = GetDlgItem(nID);
    if (!control) {
        // A fault at a control the dialog lacks must still be told, not swallow OK unseen.
        AfxMessageBox(message, MB_OK);
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    QWidget* ok = OkButton();
    const bool onControl = focus == control;
    const bool inCombo = focus && focus->parentWidget() == control;
    // The tip appears only if the user was already at the faulty control, or on OK without having
    // pressed Enter in a different one. Otherwise this OK just moves the focus there, and the next
    // one can show the tip.
    const bool onOk = focus && focus == ok && (!m_pEnterCtrl || m_pEnterCtrl == control);
    if (onControl || inCombo || onOk) {
        if (!m_tip.IsCreated() && !m_tip.Create(this)) {
            AfxMessageBox(message, MB_OK);
            return false;
        }
        const QPoint topLeft = control->mapTo(this, QPoint(0, 0));
        MessageBeep();
        m_tip.Show(CPoint(topLeft.x(), topLeft.y()), message);
    }
    m_pEnterCtrl = nullptr;
    control->setFocus(Qt::OtherFocusReason);
    return false;
}

void CDialogExt::showEvent(QShowEvent* event)
{
    // Enter presses are watched where they arrive: at the focus widget of this dialog.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void CDialogExt::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    m_tip.Hide();
    QDialog::hideEvent(event);
}

bool CDialogExt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* w = qobject_cast<QWidget*>(watched);
        // Only the first receiver counts; the key then bubbles up through its parents.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && w && w->window() == this
            && w == QApplication::focusWidget() && w != OkButton())
            m_pEnterCtrl = w;
    }
    // The key press is only noted, not consumed, so Enter still reaches its control.
    return QDialog::eventFilter(watched, event);
}
