/*
 * Builds a small dialog around one number field and vets what was typed before handing it back as
 * a float. BuildSingleValue creates the edit that CheckValue later reads, so it has to run first.
 * In touch mode, focus entering a watched edit is turned into a keypad call, and the keypad's text
 * lands in the edit, to be checked like typed text.
 */
#include "chart/valueentrydlg.h"

#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/ui/dialogexchange.h"
#include "settings/ui/touchentry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CValueEntryDlg::CValueEntryDlg(int idd, QWidget* parent) : CDialogExt(idd, parent)
{
    m_layout = new QVBoxLayout(this);
}

void CValueEntryDlg::BuildSingleValue(const QString& caption, const QString& prompt, float value,
                                      const QString& unit, const QString& note)
{
    setWindowTitle(caption);
    m_prompt = new QLabel(prompt, this);
    m_layout->addWidget(m_prompt);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(IDC_VALUE));
    m_edit->setText(ddx::floatText(value));
    row->addWidget(m_edit);
    if (!unit.isEmpty()) row->addWidget(new QLabel(unit, this));
    m_layout->addLayout(row);
    if (!note.isEmpty()) m_layout->addWidget(new QLabel(note, this));
    AddButtons();
    WatchEdit(m_edit);
}

void CValueEntryDlg::AddButtons()
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QString::number(IDCANCEL));
    // accept is virtual, so a derived dialog's override runs on this click.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    m_layout->addLayout(row);
}

void CValueEntryDlg::WatchEdit(QLineEdit* edit)
{
    edit->installEventFilter(this);
    m_watched.push_back(edit);
}

void CValueEntryDlg::FocusValue(QLineEdit* edit, int selectionEnd)
{
    // Focusing the edit here would make eventFilter open the keypad at once.
    if (touchentry::active()) {
        // No caret in touch mode: the keypad opens only when the engineer taps a field.
        if (QWidget* ok = OkButton()) ok->setFocus();
        return;
    }
    edit->setFocus();
    edit->setSelection(0, selectionEnd);
}

bool CValueEntryDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && !m_bInKeypad && touchentry::active()) {
        for (QLineEdit* edit : m_watched) {
            if (edit != watched) continue;
            // Set while the keypad is up, so that focus changes it causes cannot open a second
            // one.
            m_bInKeypad = true;
            // Focus leaves the edit first, so that the next tap on it brings a new FocusIn.
            if (QWidget* ok = OkButton()) ok->setFocus();
            QString value;
            if (touchentry::enterNumber(edit, &value)) {
                if (m_nKeypadLimit > 0 && value.size() > m_nKeypadLimit)
                    AfxMessageBox(QStringLiteral("输入值太大!"), MB_OK);
                else
                    edit->setText(value);
            }
            m_bInKeypad = false;
            break;
        }
    }
    return CDialogExt::eventFilter(watched, event);
}

bool CValueEntryDlg::CheckValue(const Rules& rules, float& value)
{
    // The checks run in a fixed order and stop at the first failure with one message; value is
    // written only after all have passed.
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty()) {
        AfxMessageBox(QStringLiteral("输入不能为空！"), MB_OK);
        m_edit->setText(rules.emptyReset);
        return false;
    }
    // The range rule replaces the length rule and includes its bounds: 1000 passes, 1000.5 is
    // refused.
    const bool tooLong = rules.rangeThousand
                             ? (cnum::atof(text) < -1000.0 || cnum::atof(text) > 1000.0)
                             : rules.maxLength >= 0 && text.size() > rules.maxLength;
    if (tooLong) {
        AfxMessageBox(rules.tooLongMessage, MB_OK);
        m_edit->setText(QStringLiteral("1"));
        m_edit->setFocus();
        m_edit->setSelection(0, rules.selectionEnd);
        return false;
    }
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative && rules.refuseNegative) {
        AfxMessageBox(QStringLiteral("输入不能为负数！"), MB_OK);
        return false;
    }
    // Only digits and dots pass here, so "+5" and "1e3" are refused. Text with a leading minus
    // skips this scan and is left to takeFloat.
    if (!negative) {
        for (QChar c : text) {
            if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('.')) {
                AfxMessageBox(rules.badCharMessage, MB_OK);
                return false;
            }
        }
    }
    float v = value;
    if (!ddx::takeFloat(m_edit, v)) return false;
    // A band around zero instead of an exact comparison: 0.0000005 counts as 0.
    if (rules.refuseZero && v > -0.000001f && v < 0.000001f) {
        AfxMessageBox(QStringLiteral("输入不能为0，请重新输入"), MB_OK);
        return false;
    }
    value = v;
    return true;
}
