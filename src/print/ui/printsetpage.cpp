/*
 * Gives the settings pages their shared base: builders that create labelled controls, ddx helpers
 * that move values between a control and a field, and handlers for spins, colours and widths.
 * Controls carry their number as object name, and GetDlgItem finds them by it. UpdateData runs the
 * page's DoDataExchange in one direction, true from widgets to style and false back. A page
 * creates its controls in the constructor, fills lists and colours in OnInitDialog, and only then
 * shows values.
 */
#include "print/ui/printsetpage.h"

#include "platform/cnum.h"
#include "platform/gdi/gditypes.h"
#include "platform/prompt.h"
#include "print/ui/printsetdialog.h"
#include "print/ui/printspinbutton.h"
#include "widgets/colorpicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

// The style is a pointer into the dialog's record, so pages of one dialog edit the same values and
// must not outlive it; as its child widgets they are deleted with it.
CPrintSetPage::CPrintSetPage(CPrintSetDialog* parent, int templateId)
    : QWidget(parent), m_pParent(parent), m_pStyle(&parent->Record().m_working), m_nTemplateId(templateId)
{
    setObjectName(QString::number(templateId));
}

void CPrintSetPage::OnInitDialog()
{
    UpdateData(false);
}

bool CPrintSetPage::UpdateData(bool save)
{
    // Cleared for each run; ddxInt and ddxFloat set it on the first unreadable number. Fields
    // stored before that point keep their new values, so a false result means partly committed,
    // not rolled back.
    m_bExchangeFailed = false;
    DoDataExchange(save);
    return !m_bExchangeFailed;
}

void CPrintSetPage::UpdatePreview(bool save)
{
    // The result is not looked at: after a failed read the preview still repaints, with whatever
    // was stored.
    UpdateData(save);
    m_pParent->RepaintPreview();
}

QWidget* CPrintSetPage::GetDlgItem(int id) const
{
    // The search covers this page's own descendants, which lets pages reuse numbers such as 1008.
    // It also finds controls that addGroup has moved into a group box.
    return findChild<QWidget*>(QString::number(id));
}

// ---------------------------------------------------------------- data exchange

void CPrintSetPage::ddxCheck(bool save, int id, int& field)
{
    auto* box = qobject_cast<QCheckBox*>(GetDlgItem(id));
    // A number with no such control leaves the field as it is; the other helpers for single
    // controls do the same.
    if (!box) return;
    if (save) field = box->isChecked() ? 1 : 0;
    else box->setChecked(field != 0);
}

void CPrintSetPage::ddxRadio(bool save, const std::vector<int>& ids, int& field)
{
    if (save) {
        // With no button checked the field becomes -1, and showing -1 clears them all.
        field = -1;
        for (size_t i = 0; i < ids.size(); ++i)
            if (auto* r = qobject_cast<QRadioButton*>(GetDlgItem(ids[i])); r && r->isChecked()) field = int(i);
        return;
    }
    for (size_t i = 0; i < ids.size(); ++i)
        if (auto* r = qobject_cast<QRadioButton*>(GetDlgItem(ids[i]))) {
            // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
            // for the change; otherwise a field of -1 could not clear it.
            r->setAutoExclusive(false);
            r->setChecked(int(i) == field);
            r->setAutoExclusive(true);
        }
}

void CPrintSetPage::ddxIndex(bool save, int id, int& field)
{
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(id));
    if (!list) return;
    if (save) field = list->currentIndex();
    else if (field >= 0 && field < list->count()) list->setCurrentIndex(field);   // else as it is
}

void CPrintSetPage::ddxComboText(bool save, int id, QString& field)
{
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(id));
    if (!list) return;
    if (save) {
        field = list->currentText();
        return;
    }
    // A text not in the list leaves the selection as it is.
    for (int i = list->count() - 1; i >= 0; --i)
        if (list->itemText(i).compare(field, Qt::CaseInsensitive) == 0) {
            list->setCurrentIndex(i);
            return;
        }
}

void CPrintSetPage::ddxText(bool save, int id, QString& field)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    if (!edit) return;
    // setText moves the cursor to the end, so an edit already showing the text is left alone while
    // the user types.
    if (save) field = edit->text();
    else if (edit->text() != field) edit->setText(field);
}

namespace {

// The class library's number check: blanks, an optional sign, digits, and for floats a
// fraction and exponent, nothing after but blanks.
bool readsAsNumber(const QString& text, bool allowFloat)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty()) return false;
    size_t used = 0;
    if (allowFloat) {
        cnum::parsePrefix(s, &used);
        return used == s.size();
    }
    // A sign may lead, but "-" alone fails, and so does "1.5" in this whole-number branch.
    size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

} // namespace

void CPrintSetPage::ddxInt(bool save, int id, int& field)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    if (!edit) return;
    if (!save) {
        const QString text = cnum::qformat("%d", field);
        if (edit->text() != text) edit->setText(text);
        return;
    }
    // One bad number is reported per run; later numeric fields are skipped, so no second message
    // follows.
    if (m_bExchangeFailed) return;
    if (!readsAsNumber(edit->text(), false)) {
        m_bExchangeFailed = true;
        AfxMessageBox(QStringLiteral("请输入一个整数。"));
        edit->setFocus();
        edit->selectAll();
        return;
    }
    field = cnum::atoi(edit->text());
}

void CPrintSetPage::ddxFloat(bool save, int id, float& field)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(id));
    if (!edit) return;
    if (!save) {
        // Six significant digits hide the float's rounding: 0.1 shows as 0.1 and not as
        // 0.100000001.
        const QString text = cnum::qformat("%.6g", double(field));
        if (edit->text() != text) edit->setText(text);
        return;
    }
    if (m_bExchangeFailed) return;
    if (!readsAsNumber(edit->text(), true)) {
        m_bExchangeFailed = true;
        AfxMessageBox(QStringLiteral("请输入一个数字。"));
        edit->setFocus();
        edit->selectAll();
        return;
    }
    field = float(cnum::atof(edit->text()));
}

void CPrintSetPage::ddxSpin(bool save, int id, int& field)
{
    auto* spin = qobject_cast<QSpinBox*>(GetDlgItem(id));
    if (!spin) return;
    // A stored value outside the box's range shows clamped; it is kept until the user
    // changes the box.
    static const char* const kShown = "vokShownValue";
    static const char* const kStored = "vokStoredValue";
    if (save) {
        // A stored 40 in a box of 1 to 30 shows 30. While the box stays at 30 a save returns 40;
        // moved to 29, it stores 29. A box never shown has no such property, and its own value is
        // taken.
        const QVariant shown = spin->property(kShown);
        if (!shown.isValid() || shown.toInt() != spin->value()) field = spin->value();
        else field = spin->property(kStored).toInt();
    } else {
        const QSignalBlocker quiet(spin);   // showing a value is no edit to commit
        spin->setValue(field);
        spin->setProperty(kShown, spin->value());
        spin->setProperty(kStored, field);
    }
}

// ---------------------------------------------------------------- builders

namespace {

// A control with its label before it: a row of a form, else a row of its own.
void addLabelled(QLayout* to, const QString& label, QWidget* control)
{
    if (label.isEmpty()) {
        to->addWidget(control);
        return;
    }
    if (auto* form = qobject_cast<QFormLayout*>(to)) {
        form->addRow(label, control);
        return;
    }
    auto* row = new QHBoxLayout;
    auto* text = new QLabel(label);
    text->setBuddy(control);
    row->addWidget(text);
    row->addWidget(control, 1);
    if (auto* box = qobject_cast<QBoxLayout*>(to)) box->addLayout(row);
    else to->addItem(row);
}

} // namespace

QCheckBox* CPrintSetPage::addCheck(QLayout* to, int id, const QString& text)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::number(id));
    if (to) to->addWidget(box);
    return box;
}

QRadioButton* CPrintSetPage::addRadio(QLayout* to, int id, const QString& text)
{
    auto* radio = new QRadioButton(text, this);
    radio->setObjectName(QString::number(id));
    if (to) to->addWidget(radio);
    return radio;
}

QComboBox* CPrintSetPage::addList(QLayout* to, int id, const QString& label)
{
    auto* list = new QComboBox(this);
    list->setObjectName(QString::number(id));
    // Long entries (paper kinds, line patterns) widen the drop-down, not the page.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(14);
    addLabelled(to, label, list);
    return list;
}

QLineEdit* CPrintSetPage::addEdit(QLayout* to, int id, const QString& label)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    addLabelled(to, label, edit);
    return edit;
}

QSpinBox* CPrintSetPage::addSpinEdit(QLayout* to, int id, const QString& label, int low, int high)
{
    auto* spin = new QSpinBox(this);
    spin->setObjectName(QString::number(id));
    spin->setRange(low, high);
    addLabelled(to, label, spin);
    return spin;
}

CPrintSpinButton* CPrintSetPage::addSpinButton(QLayout* to, int id)
{
    auto* spin = new CPrintSpinButton(id, this);
    to->addWidget(spin);
    return spin;
}

// The edit and its spin work as one number: typing commits through the first connection, stepping
// through OnBuddyStep. The page's DoDataExchange must still name editId in a ddxInt, or nothing
// would be stored.
QLineEdit* CPrintSetPage::addBuddyEdit(QLayout* to, int editId, int spinId, const QString& label, int low, int high)
{
    auto* row = new QHBoxLayout;
    auto* form = qobject_cast<QFormLayout*>(to);
    if (!label.isEmpty() && !form) row->addWidget(new QLabel(label));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(editId));
    row->addWidget(edit, 1);
    CPrintSpinButton* spin = addSpinButton(row, spinId);
    if (form) form->addRow(label, row);
    else if (auto* box = qobject_cast<QBoxLayout*>(to)) box->addLayout(row);
    else to->addItem(row);
    // Possible only once the spin exists, since SetSpinRange looks it up by number and does
    // nothing if it is missing.
    SetSpinRange(spinId, low, high);
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // An emptied edit or a lone "-" is a step of typing, so it is passed over here rather than
        // met with ddxInt's message.
        if (readsAsNumber(text, false)) UpdatePreview(true);
    });
    connect(spin, &CPrintSpinButton::stepRequested, this, [this, edit, spin](int step) { OnBuddyStep(edit, spin, step); });
    return edit;
}

void CPrintSetPage::SetSpinRange(int spinId, int low, int high)
{
    if (QWidget* spin = GetDlgItem(spinId)) {
        spin->setProperty("low", low);
        spin->setProperty("high", high);
    }
}

void CPrintSetPage::OnBuddyStep(QLineEdit* edit, CPrintSpinButton* spin, int step)
{
    const int low = spin->property("low").toInt();
    const int high = spin->property("high").toInt();
    // std::clamp needs a low bound not above the high one, and a page may derive the range from
    // the style; with low 5 and high 3 the result is 5.
    const int value = std::clamp(cnum::atoi(edit->text()) + step, low, std::max(low, high));
    edit->setText(cnum::qformat("%d", value));
    // setText does not emit textEdited, so the new value has to be committed here.
    UpdatePreview(true);
}

QGroupBox* CPrintSetPage::addGroup(QLayout* to, const QString& title, QLayout* inside)
{
    auto* group = new QGroupBox(title, this);
    inside->setContentsMargins(8, 4, 8, 6);
    inside->setSpacing(4);
    group->setLayout(inside);
    to->addWidget(group);
    return group;
}

CColorPicker* CPrintSetPage::addColor(QLayout* to, int id, unsigned PrintStyle::*field, const QString& label)
{
    auto* picker = new CColorPicker(this);
    picker->setObjectName(QString::number(id));
    addLabelled(to, label, picker);
    // The field is captured as a member pointer, so one handler serves any colour. The pick goes
    // straight into the style and needs no entry in DoDataExchange.
    connect(picker, &CColorPicker::Command, this, [this, picker, field](int, QObject*) {
        const QColor c = picker->GetColor();
        m_pStyle->*field = RGB(c.red(), c.green(), c.blue());
    });
    return picker;
}

// The ddx helpers do not cover colours, so a picker gets its stored colour here.
void CPrintSetPage::initColor(int id, unsigned PrintStyle::*field)
{
    if (auto* picker = qobject_cast<CColorPicker*>(GetDlgItem(id))) {
        const COLORREF c = m_pStyle->*field;
        picker->SetColorNotify(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), this);
    }
}

// Without a match the first entry is selected, and of equal entries the last. The comparison is
// case-sensitive, unlike the one in ddxComboText.
void CPrintSetPage::fillList(int id, const std::vector<QString>& entries, const QString& current)
{
    int selected = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == current) selected = int(i);
    fillList(id, entries, selected);
}

void CPrintSetPage::fillList(int id, const std::vector<QString>& entries, int selected)
{
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(id));
    if (!list) return;
    const QSignalBlocker quiet(list);
    list->clear();
    for (const QString& e : entries) list->addItem(e);
    // An index out of range shows the list with nothing selected, and a later save through
    // ddxIndex then stores -1.
    list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : -1);
}

// ---------------------------------------------------------------- width edits

void CPrintSetPage::bindWidth(QLayout* to, int editId, int spinId, float PrintStyle::*field, const QString& label)
{
    // The pair only reacts to edits; the page must also name editId and the same field in a
    // ddxFloat, because both handlers commit through UpdateData.
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(editId));
    row->addWidget(edit, 1);
    auto* spin = addSpinButton(row, spinId);
    row->addWidget(new QLabel(QStringLiteral("mm")));
    if (auto* form = qobject_cast<QFormLayout*>(to)) form->addRow(label, row);
    else if (auto* box = qobject_cast<QBoxLayout*>(to)) box->addLayout(row);
    else to->addItem(row);
    connect(edit, &QLineEdit::textEdited, this, [this, editId, field] { OnWidthEdited(editId, field); });
    connect(spin, &CPrintSpinButton::stepRequested, this, [this, field](int step) { OnWidthStep(step, field); });
}

namespace {

// The bounds come from the style itself. With 0.1 and 2, a width of 5 becomes 2 and a width of 0
// becomes 0.1.
float clampWidth(float v, const PrintStyle& s)
{
    if (v < s.m_fMinLineWidth) return s.m_fMinLineWidth;
    if (v > s.m_fMaxLineWidth) return s.m_fMaxLineWidth;
    return v;
}

} // namespace

void CPrintSetPage::OnWidthEdited(int editId, float PrintStyle::*field)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
    const QString text = edit->text();
    // "1." is a number on its way to its decimals.
    if (text.endsWith(QLatin1Char('.')) && text.size() >= 2) return;
    const bool zero = text == QStringLiteral("0");
    if (!UpdateData(true)) return;
    // Clamped once the exchange has stored the typed value, then shown again, so the edit itself
    // changes to the bound.
    m_pStyle->*field = clampWidth(m_pStyle->*field, *m_pStyle);
    UpdateData(false);
    if (zero) edit->setSelection(1, 2);   // "0.1": the next digits replace ".1"
}

void CPrintSetPage::OnWidthStep(int step, float PrintStyle::*field)
{
    // Takes in what was typed before stepping from it: 0.5 with a step of 1 becomes 0.6, and a
    // width at the maximum stays there.
    if (!UpdateData(true)) return;
    m_pStyle->*field = clampWidth(float(m_pStyle->*field + 0.1 * step), *m_pStyle);
    UpdateData(false);
}
