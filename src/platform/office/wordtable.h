#pragma once
// A table of a Word document and one of its cells, addressed as Word addresses them: rows
// from 1, and in a row the cells it holds from 1 (a horizontally merged cell counts once,
// the lower parts of a vertically merged cell keep their place). Calls that Word would
// refuse throw DispatchError.

#include "platform/office/wordrange.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

namespace office {

class WordDocument;
class WordCell;

// The width in points that a text needs at the font size, as the column fit measures it: on
// one line, or on at most two lines broken where a line may break.
double oneLineWidth(const QString& text, double points);
double twoLineWidth(const QString& text, double points);
// What a cell of a new table needs beside its text, in points: Word's default padding and
// the room of the borders.
double defaultCellExtra();

// The rows of a long table kept as texts until the document is saved, so that a table of
// many thousand rows costs no more than its texts: every row's cells take the formatting of
// a prototype row of the table (its widths, borders, paragraph and fonts), which they
// replace.
class WordBulkRows {
public:
    explicit WordBulkRows(int columns) : m_columns(columns) {}
    // The next cell, row by row.
    void add(const QString& text);
    int columns() const { return m_columns; }
    size_t cellCount() const { return m_count; }
    // Calls f(text, length) for up to `cells` cells in order from the byte offset `from` (0 for
    // the first cell); returns the offset of the next cell, or -1 after the last.
    template <class F> qsizetype forEach(qsizetype from, size_t cells, F f) const
    {
        const char* p = m_cells.constData() + from;
        const char* end = m_cells.constData() + m_cells.size();
        for (; p < end && cells > 0; --cells) {
            const char* text = p;
            while (*p) ++p;
            f(text, size_t(p - text));
            ++p;
        }
        return p < end ? qsizetype(p - m_cells.constData()) : -1;
    }

private:
    int m_columns;
    size_t m_count = 0;
    QByteArray m_cells;   // per cell: the text in UTF-8, a zero byte
};

class WordTable {
public:
    WordTable() = default;
    WordTable(WordDocument* doc, pugi::xml_node table) : m_doc(doc), m_table(table) {}

    bool isNull() const { return !m_table; }
    pugi::xml_node node() const { return m_table; }
    int rowCount() const;
    int cellCount(int row) const;
    // Table.Cell(row, column).
    WordCell cell(int row, int column) const;
    // Borders.Enable: single lines on every edge, or none.
    void setBordersEnabled(bool enabled);
    // Range.Cells.VerticalAlignment of the whole table (0 top, 1 centre, 3 bottom).
    void setCellsVerticalAlignment(int alignment);
    // Table.LeftPadding and Table.RightPadding in points: the space between a cell's edges
    // and its text.
    void setCellPadding(double points);
    // Rows(1..rows).HeadingFormat = True: those rows repeat at the top of every page the table
    // covers.
    void setHeadingRows(int rows);
    // Table.AutoFitBehavior(wdAutoFitContent): every column as wide as its widest cell needs,
    // a reading cell (of the bulk rows) on one line and any other text on at most two lines
    // broken where a line may break; a cell over several columns widens them evenly when
    // they are too narrow for it. Texts are measured by the kinds of their characters at
    // their font sizes, so the widths do not depend on the fonts of the writing machine.
    // Within room (points, when given) the columns then widen so that as many headings of one
    // column as fit take one line, the cheapest first.
    void autoFitContent(double room = 0.0);
    // The width of the widest row, in points.
    double width() const;
    // Smaller type until the table fits the width in points (Range.Font.Size of the whole
    // table, every size scaled alike and rounded down to half points), its columns fitted
    // again; never below the smallest factor of the sizes it had. False, with the sizes and
    // widths it had, when the table does not fit at that factor.
    bool shrinkToWidth(double points, double smallestFactor);
    WordRange range() const;

private:
    WordDocument* m_doc = nullptr;
    pugi::xml_node m_table;
};

class WordCell {
public:
    WordCell() = default;
    WordCell(WordDocument* doc, pugi::xml_node cell) : m_doc(doc), m_cell(cell) {}

    bool isNull() const { return !m_cell; }
    pugi::xml_node node() const { return m_cell; }
    int rowIndex() const;       // 1-based
    int columnIndex() const;    // 1-based, Word's numbering
    // Cell.Merge(MergeTo): the cells between the two (as a rectangle) become one; texts that
    // were not empty are kept as paragraphs of the merged cell.
    void merge(const WordCell& mergeTo);
    // Cell.Split(NumRows 1, NumColumns n): n cells of equal width in place of this one.
    void split(int rows, int columns);
    // Range.Text of the cell's range: the cell holds this text only.
    void setText(const QString& text);
    QString text() const;
    // Range.Font of the cell's range.
    void setFont(const WordFont& font);
    // Range.Style: the cell's paragraphs take the paragraph style in place of their own
    // paragraph and character formatting.
    void setStyle(const QString& id);
    // Cell.Width in points; the lower parts of a vertically merged cell follow.
    void setWidth(double points);
    double width() const;
    void setVerticalAlignment(int alignment);
    WordRange range() const;

private:
    WordDocument* m_doc = nullptr;
    pugi::xml_node m_cell;
};

} // namespace office
