// Body cells without state of their own: texts and colours come from the cell source when the
// grid shows, copies, edits or measures them; a cell with its own state keeps it.
#include "grid/gridctrl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace gridfmt;
using namespace gridvk;

namespace {

constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kRed = 0x0000FF;

// "r.c" in every body cell, blue down to row 5 and red below.
class RowColumnSource : public IGridCellSource {
public:
    QString CellText(int row, int col) const override { return QStringLiteral("%1.%2").arg(row).arg(col); }
    COLORREF CellTextColor(int row, int) const override { return row <= 5 ? kBlue : kRed; }
};

struct SourcedTable {
    RowColumnSource source;
    std::unique_ptr<CGridCtrl> grid;
    explicit SourcedTable(int rows, int cols = 4)
    {
        grid = std::make_unique<CGridCtrl>(rows, cols, 2, 0);
        grid->Create(CRect(0, 0, 400, 300), nullptr, 1030);
        grid->SetItemText(0, 0, QStringLiteral("控载"));
        grid->SetCellSource(&source);
    }
};

}  // namespace

TEST(GridSource, BodyCellsShowTheSourceAndOwnStateWins)
{
    SourcedTable t(12);
    t.grid->SetItemFgColor(7, 2, 0x00FF00);
    t.grid->SetItemText(8, 1, QStringLiteral("typed"));
    t.grid->SetItemText(9, 1, QString());  // an emptied cell stays empty
    struct Case { int row, col; const char* text; COLORREF colour; };
    const Case cases[] = {
        {0, 0, "控载", CLR_DEFAULT}, {1, 2, "", CLR_DEFAULT},  // heading rows ask no source
        {2, 0, "2.0", kBlue},        {6, 3, "6.3", kRed},
        {7, 2, "7.2", 0x00FF00},     {7, 3, "7.3", kRed},      // own colour among source cells
        {8, 1, "typed", kRed},       {9, 1, "", kRed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.grid->GetItemText(c.row, c.col), QString::fromUtf8(c.text)) << c.row << "," << c.col;
        EXPECT_EQ(t.grid->GetItemFgColor(c.row, c.col), c.colour) << c.row << "," << c.col;
        GridItem_Struct item;
        item.mask = GVIF_TEXT | GVIF_FGCLR;
        item.row = c.row;
        item.col = c.col;
        ASSERT_TRUE(t.grid->GetItem(&item));
        EXPECT_EQ(item.strText, QString::fromUtf8(c.text));
        EXPECT_EQ(item.crFgClr, c.colour);
    }
    t.grid->ReturnBodyCellsToSource();
    EXPECT_EQ(t.grid->GetItemText(8, 1), QStringLiteral("8.1"));
    EXPECT_EQ(t.grid->GetItemFgColor(7, 2), kRed);
    EXPECT_EQ(t.grid->GetItemText(0, 0), QStringLiteral("控载"));
}

TEST(GridSource, OnlyCellsWithStateOfTheirOwnAreStored)
{
    SourcedTable t(2 + 20000, 25);
    const int headings = t.grid->GetStoredCellCount();
    EXPECT_LE(headings, 25);
    t.grid->LockColumns(20, 24);
    t.grid->SetColumnCellFormat(3, DT_RIGHT);
    for (int r = 2; r + 9 < t.grid->GetRowCount(); r += 10) t.grid->MergeCells(r, 0, 9, 0, TRUE);
    // The merges store column 0 only; locks and formats stay with the columns.
    EXPECT_EQ(t.grid->GetStoredCellCount(), headings + 20000);
    EXPECT_FALSE(t.grid->IsCellEditable(5000, 22));
    EXPECT_TRUE(t.grid->IsCellEditable(5000, 19));
    EXPECT_EQ(t.grid->GetItemFormat(5000, 3), UINT(DT_RIGHT));
    // Painting a screen and selecting a row store nothing beyond the selected cells.
    QImage image(400, 300, QImage::Format_RGB32);
    {
        QPainter dc(&image);
        t.grid->DrawGrid(&dc, t.grid->GetClientRect());
    }
    EXPECT_EQ(t.grid->GetStoredCellCount(), headings + 20000);
}

TEST(GridSource, UnlockingSomeRowsKeepsTheRowsBelowLocked)
{
    SourcedTable t(30);
    t.grid->LockColumns(0, 3);
    t.grid->UnlockColumns(0, 1, 20);
    EXPECT_TRUE(t.grid->IsCellEditable(19, 1));
    EXPECT_FALSE(t.grid->IsCellEditable(20, 1));
    EXPECT_FALSE(t.grid->IsCellEditable(29, 0));
    EXPECT_FALSE(t.grid->IsCellEditable(10, 2));
    t.grid->SetRowCount(40);  // new rows take their column's lock
    EXPECT_FALSE(t.grid->IsCellEditable(35, 2));
}

TEST(GridSource, CopyAndCutOfASourcedRange)
{
    SourcedTable t(10);
    t.grid->SetItemText(3, 1, QStringLiteral("own"));
    t.grid->SetSelectedRange(2, 0, 3, 2);
    EXPECT_EQ(t.grid->BuildClipboardText(), QStringLiteral("2.0\t2.1\t2.2\n3.0\town\t3.2"));
    t.grid->ClearSelectedCells();
    // A cut cell is empty: the source does not show through it.
    EXPECT_EQ(t.grid->GetItemText(2, 1), QString());
    EXPECT_EQ(t.grid->GetItemText(4, 1), QStringLiteral("4.1"));
}

TEST(GridSource, EditingASourcedCellStartsFromItsTextAndKeepsTheTypedOne)
{
    QWidget window;
    window.resize(420, 320);
    RowColumnSource source;
    auto* grid = new CGridCtrl(10, 4, 2, 0);
    grid->Create(CRect(0, 0, 400, 300), &window, 1031);
    grid->SetCellSource(&source);
    window.show();
    grid->SetFocusCell(4, 2);
    grid->StartCellEdit(4, 2, VK_LBUTTON);
    CInPlaceEdit* edit = grid->GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("4.2"));
    edit->setText(QStringLiteral("9.5"));
    QTest::keyClick(edit, Qt::Key_Return);
    for (int k = 0; k < 1000 && grid->m_bEditing; ++k) QCoreApplication::processEvents();
    EXPECT_FALSE(grid->m_bEditing);
    EXPECT_EQ(grid->GetItemText(4, 2), QStringLiteral("9.5"));
    EXPECT_EQ(grid->GetItemText(4, 3), QStringLiteral("4.3"));
}

TEST(GridSource, AutoSizeMeasuresTheSourcesTexts)
{
    // The widest texts stand at the end of a long body.
    SourcedTable t(2 + 20000);
    t.grid->AutoSize();
    const int margins = t.grid->GetTextExtent(QString()).cx;
    EXPECT_EQ(t.grid->GetColumnWidth(1), t.grid->GetTextExtent(QStringLiteral("20001.1")).cx - margins);
    EXPECT_EQ(t.grid->GetRowHeight(9000), t.grid->GetTextExtent(QStringLiteral("9000.1")).cy);
    EXPECT_LE(t.grid->GetStoredCellCount(), 4);
}

// "r.c" texts with one long negative reading mid-body, where a sample of the rows misses it;
// the source names the longest texts of the rows it is asked about as the widest.
class LoneNegativeSource : public RowColumnSource {
public:
    static constexpr int kRow = 9001;
    QString CellText(int row, int col) const override
    {
        return row == kRow && col == 2 ? QStringLiteral("-12345.67") : RowColumnSource::CellText(row, col);
    }
    std::optional<QStringList> WidestTexts(int col, const std::vector<int>& rows) const override
    {
        QStringList longest;
        for (const int r : rows) {
            const QString text = CellText(r, col);
            if (!longest.isEmpty() && text.size() < longest.front().size()) continue;
            if (!longest.isEmpty() && text.size() > longest.front().size()) longest.clear();
            longest.append(text);
        }
        return longest;
    }
};

TEST(GridSource, AutoSizeFitsTheWidestTextTheSourceNames)
{
    LoneNegativeSource source;
    SourcedTable t(2 + 20000);
    t.grid->SetCellSource(&source);
    t.grid->SetItemText(15000, 3, QStringLiteral("an own text wider than all"));
    const int margins = t.grid->GetTextExtent(QString()).cx;
    auto extent = [&](const char* text) { return t.grid->GetTextExtent(QString::fromUtf8(text)).cx - margins; };
    t.grid->AutoSize();
    EXPECT_EQ(t.grid->GetColumnWidth(1), extent("20001.1"));
    EXPECT_EQ(t.grid->GetColumnWidth(2), extent("-12345.67"));
    EXPECT_EQ(t.grid->GetColumnWidth(3), extent("an own text wider than all"));
    EXPECT_EQ(t.grid->GetRowHeight(LoneNegativeSource::kRow), t.grid->GetTextExtent(QStringLiteral("9001.2")).cy);
    for (int c = 1; c < 4; ++c) t.grid->SetColumnWidth(c, 5);
    for (int c = 1; c < 4; ++c) t.grid->AutoSizeColumn(c);
    EXPECT_EQ(t.grid->GetColumnWidth(2), extent("-12345.67"));
    EXPECT_EQ(t.grid->GetColumnWidth(3), extent("an own text wider than all"));
}

TEST(GridSource, SortingMovesTheSourcedTextsWithTheirRows)
{
    // Descending by column 1 reverses the body; every row keeps its own texts and colours.
    SourcedTable t(10);
    t.grid->SetItemText(4, 2, QStringLiteral("own"));
    ASSERT_TRUE(t.grid->SortByColumnText(1, FALSE));
    for (int r = 2; r < 10; ++r) {
        const int was = 11 - r;
        EXPECT_EQ(t.grid->GetItemText(r, 1), QStringLiteral("%1.1").arg(was)) << r;
        EXPECT_EQ(t.grid->GetItemText(r, 3), QStringLiteral("%1.3").arg(was)) << r;
        EXPECT_EQ(t.grid->GetItemFgColor(r, 3), was <= 5 ? kBlue : kRed) << r;
    }
    EXPECT_EQ(t.grid->GetItemText(7, 2), QStringLiteral("own"));
}
