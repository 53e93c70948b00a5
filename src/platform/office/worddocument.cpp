#include "platform/office/worddocument.h"

#include "platform/office/dispatcherror.h"
#include "platform/office/wordxml.h"
#include "platform/office/xmltext.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <sstream>

namespace office {

namespace {

// Part names serve as package keys and carry no leading slash, unlike the PartName values in the
// content types.
const QString kDocumentPart = QStringLiteral("word/document.xml");
const QString kDocumentRels = QStringLiteral("word/_rels/document.xml.rels");
const QString kContentTypes = QStringLiteral("[Content_Types].xml");
// loadPackage replaces this type by the next one, which is what turns a template's main part into
// a document's.
const char* kTemplateType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
const char* kDocumentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char* kFooterType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
// addRelationship appends a short word such as image or footer to this base to form the full
// relationship type.
const QString kRelBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

// Declared once on the root of a blank document and of a new footer, so the elements added below
// them can use the prefixes without declaring them again.
const char* kWordNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

// At 96 dpi one pixel is 914400 / 96 = 9525 EMU.
constexpr long long kEmuPerInch = 914400;

// Measures are twentieths of a point: the A4 page is 11906 wide, and less two margins of 1800 its
// text is 8306. The w:sectPr must stay the last child of the body, so later content goes in front
// of it.
QByteArray blankDocumentXml()
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ")
        + kWordNamespaces
        + "><w:body><w:p/><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
          "<w:pgMar w:top=\"1440\" w:right=\"1800\" w:bottom=\"1440\" w:left=\"1800\" "
          "w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
}

// Raw format adds no indentation or line breaks, so the output holds no white space that the tree
// does not.
std::string serialize(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // The caller writes the one XML declaration of the part.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// Empty bytes count as unreadable, so a caller needs one test for an empty part and for a broken
// one.
bool parse(pugi::xml_document& doc, const QByteArray& bytes)
{
    return bytes.size() > 0 && doc.load_buffer(bytes.constData(), size_t(bytes.size()));
}

// An image ready to be stored: the bytes of the media part, the extension that names it, the
// content type registered for that extension, and the size at which it is shown.
struct Picture {
    QByteArray bytes;
    QString extension;
    QString contentType;
    long long cx = 0;   // EMU
    long long cy = 0;
};

// An enhanced metafile keeps its own frame (in 0.01 mm) as its size.
bool readEmf(const QByteArray& data, Picture& pic)
{
    // The size test comes first, so that the reads below, up to byte 43, stay inside the data. The
    // file must start with record type 1 and carry its signature at byte 40.
    if (data.size() < 88 || qFromLittleEndian<quint32>(data.constData()) != 1
        || data.mid(40, 4) != QByteArray(" EMF", 4))
        return false;
    // The frame is four 32-bit numbers from byte 24 on: left, top, right, bottom.
    const auto frame = [&](int i) { return qFromLittleEndian<qint32>(data.constData() + 24 + 4 * i); };
    const long long w = frame(2) - frame(0);
    const long long h = frame(3) - frame(1);
    // An empty or inverted frame gives no usable size, so the data is left for readRaster to try.
    if (w <= 0 || h <= 0)
        return false;
    pic.bytes = data;
    pic.extension = QStringLiteral("emf");
    pic.contentType = QStringLiteral("image/x-emf");
    // A frame 10000 wide is 100 mm and gives 3600000 EMU.
    pic.cx = w * 360;   // 0.01 mm = 360 EMU
    pic.cy = h * 360;
    return true;
}

// Decodes whatever format Qt can read and encodes it again as PNG, so the package needs just one
// raster content type.
bool readRaster(const QByteArray& data, Picture& pic)
{
    QImage image;
    if (!image.loadFromData(data) || image.isNull())
        return false;
    // Files store whole dots per metre: 3780 stands for 96 dpi.
    const double dpiX = image.dotsPerMeterX() > 0 ? std::round(image.dotsPerMeterX() * 0.0254) : 96.0;
    // Each axis has its own resolution, so a picture with oblong pixels keeps its shape. A value
    // of zero or less counts as 96 dpi, which also keeps the divisions below away from zero.
    const double dpiY = image.dotsPerMeterY() > 0 ? std::round(image.dotsPerMeterY() * 0.0254) : 96.0;
    // The buffer writes directly into pic.bytes, so the encoded file needs no further copy.
    QBuffer buffer(&pic.bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    pic.extension = QStringLiteral("png");
    pic.contentType = QStringLiteral("image/png");
    // 192 pixels at 96 dpi give 192 * 914400 / 96 = 1828800 EMU, two inches.
    pic.cx = std::llround(image.width() * kEmuPerInch / dpiX);
    pic.cy = std::llround(image.height() * kEmuPerInch / dpiY);
    return true;
}

} // namespace

// The selection has no paragraph to stand in until loadPackage places it, so both factories finish
// with that call.
WordDocument::WordDocument() : m_selection(this) {}
WordDocument::~WordDocument() = default;

// The template is read into memory and its file is not written to. The document has no path of its
// own; SaveAs is told one.
std::unique_ptr<WordDocument> WordDocument::fromTemplate(const QString& path)
{
    std::unique_ptr<WordDocument> doc(new WordDocument);
    QString error;
    if (!doc->m_package.loadFile(path, &error))
        throw DispatchError(QStringLiteral("无法打开模板 %1: %2").arg(path, error));
    doc->loadPackage();
    return doc;
}

// Builds the smallest package with a main part and sends it through loadPackage like a template,
// so both kinds of document start in the same state.
std::unique_ptr<WordDocument> WordDocument::blank()
{
    std::unique_ptr<WordDocument> doc(new WordDocument);
    doc->m_package.setPart(kContentTypes,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" + QByteArray(kDocumentType) + "\"/></Types>");
    // The package's own relationships lead a reader to the main part; without this entry the parts
    // would be there but nothing would say which one is the document.
    doc->m_package.setPart(QStringLiteral("_rels/.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    // The list starts empty, so the first relationship added to a blank document gets the id rId1.
    doc->m_package.setPart(kDocumentRels,
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
    doc->m_package.setPart(kDocumentPart, blankDocumentXml());
    doc->loadPackage();
    return doc;
}

// Sets up the state the other methods rely on: parsed trees, free ids, the footer part and the
// selection. The main part and the content types are required, while missing relationships are
// replaced by an empty list.
void WordDocument::loadPackage()
{
    // The parse comes first because body() looks into the tree it fills. XML that is well formed
    // but has no w:body is refused as well.
    if (!parse(m_document, m_package.part(kDocumentPart)) || !body())
        throw DispatchError(QStringLiteral("文档的主体部分无法读取。"));
    if (!parse(m_types, m_package.part(kContentTypes)))
        throw DispatchError(QStringLiteral("文档的内容类型无法读取。"));
    if (!parse(m_rels, m_package.part(kDocumentRels))) {
        // A failed parse can leave part of a tree behind. It is cleared so that addRelationship
        // finds exactly one root to append to.
        m_rels.reset();
        m_rels.append_child("Relationships").append_attribute("xmlns") =
            "http://schemas.openxmlformats.org/package/2006/relationships";
    }
    // A document made from a template is a document, not a template.
    for (pugi::xml_node o : m_types.child("Types").children("Override"))
        if (!std::strcmp(o.attribute("ContentType").as_string(), kTemplateType))
            o.attribute("ContentType") = kDocumentType;
    // Ids of new bookmarks and pictures must not clash with the template's.
    for (pugi::xpath_node n : m_document.select_nodes("//w:bookmarkStart"))
        m_nextBookmarkId = std::max(m_nextBookmarkId, n.node().attribute("w:id").as_int() + 1);
    // The next id is one above the highest found: with pictures 3 and 7 in the template, the next
    // picture is 8.
    for (pugi::xpath_node n : m_document.select_nodes("//wp:docPr"))
        m_nextPictureId = std::max(m_nextPictureId, n.node().attribute("id").as_int() + 1);
    // The footer of the section, when the template has one.
    for (pugi::xml_node ref : finalSectPr().children("w:footerReference")) {
        // A reference without a type counts as the default footer; those for first or even pages
        // are passed over.
        if (std::strcmp(ref.attribute("w:type").as_string("default"), "default") != 0)
            continue;
        // The reference names only a relationship id. The target of that relationship, taken
        // relative to the word folder, gives the part: footer1.xml becomes word/footer1.xml.
        const char* id = ref.attribute("r:id").as_string();
        for (pugi::xml_node rel : m_rels.child("Relationships").children("Relationship"))
            if (!std::strcmp(rel.attribute("Id").as_string(), id))
                m_footerPart = QStringLiteral("word/") + QString::fromUtf8(rel.attribute("Target").as_string());
        // An unreadable footer is treated as absent, so SeekView makes a new one when the footer
        // is first asked for.
        if (!m_footerPart.isEmpty() && !parse(m_footer, m_package.part(m_footerPart)))
            m_footerPart.clear();
    }
    // Comes last because it needs the parsed body and may append a paragraph to it.
    m_selection.placeAtEnd();
}

// Gives a null node when either element is missing. pugixml lets calls on null nodes pass without
// effect, so loadPackage can test the result directly.
pugi::xml_node WordDocument::body() const
{
    return m_document.child("w:document").child("w:body");
}

// Although const, this adds an empty w:sectPr to the tree when the body has none. Callers
// therefore get a node they can write to, and the measuring code falls back on its default sizes.
pugi::xml_node WordDocument::finalSectPr() const
{
    pugi::xml_node sect = body().child("w:sectPr");
    if (!sect)
    {
        pugi::xml_node b = body();
        sect = b.append_child("w:sectPr");
    }
    return sect;
}

namespace {

// Missing sizes fall back on those of the blank document: 11906 - 1800 - 1800 = 8306. The floor of
// 720, half an inch, keeps the width positive: a page of 4000 with the same margins would leave
// 400 and gives 720.
int textWidthOf(pugi::xml_node sect)
{
    const int page = sect.child("w:pgSz").attribute("w:w").as_int(11906);
    const int left = sect.child("w:pgMar").attribute("w:left").as_int(1800);
    const int right = sect.child("w:pgMar").attribute("w:right").as_int(1800);
    return std::max(720, page - left - right);
}

bool isParagraph(pugi::xml_node n) { return !std::strcmp(n.name(), "w:p"); }

// Finds the first page break in the runs directly under the paragraph, or a null node. Runs nested
// deeper, as in a hyperlink, are not searched.
pugi::xml_node pageBreakOf(pugi::xml_node paragraph)
{
    for (pugi::xml_node r : paragraph.children("w:r"))
        for (pugi::xml_node br : r.children("w:br"))
            if (!std::strcmp(br.attribute("w:type").as_string(), "page"))
                return br;
    return {};
}

// The last section is not found this way, because its properties stand in the body itself and not
// in a paragraph.
bool endsSection(pugi::xml_node n) { return isParagraph(n) && n.child("w:pPr").child("w:sectPr"); }

// Either kind of break starts a new page, so SetLandscapePages may cut the document at both.
bool isPageBoundary(pugi::xml_node n) { return endsSection(n) || (isParagraph(n) && pageBreakOf(n)); }

// The paragraph ends a section of these properties; a page break it held gives way to the
// section break, which starts the next page itself.
void endSectionAt(pugi::xml_node paragraph, pugi::xml_node sectPr)
{
    // A paragraph can end only one section, and one that already does so keeps its own properties.
    if (endsSection(paragraph)) return;
    if (pugi::xml_node br = pageBreakOf(paragraph)) {
        // The run is fetched before the break is removed, since the break's handle must not be
        // used afterwards.
        pugi::xml_node run = br.parent();
        run.remove_child(br);
        // A run left with nothing, or with nothing but its formatting, goes too; text beside the
        // break keeps its run.
        if (!run.first_child() || (!run.first_child().next_sibling() && run.child("w:rPr")))
            paragraph.remove_child(run);
    }
    // The copy brings page size, margins and footer references along, so the new section looks
    // like the one it was cut from. Dropping w:type leaves the default, a section that starts on a
    // new page; a copied continuous type would lose the page break that was just removed.
    pugi::xml_node copy = wordxml::properties(paragraph, "w:pPr").append_copy(sectPr);
    copy.remove_child("w:type");
}

// The body's closing w:sectPr is not content, so a paragraph with nothing but that behind it is
// the last.
bool isLastContent(pugi::xml_node n)
{
    for (pugi::xml_node next = n.next_sibling(); next; next = next.next_sibling())
        if (std::strcmp(next.name(), "w:sectPr") != 0) return false;
    return true;
}

// Swaps the sides of a portrait page: 11906 by 16838 becomes 16838 by 11906. A page already wider
// than high is left alone, so a second call does not turn it back. The margins stay as they are.
void turnLandscape(pugi::xml_node sectPr)
{
    pugi::xml_node size = wordxml::ensure(sectPr, "w:pgSz");
    const int w = size.attribute("w:w").as_int(11906);
    const int h = size.attribute("w:h").as_int(16838);
    if (w > h) return;
    // The attributes are written afresh so that each occurs once; others that described the old
    // size go with them.
    size.remove_attributes();
    size.append_attribute("w:w") = h;
    size.append_attribute("w:h") = w;
    size.append_attribute("w:orient") = "landscape";
}

} // namespace

// Measured on the last section, in twentieths of a point. TextWidthAt measures the section a range
// lies in.
int WordDocument::textWidth() const { return textWidthOf(finalSectPr()); }

// Lists the sections in document order, the body's own properties last. The nodes belong to the
// live tree, so writing to them changes the document.
std::vector<pugi::xml_node> WordDocument::sectionProperties() const
{
    std::vector<pugi::xml_node> sections;
    for (pugi::xml_node n : body().children("w:p"))
        if (pugi::xml_node sect = n.child("w:pPr").child("w:sectPr")) sections.push_back(sect);
    sections.push_back(finalSectPr());
    return sections;
}

// A section's properties stand at its end, so the search goes forward, starting with the given
// node itself. When no paragraph ends a section from there on, the node lies in the last one.
pugi::xml_node WordDocument::sectionOf(pugi::xml_node bodyChild) const
{
    for (pugi::xml_node n = bodyChild; n; n = n.next_sibling())
        if (endsSection(n)) return n.child("w:pPr").child("w:sectPr");
    return finalSectPr();
}

// Climbs from a paragraph in a table cell, for example, to the direct child of the body that holds
// it. A range in the footer never meets the body, runs out of parents and is refused.
pugi::xml_node WordDocument::bodyChildOf(const WordRange& range) const
{
    pugi::xml_node n = range.kind == WordRange::Table ? range.node : pointParagraph(range);
    while (n && n.parent() != body()) n = n.parent();
    if (!n) throw DispatchError(QStringLiteral("此命令无效。"));
    return n;
}

// Dividing by 20 turns twentieths of a point into points: 8306 becomes 415.3.
double WordDocument::TextWidthAt(const WordRange& range) const
{
    return textWidthOf(sectionOf(bodyChildOf(range))) / 20.0;
}

// Makes a landscape section of the pages around the range, from the page or section break before
// it to the one behind it. With breaks in paragraphs 2 and 5 and the range in 4, paragraph 2 ends
// a portrait section, 3 to 5 become landscape, and what follows keeps the original properties.
void WordDocument::SetLandscapePages(const WordRange& range)
{
    // A range deep in a table counts as the whole table, since sections can be cut only between
    // children of the body.
    const pugi::xml_node at = bodyChildOf(range);
    pugi::xml_node before = at.previous_sibling();
    while (before && !isPageBoundary(before)) before = before.previous_sibling();
    // The search behind starts at the range's own paragraph, the one in front at its predecessor,
    // so a break in that paragraph closes the landscape pages and does not open them.
    pugi::xml_node after = at;
    while (after && !isPageBoundary(after)) after = after.next_sibling();
    // These properties are the model for both new section ends, so they must still be upright when
    // copied. Turning comes last for that reason.
    const pugi::xml_node original = sectionOf(at);
    if (before) endSectionAt(before, original);
    // Without a page break behind them, or with the document's trailing one, the pages run
    // to the end: the last section (the trailing break stays, for the end to be trimmed).
    if (!after || !isParagraph(after) || isLastContent(after)) {
        turnLandscape(original);
        return;
    }
    // If that paragraph already ends a section, nothing is copied and its own properties are
    // turned. Otherwise the copy is turned, and the original goes on serving the pages behind.
    endSectionAt(after, original);
    turnLandscape(after.child("w:pPr").child("w:sectPr"));
}

// Looks through the whole body, table cells included, and compares names as UTF-8 bytes, so upper
// and lower case differ. The first match in document order is returned, or a null node.
pugi::xml_node WordDocument::bookmarkStart(const QString& name) const
{
    const QByteArray n = xmlUtf8(name);
    for (pugi::xpath_node x : body().select_nodes(".//w:bookmarkStart"))
        if (n == x.node().attribute("w:name").as_string())
            return x.node();
    return {};
}

// Word keeps hidden bookmarks under names that start with an underscore. They are left out of this
// list but can still be found by name.
QStringList WordDocument::bookmarkNames() const
{
    QStringList names;
    for (pugi::xpath_node x : body().select_nodes(".//w:bookmarkStart")) {
        const QString name = QString::fromUtf8(x.node().attribute("w:name").as_string());
        if (!name.startsWith(QLatin1Char('_')))
            names << name;
    }
    return names;
}

bool WordDocument::hasBookmark(const QString& name) const { return bool(bookmarkStart(name)); }

// The range holds the name, not a node. Each use looks the bookmark up again, so the range follows
// a bookmark that AddBookmark has put elsewhere and fails once the name is gone.
WordRange WordDocument::BookmarkRange(const QString& name) const
{
    if (!bookmarkStart(name))
        throw DispatchError(QStringLiteral("集合所要求的成员不存在。"));
    WordRange r;
    r.kind = WordRange::Bookmark;
    r.bookmark = name;
    return r;
}

// Gives the paragraph where something aimed at the range belongs. A bookmark counts by its start
// and a cell by its first paragraph; a whole table has no such paragraph and is refused.
pugi::xml_node WordDocument::pointParagraph(const WordRange& range) const
{
    switch (range.kind) {
    case WordRange::Point:
        return range.node;
    case WordRange::Bookmark: {
        pugi::xml_node start = bookmarkStart(range.bookmark);
        if (!start)
            throw DispatchError(QStringLiteral("集合所要求的成员不存在。"));
        return start.parent();
    }
    case WordRange::Cell:
        return range.node.child("w:p");
    case WordRange::Story:
        return storyEndParagraph();
    default:
        throw DispatchError(QStringLiteral("此命令无效。"));
    }
}

QString WordDocument::AddBookmark(const QString& name, const WordRange& range)
{
    // The first class means a word character that is neither a digit nor an underscore, so a name
    // begins with a letter and has at most 40 characters: a1_b passes, 1a and _a do not.
    static const QRegularExpression valid(QStringLiteral("^[^\\W\\d_]\\w{0,39}$"));
    if (!valid.match(name).hasMatch())
        throw DispatchError(QStringLiteral("书签名无效。"));
    // A name belongs to one bookmark, so giving it again moves the bookmark. Start and end are
    // tied by their id alone, which is why the end is searched for by id and not by name.
    if (pugi::xml_node old = bookmarkStart(name)) {
        const int id = old.attribute("w:id").as_int();
        for (pugi::xpath_node e : body().select_nodes(".//w:bookmarkEnd"))
            if (e.node().attribute("w:id").as_int() == id)
                e.node().parent().remove_child(e.node());
        old.parent().remove_child(old);
    }
    if (range.kind != WordRange::Point)
        throw DispatchError(QStringLiteral("此命令无效。"));
    const int id = m_nextBookmarkId++;
    pugi::xml_document proto;
    pugi::xml_node start = proto.append_child("w:bookmarkStart");
    start.append_attribute("w:id") = id;
    start.append_attribute("w:name") = xmlUtf8(name).constData();
    pugi::xml_node paragraph = range.node;
    // The end goes directly behind the start, so the bookmark marks a point and encloses nothing.
    // Both carry the same new id, without which they would not be a pair.
    pugi::xml_node placed = wordxml::insertAt(paragraph, range.offset, start);
    pugi::xml_node end = paragraph.insert_child_after("w:bookmarkEnd", placed);
    end.append_attribute("w:id") = id;
    return name;
}

// Puts the text behind a bookmark, at the offset of a point, or at the end of the paragraph for a
// cell or story. Empty text changes nothing, not even by adding an empty run.
void WordDocument::InsertAfter(const WordRange& range, const QString& text)
{
    if (text.isEmpty())
        return;
    pugi::xml_node paragraph;
    pugi::xml_node after;
    if (range.kind == WordRange::Bookmark) {
        pugi::xml_node start = bookmarkStart(range.bookmark);
        if (!start)
            throw DispatchError(QStringLiteral("集合所要求的成员不存在。"));
        // The matching end is looked for among the later siblings only. If it stands in another
        // paragraph, the text goes directly behind the start instead.
        const int id = start.attribute("w:id").as_int();
        after = start;
        for (pugi::xml_node n = start.next_sibling(); n; n = n.next_sibling())
            if (!std::strcmp(n.name(), "w:bookmarkEnd") && n.attribute("w:id").as_int() == id) {
                after = n;
                break;
            }
        paragraph = start.parent();
    } else {
        paragraph = pointParagraph(range);
    }
    // The text takes the formatting of the text before it, else of the paragraph mark.
    pugi::xml_node rPr = paragraph.child("w:pPr").child("w:rPr");
    // Walks backwards from the bookmark, or from the last child, to the nearest run with
    // formatting of its own.
    for (pugi::xml_node n = after ? after : paragraph.last_child(); n; n = n.previous_sibling())
        if (!std::strcmp(n.name(), "w:r") && n.child("w:rPr")) {
            rPr = n.child("w:rPr");
            break;
        }
    // The run is built in a scratch document and then copied across, because a pugixml node cannot
    // be moved from one document to another.
    pugi::xml_document proto;
    wordxml::appendTextRun(proto, text, rPr);
    if (after)
        paragraph.insert_copy_after(proto.first_child(), after);
    else if (range.kind == WordRange::Point)
        wordxml::insertAt(paragraph, range.offset + 0, proto.first_child());
    else
        paragraph.append_copy(proto.first_child());
}

// Builds a table of equal columns in front of the range's paragraph, which stays behind as the
// paragraph after the table. Word allows at most 63 columns.
WordTable WordDocument::AddTable(const WordRange& range, int rows, int columns)
{
    if (rows < 1 || columns < 1 || columns > 63)
        throw DispatchError(QStringLiteral("行数或列数必须介于 1 和 63 之间。"));
    pugi::xml_node at = range.kind == WordRange::Table ? range.node : pointParagraph(range);
    if (range.kind == WordRange::Cell)
        throw DispatchError(QStringLiteral("此命令无效。"));
    pugi::xml_node tbl = at.parent().insert_child_before("w:tbl", at);
    pugi::xml_node tblPr = tbl.append_child("w:tblPr");
    pugi::xml_node w = wordxml::ensure(tblPr, "w:tblW");
    // The total is left to Word; with the fixed layout set below, the cells' own widths decide.
    w.append_attribute("w:w") = 0;
    w.append_attribute("w:type") = "auto";
    pugi::xml_node layout = wordxml::ensure(tblPr, "w:tblLayout");
    layout.append_attribute("w:type") = "fixed";
    pugi::xml_node look = wordxml::ensure(tblPr, "w:tblLook");
    look.append_attribute("w:val") = "04A0";
    // Stays empty until normalizeTables works out the columns on saving, but must be added now, as
    // it belongs between the table's properties and its rows.
    tbl.append_child("w:tblGrid");
    const int total = textWidth();
    // Whole units only: 8306 over 3 columns gives 2768 each, 8304 together, and the table ends 2
    // units short of the margin.
    const int each = total / columns;
    // The cells take over the paragraph formatting of the place where the table was inserted. A
    // section end in it must not come along, as it has no place inside a table. In front of
    // another table there is no such formatting, and the cells start plain.
    pugi::xml_node pPr = at.child("w:pPr");
    for (int r = 0; r < rows; ++r) {
        pugi::xml_node tr = tbl.append_child("w:tr");
        for (int c = 0; c < columns; ++c) {
            pugi::xml_node tc = tr.append_child("w:tc");
            pugi::xml_node tcW = tc.append_child("w:tcPr").append_child("w:tcW");
            tcW.append_attribute("w:w") = each;
            tcW.append_attribute("w:type") = "dxa";
            pugi::xml_node p = tc.append_child("w:p");
            if (pPr) {
                pugi::xml_node copy = p.append_copy(pPr);
                copy.remove_child("w:sectPr");
            }
        }
    }
    return WordTable(this, tbl);
}

// Tables inside cells count as well; those in the footer do not.
int WordDocument::tableCount() const
{
    return int(body().select_nodes(".//w:tbl").size());
}

// Takes the number after the highest in use, cutting the first three letters off each id: rId1 and
// rId5 lead to rId6. An id without a number there reads as 0 and has no influence. The target is
// relative to the word folder.
QString WordDocument::addRelationship(const QString& type, const QString& target)
{
    pugi::xml_node rels = m_rels.child("Relationships");
    int n = 1;
    for (pugi::xml_node r : rels.children("Relationship"))
        n = std::max(n, QString::fromUtf8(r.attribute("Id").as_string()).mid(3).toInt() + 1);
    const QString id = QStringLiteral("rId%1").arg(n);
    pugi::xml_node r = rels.append_child("Relationship");
    r.append_attribute("Id") = id.toUtf8().constData();
    r.append_attribute("Type") = (kRelBase + type).toUtf8().constData();
    r.append_attribute("Target") = xmlUtf8(target).constData();
    return id;
}

// One entry covers all the parts with that extension, so an existing entry is kept and later
// pictures of a kind add nothing. Only the existing entries are lowered for the comparison, so
// extension must come in lower case.
void WordDocument::addDefaultContentType(const QString& extension, const QString& type)
{
    pugi::xml_node types = m_types.child("Types");
    const QByteArray ext = extension.toUtf8();
    for (pugi::xml_node d : types.children("Default"))
        if (QByteArray(d.attribute("Extension").as_string()).toLower() == ext)
            return;
    pugi::xml_node d = types.prepend_child("Default");
    d.append_attribute("Extension") = ext.constData();
    d.append_attribute("ContentType") = type.toUtf8().constData();
}

// Reads the file, settles the size, stores the bytes as a media part with content type and
// relationship, and then places a run that refers to it by relationship id. All of these are
// needed: without the relationship or the content type, Word could not load the picture.
void WordDocument::AddPicture(const WordRange& range, const QString& file, double widthScale,
                              double heightScale)
{
    QFile f(file);
    Picture pic;
    // A file that cannot be opened gives no data, which both readers refuse, so it ends in the
    // same error as an unknown format.
    const QByteArray data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // Metafiles are tried first because they are stored as they are and stay sharp when scaled;
    // the rest becomes PNG.
    if (!readEmf(data, pic) && !readRaster(data, pic))
        throw DispatchError(QStringLiteral("无法读取图片文件 %1。").arg(QFileInfo(file).fileName()));
    // Scaling comes before fitting, so even an enlarged picture ends up within the cell or page.
    pic.cx = std::llround(pic.cx * widthScale);
    pic.cy = std::llround(pic.cy * heightScale);
    pugi::xml_node paragraph = pointParagraph(range);
    fitPicture(paragraph, pic.cx, pic.cy);

    // One number serves as the drawing's id and in the name of the media part.
    const int id = m_nextPictureId++;
    const QString media = QStringLiteral("media/image%1.%2").arg(id).arg(pic.extension);
    m_package.setPart(QStringLiteral("word/") + media, pic.bytes);
    addDefaultContentType(pic.extension, pic.contentType);
    const QString rel = addRelationship(QStringLiteral("image"), media);

    // The size appears twice, for the space in the line and for the shape itself, and both must
    // agree. The last two strings go into one arg call, so that a percent sign in the first could
    // not be taken for a place of the second.
    const QByteArray xml = QStringLiteral(
        "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
        "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
        "<wp:docPr id=\"%3\" name=\"Picture %3\"/><wp:cNvGraphicFramePr>"
        "<a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic>"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
        "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%3\" name=\"image%3.%5\"/><pic:cNvPicPr/>"
        "</pic:nvPicPr><pic:blipFill><a:blip r:embed=\"%4\"/><a:stretch><a:fillRect/></a:stretch>"
        "</pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/>"
        "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
        "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
        .arg(pic.cx).arg(pic.cy).arg(id).arg(rel, pic.extension).toUtf8();
    pugi::xml_document proto;
    proto.load_buffer(xml.constData(), size_t(xml.size()));
    if (range.kind == WordRange::Bookmark) {
        // InsertAfter already knows where text belongs beside a bookmark, so it puts a single
        // space there, and the picture then takes the place of that run.
        InsertAfter(range, QStringLiteral(" "));   // placeholder run right behind the bookmark
        pugi::xml_node start = bookmarkStart(range.bookmark);
        const int bid = start.attribute("w:id").as_int();
        pugi::xml_node n = start;
        while (n && !(std::strcmp(n.name(), "w:bookmarkEnd") == 0 && n.attribute("w:id").as_int() == bid))
            n = n.next_sibling();
        // Follows the choice InsertAfter made: the node behind the bookmark's end, or behind its
        // start when the end is not in this paragraph.
        pugi::xml_node placeholder = (n ? n : start).next_sibling();
        paragraph.insert_copy_before(proto.first_child(), placeholder);
        paragraph.remove_child(placeholder);
    } else if (range.kind == WordRange::Point) {
        wordxml::insertAt(paragraph, range.offset, proto.first_child());
    } else {
        paragraph.append_copy(proto.first_child());
    }
}

void WordDocument::fitPicture(pugi::xml_node paragraph, long long& cx, long long& cy) const
{
    // As Word does on insertion: a picture wider than its cell, or than the text of the page,
    // or taller than the page's text, is made smaller to fit, keeping its proportions.
    constexpr long long kEmuPerTwip = 635;
    // Word's usual left and right cell margins, 108 twentieths of a point each, are not available
    // to the picture.
    constexpr int kCellMargins = 2 * 108;
    pugi::xml_node sect = finalSectPr();
    const int pageHeight = sect.child("w:pgSz").attribute("w:h").as_int(16838)
                         - sect.child("w:pgMar").attribute("w:top").as_int(1440)
                         - sect.child("w:pgMar").attribute("w:bottom").as_int(1440);
    int width = textWidth();
    // Climbing from the paragraph, the first cell met is the innermost, so a picture in a nested
    // table is fitted to the inner cell.
    for (pugi::xml_node n = paragraph.parent(); n; n = n.parent())
        if (!std::strcmp(n.name(), "w:tc")) {
            width = n.child("w:tcPr").child("w:tcW").attribute("w:w").as_int(width) - kCellMargins;
            break;
        }
    // A size of zero or less would break the divisions below and is left as it is.
    if (cx <= 0 || cy <= 0)
        return;
    // Text 8306 wide is 8306 * 635 = 5274310 EMU, so a picture of 10548620 is halved in both
    // directions. The 1.0 prevents enlargement. The floor of 144 covers narrow cells: a width of
    // 200 less the margins would be negative.
    const double scale = std::min({1.0, double(std::max(width, 144)) * kEmuPerTwip / double(cx),
                                   double(std::max(pageHeight, 144)) * kEmuPerTwip / double(cy)});
    cx = std::llround(double(cx) * scale);
    cy = std::llround(double(cy) * scale);
}

// View 10 moves the selection into the footer, making one if the document has none; other values
// bring it back to the end of the body.
void WordDocument::SeekView(int view)
{
    if (view != 10) {
        // Must be cleared before placeAtEnd, which picks the story to work in by this flag.
        m_selection.m_inFooter = false;
        m_selection.m_table = {};
        m_selection.placeAtEnd();
        return;
    }
    if (m_footerPart.isEmpty()) {
        // Takes the first free name: with footer1.xml and footer2.xml in the package, the new part
        // is footer3.xml.
        int n = 1;
        while (m_package.has(QStringLiteral("word/footer%1.xml").arg(n)))
            ++n;
        const QString name = QStringLiteral("footer%1.xml").arg(n);
        m_footerPart = QStringLiteral("word/") + name;
        const QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:ftr ")
            + kWordNamespaces + "><w:p/></w:ftr>";
        m_footer.load_buffer(xml.constData(), size_t(xml.size()));
        const QString rel = addRelationship(QStringLiteral("footer"), name);
        pugi::xml_node o = m_types.child("Types").append_child("Override");
        // Part names in the content types start with a slash; the relationship target above is
        // relative to the word folder and has none.
        o.append_attribute("PartName") = ("/" + m_footerPart).toUtf8().constData();
        o.append_attribute("ContentType") = kFooterType;
        // Each section refers to the same footer part. Sections cut later by SetLandscapePages
        // copy the reference with the other properties.
        for (pugi::xml_node sect : sectionProperties()) {
            pugi::xml_node ref = wordxml::ensure(sect, "w:footerReference");
            ref.append_attribute("w:type") = "default";
            ref.append_attribute("r:id") = rel.toUtf8().constData();
        }
    }
    m_selection.m_inFooter = true;
    m_selection.m_table = {};
    // In the footer the selection starts in front of the first paragraph's content, whereas in the
    // body it goes to the end.
    pugi::xml_node first = m_footer.child("w:ftr").child("w:p");
    if (!first)
        first = m_footer.child("w:ftr").append_child("w:p");
    m_selection.m_paragraph = first;
    m_selection.m_offset = 0;
}

// Applies to each section, landscape ones included. 72.5 points are stored as 1450 twentieths.
void WordDocument::SetBottomMargin(double points)
{
    for (pugi::xml_node sect : sectionProperties()) {
        pugi::xml_node mar = wordxml::ensure(sect, "w:pgMar");
        mar.remove_attribute("w:bottom");
        mar.append_attribute("w:bottom") = int(std::lround(points * 20.0));
    }
}

// Has to run after the last change to rows or widths, since it replaces the grid and the spans
// completely.
void WordDocument::normalizeTables()
{
    // Every row's cells carry their widths; the grid is the union of all cell edges, and a
    // cell spans the grid columns between its edges.
    for (pugi::xpath_node x : body().select_nodes(".//w:tbl")) {
        pugi::xml_node tbl = x.node();
        // With one row of 3000 and 3000 and another of 2000 and 4000, the edges are 0, 2000, 3000
        // and 6000 and the grid columns 2000, 1000 and 3000. The first row's cells then span 2 and
        // 1 columns, the second row's 1 and 2.
        const std::vector<int> merged = wordxml::columnEdges(tbl);
        pugi::xml_node grid = tbl.child("w:tblGrid");
        if (!grid)
            grid = tbl.insert_child_after("w:tblGrid", tbl.child("w:tblPr"));
        while (grid.first_child())
            grid.remove_child(grid.first_child());
        for (size_t i = 1; i < merged.size(); ++i)
            grid.append_child("w:gridCol").append_attribute("w:w") = merged[i] - merged[i - 1];
        auto column = [&](int pos) { return int(wordxml::nearestEdge(merged, pos)); };
        for (pugi::xml_node tr : tbl.children("w:tr")) {
            int pos = 0;
            for (pugi::xml_node tc : tr.children("w:tc")) {
                pugi::xml_node tcPr = wordxml::properties(tc, "w:tcPr");
                const int w = tcPr.child("w:tcW").attribute("w:w").as_int();
                // The edges of a very narrow cell, or of one without a width, can fall on the same
                // grid line; it still takes up one column.
                const int span = std::max(1, column(pos + w) - column(pos));
                pos += w;
                // An old span counted the columns of the old grid, so it goes even when the cell
                // now covers a single column and needs no entry.
                tcPr.remove_child("w:gridSpan");
                if (span > 1)
                    wordxml::ensure(tcPr, "w:gridSpan").append_attribute("w:val") = span;
                // Word does not open a table whose cell holds no paragraph.
                if (!tc.child("w:p"))
                    tc.append_child("w:p");
            }
        }
    }
}

// Null means an ordinary row. Otherwise the result points into m_bulk, which keeps the rows.
const WordBulkRows* WordDocument::bulkRowsOf(pugi::xml_node row) const
{
    for (const Bulk& b : m_bulk)
        if (b.prototype == row) return &b.rows;
    return nullptr;
}

// The last row stays in the tree as the prototype: it gives the bulk rows their widths and
// formatting and marks their place. Its own text is not written, because bodySource cuts the row
// out of the saved XML.
void WordDocument::ReplaceLastRowByBulkRows(const WordTable& table, WordBulkRows rows)
{
    pugi::xml_node last = table.node().last_child();
    if (!last || std::strcmp(last.name(), "w:tr") != 0)
        throw DispatchError(QStringLiteral("此命令无效。"));
    m_bulk.push_back({last, std::move(rows)});
}

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// Stands in for the text while a cell is printed. It holds no character that XML escapes,
// otherwise patternOf would not find it again in the output.
const char kTextMark[] = "VOK-BULK-TEXT";

void add(QByteArray& out, const std::string& s) { out.append(s.data(), qsizetype(s.size())); }

// Works byte by byte, as no byte of a longer UTF-8 character equals one of these three. Quotes can
// stay, since the result goes between tags and not into an attribute.
void appendEscaped(QByteArray& out, const char* text, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        switch (text[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += text[i];
        }
    }
}

// The XML of one column's cells made like the prototype cell: before and after the text, and
// of an empty cell.
struct CellPattern {
    std::string before, after, empty;
};

// Prints a copy of the cell twice, once with the marker as its text and once empty. Cutting the
// first at the marker gives what goes before and after a text, so that later each cell costs three
// appends and no tree nodes.
CellPattern patternOf(pugi::xml_node prototype)
{
    CellPattern p;
    for (bool withText : {true, false}) {
        pugi::xml_document scratch;
        pugi::xml_node tc = scratch.append_child("w:tc");
        pugi::xml_node tcPr = tc.append_copy(prototype.child("w:tcPr"));
        // A bulk cell stands alone, so it must not continue a vertical merge that the prototype
        // takes part in.
        if (tcPr) tcPr.remove_child("w:vMerge");
        pugi::xml_node para = tc.append_child("w:p");
        pugi::xml_node pPr = prototype.child("w:p").child("w:pPr");
        if (pPr) para.append_copy(pPr);
        if (withText) {
            pugi::xml_node run = para.append_child("w:r");
            // The text is formatted like the prototype's paragraph mark, the place where the
            // selection's fonts are kept too.
            if (pugi::xml_node rPr = pPr.child("w:rPr")) run.append_copy(rPr);
            pugi::xml_node t = run.append_child("w:t");
            // Without this, Word would drop spaces at the start and end of the cell's text.
            t.append_attribute("xml:space") = "preserve";
            t.text() = kTextMark;
        }
        std::ostringstream out;
        tc.print(out, "", pugi::format_raw, pugi::encoding_utf8);
        const std::string xml = out.str();
        if (withText) {
            const size_t at = xml.find(kTextMark);
            p.before = xml.substr(0, at);
            p.after = xml.substr(at + std::strlen(kTextMark));
        } else {
            p.empty = xml;
        }
    }
    return p;
}

// The XML of bulk rows made like their prototype row.
class RowPattern {
public:
    // Only a reference to the rows is kept, so they must stay in place for as long as this object
    // is used.
    RowPattern(pugi::xml_node prototype, const WordBulkRows& rows) : m_rows(rows)
    {
        for (pugi::xml_node tc : prototype.children("w:tc"))
            m_columns.push_back(patternOf(tc));
        m_rowStart = "<w:tr>";
        if (pugi::xml_node trPr = prototype.child("w:trPr")) {
            std::ostringstream o;
            trPr.print(o, "", pugi::format_raw, pugi::encoding_utf8);
            m_rowStart += o.str();
        }
    }
    // Appends up to `rows` rows from the byte offset `from` of the texts; the next offset, or
    // -1 after the last row.
    qsizetype append(QByteArray& out, qsizetype from, size_t rows) const
    {
        // Each call starts at the first column, so the offset passed in has to be the beginning of
        // a row. Asking for rows times columns texts makes each full call end on a row boundary.
        size_t column = 0;
        const size_t columns = size_t(m_rows.columns());
        const qsizetype next = m_rows.forEach(from, rows * columns, [&](const char* text, size_t n) {
            if (column == 0) add(out, m_rowStart);
            // Texts beyond the prototype's cells are not written but still counted, otherwise the
            // row would end at the wrong text.
            if (column < m_columns.size()) {
                const CellPattern& c = m_columns[column];
                if (n == 0) {
                    add(out, c.empty);
                } else {
                    add(out, c.before);
                    appendEscaped(out, text, n);
                    add(out, c.after);
                }
            }
            if (++column == columns) {
                out += "</w:tr>";
                column = 0;
            }
        });
        // Should the texts run out in the middle of a row, it is still closed, so the XML stays
        // well formed.
        if (column != 0) out += "</w:tr>";
        return next;
    }

private:
    const WordBulkRows& m_rows;
    std::vector<CellPattern> m_columns;
    std::string m_rowStart;
};

// The main story as it is zipped: the serialized document, with the bulk rows of its tables
// made a few hundred at a time where their prototypes stood.
class BodySource : public PartSource {
public:
    // A piece of the document to leave out, as byte offsets, and the rows that take its place. The
    // cuts must be in ascending order and must not overlap.
    struct Cut {
        size_t start, end;       // of the prototype's XML in the document's
        RowPattern rows;
    };
    BodySource(std::string xml, std::vector<Cut> cuts) : m_xml(std::move(xml)), m_cuts(std::move(cuts)) {}

    void rewind() override
    {
        m_segment = 0;
        m_offset = 0;
    }
    // Alternates between stretches of the document and bulk rows: even segments are text, odd ones
    // rows. Two cuts give five segments, text, rows, text, rows, text. Each call appends one
    // stretch, or one batch of rows.
    bool next(QByteArray& chunk) override
    {
        const size_t n = m_cuts.size();
        if (m_segment > 2 * n) return false;
        if (m_segment % 2 == 0) {
            // The document's text up to the next prototype (or to its end).
            const size_t i = m_segment / 2;
            const size_t from = i == 0 ? 0 : m_cuts[i - 1].end;
            const size_t to = i < n ? m_cuts[i].start : m_xml.size();
            // Serialized trees come without a declaration, so it is put in front of the very first
            // piece.
            if (i == 0) chunk += kDeclaration;
            chunk.append(m_xml.data() + from, qsizetype(to - from));
            ++m_segment;
        } else {
            // At most 256 rows per call; the offset remembers where the next batch begins, and the
            // segment stays the same until the rows are used up.
            m_offset = m_cuts[m_segment / 2].rows.append(chunk, m_offset, 256);
            if (m_offset < 0) {
                // The next cut has texts of its own and has to start at their beginning.
                m_offset = 0;
                ++m_segment;
            }
        }
        // The last piece is delivered together with false, so a caller must use the chunk before
        // it looks at the result.
        return m_segment <= 2 * n;
    }

private:
    std::string m_xml;
    std::vector<Cut> m_cuts;
    size_t m_segment = 0;
    qsizetype m_offset = 0;
};

} // namespace

// The main story with the bulk rows of its tables in place of their prototypes.
std::shared_ptr<PartSource> WordDocument::bodySource()
{
    // The prototypes get a name and number of their own for the moment, so that their places can
    // be found in the serialized text.
    for (size_t i = 0; i < m_bulk.size(); ++i) {
        m_bulk[i].prototype.set_name("vokbulk");
        m_bulk[i].prototype.append_attribute("n") = int(i);
    }
    std::string xml = serialize(m_document);
    std::vector<BodySource::Cut> cuts;
    size_t from = 0;
    for (size_t i = 0; i < m_bulk.size(); ++i) {
        // The closing quote belongs to the search text; without it, number 1 would also match
        // number 10.
        const std::string open = "<vokbulk n=\"" + std::to_string(i) + "\"";
        // Searching on from the end of the previous cut keeps the cuts in ascending order, as
        // BodySource needs them.
        const size_t start = xml.find(open, from);
        const size_t close = xml.find("</vokbulk>", start);
        if (start == std::string::npos || close == std::string::npos)
            continue;
        from = close + std::strlen("</vokbulk>");
        // The pattern uses only the row's children and writes its own row tags, so the temporary
        // name does not get into the output.
        cuts.push_back({start, from, RowPattern(m_bulk[i].prototype, m_bulk[i].rows)});
    }
    // The rows get their real name back, so the document can be edited and saved again.
    for (Bulk& b : m_bulk) {
        b.prototype.set_name("w:tr");
        b.prototype.remove_attribute("n");
    }
    return std::make_shared<BodySource>(std::move(xml), std::move(cuts));
}

// Brings the package up to date with the trees. It can run before each save, as it replaces the
// parts and leaves the trees usable.
void WordDocument::writeBack()
{
    // Must come before bodySource, which copies the cells' widths and spans from the prototypes
    // into the bulk rows.
    normalizeTables();
    auto store = [&](const QString& name, const pugi::xml_document& doc) {
        const std::string s = serialize(doc);
        m_package.setPart(name, QByteArray(kDeclaration) + QByteArray(s.data(), qsizetype(s.size())));
    };
    // The text is fixed at this moment, but the source still reads the rows in m_bulk, so the
    // package has to be zipped before those change.
    m_package.setPart(kDocumentPart, bodySource());
    store(kDocumentRels, m_rels);
    store(kContentTypes, m_types);
    if (!m_footerPart.isEmpty())
        store(m_footerPart, m_footer);
}

// toZip signals failure by empty bytes, which becomes an exception here, so a caller never
// receives an empty document.
QByteArray WordDocument::toDocx()
{
    writeBack();
    QString error;
    const QByteArray bytes = m_package.toZip(&error);
    if (bytes.isEmpty())
        throw DispatchError(error);
    return bytes;
}

void WordDocument::SaveAs(const QString& path)
{
    writeBack();
    QString error;
    if (!m_package.saveFile(path, &error))
        throw DispatchError(QStringLiteral("无法保存文档 %1: %2").arg(path, error));
}

QString WordDocument::bodyText() const { return wordxml::textOf(body()); }

QString WordDocument::footerText() const
{
    return m_footerPart.isEmpty() ? QString() : wordxml::textOf(m_footer.child("w:ftr"));
}

// ---- selection

pugi::xml_node WordDocument::Selection::storyRoot() const
{
    return m_inFooter ? m_doc->m_footer.child("w:ftr") : m_doc->body();
}

// Puts the cursor behind the last paragraph of the current story, ignoring the section properties
// that close a body. If the story is empty or ends with a table, it first adds a paragraph to
// stand in.
void WordDocument::Selection::placeAtEnd()
{
    pugi::xml_node root = storyRoot();
    pugi::xml_node last;
    for (pugi::xml_node c = root.last_child(); c; c = c.previous_sibling()) {
        if (!std::strcmp(c.name(), "w:sectPr"))
            continue;
        if (!std::strcmp(c.name(), "w:p"))
            last = c;
        break;
    }
    if (!last) {
        // A story ends with a paragraph, also after a table.
        pugi::xml_node sect = root.child("w:sectPr");
        // The new paragraph goes in front of the section properties, which must remain the last
        // child of the body.
        last = sect ? root.insert_child_before("w:p", sect) : root.append_child("w:p");
    }
    m_paragraph = last;
    m_offset = wordxml::paragraphLength(last);
}

// Stays in the current story: in the footer it goes to the end of the footer.
void WordDocument::Selection::EndKey()
{
    m_table = {};
    placeAtEnd();
}

// SetFont writes to this same place, so a font set first shapes the text typed after it.
pugi::xml_node WordDocument::Selection::runProperties() const
{
    return m_paragraph.child("w:pPr").child("w:rPr");
}

// Moves the cursor behind the new text, so calls in a row type in reading order. The offset is
// counted in the units of wordxml::textAtoms, which need not be the characters of the string.
void WordDocument::Selection::TypeText(const QString& text)
{
    m_table = {};
    if (text.isEmpty())
        return;
    pugi::xml_document proto;
    wordxml::appendTextRun(proto, text, runProperties());
    wordxml::insertAt(m_paragraph, m_offset, proto.first_child());
    m_offset += wordxml::textAtoms(text);
}

// Splits the paragraph at the cursor: what follows it moves to a new paragraph of the same
// formatting, and the cursor goes to its start. At the end of a paragraph nothing moves and the
// new one is empty.
void WordDocument::Selection::TypeParagraph()
{
    m_table = {};
    pugi::xml_node boundary = wordxml::boundaryAt(m_paragraph, m_offset);
    pugi::xml_node next = m_paragraph.parent().insert_child_after("w:p", m_paragraph);
    if (pugi::xml_node pPr = m_paragraph.child("w:pPr")) {
        pugi::xml_node copy = next.append_copy(pPr);
        // The section end stays with the first half; a second copy would create one more section.
        copy.remove_child("w:sectPr");
    }
    for (pugi::xml_node c = boundary; c;) {
        // The next sibling is read before the move, because afterwards c has its siblings in the
        // new paragraph.
        pugi::xml_node n = c.next_sibling();
        next.append_move(c);
        c = n;
    }
    m_paragraph = next;
    m_offset = 0;
}

// Type 7 gives a page break; other values give a break without a type, which Word treats as a line
// break. Either counts as one position.
void WordDocument::Selection::InsertBreak(int type)
{
    m_table = {};
    pugi::xml_document proto;
    pugi::xml_node run = proto.append_child("w:r");
    pugi::xml_node br = run.append_child("w:br");
    if (type == 7)
        br.append_attribute("w:type") = "page";
    wordxml::insertAt(m_paragraph, m_offset, run);
    ++m_offset;
}

// Looks only at the position directly before the cursor within its paragraph. At the start of a
// paragraph the answer is false, even if the one before ends in a page break.
bool WordDocument::Selection::FollowsPageBreak() const
{
    if (m_table || m_offset < 1)
        return false;
    const pugi::xml_node before = wordxml::contentAt(m_paragraph, m_offset - 1);
    return !std::strcmp(before.name(), "w:br") && !std::strcmp(before.attribute("w:type").as_string(), "page");
}

// Passing from one paragraph to the one before costs a step, like a character. From offset 1, with
// a preceding paragraph of length 3, three steps go to 0, then to its end at 3, then to 2. Tables
// between paragraphs are skipped, and the start of the story ends the movement without an error.
void WordDocument::Selection::MoveLeft(int count)
{
    m_table = {};
    for (int i = 0; i < count; ++i) {
        if (m_offset > 0) {
            --m_offset;
            continue;
        }
        pugi::xml_node prev = m_paragraph.previous_sibling("w:p");
        if (!prev)
            return;
        m_paragraph = prev;
        m_offset = wordxml::paragraphLength(prev);
    }
}

// Mirrors MoveLeft: the step past the end of a paragraph leads to the start of the next one, and
// the last paragraph stops the movement.
void WordDocument::Selection::MoveRight(int count)
{
    m_table = {};
    for (int i = 0; i < count; ++i) {
        if (m_offset < wordxml::paragraphLength(m_paragraph)) {
            ++m_offset;
            continue;
        }
        pugi::xml_node next = m_paragraph.next_sibling("w:p");
        if (!next)
            return;
        m_paragraph = next;
        m_offset = 0;
    }
}

// Removes what stands behind the cursor. The offset stays the same because each removal brings the
// next item to it, and the first one that fails ends the loop.
void WordDocument::Selection::Delete(int count)
{
    m_table = {};
    for (int i = 0; i < count; ++i)
        if (!wordxml::removeAt(m_paragraph, m_offset))
            return;
}

// Only the fields that are set take effect, so calls for size and for bold add up in m_font. With
// a table selected the font goes to each of its cells, otherwise to the mark of the current
// paragraph.
void WordDocument::Selection::SetFont(const WordFont& font)
{
    if (font.name) m_font.name = font.name;
    if (font.size) m_font.size = font.size;
    if (font.bold) m_font.bold = font.bold;
    if (font.color) m_font.color = font.color;
    if (m_table) {
        WordTable table(m_doc, m_table);
        // Rows and cells are numbered from 1, and the cell count is asked for row by row because
        // rows may differ.
        for (int r = 1; r <= table.rowCount(); ++r)
            for (int c = 1; c <= table.cellCount(r); ++c)
                table.cell(r, c).setFont(font);
        return;
    }
    wordxml::applyFont(wordxml::ensure(wordxml::properties(m_paragraph, "w:pPr"), "w:rPr"), font);
}

// With a table selected this reaches the paragraphs in all its cells, those of nested tables
// included.
void WordDocument::Selection::SetAlignment(int alignment)
{
    if (m_table) {
        for (pugi::xpath_node p : m_table.select_nodes(".//w:p"))
            wordxml::setAlignment(p.node(), alignment);
        return;
    }
    wordxml::setAlignment(m_paragraph, alignment);
}

void WordDocument::Selection::SetSingleLineSpacing()
{
    if (m_table) {
        for (pugi::xpath_node p : m_table.select_nodes(".//w:p"))
            wordxml::setSingleLineSpacing(p.node());
        return;
    }
    wordxml::setSingleLineSpacing(m_paragraph);
}

// Puts the cursor at the bookmark's start. The offset is the sum of the lengths of what precedes
// it in the paragraph. Bookmarks are looked up in the body, so the selection leaves the footer.
void WordDocument::Selection::SelectBookmark(const QString& name)
{
    pugi::xml_node start = m_doc->bookmarkStart(name);
    if (!start)
        throw DispatchError(QStringLiteral("集合所要求的成员不存在。"));
    m_inFooter = false;
    m_table = {};
    m_paragraph = start.parent();
    int offset = 0;
    for (pugi::xml_node c = m_paragraph.first_child(); c && c != start; c = c.next_sibling())
        offset += wordxml::atomCount(c);
    m_offset = offset;
}

// The cursor keeps its paragraph and offset under the selected table; moving or typing drops the
// table and goes on from there.
void WordDocument::Selection::SelectTable(const WordTable& table)
{
    m_table = table.node();
}

// Types 33 and 26 supply their own keyword, which is put in front unless the text already begins
// with it: 33 with the text PAGE stays PAGE. For other types the text is the whole instruction and
// must not be empty.
void WordDocument::Selection::AddField(int type, const QString& text, bool preserveFormatting)
{
    m_table = {};
    const QString keyword = type == 33 ? QStringLiteral("PAGE")
                          : type == 26 ? QStringLiteral("NUMPAGES")
                                       : QString();
    QString instr = text.trimmed();
    if (!keyword.isEmpty() && !instr.startsWith(keyword))
        instr = keyword + QLatin1Char(' ') + instr;
    if (instr.isEmpty())
        throw DispatchError(QStringLiteral("此命令无效。"));
    if (preserveFormatting)
        instr += QStringLiteral(" \\* MERGEFORMAT");
    pugi::xml_document proto;
    pugi::xml_node field = proto.append_child("w:fldSimple");
    field.append_attribute("w:instr") = xmlUtf8(QLatin1Char(' ') + instr + QLatin1Char(' ')).constData();
    pugi::xml_node run = field.append_child("w:r");
    if (pugi::xml_node rPr = runProperties())
        run.append_copy(rPr);
    // A field needs some result to show until Word works out the real one.
    run.append_child("w:t").text() = "1";
    wordxml::insertAt(m_paragraph, m_offset, field);
    ++m_offset;
}

// A selected table takes precedence over the cursor. A point holds the paragraph's node and a
// fixed offset, so unlike a bookmark range it does not follow later edits in front of it.
WordRange WordDocument::Selection::Range() const
{
    WordRange r;
    if (m_table) {
        r.kind = WordRange::Table;
        r.node = m_table;
        return r;
    }
    r.kind = WordRange::Point;
    r.node = m_paragraph;
    r.offset = m_offset;
    return r;
}

} // namespace office
