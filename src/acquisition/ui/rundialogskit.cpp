/*
 * Provides what the run dialogs have in common: turning a QDialog result into IDOK or IDCANCEL,
 * building the button row, and opening a numeric keypad over a line edit. For the keypad, an event
 * filter notices FocusIn in touch mode, defers to the event loop, then runs the keypad modally and
 * writes its text back only on IDOK.
 */
#include "acquisition/ui/rundialogskit.h"

#include "widgets/inputnumdlg.h"
#include "widgets/touchmode.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// Opens the keypad once the focus change is over, so that the keypad's own focus does not
// arrive inside the handler.
class TouchKeypadFilter : public QObject {
public:
    // The edit is also the filter's parent, so the filter is destroyed with it and needs no other
    // owner.
    TouchKeypadFilter(QLineEdit* edit, bool startEmpty) : QObject(edit), m_edit(edit), m_startEmpty(startEmpty) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && event->type() == QEvent::FocusIn && touch::softKeyboard() && !m_open) {
            // Set before the timer is queued and cleared after the keypad closes, so focus events
            // in between cannot open a second one.
            m_open = true;
            QPointer<QLineEdit> edit = m_edit;
            QTimer::singleShot(0, this, [this, edit] {
                if (edit) Open(edit);
                m_open = false;
            });
        }
        // Returning false lets the edit still handle the focus event itself.
        return false;
    }

private:
    void Open(QLineEdit* edit)
    {
        CInputNumDlg keypad(edit->window());
        keypad.m_strValue = m_startEmpty ? QString() : edit->text();
        const QPoint topLeft = edit->mapToGlobal(QPoint(0, 0));
        keypad.m_rcTarget = CRect(topLeft.x(), topLeft.y(), topLeft.x() + edit->width(), topLeft.y() + edit->height());
        if (keypad.DoModal() == IDOK) edit->setText(keypad.m_strValue);
        // The focus goes back to the dialog, not into the field again.
        if (edit->window()) edit->window()->setFocus();
    }

    QLineEdit* m_edit;
    bool m_startEmpty;
    bool m_open = false;
};

} // namespace

int ExecDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

QHBoxLayout* MakeRunDialogButtons(QDialog* dialog, const QString& okText, const QString& cancelText,
                                  std::function<void()> onOk)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(okText, dialog);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QString::number(IDCANCEL));
    // OK only calls the handler and does not close the dialog, so a handler can refuse the input
    // by not calling accept.
    QObject::connect(ok, &QPushButton::clicked, dialog, [onOk = std::move(onOk)] { onOk(); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void AttachTouchKeypad(QLineEdit* edit, bool startEmpty)
{
    edit->installEventFilter(new TouchKeypadFilter(edit, startEmpty));
}
