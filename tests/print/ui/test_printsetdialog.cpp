// The output-settings dialog and its pages, driven as the user drives them: the tree and the
// page area, the three style copies through OK, Cancel, "预览" and "恢复默认", the checks on
// OK, the keys, and the rules of the pages.
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"
#include "print/printsetdlg.h"
#include "print/ui/printsetdialog.h"
#include "print/ui/printsetdlg10tablepart.h"
#include "print/ui/printsetdlg1head.h"
#include "print/ui/printsetpage.h"
#include "print/ui/printsetpreview.h"
#include "print/ui/printspinbutton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Each test writes its starting values into m_record.m_applied, opens the dialog on the record and
// drives it by control ids. Edits land in m_record.m_working, Preview and OK carry them to
// m_applied, and m_saved stays out of it. Messages the dialog would show collect in
// m_prompt.shown.
class PrintSetDialogTest : public ::testing::Test {
protected:
    // The dialog works on this object itself, so tests read results straight from it. Starting
    // values must be set before open(), because the working copy is taken from m_applied when the
    // dialog is built.
    CPrintSetDlg m_record;
    ScriptedPrompt m_prompt;
    // Declared last and so destroyed first, while the record and the prompt still exist.
    std::unique_ptr<CPrintSetDialog> m_dlg;

    // The new dialog is built before the assignment destroys the old one. A second call leaves
    // references and control pointers from the first dialog dangling, so take them again from the
    // returned reference.
    CPrintSetDialog& open()
    {
        m_dlg = std::make_unique<CPrintSetDialog>(m_record);
        m_dlg->show();   // laid out, so that clicks land on the controls
        return *m_dlg;
    }
    CPrintSetDialog& openAt(const char16_t* item)
    {
        open();
        // EXPECT, because an ASSERT returns without a value and would not compile in a function
        // that returns a reference.
        EXPECT_TRUE(m_dlg->SelectTreeItem(QString::fromUtf16(item)));
        return *m_dlg;
    }
    // Looks on the current page only, as pages reuse ids: 1289 is a spin box on one page, a line
    // edit on another and a check box on a third. The result is null when the page has no such id
    // or the control is not a W.
    template <class W = QWidget>
    W* item(int id)
    {
        return qobject_cast<W*>(m_dlg->CurrentPage()->GetDlgItem(id));
    }
    // A click on the box or circle of a check box or radio button.
    void tick(int id)
    {
        QWidget* w = item(id);
        // The middle of a wide check box can lie beyond its label, where Qt ignores the click. Six
        // pixels from the left edge hits the indicator.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    }
    // For the buttons of the dialog frame, such as OK, Cancel, 1284 and 1109. Controls of a page
    // are found through item().
    QPushButton* button(int id) { return qobject_cast<QPushButton*>(m_dlg->GetDlgItem(id)); }
    // Replaces the whole text in a single edit, so the page reacts once to the finished text and
    // not to each character. Tests that need single keystrokes use QTest::keyClicks instead.
    void type(int id, const QString& text)
    {
        auto* edit = item<QLineEdit>(id);
        edit->selectAll();
        edit->insert(text);   // as typed: the page hears textEdited
    }
    // The texts in the order they were shown, so that one comparison checks wording, number and
    // order.
    std::vector<QString> shownTexts() const
    {
        std::vector<QString> t;
        for (const auto& s : m_prompt.shown) t.push_back(s.text);
        return t;
    }
};

// The steps run in one dialog, so each also checks the change from the page before it. That
// matters for the group entry, which takes its page from the step above.
TEST_F(PrintSetDialogTest, TreeChoosesThePageAreaAndTheMiniature)
{
    CPrintSetDialog& dlg = open();
    EXPECT_EQ(dlg.CurrentPage()->TemplateId(), 247);
    const QSize opened = dlg.size();
    // Measured while the miniature is hidden, which makes it the full width that pages without a
    // miniature must get back.
    const int wide = dlg.PageRect().Width();
    EXPECT_FALSE(dlg.Preview()->isVisibleTo(&dlg));
    EXPECT_FALSE(button(1284)->isEnabled());

    // The two flags are not opposites: a group shows neither the miniature nor an enabled preview
    // button. At "图形样式" page 254 stays but loses its miniature, so the same page must widen to the
    // full area.
    const struct {
        const char16_t* item;
        int page;
        bool miniature, previewButton;
    } steps[] = {
        {u"纸张", 258, true, false},      {u"表格部分", 255, false, true},
        {u"曲线样式", 248, false, true},  {u"曲线部分", 254, true, false},
        {u"图形样式", 254, false, false},  // a group keeps the page
        {u"页码", 252, true, false},
    };
    for (const auto& s : steps) {
        // ASSERT, since after a failed selection the checks below would judge the previous page.
        ASSERT_TRUE(dlg.SelectTreeItem(QString::fromUtf16(s.item)));
        EXPECT_EQ(dlg.CurrentPage()->TemplateId(), s.page) << s.page;
        EXPECT_EQ(dlg.Preview()->isVisibleTo(&dlg), s.miniature) << s.page;
        EXPECT_EQ(button(1284)->isEnabled(), s.previewButton) << s.page;
        // The page fills its area, beside the miniature or across its room.
        const CRect& r = dlg.PageRect();
        // CRect's right edge is exclusive while QRect::right() is left + width - 1, so the
        // rectangles are compared through origin and size.
        EXPECT_EQ(dlg.CurrentPage()->geometry(), QRect(r.left, r.top, r.Width(), r.Height())) << s.page;
        if (s.miniature) EXPECT_LT(r.right, dlg.Preview()->x()) << s.page;
        else EXPECT_EQ(r.Width(), wide) << s.page;
        EXPECT_EQ(dlg.size(), opened) << s.page;   // changing pages never moves the dialog's edges
    }
}

// Both pages are chosen after the resize, so they show that a newly selected page gets the grown
// area and not the one from the opening.
TEST_F(PrintSetDialogTest, GrowsWithTheUserAndKeepsItsPagesWhole)
{
    CPrintSetDialog& dlg = openAt(u"曲线样式");
    EXPECT_LT(dlg.minimumSize().width(), dlg.maximumSize().width());   // resizable
    const CRect before = dlg.PageRect();
    dlg.resize(dlg.width() + 200, dlg.height() + 100);
    // Lets pending resize and layout events run before the page area is read.
    QApplication::processEvents();
    ASSERT_TRUE(dlg.SelectTreeItem(QStringLiteral("标记和背景")));
    EXPECT_EQ(dlg.PageRect().Width(), before.Width() + 200);
    EXPECT_EQ(dlg.PageRect().Height(), before.Height() + 100);
    ASSERT_TRUE(dlg.SelectTreeItem(QStringLiteral("曲线部分")));
    EXPECT_LT(dlg.PageRect().right, dlg.Preview()->x());
    // The page may lose the miniature's width and less than 30 pixels of gap, no more. Without
    // this lower bound a page that had kept its old width could pass.
    EXPECT_GT(dlg.PageRect().Width(), before.Width() + 200 - dlg.Preview()->width() - 30);
}

// The value goes 2, then 1 in the working copy alone, then 1 in m_applied through Preview, then
// back to 2 through Cancel. Cancel has to undo what Preview already committed.
TEST_F(PrintSetDialogTest, PreviewAppliesAndCancelRestores)
{
    m_record.m_applied.m_nSignOffMode = 2;
    CPrintSetDialog& dlg = openAt(u"表格部分");
    QSignalSpy refreshed(&dlg, &CPrintSetDialog::refreshViews);
    tick(1008);   // 每页都不打印
    EXPECT_EQ(m_record.m_applied.m_nSignOffMode, 2);                // not yet committed
    QTest::mouseClick(button(1284), Qt::LeftButton);
    EXPECT_EQ(m_record.m_applied.m_nSignOffMode, 1);
    EXPECT_EQ(refreshed.count(), 1);
    QTest::mouseClick(button(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(m_record.m_applied.m_nSignOffMode, 2);
    // Cancel refreshes a second time because the views were last drawn with the previewed value.
    EXPECT_EQ(refreshed.count(), 2);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// Stored sizes and densities beyond what the boxes offer show clamped; a visit of their page
// keeps them, a change the user makes is taken.
TEST_F(PrintSetDialogTest, ValuesBeyondTheBoxesSurviveAVisitOfTheirPage)
{
    // A reference, not a copy: the checks after OK read what the dialog wrote.
    PrintStyle& s = m_record.m_applied;
    s.m_nTitleFontSize = 60;
    s.m_nScaleFontSize = 36;
    s.m_nGridDensity = 8;
    s.m_nMarkFontSize = 40;
    CPrintSetDialog& dlg = openAt(u"标题和坐标");
    // The box ends at 50, so the stored 60 cannot be shown. Writing the box back without a change
    // by the user would turn 60 into 50.
    EXPECT_EQ(item<QSpinBox>(1289)->value(), 50);
    // Leaving a page is one of the moments when its controls are taken into the working copy, and
    // OK on the shown page is the other. Going away and back covers both.
    ASSERT_TRUE(dlg.SelectTreeItem(QStringLiteral("标记和背景")));
    ASSERT_TRUE(dlg.SelectTreeItem(QStringLiteral("标题和坐标")));
    QTest::mouseClick(button(IDOK), Qt::LeftButton);
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(s.m_nTitleFontSize, 60);
    EXPECT_EQ(s.m_nScaleFontSize, 36);
    EXPECT_EQ(s.m_nGridDensity, 8);
    EXPECT_EQ(s.m_nMarkFontSize, 40);

    // A second dialog on the same record. The reference dlg is dead from here on, which is why
    // button() and item() go through m_dlg.
    openAt(u"标题和坐标");
    auto* scale = item<QSpinBox>(1291);
    scale->setFocus();
    // The step counts from the shown 30, not from the stored 36, so the result is 29 and not 35.
    // The title size, untouched on the same page, must still come out as 60.
    QTest::keyClick(scale, Qt::Key_Down);   // 30 -> 29
    QTest::mouseClick(button(IDOK), Qt::LeftButton);
    EXPECT_EQ(s.m_nScaleFontSize, 29);
    EXPECT_EQ(s.m_nTitleFontSize, 60);
    EXPECT_EQ(s.m_nGridDensity, 8);
}

// The applied margin of 40 must survive both the button and the Cancel after it. The default of 25
// reaches the page and m_working, and would need Preview or OK to go further.
TEST_F(PrintSetDialogTest, RestoreDefaultsTouchesOnlyTheWorkingCopy)
{
    m_record.m_applied.m_nMarginTop = 40;
    CPrintSetDialog& dlg = openAt(u"页边距");
    EXPECT_EQ(item<QLineEdit>(1115)->text(), QStringLiteral("40"));
    QTest::mouseClick(button(1109), Qt::LeftButton);
    EXPECT_EQ(item<QLineEdit>(1115)->text(), QStringLiteral("25"));   // the page shows the defaults
    EXPECT_EQ(m_record.m_working.m_nMarginTop, 25);
    EXPECT_EQ(m_record.m_applied.m_nMarginTop, 40);
    dlg.OnCancel();
    EXPECT_EQ(m_record.m_applied.m_nMarginTop, 40);
}

TEST_F(PrintSetDialogTest, OkNeedsSomethingToPrintCountingTheShownPage)
{
    PrintStyle& a = m_record.m_applied;
    // With the curves off and layout 0, the tables on the page opened below decide whether
    // anything is left to print.
    a.m_bPrintQs = a.m_bPrintSlgt = a.m_bPrintSlgQ = a.m_bPrintOtherCurves = 0;
    a.m_nCurveLayout = 0;

    // Unticking the summary table on the shown page leaves only the detail table.
    CPrintSetDialog& dlg = openAt(u"表格部分");
    tick(1100);
    // OK reads the shown page before it checks, otherwise the working copy would still have the
    // summary table ticked and the dialog would close. The detail table alone does not count as
    // something to print.
    dlg.OnOK();
    EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("请至少选择一项打印内容！")});
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_NE(dlg.CurrentPage(), nullptr);   // still open on its page
    // The check comes before the commit: a refused OK leaves m_applied as it was.
    EXPECT_EQ(a.m_bPrintSummaryTable, 1);

    // Ticking it again on the page is enough, without leaving the page first.
    tick(1100);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Still the single message of the first attempt, so the second OK passed without a prompt.
    EXPECT_EQ(m_prompt.shown.size(), 1u);
}

TEST_F(PrintSetDialogTest, OkAppliesTheWorkingCopyAndNormalisesTheTotal)
{
    // The total is kept in the record itself, outside the style copies. OK rewrites it as a plain
    // number, so "0012" becomes "12".
    m_record.m_strTotalPages = QStringLiteral("0012");
    CPrintSetDialog& dlg = openAt(u"页眉页脚");
    tick(1307);
    type(1309, QStringLiteral("某工程"));
    QTest::mouseClick(button(IDOK), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(m_record.m_applied.m_bPrintHeader, 1);
    EXPECT_EQ(m_record.m_applied.m_strHeader, u"某工程");
    EXPECT_EQ(m_record.m_strTotalPages, u"12");
    // OK ends at the applied copy. The saved one keeps its old value.
    EXPECT_EQ(m_record.m_saved.m_bPrintHeader, 0);
}

TEST_F(PrintSetDialogTest, EnterMovesOnAndEscapeDoesNotClose)
{
    CPrintSetDialog& dlg = openAt(u"页眉页脚");
    dlg.show();
    // A widget has keyboard focus only in the active window, so without this the hasFocus() check
    // below would pass for the wrong reason.
    QApplication::setActiveWindow(&dlg);
    // The header text is greyed until its switch is on, and a disabled edit cannot take the focus.
    tick(1307);
    auto* edit = item<QLineEdit>(1309);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    // Return passes the focus on from the edit. It does not press OK, as it would in a dialog with
    // a default button.
    EXPECT_FALSE(edit->hasFocus());
    dlg.OnCancel();
}

// The bounds are 0.1 and 4. A text beyond them is replaced while typing, but a number that is
// still incomplete has to be left alone.
TEST_F(PrintSetDialogTest, WidthEditsStayWithinTheLineWidthBounds)
{
    openAt(u"曲线样式");
    PrintStyle& w = m_record.m_working;
    type(1289, QStringLiteral("9"));
    EXPECT_FLOAT_EQ(w.m_fLoadLineWidth, 4.0f);
    EXPECT_EQ(item<QLineEdit>(1289)->text(), u"4");

    type(1289, QStringLiteral("1."));
    EXPECT_EQ(item<QLineEdit>(1289)->text(), u"1.");   // still typing
    // Key by key, because type() would replace the "1." this check depends on. Had the page
    // rewritten "1." as "1", the 5 would have made 15.
    QTest::keyClicks(item<QLineEdit>(1289), QStringLiteral("5"));
    EXPECT_FLOAT_EQ(w.m_fLoadLineWidth, 1.5f);

    type(1291, QStringLiteral("0"));
    EXPECT_EQ(item<QLineEdit>(1291)->text(), u"0.1");
    // The added ".1" is left selected so that the next key replaces it. Someone typing 0.5 gets
    // "0.1" after the 0, and the point then turns it into "0.".
    EXPECT_EQ(item<QLineEdit>(1291)->selectedText(), u".1");
    EXPECT_FLOAT_EQ(w.m_fUnloadLineWidth, 0.1f);

    // The point diameter shares the bounds; the up arrow at the top stays there.
    type(1293, QStringLiteral("4"));
    QTest::mouseClick(item<CPrintSpinButton>(1294)->UpButton(), Qt::LeftButton);
    EXPECT_FLOAT_EQ(w.m_fPointDiameter, 4.0f);
    QTest::mouseClick(item<CPrintSpinButton>(1294)->DownButton(), Qt::LeftButton);
    // One click is a step of 0.1, here from 4 down to 3.9.
    EXPECT_FLOAT_EQ(w.m_fPointDiameter, 3.9f);
}

// Showing the first font is a matter of the list alone at first. The name reaches m_working when
// the page is left, here by going to another page.
TEST_F(PrintSetDialogTest, UnknownFontSelectsTheFirstAndIsStoredAtTheCommit)
{
    m_record.m_applied.m_strTitleFont = QStringLiteral("NoSuchFont");
    CPrintSetDialog& dlg = openAt(u"标题和坐标");
    EXPECT_EQ(item<QComboBox>(1218)->currentText(), u"Arial");
    dlg.SelectTreeItem(QStringLiteral("纸张"));
    EXPECT_EQ(m_record.m_working.m_strTitleFont, u"Arial");
}

TEST_F(PrintSetDialogTest, PaperKindsAndOrientation)
{
    openAt(u"纸张");
    PrintStyle& w = m_record.m_working;
    // setCurrentIndex() does not emit activated(), the signal Qt keeps for a choice by the user,
    // so it is sent by hand. The list index is the paper kind.
    auto choose = [&](int kind) {
        item<QComboBox>(1218)->setCurrentIndex(kind);
        emit item<QComboBox>(1218)->activated(kind);
    };
    choose(3);   // B5图纸
    EXPECT_FLOAT_EQ(w.m_fPaperWidth, 182);
    EXPECT_FLOAT_EQ(w.m_fPaperHeight, 257);
    // Turning the sheet swaps the sides, 182 x 257 to 257 x 182. The orientation then holds for
    // the next kind chosen, so A4 arrives as 297 x 210.
    tick(1296);
    EXPECT_EQ(w.m_nOrientation, 1);
    EXPECT_FLOAT_EQ(w.m_fPaperWidth, 257);
    EXPECT_FLOAT_EQ(w.m_fPaperHeight, 182);
    choose(0);   // A4 lying
    EXPECT_FLOAT_EQ(w.m_fPaperWidth, 297);
    EXPECT_FLOAT_EQ(w.m_fPaperHeight, 210);
    tick(1295);
    EXPECT_FLOAT_EQ(w.m_fPaperWidth, 210);
    EXPECT_FLOAT_EQ(w.m_fPaperHeight, 297);

    // A typed side makes the paper kind 6, whatever was chosen before. The 0 is raised to the
    // smallest side of 10, in the field as well as in the value.
    type(1289, QStringLiteral("0"));
    EXPECT_EQ(w.m_nPaperSize, 6);
    EXPECT_EQ(item<QComboBox>(1218)->currentIndex(), 6);
    EXPECT_FLOAT_EQ(w.m_fPaperWidth, 10);
    EXPECT_EQ(item<QLineEdit>(1289)->text(), u"10");
    // The typed width is the short side: turning the paper keeps it.
    tick(1296);
    // The sides are swapped here too, so the 10 moves from the width to the height and is not
    // replaced by a listed size.
    EXPECT_FLOAT_EQ(w.m_fPaperHeight, 10);
}

// The choice must be in m_working straight after the click, without leaving the page.
TEST_F(PrintSetDialogTest, PageNumberPage)
{
    openAt(u"页码");
    EXPECT_FALSE(item(1246)->isEnabled());
    tick(1306);
    EXPECT_EQ(m_record.m_working.m_nPageNumberMode, 0);   // live: the miniature follows
}

// The spins stop at their ranges (1..40 for the first number with the default line widths,
// 8..50 for margins); a typed number is kept as typed; a text that is no number is refused
// when the page is left and the field keeps its value.
TEST_F(PrintSetDialogTest, SpinsStopAtTheirRangesTypedNumbersAreKept)
{
    // The member pointer lets one loop read a different int of the style for each row. The edit
    // and its spin button are separate controls with their own ids.
    struct Case { const char16_t* page; int edit, spin; int PrintStyle::*field; int low, high; };
    const Case cases[] = {{u"页码", 1247, 1305, &PrintStyle::m_nFirstPageNumber, 1, 40},
                          {u"页边距", 1118, 1300, &PrintStyle::m_nMarginLeft, 8, 50},
                          {u"页边距", 1122, 1304, &PrintStyle::m_nRowHeight, 4, 20}};
    // For the first row: 40 stays 40 on up, 1 stays 1 on down, 55 is kept as typed and up brings
    // it back to 40. Then 77 is typed, "x" is refused at OK and 77 remains.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        openAt(c.page);
        auto* spin = item<CPrintSpinButton>(c.spin);
        ASSERT_NE(spin, nullptr);
        type(c.edit, QString::number(c.high));
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(m_record.m_working.*c.field, c.high);
        type(c.edit, QString::number(c.low));
        QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
        EXPECT_EQ(item<QLineEdit>(c.edit)->text(), QString::number(c.low));
        type(c.edit, QStringLiteral("55"));
        EXPECT_EQ(m_record.m_working.*c.field, 55);   // live, beyond the spin's range
        QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
        EXPECT_EQ(m_record.m_working.*c.field, c.high);   // the spin comes back into its range
        type(c.edit, QStringLiteral("77"));
        type(c.edit, QStringLiteral("x"));
        EXPECT_TRUE(m_prompt.shown.empty());   // nothing said while typing
        // OK takes the shown page first, and that is where "x" is found not to be a number. The
        // refusal keeps the dialog open and the applied copy unchanged.
        m_dlg->OnOK();
        EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("请输入一个整数。")});
        EXPECT_EQ(m_record.m_working.*c.field, 77);
        // Emptied so that the next round again expects exactly one message.
        m_prompt.shown.clear();
        // The next round gets a new dialog, which starts from m_applied and not from the 77 left
        // in m_working.
        m_dlg.reset();
    }
}

// Each text field follows its own switch: the header's is on, the footer's is not.
TEST_F(PrintSetDialogTest, HeaderFooterEditsFollowTheirSwitches)
{
    m_record.m_applied.m_bPrintHeader = 1;
    m_record.m_applied.m_strHeader = QStringLiteral("页眉文字");
    openAt(u"页眉页脚");
    EXPECT_TRUE(item(1309)->isEnabled());
    EXPECT_FALSE(item(1310)->isEnabled());
    tick(1307);
    EXPECT_FALSE(item(1309)->isEnabled());
    // Switching the header off greys its text but does not clear it, so the text is there when the
    // switch goes on again.
    EXPECT_EQ(m_record.m_working.m_strHeader, u"页眉文字");
}

// A layout that puts several curves on one page ticks them and locks their boxes, so that none can
// be missing. A curve outside the layout keeps its own choice.
TEST_F(PrintSetDialogTest, CurveLayoutForcesItsCurves)
{
    m_record.m_applied.m_nCurveLayout = 0;
    m_record.m_applied.m_bPrintQs = 0;
    m_record.m_applied.m_bPrintSlgQ = 0;
    openAt(u"曲线部分");
    PrintStyle& w = m_record.m_working;
    // Q-s was off and is now forced on, while s-lgQ, not part of this layout, stays off.
    tick(1172);   // Q-s and s-lgt on one page
    EXPECT_EQ(w.m_bPrintQs, 1);
    EXPECT_EQ(w.m_bPrintSlgt, 1);
    EXPECT_EQ(w.m_bPrintSlgQ, 0);
    EXPECT_FALSE(item(1541)->isEnabled());
    EXPECT_TRUE(item(1098)->isEnabled());

    tick(1313);   // all three on one page
    for (int id : {1541, 1098, 1099}) {
        EXPECT_TRUE(item<QCheckBox>(id)->isChecked()) << id;
        EXPECT_FALSE(item(id)->isEnabled()) << id;
    }
    // Going back to single curves unlocks the boxes but leaves them ticked. The earlier choice is
    // not restored.
    tick(1240);   // one curve a page
    for (int id : {1541, 1098, 1099}) {
        EXPECT_TRUE(item<QCheckBox>(id)->isChecked()) << id;
        EXPECT_TRUE(item(id)->isEnabled()) << id;
    }

    tick(1100);   // no simple summary
    EXPECT_FALSE(item(1311)->isEnabled());
    EXPECT_FALSE(item<QCheckBox>(1311)->isChecked());
    // The dependent option is cleared in the working copy too, not just greyed. Ticking the
    // summary again enables the box but does not tick it.
    EXPECT_EQ(w.m_bLevelIncrement, 0);
    tick(1100);
    EXPECT_TRUE(item(1311)->isEnabled());
    EXPECT_FALSE(item<QCheckBox>(1311)->isChecked());
}

TEST_F(PrintSetDialogTest, CustomTableTitles)
{
    std::deque<QString> answers;
    // A static hook that stands in for the name dialog. An empty queue answers false, which counts
    // as cancelled. It captures a local variable, so it has to be cleared before the test ends.
    CPrintSetDlg10TablePart::s_askName = [&](const QString&, const QString&, QWidget*, QString* name) {
        if (answers.empty()) return false;
        *name = answers.front();
        answers.pop_front();
        return true;
    };
    openAt(u"表格部分");
    auto* list = item<QComboBox>(1320);
    // A copy, to compare the title list with after the custom entry is deleted.
    const PrintStyle defaults = m_record.m_working;
    auto choose = [&](int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    };

    answers = {QStringLiteral("A")};
    // The last of the 11 entries, index 10, opens the name prompt. The new title takes its place
    // and the prompt entry moves to 11, which makes 12.
    choose(10);
    ASSERT_EQ(list->count(), 12);
    EXPECT_EQ(list->itemText(10), u"A");
    EXPECT_EQ(list->itemText(11), u"添加自定义");
    // The stored list counts the "添加自定义" entry as well, so its size equals that of the combo box.
    EXPECT_EQ(m_record.m_working.m_vecTableTitles.size(), 12u);
    EXPECT_EQ(m_record.m_working.m_strTableTitle, u"A");

    QTest::mouseClick(item<QPushButton>(1004), Qt::LeftButton);
    EXPECT_EQ(m_record.m_working.m_vecTableTitles, defaults.m_vecTableTitles);
    // With the custom title gone, the choice falls back to index 9, the entry just before it.
    EXPECT_EQ(list->currentIndex(), 9);
    EXPECT_EQ(m_record.m_working.m_strTableTitle, u"岩基荷载静载试验");

    choose(3);
    choose(10);   // the name dialog cancelled: the previous title stays
    EXPECT_EQ(list->currentIndex(), 3);
    EXPECT_EQ(m_record.m_working.m_strTableTitle, u"自平衡静载试验");

    answers = {QStringLiteral("复合地基静载试验")};
    // The name already stands at index 4. Nothing is added, a message says so and the existing
    // entry is selected, which the delete button then refuses to remove.
    choose(10);
    EXPECT_EQ(list->count(), 11);
    EXPECT_EQ(list->currentIndex(), 4);
    QTest::mouseClick(item<QPushButton>(1004), Qt::LeftButton);
    EXPECT_EQ(shownTexts(), (std::vector<QString>{QStringLiteral("添加自定义失败，列表中已包含该添加项！"),
                                                   QStringLiteral("该项为默认项，非自定义项，不能删除！")}));
    CPrintSetDlg10TablePart::s_askName = nullptr;
}

// A stored size that is not in the list is replaced by one that is: 13 shows as 14, and 100 as the
// largest, 72.
TEST_F(PrintSetDialogTest, HeaderPageFontSizesAndKeepConsistent)
{
    m_record.m_applied.m_nHeadFontSize = 13;
    CPrintSetDialog& dlg = open();
    EXPECT_EQ(item<QComboBox>(1144)->currentText(), u"14");
    dlg.SelectTreeItem(QStringLiteral("纸张"));
    EXPECT_EQ(m_record.m_working.m_nHeadFontSize, 14);

    // Set while the first dialog is still open, which is harmless to the check because open()
    // builds a new one from m_applied.
    m_record.m_applied.m_nHeadFontSize = 100;
    open();
    EXPECT_EQ(item<QComboBox>(1144)->currentText(), u"72");
    EXPECT_EQ(m_record.m_working.m_nHeadFontSize, 72);

    tick(1357);
    EXPECT_EQ(shownTexts(), std::vector<QString>{QStringLiteral("详表、曲线表头将与总表表头保持一致！")});
    for (int id : {1333, 1334, 2046, 2047, 1289, 1290}) EXPECT_FALSE(item(id)->isEnabled()) << id;
    // While the tie holds, one tick on the summary frame sets the other two boxes, although these
    // are greyed for the user.
    tick(1286);   // summary frame on: all three
    EXPECT_TRUE(item<QCheckBox>(1289)->isChecked());
    EXPECT_TRUE(item<QCheckBox>(1290)->isChecked());
    EXPECT_EQ(m_record.m_working.m_bCurveHeadBorder, 1);
    tick(1357);
    for (int id : {1333, 1334, 1289, 1290}) EXPECT_TRUE(item(id)->isEnabled()) << id;

    // "自定义" enables the button beside its list.
    auto* summary = item<QComboBox>(1332);
    // Index 2 is "自定义" and index 1 is not, so the button must go on and then off again.
    summary->setCurrentIndex(2);
    emit summary->activated(2);
    EXPECT_TRUE(item(2045)->isEnabled());
    summary->setCurrentIndex(1);
    emit summary->activated(1);
    EXPECT_FALSE(item(2045)->isEnabled());
}

// "保持表头一致" and the summary's named mode hold through any number of OKs; the detail
// kind keeps its own choice (its second mode) for the day the tie is cleared.
TEST_F(PrintSetDialogTest, KeepConsistentSurvivesReopeningAndOk)
{
    QTemporaryDir home;
    // Kept and put back at the end, since the environment is shared by the tests of this process.
    // Until then the mode files go to the temporary folder.
    const QByteArray previousHome = qgetenv("VOK_QKIV_HOME");
    qputenv("VOK_QKIV_HOME", home.path().toLocal8Bit());
    auto named = [](const char* name, const char* item) {
        Data_SelDef_Head m;
        m.m_strName = QString::fromUtf8(name);
        m.m_itemNames = {QString::fromUtf8(item)};
        m.m_itemValues = {QStringLiteral("v")};
        // Slot one of the first row is ticked. The fourth number is the count of ticks in the row,
        // and it agrees with the single name and value above.
        m.m_layout = {{{1, 0, 0, 1}}};
        return m;
    };
    CVOK_QKIVDoc doc;
    doc.m_summaryHead.m_modes = {named("总表模式", "工程名称")};
    doc.m_detailHead.m_modes = {named("详表一", "桩长"), named("详表二", "桩径")};
    ASSERT_TRUE(doc.SaveSummaryHeadFile() && doc.SaveDetailHeadFile());
    // Named modes start at index 3 of the lists, so 3 is the first summary mode and 4 the second
    // detail mode.
    m_record.m_applied.m_nSummaryHeadMode = 3;
    m_record.m_applied.m_nDetailHeadMode = 4;

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        m_dlg = std::make_unique<CPrintSetDialog>(m_record, nullptr, &doc);
        m_dlg->show();
        // Ticked in the first round only. The later rounds must find the tie in the record.
        if (round == 0) tick(1357);
        EXPECT_TRUE(item<QCheckBox>(1357)->isChecked());
        EXPECT_FALSE(item(1333)->isEnabled());
        EXPECT_EQ(item<QComboBox>(1333)->currentText(), QStringLiteral("总表模式"));
        // While tied, the detail header in the document carries the summary's items, yet the
        // stored detail choice below stays at 4.
        EXPECT_EQ(doc.m_detailHead.m_itemNames, std::vector<QString>{QStringLiteral("工程名称")});
        QTest::mouseClick(button(IDOK), Qt::LeftButton);
        ASSERT_EQ(m_dlg->result(), QDialog::Accepted);
        EXPECT_TRUE(m_record.m_applied.m_bHeadsTied);
        EXPECT_EQ(m_record.m_applied.m_nSummaryHeadMode, 3);
        EXPECT_EQ(m_record.m_applied.m_nDetailHeadMode, 4);
    }
    // Cleared: the detail list shows its own modes and its own choice again.
    m_dlg = std::make_unique<CPrintSetDialog>(m_record, nullptr, &doc);
    m_dlg->show();
    tick(1357);
    EXPECT_TRUE(item(1333)->isEnabled());
    EXPECT_EQ(item<QComboBox>(1333)->currentText(), QStringLiteral("详表二"));
    EXPECT_EQ(doc.m_detailHead.m_itemNames, std::vector<QString>{QStringLiteral("桩径")});
    QTest::mouseClick(button(IDOK), Qt::LeftButton);
    EXPECT_FALSE(m_record.m_applied.m_bHeadsTied);
    // The dialog was given the address of the local doc and would otherwise outlive it, as m_dlg
    // belongs to the fixture.
    m_dlg.reset();
    qputenv("VOK_QKIV_HOME", previousHome);
}

TEST_F(PrintSetDialogTest, RunnerReportsOkAndRefreshesOnCancel)
{
    int refreshes = 0;
    auto run = outputSettingsDialogRunner(nullptr, nullptr, [&] { ++refreshes; });
    // Queued before run(), which blocks in the modal loop. The timer fires inside that loop, where
    // the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CPrintSetDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->OnCancel();
    });
    EXPECT_FALSE(run(m_record));
    EXPECT_EQ(refreshes, 1);
    QTimer::singleShot(0, [] { qobject_cast<CPrintSetDialog*>(QApplication::activeModalWidget())->OnOK(); });
    EXPECT_TRUE(run(m_record));
}

} // namespace
