#pragma once
// An Excel workbook in memory, written as a .xlsx by libxlsxwriter: the stand-in for the
// Excel objects the export drives. It keeps the cells (texts, or numbers shown with a fixed
// count of decimals), merged areas, alignments and pictures of its sheets, so that it can
// answer what Excel would (the used rows of a sheet), and writes everything when saved, with
// the columns wide enough for every value to show whole.

#include <QString>

#include <map>
#include <vector>

namespace office {

class XlsxBook {
public:
    // Excel's small alignment values: horizontal 2 left, 3 centre, 4 right; vertical 1 top,
    // 2 centre, 3 bottom; 0 leaves the alignment as it is.
    struct Area { int row1, col1, row2, col2; };   // 1-based, inclusive

    // Worksheets.Add; the name must be new (names compare without regard to case).
    int addSheet(const QString& name);
    // Worksheets.Item(name): the sheet's index, or -1.
    int sheetIndex(const QString& name) const;
    int sheetCount() const { return int(m_sheets.size()); }
    QString sheetName(int sheet) const { return m_sheets.at(size_t(sheet)).name; }

    // Cells.Item(row, column) := text (1-based).
    void setCell(int sheet, int row, int column, const QString& text);
    // A number cell showing the given decimals. It holds the value rounded as "%.*f" shows
    // it, so what the sheet computes with is what it shows.
    void setNumber(int sheet, int row, int column, double value, int decimals);
    // The cell as it shows: the text, or the number with its decimals.
    QString cell(int sheet, int row, int column) const;
    // The decimals of a number cell; -1 for a text or an empty cell.
    int decimalsOf(int sheet, int row, int column) const;
    // Range.ClearContents.
    void clear(int sheet, const Area& area);
    // Range.MergeCells := TRUE. An area that overlaps merged areas absorbs them (the merge
    // covers the union), so the file never holds overlapping merges; one cell is no merge.
    void merge(int sheet, const Area& area);
    std::vector<Area> merges(int sheet) const { return m_sheets.at(size_t(sheet)).merges; }
    // Range.HorizontalAlignment / VerticalAlignment over an area, or over the whole sheet
    // (Worksheet.Cells), which replaces what areas were given before.
    void setAlignment(int sheet, const Area& area, int horizontal, int vertical);
    void setSheetAlignment(int sheet, int horizontal, int vertical);
    // UsedRange.Rows.Count: rows from the first to the last holding a value or a merge
    // (1 for an empty sheet, as Excel's used range is then A1).
    int usedRowCount(int sheet) const;

    // Shapes.AddPicture with position and size in points. BMP, PNG, JPEG and GIF pictures are
    // embedded (as PNG); false when the file is not such a picture.
    bool addPicture(int sheet, const QString& file, double left, double top, double width,
                    double height);
    int pictureCount(int sheet) const { return int(m_sheets.at(size_t(sheet)).pictures.size()); }

    // Height of rows that set none, in points (Excel's default of the version reported).
    void setDefaultRowHeight(double points) { m_rowHeight = points; }
    double defaultRowHeight() const { return m_rowHeight; }

    // Writes the workbook with the user's normal file mode; an existing file is replaced only
    // when the write succeeded.
    bool save(const QString& path, QString* error = nullptr) const;

    // "A1", "AA12" -> row and column (1-based); false for anything else.
    static bool parseCellName(const QString& name, int& row, int& column);
    static QString columnName(int column);

private:
    struct Picture { QByteArray png; double left, top, width, height; int pixelWidth, pixelHeight; };
    struct Align { Area area; int horizontal; int vertical; };
    // 16 bytes a cell: a long table costs little more than its file.
    struct Cell {
        double value = 0.0;
        int decimals = kEmpty;   // kText, kEmpty or the decimals of a number
        int text = -1;           // index into the sheet's texts
    };
    static constexpr int kText = -1;
    static constexpr int kEmpty = -2;
    struct Sheet {
        QString name;
        std::vector<std::vector<Cell>> rows;   // row r at index r - 1, column c at c - 1
        std::vector<QString> texts;
        const Cell* find(int row, int column) const;
        Cell& at(int row, int column);
        std::vector<Area> merges;
        std::vector<Align> aligns;
        int sheetHorizontal = 0;
        int sheetVertical = 0;
        std::vector<Picture> pictures;
        // Visits the cells of the row that show a value, with the merge among `merged` that
        // each one heads (null for a cell of its own); the cells a merge covers show nothing.
        template <typename Visit>
        void forEachShownCell(int row, const std::vector<const Area*>& merged, Visit visit) const;
    };
    QString shown(const Sheet& s, const Cell& c) const;
    // The widths of the sheet's columns in pixels: Excel's default, or more where a value
    // (a merged area's across its columns) would not show whole.
    std::vector<int> columnPixels(const Sheet& s) const;
    std::vector<Sheet> m_sheets;
    double m_rowHeight = 13.5;
};

} // namespace office
