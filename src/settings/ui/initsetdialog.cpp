/*
 * Shows the test settings record in a form, either as a dialog with OK and Cancel or as a page
 * without them. The controls are created in Build, filled in OnInitDialog and then kept in step
 * with the record while the user types: a change handler takes the controls with UpdateData(true),
 * lets the record apply its rule, and shows the result with UpdateData(false). m_nLoading is above
 * zero while code fills the controls, so that those changes are not handled as typing. Because the
 * record changes during editing, reject puts back the state held since opening.
 */
#include "settings/ui/initsetdialog.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/ui/dialogexchange.h"
#include "settings/ui/fieldfilter.h"
#include "settings/ui/initsetadddialog.h"
#include "settings/ui/touchentry.h"
#include "widgets/inputstrdlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Controls carry their id as object name; Edit, Combo and SetLabel find them by it.
QString objectId(int id) { return QString::number(id); }

// What a field needs beside its text: its frame, margins and cursor.
constexpr int kFieldTextRoom = 16;

// Both ends count: kinds 4 and 9 are plate kinds, 3 and 10 are not.
bool isPlateKind(int kind) { return kind >= 4 && kind <= 9; }

// The number edits whose typed characters are filtered.
bool isNumberEdit(int id)
{
    return id == CInitSetDialog::IDC_DESIGN_CAPACITY || id == CInitSetDialog::IDC_LENGTH
           || id == CInitSetDialog::IDC_DIAMETER || id == CInitSetDialog::IDC_PLATE_AREA;
}

// Says how a field is filled in touch mode. The kind must fit the control, because TouchEntry
// casts without a check: keyboard and keypad rows need a QLineEdit, picker rows a QComboBox.
struct TouchField {
    int id;
    enum Kind { keyboard, keypad, picker } kind;
    const char16_t* title;
};

const TouchField kTouchFields[] = {
    {CInitSetDialog::IDC_PROJECT_NAME, TouchField::keyboard, u"工程名称"},
    {CInitSetDialog::IDC_PILE_NO, TouchField::keyboard, u"实验编号"},
    {CInitSetDialog::IDC_JACK_NO, TouchField::keyboard, u"千斤顶编号"},
    {CInitSetDialog::IDC_DISP_SENSOR_NO, TouchField::keyboard, u"位移传感器编号"},
    {CInitSetDialog::IDC_PRESS_SENSOR_NO, TouchField::keyboard, u"压力传感器编号"},
    {CInitSetDialog::IDC_TESTING_UNIT, TouchField::keyboard, u"检测单位"},
    {CInitSetDialog::IDC_DIAMETER, TouchField::keypad, u"径长"},
    {CInitSetDialog::IDC_PLATE_AREA, TouchField::keypad, u"承压板面积"},
    {CInitSetDialog::IDC_DESIGN_CAPACITY, TouchField::keypad, u"设计承载力"},
    {CInitSetDialog::IDC_LENGTH, TouchField::keypad, u"长度"},
    {CInitSetDialog::IDC_TEST_TYPE, TouchField::picker, u"实验类型"},
    {CInitSetDialog::IDC_PLATE_SHAPE, TouchField::picker, u"板型"},
};

const TouchField* touchField(int id)
{
    for (const TouchField& f : kTouchFields)
        if (f.id == id) return &f;
    return nullptr;
}

// Right and bottom lie one past the last pixel: a 300 by 30 field at (100, 200) gives (100, 200,
// 400, 230).
CRect screenRect(const QWidget* w)
{
    const QPoint p = w->mapToGlobal(QPoint(0, 0));
    return CRect(p.x(), p.y(), p.x() + w->width(), p.y() + w->height());
}

// The entry starts blank, not with the field's text, and *value is written only on OK. A null
// field is allowed: the keyboard then has no parent and no target rectangle.
bool keyboardEntry(QWidget* field, const QString& title, QString* value)
{
    CInputStrDlg keyboard(field ? field->window() : nullptr);
    keyboard.m_strCaption = title;
    keyboard.m_strValue.clear();
    if (field) keyboard.m_rcTarget = screenRect(field);
    if (keyboard.DoModal() != IDOK) return false;
    *value = keyboard.m_strValue;
    return true;
}

// One replaceable entry function for all the dialogs. While it is empty, TouchEntry uses
// keyboardEntry.
CInitSetDialog::TextEntry& textEntry()
{
    static CInitSetDialog::TextEntry entry;
    return entry;
}

} // namespace

// Returns the entry used until now, so that a caller can put it back afterwards; an empty one
// brings back keyboardEntry.
CInitSetDialog::TextEntry CInitSetDialog::SetTextEntry(TextEntry entry)
{
    TextEntry old = std::move(textEntry());
    textEntry() = std::move(entry);
    return old;
}

// m_atOpen is set before OnInitDialog lets the record prepare itself, so Cancel undoes that
// preparation too. Build must come before OnInitDialog, which looks the controls up by name.
CInitSetDialog::CInitSetDialog(CInitSetDlg& record, CVOK_QKIVDoc* doc, QWidget* parent)
    : CDialogExt(record.m_nTemplateId, parent), m_rec(record), m_pDocument(doc), m_atOpen(record),
      m_pFilter(new CFieldFilter(this))
{
    setObjectName(objectId(record.m_nTemplateId));
    if (!IsPage()) setWindowTitle(QStringLiteral("初始设置"));
    Build();
    OnInitDialog();
}

CInitSetDialog::~CInitSetDialog() = default;

QLineEdit* CInitSetDialog::Edit(int id) const { return findChild<QLineEdit*>(objectId(id)); }

QComboBox* CInitSetDialog::Combo(int id) const { return findChild<QComboBox*>(objectId(id)); }

// ---------------------------------------------------------------- controls

void CInitSetDialog::Build()
{
    auto* grid = new QGridLayout;
    int row = 0;
    // A label with id 0 gets no object name, so SetLabel cannot reach it; labels whose text
    // depends on the kind or the unit need an id.
    auto label = [this](const QString& text, int id = 0) {
        auto* l = new QLabel(text, this);
        if (id) l->setObjectName(objectId(id));
        return l;
    };
    auto addRow = [&](QLabel* l, QWidget* w) {
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
        return w;
    };
    auto edit = [&](int id, const QString& text, int labelId = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(objectId(id));
        addRow(label(text, labelId), e);
        return e;
    };
    auto combo = [&](int id, const QString& text) {
        auto* c = new QComboBox(this);
        c->setObjectName(objectId(id));
        addRow(label(text), c);
        return c;
    };

    grid->addWidget(label(QStringLiteral("请输入以下试验信息：")), row++, 0, 1, 2);
    QComboBox* kind = combo(IDC_TEST_TYPE, QStringLiteral("试验类型："));
    QComboBox* unit = combo(IDC_LOAD_UNIT, QStringLiteral("试验单位："));
    QLineEdit* project = edit(IDC_PROJECT_NAME, QStringLiteral("工程名称:"));
    QLineEdit* pileNo = edit(IDC_PILE_NO, QStringLiteral("试桩编号："), IDC_NUMBER_LABEL);
    auto* date = new QDateEdit(this);
    date->setObjectName(objectId(IDC_TEST_DATE));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    addRow(label(QStringLiteral("检测日期：")), date);
    edit(IDC_DESIGN_CAPACITY, QStringLiteral("设计承载力(kN):"), IDC_CAPACITY_LABEL);
    edit(IDC_LENGTH, QStringLiteral("桩长(m):"), IDC_LENGTH_LABEL);
    QLineEdit* diameter = edit(IDC_DIAMETER, QStringLiteral("桩径(mm):"), IDC_DIAMETER_LABEL);
    QComboBox* shape = combo(IDC_PLATE_SHAPE, QStringLiteral("承压板形状:"));
    QLineEdit* area = edit(IDC_PLATE_AREA, QStringLiteral("承压板面积(m²):"));
    edit(IDC_JACK_NO, QStringLiteral("千斤顶编号:"));
    edit(IDC_DISP_SENSOR_NO, QStringLiteral("位移传感器编号:"));
    edit(IDC_PRESS_SENSOR_NO, QStringLiteral("压力传感器编号:"));
    edit(IDC_TESTING_UNIT, QStringLiteral("检测单位:"));
    edit(IDC_DEVICE_NO, QStringLiteral("设备编号:"));

    // Present but never shown: the bound node's lists and a spare number edit.
    auto* ids = new QComboBox(this);
    ids->setObjectName(objectId(IDC_DEVICE_ID));
    QLabel* ipLabel = label(QStringLiteral("动态地址:"));
    auto* ips = new QComboBox(this);
    ips->setObjectName(objectId(IDC_DEVICE_IP));
    auto* hidden = new QLineEdit(this);
    hidden->setObjectName(objectId(IDC_HIDDEN_NUMBER));
    for (QWidget* w : std::initializer_list<QWidget*>{ids, ipLabel, ips, hidden}) w->hide();

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(objectId(IDOK));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(objectId(IDCANCEL));
    auto* params = new QPushButton(QStringLiteral("添加自平衡参数"), this);
    params->setObjectName(objectId(IDC_SELF_BALANCED));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(params);
    // A page keeps both buttons but hides them, so code that looks them up still finds them.
    if (IsPage()) {
        ok->hide();
        cancel->hide();
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &CDialogExt::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(params, &QPushButton::clicked, this, &CInitSetDialog::OnSelfBalancedParams);
    // activated is sent for a choice by the user and not for setCurrentIndex, so filling the lists
    // does not run these handlers.
    connect(kind, &QComboBox::activated, this, &CInitSetDialog::OnTestTypeChanged);
    connect(unit, &QComboBox::activated, this, &CInitSetDialog::OnLoadUnitChanged);
    connect(shape, &QComboBox::activated, this, &CInitSetDialog::OnPlateShapeChanged);
    connect(ids, &QComboBox::activated, this, [this] { OnDeviceListChanged(true); });
    connect(ips, &QComboBox::activated, this, [this] { OnDeviceListChanged(false); });
    // Connects an edit to its handler, skipped while m_nLoading is above zero. It is a counter so
    // that a fill inside another fill does not switch the handlers back on too early.
    auto changed = [this](QLineEdit* e, void (CInitSetDialog::*handler)()) {
        connect(e, &QLineEdit::textChanged, this, [this, handler] {
            if (!m_nLoading) (this->*handler)();
        });
    };
    changed(project, &CInitSetDialog::OnProjectNameChanged);
    changed(pileNo, &CInitSetDialog::OnPileNoChanged);
    changed(diameter, &CInitSetDialog::OnDiameterChanged);
    changed(area, &CInitSetDialog::OnPlateAreaChanged);

    // Has to follow the creation of all the controls, as widgets added later would not be watched.
    m_pFilter->watchAll(this);
    // Installed after m_pFilter's own filter and therefore called before it: a character refused
    // by eventFilter below never reaches m_pFilter or the edit.
    for (int id : {IDC_DESIGN_CAPACITY, IDC_LENGTH, IDC_DIAMETER, IDC_PLATE_AREA})
        Edit(id)->installEventFilter(this);
    m_pFilter->onFocusIn = [this](QWidget* w) {
        if (touchentry::active()) TouchEntry(w);
    };
    m_pFilter->onFocusOut = [this](QWidget* w) {
        if (w->objectName() != objectId(IDC_PLATE_AREA) || touchentry::active()) return;
        // After the focus change is complete, and never while a check runs.
        QPointer<QWidget> guard(w);
        // The zero timer fires once the event loop is back in control. By then the field may be
        // gone or the dialog closed, hence the guard and isVisible. runCheck keeps focus losses
        // caused by the check from starting another.
        QTimer::singleShot(0, this, [this, guard] {
            if (guard && isVisible()) m_pFilter->runCheck([this] { OnPlateAreaKillFocus(); });
        });
    };
}

void CInitSetDialog::SetEnabled(int id, bool enabled)
{
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(enabled);
}

void CInitSetDialog::SetLabel(int id, const QString& text)
{
    if (auto* l = findChild<QLabel*>(objectId(id))) l->setText(text);
}

// The diameter and the plate shape are not exchanged here in either direction; their own handlers
// carry them. The device number is taken but not shown, since OnInitDialog fills it once. quiet is
// handed to takeFloat: the handlers that run during editing set it, OnOK does not.
bool CInitSetDialog::UpdateData(bool save, bool quiet)
{
    CInitSetDlg& r = m_rec;
    auto* date = findChild<QDateEdit*>(objectId(IDC_TEST_DATE));
    if (!save) {
        // putText changes edits whose handlers would take half-filled controls back into the
        // record.
        ++m_nLoading;
        ddx::putText(Edit(IDC_DESIGN_CAPACITY), ddx::floatText(r.m_fDesignCapacity));
        ddx::putText(Edit(IDC_PROJECT_NAME), r.m_strProjectName);
        ddx::putText(Edit(IDC_PILE_NO), r.m_strPileNo);
        ddx::putText(Edit(IDC_JACK_NO), r.m_strJackNo);
        ddx::putText(Edit(IDC_DISP_SENSOR_NO), r.m_strDispSensorNo);
        ddx::putText(Edit(IDC_PRESS_SENSOR_NO), r.m_strPressSensorNo);
        ddx::putText(Edit(IDC_TESTING_UNIT), r.m_strTestingUnit);
        ddx::putText(Edit(IDC_PLATE_AREA), ddx::floatText(r.m_fPlateArea));
        ddx::putText(Edit(IDC_LENGTH), ddx::floatText(r.m_fPileLength));
        auto selectText = [](QComboBox* c, const QString& text) {
            // A text that is not in the list leaves the selection as it is.
            const int index = c->findText(text);
            if (index >= 0) c->setCurrentIndex(index);
        };
        selectText(Combo(IDC_TEST_TYPE), r.m_strTestType);
        selectText(Combo(IDC_DEVICE_ID), r.m_strDeviceId);
        // An index outside the list would clear the selection, so it is skipped.
        if (r.m_nLoadUnit >= 0 && r.m_nLoadUnit < Combo(IDC_LOAD_UNIT)->count())
            Combo(IDC_LOAD_UNIT)->setCurrentIndex(r.m_nLoadUnit);
        selectText(Combo(IDC_DEVICE_IP), r.m_strDeviceIp);
        if (r.m_dateTest.IsValid()) date->setDate(r.m_dateTest.date());
        --m_nLoading;
        return true;
    }
    // Order of the exchange: a refused number stops it there.
    if (!ddx::takeFloat(Edit(IDC_DESIGN_CAPACITY), r.m_fDesignCapacity, quiet)) return false;
    r.m_strProjectName = Edit(IDC_PROJECT_NAME)->text();
    r.m_strPileNo = Edit(IDC_PILE_NO)->text();
    r.m_strJackNo = Edit(IDC_JACK_NO)->text();
    r.m_strDispSensorNo = Edit(IDC_DISP_SENSOR_NO)->text();
    r.m_strPressSensorNo = Edit(IDC_PRESS_SENSOR_NO)->text();
    r.m_strTestingUnit = Edit(IDC_TESTING_UNIT)->text();
    // A refusal here leaves the capacity and the six texts above already taken, while length,
    // kind, unit, devices and date keep their old values. Callers that need all or nothing must
    // save the record themselves.
    if (!ddx::takeFloat(Edit(IDC_PLATE_AREA), r.m_fPlateArea, quiet)) return false;
    if (!ddx::takeFloat(Edit(IDC_LENGTH), r.m_fPileLength, quiet)) return false;
    // With nothing selected the record keeps its kind name instead of getting an empty one.
    if (Combo(IDC_TEST_TYPE)->currentIndex() >= 0) r.m_strTestType = Combo(IDC_TEST_TYPE)->currentText();
    r.m_strDeviceId = Combo(IDC_DEVICE_ID)->currentText();
    // Index 1 gives unit 1; index 0 and the -1 of an empty selection both give 0.
    r.m_nLoadUnit = Combo(IDC_LOAD_UNIT)->currentIndex() == 1 ? 1 : 0;
    r.m_strDeviceIp = Combo(IDC_DEVICE_IP)->currentText();
    r.m_strDeviceNo = Edit(IDC_DEVICE_NO)->text();
    // The control shows the date; the time of day stays as it was.
    const QDate d = date->date();
    // A record time of 14:30:05 is kept when another day is picked; a record without a valid date
    // gets midnight.
    const QTime t = r.m_dateTest.IsValid() ? r.m_dateTest.time() : QTime(0, 0);
    r.m_dateTest.SetDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    return true;
}

// ---------------------------------------------------------------- opening

void CInitSetDialog::OnInitDialog()
{
    CInitSetDlg& r = m_rec;
    // Date, kind by name (unknown: kind 0), plate area above zero, plate shape by the
    // diameter field, and the kind at opening.
    r.PrepareForOpen();
    // Setting the diameter text would otherwise run OnDiameterChanged before the plate shapes are
    // listed.
    ++m_nLoading;
    Edit(IDC_DEVICE_NO)->setText(r.m_strDeviceNo);
    QComboBox* kind = Combo(IDC_TEST_TYPE);
    kind->clear();
    kind->addItems(CInitSetDlg::testKindNames());
    kind->setCurrentIndex(r.m_nTestType);
    Edit(IDC_DIAMETER)->setText(r.DiameterText());
    Combo(IDC_PLATE_SHAPE)->clear();
    Combo(IDC_PLATE_SHAPE)->addItems(CInitSetDlg::plateShapeNames());
    Combo(IDC_PLATE_SHAPE)->setCurrentIndex(r.m_nPlateShape);
    Combo(IDC_LOAD_UNIT)->clear();
    Combo(IDC_LOAD_UNIT)->addItems(CInitSetDlg::loadUnitNames());
    --m_nLoading;
    // Needs the unit names added just above; in an empty list there would be nothing to select.
    SelectLoadUnit();
    ApplyKindLabels();
    // ApplyTestTypeLayout does not touch this button, so opening and a change of kind both set it
    // themselves.
    SetEnabled(IDC_SELF_BALANCED, CInitSetDlg::kindLayout(r.m_nTestType).selfBalancedButton);
    FillDeviceLists();
    ApplyTestTypeLayout();
    // Comes after the lists are filled, because the record's kind and device texts can be selected
    // only among entries that exist.
    UpdateData(false);
    // Measures the texts, so it has to follow the last fill.
    WidenFieldsToTheirTexts();
}

void CInitSetDialog::WidenFieldsToTheirTexts()
{
    // Up to half the screen: a longer text scrolls in its field.
    const QScreen* s = screen();
    const int widest = s ? s->availableGeometry().width() / 2 : 800;
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        // On a screen 1920 wide the limit is 960: a text of 300 pixels needs 316 and gets it, one
        // of 1200 needs 1216 and is cut to 960. A larger minimum already set is kept up to the
        // same limit.
        const int needed = e->fontMetrics().horizontalAdvance(e->text()) + kFieldTextRoom;
        e->setMinimumWidth(std::min(widest, std::max(e->minimumWidth(), needed)));
    }
}

void CInitSetDialog::ApplyKindLabels()
{
    const CInitSetDlg::KindLayout layout = CInitSetDlg::kindLayout(m_rec.m_nTestType);
    SetLabel(IDC_LENGTH_LABEL, layout.lengthLabel);
    SetLabel(IDC_DIAMETER_LABEL, layout.diameterLabel);
    SetLabel(IDC_NUMBER_LABEL, layout.numberLabel);
}

// Shows the record's unit, any value but 1 as the first entry, and renews the capacity label,
// whose text the record supplies.
void CInitSetDialog::SelectLoadUnit()
{
    ++m_nLoading;
    Combo(IDC_LOAD_UNIT)->setCurrentIndex(m_rec.m_nLoadUnit == 1 ? 1 : 0);
    --m_nLoading;
    SetLabel(IDC_CAPACITY_LABEL, m_rec.DesignCapacityLabel());
}

void CInitSetDialog::ApplyTestTypeLayout()
{
    // Plate kinds use area and shape, the others length and diameter, so one group is enabled
    // while the other is greyed. Kind 5 enables the plate group, kind 2 the length and diameter.
    ApplyKindLabels();
    const bool plate = isPlateKind(m_rec.m_nTestType);
    for (int id : {IDC_PLATE_AREA, IDC_PLATE_SHAPE, IDC_HIDDEN_NUMBER}) SetEnabled(id, plate);
    for (int id : {IDC_LENGTH, IDC_DIAMETER}) SetEnabled(id, !plate);
    SelectLoadUnit();
}

void CInitSetDialog::FillDeviceLists()
{
    // Read before the record's own FillDeviceLists runs, so the decision at the end rests on the
    // state at entry.
    const bool bound = !m_rec.m_bFillFromNodes;
    const CInitSetDlg::DeviceLists lists = m_rec.FillDeviceLists();
    ++m_nLoading;
    QComboBox* ids = Combo(IDC_DEVICE_ID);
    QComboBox* ips = Combo(IDC_DEVICE_IP);
    ids->clear();
    ips->clear();
    ids->addItems(lists.ids);
    ips->addItems(lists.addresses);
    // The first entries are the fallback; UpdateData(false) then selects the record's own device
    // where the lists contain it.
    if (ids->count()) ids->setCurrentIndex(0);
    if (ips->count()) ips->setCurrentIndex(0);
    ids->setEnabled(lists.enabled);
    ips->setEnabled(lists.enabled);
    --m_nLoading;
    if (bound) UpdateData(false);
}

// ---------------------------------------------------------------- number fields

void CInitSetDialog::CheckNumberFields()
{
    // The braces fill the struct by position, so this order must stay that of its members.
    CInitSetDlg::NumberFieldTexts texts{Edit(IDC_HIDDEN_NUMBER)->text(), Edit(IDC_LENGTH)->text(),
                                        Edit(IDC_DIAMETER)->text(), Edit(IDC_PLATE_AREA)->text(),
                                        Edit(IDC_DESIGN_CAPACITY)->text()};
    // The record corrects the texts in place. A false answer ends the check with the edits
    // untouched.
    if (!m_rec.CheckNumberFields(texts)) return;
    ++m_nLoading;
    ddx::putText(Edit(IDC_HIDDEN_NUMBER), texts.hidden);
    ddx::putText(Edit(IDC_LENGTH), texts.length);
    ddx::putText(Edit(IDC_PLATE_AREA), texts.plateArea);
    ddx::putText(Edit(IDC_DESIGN_CAPACITY), texts.designCapacity);
    --m_nLoading;
    // The diameter's change handling takes the repaired text as typing would.
    ddx::putText(Edit(IDC_DIAMETER), texts.diameter);
    // A repaired plate area is taken with all the controls, as its change handling does.
    const float area = m_rec.m_fPlateArea;
    // This take reads the area from its edit again. If the outcome is not above zero, the area
    // held before returns: 12.5 in the record and "0" in the edit leaves 12.5. The negated
    // comparison catches NaN as well.
    UpdateData(true, true);
    if (!(m_rec.m_fPlateArea > 0.0f)) m_rec.m_fPlateArea = area;
}

// Runs at each keystroke, hence quiet: a text that is not yet a number stops the exchange at that
// field.
void CInitSetDialog::OnPlateAreaChanged() { UpdateData(true, true); }

void CInitSetDialog::OnPlateAreaKillFocus()
{
    // When the record answers false, its values are written over the edits.
    if (!m_rec.OnPlateAreaKillFocus()) UpdateData(false);
}

void CInitSetDialog::OnDiameterChanged()
{
    QLineEdit* e = Edit(IDC_DIAMETER);
    QString text = e->text();
    // A true answer means the record has altered the text, which goes back into the edit.
    // m_nLoading keeps that setText from calling this handler again.
    if (m_rec.OnDiameterChanged(text)) {
        ++m_nLoading;
        e->setText(text);
        e->setCursorPosition(int(text.size()));
        --m_nLoading;
    }
}

// Shared by the two edits with a length rule. rule is the record's check and member the text it
// guards, so a further limited field needs just a call like the two below.
void CInitSetDialog::OnTextLimited(int id, bool (CInitSetDlg::*rule)(QString&), QString CInitSetDlg::*member)
{
    CheckNumberFields();
    QLineEdit* e = Edit(id);
    QString text = e->text();
    // The other controls are taken; this one goes through its length rule.
    const QString old = m_rec.*member;
    // Takes this edit into the member along with the rest, bypassing the rule. Putting the saved
    // value back leaves it to the rule whether the new text is kept.
    UpdateData(true, true);
    m_rec.*member = old;
    if (!(m_rec.*rule)(text)) {
        // On a refusal the edit shows the record's text again, selected so that the next key
        // replaces it.
        UpdateData(false);
        e->selectAll();
    }
}

void CInitSetDialog::OnProjectNameChanged()
{
    OnTextLimited(IDC_PROJECT_NAME, &CInitSetDlg::OnProjectNameChanged, &CInitSetDlg::m_strProjectName);
}

void CInitSetDialog::OnPileNoChanged()
{
    OnTextLimited(IDC_PILE_NO, &CInitSetDlg::OnPileNoChanged, &CInitSetDlg::m_strPileNo);
}

// ---------------------------------------------------------------- lists

void CInitSetDialog::OnTestTypeChanged()
{
    // Number texts are repaired before the exchange, since a refused number would stop it before
    // it reaches the lists.
    CheckNumberFields();
    UpdateData(true, true);
    // Gets the list index, while UpdateData has stored just the name. The layout follows, as it
    // reads m_nTestType.
    m_rec.OnTestTypeChanged(Combo(IDC_TEST_TYPE)->currentIndex());
    ApplyTestTypeLayout();
    SetEnabled(IDC_SELF_BALANCED, CInitSetDlg::kindLayout(m_rec.m_nTestType).selfBalancedButton);
}

void CInitSetDialog::OnLoadUnitChanged()
{
    // UpdateData already stores the new unit. The old one is put back so that the record's handler
    // still sees a change from old to new and not a unit that is already set.
    const int unit = Combo(IDC_LOAD_UNIT)->currentIndex();
    const int old = m_rec.m_nLoadUnit;
    UpdateData(true, true);
    m_rec.m_nLoadUnit = old;
    m_rec.OnLoadUnitChanged(unit);
    SelectLoadUnit();
}

void CInitSetDialog::OnPlateShapeChanged()
{
    CheckNumberFields();
    UpdateData(true, true);
    m_rec.OnPlateShapeChanged(Combo(IDC_PLATE_SHAPE)->currentIndex());
    // Shows what the record made of the new shape.
    UpdateData(false);
}

void CInitSetDialog::OnDeviceListChanged(bool idList)
{
    CheckNumberFields();
    UpdateData(true, true);
    // The two lists run in parallel: entry n of one belongs to entry n of the other. If the other
    // list is shorter, as with entry 2 against two addresses, its selection stays.
    QComboBox* from = Combo(idList ? IDC_DEVICE_ID : IDC_DEVICE_IP);
    QComboBox* to = Combo(idList ? IDC_DEVICE_IP : IDC_DEVICE_ID);
    if (from->currentIndex() < to->count()) to->setCurrentIndex(from->currentIndex());
    // The first exchange ran before the partner list moved; this one stores the matching pair.
    UpdateData(true, true);
}

void CInitSetDialog::OnSelfBalancedParams()
{
    // Works directly on the record's own parameters, so its OK counts at once. Cancelling this
    // dialog later assigns the whole record back.
    CInitSetAddDialog dialog(m_rec.m_initSetAdd, this);
    dialog.DoModal();
}

// ---------------------------------------------------------------- OK and Cancel

void CInitSetDialog::OnOK()
{
    // A page repairs its number texts first; the dialog goes straight to the exchange, where a bad
    // number keeps it open.
    if (IsPage()) CheckNumberFields();
    if (!UpdateData(true)) return;
    // If the record refuses, the form stays open and shows the record's values, which may differ
    // from what was typed.
    if (!m_rec.ApplyOK(Combo(IDC_TEST_TYPE)->currentIndex())) {
        UpdateData(false);
        return;
    }
    QDialog::accept();
}

void CInitSetDialog::reject()
{
    // Needed even if OK was never pressed, since typing and list choices have been changing the
    // record all along.
    m_rec = m_atOpen;
    QDialog::reject();
}

// ---------------------------------------------------------------- keys and touch mode

bool CInitSetDialog::eventFilter(QObject* watched, QEvent* event)
{
    QChar ch;
    auto* e = qobject_cast<QLineEdit*>(watched);
    // Refuses a typed character by returning true, before the edit sees it. The rule gets the
    // present text and whether a selection would be replaced, and other events go on to the base
    // class.
    if (e && e->window() == window() && isNumberEdit(e->objectName().toInt()) && ddx::typedChar(event, &ch)
        && !CInitSetDlg::AcceptsNumberChar(ch, e->text(), e->hasSelectedText()))
        return true;
    return CDialogExt::eventFilter(watched, event);
}

void CInitSetDialog::TouchEntry(QWidget* field)
{
    // Fields missing from the table, such as the load unit or the test date, are left to their
    // normal handling.
    const TouchField* f = touchField(field->objectName().toInt());
    if (!f) return;
    // The entry opens once the focus event is over, with the focus on the dialog, so that
    // its return does not open it again.
    QPointer<QWidget> guard(field);
    const TouchField entry = *f;
    QTimer::singleShot(0, this, [this, guard, entry] {
        if (!guard) return;
        setFocus(Qt::OtherFocusReason);
        const QString title = QString::fromUtf16(entry.title);
        if (entry.kind == TouchField::keyboard || entry.kind == TouchField::keypad) {
            QString value;
            const bool ok = entry.kind == TouchField::keyboard
                                ? (textEntry() ? textEntry() : keyboardEntry)(guard, title, &value)
                                : touchentry::enterNumber(guard, &value, title);
            // The entry runs its own event loop, in which the field may be destroyed, so the guard
            // is tested again before the cast.
            if (!ok || !guard) return;
            if (entry.id == IDC_PLATE_AREA) value = CInitSetDlg::TouchPlateAreaEntry(value);
            // m_nLoading is zero here, so the change handlers run just as they do for typing.
            static_cast<QLineEdit*>(guard.data())->setText(value);
            return;
        }
        auto* combo = static_cast<QComboBox*>(guard.data());
        const QStringList items = entry.id == IDC_TEST_TYPE ? CInitSetDlg::testKindNames()
                                                            : CInitSetDlg::plateShapeNames();
        const QString chosen = touchentry::pick(combo, title, items);
        // An empty answer is taken as no choice and changes nothing.
        if (chosen.isEmpty()) return;
        if (entry.id == IDC_TEST_TYPE) {
            const int index = combo->findText(chosen);
            combo->setCurrentIndex(index < 0 ? 0 : index);
            // setCurrentIndex does not send activated, so the handler is called by hand once the
            // list shows the new kind.
            OnTestTypeChanged();
        } else {
            // Here the record goes first: it turns the text into a shape, and the list then
            // follows m_nPlateShape.
            m_rec.OnPlateShapeText(chosen);
            combo->setCurrentIndex(m_rec.m_nPlateShape);
            UpdateData(false);
        }
    });
}

// ---------------------------------------------------------------- the document's command

int runInitSetDialog(CVOK_QKIVDoc& doc)
{
    // The dialog edits the document's record in place, so after OK there is nothing to copy back;
    // the result tells OK from Cancel.
    CInitSetDialog dialog(doc.m_dlgInitSet, &doc, nullptr);
    return dialog.DoModal();
}
