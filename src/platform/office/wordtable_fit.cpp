// Column widths of a table from what its cells hold, and the scaling of its font sizes.

#include "platform/office/worddocument.h"
#include "platform/office/wordtable.h"
#include "platform/office/wordxml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace office {

namespace {

// Word's default cell padding, left and right: 0.19 cm.
constexpr int kDefaultPaddingTwips = 108;
// Room for the borders and for rounding in the office suite that lays the table out.
constexpr int kBorderTwips = 20;
// Measured widths are taken this much wider, for fonts a little wider than assumed.
constexpr double kSlack = 1.03;

// The width of a character in ems, by its kind, on the wide side of the fonts of the
// report's tables (Calibri and Times New Roman, SimSun for the Chinese).
double emsOf(char32_t c)
{
    if (c >= 0x2E80 || (c >= 0x1100 && c < 0x1200)) return 1.0;   // Chinese and full-width
    if (c >= 0x80) return 0.6;
    if (c >= '0' && c <= '9') return 0.51;
    if (std::strchr(".,:;", int(c))) return 0.28;
    if (std::strchr("-()[]/ '!|", int(c))) return 0.34;
    if (std::strchr("MW@", int(c))) return 0.95;
    if (std::strchr("m%", int(c))) return 0.84;
    if (c == 'w') return 0.73;
    if (std::strchr("iljI", int(c))) return 0.3;
    if (std::strchr("ftr", int(c))) return 0.37;
    if (c >= 'A' && c <= 'Z') return 0.73;
    return 0.52;
}

bool isWide(char32_t c) { return emsOf(c) >= 1.0; }

// The widths in ems of the pieces between the places where a line may break: beside a
// Chinese character, after a space and before an opening parenthesis.
std::vector<double> piecesOf(const QString& text)
{
    std::vector<double> pieces;
    double piece = 0;
    bool open = false;
    const auto close = [&] {
        if (open) pieces.push_back(piece);
        piece = 0;
        open = false;
    };
    for (const char32_t c : text.toUcs4()) {
        if (isWide(c) || c == '(') close();
        piece += emsOf(c);
        open = true;
        if (isWide(c) || c == ' ') close();
    }
    close();
    return pieces;
}

// The narrowest line, in ems, that holds the text on at most two lines.
double twoLineEms(const QString& text)
{
    const std::vector<double> pieces = piecesOf(text);
    double total = 0;
    for (double p : pieces) total += p;
    double best = total;
    double first = 0;
    for (double p : pieces) {
        first += p;
        best = std::min(best, std::max(first, total - first));
    }
    return best;
}

// The width in ems of a reading's text in UTF-8 on one line.
double oneLineEms(const char* text, size_t length)
{
    double ems = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) ems += emsOf(b);
        else if (b >= 0xE0) ems += 1.0;
        else if (b >= 0xC0) ems += 0.6;
    }
    return ems;
}

int twipsOf(double ems, int halfPoints) { return int(std::ceil(ems * halfPoints * 10.0 * kSlack)); }

int paddingOf(pugi::xml_node table)
{
    const pugi::xml_node mar = table.child("w:tblPr").child("w:tblCellMar");
    return mar.child("w:left").attribute("w:w").as_int(kDefaultPaddingTwips)
         + mar.child("w:right").attribute("w:w").as_int(kDefaultPaddingTwips);
}

// A cell and the columns of the table's grid it covers, [first, last).
struct Placed {
    pugi::xml_node cell;
    size_t first, last;
    int need;      // twips of text
    int oneLine;   // twips of a heading's text on one line (0: not a heading)
};

// Widens the columns of single-column headings to their one-line widths, the cheapest first,
// as far as the widths stay within room (twips).
void widenHeadings(const std::vector<Placed>& placed, int extra, int room, std::vector<int>& widths)
{
    std::vector<const Placed*> headings;
    for (const Placed& p : placed)
        if (p.last == p.first + 1 && p.oneLine + extra > widths[p.first]) headings.push_back(&p);
    std::stable_sort(headings.begin(), headings.end(), [&](const Placed* a, const Placed* b) {
        return a->oneLine - widths[a->first] < b->oneLine - widths[b->first];
    });
    int total = 0;
    for (int w : widths) total += w;
    for (const Placed* p : headings) {
        const int lack = p->oneLine + extra - widths[p->first];
        if (lack <= 0 || total + lack > room) continue;
        widths[p->first] += lack;
        total += lack;
    }
}

// What the cell's text needs at its font sizes, each paragraph on at most two lines or on one.
int headingNeed(pugi::xml_node cell, const WordDocument::FontSizes& sizes, bool oneLine = false)
{
    int need = 0;
    for (pugi::xml_node p : cell.children("w:p")) {
        int size = sizes.of({}, p);
        for (pugi::xml_node r : p.children("w:r")) size = std::max(size, sizes.of(r, p));
        const QString text = wordxml::textOf(p);
        const QByteArray utf8 = text.toUtf8();
        const double ems = oneLine ? oneLineEms(utf8.constData(), size_t(utf8.size())) : twoLineEms(text);
        need = std::max(need, twipsOf(ems, size));
    }
    return need;
}

// What the widest reading of each column of the bulk rows needs at its prototype cell's size.
std::vector<int> bulkNeeds(const WordBulkRows& rows, const std::vector<pugi::xml_node>& prototypes,
                           const WordDocument::FontSizes& sizes)
{
    std::vector<double> ems(prototypes.size(), 0.0);
    size_t k = 0;
    rows.forEach(0, rows.cellCount(), [&](const char* text, size_t length) {
        if (k < ems.size()) ems[k] = std::max(ems[k], oneLineEms(text, length));
        k = (k + 1) % size_t(rows.columns());
    });
    std::vector<int> needs(prototypes.size());
    for (size_t c = 0; c < prototypes.size(); ++c) {
        const pugi::xml_node p = prototypes[c].child("w:p");
        needs[c] = std::max(twipsOf(ems[c], sizes.of(p.child("w:r"), p)), headingNeed(prototypes[c], sizes));
    }
    return needs;
}

} // namespace

double oneLineWidth(const QString& text, double points)
{
    const QByteArray utf8 = text.toUtf8();
    return twipsOf(oneLineEms(utf8.constData(), size_t(utf8.size())), int(std::ceil(points * 2.0))) / 20.0;
}

double twoLineWidth(const QString& text, double points)
{
    return twipsOf(twoLineEms(text), int(std::ceil(points * 2.0))) / 20.0;
}

double defaultCellExtra() { return (2 * kDefaultPaddingTwips + kBorderTwips) / 20.0; }

void WordTable::setCellPadding(double points)
{
    pugi::xml_node mar = wordxml::ensure(wordxml::properties(m_table, "w:tblPr"), "w:tblCellMar");
    const int twips = int(std::lround(points * 20.0));
    for (const char* side : {"w:left", "w:right"}) {
        pugi::xml_node e = mar.child(side) ? mar.child(side) : mar.append_child(side);
        e.remove_attributes();
        e.append_attribute("w:w") = twips;
        e.append_attribute("w:type") = "dxa";
    }
}

void WordTable::autoFitContent(double room)
{
    const WordDocument::FontSizes sizes = m_doc->fontSizes();
    const std::vector<int> edges = wordxml::columnEdges(m_table);
    std::vector<Placed> placed;
    for (pugi::xml_node tr : m_table.children("w:tr")) {
        std::vector<pugi::xml_node> cells;
        for (pugi::xml_node tc : tr.children("w:tc")) cells.push_back(tc);
        const WordBulkRows* bulk = m_doc->bulkRowsOf(tr);
        const std::vector<int> needs = bulk ? bulkNeeds(*bulk, cells, sizes) : std::vector<int>();
        int pos = 0;
        for (size_t c = 0; c < cells.size(); ++c) {
            const size_t first = wordxml::nearestEdge(edges, pos);
            pos += wordxml::cellWidth(cells[c]);
            const bool heading = !bulk && !wordxml::continuesMerge(cells[c]);
            const int need = bulk ? needs[c] : heading ? headingNeed(cells[c], sizes) : 0;
            const int oneLine = heading ? headingNeed(cells[c], sizes, true) : 0;
            placed.push_back({cells[c], first, std::max(first + 1, wordxml::nearestEdge(edges, pos)), need, oneLine});
        }
    }
    const int extra = paddingOf(m_table) + kBorderTwips;
    std::vector<int> widths(std::max<size_t>(1, edges.size() - 1), extra);
    for (const Placed& p : placed)
        if (p.last == p.first + 1) widths[p.first] = std::max(widths[p.first], p.need + extra);
    // A cell over several columns widens them evenly when they are too narrow for it.
    for (const Placed& p : placed) {
        int have = 0;
        for (size_t g = p.first; g < p.last; ++g) have += widths[g];
        const int lack = p.need + extra - have;
        if (p.last == p.first + 1 || lack <= 0) continue;
        const int span = int(p.last - p.first);
        for (size_t g = p.first; g < p.last; ++g) widths[g] += (lack + span - 1) / span;
    }
    if (room > 0.0) widenHeadings(placed, extra, int(room * 20.0), widths);
    for (const Placed& p : placed) {
        int width = 0;
        for (size_t g = p.first; g < p.last; ++g) width += widths[g];
        wordxml::setCellWidth(p.cell, width);
    }
}

double WordTable::width() const
{
    int widest = 0;
    for (pugi::xml_node tr : m_table.children("w:tr")) {
        int row = 0;
        for (pugi::xml_node tc : tr.children("w:tc")) row += wordxml::cellWidth(tc);
        widest = std::max(widest, row);
    }
    return widest / 20.0;
}

namespace {

// The font sizes of a table's texts and paragraph marks, in half points, as they are: those
// that take their size from a paragraph style used in this table alone are scaled through
// the style, so that the many cells of bulk rows carry no sizes of their own.
struct TableSizes {
    struct Direct {
        pugi::xml_node rPr;
        int halfPoints;
    };
    std::vector<Direct> direct;
    std::map<std::string, int> styles;
};

bool hasOwnSize(pugi::xml_node rPr) { return rPr.child("w:sz"); }

// The paragraph styles that paragraphs outside the table use.
std::set<std::string> stylesOutside(pugi::xml_node table)
{
    std::set<std::string> used;
    pugi::xml_node body = table;
    while (body.parent() && std::strcmp(body.name(), "w:body") != 0) body = body.parent();
    for (pugi::xpath_node x : body.select_nodes(".//w:pStyle")) {
        pugi::xml_node n = x.node();
        while (n && n != table) n = n.parent();
        if (!n) used.insert(x.node().attribute("w:val").as_string());
    }
    return used;
}

TableSizes sizesOf(pugi::xml_node table, const WordDocument::FontSizes& sizes)
{
    TableSizes t;
    const std::set<std::string> outside = stylesOutside(table);
    for (pugi::xpath_node x : table.select_nodes(".//w:p")) {
        const pugi::xml_node p = x.node();
        const std::string style = p.child("w:pPr").child("w:pStyle").attribute("w:val").as_string();
        bool own = hasOwnSize(p.child("w:pPr").child("w:rPr"));
        for (pugi::xml_node r : p.children("w:r")) own = own || hasOwnSize(r.child("w:rPr"));
        if (!own && !style.empty() && !outside.count(style) && sizes.ofStyle.count(style)) {
            t.styles[style] = sizes.ofStyle.at(style);
            continue;
        }
        for (pugi::xml_node r : p.children("w:r"))
            t.direct.push_back({wordxml::properties(r, "w:rPr"), sizes.of(r, p)});
        t.direct.push_back({wordxml::ensure(wordxml::properties(p, "w:pPr"), "w:rPr"), sizes.of({}, p)});
    }
    return t;
}

double scaledPoints(int halfPoints, double factor) { return std::max(1.0, std::floor(halfPoints * factor + 1e-9)) / 2.0; }

// Every size times the factor, rounded down to half points.
void applyScale(WordDocument& doc, const TableSizes& sized, double factor)
{
    for (const TableSizes::Direct& d : sized.direct) {
        WordFont f;
        f.size = scaledPoints(d.halfPoints, factor);
        wordxml::applyFont(d.rPr, f);
    }
    for (const auto& [style, halfPoints] : sized.styles)
        doc.SetStyleFontSize(QString::fromStdString(style), scaledPoints(halfPoints, factor));
}

} // namespace

bool WordTable::shrinkToWidth(double points, double smallestFactor)
{
    if (width() <= points) return true;
    const TableSizes sized = sizesOf(m_table, m_doc->fontSizes());
    // Each step shrinks the type by at least 3 %, by as much as the width is over.
    double factor = 1.0;
    while (factor > smallestFactor) {
        factor = std::max(smallestFactor, factor * std::min(0.97, points / width()));
        applyScale(*m_doc, sized, factor);
        autoFitContent();
        if (width() <= points) return true;
        if (factor < 0.2) break;
    }
    applyScale(*m_doc, sized, 1.0);
    autoFitContent();
    return false;
}

} // namespace office
