/*
 * Binds the gauge record to check boxes, direction lists and number edits, for both the standalone
 * dialog and the wizard page. Construction builds the controls, lets the record prepare itself and
 * writes its members out through UpdateData(false). A click on a gauge or a new direction repairs
 * the hidden number texts, takes the controls quietly into the record and leaves the decision to
 * the record's own handler. The record is held by reference, so changes reach its owner at once,
 * and Cancel has to put back the copy made at construction.
 */
#include "settings/ui/sensorsetdialog.h"

#include "document/commandids.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "settings/ui/dialogexchange.h"
#include "settings/ui/dlgselpiledata.h"
#include "settings/ui/fieldfilter.h"
#include "settings/ui/initsetdialog.h"
#include "settings/ui/sensorsetgrid.h"
#include "settings/ui/touchentry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString objectId(int id) { return QString::number(id); }

// Gives -1 when the id is not in the table. With kListIds, 1217 gives gauge index 2 and the edit
// id 1139 gives -1, which is how TouchEntry tells a direction list from an edit.
int indexOf(const std::array<int, CSensorSetDialog::kGauges>& ids, int id)
{
    for (int i = 0; i < CSensorSetDialog::kGauges; ++i)
        if (ids[size_t(i)] == id) return i;
    return -1;
}

} // namespace

// m_atOpen is copied before OnInitDialog lets the record prepare itself, so Cancel also undoes
// that preparation. Build must precede OnInitDialog, which writes to the controls.
CSensorSetDialog::CSensorSetDialog(CSensorSetDlg& record, CVOK_QKIVDoc* doc, QWidget* parent)
    : CDialogExt(record.m_nDialogId, parent), m_rec(record), m_pDocument(doc), m_atOpen(record),
      m_pFilter(new CFieldFilter(this))
{
    setObjectName(objectId(record.m_nDialogId));
    if (!IsPage()) setWindowTitle(QStringLiteral("位移传感器设置"));
    Build();
    OnInitDialog();
}

CSensorSetDialog::~CSensorSetDialog() = default;

QLineEdit* CSensorSetDialog::Edit(int id) const { return findChild<QLineEdit*>(objectId(id)); }

// ---------------------------------------------------------------- controls

void CSensorSetDialog::Build()
{
    const bool page = IsPage();
    auto* gauges = new QGroupBox(QStringLiteral("位移传感器表选择"), this);
    auto* gaugeGrid = new QGridLayout(gauges);
    auto* values = new QGroupBox(QStringLiteral("位移值修订"), this);
    auto* valueGrid = new QGridLayout(values);
    valueGrid->addWidget(new QLabel(QStringLiteral("传感器值(mm):"), values), 0, 0, 1, 4);
    for (int i = 0; i < kGauges; ++i) {
        auto* check = new QCheckBox(cnum::qformat("%d#", i + 1), gauges);
        check->setObjectName(objectId(kCheckIds[size_t(i)]));
        auto* list = new QComboBox(gauges);
        list->setObjectName(objectId(kListIds[size_t(i)]));
        // Two blocks of eight gauges side by side, two grid columns per block: i = 10 gives row 2
        // and col 2, so its check box sits in column 2 and its list in column 3.
        const int row = i % 8;
        const int col = (i / 8) * 2;
        gaugeGrid->addWidget(check, row, col);
        gaugeGrid->addWidget(list, row, col + 1);
        auto* value = new QLineEdit(values);
        value->setObjectName(objectId(kValueIds[size_t(i)]));
        valueGrid->addWidget(new QLabel(cnum::qformat("表%d", i + 1), values), 1 + row, col);
        valueGrid->addWidget(value, 1 + row, col + 1);
        m_checks[size_t(i)] = check;
        m_lists[size_t(i)] = list;
        m_values[size_t(i)] = value;
        // clicked and activated answer the user, not setChecked or setCurrentIndex, so
        // UpdateData(false) can write the controls without running these handlers.
        connect(check, &QCheckBox::clicked, this, [this, i] { OnCheckGauge(i); });
        connect(list, &QComboBox::activated, this, [this, i] { OnSelchangeDirection(i); });
    }
    // The sensor values, the threshold and the calibration have no editor in either layout.
    values->hide();

    auto* extras = new QGridLayout;
    // The two target displacements keep their labels where they are only shown, so that the
    // user knows what the bare numbers are.
    auto addEdit = [&](int id, const QString& text, int row, bool enabled) {
        auto* before = new QLabel(text, this);
        auto* e = new QLineEdit(this);
        e->setObjectName(objectId(id));
        before->setBuddy(e);
        auto* after = new QLabel(QStringLiteral("mm"), this);
        extras->addWidget(before, row, 0);
        extras->addWidget(e, row, 1);
        extras->addWidget(after, row, 2);
        e->setEnabled(enabled);
        return std::array<QWidget*, 3>{before, e, after};
    };
    // Hidden with its label and unit, but it must exist: UpdateData and SanitizeValueEdits read
    // and write it.
    for (QWidget* w : addEdit(IDC_OVER_RANGE, QStringLiteral("传感器超值阈(最小)："), 0, true)) w->hide();
    addEdit(IDC_MAX_LOAD_DISP, QStringLiteral("加载最大位移"), 1, page);
    addEdit(IDC_FINAL_UNLOAD_DISP, QStringLiteral("卸载最终位移"), 2, page);
    auto* decimalsLabel = new QLabel(QStringLiteral("精确到小数点后："), this);
    decimalsLabel->setObjectName(objectId(IDC_DECIMALS_LABEL));
    auto* decimals = new QComboBox(this);
    decimals->setObjectName(objectId(IDC_DECIMALS));
    extras->addWidget(decimalsLabel, 3, 0);
    extras->addWidget(decimals, 3, 1);
    connect(decimals, &QComboBox::activated, this, [this](int sel) { m_rec.OnSelchangeDecimals(sel); });

    auto* calibration = new QPushButton(QStringLiteral("传感器转换设置"), this);
    calibration->setObjectName(objectId(IDC_CALIBRATION));
    calibration->hide();
    connect(calibration, &QPushButton::clicked, this, &CSensorSetDialog::OnCalibration);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(objectId(IDOK));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(objectId(IDCANCEL));
    connect(ok, &QPushButton::clicked, this, &CDialogExt::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (page) {
        ok->hide();
        cancel->hide();
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calibration);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gauges);
    layout->addWidget(values);
    layout->addLayout(extras);
    layout->addLayout(buttons);

    m_pFilter->watchAll(this);
    for (QLineEdit* e : findChildren<QLineEdit*>()) m_pFilter->setChars(e, CFieldFilter::digitsDot);
    // The touch switch is asked at each focus, so a change of it takes effect while the dialog is
    // open.
    m_pFilter->onFocusIn = [this](QWidget* w) {
        if (touchentry::active()) TouchEntry(w);
    };
}

void CSensorSetDialog::FillLists()
{
    const QStringList entries = m_rec.DirectionEntries();
    for (int i = 0; i < kGauges; ++i) {
        QComboBox* list = m_lists[size_t(i)];
        QStringList current;
        for (int k = 0; k < list->count(); ++k) current << list->itemText(k);
        // Items are replaced only when the texts differ. The selection is set again either way,
        // and a stored index outside the list falls back to the first entry.
        if (current != entries) {
            list->clear();
            list->addItems(entries);
        }
        const int sel = m_rec.m_nDirectionSel[i];
        list->setCurrentIndex(sel >= 0 && sel < list->count() ? sel : 0);
    }
    auto* decimals = findChild<QComboBox*>(objectId(IDC_DECIMALS));
    if (decimals->count() != 2) {
        decimals->clear();
        decimals->addItems({QStringLiteral("两位小数"), QStringLiteral("三位小数")});
    }
    decimals->setCurrentIndex(m_rec.m_nDecimalsSel == 1 ? 1 : 0);
    decimals->setVisible(m_rec.m_bDecimalsShown);
    findChild<QLabel*>(objectId(IDC_DECIMALS_LABEL))->setVisible(m_rec.m_bDecimalsShown);
}

// The check box itself stays enabled, otherwise a gauge switched off could not be switched on
// again.
void CSensorSetDialog::EnableGaugeControls()
{
    for (int i = 0; i < kGauges; ++i) {
        const bool on = m_rec.GaugeControlsEnabled(i);
        m_lists[size_t(i)]->setEnabled(on);
        m_values[size_t(i)]->setEnabled(on);
    }
}

bool CSensorSetDialog::UpdateData(bool save, bool quiet)
{
    CSensorSetDlg& r = m_rec;
    if (!save) {
        for (int i = 0; i < kGauges; ++i) {
            m_checks[size_t(i)]->setChecked(r.m_bEnable[i] != 0);
            ddx::putText(m_values[size_t(i)], ddx::floatText(r.m_fSensorValue[i]));
        }
        FillLists();
        ddx::putText(Edit(IDC_MAX_LOAD_DISP), ddx::floatText(r.m_fMaxLoadDisp));
        ddx::putText(Edit(IDC_FINAL_UNLOAD_DISP), ddx::floatText(r.m_fFinalUnloadDisp));
        ddx::putText(Edit(IDC_OVER_RANGE), ddx::floatText(r.m_fOverRange));
        return true;
    }
    // Check boxes and lists cannot fail and are taken first. The edits follow one by one, and the
    // first text that is no number ends the taking: members before it are already new, those after
    // it still old.
    for (int i = 0; i < kGauges; ++i) {
        r.m_bEnable[i] = m_checks[size_t(i)]->isChecked() ? TRUE : FALSE;
        r.m_nDirectionSel[i] = std::max(0, m_lists[size_t(i)]->currentIndex());
    }
    if (!ddx::takeFloat(Edit(IDC_MAX_LOAD_DISP), r.m_fMaxLoadDisp, quiet)) return false;
    if (!ddx::takeFloat(Edit(IDC_FINAL_UNLOAD_DISP), r.m_fFinalUnloadDisp, quiet)) return false;
    for (int i = 0; i < kGauges; ++i)
        if (!ddx::takeFloat(m_values[size_t(i)], r.m_fSensorValue[i], quiet)) return false;
    return ddx::takeFloat(Edit(IDC_OVER_RANGE), r.m_fOverRange, quiet);
}

// These fields are hidden, so a malformed text in one would stop UpdateData at a place the user
// cannot see. The record class repairs a copy of the texts, which then goes back into the edits.
void CSensorSetDialog::SanitizeValueEdits()
{
    CSensorSetDlg::ValueEditTexts texts;
    for (int i = 0; i < kGauges; ++i) texts.sensor[size_t(i)] = m_values[size_t(i)]->text();
    texts.overRange = Edit(IDC_OVER_RANGE)->text();
    CSensorSetDlg::SanitizeValueEdits(texts);
    for (int i = 0; i < kGauges; ++i) ddx::putText(m_values[size_t(i)], texts.sensor[size_t(i)]);
    ddx::putText(Edit(IDC_OVER_RANGE), texts.overRange);
}

// ---------------------------------------------------------------- opening and handlers

void CSensorSetDialog::OnInitDialog()
{
    m_rec.PrepareForOpen();
    EnableGaugeControls();
    UpdateData(false);
}

// The record is finished first, in the order kind, directions, list entries, decimals choice; only
// then are the controls written from it.
void CSensorSetDialog::ApplyTestKind(int kind)
{
    CSensorSetDlg& r = m_rec;
    r.m_nTestKind = kind;
    r.ResetDirectionsForKind();
    r.FillDirectionLists(kind == CInitSetDlg::kSelfBalancedKind);
    if (kind != CInitSetDlg::kSelfBalancedKind) {
        // Kinds 1 and 2 start on entry 1, the others on entry 0. The self-balanced kind keeps what
        // ResetDirectionsForKind gave it.
        const int sel = kind == 1 || kind == 2 ? 1 : 0;
        for (int i = 0; i < kGauges; ++i) r.OnSelchangeDirection(i, sel);
    }
    r.ShowDecimalsChoice(kind == 9);
    UpdateData(false);
}

// The record takes the controls first so that its rule sees current values, quietly, because a bad
// number should raise no message on a mere click. The rule can ask for pile data through the
// callback, which leaves its outputs untouched on cancel.
void CSensorSetDialog::OnCheckGauge(int gauge)
{
    SanitizeValueEdits();
    UpdateData(true, true);
    m_rec.OnCheckGauge(gauge, m_checks[size_t(gauge)]->isChecked(),
                       [this](const QStringList& offer, QString* text, int* index) {
                           CDlgSelPileData picker(this);
                           picker.m_strItems = offer;
                           if (picker.DoModal() != IDOK) return false;
                           *text = picker.m_strSelected;
                           *index = picker.m_nSelected;
                           return true;
                       });
    EnableGaugeControls();
}

void CSensorSetDialog::OnSelchangeDirection(int gauge)
{
    SanitizeValueEdits();
    UpdateData(true, true);
    m_rec.OnSelchangeDirection(gauge, m_lists[size_t(gauge)]->currentIndex());
}

void CSensorSetDialog::OnCalibration()
{
    // Edits the record's calibration set in place and restores it on its own Cancel, so the result
    // needs no handling here.
    CSensorSetGrid dialog(m_rec.m_SensorSet, this);
    dialog.DoModal();
}

// ApplyOK works on the members, so they are taken before it. The second taking gives the controls
// the last word over what ApplyOK left in the exchanged members. After a false result the record
// may be partly updated, but Cancel can still restore it.
bool CSensorSetDialog::CheckAndTake()
{
    SanitizeValueEdits();
    if (!UpdateData(true)) return false;
    if (!m_rec.ApplyOK()) return false;
    return UpdateData(true);
}

void CSensorSetDialog::OnOK()
{
    if (CheckAndTake()) QDialog::accept();
}

void CSensorSetDialog::reject()
{
    // The whole record goes back before the dialog closes, so the caller sees the old values as
    // soon as DoModal returns.
    m_rec = m_atOpen;
    QDialog::reject();
}

// ---------------------------------------------------------------- touch mode

void CSensorSetDialog::TouchEntry(QWidget* field)
{
    const int id = field->objectName().toInt();
    const int gauge = indexOf(kListIds, id);
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (gauge < 0 && !edit) return;
    QPointer<QWidget> guard(field);
    // The entry is modal, so it waits for the next turn of the event loop instead of running
    // inside the focus event. The field may be gone by then, or after the entry closes, hence the
    // guard is tested both times.
    QTimer::singleShot(0, this, [this, guard, gauge, edit] {
        if (!guard) return;
        // Moves the focus off the field; otherwise it would get it back when the entry closes and
        // open the entry again.
        setFocus(Qt::OtherFocusReason);
        if (gauge < 0) {
            QString value;
            if (touchentry::enterNumber(guard, &value) && guard) edit->setText(value);
            return;
        }
        const QStringList entries = m_rec.DirectionEntries();
        const QString chosen = touchentry::pick(guard, QStringLiteral("方式"), entries);
        if (chosen.isEmpty() || !guard) return;
        // Matched by text in the full list, since the built-in picker leaves out empty entries and
        // its positions can differ.
        const int index = int(entries.indexOf(chosen));
        m_lists[size_t(gauge)]->setCurrentIndex(index < 0 ? 0 : index);
        // setCurrentIndex raises no activated signal, so the handler is called by hand.
        OnSelchangeDirection(gauge);
    });
}

// ---------------------------------------------------------------- the document's command

int runSensorSetDialog(CVOK_QKIVDoc& doc)
{
    CSensorSetDialog dialog(doc.m_dlgSensorSet, &doc, nullptr);
    return dialog.DoModal();
}

int runProjectOrGaugeDialog(CVOK_QKIVDoc& doc, int commandId)
{
    switch (commandId) {
    case doccmd::ID_INIT_SETTINGS: return runInitSetDialog(doc);
    case doccmd::ID_SENSOR_SETTINGS: return runSensorSetDialog(doc);
    default: return IDCANCEL;
    }
}
