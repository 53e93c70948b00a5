/*
 * Reads and edits the tables of a Word document directly in its XML tree. A table or cell object
 * is a thin handle on a node, and rows and cells are looked up again on each call, so there is no
 * cached layout to keep in step. Rows and columns are numbered from 1, and a column number counts
 * the cells present in that row. Where cells of different rows must line up, their position is
 * worked out from the widths to their left, in twips. Merging and width changes therefore depend
 * on those widths being right and on measuring before cells are removed.
 */
#include "platform/office/wordtable.h"

#include "platform/office/dispatcherror.h"
#include "platform/office/wordxml.h"
#include "platform/office/xmltext.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace office {

namespace {

// Boundaries of cells in different rows within this many twips are the same line.
constexpr int kTolerance = 3;

QString missingMember() { return QStringLiteral("集合所要求的成员不存在。"); }

// Takes direct children only, so rows of a table nested in a cell are not counted. The list is a
// snapshot that stays usable while the contents of the rows change.
std::vector<pugi::xml_node> rowsOf(pugi::xml_node table)
{
    std::vector<pugi::xml_node> rows;
    for (pugi::xml_node r : table.children("w:tr"))
        rows.push_back(r);
    return rows;
}

std::vector<pugi::xml_node> cellsOf(pugi::xml_node row)
{
    std::vector<pugi::xml_node> cells;
    for (pugi::xml_node c : row.children("w:tc"))
        cells.push_back(c);
    return cells;
}

// The left edge is the sum of the widths before the cell: after cells of 2000 and 3000 twips it is
// 5000. Changing or removing a cell moves the edge of those to its right.
int leftOf(pugi::xml_node cell)
{
    int left = 0;
    for (pugi::xml_node c = cell.previous_sibling("w:tc"); c; c = c.previous_sibling("w:tc"))
        left += wordxml::cellWidth(c);
    return left;
}

// "restart" opens a vertically merged group; the element without a value continues the one above.
// Old attributes go first so that a former "restart" cannot remain on a continuing cell.
void setVMerge(pugi::xml_node cell, bool restart)
{
    pugi::xml_node v = wordxml::ensure(wordxml::properties(cell, "w:tcPr"), "w:vMerge");
    v.remove_attributes();
    if (restart)
        v.append_attribute("w:val") = "restart";
}

bool paragraphEmpty(pugi::xml_node p) { return wordxml::paragraphLength(p) == 0; }

// Moves the non-empty paragraphs of from behind those of to; from keeps one empty paragraph.
void moveContent(pugi::xml_node from, pugi::xml_node to)
{
    // The children are listed first because moving a node changes the sibling links a direct walk
    // would follow. The cell's properties stay behind.
    std::vector<pugi::xml_node> moving;
    for (pugi::xml_node c : from.children())
        if (std::strcmp(c.name(), "w:tcPr") != 0)
            moving.push_back(c);
    pugi::xml_node keep;
    for (pugi::xml_node c : moving) {
        if (!std::strcmp(c.name(), "w:p") && paragraphEmpty(c)) {
            if (!keep) keep = c;
            continue;
        }
        // A first empty paragraph of the target gives way to content.
        pugi::xml_node first = to.child("w:p");
        // Only a lone empty paragraph is dropped. Without this, merging into a blank cell would
        // leave an empty line above the moved text.
        if (first && !first.next_sibling("w:p") && paragraphEmpty(first))
            to.remove_child(first);
        to.append_move(c);
    }
    // Moved nodes have a new parent by now, so this removes only the surplus empty paragraphs.
    for (pugi::xml_node c : moving)
        if (c.parent() == from && c != keep)
            from.remove_child(c);
    // A table cell must contain a paragraph. If all were moved away, a new one is made with the
    // paragraph format of the target's first.
    if (!from.child("w:p")) {
        pugi::xml_node p = from.append_child("w:p");
        if (pugi::xml_node pPr = to.child("w:p").child("w:pPr"))
            p.append_copy(pPr);
    }
}

// Joins the cells of one row that lie between the boundaries [left, right).
pugi::xml_node joinRange(pugi::xml_node row, int left, int right)
{
    // Returns the joined cell, which is the leftmost one, or a null node when no cell lies wholly
    // within the boundaries.
    pugi::xml_node first;
    int total = 0;
    std::vector<pugi::xml_node> rest;
    for (pugi::xml_node c : cellsOf(row)) {
        const int l = leftOf(c);
        const int r = l + wordxml::cellWidth(c);
        // With boundaries 2000 and 5000, a cell from 2001 to 5002 still belongs, while one from
        // 1000 to 3000 does not. All cells are measured before the first is removed, since removal
        // would shift the edges.
        if (l >= left - kTolerance && r <= right + kTolerance) {
            if (!first) first = c;
            else rest.push_back(c);
            total += wordxml::cellWidth(c);
        }
    }
    if (!first)
        return {};
    // Content is moved out before the cell goes. remove_child destroys the node, so handles to an
    // absorbed cell must not be used afterwards.
    for (pugi::xml_node c : rest) {
        moveContent(c, first);
        row.remove_child(c);
    }
    // The joined cell takes the sum of the widths, which leaves the cells to its right where they
    // were.
    wordxml::setCellWidth(first, total);
    return first;
}

} // namespace

// Texts are packed into one UTF-8 buffer, each followed by a zero byte. An empty text still adds
// its zero, so its place in the sequence is kept.
void WordBulkRows::add(const QString& text)
{
    ++m_count;
    m_cells += xmlUtf8(text);
    m_cells += '\0';
}

int WordTable::rowCount() const { return int(rowsOf(m_table).size()); }

int WordTable::cellCount(int row) const
{
    const auto rows = rowsOf(m_table);
    if (row < 1 || row > int(rows.size()))
        throw DispatchError(missingMember());
    return int(cellsOf(rows[size_t(row - 1)]).size());
}

// The column counts cells, not grid columns: once the first two of three cells are merged, column
// 2 is the former third cell. Indexes outside the row or table throw.
WordCell WordTable::cell(int row, int column) const
{
    const auto rows = rowsOf(m_table);
    if (row < 1 || row > int(rows.size()))
        throw DispatchError(missingMember());
    const auto cells = cellsOf(rows[size_t(row - 1)]);
    if (column < 1 || column > int(cells.size()))
        throw DispatchError(missingMember());
    return WordCell(m_doc, cells[size_t(column - 1)]);
}

void WordTable::setBordersEnabled(bool enabled)
{
    pugi::xml_node borders = wordxml::ensure(wordxml::properties(m_table, "w:tblPr"),
                                             "w:tblBorders");
    // Old edges are cleared so that repeated calls do not pile up duplicates.
    while (borders.first_child())
        borders.remove_child(borders.first_child());
    for (const char* edge : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        pugi::xml_node e = borders.append_child(edge);
        // Switching off writes "nil" instead of leaving the edge out, because RenderRange draws a
        // table without a stated top border as framed.
        e.append_attribute("w:val") = enabled ? "single" : "nil";
        if (enabled) {
            e.append_attribute("w:sz") = 4;
            e.append_attribute("w:space") = 0;
            e.append_attribute("w:color") = "000000";
        }
    }
}

// Marks rows from the top down, as heading rows must start at the first row. Zero or more rows
// than the table has throws before anything is changed.
void WordTable::setHeadingRows(int rows)
{
    const auto all = rowsOf(m_table);
    if (rows < 1 || rows > int(all.size()))
        throw DispatchError(missingMember());
    for (int r = 0; r < rows; ++r)
        wordxml::ensure(wordxml::properties(all[size_t(r)], "w:trPr"), "w:tblHeader");
}

void WordTable::setCellsVerticalAlignment(int alignment)
{
    for (pugi::xml_node row : rowsOf(m_table))
        for (pugi::xml_node c : cellsOf(row))
            WordCell(m_doc, c).setVerticalAlignment(alignment);
}

WordRange WordTable::range() const
{
    WordRange r;
    r.kind = WordRange::Table;
    r.node = m_table;
    return r;
}

// Counts the rows before this one, starting at 1, so the result fits WordTable::cell().
int WordCell::rowIndex() const
{
    int i = 1;
    for (pugi::xml_node r = m_cell.parent().previous_sibling("w:tr"); r;
         r = r.previous_sibling("w:tr"))
        ++i;
    return i;
}

int WordCell::columnIndex() const
{
    int i = 1;
    for (pugi::xml_node c = m_cell.previous_sibling("w:tc"); c; c = c.previous_sibling("w:tc"))
        ++i;
    return i;
}

// Merges the rectangle spanned by two cells of the same table. In each row the cells inside it are
// joined sideways; over several rows the top one then opens a vertical merge, the lower ones
// continue it, and their content moves to the top.
void WordCell::merge(const WordCell& mergeTo)
{
    if (isNull() || mergeTo.isNull() || m_cell.parent().parent() != mergeTo.m_cell.parent().parent())
        throw DispatchError(missingMember());
    if (m_cell == mergeTo.m_cell)
        return;
    pugi::xml_node a = m_cell;
    pugi::xml_node b = mergeTo.m_cell;
    int rowA = rowIndex();
    int rowB = mergeTo.rowIndex();
    if (rowA > rowB || (rowA == rowB && leftOf(a) > leftOf(b))) {
        std::swap(a, b);
        std::swap(rowA, rowB);
    }
    // Both cells count for both edges, since the lower one may lie further left. Cells at 2000 to
    // 4000 and 0 to 2000 give a range of 0 to 4000.
    const int left = std::min(leftOf(a), leftOf(b));
    const int right = std::max(leftOf(a) + wordxml::cellWidth(a), leftOf(b) + wordxml::cellWidth(b));
    const auto rows = rowsOf(m_cell.parent().parent());
    pugi::xml_node top;
    for (int r = rowA; r <= rowB; ++r) {
        pugi::xml_node joined = joinRange(rows[size_t(r - 1)], left, right);
        if (!joined)
            throw DispatchError(QStringLiteral("无法合并单元格。"));
        if (rowA == rowB) {
            top = joined;
            break;
        }
        if (r == rowA) {
            top = joined;
            setVMerge(joined, true);
        } else {
            moveContent(joined, top);
            setVMerge(joined, false);
        }
    }
    // The cell this object pointed to may have been absorbed, so the handle moves to the surviving
    // one.
    m_cell = top;
}

// Splits side by side only, so any row count but 1 is refused. The total width is kept: 5000 twips
// in three columns become 1666, 1666 and 1668.
void WordCell::split(int rows, int columns)
{
    if (rows != 1 || columns < 1 || columns > 63)
        throw DispatchError(QStringLiteral("行数或列数必须介于 1 和 63 之间。"));
    const int total = wordxml::cellWidth(m_cell);
    const int each = total / columns;
    pugi::xml_node row = m_cell.parent();
    pugi::xml_node after = m_cell;
    wordxml::setCellWidth(m_cell, total - each * (columns - 1));
    for (int i = 1; i < columns; ++i) {
        pugi::xml_node c = row.insert_child_after("w:tc", after);
        if (pugi::xml_node tcPr = m_cell.child("w:tcPr")) {
            pugi::xml_node copy = c.append_copy(tcPr);
            // The new cells keep the look of the original, but not its spans, which would make
            // them cover extra columns or join the cell above.
            copy.remove_child("w:gridSpan");
            copy.remove_child("w:vMerge");
        }
        wordxml::setCellWidth(c, each);
        pugi::xml_node p = c.append_child("w:p");
        if (pugi::xml_node pPr = m_cell.child("w:p").child("w:pPr"))
            p.append_copy(pPr);
        after = c;
    }
    // The first cell keeps the content and gives the others the same width.
    wordxml::setCellWidth(m_cell, each);
    // The last cell takes what the division left over, here 5000 - 3 * 1666 = 2 twips. With one
    // column, the last cell is the original and keeps its full width.
    wordxml::setCellWidth(after, wordxml::cellWidth(after) + (total - each * columns));
}

// The first paragraph and its properties survive, so alignment and style stay; other paragraphs
// and old runs are removed. The new run gets the paragraph mark's font, and an empty text leaves
// an empty paragraph.
void WordCell::setText(const QString& text)
{
    pugi::xml_node first = m_cell.child("w:p");
    if (!first)
        first = m_cell.append_child("w:p");
    for (pugi::xml_node c = m_cell.first_child(); c;) {
        // The next sibling is fetched first because removal destroys the current node.
        pugi::xml_node next = c.next_sibling();
        if (c != first && std::strcmp(c.name(), "w:tcPr") != 0)
            m_cell.remove_child(c);
        c = next;
    }
    for (pugi::xml_node c = first.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (std::strcmp(c.name(), "w:pPr") != 0)
            first.remove_child(c);
        c = next;
    }
    if (!text.isEmpty())
        wordxml::appendTextRun(first, text, first.child("w:pPr").child("w:rPr"));
}

QString WordCell::text() const
{
    QString out;
    for (pugi::xml_node c : m_cell.children()) {
        if (std::strcmp(c.name(), "w:tcPr") == 0)
            continue;
        // The second test covers leading empty paragraphs, when nothing has been collected yet: an
        // empty paragraph followed by "A" gives a newline and then "A".
        if (!out.isEmpty() || c.previous_sibling("w:p"))
            out += QLatin1Char('\n');
        out += wordxml::textOf(c);
    }
    return out;
}

void WordCell::setFont(const WordFont& font)
{
    for (pugi::xml_node p : m_cell.children("w:p")) {
        // The paragraph mark is formatted too, because setText() takes the font of new text from
        // there. This also lets an empty cell remember its font.
        wordxml::applyFont(wordxml::ensure(wordxml::properties(p, "w:pPr"), "w:rPr"), font);
        for (pugi::xml_node r : p.children("w:r"))
            wordxml::applyFont(wordxml::properties(r, "w:rPr"), font);
    }
}

// Direct paragraph and run formatting is dropped because it would override the style. The new
// w:pPr is prepended, as it has to come before the runs.
void WordCell::setStyle(const QString& id)
{
    const QByteArray styleId = xmlUtf8(id);
    for (pugi::xml_node p : m_cell.children("w:p")) {
        if (pugi::xml_node own = p.child("w:pPr"))
            p.remove_child(own);
        p.prepend_child("w:pPr").append_child("w:pStyle").append_attribute("w:val") = styleId.constData();
        for (pugi::xml_node r : p.children("w:r"))
            r.remove_child("w:rPr");
    }
}

void WordCell::setWidth(double points)
{
    const int twips = int(std::lround(points * 20.0));
    const int left = leftOf(m_cell);
    wordxml::setCellWidth(m_cell, twips);
    // A plain cell is finished here, and so is one that continues a merge. Only the cell that
    // opens a vertical merge passes its width on to the rows below.
    if (!m_cell.child("w:tcPr").child("w:vMerge") || wordxml::continuesMerge(m_cell))
        return;
    for (pugi::xml_node row = m_cell.parent().next_sibling("w:tr"); row;
         row = row.next_sibling("w:tr")) {
        pugi::xml_node below;
        for (pugi::xml_node c : cellsOf(row))
            if (std::abs(leftOf(c) - left) <= kTolerance)
                below = c;
        // The first row without a continuing cell at the same left edge ends the merged group;
        // cells further down belong to something else.
        if (!below || !wordxml::continuesMerge(below))
            break;
        wordxml::setCellWidth(below, twips);
    }
}

double WordCell::width() const { return wordxml::cellWidth(m_cell) / 20.0; }

// Values 0 to 3 pick from the list, with 1 and 2 both centred; anything outside that range falls
// back to top.
void WordCell::setVerticalAlignment(int alignment)
{
    static const char* values[] = {"top", "center", "center", "bottom"};
    pugi::xml_node v = wordxml::ensure(wordxml::properties(m_cell, "w:tcPr"), "w:vAlign");
    v.remove_attributes();
    v.append_attribute("w:val") = values[(alignment >= 0 && alignment <= 3) ? alignment : 0];
}

WordRange WordCell::range() const
{
    WordRange r;
    r.kind = WordRange::Cell;
    r.node = m_cell;
    return r;
}

} // namespace office
