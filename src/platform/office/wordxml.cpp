/*
 * Reads and edits the XML of a Word document in place, addressing a paragraph's content by offsets
 * in atoms: one per UTF-16 unit of text, one for a tab, break or picture, one for a whole field or
 * hyperlink. Reading, inserting and removing at an offset rest on the same atom counts, and edits
 * split runs so that the offset falls between two nodes. Formatting goes through properties, which
 * finds or makes the property element, and ensure, which puts a child at its schema place. Table
 * helpers derive column edges from cell widths in twips.
 */
#include "platform/office/wordxml.h"

#include "platform/office/xmltext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace office::wordxml {

namespace {

// Schema order of the property children this layer writes.
const std::vector<const char*>& orderOf(const char* props)
{
    // Word expects property children in schema sequence, so a name that ensure is to place must
    // stand at its right position in these lists.
    static const std::vector<const char*> rPr = {"w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i",
                                                 "w:iCs", "w:color", "w:sz", "w:szCs", "w:u"};
    static const std::vector<const char*> pPr = {
        "w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:widowControl", "w:numPr",
        "w:pBdr", "w:shd", "w:tabs", "w:spacing", "w:ind", "w:jc", "w:textAlignment",
        "w:outlineLvl", "w:rPr", "w:sectPr"};
    static const std::vector<const char*> tcPr = {"w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge",
                                                  "w:vMerge", "w:tcBorders", "w:shd", "w:noWrap",
                                                  "w:tcMar", "w:textDirection", "w:tcFitText",
                                                  "w:vAlign", "w:hideMark"};
    static const std::vector<const char*> tblPr = {
        "w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize",
        "w:tblStyleColBandSize", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd",
        "w:tblBorders", "w:shd", "w:tblLayout", "w:tblCellMar", "w:tblLook"};
    static const std::vector<const char*> trPr = {"w:cnfStyle", "w:gridBefore", "w:gridAfter",
                                                  "w:cantSplit", "w:trHeight", "w:tblHeader"};
    static const std::vector<const char*> sectPr = {
        "w:headerReference", "w:footerReference", "w:footnotePr", "w:endnotePr", "w:type",
        "w:pgSz", "w:pgMar", "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType",
        "w:cols", "w:formProt", "w:vAlign", "w:noEndnote", "w:titlePg", "w:textDirection",
        "w:bidi", "w:rtlGutter", "w:docGrid"};
    // For other parents every name ranks 0 in this empty list, so ensure simply appends.
    static const std::vector<const char*> none;
    if (!std::strcmp(props, "w:rPr")) return rPr;
    if (!std::strcmp(props, "w:pPr")) return pPr;
    if (!std::strcmp(props, "w:tcPr")) return tcPr;
    if (!std::strcmp(props, "w:tblPr")) return tblPr;
    if (!std::strcmp(props, "w:trPr")) return trPr;
    if (!std::strcmp(props, "w:sectPr")) return sectPr;
    return none;
}

int rank(const std::vector<const char*>& order, const char* name)
{
    for (size_t i = 0; i < order.size(); ++i)
        if (!std::strcmp(order[i], name))
            return int(i);
    // An unlisted name ranks behind all listed ones: listed children are inserted before it, and
    // it is itself appended at the end.
    return int(order.size());
}

bool isContent(const char* name)
{
    return !std::strcmp(name, "w:t") || !std::strcmp(name, "w:tab") || !std::strcmp(name, "w:br")
        || !std::strcmp(name, "w:cr") || !std::strcmp(name, "w:drawing")
        || !std::strcmp(name, "w:sym") || !std::strcmp(name, "w:noBreakHyphen")
        || !std::strcmp(name, "w:pict") || !std::strcmp(name, "w:object");
}

int contentAtoms(pugi::xml_node c)
{
    // QString counts UTF-16 units, so a character outside the basic plane takes two atoms, just as
    // textAtoms counts it.
    if (!std::strcmp(c.name(), "w:t"))
        return int(QString::fromUtf8(c.text().get()).size());
    return isContent(c.name()) ? 1 : 0;
}

void setText(pugi::xml_node t, const QString& text)
{
    t.text().set(text.toUtf8().constData());
    // Without this attribute leading and trailing spaces of the text may be dropped, which matters
    // when a split leaves a piece such as "He said ".
    if (!t.attribute("xml:space"))
        t.append_attribute("xml:space") = "preserve";
}

// Splits the run so that a new run starts at character offset within it; returns the new run.
pugi::xml_node splitRun(pugi::xml_node run, int offset)
{
    // Both halves keep the same formatting, as the run properties are copied before any content
    // arrives.
    pugi::xml_node second = run.parent().insert_child_after("w:r", run);
    if (pugi::xml_node rPr = run.child("w:rPr"))
        second.append_copy(rPr);
    int pos = 0;
    pugi::xml_node c = run.first_child();
    while (c) {
        // Taken before the move, because afterwards c has its siblings in the second run.
        pugi::xml_node next = c.next_sibling();
        if (std::strcmp(c.name(), "w:rPr") != 0) {
            const int n = contentAtoms(c);
            if (pos >= offset) {
                second.append_move(c);
            } else if (pos + n > offset) {
                // Only a w:t can have more than one atom and so straddle the offset. With "abcd"
                // and a tab split at 2, "ab" stays, "cd" opens the new run, and the tab, now at
                // position 4, moves behind it.
                const QString text = QString::fromUtf8(c.text().get());
                const int cut = offset - pos;
                setText(c, text.left(cut));
                setText(second.append_child("w:t"), text.mid(cut));
            }
            pos += n;
        }
        c = next;
    }
    return second;
}

} // namespace

pugi::xml_node ensure(pugi::xml_node props, const char* name)
{
    if (pugi::xml_node existing = props.child(name))
        return existing;
    const auto& order = orderOf(props.name());
    const int r = rank(order, name);
    // Inserts before the first child of higher rank. With w:b and w:sz present, w:color (rank 6)
    // passes w:b (2) and lands before w:sz (7).
    for (pugi::xml_node c = props.first_child(); c; c = c.next_sibling())
        if (rank(order, c.name()) > r)
            return props.insert_child_before(name, c);
    return props.append_child(name);
}

pugi::xml_node properties(pugi::xml_node owner, const char* name)
{
    if (pugi::xml_node existing = owner.child(name))
        return existing;
    // Word wants the properties ahead of the content, hence prepended.
    return owner.prepend_child(name);
}

void applyFont(pugi::xml_node rPr, const WordFont& font)
{
    // Fields of the font that are not set leave the run's formatting as it is, so a caller can
    // change the size alone.
    if (font.name) {
        pugi::xml_node f = ensure(rPr, "w:rFonts");
        f.remove_attributes();
        const QByteArray n = xmlUtf8(*font.name);
        for (const char* a : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"})
            f.append_attribute(a) = n.constData();
    }
    if (font.bold) {
        for (const char* b : {"w:b", "w:bCs"}) {
            pugi::xml_node e = ensure(rPr, b);
            e.remove_attributes();
            // The bare element means bold; an explicit 0 is written for false so that bold
            // inherited from a style is switched off too, which removing the element would not do.
            if (!*font.bold)
                e.append_attribute("w:val") = "0";
        }
    }
    if (font.color) {
        const unsigned c = *font.color;
        char hex[8];
        // The colour number holds red in its lowest byte, while the file wants red first: 255
        // becomes FF0000.
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        pugi::xml_node e = ensure(rPr, "w:color");
        e.remove_attributes();
        e.append_attribute("w:val") = hex;
    }
    if (font.size) {
        // The file stores half points: 10.5 points give 21.
        const int halfPoints = int(std::lround(*font.size * 2.0));
        for (const char* s : {"w:sz", "w:szCs"}) {
            pugi::xml_node e = ensure(rPr, s);
            e.remove_attributes();
            e.append_attribute("w:val") = halfPoints;
        }
    }
}

void setAlignment(pugi::xml_node paragraph, int alignment)
{
    static const char* values[] = {"left", "center", "right", "both"};
    pugi::xml_node jc = ensure(properties(paragraph, "w:pPr"), "w:jc");
    jc.remove_attributes();
    // Values outside 0 to 3 fall back to left.
    jc.append_attribute("w:val") = values[(alignment >= 0 && alignment <= 3) ? alignment : 0];
}

void setSingleLineSpacing(pugi::xml_node paragraph)
{
    pugi::xml_node spacing = ensure(properties(paragraph, "w:pPr"), "w:spacing");
    // Only the line attributes are replaced, so spacing before and after the paragraph survives.
    // With the rule "auto" the value counts 240ths of a line, 240 being single spacing.
    spacing.remove_attribute("w:line");
    spacing.remove_attribute("w:lineRule");
    spacing.append_attribute("w:line") = "240";
    spacing.append_attribute("w:lineRule") = "auto";
}

int atomCount(pugi::xml_node child)
{
    const char* name = child.name();
    if (!std::strcmp(name, "w:r")) {
        int n = 0;
        for (pugi::xml_node c : child.children())
            n += contentAtoms(c);
        return n;
    }
    // A field or link counts as one atom whatever its text, so offsets never point inside it and
    // it is removed as a whole.
    if (!std::strcmp(name, "w:fldSimple") || !std::strcmp(name, "w:hyperlink"))
        return 1;
    return 0;
}

int paragraphLength(pugi::xml_node paragraph)
{
    int n = 0;
    for (pugi::xml_node c : paragraph.children())
        n += atomCount(c);
    return n;
}

pugi::xml_node contentAt(pugi::xml_node paragraph, int offset)
{
    int pos = 0;
    for (pugi::xml_node c : paragraph.children()) {
        const int n = atomCount(c);
        if (offset >= pos + n) {
            pos += n;
            continue;
        }
        if (std::strcmp(c.name(), "w:r") != 0)
            return c;
        for (pugi::xml_node a : c.children()) {
            // The position is advanced first, so the test asks whether the offset lies before the
            // end of this atom. With "abc" and a tab, offset 3 is not below 3 and goes on to the
            // tab, which ends at 4.
            pos += contentAtoms(a);
            if (offset < pos)
                return a;
        }
    }
    return {};
}

// Returns the child that starts at the offset, splitting a run if needed, so a call may change the
// paragraph and nodes held by the caller may then contain only the first half. Null means the
// offset is at or past the end.
pugi::xml_node boundaryAt(pugi::xml_node paragraph, int offset)
{
    int pos = 0;
    for (pugi::xml_node c = paragraph.first_child(); c; c = c.next_sibling()) {
        const int n = atomCount(c);
        // Children without atoms, such as w:pPr, are passed over, so an insertion at offset 0
        // still comes after the paragraph properties.
        if (n == 0)
            continue;
        if (offset <= pos)
            return c;
        // Reached only inside a run, since other children have at most one atom.
        if (offset < pos + n)
            return splitRun(c, offset - pos);
        pos += n;
    }
    return {};
}

pugi::xml_node insertAt(pugi::xml_node paragraph, int offset, const pugi::xml_node& prototype)
{
    pugi::xml_node before = boundaryAt(paragraph, offset);
    return before ? paragraph.insert_copy_before(prototype, before)
                  : paragraph.append_copy(prototype);
}

bool removeAt(pugi::xml_node paragraph, int offset)
{
    // The offset just past the content stands for the paragraph mark; removing it joins the next
    // paragraph to this one. That needs a w:p as the direct next sibling, otherwise nothing
    // changes and false is returned.
    if (offset >= paragraphLength(paragraph)) {
        pugi::xml_node next = paragraph.next_sibling();
        if (!next || std::strcmp(next.name(), "w:p") != 0)
            return false;
        // The joined paragraph keeps the properties of the mark that remains.
        if (pugi::xml_node own = paragraph.child("w:pPr"))
            paragraph.remove_child(own);
        for (pugi::xml_node c = next.first_child(); c;) {
            pugi::xml_node n = c.next_sibling();
            if (!std::strcmp(c.name(), "w:pPr"))
                paragraph.prepend_move(c);
            else
                paragraph.append_move(c);
            c = n;
        }
        paragraph.parent().remove_child(next);
        return true;
    }
    pugi::xml_node start = boundaryAt(paragraph, offset);
    if (!start)
        return false;
    if (!std::strcmp(start.name(), "w:r")) {
        // Narrows the run to the single atom to be removed. Removing offset 1 of "Hello" first
        // splits it into "H" and "ello", then "ello" into "e" and "llo", and drops "e".
        if (atomCount(start) > 1)
            splitRun(start, 1);
        paragraph.remove_child(start);
    } else {
        paragraph.remove_child(start);
    }
    return true;
}

int textAtoms(const QString& text)
{
    // Measures the same converted text that appendTextRun writes, where each unit becomes one
    // character, break or tab, so the result equals the atoms of that run.
    return int(xmlText(text).size());
}

pugi::xml_node appendTextRun(pugi::xml_node parent, const QString& text, pugi::xml_node rPr)
{
    pugi::xml_node run = parent.append_child("w:r");
    if (rPr)
        run.append_copy(rPr);
    QString pending;
    auto flush = [&] {
        if (!pending.isEmpty())
            setText(run.append_child("w:t"), pending);
        pending.clear();
    };
    for (QChar ch : xmlText(text)) {
        // Breaks and tabs are elements of their own, so the text gathered so far is written first
        // to keep the order.
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QLatin1Char('\v')) {
            flush();
            run.append_child("w:br");
        } else if (ch == QLatin1Char('\t')) {
            flush();
            run.append_child("w:tab");
        } else {
            pending += ch;
        }
    }
    flush();
    return run;
}

QString textOf(pugi::xml_node node)
{
    if (!std::strcmp(node.name(), "w:t"))
        return QString::fromUtf8(node.text().get());
    if (!std::strcmp(node.name(), "w:tab"))
        return QStringLiteral("\t");
    if (!std::strcmp(node.name(), "w:br") || !std::strcmp(node.name(), "w:cr"))
        return QStringLiteral("\n");
    // Field codes are not visible text, and the tab stops in w:pPr are also named w:tab and would
    // otherwise be read as tab characters.
    if (!std::strcmp(node.name(), "w:instrText") || !std::strcmp(node.name(), "w:pPr"))
        return {};
    QString out;
    bool firstParagraph = true;
    for (pugi::xml_node c : node.children()) {
        if (!std::strcmp(c.name(), "w:p")) {
            // The newline separates paragraphs, so a cell with one paragraph yields none at its
            // end. Symbols and pictures can count as atoms yet give no text here, so positions in
            // this string are not always paragraph offsets.
            if (!firstParagraph)
                out += QLatin1Char('\n');
            firstParagraph = false;
        }
        out += textOf(c);
    }
    return out;
}

// A cell without a stored width counts as 0.
int cellWidth(pugi::xml_node cell) { return cell.child("w:tcPr").child("w:tcW").attribute("w:w").as_int(); }

void setCellWidth(pugi::xml_node cell, int twips)
{
    pugi::xml_node w = ensure(properties(cell, "w:tcPr"), "w:tcW");
    w.remove_attributes();
    w.append_attribute("w:w") = twips;
    w.append_attribute("w:type") = "dxa";
}

bool continuesMerge(pugi::xml_node cell)
{
    pugi::xml_node v = cell.child("w:tcPr").child("w:vMerge");
    // A w:vMerge without a value continues the merge above, as does any value but "restart".
    return v && std::strcmp(v.attribute("w:val").as_string(), "restart") != 0;
}

std::vector<int> columnEdges(pugi::xml_node table)
{
    // The left edge is always present, so the result is never empty and nearestEdge has an index
    // to return.
    std::vector<int> edges{0};
    for (pugi::xml_node tr : table.children("w:tr")) {
        int pos = 0;
        for (pugi::xml_node tc : tr.children("w:tc")) edges.push_back(pos += cellWidth(tc));
    }
    std::sort(edges.begin(), edges.end());
    std::vector<int> merged;
    for (int e : edges)
        if (merged.empty() || e - merged.back() > 3) merged.push_back(e);
    return merged;
}

size_t nearestEdge(const std::vector<int>& edges, int pos)
{
    size_t best = 0;
    for (size_t i = 0; i < edges.size(); ++i)
        if (std::abs(edges[i] - pos) < std::abs(edges[best] - pos)) best = i;
    return best;
}

} // namespace office::wordxml
