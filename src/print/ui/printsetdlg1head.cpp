/*
 * Chooses the header format, frame and font of the summary table, the detail table and the curve
 * page. The format lists are built from the document's header definitions, a choice is saved to
 * m_pStyle through UpdateData, and a named mode is then applied to the document's own header
 * structure. While m_bKeepConsistent is set, the detail and curve kinds show the summary's format
 * and copy its header and frame. The summary therefore has to be brought up to date before the
 * other two.
 */
#include "print/ui/printsetdlg1head.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "print/ui/printsetdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

CPrintSetDlg1Head::TableHeadEditor CPrintSetDlg1Head::s_runTableHeadEditor;

// The font passed in is the starting choice and is overwritten only on OK, so a cancel leaves the
// caller's font as it was.
std::function<bool(QFont*, QWidget*)> CPrintSetDlg1Head::s_chooseFont = [](QFont* font, QWidget* parent) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, *font, parent);
    if (ok) *font = chosen;
    return ok;
};

const std::vector<int>& CPrintSetDlg1Head::FontSizes()
{
    // Keep these ascending: SelectFontSize takes the first size that is large enough. The first
    // and last entries match the limits 8 and 72 used in OnHeadStyleChanged.
    static const std::vector<int> sizes{8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    return sizes;
}

namespace {

QPushButton* addButton(QWidget* page, QLayout* to, int id, const QString& text)
{
    auto* button = new QPushButton(text, page);
    // The id as object name is what lets GetDlgItem find the button again when the constructor
    // connects it.
    button->setObjectName(QString::number(id));
    to->addWidget(button);
    return button;
}

} // namespace

CPrintSetDlg1Head::CPrintSetDlg1Head(CPrintSetDialog* parent) : CPrintSetPage(parent, 247)
{
    // May be null; the lists are then built from a default header and nothing is applied.
    m_pDoc = parent->Document();
    auto* page = new QVBoxLayout(this);
    const struct {
        int list, button, check;
        const char16_t* label;
    } kinds[] = {{1332, 2045, 1286, u"总表表头格式"}, {1333, 2046, 1289, u"详表表头格式"}, {1334, 2047, 1290, u"曲线表头格式"}};
    for (const auto& k : kinds) {
        auto* row = new QHBoxLayout;
        addList(row, k.list, QString::fromUtf16(k.label));
        addButton(this, row, k.button, QStringLiteral("自定义表头"));
        addCheck(row, k.check, QStringLiteral("绘制表头边框"));
        page->addLayout(row);
    }
    addCheck(page, 1357, QStringLiteral("保持表头一致"));
    auto* font = new QHBoxLayout;
    addList(font, 1144, QStringLiteral("字体大小"));
    addButton(this, font, 1145, QStringLiteral("字  体"));
    auto* face = addEdit(font, 1156);
    face->setReadOnly(true);
    page->addLayout(font);
    // Never shown: the unit switch and the header row height (so without its label).
    addCheck(page, 1285, QStringLiteral("检测单位"))->hide();
    addSpinEdit(page, 1288, QString(), 0, 50)->hide();
    page->addStretch();

    // The lookups go by id, so they can run only after all the controls above exist.
    auto list = [this](int id) { return qobject_cast<QComboBox*>(GetDlgItem(id)); };
    auto button = [this](int id) { return qobject_cast<QPushButton*>(GetDlgItem(id)); };
    auto check = [this](int id) { return qobject_cast<QCheckBox*>(GetDlgItem(id)); };
    connect(list(1332), &QComboBox::activated, this, [this] { OnSelchangeSummaryFormat(); });
    connect(list(1333), &QComboBox::activated, this, [this] { OnSelchangeDetailFormat(); });
    connect(list(1334), &QComboBox::activated, this, [this] { OnSelchangeCurveFormat(); });
    connect(button(2045), &QPushButton::clicked, this, [this] { OnSummaryCustom(); });
    connect(button(2046), &QPushButton::clicked, this, [this] { OnDetailCustom(); });
    connect(button(2047), &QPushButton::clicked, this, [this] { OnCurveCustom(); });
    connect(button(1145), &QPushButton::clicked, this, [this] { OnHeadFont(); });
    // clicked, unlike toggled, is not emitted by setChecked, so restoring the tie in OnInitDialog
    // does not bring up the message of OnKeepConsistent.
    connect(check(1357), &QCheckBox::clicked, this, [this] { OnKeepConsistent(); });
    connect(check(1285), &QCheckBox::clicked, this, [this] { OnHeadStyleChanged(); });
    connect(check(1286), &QCheckBox::clicked, this, [this] { OnHeadStyleChanged(); });
    connect(list(1144), &QComboBox::activated, this, [this] { OnHeadStyleChanged(); });
}

void CPrintSetDlg1Head::SelectFontSize(int size)
{
    const std::vector<int>& sizes = FontSizes();
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(1144));
    // Rounds up to the next listed size: 13 selects 14 and 5 selects 8. Above the largest size the
    // last entry stays chosen, so 80 selects 72.
    int index = int(sizes.size()) - 1;
    for (size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] >= size) {
            index = int(i);
            break;
        }
    list->setCurrentIndex(index);
}

void CPrintSetDlg1Head::OnInitDialog()
{
    std::vector<QString> sizes;
    for (int s : FontSizes()) sizes.push_back(cnum::qformat("%d", s));
    fillList(1144, sizes, 0);
    if (m_pStyle->m_nHeadFontSize > 72) m_pStyle->m_nHeadFontSize = 72;
    SelectFontSize(m_pStyle->m_nHeadFontSize);
    FillSummaryFormats();
    // Only formats from 3 on stand for a named mode that has to be put into the document's header.
    if (m_pStyle->m_nSummaryHeadMode > 2) ApplySummaryMode();
    // The tie chosen at the last OK holds until it is cleared.
    m_bKeepConsistent = m_pStyle->m_bHeadsTied;
    // The tie is settled before the detail and curve lists are filled, because FillFormats and
    // ApplyMode branch on it.
    qobject_cast<QCheckBox*>(GetDlgItem(1357))->setChecked(m_bKeepConsistent);
    FillDetailFormats();
    FillCurveFormats();
    if (m_bKeepConsistent) EnableOwnFormats();
    UpdateData(false);
}

void CPrintSetDlg1Head::DoDataExchange(bool save)
{
    ddxIndex(save, 1332, m_pStyle->m_nSummaryHeadMode);
    // While tied, the detail and curve lists show the summary's formats; their own choices
    // stay for the day the tie is cleared.
    if (!m_bKeepConsistent) {
        // Skipped on save while tied: the lists then hold the summary's format, and storing it
        // would overwrite the user's separate choices.
        ddxIndex(save, 1333, m_pStyle->m_nDetailHeadMode);
        ddxIndex(save, 1334, m_pStyle->m_nCurveHeadMode);
    } else if (!save) {
        ddxIndex(save, 1333, m_pStyle->m_nSummaryHeadMode);
        ddxIndex(save, 1334, m_pStyle->m_nSummaryHeadMode);
    }
    if (save) m_pStyle->m_bHeadsTied = m_bKeepConsistent;
    ddxCheck(save, 1286, m_pStyle->m_bSummaryHeadBorder);
    ddxCheck(save, 1289, m_pStyle->m_bDetailHeadBorder);
    ddxCheck(save, 1290, m_pStyle->m_bCurveHeadBorder);
    auto* sizes = qobject_cast<QComboBox*>(GetDlgItem(1144));
    if (save) {
        // With no entry selected the stored size is kept.
        if (sizes->currentIndex() >= 0) m_pStyle->m_nHeadFontSize = cnum::atoi(sizes->currentText());
    } else {
        // A size that is not listed leaves the selection alone. For a stored 13, OnInitDialog has
        // already selected 14, findText gives -1 here, and the next save stores 14.
        const int at = sizes->findText(cnum::qformat("%d", m_pStyle->m_nHeadFontSize));
        if (at >= 0) sizes->setCurrentIndex(at);
    }
    ddxText(save, 1156, m_pStyle->m_strHeadFont);
    // This control and the next are hidden but still exchanged, so their values make the round
    // trip with the rest.
    ddxCheck(save, 1285, m_pStyle->m_bPrintTestingUnit);
    ddxSpin(save, 1288, m_pStyle->m_nHeadRowHeight);
}

// ---------------------------------------------------------------- format lists

namespace {

std::vector<QString> formatEntries(const TableHead_Struct& head)
{
    // The three fixed entries come first, so named mode n stands at list index n + 3;
    // applyNamedMode subtracts the same 3.
    std::vector<QString> entries{QStringLiteral("通用格式"), QStringLiteral("详细表头格式"), QStringLiteral("自定义")};
    for (const Data_SelDef_Head& mode : head.m_modes) entries.push_back(mode.m_strName);
    return entries;
}

// Mode n = format - 3 of the kind's named modes into the header in use, when it exists.
void applyNamedMode(TableHead_Struct& head, int format) { head.UseMode(format - 3); }

} // namespace

void CPrintSetDlg1Head::FillSummaryFormats()
{
    TableHead_Struct none;
    // The definitions are loaded before their mode names are read for the list.
    if (m_pDoc) m_pDoc->LoadSummaryHeadFile();
    const std::vector<QString> entries = formatEntries(m_pDoc ? m_pDoc->m_summaryHead : none);
    const int format = m_pStyle->m_nSummaryHeadMode;
    // A format beyond the list shows entry 0 without changing the style here: with two named modes
    // there are five entries, and a stored 5 falls back to 0.
    fillList(1332, entries, format >= 0 && format < int(entries.size()) ? format : 0);
    // The editor button is for format 2, "自定义", only.
    GetDlgItem(2045)->setEnabled(format == 2);
}

// The member pointers select the style fields and the document's loader and header, so one body
// serves both the detail and the curve kind. Filling is not only display: it ends in ApplyMode,
// which can change the document's header and, while tied, the frame setting.
void CPrintSetDlg1Head::FillFormats(int listId, int buttonId, int PrintStyle::*format, bool (CVOK_QKIVDoc::*load)(),
                                    TableHead_Struct CVOK_QKIVDoc::*head, int PrintStyle::*border, int checkId)
{
    TableHead_Struct none;
    if (m_bKeepConsistent) {
        if (m_pDoc) m_pDoc->LoadSummaryHeadFile();
        fillList(listId, formatEntries(m_pDoc ? m_pDoc->m_summaryHead : none), m_pStyle->m_nSummaryHeadMode);
    } else {
        if (m_pDoc) (m_pDoc->*load)();
        const std::vector<QString> entries = formatEntries(m_pDoc ? m_pDoc->*head : none);
        const int f = m_pStyle->*format;
        fillList(listId, entries, f >= 0 && f < int(entries.size()) ? f : 0);
        // Set only when untied; while tied, EnableOwnFormats keeps the button disabled.
        GetDlgItem(buttonId)->setEnabled(f == 2);
    }
    ApplyMode(format, load, head, border, checkId);
}

void CPrintSetDlg1Head::FillDetailFormats()
{
    FillFormats(1333, 2046, &PrintStyle::m_nDetailHeadMode, &CVOK_QKIVDoc::LoadDetailHeadFile,
                &CVOK_QKIVDoc::m_detailHead, &PrintStyle::m_bDetailHeadBorder, 1289);
}

void CPrintSetDlg1Head::FillCurveFormats()
{
    FillFormats(1334, 2047, &PrintStyle::m_nCurveHeadMode, &CVOK_QKIVDoc::LoadCurveHeadFile,
                &CVOK_QKIVDoc::m_curveHead, &PrintStyle::m_bCurveHeadBorder, 1290);
}

void CPrintSetDlg1Head::ApplySummaryMode()
{
    if (m_pDoc) applyNamedMode(m_pDoc->m_summaryHead, m_pStyle->m_nSummaryHeadMode);
}

void CPrintSetDlg1Head::ApplyMode(int PrintStyle::*format, bool (CVOK_QKIVDoc::*load)(),
                                  TableHead_Struct CVOK_QKIVDoc::*head, int PrintStyle::*border, int checkId)
{
    if (m_bKeepConsistent) {
        // Tied: the kind takes over the summary's header as it is now, and its frame goes into
        // both the style and the check box so that the next save does not bring the old value
        // back.
        if (m_pDoc) (m_pDoc->*head).UseHeadOf(m_pDoc->m_summaryHead);
        m_pStyle->*border = m_pStyle->m_bSummaryHeadBorder;
        qobject_cast<QCheckBox*>(GetDlgItem(checkId))->setChecked(m_pStyle->*border != 0);
        return;
    }
    // Formats 0 to 2 name no mode and leave the header alone. From 3 on the kind's definitions are
    // loaded first and the mode is picked from them, so format 4 takes mode 1.
    if (m_pStyle->*format < 3 || !m_pDoc) return;
    (m_pDoc->*load)();
    applyNamedMode(m_pDoc->*head, m_pStyle->*format);
}

void CPrintSetDlg1Head::ApplyDetailMode()
{
    ApplyMode(&PrintStyle::m_nDetailHeadMode, &CVOK_QKIVDoc::LoadDetailHeadFile, &CVOK_QKIVDoc::m_detailHead,
              &PrintStyle::m_bDetailHeadBorder, 1289);
}

void CPrintSetDlg1Head::ApplyCurveMode()
{
    ApplyMode(&PrintStyle::m_nCurveHeadMode, &CVOK_QKIVDoc::LoadCurveHeadFile, &CVOK_QKIVDoc::m_curveHead,
              &PrintStyle::m_bCurveHeadBorder, 1290);
}

// ---------------------------------------------------------------- handlers

void CPrintSetDlg1Head::OnSelchangeSummaryFormat()
{
    // The new choice reaches the style only through this save, and everything below reads it from
    // there.
    UpdateData(true);
    const int format = m_pStyle->m_nSummaryHeadMode;
    GetDlgItem(2045)->setEnabled(format == 2);
    if (format > 2) {
        // The summary goes first, because the tied kinds copy from its header.
        ApplySummaryMode();
        if (m_bKeepConsistent) {
            ApplyDetailMode();
            ApplyCurveMode();
        }
    }
    // Refilling shows the new summary format in the tied lists. It also copies the summary header
    // for formats 0 to 2, which the block above passes over.
    FillDetailFormats();
    FillCurveFormats();
}

void CPrintSetDlg1Head::OnSelchangeDetailFormat()
{
    UpdateData(true);
    GetDlgItem(2046)->setEnabled(m_pStyle->m_nDetailHeadMode == 2);
    // Choosing "自定义" only enables the button; the header changes once the editor is confirmed.
    if (m_pStyle->m_nDetailHeadMode != 2) ApplyDetailMode();
}

void CPrintSetDlg1Head::OnSelchangeCurveFormat()
{
    UpdateData(true);
    GetDlgItem(2047)->setEnabled(m_pStyle->m_nCurveHeadMode == 2);
    if (m_pStyle->m_nCurveHeadMode != 2) ApplyCurveMode();
}

bool CPrintSetDlg1Head::RunEditor(int kind)
{
    // True is returned only with an editor, a document and an OK, so callers may use m_pDoc
    // without a check after true. On false the document's header has not been handed any new
    // content.
    if (!s_runTableHeadEditor || !m_pDoc) return false;
    std::vector<QString> names, values;
    HeadLayout layout{};
    if (!s_runTableHeadEditor(m_pDoc, kind, this, &names, &values, &layout)) return false;
    m_pDoc->KeepUserHead(kind, names, values, layout);
    return true;
}

void CPrintSetDlg1Head::OnSummaryCustom()
{
    if (!RunEditor(0)) return;
    // The custom header may have changed what the list is built from, so it is filled again before
    // the tied kinds copy the summary.
    FillSummaryFormats();
    if (m_bKeepConsistent) {
        m_pDoc->m_detailHead.UseHeadOf(m_pDoc->m_summaryHead);
        m_pDoc->m_curveHead.UseHeadOf(m_pDoc->m_summaryHead);
    }
}

void CPrintSetDlg1Head::OnDetailCustom()
{
    if (RunEditor(1)) FillDetailFormats();
}

void CPrintSetDlg1Head::OnCurveCustom()
{
    if (RunEditor(2)) FillCurveFormats();
}

void CPrintSetDlg1Head::OnKeepConsistent()
{
    // Read straight from the box, since the calls below depend on the flag; the style receives it
    // at the next save.
    m_bKeepConsistent = qobject_cast<QCheckBox*>(GetDlgItem(1357))->isChecked();
    if (m_bKeepConsistent) AfxMessageBox(QStringLiteral("详表、曲线表头将与总表表头保持一致！"));
    // Has to run before the fills. When the tie is cleared it enables all six controls, and
    // FillFormats then disables the custom buttons again unless the format is 2. In the other
    // order both buttons would stay enabled for every format.
    EnableOwnFormats();
    FillDetailFormats();
    FillCurveFormats();
}

void CPrintSetDlg1Head::EnableOwnFormats()
{
    for (int id : {1333, 1334, 2046, 2047, 1289, 1290}) GetDlgItem(id)->setEnabled(!m_bKeepConsistent);
}

void CPrintSetDlg1Head::OnHeadStyleChanged()
{
    UpdateData(true);
    // Keeps the stored size within the list's range, even if no entry was selected and an older
    // value remained.
    m_pStyle->m_nHeadFontSize = std::clamp(m_pStyle->m_nHeadFontSize, 8, 72);
    if (m_bKeepConsistent) {
        // The save above has just stored the old detail and curve frames, so boxes and style are
        // both set to the summary's.
        const bool on = qobject_cast<QCheckBox*>(GetDlgItem(1286))->isChecked();
        qobject_cast<QCheckBox*>(GetDlgItem(1289))->setChecked(on);
        qobject_cast<QCheckBox*>(GetDlgItem(1290))->setChecked(on);
        m_pStyle->m_bDetailHeadBorder = m_pStyle->m_bCurveHeadBorder = on ? 1 : 0;
    }
}

void CPrintSetDlg1Head::OnHeadFont()
{
    UpdateData(true);
    // A font confirmed earlier on this page is offered again whole, with its weight and slant; the
    // style holds only family and size.
    QFont font = m_bLogFontValid ? m_logFont : QFont(m_pStyle->m_strHeadFont, m_pStyle->m_nHeadFontSize);
    if (s_chooseFont && s_chooseFont(&font, this)) {
        m_logFont = font;
        m_bLogFontValid = true;
        if (!font.family().isEmpty()) m_pStyle->m_strHeadFont = font.family();
        // Qt reports -1 for both sizes when a font is set in pixels; SelectFontSize then picks 8.
        const int points = font.pointSize() > 0 ? font.pointSize() : int(font.pointSizeF());
        SelectFontSize(points);
        // The size is read back from the list, not taken from the font, so style and list agree:
        // choosing 15 points stores 16.
        m_pStyle->m_nHeadFontSize = cnum::atoi(qobject_cast<QComboBox*>(GetDlgItem(1144))->currentText());
    }
    UpdateData(false);
}
