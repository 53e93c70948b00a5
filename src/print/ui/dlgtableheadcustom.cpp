/*
 * Runs the editor for one of the document's three table headers: a grid of slots, each with a name
 * label, a value box and a tick, and a list of stored modes. The widgets hold the state being
 * edited; m_nLayout mirrors the ticks with a count per row, and m_nRows tells how many rows are
 * shown. Handlers that read or reload the slots first end an open rename, since the label under it
 * is hidden. OK writes the slots to the document's header, whereas modes change in the document
 * and its file at once, so Cancel does not take them back.
 */
#include "print/ui/dlgtableheadcustom.h"

#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"
#include "print/headitems.h"
#include "print/ui/dlgselecthead.h"
#include "print/ui/dlgseldefname.h"
#include "print/ui/dlgseldeftip.h"
#include "print/ui/printsetdlg1head.h"
#include "widgets/dialogunits.h"
#include "widgets/inputstrdlg.h"
#include "widgets/touchmode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

using SlotIds = std::array<int, CDLGTableHeadCustom::kSlots>;

// Control ids by slot (slot = row * 3 + column).
constexpr SlotIds kLabelIds = {2013, 2014, 2015, 2016, 2017, 2018, 2019, 2020, 2021, 2022,
                               2023, 2024, 2047, 2049, 2050, 2065, 2067, 2068, 2101, 2103,
                               2104, 2110, 2112, 2113, 2119, 2121, 2122, 2128, 2130, 2131};
constexpr SlotIds kEditIds = {2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010,
                              2011, 2012, 2048, 2051, 2052, 2066, 2069, 2070, 2102, 2105,
                              2106, 2111, 2114, 2115, 2120, 2123, 2124, 2129, 2132, 2133};
// These ids do not rise evenly from slot to slot, so a slot is found by its place in the array,
// not by subtracting a first id.
constexpr SlotIds kCheckIds = {2030, 2031, 2032, 2033, 2034, 2035, 2036, 2037, 2038, 2046,
                               2045, 2044, 2055, 2054, 2053, 2073, 2072, 2071, 2109, 2108,
                               2107, 2118, 2117, 2116, 2127, 2126, 2125, 2136, 2135, 2134};

// Geometry of the template in dialog units.
constexpr int kTemplateWidth = 480;
constexpr int kTemplateHeight = 260;
constexpr int kSlotLeft = 6;
constexpr int kSlotPitchX = 158;
constexpr int kRowTop = 8;
constexpr int kRowPitchY = 22;
// The bottom controls are laid out below the full set of rows; with ten rows this is 8 + 22 * 10 +
// 8 = 236. OnInitDialog lifts them to the rows that show.
constexpr int kBottomTop = kRowTop + kRowPitchY * CDLGTableHeadCustom::kRows + 8;

// A name label that reports clicks while it is enabled.
class SlotLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    // A disabled label gets no mouse events, so the name of an unticked slot cannot be changed.
    // Releasing the button outside the label does not count as a click.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && onClick) {
            onClick();
            return;
        }
        QLabel::mouseReleaseEvent(event);
    }
};

const char* const kCaptions[] = {"总表表头自定义", "详表表头自定义", "曲线表头自定义"};
const char* const kTooFew = "您表头包含的选项少于1，请重新勾选！";

} // namespace

// The document must not be null, as it is read right here. The kind is held to 0..2 because it
// indexes kCaptions and selects the head: 5 becomes 2. The refreshed values go straight into the
// document's head, before anything is confirmed.
CDLGTableHeadCustom::CDLGTableHeadCustom(CVOK_QKIVDoc* doc, int kind, QWidget* parent)
    : QDialog(parent)
    , m_nEditId(kEditIds)
    , m_nLabelId(kLabelIds)
    , m_nCheckId(kCheckIds)
    , m_nKind(std::clamp(kind, 0, 2))
    , m_pDoc(doc)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("表头自定义"));

    m_arrItemValue = headitems::Values(*m_pDoc);
    m_arrItemName = headitems::Names();

    // Slots that still carry a built-in item's name get its current value; edited and own
    // names keep theirs.
    TableHead_Struct& head = Head();
    for (size_t i = 0; i < head.m_customNames.size(); ++i) {
        const auto it = std::find(m_arrItemName.begin(), m_arrItemName.end(), head.m_customNames[i]);
        if (it == m_arrItemName.end())
            continue;
        // The value list may be shorter than the name list; it grows with empty strings until
        // entry i exists.
        if (head.m_customValues.size() <= i)
            head.m_customValues.resize(i + 1);
        // A position found in the name list is used in the value list, so both must come in the
        // same order.
        head.m_customValues[i] = m_arrItemValue[size_t(it - m_arrItemName.begin())];
    }

    BuildControls();
}

// Creates every slot, hiding the rows from kInitialRows on, so that adding a row later only has to
// show widgets. Each control's id is its object name, which is how GetDlgItem finds it.
void CDLGTableHeadCustom::BuildControls()
{
    const QFont f = font();
    // Turns dialog units into pixels with the dialog's font; it serves for positions and sizes
    // alike.
    auto px = [&f](int x, int y) {
        const QSize s = dialogUnits(f, x, y);
        return QPoint(s.width(), s.height());
    };
    auto place = [&](QWidget* w, int x, int y, int cx, int cy) {
        w->move(px(x, y));
        const QPoint size = px(cx, cy);
        w->resize(size.x(), size.y());
    };

    for (int s = 0; s < kSlots; ++s) {
        const int row = s / kColumns;
        const int x = kSlotLeft + kSlotPitchX * (s % kColumns);
        const int y = kRowTop + kRowPitchY * row;

        auto* l = new SlotLabel(QStringLiteral("静态"), this);
        l->setObjectName(QString::number(m_nLabelId[size_t(s)]));
        const int labelId = m_nLabelId[size_t(s)];
        l->onClick = [this, labelId] { OnClickItemLabel(labelId); };
        place(l, x, y + 2, 62, 12);
        m_labels[size_t(s)] = l;

        auto* e = new QLineEdit(this);
        e->setObjectName(QString::number(m_nEditId[size_t(s)]));
        place(e, x + 64, y, 76, 14);
        e->installEventFilter(this);
        m_edits[size_t(s)] = e;

        auto* c = new QCheckBox(this);
        c->setObjectName(QString::number(m_nCheckId[size_t(s)]));
        place(c, x + 143, y + 2, 12, 10);
        // clicked comes from the user, not from setChecked, so code that sets ticks does not run
        // ApplyTicks half way through.
        connect(c, &QCheckBox::clicked, this, [this] { ApplyTicks(); });
        m_checks[size_t(s)] = c;

        if (row >= kInitialRows) {
            l->hide();
            e->hide();
            c->hide();
        }
    }

    m_pRename = new QLineEdit(this);
    m_pRename->setObjectName(QString::number(IDC_RENAME));
    place(m_pRename, kSlotLeft, kRowTop, 62, 14);
    m_pRename->installEventFilter(this);

    m_pModeList = new QComboBox(this);
    m_pModeList->setObjectName(QString::number(IDC_MODE_LIST));
    place(m_pModeList, 6, kBottomTop, 90, 14);
    // activated reports only a choice by the user; refilling the list in FillModeList therefore
    // does not load a mode over the slots.
    connect(m_pModeList, &QComboBox::activated, this, [this] { OnSelChangeMode(); });
    m_bottom.push_back(m_pModeList);

    struct Button { int id; const char* text; int x; int width; void (CDLGTableHeadCustom::*handler)(); };
    const Button buttons[] = {
        {IDC_DELETE_MODE, "删除", 100, 40, &CDLGTableHeadCustom::OnDeleteMode},
        {IDC_EDIT_MODE, "编辑", 144, 40, &CDLGTableHeadCustom::OnEditMode},
        {IDC_SAVE_MODE, "保存此表头模式", 188, 70, &CDLGTableHeadCustom::OnSaveMode},
        {IDOK, "确定", 262, 48, &CDLGTableHeadCustom::OnOK},
        {IDCANCEL, "取消", 314, 48, nullptr},
        {IDC_ADD_ROW, "添加行数", 366, 52, &CDLGTableHeadCustom::OnAddRow},
        {IDC_REMOVE_ROW, "减少行数", 422, 52, &CDLGTableHeadCustom::OnRemoveRow},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::number(b.id));
        // With this off, Enter on one of these buttons goes to the default button, OK, and does
        // not press the focused one.
        button->setAutoDefault(false);
        place(button, b.x, kBottomTop, b.width, 14);
        if (b.handler)
            connect(button, &QPushButton::clicked, this, b.handler);
        else
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        if (b.id == IDOK)
            button->setDefault(true);
        m_bottom.push_back(button);
    }

    const QPoint size = px(kTemplateWidth, kTemplateHeight);
    setFixedSize(size.x(), size.y());
}

int CDLGTableHeadCustom::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Gives null for an id that no direct child carries.
QWidget* CDLGTableHeadCustom::GetDlgItem(int id) const
{
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// The reference leads into the document itself: whatever is written through it takes effect
// without OK.
TableHead_Struct& CDLGTableHeadCustom::Head() const
{
    switch (m_nKind) {
    case 1: return m_pDoc->m_detailHead;
    case 2: return m_pDoc->m_curveHead;
    default: return m_pDoc->m_summaryHead;
    }
}

bool CDLGTableHeadCustom::LoadModeFile()
{
    switch (m_nKind) {
    case 1: return m_pDoc->LoadDetailHeadFile();
    case 2: return m_pDoc->LoadCurveHeadFile();
    default: return m_pDoc->LoadSummaryHeadFile();
    }
}

void CDLGTableHeadCustom::SaveModeFile()
{
    bool saved = false;
    QString reason;
    switch (m_nKind) {
    case 1: saved = m_pDoc->SaveDetailHeadFile(&reason); break;
    case 2: saved = m_pDoc->SaveCurveHeadFile(&reason); break;
    default: saved = m_pDoc->SaveSummaryHeadFile(&reason); break;
    }
    // The modes are in the document either way; the user must learn that the file lost them.
    if (!saved)
        AfxMessageBox(QStringLiteral("表头模式文件保存失败，模式将不会保留到下次启动！\n") + reason, MB_OK);
}

void CDLGTableHeadCustom::showEvent(QShowEvent* event)
{
    // OnInitDialog shrinks the window and lifts the bottom controls relative to where they are, so
    // a second run would shift them again.
    if (!m_bInitDone) {
        m_bInitDone = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDLGTableHeadCustom::OnInitDialog()
{
    setWindowTitle(QString::fromUtf8(kCaptions[m_nKind]));

    const TableHead_Struct& head = Head();
    // A stored head takes the place of the built-in items, and brings its ticks, only when one of
    // its lists fills all slots. Otherwise the built-in items stay and each slot starts ticked.
    if (head.m_customNames.size() >= size_t(kSlots) || head.m_customValues.size() >= size_t(kSlots)) {
        m_arrItemName = head.m_customNames;
        m_arrItemValue = head.m_customValues;
        // The two lists are offered side by side.
        const size_t n = std::max(m_arrItemName.size(), m_arrItemValue.size());
        m_arrItemName.resize(n);
        m_arrItemValue.resize(n);
        m_nLayout = head.m_layout;
    } else {
        // Three ticks followed by their count; this fourth number is what ShowRowsOf looks at.
        for (auto& row : m_nLayout)
            row = {1, 1, 1, 3};
    }

    m_pRename->hide();
    for (int s = 0; s < m_nRows * kColumns; ++s) {
        label(s)->setText(m_arrItemName[size_t(s)]);
        edit(s)->setEnabled(false);
        edit(s)->setText(m_arrItemValue[size_t(s)]);
    }

    LoadModeFile();
    // The list itself decides, not the result of the load: without modes there is nothing to
    // choose, edit or delete.
    if (!Head().m_modes.empty())
        FillModeList();
    else
        ShowModeControls(false);

    // Slot 3 is the first of the second row. The pitch is measured in pixels from the placed
    // boxes, because it depends on the font; each later change of the row count uses it.
    m_nRowPitch = edit(3)->y() - edit(0)->y();

    for (int s = m_nRows * kColumns; s < kSlots; ++s) {
        label(s)->hide();
        edit(s)->hide();
        check(s)->hide();
    }
    const int dy = (kRows - m_nRows) * m_nRowPitch;
    MoveBottomControls(-dy);
    ResizeWindow(-dy, 0);

    // The order matters: ApplyTicks begins by reading the boxes, so the layout must be in them
    // first or it would be overwritten. ApplyTicks then enables the value boxes of the ticked
    // slots, which were disabled above.
    DoDataExchange(false);
    ApplyTicks();
}

// True copies the boxes into m_nLayout, false copies it back to them. The count in the fourth
// place is not touched, so ApplyTicks or RecomputeLayout has to bring it up to date.
void CDLGTableHeadCustom::DoDataExchange(bool save)
{
    for (int s = 0; s < kSlots; ++s) {
        int& flag = m_nLayout[size_t(s / kColumns)][size_t(s % kColumns)];
        if (save)
            flag = check(s)->isChecked() ? 1 : 0;
        else
            check(s)->setChecked(flag != 0);
    }
}

// Takes in all rows, hidden ones too; RecomputeLayout is what drops those. A row ticked 1, 0, 1
// gets the count 2 and its middle label and box are disabled.
void CDLGTableHeadCustom::ApplyTicks()
{
    DoDataExchange(true);
    for (int row = 0; row < kRows; ++row) {
        int count = 0;
        for (int column = 0; column < kColumns; ++column) {
            const int s = row * kColumns + column;
            const bool ticked = m_nLayout[size_t(row)][size_t(column)] != 0;
            label(s)->setEnabled(ticked);
            edit(s)->setEnabled(ticked);
            if (ticked)
                ++count;
        }
        m_nLayout[size_t(row)][3] = count;
    }
}

// The picker adds its two actions to its own copy, so the item list stays as it is and a result of
// 0 or more indexes it directly.
int CDLGTableHeadCustom::RunPicker(const std::vector<QString>& items)
{
    CDlgSelectHead picker(items, nullptr);
    return picker.DoModal();
}

// The name is written only on IDOK; on a cancel the caller's string keeps its content.
int CDLGTableHeadCustom::AskModeName(QString* name)
{
    CDlgSelDefName prompt(QStringLiteral("自定义模式名称"), QStringLiteral("模式名称:"), this);
    const int answer = prompt.DoModal();
    if (answer == IDOK)
        *name = prompt.m_strName;
    return answer;
}

int CDLGTableHeadCustom::AskDuplicates()
{
    return CDlgSelDefTip(this).DoModal();
}

bool CDLGTableHeadCustom::RenameOpen() const
{
    // isHidden asks whether the box itself was hidden, so the answer does not depend on the dialog
    // being on screen.
    return !m_pRename->isHidden();
}

// False means that the rename box was empty and stays open; the caller must then stop, as one
// label is still hidden.
bool CDLGTableHeadCustom::EndOpenRename()
{
    if (!RenameOpen())
        return true;
    OnKillFocusRename();
    return !RenameOpen();
}

// A picked item replaces the slot's name and value at once. The two actions lay the rename box
// over the label instead, and the new name is taken over when that box loses the focus or a
// handler ends the rename.
void CDLGTableHeadCustom::OnClickItemLabel(int labelId)
{
    const auto it = std::find(m_nLabelId.begin(), m_nLabelId.end(), labelId);
    if (it == m_nLabelId.end())
        return;
    // A rename still open for another slot is finished first, so that no label stays hidden.
    if (!EndOpenRename())
        return;
    const int s = int(it - m_nLabelId.begin());

    const int k = RunPicker(m_arrItemName);
    if (k >= 0) {
        if (size_t(k) >= m_arrItemName.size())
            return;
        label(s)->setText(m_arrItemName[size_t(k)]);
        edit(s)->setText(size_t(k) < m_arrItemValue.size() ? m_arrItemValue[size_t(k)] : QString());
        edit(s)->setEnabled(false);
        m_nRenameLabelId = labelId;
        return;
    }
    // Leaves the slot alone when the picker was closed without a choice.
    if (k != CDlgSelectHead::kRename && k != CDlgSelectHead::kOwnItem)
        return;
    m_pRename->setText(label(s)->text());
    m_pRename->setGeometry(label(s)->geometry());
    m_pRename->show();
    m_pRename->raise();
    m_pRename->setFocus();
    label(s)->hide();
    // OnKillFocusRename finds the slot to rename through this id, so it is set before the rename
    // can end.
    m_nRenameLabelId = labelId;
    // Only an own item has its value typed in; a plain rename locks the value box.
    edit(s)->setEnabled(k == CDlgSelectHead::kOwnItem);
    // In touch mode the new name comes from the keyboard and the rename ends with it.
    if (touch::softKeyboard() && EnterTextByTouch(m_pRename, label(s)->text()))
        OnKillFocusRename();
}

void CDLGTableHeadCustom::OnKillFocusRename()
{
    // The message box and the hiding of the rename box both take the focus away, which leads back
    // here through eventFilter; the flag stops that nested call.
    if (m_bInRename || !RenameOpen())
        return;
    m_bInRename = true;
    const QString text = m_pRename->text();
    // An empty name is refused: the box stays open, the label stays hidden, and EndOpenRename
    // reports false.
    if (text.isEmpty()) {
        prompt().MessageBox(QStringLiteral("不能为空"), QStringLiteral("ERROR"), MB_OK);
        m_pRename->setFocus();
    } else {
        const auto it = std::find(m_nLabelId.begin(), m_nLabelId.end(), m_nRenameLabelId);
        if (it != m_nLabelId.end()) {
            QLabel* l = label(int(it - m_nLabelId.begin()));
            l->setText(text);
            l->show();
        }
        m_pRename->hide();
    }
    m_bInRename = false;
}

bool CDLGTableHeadCustom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pRename && event->type() == QEvent::FocusOut)
        OnKillFocusRename();
    // In touch mode a tap on a value box opens the keyboard; the tap, not the focus, opens
    // it, so that the focus coming back from the keyboard does not open it again.
    if (event->type() == QEvent::MouseButtonPress && touch::softKeyboard()) {
        const auto it = std::find(m_edits.begin(), m_edits.end(), watched);
        if (it != m_edits.end() && (*it)->isEnabled()) {
            const int s = int(it - m_edits.begin());
            EnterTextByTouch(*it, label(s)->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns false and leaves the field alone when the keyboard is cancelled. The field's rectangle
// is handed over in screen coordinates.
bool CDLGTableHeadCustom::EnterTextByTouch(QLineEdit* field, const QString& caption)
{
    CInputStrDlg keyboard(caption, field->text(), this);
    const QPoint topLeft = field->mapToGlobal(QPoint(0, 0));
    keyboard.m_rcTarget = CRect(topLeft.x(), topLeft.y(), topLeft.x() + field->width(),
                                topLeft.y() + field->height());
    if (keyboard.DoModal() != IDOK)
        return false;
    field->setText(keyboard.m_strValue);
    return true;
}

void CDLGTableHeadCustom::ResizeWindow(int dHeight, int dTop)
{
    const QPoint topLeft = pos();
    setFixedSize(width(), height() + dHeight);
    move(topLeft.x(), topLeft.y() + dTop);
}

// The shift is relative, so each call must go with a matching change of the shown rows and the
// window height.
void CDLGTableHeadCustom::MoveBottomControls(int dy)
{
    for (QWidget* w : m_bottom) {
        w->move(w->x(), w->y() + dy);
        w->update();
    }
}

// Only visibility changes; names, values and ticks of a hidden row remain in its widgets.
void CDLGTableHeadCustom::ShowRow(int row, bool show)
{
    for (int column = 0; column < kColumns; ++column) {
        const int s = row * kColumns + column;
        label(s)->setVisible(show);
        edit(s)->setVisible(show);
        check(s)->setVisible(show);
    }
}

void CDLGTableHeadCustom::OnAddRow()
{
    if (m_nRows >= kRows)
        return;
    // Moving up by half the growth keeps the window centred where it was: a pitch of 35 moves it
    // up by 17.
    ResizeWindow(m_nRowPitch, -(m_nRowPitch / 2));
    const size_t items = m_arrItemName.size();
    for (int column = 0; column < kColumns; ++column) {
        const int s = m_nRows * kColumns + column;
        label(s)->show();
        label(s)->setEnabled(true);
        edit(s)->show();
        // Enabled by hand because setChecked below does not trigger ApplyTicks; m_nLayout learns
        // of the new row at the next ApplyTicks or RecomputeLayout.
        edit(s)->setEnabled(true);
        check(s)->show();
        check(s)->setChecked(true);
        if (items > 0) {
            // Past the end of the list the slots start the list again.
            const size_t i = size_t(s) % items;
            label(s)->setText(m_arrItemName[i]);
            edit(s)->setText(i < m_arrItemValue.size() ? m_arrItemValue[i] : QString());
        }
    }
    MoveBottomControls(m_nRowPitch);
    // Raised last, since the loop above uses the old count as the index of the new row.
    ++m_nRows;
}

void CDLGTableHeadCustom::OnRemoveRow()
{
    // One row always remains. The ticks of a removed row stay set, which is why ShownTickCount and
    // RecomputeLayout look at what is shown.
    if (m_nRows <= 1)
        return;
    ResizeWindow(-m_nRowPitch, m_nRowPitch / 2);
    ShowRow(m_nRows - 1, false);
    MoveBottomControls(-m_nRowPitch);
    --m_nRows;
}

// Collects the ticked, shown slots in slot order. Names and values pair up by index only if no
// rename is open: a hidden label would be skipped while its value box is not, shifting all later
// names.
void CDLGTableHeadCustom::CollectHeadItems()
{
    m_arrHeadName.clear();
    m_arrHeadValue.clear();
    for (int s = 0; s < kSlots; ++s) {
        if (!check(s)->isChecked())
            continue;
        if (!label(s)->isHidden())
            m_arrHeadName.push_back(label(s)->text());
        if (!edit(s)->isHidden())
            m_arrHeadValue.push_back(edit(s)->text());
    }
}

// Rebuilds the layout from the slots that are both shown and ticked, then writes it back to the
// boxes, so ticks in hidden rows are really cleared.
void CDLGTableHeadCustom::RecomputeLayout()
{
    for (int row = 0; row < kRows; ++row) {
        int count = 0;
        for (int column = 0; column < kColumns; ++column) {
            const int s = row * kColumns + column;
            const bool on = !edit(s)->isHidden() && !label(s)->isHidden() && !check(s)->isHidden()
                            && check(s)->isChecked();
            m_nLayout[size_t(row)][size_t(column)] = on ? 1 : 0;
            count += on ? 1 : 0;
        }
        m_nLayout[size_t(row)][3] = count;
    }
    DoDataExchange(false);
}

int CDLGTableHeadCustom::ShownTickCount() const
{
    int count = 0;
    for (int s = 0; s < m_nRows * kColumns; ++s)
        count += check(s)->isChecked() ? 1 : 0;
    return count;
}

void CDLGTableHeadCustom::OnOK()
{
    // Enter in the rename box reaches OK with the label still hidden: the rename ends first
    // so that the names and values come from the same slots.
    if (!EndOpenRename())
        return;
    ApplyTicks();
    // Ticks left in hidden rows are dropped below; they do not make a header.
    if (ShownTickCount() < 1) {
        AfxMessageBox(QString::fromUtf8(kTooFew), MB_OK);
        return;
    }
    CollectHeadItems();
    // The first repeated name is enough for one question; going back leaves the editor open and
    // the document's head unchanged.
    for (size_t i = 0; i < m_arrHeadName.size(); ++i) {
        if (std::find(m_arrHeadName.begin() + std::ptrdiff_t(i) + 1, m_arrHeadName.end(),
                      m_arrHeadName[i])
            != m_arrHeadName.end()) {
            if (AskDuplicates() != IDOK)
                return;
            break;
        }
    }
    // Done only after the warning, so that going back to the editor keeps the ticks of hidden
    // rows.
    RecomputeLayout();

    TableHead_Struct& head = Head();
    head.m_customNames.clear();
    head.m_customValues.clear();
    // The document's head receives every shown slot, ticked or not, while m_arrHeadName and
    // m_arrHeadValue hold the ticked ones for the caller.
    for (int s = 0; s < kSlots; ++s) {
        if (!label(s)->isHidden())
            head.m_customNames.push_back(label(s)->text());
        if (!edit(s)->isHidden())
            head.m_customValues.push_back(edit(s)->text());
    }

    DoDataExchange(true);
    QDialog::accept();
}

void CDLGTableHeadCustom::ShowModeControls(bool show)
{
    for (int id : {int(IDC_MODE_LIST), int(IDC_DELETE_MODE), int(IDC_EDIT_MODE)})
        GetDlgItem(id)->setVisible(show);
}

// Entries are added in the order of m_modes, so an index in the list is also an index into that
// vector. The first entry becomes current without its mode being loaded.
void CDLGTableHeadCustom::FillModeList()
{
    m_pModeList->clear();
    for (const Data_SelDef_Head& mode : Head().m_modes)
        m_pModeList->addItem(mode.m_strName);
    m_pModeList->setCurrentIndex(0);
}

void CDLGTableHeadCustom::OnSaveMode()
{
    if (!EndOpenRename())
        return;
    if (ShownTickCount() < 1) {
        AfxMessageBox(QString::fromUtf8(kTooFew), MB_OK);
        return;
    }
    std::vector<Data_SelDef_Head>& modes = Head().m_modes;

    // While a mode is edited, saving overwrites it in place under its old name. The list is
    // disabled until then, so the current index still points at the mode that was opened.
    if (m_bEditMode) {
        CollectHeadItems();
        RecomputeLayout();
        const int selected = m_pModeList->currentIndex();
        if (selected >= 0 && size_t(selected) < modes.size()) {
            Data_SelDef_Head& mode = modes[size_t(selected)];
            mode.m_itemNames = m_arrHeadName;
            mode.m_itemValues = m_arrHeadValue;
            mode.m_layout = m_nLayout;
        }
        SaveModeFile();
        for (int id : {int(IDC_MODE_LIST), int(IDC_DELETE_MODE), int(IDC_EDIT_MODE)})
            GetDlgItem(id)->setEnabled(true);
        m_bEditMode = false;
        return;
    }

    QString name;
    if (AskModeName(&name) != IDOK)
        return;
    // Nothing is collected before the name is confirmed, so a cancelled prompt changes neither
    // slots nor modes.
    CollectHeadItems();
    m_strModeName = name;
    // Saving under a name in use replaces that mode and moves it to the end: A, B becomes B, A
    // after saving A.
    std::erase_if(modes, [&name](const Data_SelDef_Head& m) { return m.m_strName == name; });
    RecomputeLayout();
    Data_SelDef_Head mode;
    mode.m_strName = name;
    mode.m_itemNames = m_arrHeadName;
    mode.m_itemValues = m_arrHeadValue;
    mode.m_layout = m_nLayout;
    modes.push_back(mode);
    SaveModeFile();
    ShowModeControls(true);
    FillModeList();
}

// Gives null when the rename cannot end or nothing valid is selected. The pointer leads into the
// document's mode vector and holds only until modes are added or removed.
const Data_SelDef_Head* CDLGTableHeadCustom::SelectedModeAfterRename()
{
    if (!EndOpenRename())
        return nullptr;
    const std::vector<Data_SelDef_Head>& modes = Head().m_modes;
    const int selected = m_pModeList->currentIndex();
    if (selected < 0 || size_t(selected) >= modes.size())
        return nullptr;
    return &modes[size_t(selected)];
}

void CDLGTableHeadCustom::OnEditMode()
{
    const Data_SelDef_Head* selected = SelectedModeAfterRename();
    if (!selected)
        return;
    m_bEditMode = true;
    // Locks the selection until OnSaveMode stores the mode, so that it can be neither changed nor
    // deleted meanwhile.
    for (int id : {int(IDC_MODE_LIST), int(IDC_DELETE_MODE), int(IDC_EDIT_MODE)})
        GetDlgItem(id)->setEnabled(false);

    const Data_SelDef_Head& mode = *selected;
    // A mode stores names and values for its ticked slots only, so n counts ticks, not slots: for
    // a row 1, 0, 1 slot 0 takes entry 0 and slot 2 takes entry 1. Unticked slots keep their
    // texts.
    size_t n = 0;
    for (int s = 0; s < kSlots; ++s) {
        if (mode.m_layout[size_t(s / kColumns)][size_t(s % kColumns)] == 0)
            continue;
        if (n < mode.m_itemNames.size())
            label(s)->setText(mode.m_itemNames[n]);
        if (n < mode.m_itemValues.size())
            edit(s)->setText(mode.m_itemValues[n]);
        ++n;
    }
    m_nLayout = mode.m_layout;
    // Every ticked row is shown: storing the mode back keeps all of it.
    ShowRowsOf(m_nLayout);
    // Before ApplyTicks, which would otherwise read the old ticks back over the mode's layout.
    DoDataExchange(false);
    ApplyTicks();
}

// Removes the selected mode from the document and rewrites the file without asking; the slots on
// screen are not touched.
void CDLGTableHeadCustom::OnDeleteMode()
{
    std::vector<Data_SelDef_Head>& modes = Head().m_modes;
    const int selected = m_pModeList->currentIndex();
    if (selected < 0 || size_t(selected) >= modes.size())
        return;
    modes.erase(modes.begin() + selected);
    if (!modes.empty())
        FillModeList();
    else
        ShowModeControls(false);
    SaveModeFile();
}

void CDLGTableHeadCustom::ShowRowsOf(const HeadLayout& layout)
{
    // The last row with a tick decides, so empty rows before it are shown too: counts 3, 0, 2 and
    // then zeros give three rows.
    int rows = 0;
    for (int row = 0; row < kRows; ++row)
        if (layout[size_t(row)][3] > 0)
            rows = row + 1;
    // A mode without any ticked slot (only a damaged file holds one) still shows a row.
    rows = std::max(rows, 1);

    for (int row = 0; row < kRows; ++row)
        ShowRow(row, row < rows);
    // Negative when rows go away: from four rows to three the window loses one pitch and moves
    // down by half of it.
    const int dy = (rows - m_nRows) * m_nRowPitch;
    ResizeWindow(dy, -(dy / 2));
    MoveBottomControls(dy);
    m_nRows = rows;
}

void CDLGTableHeadCustom::OnSelChangeMode()
{
    const Data_SelDef_Head* selected = SelectedModeAfterRename();
    if (!selected)
        return;
    const Data_SelDef_Head& mode = *selected;
    m_nLayout = mode.m_layout;
    ShowRowsOf(m_nLayout);

    // Two separate counters: one runs through the mode's packed entries for ticked slots, the
    // other hands out the item list to unticked slots, starting again at its end. Ticks 1, 0, 1
    // take entry 0, item 0 and entry 1.
    size_t named = 0;
    size_t item = 0;
    for (int s = 0; s < m_nRows * kColumns; ++s) {
        const bool ticked = m_nLayout[size_t(s / kColumns)][size_t(s % kColumns)] != 0;
        check(s)->setChecked(ticked);
        if (ticked) {
            label(s)->setText(named < mode.m_itemNames.size() ? mode.m_itemNames[named] : QString());
            edit(s)->setText(named < mode.m_itemValues.size() ? mode.m_itemValues[named] : QString());
            ++named;
        } else if (!m_arrItemName.empty()) {
            if (item >= m_arrItemName.size())
                item = 0;
            label(s)->setText(m_arrItemName[item]);
            edit(s)->setText(item < m_arrItemValue.size() ? m_arrItemValue[item] : QString());
            ++item;
        }
    }
    ApplyTicks();
}

// Runs the editor modally and fills the outputs only on IDOK; each output pointer may be null.
// Names and values cover the ticked slots, and the layout tells which slots they belong to.
int runTableHeadEditor(QWidget* parent, CVOK_QKIVDoc* doc, int kind, std::vector<QString>* names,
                       std::vector<QString>* values, HeadLayout* layout)
{
    if (!doc)
        return IDCANCEL;
    CDLGTableHeadCustom editor(doc, kind, parent);
    const int answer = editor.DoModal();
    if (answer != IDOK)
        return answer;
    if (names)
        *names = editor.m_arrHeadName;
    if (values)
        *values = editor.m_arrHeadValue;
    if (layout)
        *layout = editor.m_nLayout;
    return answer;
}

void installTableHeadEditor()
{
    // The hook takes its arguments in another order than runTableHeadEditor and wants a bool, so
    // anything but IDOK becomes false. The parent widget's top-level window is made the owner.
    CPrintSetDlg1Head::s_runTableHeadEditor = [](CVOK_QKIVDoc* doc, int kind, QWidget* parent,
                                                 std::vector<QString>* names,
                                                 std::vector<QString>* values, HeadLayout* layout) {
        return runTableHeadEditor(parent ? parent->window() : nullptr, doc, kind, names, values,
                                  layout)
               == IDOK;
    };
}
