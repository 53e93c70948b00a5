/*
 * Implements the common base of the conversion pages around m_controls, a table from control id to
 * widget that the Make functions fill. The exchange functions look a control up by id and do
 * nothing when the page lacks it, so pages with different controls can share them. Focus events
 * reach the page through the field filter: with the keyboard, leaving a field runs OnFieldLeft,
 * while in touch mode entering a field opens the keypad or picker and the follow-up runs from
 * there. A derived page makes its controls first and then calls FinishControls.
 */
#include "settings/ui/conversionpage.h"

#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/ui/touchentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void setTextIfDiffers(QLineEdit* edit, const QString& text)
{
    // Setting a text moves the cursor to the end and drops the selection and undo history, so an
    // equal text is left alone.
    if (edit && edit->text() != text)
        edit->setText(text);
}

} // namespace

CConversionPage::CConversionPage(int templateId, const QString& group, int focusId,
                                 QWidget* parent)
    : QWidget(parent), m_pFilter(new CFieldFilter(this)), m_nTemplateId(templateId)
{
    setObjectName(QString::number(templateId));
    setFocusPolicy(Qt::StrongFocus);
    // First in the focus chain and out of sight: no edit has the focus when the page opens.
    auto* focus = new QPushButton(QStringLiteral("焦点"), this);
    focus->setObjectName(QString::number(focusId));
    focus->setGeometry(0, 0, 0, 0);
    m_controls.insert(focusId, focus);

    auto* outer = new QVBoxLayout(this);
    m_pGroup = new QGroupBox(group, this);
    outer->addWidget(m_pGroup);
    m_pGrid = new QGridLayout(m_pGroup);

    m_pFilter->onFocusIn = [this](QWidget* w) {
        if (touchentry::active())
            TouchEntry(w);
    };
    m_pFilter->onFocusOut = [this](QWidget* w) {
        // The reverse lookup gives -1 for a widget that was not registered, and such a widget runs
        // no check. In touch mode the check is skipped too, since opening the keypad itself takes
        // the focus away; OnKeypadEntered follows an accepted entry instead.
        const int id = m_controls.key(w, -1);
        if (id >= 0 && !touchentry::active())
            m_pFilter->runCheck([&] { OnFieldLeft(id); });
    };
}

QLineEdit* CConversionPage::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }
QCheckBox* CConversionPage::Check(int id) const { return qobject_cast<QCheckBox*>(Control(id)); }
QComboBox* CConversionPage::Combo(int id) const { return qobject_cast<QComboBox*>(Control(id)); }

QLineEdit* CConversionPage::MakeEdit(int id, CFieldFilter::Chars chars)
{
    auto* edit = new QLineEdit(m_pGroup);
    edit->setObjectName(QString::number(id));
    m_controls.insert(id, edit);
    m_pFilter->setChars(edit, chars);
    return edit;
}

QLabel* CConversionPage::MakeLabel(int id, const QString& text)
{
    auto* label = new QLabel(text, m_pGroup);
    // A label without a positive id is plain text: it is not registered, so Control cannot find
    // it.
    if (id > 0) {
        label->setObjectName(QString::number(id));
        m_controls.insert(id, label);
    }
    return label;
}

QCheckBox* CConversionPage::MakeCheck(int id, const QString& text)
{
    auto* check = new QCheckBox(text, m_pGroup);
    check->setObjectName(QString::number(id));
    m_controls.insert(id, check);
    return check;
}

QComboBox* CConversionPage::MakeJackCountCombo()
{
    auto* combo = new QComboBox(m_pGroup);
    combo->setObjectName(QString::number(IDC_JACK_COUNT));
    m_controls.insert(IDC_JACK_COUNT, combo);
    return combo;
}

void CConversionPage::FinishControls() { m_pFilter->watchAll(this); }

// Trims the text, then replaces it as a whole rather than repairing it. With full set, " 12.5 "
// becomes "12.5", while "-3" and "1e5" become resetText; "1.2.3" passes, because the dots are not
// counted.
void CConversionPage::CheckField(int id, const QString& resetText, bool full)
{
    QLineEdit* edit = Edit(id);
    if (!edit)
        return;
    QString text = edit->text().trimmed();
    if (text.isEmpty())
        text = resetText;
    if (full) {
        for (QChar c : text) {
            // isDigit also accepts the digits of other scripts, so the bound of 128 keeps the test
            // to 0 to 9.
            if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.')) {
                text = resetText;
                break;
            }
        }
    }
    setTextIfDiffers(edit, text);
}

void CConversionPage::ExchangeFloat(bool save, int id, float& value)
{
    QLineEdit* edit = Edit(id);
    if (!edit)
        return;
    // Writing and reading back is not exact: 1234567 is shown as "1.23457e+06" and read as
    // 1234570. Code that needs the full value must not pass it through the field.
    if (save)
        value = float(cnum::atof(edit->text()));
    else
        setTextIfDiffers(edit, cnum::qformat("%.6g", double(value)));
}

void CConversionPage::ExchangeInt(bool save, int id, int& value)
{
    QLineEdit* edit = Edit(id);
    if (!edit)
        return;
    if (save)
        value = cnum::atoi(edit->text());
    else
        setTextIfDiffers(edit, cnum::qformat("%d", value));
}

void CConversionPage::ExchangeCheck(bool save, int id, int& value)
{
    QCheckBox* check = Check(id);
    if (!check)
        return;
    if (save)
        value = check->isChecked() ? 1 : 0;
    else
        check->setChecked(value != 0);
}

void CConversionPage::ExchangeCheck(bool save, int id, bool& value)
{
    // Starts from the current value, so a missing check box leaves it unchanged even when saving.
    int v = value ? 1 : 0;
    ExchangeCheck(save, id, v);
    value = v != 0;
}

void CConversionPage::SetEnabled(int id, bool enabled)
{
    if (QWidget* w = Control(id))
        w->setEnabled(enabled);
}

void CConversionPage::SetJackCountSelection(int count)
{
    if (QComboBox* combo = Combo(IDC_JACK_COUNT))
        combo->setCurrentIndex(count - 1);
}

void CConversionPage::TouchEntry(QWidget* field)
{
    const int id = m_controls.key(field, -1);
    auto* edit = qobject_cast<QLineEdit*>(field);
    auto* combo = qobject_cast<QComboBox*>(field);
    if (id < 0 || (!edit && !(combo && id == IDC_JACK_COUNT)))
        return;
    // The keypad opens after the focus event is over, with the focus on the page.
    QTimer::singleShot(0, this, [this, id, field]() {
        // The table is asked again because the field may have been replaced before the timer ran.
        // The page is the timer's context object, so nothing runs once the page is gone.
        if (!Control(id) || Control(id) != field)
            return;
        setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            QString value;
            if (!touchentry::enterNumber(edit, &value))
                return;
            if (!AcceptKeypadText(id, value))
                return;
            edit->setText(value);
            OnKeypadEntered(id);
            return;
        }
        auto* combo = static_cast<QComboBox*>(field);
        QStringList items;
        for (int i = 1; i <= 9; ++i)
            items << QString::number(i);
        const QString chosen = touchentry::pick(combo, QStringLiteral("千斤顶数量"), items);
        if (chosen.isEmpty())
            return;
        // A text missing from the list falls back to the first entry. Setting the index from code
        // does not count as a user choice for the combo's activated signal, so the page is told
        // through OnJackCountPicked.
        const int index = combo->findText(chosen);
        combo->setCurrentIndex(index < 0 ? 0 : index);
        OnJackCountPicked();
    });
}

bool CConversionPage::Passes(std::initializer_list<OkCheck> checks)
{
    for (const OkCheck& c : checks) {
        // The caller has evaluated the whole list before the first test here, so a condition must
        // be valid to compute even if an earlier one refuses. With a high count of 0 and a low one
        // of 5, two rows refuse but just the first message shows.
        if (!c.refused) continue;
        AfxMessageBox(QString::fromUtf8(c.message));
        return false;
    }
    return true;
}
