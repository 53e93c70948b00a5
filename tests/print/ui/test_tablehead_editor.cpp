// The report table-header editor, driven through its controls: opening by kind, item choice
// and in-place rename, rows, OK with its checks, and the named modes in the mode files.
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"
#include "print/headitems.h"
#include "print/ui/dlgselecthead.h"
#include "print/ui/dlgtableheadcustom.h"
#include "print/ui/printsetdlg1head.h"
#include "widgets/touchmode.h"
#include "print/test_tablehead_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// The editor with the picker and the prompts answered from scripts.
class ScriptedEditor : public CDLGTableHeadCustom {
public:
    using CDLGTableHeadCustom::CDLGTableHeadCustom;

    std::deque<int> picks;            // empty: the picker is closed
    std::deque<QString> modeNames;    // empty: the name prompt is cancelled
    std::deque<int> duplicateAnswers; // empty: IDOK
    // One entry for each time the picker was opened, with the list it offered. Its size tells
    // whether a click got as far as the picker.
    std::vector<std::vector<QString>> pickerItems;
    std::deque<QString> typed;          // touch keyboard answers; empty: cancelled
    std::vector<QString> touchCaptions;
    int duplicatesAsked = 0;

    // This and the three overrides below take the place of modal windows, which would block the
    // test. Each takes the front answer from its queue, so answers must be queued in the order
    // they are asked for.
    int RunPicker(const std::vector<QString>& items) override
    {
        pickerItems.push_back(items);
        if (picks.empty())
            return CDlgSelectHead::kClosed;
        const int k = picks.front();
        picks.pop_front();
        return k;
    }
    int AskModeName(QString* name) override
    {
        if (modeNames.empty())
            return IDCANCEL;
        *name = modeNames.front();
        modeNames.pop_front();
        return IDOK;
    }
    // Fills the field as the on-screen keyboard would. When cancelled it leaves the text alone and
    // returns false.
    bool EnterTextByTouch(QLineEdit* field, const QString& caption) override
    {
        touchCaptions.push_back(caption);
        if (typed.empty())
            return false;
        field->setText(typed.front());
        typed.pop_front();
        return true;
    }
    int AskDuplicates() override
    {
        ++duplicatesAsked;
        if (duplicateAnswers.empty())
            return IDOK;
        const int a = duplicateAnswers.front();
        duplicateAnswers.pop_front();
        return a;
    }

    // Slots count from 0 along the rows, three to a row: slot 13 is the second place of the fifth
    // row. The lookups go through the editor's own id tables.
    QLabel* label(int slot) const { return qobject_cast<QLabel*>(GetDlgItem(m_nLabelId[size_t(slot)])); }
    QLineEdit* value(int slot) const { return qobject_cast<QLineEdit*>(GetDlgItem(m_nEditId[size_t(slot)])); }
    QCheckBox* tick(int slot) const { return qobject_cast<QCheckBox*>(GetDlgItem(m_nCheckId[size_t(slot)])); }
    QPushButton* button(int id) const { return qobject_cast<QPushButton*>(GetDlgItem(id)); }
    QComboBox* modeList() const { return qobject_cast<QComboBox*>(GetDlgItem(IDC_MODE_LIST)); }
    QLineEdit* rename() const { return qobject_cast<QLineEdit*>(GetDlgItem(IDC_RENAME)); }

    void click(int id) { QTest::mouseClick(button(id), Qt::LeftButton); }
    void clickLabel(int slot) { QTest::mouseClick(label(slot), Qt::LeftButton); }
    // Near the left edge, on the box itself, since a click beyond the label would not toggle it.
    void clickTick(int slot) { QTest::mouseClick(tick(slot), Qt::LeftButton, {}, QPoint(4, tick(slot)->height() / 2)); }
    // Taken from the last slot whose tick is not hidden: slot 14 gives 14 / 3 + 1 = 5. isHidden()
    // reflects the editor's own hiding, even when the window as a whole is not on screen.
    int shownRows() const
    {
        int rows = 0;
        for (int s = 0; s < kSlots; ++s)
            if (!tick(s)->isHidden())
                rows = s / kColumns + 1;
        return rows;
    }
};

// Rows left out stay zero, and the fourth number is the count of ticks, so {0, 1, 1} is stored as
// {0, 1, 1, 2}. There is no bounds check: do not pass more rows than the layout has.
HeadLayout rowsOf(std::initializer_list<std::array<int, 3>> rows)
{
    HeadLayout layout{};
    size_t r = 0;
    for (const auto& row : rows) {
        layout[r] = {row[0], row[1], row[2], row[0] + row[1] + row[2]};
        ++r;
    }
    return layout;
}

// Names and values belong to the ticked slots alone, in slot order. Give as many of each as the
// layout has ticks, or the later items land on the wrong slots.
Data_SelDef_Head mode(const QString& name, std::vector<QString> names, std::vector<QString> values,
                      HeadLayout layout)
{
    Data_SelDef_Head m;
    m.m_strName = name;
    m.m_itemNames = std::move(names);
    m.m_itemValues = std::move(values);
    m.m_layout = layout;
    return m;
}

class TableHeadEditorTest : public HeadDocumentTest {
protected:
    void SetUp() override
    {
        // The base part runs first, because m_doc is used straight after it.
        HeadDocumentTest::SetUp();
        m_doc->m_dlgInitSet.m_strProjectName = u("大桥工程");
        m_doc->m_dlgInitSet.m_strTestingUnit = u("检测站");
        m_doc->m_dlgInitSet.m_strPileNo = u("S-1");
    }
    void TearDown() override
    {
        // The editor was given the document's raw pointer, so it goes before the base class tears
        // down.
        m_editor.reset();
        HeadDocumentTest::TearDown();
    }

    // kind is 0 for the summary table, 1 for the detail table and 2 for the curves. A further call
    // destroys the previous editor after the new one is built, and references to the old one must
    // not be used again.
    ScriptedEditor& open(int kind = 0)
    {
        m_editor = std::make_unique<ScriptedEditor>(m_doc.get(), kind, nullptr);
        m_editor->show();
        return *m_editor;
    }
    // Modes as another session stored them in the kind's mode file.
    void storeModes(std::vector<Data_SelDef_Head> modes)
    {
        m_doc->m_summaryHead.m_modes = std::move(modes);
        ASSERT_TRUE(m_doc->SaveSummaryHeadFile());
        // Cleared in memory, so that modes seen in the editor must have been read from the file.
        m_doc->m_summaryHead.m_modes.clear();
    }
    // The modes of the summary-table mode file as a fresh document reads them.
    std::vector<Data_SelDef_Head> modesOnDisk()
    {
        // A separate document, so the result shows what was written and not what m_doc remembers.
        CVOK_QKIVDoc reader;
        reader.LoadSummaryHeadFile();
        return reader.m_summaryHead.m_modes;
    }
    const std::vector<QString>& names() const { return headitems::Names(); }

    std::unique_ptr<ScriptedEditor> m_editor;
};

} // namespace

TEST_F(TableHeadEditorTest, OpensWithThreeRowsOfTheFirstNineItemsAllTicked)
{
    const char* captions[] = {"总表表头自定义", "详表表头自定义", "曲线表头自定义"};
    for (int kind = 0; kind < 3; ++kind)
        EXPECT_EQ(open(kind).windowTitle(), u(captions[kind]));

    ScriptedEditor& e = open();
    const std::vector<QString> values = headitems::Values(*m_doc);
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(e.label(s)->text(), names()[size_t(s)]);
        EXPECT_EQ(e.value(s)->text(), values[size_t(s)]);
        EXPECT_TRUE(e.tick(s)->isChecked());
        EXPECT_TRUE(e.value(s)->isEnabled());
        EXPECT_TRUE(e.label(s)->isVisible());
    }
    EXPECT_EQ(e.value(0)->text(), u("大桥工程"));
    EXPECT_EQ(e.shownRows(), 3);
    for (int s = 9; s < 30; ++s) {
        EXPECT_TRUE(e.label(s)->isHidden() && e.value(s)->isHidden() && e.tick(s)->isHidden());
        // Hidden slots are ticked as well, so that a row added later starts with its three items
        // on.
        EXPECT_TRUE(e.tick(s)->isChecked());
    }
    // This covers the hidden rows too. They are cleared from the layout at OK, not at the opening.
    for (const auto& row : e.m_nLayout)
        EXPECT_EQ(row, (std::array<int, 4>{1, 1, 1, 3}));
    EXPECT_TRUE(e.rename()->isHidden());

    // No mode file: the mode controls are hidden.
    for (int id : {1162, 1328, 1329})
        EXPECT_TRUE(e.GetDlgItem(id)->isHidden());

    // Seven rows fewer than the template, the bottom line moved up as much.
    EXPECT_GT(e.m_nRowPitch, 0);
    // The pitch is the distance between slots 0 and 3, one below the other. Window height and the
    // bottom buttons move in steps of it.
    EXPECT_EQ(e.m_nRowPitch, e.value(3)->y() - e.value(0)->y());
    const int bottom = e.button(IDOK)->y();
    EXPECT_GE(bottom, e.value(6)->y() + e.value(6)->height());
    // Slot 12 is in the fifth row. OK above it means that the hidden rows leave no empty space in
    // the window.
    EXPECT_LT(bottom, e.value(12)->y());
    EXPECT_LE(bottom + e.button(IDOK)->height(), e.height());
}

// OK produces two results: the ticked items for the header, and the texts of every shown slot,
// which the document keeps for a later opening.
TEST_F(TableHeadEditorTest, OkHandsOverTheTickedItemsAndKeepsTheSlotTexts)
{
    ScriptedEditor& e = open();
    e.clickTick(1);
    e.clickTick(5);
    EXPECT_FALSE(e.value(1)->isEnabled());
    EXPECT_FALSE(e.label(1)->isEnabled());
    // The fourth number of a row follows each tick at once, here from 3 to 2.
    EXPECT_EQ(e.m_nLayout[0][3], 2);
    e.value(0)->setText(u("改过的名称"));
    e.click(IDOK);

    ASSERT_EQ(e.result(), QDialog::Accepted);
    // Slots 1 and 5 are missing and the others move together, so seven names remain and the layout
    // tells where they belong.
    const std::vector<QString> expected = {names()[0], names()[2], names()[3], names()[4],
                                           names()[6], names()[7], names()[8]};
    EXPECT_EQ(e.m_arrHeadName, expected);
    ASSERT_EQ(e.m_arrHeadValue.size(), 7u);
    EXPECT_EQ(e.m_arrHeadValue[0], u("改过的名称"));
    // Hidden rows end up unticked in the layout.
    EXPECT_EQ(e.m_nLayout, rowsOf({{1, 0, 1}, {1, 1, 0}, {1, 1, 1}}));

    // One text per shown slot, ticked or not.
    const TableHead_Struct& head = m_doc->m_summaryHead;
    EXPECT_EQ(head.m_customNames, std::vector<QString>(names().begin(), names().begin() + 9));
    EXPECT_EQ(head.m_customValues.size(), 9u);
    EXPECT_EQ(head.m_customValues[0], u("改过的名称"));
    // The header in use is the caller's to set.
    EXPECT_TRUE(head.m_itemNames.empty());
}

// With the full ten rows the stored slot texts replace the built-in item list at the next opening.
// With fewer rows they do not.
TEST_F(TableHeadEditorTest, AfterTenRowsTheNextOpeningOffersTheSlotTexts)
{
    {
        ScriptedEditor& e = open();
        // From 3 rows to 10, which brings the slots to 30.
        for (int i = 0; i < 7; ++i)
            e.click(CDLGTableHeadCustom::IDC_ADD_ROW);
        EXPECT_EQ(e.m_nRows, 10);
        // Slots past the 23 items repeat the list from its start.
        for (int s = 23; s < 30; ++s)
            EXPECT_EQ(e.label(s)->text(), names()[size_t(s - 23)]);
        // Choosing an own item opens the rename edit over the label. The name is taken when that
        // edit loses the focus, which is called directly here.
        e.picks = {CDlgSelectHead::kOwnItem};
        e.clickLabel(28);
        e.rename()->setText(u("自项"));
        e.OnKillFocusRename();
        e.value(28)->setText(u("自值"));
        // Slot 29 repeats built-in item 29 - 23 = 6, so this text is expected to be overwritten at
        // the next opening, unlike the one of the own item.
        e.value(29)->setText(u("旧日期"));
        e.clickTick(4);
        e.click(IDOK);
        ASSERT_EQ(e.result(), QDialog::Accepted);
        // The editor reads its ticks from the document's layout when it offers the slot texts.
        // Without this line the unticked slot 4 would not come back.
        m_doc->m_summaryHead.m_layout = e.m_nLayout;   // as the header page takes it
    }
    ASSERT_EQ(m_doc->m_summaryHead.m_customNames.size(), 30u);

    ScriptedEditor& again = open();
    EXPECT_EQ(again.m_arrItemName, m_doc->m_summaryHead.m_customNames);
    // An own item keeps its value; a built-in name gets the test's current value.
    EXPECT_EQ(again.m_arrItemName[28], u("自项"));
    EXPECT_EQ(again.m_arrItemValue[28], u("自值"));
    EXPECT_EQ(again.m_arrItemValue[29], headitems::Values(*m_doc)[6]);
    EXPECT_FALSE(again.tick(4)->isChecked());
    EXPECT_EQ(again.m_nLayout[1][3], 2);
    again.label(0)->setFocus();
    again.clickLabel(0);
    ASSERT_EQ(again.pickerItems.size(), 1u);
    // The picker offers the 30 slot texts here, the own item among them, and not the 23 built-in
    // names.
    EXPECT_EQ(again.pickerItems[0].size(), 30u);
    again.reject();

    // Fewer rows at OK: the built-in items come back.
    ScriptedEditor& three = open();
    // OK with three rows stores nine texts, too few to serve as the item list.
    three.click(IDOK);
    ScriptedEditor& fresh = open();
    EXPECT_EQ(fresh.m_arrItemName, names());
    EXPECT_TRUE(fresh.tick(4)->isChecked());
}

// Constructing the editor is enough, it need not be shown. Values are matched by name, so the two
// built-in items are renewed and the own one between them is kept.
TEST_F(TableHeadEditorTest, OpeningRefreshesBuiltInSlotValuesInTheDocument)
{
    TableHead_Struct& head = m_doc->m_detailHead;
    head.m_customNames = {u("工程名称"), u("自己的"), u("试桩编号")};
    head.m_customValues = {u("旧"), u("自己的值"), u("旧")};
    m_doc->m_dlgInitSet.m_strPileNo = u("S-9");
    CDLGTableHeadCustom editor(m_doc.get(), 1, nullptr);
    EXPECT_EQ(head.m_customValues, (std::vector<QString>{u("大桥工程"), u("自己的值"), u("S-9")}));
}

TEST_F(TableHeadEditorTest, PickerChoosesRenamesOrOpensAnOwnItem)
{
    ScriptedEditor& e = open();
    // An item: its name and value, the value box greyed until the next tick change.
    e.picks = {12};
    e.clickLabel(4);
    EXPECT_EQ(e.label(4)->text(), u("承压板形状"));
    EXPECT_EQ(e.value(4)->text(), headitems::Values(*m_doc)[12]);
    EXPECT_FALSE(e.value(4)->isEnabled());
    // Two clicks leave slot 8 as it was. They are needed because any tick change sets the value
    // boxes again from the ticks, which opens the greyed box of slot 4.
    e.clickTick(8);
    e.clickTick(8);
    EXPECT_TRUE(e.value(4)->isEnabled());

    // Closing the picker changes nothing.
    e.clickLabel(5);
    EXPECT_EQ(e.label(5)->text(), names()[5]);

    // Rename: the edit lies over the hidden label with its text; leaving it renames.
    e.picks = {CDlgSelectHead::kRename};
    e.clickLabel(2);
    EXPECT_TRUE(e.label(2)->isHidden());
    EXPECT_FALSE(e.rename()->isHidden());
    EXPECT_EQ(e.rename()->text(), names()[2]);
    // The edit takes the label's exact place, and the label is hidden so that it does not show
    // behind it.
    EXPECT_EQ(e.rename()->geometry(), e.label(2)->geometry());
    EXPECT_FALSE(e.value(2)->isEnabled());
    e.rename()->setText(u("桩号"));
    e.OnKillFocusRename();
    EXPECT_EQ(e.label(2)->text(), u("桩号"));
    EXPECT_FALSE(e.label(2)->isHidden());
    EXPECT_TRUE(e.rename()->isHidden());

    // Own item: the value box is open for typing; an empty name is refused.
    e.picks = {CDlgSelectHead::kOwnItem};
    e.clickLabel(6);
    EXPECT_TRUE(e.value(6)->isEnabled());
    e.rename()->clear();
    // An empty name is refused with a message, and the edit stays open over its hidden label until
    // it gets a text.
    e.OnKillFocusRename();
    ASSERT_EQ(m_prompt.shown.size(), 1u);
    EXPECT_EQ(m_prompt.shown[0].text, u("不能为空"));
    EXPECT_EQ(m_prompt.shown[0].caption, u("ERROR"));
    EXPECT_FALSE(e.rename()->isHidden());
    EXPECT_TRUE(e.label(6)->isHidden());

    // A click on another label first tries to end the open rename, which still refuses.
    e.picks = {0};
    e.clickLabel(7);
    // Still four openings, for slots 4, 5, 2 and 6: the click on slot 7 ended at the refusal. The
    // queued pick 0 was not used and serves the next click.
    EXPECT_EQ(e.pickerItems.size(), 4u);
    EXPECT_EQ(e.label(7)->text(), names()[7]);
    e.rename()->setText(u("备注"));
    // Now the open rename can end, so this one click both names slot 6 and opens the picker for
    // slot 7.
    e.clickLabel(7);
    EXPECT_EQ(e.label(6)->text(), u("备注"));
    EXPECT_EQ(e.label(7)->text(), names()[0]);
}

// Return goes to OK while the rename is still open. The name must be taken before the items are
// collected, or slot 1 would hand over its old name with the new value.
TEST_F(TableHeadEditorTest, EnterDuringARenameKeepsNamesAndValuesPaired)
{
    ScriptedEditor& e = open();
    e.picks = {CDlgSelectHead::kOwnItem};
    e.clickLabel(1);
    e.rename()->setText(u("自定项"));
    e.value(1)->setText(u("自定值"));
    e.rename()->setFocus();
    QTest::keyClick(e.rename(), Qt::Key_Return);
    ASSERT_EQ(e.result(), QDialog::Accepted);
    ASSERT_EQ(e.m_arrHeadName.size(), e.m_arrHeadValue.size());
    EXPECT_EQ(e.m_arrHeadName[1], u("自定项"));
    EXPECT_EQ(e.m_arrHeadValue[1], u("自定值"));

    // With an empty name the rename stays open and OK does not end the editor.
    ScriptedEditor& f = open();
    f.picks = {CDlgSelectHead::kRename};
    f.clickLabel(0);
    f.rename()->clear();
    // Called directly, so the refusal has to come from OK itself and not from a loss of focus
    // before it.
    f.OnOK();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(m_prompt.lastText(), u("不能为空"));
}

TEST_F(TableHeadEditorTest, RowsGrowAndShrinkTheWindowWithinOneToTen)
{
    ScriptedEditor& e = open();
    const int pitch = e.m_nRowPitch;
    const QPoint at = e.pos();
    const int height = e.height();
    const int okY = e.button(IDOK)->y();

    e.tick(9)->setChecked(false);   // a hidden tick: a new row comes ticked anyway
    e.click(CDLGTableHeadCustom::IDC_ADD_ROW);
    EXPECT_EQ(e.m_nRows, 4);
    EXPECT_EQ(e.height(), height + pitch);
    // The window moves up by half the growth, so it stays centred on the same spot.
    EXPECT_EQ(e.pos(), at - QPoint(0, pitch / 2));
    EXPECT_EQ(e.button(IDOK)->y(), okY + pitch);
    EXPECT_EQ(e.button(CDLGTableHeadCustom::IDC_REMOVE_ROW)->y(), okY + pitch);
    for (int s = 9; s < 12; ++s) {
        EXPECT_TRUE(e.label(s)->isVisible() && e.value(s)->isEnabled() && e.tick(s)->isChecked());
        EXPECT_EQ(e.label(s)->text(), names()[size_t(s)]);
    }

    // Six of these ten clicks take it from 4 to 10 rows and the other four do nothing. Heights are
    // compared with the three rows of the opening, hence 7 pitches.
    for (int i = 0; i < 10; ++i)
        e.click(CDLGTableHeadCustom::IDC_ADD_ROW);
    EXPECT_EQ(e.m_nRows, 10);
    EXPECT_EQ(e.height(), height + 7 * pitch);

    // Slot 27 opens the tenth row, so it is among the first to be hidden.
    e.value(27)->setText(u("留着"));
    for (int i = 0; i < 12; ++i)
        e.click(CDLGTableHeadCustom::IDC_REMOVE_ROW);
    EXPECT_EQ(e.m_nRows, 1);
    EXPECT_EQ(e.shownRows(), 1);
    // One row is two fewer than at the opening.
    EXPECT_EQ(e.height(), height - 2 * pitch);
    EXPECT_EQ(e.button(IDOK)->y(), okY - 2 * pitch);
    // Hidden rows keep their texts and ticks.
    EXPECT_EQ(e.value(27)->text(), u("留着"));
    EXPECT_TRUE(e.tick(27)->isChecked());
}

TEST_F(TableHeadEditorTest, OkChecksForTicksAndDuplicates)
{
    ScriptedEditor& e = open();
    // No shown slot ticked: ticks left in hidden rows do not make a header.
    for (int s = 0; s < 9; ++s)
        e.clickTick(s);
    // Rows four to ten are hidden but still ticked. Counting their ticks would let this OK through
    // with no item to show.
    e.click(IDOK);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(m_prompt.texts(), QStringList{u("您表头包含的选项少于1，请重新勾选！")});

    // Two slots with the same item: asked; Cancel goes back, OK goes on.
    e.clickTick(0);
    e.clickTick(1);
    // Pick 0 gives slot 1 the item that slot 0 already has, the first one in the list.
    e.picks = {0};
    e.clickLabel(1);
    // Asked again at each OK, as Cancel changes nothing in the slots. The header may then hold the
    // same name twice.
    e.duplicateAnswers = {IDCANCEL, IDOK};
    e.click(IDOK);
    EXPECT_EQ(e.duplicatesAsked, 1);
    EXPECT_TRUE(e.isVisible());
    e.click(IDOK);
    EXPECT_EQ(e.duplicatesAsked, 2);
    ASSERT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(e.m_arrHeadName, (std::vector<QString>{names()[0], names()[0]}));
    EXPECT_EQ(e.m_nLayout, rowsOf({{1, 1, 0}}));
}

TEST_F(TableHeadEditorTest, StoringModesWritesTheFileAndShowsTheList)
{
    ScriptedEditor& e = open();
    // Cancelled name: nothing stored.
    e.click(CDLGTableHeadCustom::IDC_SAVE_MODE);
    EXPECT_TRUE(m_doc->m_summaryHead.m_modes.empty());

    e.clickTick(2);
    e.modeNames = {u("甲")};
    e.click(CDLGTableHeadCustom::IDC_SAVE_MODE);
    ASSERT_EQ(m_doc->m_summaryHead.m_modes.size(), 1u);
    for (int id : {1162, 1328, 1329})
        EXPECT_TRUE(e.GetDlgItem(id)->isVisible());
    EXPECT_EQ(e.m_strModeName, u("甲"));
    // A reference into the vector, valid until the next mode is stored. It is not used after that.
    const Data_SelDef_Head& first = m_doc->m_summaryHead.m_modes[0];
    EXPECT_EQ(first.m_itemNames.size(), 8u);
    EXPECT_EQ(first.m_layout, rowsOf({{1, 1, 0}, {1, 1, 1}, {1, 1, 1}}));

    // "乙" is stored with slot 2 off, then slot 2 is ticked and "甲" stored again, so its items go
    // from 8 to 9.
    e.modeNames = {u("乙"), u("甲")};
    e.click(CDLGTableHeadCustom::IDC_SAVE_MODE);
    e.clickTick(2);
    e.click(CDLGTableHeadCustom::IDC_SAVE_MODE);   // "甲" again: replaced and moved to the end
    const auto onDisk = modesOnDisk();
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[0].m_strName, u("乙"));
    EXPECT_EQ(onDisk[1].m_strName, u("甲"));
    EXPECT_EQ(onDisk[1].m_itemNames.size(), 9u);
    EXPECT_EQ(onDisk, m_doc->m_summaryHead.m_modes);
    EXPECT_EQ(e.modeList()->count(), 2);
    // The list is back on its first entry, not on the mode just stored.
    EXPECT_EQ(e.modeList()->currentText(), u("乙"));

    // Cancel keeps the stored modes but not the header.
    e.reject();
    EXPECT_EQ(modesOnDisk().size(), 2u);
    EXPECT_TRUE(m_doc->m_summaryHead.m_customNames.empty());

    // Nothing ticked among the shown rows: refused.
    ScriptedEditor& f = open();
    for (int s = 0; s < 9; ++s)
        f.clickTick(s);
    f.modeNames = {u("空")};
    f.click(CDLGTableHeadCustom::IDC_SAVE_MODE);
    EXPECT_EQ(m_prompt.lastText(), u("您表头包含的选项少于1，请重新勾选！"));
    // The name is still in the queue: the check for ticks comes before the name prompt.
    EXPECT_EQ(f.modeNames.size(), 1u);
    EXPECT_EQ(modesOnDisk().size(), 2u);
}

TEST_F(TableHeadEditorTest, OpeningSelectsTheFirstModeAndEditStoresIntoIt)
{
    // A mode that ticks slots 1 and 13 (the latter in a row the editor opens hidden).
    storeModes({mode(u("A"), {u("甲项"), u("乙项")}, {u("甲值"), u("乙值")}, rowsOf({{0, 1, 0}, {}, {}, {}, {0, 1, 0}})),
                mode(u("B"), {u("x")}, {u("y")}, rowsOf({{1, 0, 0}}))});
    ScriptedEditor& e = open();
    ASSERT_TRUE(e.modeList()->isVisible());
    EXPECT_EQ(e.modeList()->currentText(), u("A"));
    // Opening only selects the mode in the list. The slots keep the built-in items until the user
    // chooses or edits it.
    EXPECT_EQ(e.label(1)->text(), names()[1]);   // selected, not applied

    e.click(CDLGTableHeadCustom::IDC_EDIT_MODE);
    EXPECT_TRUE(e.m_bEditMode);
    // Locked while editing, so that the mode being edited can be neither changed nor deleted from
    // under the editor.
    for (int id : {1162, 1328, 1329})
        EXPECT_FALSE(e.GetDlgItem(id)->isEnabled());
    EXPECT_EQ(e.label(1)->text(), u("甲项"));
    EXPECT_EQ(e.value(1)->text(), u("甲值"));
    EXPECT_EQ(e.label(13)->text(), u("乙项"));
    EXPECT_EQ(e.label(0)->text(), names()[0]);
    // The mode's rows are all shown, up to its last ticked one.
    EXPECT_EQ(e.m_nRows, 5);
    EXPECT_EQ(e.shownRows(), 5);
    EXPECT_FALSE(e.tick(0)->isChecked());
    EXPECT_TRUE(e.tick(13)->isChecked());

    // Stored unchanged, the mode is stored as it was; no name is asked.
    e.click(CDLGTableHeadCustom::IDC_SAVE_MODE);
    EXPECT_FALSE(e.m_bEditMode);
    for (int id : {1162, 1328, 1329})
        EXPECT_TRUE(e.GetDlgItem(id)->isEnabled());
    auto onDisk = modesOnDisk();
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[0].m_strName, u("A"));
    EXPECT_EQ(onDisk[0].m_itemNames, (std::vector<QString>{u("甲项"), u("乙项")}));
    EXPECT_EQ(onDisk[0].m_itemValues, (std::vector<QString>{u("甲值"), u("乙值")}));
    EXPECT_EQ(onDisk[0].m_layout, rowsOf({{0, 1, 0}, {}, {}, {}, {0, 1, 0}}));

    // Edited, it keeps its other rows.
    e.click(CDLGTableHeadCustom::IDC_EDIT_MODE);
    // Slot 2 still has the item it opened with, names()[2]. Being between slots 1 and 13, it is
    // stored as the second of three items.
    e.clickTick(2);
    e.click(CDLGTableHeadCustom::IDC_SAVE_MODE);
    onDisk = modesOnDisk();
    ASSERT_EQ(onDisk.size(), 2u);
    EXPECT_EQ(onDisk[0].m_itemNames, (std::vector<QString>{u("甲项"), names()[2], u("乙项")}));
    EXPECT_EQ(onDisk[0].m_layout, rowsOf({{0, 1, 1}, {}, {}, {}, {0, 1, 0}}));
}

TEST_F(TableHeadEditorTest, ChoosingAModeShowsItsRowsAndFillsTheRest)
{
    // Last ticked row is the fifth.
    storeModes({mode(u("A"), {u("x")}, {u("y")}, rowsOf({{1, 0, 0}})),
                mode(u("五行"), {u("一"), u("二"), u("三")}, {u("1"), u("2"), u("3")},
                     rowsOf({{0, 1, 0}, {}, {1, 0, 0}, {}, {0, 0, 1}}))});
    ScriptedEditor& e = open();
    const int height = e.height();
    const int pitch = e.m_nRowPitch;
    e.modeList()->setCurrentIndex(1);
    // The choice is applied on activated(), which setCurrentIndex() does not emit.
    emit e.modeList()->activated(1);

    EXPECT_EQ(e.m_nRows, 5);
    EXPECT_EQ(e.shownRows(), 5);
    EXPECT_TRUE(e.label(15)->isHidden());
    // Five rows against the three of the opening, so two pitches more.
    EXPECT_EQ(e.height(), height + 2 * pitch);
    EXPECT_EQ(e.label(1)->text(), u("一"));
    EXPECT_EQ(e.label(6)->text(), u("二"));
    EXPECT_EQ(e.label(14)->text(), u("三"));
    EXPECT_EQ(e.value(14)->text(), u("3"));
    // Unticked slots take the item list from its first entry on.
    EXPECT_EQ(e.label(0)->text(), names()[0]);
    EXPECT_EQ(e.label(2)->text(), names()[1]);
    EXPECT_EQ(e.label(3)->text(), names()[2]);
    // Slots 1 and 6 before it are ticked and use none of the list, so slot 13 gets entry 13 - 2 =
    // 11.
    EXPECT_EQ(e.label(13)->text(), names()[11]);
    EXPECT_FALSE(e.tick(0)->isChecked());
    EXPECT_FALSE(e.value(0)->isEnabled());
    EXPECT_TRUE(e.value(14)->isEnabled());
    EXPECT_EQ(e.m_nLayout[4][3], 1);

    // Back to a one-row mode: the window shrinks by four rows.
    e.modeList()->setCurrentIndex(0);
    emit e.modeList()->activated(0);
    EXPECT_EQ(e.m_nRows, 1);
    // One row against the three of the opening. The size does not depend on the mode shown in
    // between.
    EXPECT_EQ(e.height(), height - 2 * pitch);
    e.click(IDOK);
    EXPECT_EQ(e.m_arrHeadName, std::vector<QString>{u("x")});
}

TEST_F(TableHeadEditorTest, DeletingTheLastModeHidesTheList)
{
    storeModes({mode(u("A"), {u("x")}, {u("y")}, rowsOf({{1, 0, 0}})),
                mode(u("B"), {u("x")}, {u("y")}, rowsOf({{1, 0, 0}}))});
    ScriptedEditor& e = open(0);
    // Without activated(), so "B" is selected but not applied. Delete goes by the entry selected
    // in the list.
    e.modeList()->setCurrentIndex(1);
    e.click(CDLGTableHeadCustom::IDC_DELETE_MODE);
    EXPECT_EQ(e.modeList()->count(), 1);
    EXPECT_EQ(modesOnDisk().size(), 1u);
    EXPECT_EQ(modesOnDisk()[0].m_strName, u("A"));
    // The remaining mode is selected by itself after the first deletion, so a second click is
    // enough.
    e.click(CDLGTableHeadCustom::IDC_DELETE_MODE);
    for (int id : {1162, 1328, 1329})
        EXPECT_TRUE(e.GetDlgItem(id)->isHidden());
    EXPECT_TRUE(modesOnDisk().empty());
}

// The kind given at the opening decides both the file and the part of the document that take the
// mode.
TEST_F(TableHeadEditorTest, EachKindUsesItsOwnModeFile)
{
    ScriptedEditor& e = open(2);
    e.modeNames = {u("曲线模式")};
    e.click(CDLGTableHeadCustom::IDC_SAVE_MODE);
    EXPECT_TRUE(QFile::exists(m_dir.filePath(QStringLiteral("VOK_QKIV_QXHead.dat"))));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("VOK_QKIV_ZBHead.dat"))));
    EXPECT_EQ(m_doc->m_curveHead.m_modes.size(), 1u);
    EXPECT_TRUE(m_doc->m_summaryHead.m_modes.empty());
}

TEST_F(TableHeadEditorTest, FailedModeFileWriteIsReported)
{
    // A folder that does not exist, so the file cannot be written. It is set before the editor
    // opens and stores.
    qputenv("VOK_QKIV_HOME", m_dir.filePath(QStringLiteral("missing/folder")).toLocal8Bit());
    ScriptedEditor& e = open();
    e.modeNames = {u("甲")};
    e.click(CDLGTableHeadCustom::IDC_SAVE_MODE);
    // The mode is kept in memory although writing failed, and the message tells the user that it
    // is not on disk.
    EXPECT_EQ(m_doc->m_summaryHead.m_modes.size(), 1u);
    EXPECT_TRUE(m_prompt.lastText().contains(u("保存失败")));
}

TEST_F(TableHeadEditorTest, HeaderPageHookRunsTheEditor)
{
    // The header page reaches the editor through a static hook. The test calls that hook as the
    // page would, with pointers for the three results.
    installTableHeadEditor();
    ASSERT_TRUE(CPrintSetDlg1Head::s_runTableHeadEditor);
    // Queued first, since the hook blocks in the editor's modal loop until OK is pressed from
    // inside it.
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<CDLGTableHeadCustom*>(QApplication::activeModalWidget());
        ASSERT_TRUE(editor);
        qobject_cast<QPushButton*>(editor->GetDlgItem(IDOK))->click();
    });
    std::vector<QString> names;
    std::vector<QString> values;
    HeadLayout layout{};
    EXPECT_TRUE(CPrintSetDlg1Head::s_runTableHeadEditor(m_doc.get(), 1, nullptr, &names, &values, &layout));
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(values[0], u("大桥工程"));
    EXPECT_EQ(layout, rowsOf({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}));
    // Kind 1 is the detail table, so the slot texts go to its part of the document.
    EXPECT_EQ(m_doc->m_detailHead.m_customNames.size(), 9u);
    // The hook is static and would otherwise stay installed for the tests that follow.
    CPrintSetDlg1Head::s_runTableHeadEditor = nullptr;
}

TEST_F(TableHeadEditorTest, TouchModeTypesValuesAndNamesOnTheKeyboard)
{
    // A process-wide setting that makes the editor believe it runs with a soft keyboard. It is
    // taken back at the end of the test.
    touch::setSoftKeyboardSource([] { return true; });
    ScriptedEditor& e = open();
    e.typed = {u("新值")};
    QTest::mouseClick(e.value(4), Qt::LeftButton);
    EXPECT_EQ(e.value(4)->text(), u("新值"));
    // The keyboard is titled with the item's name, so the user sees which value is being typed.
    EXPECT_EQ(e.touchCaptions, std::vector<QString>{names()[4]});

    // A greyed value box opens nothing.
    e.clickTick(5);
    QTest::mouseClick(e.value(5), Qt::LeftButton);
    EXPECT_EQ(e.touchCaptions.size(), 1u);

    // Rename: the typed name ends the rename at once.
    e.picks = {CDlgSelectHead::kRename};
    // The rename asks the keyboard for the name as soon as it opens, so both answers must be
    // queued before the click.
    e.typed = {u("桩号")};
    e.clickLabel(2);
    EXPECT_EQ(e.label(2)->text(), u("桩号"));
    EXPECT_FALSE(e.label(2)->isHidden());
    EXPECT_TRUE(e.rename()->isHidden());

    // A cancelled keyboard leaves the rename open with the old name.
    e.picks = {CDlgSelectHead::kRename};
    // Nothing is left in the typed queue, so the keyboard counts as cancelled.
    e.clickLabel(3);
    EXPECT_FALSE(e.rename()->isHidden());
    EXPECT_EQ(e.rename()->text(), names()[3]);
    touch::setSoftKeyboardSource(nullptr);
}
