// A range of the document drawn as a picture (Range.CopyAsPicture): its paragraphs, tables
// and pictures are laid out as rich text over the page's text width.

#include "platform/office/worddocument.h"

#include "platform/office/dispatcherror.h"
#include "platform/office/wordxml.h"

#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <vector>

namespace office {

namespace {

constexpr int kTwipsPerPixel = 15;   // 1440 twips an inch at 96 dots per inch
// An inch is 914400 EMU, which at 96 dots per inch makes 9525 a pixel.
constexpr long long kEmuPerPixel = 9525;

// Names are compared with their prefix as written. A null node has an empty name and so matches
// none of the tags asked for here.
bool is(pugi::xml_node n, const char* name) { return !std::strcmp(n.name(), name); }

// Turns the formatting written directly in rPr into inline CSS. A property that is absent adds
// nothing, so the value of the enclosing span shows through, and a null rPr gives an empty string.
QString runStyle(pugi::xml_node rPr)
{
    QString css;
    if (pugi::xml_node f = rPr.child("w:rFonts")) {
        // The East Asian face wins over the ascii one, since the CSS names a single family for the
        // whole run.
        const char* face = f.attribute("w:eastAsia").as_string(f.attribute("w:ascii").as_string());
        if (*face)
            css += QStringLiteral("font-family:'%1';").arg(QString::fromUtf8(face).toHtmlEscaped());
    }
    // w:sz counts half points: a value of 21 gives 10.5pt.
    if (pugi::xml_node sz = rPr.child("w:sz"))
        css += QStringLiteral("font-size:%1pt;").arg(sz.attribute("w:val").as_int() / 2.0);
    // A w:b without w:val means bold, hence the default of "1".
    if (pugi::xml_node b = rPr.child("w:b"); b && b.attribute("w:val").as_string("1")[0] != '0')
        css += QStringLiteral("font-weight:bold;");
    if (pugi::xml_node c = rPr.child("w:color"); c && std::strcmp(c.attribute("w:val").as_string(), "auto"))
        css += QStringLiteral("color:#%1;").arg(QString::fromUtf8(c.attribute("w:val").as_string()));
    if (pugi::xml_node u = rPr.child("w:u"); u && std::strcmp(u.attribute("w:val").as_string(), "none"))
        css += QStringLiteral("text-decoration:underline;");
    return css;
}

// Builds the rich text of a range and the pictures it shows.
class RangeHtml {
public:
    // Only references are kept, so the package, the relationships and the target document must
    // outlive this object.
    RangeHtml(const OpcPackage& package, const pugi::xml_document& rels, QTextDocument& out)
        : m_package(package), m_rels(rels), m_out(out) {}

    // Walks the siblings from first up to and including last; a null last means up to the final
    // sibling. Content controls are unwrapped by recursion, and table() calls back here for each
    // cell, so nested tables work too. Other elements, such as w:tcPr or w:sectPr, are passed
    // over.
    QString blocks(pugi::xml_node first, pugi::xml_node last)
    {
        QString html;
        for (pugi::xml_node n = first; n; n = n.next_sibling()) {
            if (is(n, "w:p"))
                html += paragraph(n);
            else if (is(n, "w:tbl"))
                html += table(n);
            else if (is(n, "w:sdt"))
                html += blocks(n.child("w:sdtContent").first_child(), {});
            if (n == last)
                break;
        }
        return html;
    }

private:
    QString paragraph(pugi::xml_node p)
    {
        // Left alignment is missing from the list on purpose of the lookup below: a value not
        // found here adds no align attribute, and the paragraph stays at the default.
        static const char* align[][2] = {{"center", "center"}, {"right", "right"}, {"end", "right"},
                                         {"both", "justify"}};
        QString attrs = QStringLiteral(" style=\"margin:0;\"");
        const char* jc = p.child("w:pPr").child("w:jc").attribute("w:val").as_string("left");
        for (const auto& a : align)
            if (!std::strcmp(jc, a[0]))
                attrs += QStringLiteral(" align=\"%1\"").arg(QString::fromLatin1(a[1]));
        const QString content = inline_(p);
        // The paragraph mark's formatting goes on an outer span. It gives an empty paragraph the
        // right line height, while the runs' own spans inside override it.
        const QString mark = runStyle(p.child("w:pPr").child("w:rPr"));
        // The three values go in with one arg() call, which replaces all markers in a single pass.
        // With chained calls, a "%2" typed in the document's text could be taken for a marker.
        return QStringLiteral("<p%1><span style=\"%2\">%3</span></p>")
            .arg(attrs, mark, content.isEmpty() ? QStringLiteral("&nbsp;") : content);
    }

    // Runs, also inside links, fields and other wrappers of a paragraph.
    QString inline_(pugi::xml_node parent)
    {
        QString html;
        for (pugi::xml_node c : parent.children()) {
            if (is(c, "w:pPr") || is(c, "w:rPr"))
                continue;
            // Text is taken from runs only; any other element is searched for runs in turn, so a
            // link's text appears at its place in the order of the paragraph.
            if (is(c, "w:r"))
                html += QStringLiteral("<span style=\"%1\">%2</span>").arg(runStyle(c.child("w:rPr")), run(c));
            else
                html += inline_(c);
        }
        return html;
    }

    // Elements not listed here add nothing, so the instruction text of a field (w:instrText) stays
    // out and only its result is shown. Text is escaped because the result is parsed as HTML.
    QString run(pugi::xml_node r)
    {
        QString html;
        for (pugi::xml_node c : r.children()) {
            if (is(c, "w:t"))
                html += QString::fromUtf8(c.text().get()).toHtmlEscaped();
            else if (is(c, "w:tab"))
                html += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
            else if (is(c, "w:br") || is(c, "w:cr"))
                html += QStringLiteral("<br/>");
            else if (is(c, "w:drawing"))
                html += picture(c);
        }
        return html;
    }

    // Adds the picture to the output document under a new name and returns the tag that refers to
    // it. The size comes from the drawing's extent, not from the image's own pixels.
    QString picture(pugi::xml_node drawing)
    {
        pugi::xml_node extent = drawing.first_child().child("wp:extent");
        // An extent of 952500 EMU gives 100 pixels. The lower bound of 1 keeps a missing or tiny
        // extent from producing an image with no area.
        const int w = int(std::max(1LL, extent.attribute("cx").as_llong() / kEmuPerPixel));
        const int h = int(std::max(1LL, extent.attribute("cy").as_llong() / kEmuPerPixel));
        pugi::xpath_node blip = drawing.select_node(".//a:blip");
        const char* id = blip.node().attribute("r:embed").as_string();
        QImage image;
        // Targets are taken relative to word/, so media/image1.png is read from
        // word/media/image1.png. When nothing matches or the data cannot be decoded, the image
        // stays null and the frame below replaces it.
        for (pugi::xml_node rel : m_rels.child("Relationships").children("Relationship"))
            if (!std::strcmp(rel.attribute("Id").as_string(), id))
                image.loadFromData(m_package.part(QStringLiteral("word/")
                                                  + QString::fromUtf8(rel.attribute("Target").as_string())));
        if (image.isNull()) {
            // A metafile or a picture Qt cannot read: its frame at its size.
            image = QImage(w, h, QImage::Format_RGB32);
            image.fill(Qt::white);
            // The painter lives only in this block, so painting has ended before the image is
            // handed to the document.
            QPainter frame(&image);
            frame.setPen(Qt::gray);
            // An outline reaches one pixel beyond the given size, so w - 1 and h - 1 keep the
            // right and bottom edges inside the image.
            frame.drawRect(0, 0, w - 1, h - 1);
        }
        // The running number keeps the names apart, so a later picture does not replace an earlier
        // one.
        const QString name = QStringLiteral("picture%1").arg(++m_pictures);
        m_out.addResource(QTextDocument::ImageResource, QUrl(name), image);
        return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\"/>").arg(name).arg(w).arg(h);
    }

    QString table(pugi::xml_node tbl)
    {
        // The top edge alone decides whether the whole table gets a frame. A table that states no
        // top border of its own counts as framed.
        const char* top = tbl.child("w:tblPr").child("w:tblBorders").child("w:top").attribute("w:val").as_string("single");
        const bool framed = std::strcmp(top, "nil") && std::strcmp(top, "none");
        QString html = QStringLiteral("<table border=\"%1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" "
                                      "style=\"border-collapse:collapse;border-color:#000000;\">")
                           .arg(framed ? 1 : 0);
        for (pugi::xml_node tr : tbl.children("w:tr")) {
            html += QStringLiteral("<tr>");
            // Cell widths as shares of the row, so that the table keeps to the text width.
            int rowWidth = 0;
            for (pugi::xml_node tc : tr.children("w:tc"))
                rowWidth += tc.child("w:tcPr").child("w:tcW").attribute("w:w").as_int();
            for (pugi::xml_node tc : tr.children("w:tc")) {
                const int span = std::max(1, tc.child("w:tcPr").child("w:gridSpan").attribute("w:val").as_int(1));
                const int twips = tc.child("w:tcPr").child("w:tcW").attribute("w:w").as_int();
                // Widths of 3000 and 6000 give 33 and 66 percent, rounded down. If the row states
                // no widths, the result is 0 and the attribute is left out below.
                const int width = rowWidth > 0 ? 100 * twips / rowWidth : 0;
                // A w:vMerge without a value continues the cell above. It is drawn as a blank cell
                // of its own, not as part of a row span.
                const bool merged = tc.child("w:tcPr").child("w:vMerge")
                                 && !tc.child("w:tcPr").child("w:vMerge").attribute("w:val");
                // The cell's content must be the last argument: these calls are chained, and a
                // later one would also replace markers that occur in the content.
                html += QStringLiteral("<td colspan=\"%1\"%2>%3</td>")
                            .arg(span)
                            .arg(width > 0 ? QStringLiteral(" width=\"%1%\"").arg(width) : QString())
                            .arg(merged ? QStringLiteral("&nbsp;") : blocks(tc.first_child(), {}));
            }
            html += QStringLiteral("</tr>");
        }
        return html + QStringLiteral("</table>");
    }

    const OpcPackage& m_package;
    const pugi::xml_document& m_rels;
    QTextDocument& m_out;
    int m_pictures = 0;
};

} // namespace

// Finds the first and last block of the range, turns them into HTML, lays that out at the page's
// text width and paints it on white. Throws DispatchError when the bookmark does not exist or
// there is nothing to draw.
QImage WordDocument::RenderRange(const WordRange& range) const
{
    const QString empty = QStringLiteral("区域为空，无法复制为图片。");
    pugi::xml_node first;
    pugi::xml_node last;
    switch (range.kind) {
    case WordRange::Story:
        first = body().first_child();
        break;
    case WordRange::Table:
        // Setting last as well stops blocks() after this table; otherwise it would go on with
        // whatever follows.
        first = last = range.node;
        break;
    case WordRange::Cell:
        first = range.node.first_child();
        break;
    case WordRange::Bookmark: {
        pugi::xml_node start = bookmarkStart(range.bookmark);
        if (!start)
            throw DispatchError(QStringLiteral("集合所要求的成员不存在。"));
        // The start and end of a bookmark are paired by w:id; the end carries no name.
        const int id = start.attribute("w:id").as_int();
        int atoms = 0;
        // The paragraphs from the bookmark's start to its end; empty when nothing lies between.
        first = start.parent();
        for (pugi::xml_node p = first; p && !last; p = p.next_sibling()) {
            // In the first paragraph counting begins at the bookmark's start, in later ones at
            // their first child. The count only tells whether the bookmark is empty: the picture
            // shows its paragraphs whole.
            for (pugi::xml_node c = p == first ? start : p.first_child(); c; c = c.next_sibling()) {
                if (is(c, "w:bookmarkEnd") && c.attribute("w:id").as_int() == id) {
                    last = p;
                    break;
                }
                atoms += wordxml::atomCount(c);
            }
        }
        if (atoms == 0)
            throw DispatchError(empty);
        break;
    }
    // An insertion point or a null range covers no content.
    default:
        throw DispatchError(empty);
    }

    QTextDocument text;
    text.setDocumentMargin(4);
    RangeHtml html(m_package, m_rels, text);
    const QString content = html.blocks(first, last);
    // An empty paragraph still yields a "&nbsp;" paragraph, so this is reached only when the range
    // holds no paragraph or table at all.
    if (content.isEmpty())
        throw DispatchError(empty);
    text.setHtml(content);
    // The width must be set before size() is read, because the height depends on where lines wrap.
    // A text width of 9000 twips gives 600 pixels.
    text.setTextWidth(textWidth() / kTwipsPerPixel);
    const QSizeF size = text.size();
    // Rounding up keeps a fractional last row or column of the layout from being cut off.
    QImage image(int(std::ceil(size.width())), int(std::ceil(size.height())), QImage::Format_ARGB32);
    // 3780 dots a metre is 96 dots per inch, the same scale as the pixel constants above.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    // A new QImage has undefined pixels, so it has to be filled before the text is drawn over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    text.drawContents(&painter);
    return image;
}

} // namespace office
