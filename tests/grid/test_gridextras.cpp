// The grid's text files, cell search, drag picture and drop-down list editor.
#include "grid/gridctrl.h"
#include "grid/inplacelist.h"
#include "platform/prompt.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace gridvk;

namespace {

// Each cell's text names its own position, such as r2c1, so a cell that ends up in the wrong place
// is recognised by its text.
std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols, int fixedRows = 1, int fixedCols = 0)
{
    auto grid = std::make_unique<CGridCtrl>(rows, cols, fixedRows, fixedCols);
    grid->Create(CRect(0, 0, 400, 300), nullptr, 1001);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) grid->SetItemText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    return grid;
}

// A file that cannot be opened reads as empty, which then fails the comparison with the expected
// text.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, so this helper must return void. A failed
// open ends the helper but not the test that called it.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(GridFile, SaveWritesEachRowOnceAndLoadReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.csv"));
    auto grid = MakeGrid(3, 3);
    grid->SetItemText(0, 0, QStringLiteral("荷载"));
    ASSERT_TRUE(grid->Save(path));
    // The heading row is saved like the others, the text is UTF-8, commas stand only between
    // cells, and the last row ends with a newline too.
    EXPECT_EQ(ReadAll(path), QStringLiteral("荷载,r0c1,r0c2\nr1c0,r1c1,r1c2\nr2c0,r2c1,r2c2\n").toUtf8());

    CGridCtrl loaded;
    loaded.Create(CRect(0, 0, 400, 300), nullptr, 1002);
    ASSERT_TRUE(loaded.Load(path));
    ASSERT_EQ(loaded.GetRowCount(), 3);
    ASSERT_EQ(loaded.GetColumnCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(loaded.GetItemText(r, c), grid->GetItemText(r, c)) << r << c;
    EXPECT_EQ(loaded.GetItemFormat(1, 2), 0x25u);
    EXPECT_GT(loaded.GetColumnWidth(1), 0);  // columns sized to their texts
}

TEST(GridFile, LoadTakesTabsAndCommasAndReplacesTheOldTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.txt"));
    // The rows hold 3, 3 and 1 fields, with both separators mixed within a line. The widest row
    // sets the column count, and the missing cells of the last row read as empty. The old table of
    // 6 by 5 must shrink to 3 by 3.
    WriteAll(path, "a\tb,c\nx,1\t2\ny\n");
    auto grid = MakeGrid(6, 5, 2, 1);
    ASSERT_TRUE(grid->Load(path));
    EXPECT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetColumnCount(), 3);
    EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("b"));
    EXPECT_EQ(grid->GetItemText(1, 2), QStringLiteral("2"));
    EXPECT_EQ(grid->GetItemText(2, 0), QStringLiteral("y"));
    EXPECT_EQ(grid->GetItemText(2, 1), QString());
}

TEST(GridFile, FilesThatCannotBeOpenedAreReportedAndLeaveTheTable)
{
    // It has to exist before the failing calls so that their messages land in its list, one for
    // each call.
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    auto grid = MakeGrid(4, 2);
    EXPECT_FALSE(grid->Load(dir.filePath(QStringLiteral("missing.csv"))));
    EXPECT_EQ(grid->GetRowCount(), 4);
    EXPECT_FALSE(grid->Save(dir.filePath(QStringLiteral("no/such/folder.csv"))));
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_TRUE(prompt.shown[0].text.contains(QStringLiteral("missing.csv")));
    EXPECT_TRUE(prompt.shown[1].text.contains(QStringLiteral("folder.csv")));
}

TEST(GridSearch, FindNextCellByStateAndDirection)
{
    auto grid = MakeGrid(6, 4, 1, 1);
    grid->SetItemState(2, 3, GVIS_MODIFIED);
    grid->SetItemState(4, 1, GVIS_SELECTED);
    grid->SetItemState(3, 2, GVIS_READONLY);
    struct Case { CCellID from; UINT flags; CCellID expected; };
    // A match need not share the start cell's row or column: searching below (0,0) finds column 3,
    // and searching left of (2,3) finds row 3. One of the asked states is enough, since (3,2) is
    // read-only but not selected. That search meets column 2 before column 1, so (3,2) wins over
    // the selected (4,1). (-1,-1) means nothing was found.
    const Case cases[] = {
        {CCellID(0, 0), GVIS_MODIFIED | GVNI_BELOW, CCellID(2, 3)},         // from the heading: first body row on
        {CCellID(2, 3), GVIS_MODIFIED | GVNI_TORIGHT, CCellID(-1, -1)},     // the start cell itself is skipped
        {CCellID(2, 3), GVIS_SELECTED | GVIS_READONLY | GVNI_TOLEFT, CCellID(3, 2)},
        {CCellID(5, 1), GVIS_SELECTED | GVNI_ABOVE, CCellID(4, 1)},
        {CCellID(4, 1), GVIS_SELECTED | GVNI_ABOVE, CCellID(-1, -1)},
        {CCellID(5, 3), GVIS_MODIFIED | GVNI_ABOVE, CCellID(2, 3)},
        {CCellID(1, 1), GVNI_BELOW, CCellID(-1, -1)},                      // no state asked
        {CCellID(1, 1), GVIS_MODIFIED, CCellID(-1, -1)},                   // no direction
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->FindNextCell(c.from, c.flags), c.expected) << c.from.row << "," << c.from.col << " " << c.flags;
}

TEST(GridDrag, DragImageIsTheFocusCellWithItsSizeAsHotSpot)
{
    auto grid = MakeGrid(5, 3);
    // It starts at a value no cell size can give, so the later comparison shows that the call
    // really filled it in.
    CPoint hotspot(-1, -1);
    EXPECT_TRUE(grid->CreateDragImage(&hotspot).isNull());  // no focus cell
    // The cell gets a size of its own, different in width and height, so a picture with swapped or
    // default measures would fail.
    grid->SetColumnWidth(1, 60);
    grid->SetRowHeight(2, 18);
    grid->SetItemText(2, 1, QStringLiteral("WWW"));
    grid->SetFocusCell(2, 1);
    const QPixmap image = grid->CreateDragImage(&hotspot);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(60, 18));
    EXPECT_EQ(hotspot, CPoint(60, 18));
    // The cell's back colour is see-through, its text and frame are not.
    const QImage pixels = image.toImage().convertToFormat(QImage::Format_ARGB32);
    // Each pixel falls into one of two counts: fully transparent, or anything else. Both must be
    // above zero, as an all-clear picture would show nothing and an all-solid one would hide what
    // lies under it.
    int clear = 0, solid = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) (qAlpha(pixels.pixel(x, y)) == 0 ? clear : solid)++;
    EXPECT_GT(clear, 0);
    EXPECT_GT(solid, 0);
}

TEST(GridListEditor, ListEndsTheEditWithTheChosenItemAndNoCellEditedNotice)
{
    QWidget window;
    window.resize(420, 320);
    auto* grid = new CGridCtrl(5, 3, 1, 0);
    grid->Create(CRect(0, 0, 400, 300), &window, 1010);
    window.show();
    // Both spies are connected before the editor exists, so no notice sent while it opens or
    // closes is missed.
    QSignalSpy edited(grid, &CGridCtrl::cellEdited);
    QSignalSpy owner(grid, &CGridCtrl::notified);
    CRect cell;
    grid->GetCellRect(2, 1, &cell);
    const QStringList items{QStringLiteral("甲"), QStringLiteral("a much longer item")};

    auto* list = new CInPlaceList(grid, cell, CBS_DROPDOWNLIST, 7, 2, 1, items, QStringLiteral("甲"), VK_LBUTTON);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->maxVisibleItems(), 4);
    // The list must be wide enough for its longest text, even when the cell it covers is narrower.
    EXPECT_GE(list->width(), list->fontMetrics().horizontalAdvance(items[1]));
    list->setCurrentIndex(1);
    // The release of Return ends the edit. Events are then processed so that whatever closing the
    // editor queued has run before the cell is read.
    QTest::keyRelease(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->GetItemText(2, 1), items[1]);
    EXPECT_EQ(edited.count(), 0);
    ASSERT_GE(owner.count(), 1);
    // The third argument of the signal carries the notification code, and the last notice sent
    // must be the end of the edit.
    EXPECT_EQ(owner.last()[2].toInt(), GVN_ENDLABELEDIT);
}

TEST(GridListEditor, EditableListTakesTheFirstKeyAndEscRestoresTheText)
{
    QWidget window;
    auto* grid = new CGridCtrl(5, 3, 1, 0);
    grid->Create(CRect(0, 0, 400, 300), &window, 1010);
    window.show();
    CRect cell;
    grid->GetCellRect(1, 1, &cell);
    grid->SetItemText(1, 1, QStringLiteral("old"));

    // The last argument is the key that opened the editor. A typed character goes into the text,
    // whereas the mouse button code passed in the test above adds none.
    auto* typed = new CInPlaceList(grid, cell, CBS_DROPDOWN, 7, 1, 1, {QStringLiteral("x")}, QStringLiteral("old"), '5');
    ASSERT_NE(typed->m_EditPart, nullptr);
    EXPECT_EQ(typed->m_EditPart->objectName(), QStringLiteral("1001"));
    EXPECT_EQ(typed->currentText(), QStringLiteral("5"));  // the key replaced the selected text
    // An editable list has a separate text field that receives the keys, so Esc is sent there and
    // not to the list. The typed 5 must be dropped and the cell keep "old".
    QTest::keyRelease(typed->m_EditPart, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("old"));
}
