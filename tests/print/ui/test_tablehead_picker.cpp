// The table-header editor's item picker (painted grid, hit test, the four kinds of result)
// and its two prompts.
#include "platform/prompt.h"
#include "print/ui/dlgselecthead.h"
#include "print/ui/dlgseldefname.h"
#include "print/ui/dlgseldeftip.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Decoding is explicit because the Chinese literals are held as UTF-8 bytes; the comparisons with
// the dialogs' texts depend on it.
QString u(const char* text) { return QString::fromUtf8(text); }

// The editor's 23 built-in items stand in as "I0".."I22".
std::vector<QString> items(int n)
{
    // The list may have any length; n = 0 gives an empty one.
    std::vector<QString> list;
    for (int i = 0; i < n; ++i)
        list.push_back(QStringLiteral("I%1").arg(i));
    return list;
}

// Centre of the 1-based cell (column, row).
QPoint cellCentre(int column, int row)
{
    // Cells are 120 wide and 40 high, starting at (10, 10), so cell (2, 3) has its centre at (190,
    // 110).
    return {10 + 120 * (column - 1) + 60, 10 + 40 * (row - 1) + 20};
}

} // namespace

TEST(SelectHead, EntriesAreTheItemsAndTheTwoActions)
{
    // 23 items and the two actions make 25 entries; at three to a row they fill eight rows and put
    // one entry in the ninth.
    CDlgSelectHead picker(items(23), nullptr);
    EXPECT_EQ(picker.m_nCount, 25);
    EXPECT_EQ(picker.m_nRowCount, 9);
    EXPECT_EQ(picker.m_arrItem[23], u("修改表头"));
    EXPECT_EQ(picker.m_arrItem[24], u("自定义"));
    // (-1, -1) stands for "no cell", both for the hot cell and for a missed hit test.
    EXPECT_EQ(picker.m_ptHot, QPoint(-1, -1));
    EXPECT_EQ(picker.windowTitle(), u("自定义表头选项"));
}

TEST(SelectHead, HitTestCoversTheGridWithoutItsRightAndBottomBorders)
{
    // A cell owns its left and top edge but not the next cell's: x = 129 is still column 1 and x =
    // 130 is column 2. The grid ends at 10 + 3 * 120 = 370 and 10 + 9 * 40 = 370, and both values
    // already miss.
    CDlgSelectHead picker(items(23), nullptr);   // 9 rows: y 10..369
    struct Case { CPoint at; QPoint cell; } cases[] = {
        {{10, 10}, {1, 1}},       {{129, 49}, {1, 1}},     {{130, 50}, {2, 2}},
        {{369, 369}, {3, 9}},     {{370, 10}, {-1, -1}},   {{10, 370}, {-1, -1}},
        {{9, 10}, {-1, -1}},      {{10, 9}, {-1, -1}},     {{250, 100}, {3, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picker.HitTest(c.at), c.cell) << c.at.x << "," << c.at.y;
}

TEST(SelectHead, ClickGivesTheItemOrTheAction)
{
    // An item's result is its zero-based index, (row - 1) * 3 + column - 1, so (2, 8) gives 22.
    // Index 23 at (3, 8) and index 24 at (1, 9) are the actions, which answer with their own
    // codes.
    struct Case { int column, row, result; } cases[] = {
        {1, 1, 0},  {3, 1, 2},  {2, 8, 22},
        {3, 8, CDlgSelectHead::kRename}, {1, 9, CDlgSelectHead::kOwnItem},
        // The two empty cells after the last entry act as "修改表头".
        {2, 9, CDlgSelectHead::kRename}, {3, 9, CDlgSelectHead::kRename},
    };
    for (const Case& c : cases) {
        // A click that hits a cell hides the picker, so every case needs a new one.
        CDlgSelectHead picker(items(23), nullptr);
        picker.show();
        QTest::mouseClick(&picker, Qt::LeftButton, {}, cellCentre(c.column, c.row));
        EXPECT_TRUE(picker.isHidden());
        EXPECT_EQ(picker.result(), c.result) << c.column << "," << c.row;
    }
}

TEST(SelectHead, ClicksOffTheGridEndNothingAndEscapeCloses)
{
    CDlgSelectHead picker(items(23), nullptr);
    picker.show();
    // One point on the right border, one on the bottom border and one before the origin. The
    // picker has to stay open after each, or the next click and the Escape below would test
    // nothing.
    for (QPoint p : {QPoint(370, 30), QPoint(30, 370), QPoint(5, 5)}) {
        QTest::mouseClick(&picker, Qt::LeftButton, {}, p);
        EXPECT_TRUE(picker.isVisible());
        EXPECT_EQ(picker.m_ptHot, QPoint(-1, -1));
    }
    QTest::keyClick(&picker, Qt::Key_Escape);
    EXPECT_TRUE(picker.isHidden());
    EXPECT_EQ(picker.result(), CDlgSelectHead::kClosed);

    // Closing the window must give the same result as Escape.
    CDlgSelectHead closed(items(3), nullptr);
    closed.show();
    closed.close();
    EXPECT_EQ(closed.result(), CDlgSelectHead::kClosed);
}

TEST(SelectHead, PictureShowsTheGridTheHotCellAndTheTexts)
{
    CDlgSelectHead picker(items(23), nullptr);
    picker.show();
    QTest::mouseMove(&picker, cellCentre(2, 3));
    EXPECT_EQ(picker.m_ptHot, QPoint(2, 3));
    const QImage image = picker.Render();
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), yellow = qRgb(255, 255, 0);

    // Grid lines at 120 x 40 steps from (10, 10); the right and bottom ends are not drawn.
    EXPECT_EQ(image.pixel(10, 200), black);
    // The last lines lie at 370, the first coordinate the hit test refuses, and 371 is already
    // background. The corner (370, 370) stays white because neither line paints its end pixel.
    EXPECT_EQ(image.pixel(370, 200), black);
    EXPECT_EQ(image.pixel(200, 370), black);
    EXPECT_EQ(image.pixel(371, 200), white);
    EXPECT_EQ(image.pixel(200, 371), white);
    EXPECT_EQ(image.pixel(370, 370), white);
    // The hot cell (column 2, row 3) is yellow inside its black frame, the others white.
    EXPECT_EQ(image.pixel(130 + 100, 90 + 35), yellow);
    // The probes sit 100 right of and 35 below a cell's corner, clear of the frame and of the
    // short item text at the left.
    EXPECT_EQ(image.pixel(130 + 100, 130 + 35), white);
    EXPECT_EQ(image.pixel(10 + 100, 90 + 35), white);

    // Each entry's text starts 2 right of and 15 below its cell's corner.
    auto inkIn = [&image](QRect r) {
        // A pixel counts as ink when it is darker than middle grey. Grid lines would count too, so
        // the rectangles passed in must stay inside a cell's frame.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(QRect(12, 25, 30, 14)));       // "I0"
    EXPECT_FALSE(inkIn(QRect(12, 12, 100, 12)));     // above the text
    // Row 9 starts at y = 10 + 8 * 40 = 330, which puts its text 15 lower, at 345.
    EXPECT_TRUE(inkIn(QRect(12, 345, 40, 14)));      // "自定义" opens row 9
    EXPECT_FALSE(inkIn(QRect(135, 345, 100, 20)));   // the rest of row 9 is empty

    // Leaving the grid must clear the hot cell, and the pixel that was yellow above is white in a
    // new picture.
    QTest::mouseMove(&picker, QPoint(380, 380));
    EXPECT_EQ(picker.m_ptHot, QPoint(-1, -1));
    EXPECT_EQ(picker.Render().pixel(230, 125), white);
}

TEST(SelectHead, LongerListGetsRoomForEveryRow)
{
    // The editor's 30 restored slot texts and the two actions: 11 rows.
    CDlgSelectHead picker(items(30), nullptr);
    // 32 entries fill ten rows and put two in the eleventh, so the last entry, index 31, is at (2,
    // 11).
    EXPECT_EQ(picker.m_nRowCount, 11);
    // The lowest grid line is at y = 450; a lower window would cut off the last row, and the click
    // at y = 430 needs that row.
    EXPECT_GE(picker.height(), 10 + 40 * 11);
    picker.show();
    QTest::mouseClick(&picker, Qt::LeftButton, {}, cellCentre(2, 11));
    EXPECT_EQ(picker.result(), CDlgSelectHead::kOwnItem);
}

TEST(SelDefName, RefusesOnlyTheEmptyName)
{
    ScriptedPrompt prompt;
    CDlgSelDefName dlg(u("自定义模式名称"), u("模式名称:"), nullptr);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), u("自定义模式名称"));
    // The children are found by object name, here "2044" for the edit and "1" for OK, so renaming
    // them in the dialog breaks these lookups.
    auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("2044"));
    // Stops the test here when the edit is missing, since the lines below dereference it.
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->text().isEmpty());
    bool promptShown = false;
    for (auto* l : dlg.findChildren<QLabel*>())
        promptShown = promptShown || l->text() == u("模式名称:");
    EXPECT_TRUE(promptShown);

    auto* ok = dlg.findChild<QPushButton*>(QStringLiteral("1"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(prompt.texts(), QStringList{u("您的输入为空！")});
    EXPECT_TRUE(dlg.isVisible());

    // Blanks make a name.
    edit->setText(QStringLiteral("  "));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dlg.isHidden());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strName, QStringLiteral("  "));
    // Still the one message from the empty name: accepting the blanks raised no other.
    EXPECT_EQ(prompt.shown.size(), 1u);
}

TEST(SelDefTip, OkGoesOnAndCancelGoesBack)
{
    // Button "1" must accept and button "2" must reject; each is pressed on a dialog of its own.
    for (auto [button, expected] : {std::pair{"1", int(QDialog::Accepted)}, std::pair{"2", int(QDialog::Rejected)}}) {
        CDlgSelDefTip tip(nullptr);
        tip.show();
        QTest::mouseClick(tip.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        EXPECT_EQ(tip.result(), expected);
    }
    CDlgSelDefTip tip(nullptr);
    bool warned = false;
    for (auto* l : tip.findChildren<QLabel*>())
        warned = warned || l->text() == u("注意,您定义的表头里面有重复，您是否继续？");
    EXPECT_TRUE(warned);
}
