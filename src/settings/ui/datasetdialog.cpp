/*
 * Runs the test parameter dialog over a CDataSetDlg record that it edits in place. Build creates
 * controls named by their ids, UpdateData moves texts and numbers between them and the record, and
 * UpdateLoads adds the conversion between load texts and load values. A typed text goes through
 * OnTextChanged to the record, which recomputes, and the results are written back to the fields.
 * Checks on leaving a field arrive through the filter and mostly run after the focus change, while
 * keypad entries are validated first and then treated as typed. The custom standard lives in a
 * table outside the dialog, so reject puts its opening values back.
 */
#include "settings/ui/datasetdialog.h"

#include "document/commandids.h"
#include "document/exp.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/ui/conversionc1dlg.h"
#include "settings/ui/conversionc2dlg.h"
#include "settings/ui/conversionc4dlg.h"
#include "settings/ui/conversiondialog.h"
#include "settings/ui/fieldfilter.h"
#include "settings/initsetdlg.h"
#include "settings/ui/touchentry.h"
#include "record/fileorg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kComposite = CExp::kComposite;
constexpr int kLoadTextLimit = 8;
constexpr int kLevelTextLimit = 3;
const QString kRowTitles[4] = {QStringLiteral("1  -  5 级:"), QStringLiteral("6  - 10 级:"),
                               QStringLiteral("11 - 15 级:"), QStringLiteral("16 - 20 级:")};

QString objectId(int id) { return QString::number(id); }

// One range test covers the load and unload intervals, which needs their ids to lie in one run
// with the load intervals first.
bool isInterval(int id)
{
    return id >= CDataSetDialog::IDC_LOAD_INTERVAL_FIRST
           && id < CDataSetDialog::IDC_UNLOAD_INTERVAL_FIRST + CDataSetDlg::kIntervals;
}

// Load and unload levels count as one run of ids, matching the single m_strCustomLoad array that
// UpdateData walks with the same offsets.
bool isCustomLoad(int id)
{
    return id >= CDataSetDialog::IDC_CUSTOM_LOAD_FIRST
           && id < CDataSetDialog::IDC_CUSTOM_LOAD_FIRST + CDataSetDlg::kLoadEntries
                       + CDataSetDlg::kUnloadEntries;
}

void setTextIfDiffers(QLineEdit* edit, const QString& text)
{
    // The handlers rewrite the fields while the user is typing in one of them. Skipping an equal
    // text keeps the cursor where it is, and a null edit is accepted so that callers need not test
    // for it.
    if (edit && edit->text() != text)
        edit->setText(text);
}

// The standards table of the kinds when no document is at hand.
std::vector<CExp>& fallbackTable()
{
    // Built on the first call and then shared by dialogs opened without a document, so a custom
    // standard stored in it lasts until the program ends.
    static std::vector<CExp> table = CVOK_QKIVDoc::BuildStandardsTable();
    return table;
}

} // namespace

CDataSetDialog::CDataSetDialog(CDataSetDlg& record, CVOK_QKIVDoc* doc, QWidget* parent)
    : CDialogExt(record.m_nTemplateId, parent), m_rec(record), m_pDocument(doc),
      m_pFilter(new CFieldFilter(this))
{
    setObjectName(objectId(record.m_nTemplateId));
    setWindowTitle(QStringLiteral("参数设置"));
    Build();
    // The record reaches the fields through m_pControls. It is set once the controls exist and
    // before OnInitDialog, which calls the record.
    m_rec.m_pControls = this;
    OnInitDialog();
    if (const CExp* kind = Kind(); kind && !kind->m_vecStandards.empty()) {
        // The last standard of a kind is the custom one, the entry that typing can change. Its
        // kBlockEntries values are copied here for reject to restore; with no standards the copy
        // stays empty and reject restores nothing.
        const int* block = kind->m_vecStandards.back().m_nSlow;
        m_customBlockAtOpen.assign(block, block + CDataSetDlg::kBlockEntries);
    }
}

CDataSetDialog::~CDataSetDialog()
{
    // Another dialog on the same record may have taken the pointer over by now, and then it must
    // stay.
    if (m_rec.m_pControls == this)
        m_rec.m_pControls = nullptr;
}

QLineEdit* CDataSetDialog::Edit(int id) const { return findChild<QLineEdit*>(objectId(id)); }

// ---------------------------------------------------------------- controls

void CDataSetDialog::Build()
{
    auto edit = [this](int id) {
        auto* e = new QLineEdit(this);
        e->setObjectName(objectId(id));
        m_pFilter->setChars(e, CFieldFilter::digitsDot);
        // textEdited fires for typing but not for setText, so the handlers can rewrite fields
        // without calling themselves again. Code that sets a text and wants the handler to run
        // goes through EnterText.
        connect(e, &QLineEdit::textEdited, this, [this, id] { OnTextChanged(id); });
        return e;
    };
    auto label = [this](const QString& text, int id = 0) {
        auto* l = new QLabel(text, this);
        if (id)
            l->setObjectName(objectId(id));
        return l;
    };
    auto check = [this](int id, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(objectId(id));
        return c;
    };
    const bool page = IsPage();

    // Scheme and criteria.
    auto* left = new QGridLayout;
    int row = 0;
    left->addWidget(label(QStringLiteral("压力传感器参数:")), row, 0);
    left->addWidget(edit(IDC_PRESSURE_COEF), row++, 1);
    auto* conversion = new QPushButton(QStringLiteral("系数换算"), this);
    conversion->setObjectName(objectId(IDC_CONVERSION));
    conversion->setAutoDefault(false);
    connect(conversion, &QPushButton::clicked, this, &CDataSetDialog::OnConversion);
    left->addWidget(conversion, row++, 1);
    auto* grading = new QComboBox(this);
    grading->setObjectName(objectId(IDC_GRADING));
    // activated reports a choice by the user and stays silent when code sets the index, so filling
    // the list in OnInitDialog does not start a recalculation.
    connect(grading, &QComboBox::activated, this, &CDataSetDialog::OnSelchangeGrading);
    left->addWidget(label(QStringLiteral("荷载分級方式:")), row, 0);
    left->addWidget(grading, row++, 1);
    left->addWidget(label(QStringLiteral("最大荷载值(kN):"), IDC_MAX_LOAD_LABEL), row, 0);
    left->addWidget(edit(IDC_MAX_LOAD), row++, 1);
    left->addWidget(label(QStringLiteral("首级荷载(kN):"), IDC_FIRST_LOAD_LABEL), row, 0);
    left->addWidget(edit(IDC_FIRST_LOAD), row++, 1);
    left->addWidget(label(QStringLiteral("单级加荷值(kN):"), IDC_LOAD_STEP_LABEL), row, 0);
    left->addWidget(edit(IDC_LOAD_STEP), row++, 1);
    left->addWidget(label(QStringLiteral("维荷时间(分):")), row, 0);
    left->addWidget(edit(IDC_HOLD_TIME), row++, 1);
    left->addWidget(label(QStringLiteral("判稳次数(次):")), row, 0);
    left->addWidget(edit(IDC_STABLE_COUNT), row++, 1);
    left->addWidget(label(QStringLiteral("稳定沉降(mm):")), row, 0);
    left->addWidget(edit(IDC_STABLE_SETTLE), row++, 1);
    left->addWidget(check(IDC_SHOW_TIME, page ? QStringLiteral("显示绝对时间")
                                               : QStringLiteral("显示观测时间")), row++, 0, 1, 2);
    left->addWidget(check(IDC_SHOW_PRESSURE, page ? QStringLiteral("显示压强")
                                                   : QStringLiteral("显示油压")), row++, 0, 1, 2);
    left->setRowStretch(row, 1);

    // Level loads.
    auto* middle = new QVBoxLayout;
    auto* levels = new QHBoxLayout;
    levels->addWidget(label(QStringLiteral("加载分级:")));
    levels->addWidget(edit(IDC_LOAD_LEVELS));
    QCheckBox* custom = check(IDC_CUSTOM_LOADS, QStringLiteral("自定义荷载"));
    connect(custom, &QCheckBox::clicked, this, &CDataSetDialog::OnCustomLoads);
    levels->addWidget(custom);
    middle->addLayout(levels);
    auto group = [&](int id, const QString& title, int first, int rows) {
        auto* box = new QGroupBox(title, this);
        box->setObjectName(objectId(id));
        auto* grid = new QGridLayout(box);
        for (int r = 0; r < rows; ++r) {
            grid->addWidget(new QLabel(kRowTitles[r], box), r, 0);
            // Ids run row by row, five to a row: row 2, column 3 is first + 13, the 14th level.
            for (int c = 0; c < 5; ++c)
                grid->addWidget(edit(first + r * 5 + c), r, c + 1);
        }
        middle->addWidget(box);
    };
    group(IDC_LOAD_GROUP, QStringLiteral("加载(kPa)"), IDC_CUSTOM_LOAD_FIRST, 4);
    auto* unloadLevels = new QHBoxLayout;
    unloadLevels->addWidget(label(QStringLiteral("卸载分级:")));
    unloadLevels->addWidget(edit(IDC_UNLOAD_LEVELS));
    unloadLevels->addStretch();
    middle->addLayout(unloadLevels);
    group(IDC_UNLOAD_GROUP, QStringLiteral("卸载(kPa)"), IDC_CUSTOM_UNLOAD_FIRST, 2);
    middle->addStretch();

    // Standard and reading intervals.
    auto* right = new QGridLayout;
    auto* standard = new QComboBox(this);
    standard->setObjectName(objectId(IDC_STANDARD));
    connect(standard, &QComboBox::activated, this, &CDataSetDialog::OnSelchangeStandard);
    right->addWidget(label(QStringLiteral("参考规范:")), 0, 0);
    right->addWidget(standard, 0, 1, 1, 3);
    right->addWidget(label(QStringLiteral("加载定时(分):")), 1, 0, 1, 2);
    right->addWidget(label(QStringLiteral("卸载定时(分):")), 1, 2, 1, 2);
    // The intervals start at row 2, below the standard and the headings, and the unload times are
    // fixed at row 11. A larger kIntervals would need those rows moved down.
    for (int i = 0; i < CDataSetDlg::kIntervals; ++i) {
        right->addWidget(edit(IDC_LOAD_INTERVAL_FIRST + i), i + 2, 0, 1, 2);
        right->addWidget(edit(IDC_UNLOAD_INTERVAL_FIRST + i), i + 2, 2, 1, 2);
    }
    right->addWidget(label(QStringLiteral("卸载时间(分):")), 11, 0);
    right->addWidget(edit(IDC_UNLOAD_TIME), 11, 1);
    right->addWidget(label(QStringLiteral("末级时间(分):")), 11, 2);
    right->addWidget(edit(IDC_LAST_UNLOAD_TIME), 11, 3);
    right->setRowStretch(12, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns);
    if (!page) {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* ok = new QPushButton(QStringLiteral("确定"), this);
        ok->setObjectName(objectId(IDOK));
        auto* cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setObjectName(objectId(IDCANCEL));
        // A push button in a dialog reacts to Enter by default; switching this off lets Enter in a
        // field pass without closing the dialog.
        ok->setAutoDefault(false);
        cancel->setAutoDefault(false);
        connect(ok, &QPushButton::clicked, this, &CDataSetDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &CDataSetDialog::reject);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        outer->addLayout(buttons);
    }

    // Called after the last control is made, so that the filter finds the whole set.
    m_pFilter->watchAll(this);
    m_pFilter->onFocusIn = [this](QWidget* w) {
        if (touchentry::active())
            TouchEntry(w);
    };
    m_pFilter->onFocusOut = [this](QWidget* w) { OnFocusLost(w); };
}

void CDataSetDialog::SetEnabled(int id, bool enabled)
{
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enabled);
}

// Exchanges fields and record in the direction given by save; an id without a control is skipped.
// The maximum, first load, step and level loads travel as texts, so the record's load values
// change only through ParseLoadTexts or the record's setters. The two combo boxes are not
// exchanged here: their handlers read the index.
void CDataSetDialog::UpdateData(bool save)
{
    CDataSetDlg& r = m_rec;
    auto text = [&](int id, QString& value) {
        if (QLineEdit* e = Edit(id)) {
            if (save)
                value = e->text();
            else
                setTextIfDiffers(e, value);
        }
    };
    auto integer = [&](int id, int& value) {
        if (QLineEdit* e = Edit(id)) {
            if (save)
                value = cnum::atoi(e->text());
            else
                setTextIfDiffers(e, cnum::qformat("%d", value));
        }
    };
    auto real = [&](int id, float& value) {
        if (QLineEdit* e = Edit(id)) {
            if (save)
                value = float(cnum::atof(e->text()));
            else
                setTextIfDiffers(e, cnum::qformat("%.6g", double(value)));
        }
    };
    auto flag = [&](int id, int& value) {
        if (auto* c = findChild<QCheckBox*>(objectId(id))) {
            if (save)
                value = c->isChecked() ? 1 : 0;
            else
                c->setChecked(value != 0);
        }
    };
    real(IDC_PRESSURE_COEF, r.m_fPressureCoef);
    text(IDC_MAX_LOAD, r.m_strMaxLoad);
    text(IDC_FIRST_LOAD, r.m_strFirstLoad);
    text(IDC_LOAD_STEP, r.m_strLoadStep);
    integer(IDC_HOLD_TIME, r.m_nHoldTime);
    integer(IDC_STABLE_COUNT, r.m_nStableCount);
    real(IDC_STABLE_SETTLE, r.m_fStableSettle);
    flag(IDC_SHOW_TIME, r.m_bShowTime);
    flag(IDC_SHOW_PRESSURE, r.m_bShowPressure);
    integer(IDC_LOAD_LEVELS, r.m_nLoadLevels);
    flag(IDC_CUSTOM_LOADS, r.m_bCustomLoads);
    for (int i = 0; i < CDataSetDlg::kLoadEntries + CDataSetDlg::kUnloadEntries; ++i)
        text(IDC_CUSTOM_LOAD_FIRST + i, r.m_strCustomLoad[i]);
    integer(IDC_UNLOAD_LEVELS, r.m_nUnloadLevels);
    for (int i = 0; i < CDataSetDlg::kIntervals; ++i) {
        integer(IDC_LOAD_INTERVAL_FIRST + i, r.m_nLoadInterval[i]);
        integer(IDC_UNLOAD_INTERVAL_FIRST + i, r.m_nUnloadInterval[i]);
    }
    integer(IDC_UNLOAD_TIME, r.m_nUnloadTime);
    integer(IDC_LAST_UNLOAD_TIME, r.m_nLastUnloadTime);
}

// ---------------------------------------------------------------- record's view of the dialog

bool CDataSetDialog::KpaMode() const
{
    return m_rec.m_pProjectSettings && m_rec.m_pProjectSettings->m_nLoadUnit == 1;
}

float CDataSetDialog::Scale() const
{
    // The factor from a shown load to the record's load in kN. In kPa mode it is the plate area: a
    // typed 200 with an area of 0.5 gives 100 kN. In kN mode it is 1.
    return KpaMode() ? m_rec.m_pProjectSettings->m_fPlateArea : 1.0f;
}

int CDataSetDialog::TestKind() const
{
    const int kind = m_rec.m_pProjectSettings ? m_rec.m_pProjectSettings->m_nTestType : 0;
    // A missing project or a test type outside the table counts as kind 0.
    return kind >= 0 && kind < CExp::kKindCount ? kind : 0;
}

CExp* CDataSetDialog::Kind()
{
    // The result points into the document's table or the fallback one, so changes made through it
    // outlive the dialog. It is null when the table has no entry for the kind.
    std::vector<CExp>& table = m_pDocument ? m_pDocument->m_vecExp : fallbackTable();
    const size_t kind = size_t(TestKind());
    return kind < table.size() ? &table[kind] : nullptr;
}

void CDataSetDialog::UpdateLoads(bool save)
{
    // The texts are the middle step both ways, which fixes the order: reading fetches the texts
    // before parsing them, and showing formats them before they go into the fields.
    if (save) {
        UpdateData(true);
        m_rec.ParseLoadTexts(Scale());
    } else {
        m_rec.FormatLoadTexts(Scale());
        UpdateData(false);
    }
}

void CDataSetDialog::SetFieldTexts(const std::vector<std::pair<int, QString>>& texts)
{
    for (const auto& [id, text] : texts)
        setTextIfDiffers(Edit(id), text);
}

// A predefined standard locks its criteria; the custom one opens them. Of the stability fields, a
// fast custom standard opens the hold time, and a slow one opens the count and the settlement
// instead.
void CDataSetDialog::EnableStandardFields(bool custom, bool fast, bool, int)
{
    // Relies on the ids from the first load interval to the last unload time lying in one run.
    for (int id = IDC_LOAD_INTERVAL_FIRST; id <= IDC_LAST_UNLOAD_TIME; ++id)
        SetEnabled(id, custom);
    SetEnabled(IDC_HOLD_TIME, custom && fast);
    SetEnabled(IDC_STABLE_COUNT, custom && !fast);
    SetEnabled(IDC_STABLE_SETTLE, custom && !fast);
}

// ---------------------------------------------------------------- opening

void CDataSetDialog::OnInitDialog()
{
    CDataSetDlg& r = m_rec;
    UpdateData(false);
    SetEnabled(IDC_HOLD_TIME, r.m_bFastLoad != 0);
    SetEnabled(IDC_STABLE_COUNT, r.m_bFastLoad == 0);
    SetEnabled(IDC_STABLE_SETTLE, r.m_bFastLoad == 0);
    SetEnabled(IDC_PRESSURE_COEF, IsPage());
    r.m_pDoc = m_pDocument;
    // Must come before the unit is asked for below, since KpaMode and Scale read the project
    // settings and fall back to kN and 1 without them.
    if (!IsPage() && !r.m_pProjectSettings && m_pDocument)
        r.m_pProjectSettings = &m_pDocument->m_dlgInitSet;

    const QString unit = KpaMode() ? QStringLiteral("(kPa)") : QStringLiteral("(kN)");
    auto setLabel = [this](int id, const QString& text) {
        if (auto* l = findChild<QLabel*>(objectId(id)))
            l->setText(text);
        else if (auto* g = findChild<QGroupBox*>(objectId(id)))
            g->setTitle(text);
    };
    setLabel(IDC_MAX_LOAD_LABEL, QStringLiteral("最大荷载值") + unit + QStringLiteral(":"));
    setLabel(IDC_FIRST_LOAD_LABEL, QStringLiteral("首级荷载值") + unit + QStringLiteral(":"));
    setLabel(IDC_LOAD_STEP_LABEL, QStringLiteral("单级加荷值") + unit + QStringLiteral(":"));
    setLabel(IDC_LOAD_GROUP, QStringLiteral("加载") + unit + QStringLiteral(":"));
    setLabel(IDC_UNLOAD_GROUP, QStringLiteral("卸载") + unit + QStringLiteral(":"));

    // An acquisition that is not manual turns both display flags on. A manual one whose high A/D
    // count is still 0 gets the pair of counts that OnConversion also falls back on.
    if (m_pDocument && m_pDocument->m_bAcquisition) {
        if (!m_pDocument->m_bManualTest) {
            r.m_bShowTime = 1;
            r.m_bShowPressure = 1;
            UpdateLoads(false);
        } else if (r.m_nAdHigh == 0) {
            r.m_nAdHigh = 3716;
            r.m_nAdLow = 456;
        }
    }
    // Recorded after the display flags may have been turned on above, so these opening values
    // include that change.
    r.m_nInitPressureShieldOn = r.m_bPressureShieldOn;
    r.m_nInitShowPressure = r.m_bShowPressure;
    r.m_nInitShowTime = r.m_bShowTime;
    r.m_nInitCommandVariant = g_nCommandVariant;

    r.InitDefaultLoads(TestKind());
    UpdateLoads(false);

    auto* standard = findChild<QComboBox*>(objectId(IDC_STANDARD));
    standard->clear();
    if (CExp* kind = Kind()) {
        for (const CExpGuiFan& entry : kind->m_vecStandards)
            standard->addItem(entry.m_strCode);
        const int count = int(kind->m_vecStandards.size());
        // A stored index past the end moves to the last entry: index 12 in a list of 10 becomes 9.
        // An empty list gives -1, which selects nothing, applies no standard and is refused by
        // CheckPage.
        if (r.m_nStandard >= count)
            r.m_nStandard = count - 1;
        standard->setCurrentIndex(r.m_nStandard);
        if (r.m_nStandard >= 0) {
            const bool fast = !kind->m_vecStandards[size_t(r.m_nStandard)].m_bSlow;
            r.ApplyStandardBlock(*kind, r.m_nStandard, fast, false);
        }
    }

    // Typed level loads and the computed scheme exclude each other: with custom loads on, the
    // level fields open while the maximum, the first load and the grading list close.
    const bool custom = r.m_bCustomLoads != 0;
    for (int i = 0; i < CDataSetDlg::kLoadEntries + CDataSetDlg::kUnloadEntries; ++i)
        SetEnabled(IDC_CUSTOM_LOAD_FIRST + i, custom);
    for (int id : {IDC_MAX_LOAD, IDC_FIRST_LOAD, IDC_LOAD_STEP})
        SetEnabled(id, !custom);
    auto* grading = findChild<QComboBox*>(objectId(IDC_GRADING));
    grading->clear();
    grading->addItem(QStringLiteral("递加分级"));
    grading->addItem(QStringLiteral("平均分级"));
    grading->setCurrentIndex(r.m_nGradingMode);
    grading->setEnabled(!custom);
    SetEnabled(IDC_LOAD_STEP, r.m_nGradingMode != 0);
}

void CDataSetDialog::FillEmptyFields()
{
    static const std::pair<int, const char*> defaults[] = {
        {IDC_PRESSURE_COEF, "1"}, {IDC_HOLD_TIME, "60"}, {IDC_STABLE_COUNT, "2"},
        {IDC_STABLE_SETTLE, "0.01"}, {IDC_MAX_LOAD, "1000"}, {IDC_LOAD_STEP, "100"},
        {IDC_FIRST_LOAD, "200"}, {1574, "5"}, {1575, "10"}, {1576, "15"}, {1577, "15"},
        {1578, "15"}, {1579, "30"}, {1580, "30"}, {1581, "30"}, {1582, "30"}, {1583, "15"},
        {1584, "15"}, {1585, "30"}, {1586, "30"}, {1587, "30"}, {1588, "30"}, {1589, "30"},
        {1590, "30"}, {1591, "30"}, {IDC_UNLOAD_TIME, "60"}, {IDC_LAST_UNLOAD_TIME, "180"},
        {IDC_UNLOAD_LEVELS, "5"},
    };
    // Fills just the fields that are empty or blank. setText starts no handler, so the caller has
    // to read the fields afterwards, as CheckPage does.
    for (const auto& [id, text] : defaults) {
        QLineEdit* e = Edit(id);
        if (e && e->text().trimmed().isEmpty())
            e->setText(QString::fromLatin1(text));
    }
}

// ---------------------------------------------------------------- change handlers

void CDataSetDialog::LimitText(int id, int length)
{
    QLineEdit* e = Edit(id);
    // Cuts the end off and puts the cursor behind what is left: with a limit of 3, "1234" becomes
    // "123".
    if (e && e->text().size() > length) {
        e->setText(e->text().left(length));
        e->setCursorPosition(int(e->text().size()));
    }
}

void CDataSetDialog::EnterText(int id, const QString& text)
{
    if (QLineEdit* e = Edit(id)) {
        e->setText(text);
        OnTextChanged(id);
    }
}

void CDataSetDialog::OnTextChanged(int id)
{
    // The load and level fields recompute the scheme as they are typed; the criteria and intervals
    // go to the custom standard. The level loads and the pressure coefficient fall to the default
    // and change nothing here: they are read later, on focus loss or OK.
    switch (id) {
    case IDC_MAX_LOAD: OnChangeMaxLoad(); return;
    case IDC_FIRST_LOAD: OnChangeFirstLoad(); return;
    case IDC_LOAD_STEP: OnChangeLoadStep(); return;
    case IDC_UNLOAD_LEVELS: OnChangeUnloadLevels(); return;
    case IDC_LOAD_LEVELS: OnChangeLoadLevels(); return;
    case IDC_LAST_UNLOAD_TIME: LimitText(id, kLoadTextLimit); return;
    case IDC_UNLOAD_TIME:
    case IDC_HOLD_TIME:
    case IDC_STABLE_COUNT:
    case IDC_STABLE_SETTLE:
        LimitText(id, kLoadTextLimit);
        StoreCustomStandard();
        return;
    default:
        if (isInterval(id))
            StoreCustomStandard();
        return;
    }
}

void CDataSetDialog::OnChangeMaxLoad()
{
    LimitText(IDC_MAX_LOAD, kLoadTextLimit);
    // The text is in the shown unit and the record takes kN. This runs at each keystroke, so
    // typing 1000 also computes a scheme for 1, 10 and 100 on the way.
    const float load = float(cnum::atof(Edit(IDC_MAX_LOAD)->text())) * Scale();
    if (m_rec.SetMaxLoad(load, TestKind()))
        AfxMessageBox(QStringLiteral("最大荷载值大于200000kN，请重新设定！"));
    UpdateLoads(false);
}

void CDataSetDialog::OnChangeFirstLoad()
{
    LimitText(IDC_FIRST_LOAD, kLoadTextLimit);
    m_rec.SetFirstLoad(float(cnum::atof(Edit(IDC_FIRST_LOAD)->text())) * Scale(), TestKind());
    UpdateLoads(false);
}

void CDataSetDialog::OnChangeLoadStep()
{
    LimitText(IDC_LOAD_STEP, kLoadTextLimit);
    const float step = float(cnum::atof(Edit(IDC_LOAD_STEP)->text())) * Scale();
    // A step of 0 reaches no maximum: nothing is computed from it, and leaving the field
    // refuses it.
    if (!(step > 0.0f))
        return;
    m_rec.SetLoadStep(step);
    UpdateLoads(false);
}

void CDataSetDialog::OnChangeUnloadLevels()
{
    LimitText(IDC_UNLOAD_LEVELS, kLevelTextLimit);
    m_rec.SetUnloadLevels(cnum::atoi(Edit(IDC_UNLOAD_LEVELS)->text()));
    UpdateLoads(false);
}

void CDataSetDialog::OnChangeLoadLevels()
{
    LimitText(IDC_LOAD_LEVELS, kLevelTextLimit);
    const int levels = cnum::atoi(Edit(IDC_LOAD_LEVELS)->text());
    // No step follows from no levels; leaving the field refuses the count.
    if (levels <= 0)
        return;
    m_rec.SetLoadLevels(levels);
    UpdateLoads(false);
}

void CDataSetDialog::StoreCustomStandard()
{
    CExp* kind = Kind();
    // Typing changes a standard only while the last entry, the custom one, is selected. With a
    // predefined standard the table stays as it is.
    if (!kind || kind->m_vecStandards.empty()
        || m_rec.m_nStandard != int(kind->m_vecStandards.size()) - 1)
        return;
    // Reads the fields first, so that the record holds the text just typed when it copies its
    // values into the table.
    UpdateLoads(true);
    m_rec.StoreCustomStandard(*kind);
}

void CDataSetDialog::OnCustomLoads()
{
    CDataSetDlg& r = m_rec;
    // The handler hangs on clicked, which setChecked does not emit, so the box can be set from the
    // record below without running this again.
    const bool on = findChild<QCheckBox*>(objectId(IDC_CUSTOM_LOADS))->isChecked();
    r.SetCustomLoads(on, KpaMode() ? 1 : 0);
    findChild<QComboBox*>(objectId(IDC_GRADING))->setEnabled(!on);
    for (int i = 0; i < CDataSetDlg::kLoadEntries + CDataSetDlg::kUnloadEntries; ++i)
        SetEnabled(IDC_CUSTOM_LOAD_FIRST + i, on);
    for (int id : {IDC_UNLOAD_LEVELS, IDC_MAX_LOAD, IDC_FIRST_LOAD, IDC_LOAD_STEP, IDC_LOAD_LEVELS})
        SetEnabled(id, !on);
    UpdateLoads(false);
    // The record has the last word on whether custom loads are on, so the box is set from its flag
    // and not from the click.
    findChild<QCheckBox*>(objectId(IDC_CUSTOM_LOADS))->setChecked(r.m_bCustomLoads != 0);
}

void CDataSetDialog::OnSelchangeGrading()
{
    m_rec.m_nGradingMode = findChild<QComboBox*>(objectId(IDC_GRADING))->currentIndex();
    SetEnabled(IDC_LOAD_STEP, m_rec.m_nGradingMode != 0);
    // The maximum has not changed, but its handler recomputes the loads, now with the new grading
    // mode.
    OnChangeMaxLoad();
}

void CDataSetDialog::OnSelchangeStandard()
{
    CExp* kind = Kind();
    if (!kind)
        return;
    CDataSetDlg& r = m_rec;
    r.m_nStandard = findChild<QComboBox*>(objectId(IDC_STANDARD))->currentIndex();
    // The kind remembers the standard chosen last.
    kind->m_nId = r.m_nStandard;
    const int count = int(kind->m_vecStandards.size());
    // The last entry of the list is the custom standard.
    r.m_bCustomStandard = r.m_nStandard == count - 1;
    if (r.m_nStandard < 0 || r.m_nStandard >= count)
        return;
    const bool fast = !kind->m_vecStandards[size_t(r.m_nStandard)].m_bSlow;
    r.ApplyStandardBlock(*kind, r.m_nStandard, fast, false);
}

// ---------------------------------------------------------------- conversion

void CDataSetDialog::OnConversion()
{
    CDataSetDlg& r = m_rec;
    CConversionDlg& c = r.m_conversion;
    // If either count is negative the pair is replaced together, because the two are used as a
    // span.
    if (r.m_nAdHigh < 0 || r.m_nAdLow < 0) {
        r.m_nAdHigh = 3716;
        r.m_nAdLow = 456;
    }
    // Kept before the dialog opens, because the dialog writes into the same block and the old
    // equation would be lost for the comparison below.
    const float slope = c.m_fOilSlope;
    const float offset = c.m_fOilOffset;
    c.m_nAdHigh = r.m_nAdHigh;
    c.m_nAdLow = r.m_nAdLow;
    CConversionDialog dialog(c, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    r.m_nAdHigh = c.m_nAdHigh;
    r.m_nAdLow = c.m_nAdLow;

    const int span = r.m_nAdHigh - r.m_nAdLow;
    // The coefficient is computed from the members of the page that was confirmed; they can still
    // be read because the dialog object lives until this function returns. The equation page
    // passes a jack count of 1. The measured page falls to the default, which leaves the
    // coefficient as it is.
    switch (c.m_nOkPage) {
    case CConversionDialog::tabSimple: {
        const CConversionC1Dlg* p = dialog.m_pSimplePage;
        r.m_fPressureCoef = CConversionDlg::PressureCoefficient(
            c.m_nOkPage, p->m_fSensorRatedPa, p->m_fJackRatedForce, p->m_nJackCount, span,
            p->m_fJackRatedPa, r.m_fPressureCoef);
        break;
    }
    case CConversionDialog::tabTable: {
        const CConversionC2Dlg* p = dialog.m_pTablePage;
        r.m_fPressureCoef = CConversionDlg::PressureCoefficient(
            c.m_nOkPage, p->m_fSensorRatedPa, p->m_fJackRatedForce, p->m_nJackCount, span,
            p->m_fJackRatedPa, r.m_fPressureCoef);
        break;
    }
    case CConversionDialog::tabEquation: {
        const CConversionC4Dlg* p = dialog.m_pEquationPage;
        r.m_fPressureCoef = CConversionDlg::PressureCoefficient(
            c.m_nOkPage, p->m_fSensorRatedPa, p->m_fJackRatedForce, 1, span, p->m_fJackRatedPa,
            r.m_fPressureCoef);
        break;
    }
    default:
        break;
    }

    // Differences below 1e-6 count as no change: a slope going from 0.05 to 0.0500005 keeps the
    // stored pressures, while one going to 0.050002 has them recomputed.
    const bool changed = std::fabs(c.m_fOilSlope - slope) >= 1e-6f
                         || std::fabs(c.m_fOilOffset - offset) >= 1e-6f;
    if (changed && !IsPage() && m_pDocument) {
        // -1 marks a reading's oil pressure for recomputation from its load.
        std::lock_guard lock(m_pDocument->m_recordLock);
        for (Data_Struct& reading : m_pDocument->m_WorkRecord.m_data.edit())
            reading.pressure = -1.0f;
    }
    UpdateLoads(false);
}

// ---------------------------------------------------------------- OK and Cancel

bool CDataSetDialog::CheckPage()
{
    CDataSetDlg& r = m_rec;
    // The order matters: defaults go into the empty fields, then the fields are read, and the
    // checks below work on the record.
    FillEmptyFields();
    UpdateLoads(true);
    auto refuse = [](const char* text) {
        AfxMessageBox(QString::fromUtf8(text));
        return false;
    };
    if (r.m_fMaxLoad > CDataSetDlg::kMaxLoadLimit)
        return refuse("最大荷载值大于200000kN，请重新设定！");
    if (!r.m_bCustomLoads) {
        // The level count below divides by the step.
        if (!(r.m_fLoadStep > 0.0f))
            return refuse("输入不能为0，请重新输入！");
        // The quotient is cut to a whole number: a maximum of 1050 with a step of 100 counts as 10
        // levels. Custom loads skip this block, since their levels are typed and not derived from
        // the step.
        if (int(r.m_fMaxLoad / r.m_fLoadStep) > CDataSetDlg::kMaxLoadLevels)
            return refuse("加载分级太多，请重新输入最大荷载值、首级荷载或单级加荷值！");
        if (r.m_nUnloadLevels > 50)
            return refuse("卸载分级太多，请重新输入！");
    }
    // The limits are inclusive: 500 passes and 501 is refused, and likewise 15 stable readings
    // pass below.
    if (r.m_nLastUnloadTime > 500)
        return refuse("卸载末级时间太长，请重新输入！");
    if (r.m_nUnloadTime > 500)
        return refuse("卸载每级时间太长，请重新输入！");
    if (r.m_nStableCount > 15 || r.m_nStableCount < 0)
        return refuse("判稳次数设置过大，请重新输入！");
    if (r.m_nStandard < 0)
        return refuse("请选择一个规范！");
    UpdateData(true);
    // A pasted text passes the key filter: the value itself must fit the box's field.
    if (!(r.m_fPressureCoef >= 0.0f && r.m_fPressureCoef <= CFileORG::kMaxPressureCoef))
        return refuse("压力传感器系数超出范围(0~65.535)，请重新输入！");
    return true;
}

void CDataSetDialog::OnOK()
{
    if (IsPage()) {
        if (CheckPage())
            QDialog::accept();
        return;
    }
    // Reads the fields without parsing the load texts, since a shown load may be rounded.
    UpdateData(true);
    // Typed level loads are taken as they stand; the scheme's loads keep their exact values.
    if (m_rec.m_bCustomLoads) {
        // These three are held across ParseLoadTexts and put back, so that of the typed loads just
        // the level lists are taken over.
        const float maxLoad = m_rec.m_fMaxLoad;
        const float firstLoad = m_rec.m_fFirstLoad;
        const float step = m_rec.m_fLoadStep;
        m_rec.ParseLoadTexts(Scale());
        m_rec.m_fMaxLoad = maxLoad;
        m_rec.m_fFirstLoad = firstLoad;
        m_rec.m_fLoadStep = step;
        // A list that stops short would record a test that never reaches its maximum or 0.
        if (const QString problem = m_rec.CustomListProblem(); !problem.isEmpty()) {
            AfxMessageBox(problem);
            return;
        }
        m_rec.CountCustomUnloadLevels();
    }
    QDialog::accept();
}

void CDataSetDialog::reject()
{
    // The custom standard's values that the edits stored while the dialog was open.
    CExp* kind = Kind();
    // The size test fails when no block was copied on opening, and then the table is left alone.
    // Qt also calls reject for Escape, so the values return on that path as well.
    if (kind && !kind->m_vecStandards.empty()
        && m_customBlockAtOpen.size() == size_t(CDataSetDlg::kBlockEntries))
        std::copy(m_customBlockAtOpen.begin(), m_customBlockAtOpen.end(),
                  kind->m_vecStandards.back().m_nSlow);
    QDialog::reject();
}

// ---------------------------------------------------------------- focus-loss checks

void CDataSetDialog::OnFocusLost(QWidget* field)
{
    // A widget whose name is not a number gives 0 and matches none of the cases below.
    const int id = field->objectName().toInt();
    const bool levelCheck = id == IDC_UNLOAD_LEVELS || id == IDC_LOAD_LEVELS
                            || id == IDC_HOLD_TIME || id == IDC_LOAD_STEP;
    // Opening the keypad takes the focus from the field, so no check runs here in touch mode; the
    // keypad text has its own checks. The two level counts are just shown again from the record.
    if (touchentry::active()) {
        if (id == IDC_UNLOAD_LEVELS || id == IDC_LOAD_LEVELS)
            UpdateLoads(false);
        return;
    }
    if (IsPage() && m_rec.m_bCustomLoads && isCustomLoad(id)) {
        TidyCustomLoads(id);
        return;
    }
    if (!levelCheck)
        return;
    // After the focus change is complete: the check may give the focus back.
    QPointer<QWidget> guard(field);
    QTimer::singleShot(0, this, [this, id, guard] {
        // By the time the timer fires the field may be gone or the dialog closed; a message box
        // would then appear for a dialog the user has left.
        if (!guard || !isVisible())
            return;
        m_pFilter->runCheck([&] { OnKillFocus(id); });
    });
}

void CDataSetDialog::ResetField(int id, const QString& message)
{
    // Goes through EnterText so that the record takes the 1 as well, and does so before the
    // message box holds up the function.
    EnterText(id, QStringLiteral("1"));
    AfxMessageBox(message);
    QLineEdit* e = Edit(id);
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
}

void CDataSetDialog::OnKillFocus(int id)
{
    CDataSetDlg& r = m_rec;
    const QString text = Edit(id)->text();
    switch (id) {
    case IDC_UNLOAD_LEVELS: {
        const int levels = cnum::atoi(text);
        // An empty field reads as 0 and is reset to 1. From 31 on the text stays and a message
        // appears; 1 to 30 goes into the record.
        if (levels == 0) {
            ResetField(id, QStringLiteral("输入不能为0，请重新输入！"));
        } else if (levels > 30) {
            AfxMessageBox(QStringLiteral("卸载分级太多，请重新输入！"));
        } else if (levels > 0) {
            r.m_nUnloadLevels = levels;
            UpdateLoads(false);
        }
        break;
    }
    case IDC_LOAD_LEVELS: {
        const int levels = cnum::atoi(text);
        // Here 100 is the highest count taken over; 0, an empty field or a negative count is reset
        // to 1.
        if (levels < 1) {
            ResetField(id, QStringLiteral("输入不能不大于0，请重新输入！"));
        } else if (levels > 100) {
            AfxMessageBox(QStringLiteral("加载分级太多(不大于100)，请重新输入！"));
        } else {
            r.m_nLoadLevels = levels;
            UpdateLoads(false);
        }
        break;
    }
    case IDC_HOLD_TIME: {
        const int hold = cnum::atoi(text);
        if (hold == 0)
            ResetField(id, QStringLiteral("输入不能为0或者空，请重新输入！"));
        else if (r.HoldReadingCount(hold) + 1 > 20)
            ResetField(id, QStringLiteral("维荷时间输入过大，请重新输入！"));
        break;
    }
    case IDC_LOAD_STEP:
        // A step of 0 was not taken while typing; the step in force comes back.
        if (!r.m_bCustomLoads && !(float(cnum::atof(text)) > 0.0f)) {
            AfxMessageBox(QStringLiteral("输入不能为0，请重新输入！"));
            UpdateLoads(false);
            Edit(id)->setFocus(Qt::OtherFocusReason);
            Edit(id)->selectAll();
        }
        break;
    default:
        break;
    }
}

// Brings a typed level list into the form the record expects, where -1 marks an unused level, and
// derives the scheme values that follow from it. The list is picked by the id of the field that
// was left, and the fields are rewritten at the end to show the result.
void CDataSetDialog::TidyCustomLoads(int id)
{
    CDataSetDlg& r = m_rec;
    UpdateLoads(true);
    if (id < IDC_CUSTOM_UNLOAD_FIRST) {
        float* load = r.m_fCustomLoad;
        bool ended = false;
        for (int i = 0; i < CDataSetDlg::kLoadEntries; ++i) {
            // A list ends at its first unused level, so what follows is cleared: 100, 200, -1, 400
            // becomes 100, 200, -1, -1.
            if (ended)
                load[i] = -1.0f;
            else if (load[i] == -1.0f)
                ended = true;
        }
        if (load[0] != -1.0f)
            r.m_fFirstLoad = load[0];
        // Stays -1 for an empty list, and the loop over the differences then does not run.
        int last = -1;
        for (int i = 0; i < CDataSetDlg::kLoadEntries && load[i] != -1.0f; ++i)
            last = i;
        float d = -1.0f;
        for (int i = 1; i <= last; ++i) {
            const float step = load[i] - load[i - 1];
            // d holds the first difference, and the last one is compared with it. For 100, 200,
            // 300 both are 100 and the step becomes 100; for 100, 200, 350 they are 100 and 150
            // and the old step stays. With two loads the single difference is the step.
            if (d == -1.0f) {
                d = step;
                if (i == last)
                    r.m_fLoadStep = d;
            } else if ((i == last || i == CDataSetDlg::kLoadEntries - 1)
                       && std::fabs(d - step) < 0.001f) {
                r.m_fLoadStep = d;
            }
        }
    } else {
        float* unload = r.m_fCustomUnload;
        bool ended = false;
        for (int i = 0; i < CDataSetDlg::kUnloadEntries; ++i) {
            if (unload[i] == -1.0f)
                ended = true;
            // 0 is kept as a real unload level, since unloading goes down to 0; values below 0
            // become the unused mark.
            if (ended || unload[i] < 0.0f)
                unload[i] = -1.0f;
        }
        r.CountCustomUnloadLevels();
    }
    UpdateLoads(false);
}

// ---------------------------------------------------------------- touch mode

void CDataSetDialog::TouchEntry(QWidget* field)
{
    const int id = field->objectName().toInt();
    auto* edit = qobject_cast<QLineEdit*>(field);
    // Of the combo boxes just the standard list opens a picker.
    const bool standard = id == IDC_STANDARD && qobject_cast<QComboBox*>(field);
    if (!edit && !standard)
        return;
    // The keypad or picker opens once the focus event is over, with the focus on the dialog.
    QPointer<QWidget> guard(field);
    QTimer::singleShot(0, this, [this, id, guard, standard] {
        if (!guard)
            return;
        // Takes the focus off the field first, so that closing the keypad does not return it there
        // and open the keypad again.
        setFocus(Qt::OtherFocusReason);
        if (!standard) {
            QString value;
            if (touchentry::enterNumber(guard, &value))
                OnKeypadText(id, value);
            return;
        }
        auto* combo = static_cast<QComboBox*>(guard.data());
        QStringList items;
        if (const CExp* kind = Kind()) {
            // The picker offers at most the first ten standards.
            for (size_t i = 0; i < kind->m_vecStandards.size() && i < 10; ++i)
                items << kind->m_vecStandards[i].m_strCode;
        }
        const QString chosen = touchentry::pick(combo, QStringLiteral("规范类型"), items);
        if (chosen.isEmpty())
            return;
        const int index = combo->findText(chosen);
        // Setting the index does not emit activated, so the handler is called by hand. A text that
        // is not found selects the first entry.
        combo->setCurrentIndex(index < 0 ? 0 : index);
        OnSelchangeStandard();
    });
}

// Puts a keypad text through the checks for its field and then through EnterText, so that an
// accepted value has the same effect as typing it. A refused one shows its message and is not
// entered.
void CDataSetDialog::OnKeypadText(int id, const QString& text)
{
    if (cnum::atoi(text) < 0) {
        AfxMessageBox(QStringLiteral("输入的值不能为负数！"));
        return;
    }
    if (isInterval(id)) {
        if (text == QStringLiteral("0"))
            AfxMessageBox(QStringLiteral("输入不能为零！"));
        else
            EnterText(id, text);
        return;
    }
    QString msg;
    if (!ValidateKeypadValue(id, msg, text)) {
        AfxMessageBox(msg);
        return;
    }
    EnterText(id, text);
}

bool CDataSetDialog::ValidateKeypadValue(int id, QString& msg, QString value)
{
    CDataSetDlg& r = m_rec;
    msg.clear();
    // Without a value the field's present text is checked instead.
    if (value.isEmpty() && Edit(id))
        value = Edit(id)->text();
    const float v = float(cnum::atof(value));
    auto refuse = [&msg](const char* text) {
        msg = QString::fromUtf8(text);
        return false;
    };
    switch (id) {
    case IDC_UNLOAD_TIME:
        if (v > 500)
            return refuse("卸载每级时间太长，请重新输入！");
        return true;
    case IDC_LAST_UNLOAD_TIME:
        if (v > 500)
            return refuse("卸载末级时间太长，请重新输入！");
        return true;
    case IDC_UNLOAD_LEVELS:
        if (v > 30)
            return refuse("卸载分级太多，请重新输入！");
        if (v > 0)
            r.m_nUnloadLevels = int(v);
        return true;
    case IDC_MAX_LOAD:
        // The number is compared as typed, in the unit the field shows, without the factor from
        // Scale.
        if (v < 10)
            return refuse("最大荷载值必须要大于或等于10，请重新输入");
        r.m_fMaxLoad = v;
        return true;
    case IDC_FIRST_LOAD:
    case IDC_LOAD_STEP:
        if (v == 0)
            return refuse("输入不能为0，请重新输入！");
        // The maximum is read as a whole number and an equal value is refused: with "1000.5" in
        // the field, 999 passes and 1000 does not.
        if (v >= float(cnum::atoi(Edit(IDC_MAX_LOAD)->text())))
            return refuse("输入的值不能大于最大荷载值，请重新输入！");
        if (id == IDC_FIRST_LOAD)
            r.m_fFirstLoad = v;
        return true;
    case IDC_HOLD_TIME:
        if (r.HoldReadingCount(int(v)) + 1 > 20) {
            Edit(id)->setText(QStringLiteral("1"));
            return refuse("维荷时间输入过大，请重新输入！");
        }
        return true;
    case IDC_STABLE_COUNT:
        if (v > 15 || v < 0)
            return refuse("判稳次数设置过大，请重新输入！");
        return true;
    case IDC_LOAD_LEVELS:
        if (v > 30)
            return refuse("加载分级太多，请重新输入！");
        if (v > 0)
            r.m_nLoadLevels = int(v);
        return true;
    default:
        return true;
    }
}

// ---------------------------------------------------------------- the document's command

int runDataSetDialog(CVOK_QKIVDoc& doc)
{
    // The dialog works on the document's own record, so what it changes is in the document when it
    // returns. Its destructor detaches it from the record.
    CDataSetDialog dialog(doc.m_dlgDataSet, &doc, nullptr);
    return dialog.DoModal();
}

void installSettingsDialogs(std::function<int(CVOK_QKIVDoc&, int)> others)
{
    CVOK_QKIVDoc::SetSettingsDialogRunner([others](CVOK_QKIVDoc& doc, int commandId) {
        if (commandId == doccmd::ID_DATA_SETTINGS)
            return runDataSetDialog(doc);
        // Commands other than the data settings go to the given function, which is copied into the
        // runner and lives as long as it does. With an empty function such a command reports
        // Cancel.
        return others ? others(doc, commandId) : int(IDCANCEL);
    });
}
