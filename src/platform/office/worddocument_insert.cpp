// Content brought into a document from elsewhere: the whole main story as a range, another
// file's body at the selection, and hyperlinks.

#include "platform/office/worddocument.h"

#include "platform/gbk.h"
#include "platform/office/dispatcherror.h"
#include "platform/office/wordxml.h"
#include "platform/office/xmltext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstring>
#include <map>
#include <set>
#include <sstream>

namespace office {

namespace {

const QString kRelationshipsNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// Empty bytes count as a failed parse, so callers handle an empty part and malformed XML in the
// same way.
bool parseBytes(pugi::xml_document& doc, const QByteArray& bytes)
{
    return !bytes.isEmpty() && doc.load_buffer(bytes.constData(), size_t(bytes.size()));
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// A part name relative to the folder of the part that refers to it ("word/"), or absolute.
QString resolvePart(const QString& folder, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // With the folder "word", "media/image1.png" becomes "word/media/image1.png" and
    // "../customXml/item1.xml" becomes "customXml/item1.xml", since ".." takes the last folder off
    // again.
    for (const QString& step : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String(".."))
            parts.removeLast();
        else if (step != QLatin1String("."))
            parts << step;
    }
    return parts.join(QLatin1Char('/'));
}

// "word/document.xml" gives "word"; a part at the package root gives an empty string, which
// resolvePart treats as no folder steps.
QString folderOf(const QString& part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

// The main document part a package's root relationships name.
QString mainPart(const OpcPackage& package)
{
    pugi::xml_document rels;
    // Only the end of the relationship type is compared, so the transitional and the strict form
    // of the OOXML address both match. When the root relationships cannot be read or name no main
    // part, the usual location below is assumed.
    if (parseBytes(rels, package.part(QStringLiteral("_rels/.rels"))))
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
            if (QByteArray(r.attribute("Type").as_string()).endsWith("/officeDocument"))
                return resolvePart(QString(), QString::fromUtf8(r.attribute("Target").as_string()));
    return QStringLiteral("word/document.xml");
}

// The content type the source package gives a part.
QString contentTypeOf(const OpcPackage& package, const QString& part)
{
    pugi::xml_document types;
    if (!parseBytes(types, package.part(QStringLiteral("[Content_Types].xml"))))
        return {};
    // Override entries write part names with a leading slash, while the package's own names have
    // none. An Override for the exact part wins over the Default for its extension, so the
    // Overrides are searched first.
    const QByteArray name = ("/" + part).toUtf8();
    for (pugi::xml_node o : types.child("Types").children("Override"))
        if (name == o.attribute("PartName").as_string())
            return QString::fromUtf8(o.attribute("ContentType").as_string());
    const QString ext = QFileInfo(part).suffix().toLower();
    for (pugi::xml_node d : types.child("Types").children("Default"))
        if (ext == QString::fromUtf8(d.attribute("Extension").as_string()).toLower())
            return QString::fromUtf8(d.attribute("ContentType").as_string());
    return {};
}

// A text file's characters: by its byte-order mark, else UTF-8 when it is valid, else the
// Chinese code page.
QString decodeText(const QByteArray& data)
{
    if (auto encoding = QStringConverter::encodingForData(data)) {
        QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
        return decoder.decode(data);
    }
    // Stateless makes a multi-byte sequence cut off at the end of the data count as an error
    // instead of being held back for a next call. Without it, such data could pass as valid UTF-8
    // and never reach the code page fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    return utf8.hasError() ? gbk::decode(data) : text;
}

// UTF-16 text is full of zero bytes, so a zero byte only marks a file as binary when no byte-order
// mark explains it.
bool looksBinary(const QByteArray& data)
{
    return data.contains('\0') && !QStringConverter::encodingForData(data);
}

// Cells of an inserted table carry their widths, which the saved grid is made from.
void giveCellsWidths(pugi::xml_node tbl)
{
    std::vector<int> grid;
    for (pugi::xml_node col : tbl.child("w:tblGrid").children("w:gridCol"))
        grid.push_back(col.attribute("w:w").as_int());
    for (pugi::xml_node tr : tbl.children("w:tr")) {
        // A row may start some grid columns in, so counting begins behind the skipped columns.
        size_t column = size_t(tr.child("w:trPr").child("w:gridBefore").attribute("w:val").as_int());
        for (pugi::xml_node tc : tr.children("w:tc")) {
            pugi::xml_node tcPr = wordxml::properties(tc, "w:tcPr");
            const int span = std::max(1, tcPr.child("w:gridSpan").attribute("w:val").as_int(1));
            int width = 0;
            // The column index advances for every cell, including those that keep their own width,
            // because the next cell's position depends on it. With a grid of 2000, 3000 and 1000,
            // a first cell spanning two columns gets 5000 and the second cell 1000. Cells beyond
            // the grid add up to 0 and are left as they are.
            for (int i = 0; i < span && column < grid.size(); ++i, ++column)
                width += grid[column];
            pugi::xml_node tcW = tcPr.child("w:tcW");
            // A width without a type counts as twentieths of a point (dxa). Percentage, automatic
            // and zero widths are not known widths and get replaced by the grid's sum.
            const bool known = tcW && !std::strcmp(tcW.attribute("w:type").as_string("dxa"), "dxa")
                            && tcW.attribute("w:w").as_int() > 0;
            if (known || width <= 0)
                continue;
            tcW = wordxml::ensure(tcPr, "w:tcW");
            // The old attributes go first, so a former type such as "pct" cannot stay beside the
            // new number.
            tcW.remove_attributes();
            tcW.append_attribute("w:w") = width;
            tcW.append_attribute("w:type") = "dxa";
        }
    }
}

// The part that a document's relationship of the given type names ("styles"), or empty.
QString relatedPart(const pugi::xml_document& rels, const QString& folder, const char* type)
{
    // The slash in front of the type makes the whole last step match: "styles" finds ".../styles"
    // but not a longer step that merely ends in the same letters.
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
        if (QByteArray(r.attribute("Type").as_string()).endsWith(QByteArray("/") + type))
            return resolvePart(folder, QString::fromUtf8(r.attribute("Target").as_string()));
    return {};
}

pugi::xml_node styleById(const pugi::xml_document& styles, const char* id)
{
    for (pugi::xml_node st : styles.child("w:styles").children("w:style"))
        if (!std::strcmp(st.attribute("w:styleId").as_string(), id))
            return st;
    return {};
}

// What a relationship of the inserted body points to: a picture part of the source or an
// external link.
struct Reference {
    QString type;      // last step of the relationship type
    QString target;    // the part, or the external address
    bool external = false;
    // Stays false for an id that has no relationship, so checkReferences refuses dangling
    // references as well as unsupported kinds.
    bool carried = false;
};

Reference referenceOf(const pugi::xml_document& rels, const QString& folder, const char* id)
{
    Reference ref;
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
        if (std::strcmp(r.attribute("Id").as_string(), id) != 0)
            continue;
        ref.type = QString::fromUtf8(r.attribute("Type").as_string()).section(QLatin1Char('/'), -1);
        ref.external = !std::strcmp(r.attribute("TargetMode").as_string(), "External");
        const QString target = QString::fromUtf8(r.attribute("Target").as_string());
        ref.target = ref.external ? target : resolvePart(folder, target);
        // Two kinds pass: external hyperlinks and pictures stored inside the package. A picture
        // that is only linked from outside, or an internal part such as a chart, is not carried.
        ref.carried = ref.external ? ref.type == QLatin1String("hyperlink") : ref.type == QLatin1String("image");
    }
    return ref;
}

// Every reference of the body must be one that can be carried over, before anything changes.
void checkReferences(pugi::xml_node content, const OpcPackage& source, const pugi::xml_document& rels,
                     const QString& file)
{
    const QString folder = folderOf(mainPart(source));
    // Any attribute with the r: prefix is taken as a relationship id, whatever its element, so
    // r:id on a link and r:embed on a picture go through the same test. For an unknown id the
    // error shows the id itself, as there is no type to name.
    for (pugi::xpath_node x : content.select_nodes(".//*")) {
        for (pugi::xml_attribute a : x.node().attributes()) {
            if (!startsWith(a.name(), "r:"))
                continue;
            const Reference ref = referenceOf(rels, folder, a.value());
            if (!ref.carried)
                throw DispatchError(QStringLiteral("文件 %1 含有无法插入的内容（%2）。")
                                        .arg(file, ref.type.isEmpty() ? QString::fromUtf8(a.value()) : ref.type));
            if (!ref.external && !source.has(ref.target))
                throw DispatchError(QStringLiteral("文件 %1 缺少图片 %2。").arg(file, ref.target));
        }
    }
}

} // namespace

WordRange WordDocument::StoryRange() const
{
    WordRange r;
    r.kind = WordRange::Story;
    r.node = body();
    return r;
}

pugi::xml_node WordDocument::storyEndParagraph() const
{
    // A temporary selection finds the end, so the document's own m_selection keeps its place. The
    // const_cast is needed because Selection holds a non-const document pointer.
    Selection end(const_cast<WordDocument*>(this));
    end.placeAtEnd();
    return end.m_paragraph;
}

void WordDocument::adoptNamespaces(const pugi::xml_document& source)
{
    pugi::xml_node root = m_document.document_element();
    pugi::xml_node from = source.document_element();
    // All prefixes are compared before the next loop adds any, so a conflict throws with the root
    // element still unchanged. The 6 in the message skips "xmlns:".
    for (pugi::xml_attribute a : from.attributes()) {
        pugi::xml_attribute own = root.attribute(a.name());
        if (startsWith(a.name(), "xmlns:") && own && std::strcmp(own.value(), a.value()) != 0)
            throw DispatchError(QStringLiteral("插入的文档与本文档的命名空间前缀 %1 冲突。")
                                    .arg(QString::fromUtf8(a.name() + 6)));
    }
    for (pugi::xml_attribute a : from.attributes())
        if (startsWith(a.name(), "xmlns:") && !root.attribute(a.name()))
            root.append_attribute(a.name()) = a.value();
    // Prefixes the source lets readers ignore stay ignorable here.
    const QStringList theirs = QString::fromUtf8(from.attribute("mc:Ignorable").as_string())
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Runs after the declarations were copied, because each prefix listed in mc:Ignorable must be
    // declared, as must mc itself. The lists are merged without duplicates: "w14" here and "w14
    // wp14" there give "w14 wp14".
    if (theirs.isEmpty())
        return;
    pugi::xml_attribute ignorable = root.attribute("mc:Ignorable");
    if (!ignorable)
        ignorable = root.append_attribute("mc:Ignorable");
    QStringList ours = QString::fromUtf8(ignorable.value()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& p : theirs)
        if (!ours.contains(p))
            ours << p;
    ignorable = ours.join(QLatin1Char(' ')).toUtf8().constData();
}

void WordDocument::adoptRelationships(pugi::xml_node content, const OpcPackage& source,
                                      const pugi::xml_document& sourceRels)
{
    const QString folder = folderOf(mainPart(source));
    // Maps source ids to new ids, so a picture or link referred to several times by the same id is
    // stored once and all its references share the new relationship.
    std::map<std::string, std::string> renamed;
    auto adopt = [&](const std::string& id) -> std::string {
        if (auto it = renamed.find(id); it != renamed.end())
            return it->second;
        const Reference ref = referenceOf(sourceRels, folder, id.c_str());
        QString newId;
        if (ref.external) {
            // The TargetMode is set on the last child, so this relies on addRelationship appending
            // its element at the end. Without External, readers would look for the address as a
            // part inside the package.
            newId = addRelationship(ref.type, ref.target);
            m_rels.child("Relationships").last_child().append_attribute("TargetMode") = "External";
        } else {
            const QString ext = QFileInfo(ref.target).suffix().toLower();
            // Takes the first free number: with inserted1.png and inserted2.png present, the next
            // PNG becomes inserted3.png. The part is stored under "word/", while the
            // relationship's target is written relative to that folder.
            int n = 1;
            while (m_package.has(QStringLiteral("word/media/inserted%1.%2").arg(n).arg(ext)))
                ++n;
            const QString media = QStringLiteral("media/inserted%1.%2").arg(n).arg(ext);
            m_package.setPart(QStringLiteral("word/") + media, source.part(ref.target));
            const QString contentType = contentTypeOf(source, ref.target);
            addDefaultContentType(ext, contentType.isEmpty() ? QStringLiteral("image/") + ext : contentType);
            newId = addRelationship(ref.type, media);
        }
        return renamed[id] = newId.toStdString();
    };
    // Ids in the content still belong to the source's relationships and may mean something else
    // here, so every one is rewritten. checkReferences must have passed before, since whatever is
    // not external is copied as a picture.
    for (pugi::xpath_node x : content.select_nodes(".//*"))
        for (pugi::xml_attribute a : x.node().attributes())
            if (startsWith(a.name(), "r:"))
                a = adopt(a.value()).c_str();
}

void WordDocument::adoptStyles(pugi::xml_node content, const OpcPackage& source,
                               const pugi::xml_document& sourceRels)
{
    const QString theirPart = relatedPart(sourceRels, folderOf(mainPart(source)), "styles");
    pugi::xml_document own;
    pugi::xml_document theirs;
    if (!loadStyles(own) || !parseBytes(theirs, source.part(theirPart)))
        return;   // without style definitions readers show the text in the default style
    // The styles the body names and those they are based on; a name this document defines
    // already keeps its own definition, as in Word.
    std::vector<std::string> wanted;
    for (pugi::xpath_node x : content.select_nodes(".//w:pStyle|.//w:rStyle|.//w:tblStyle"))
        wanted.push_back(x.node().attribute("w:val").as_string());
    bool changed = false;
    while (!wanted.empty()) {
        const std::string id = wanted.back();
        wanted.pop_back();
        pugi::xml_node style = styleById(theirs, id.c_str());
        // A style is added to this document's styles before the ones it refers to are queued, so
        // this test also ends cycles, such as a style that names itself as w:next or a paragraph
        // and character style linked to each other.
        if (!style || styleById(own, id.c_str()))
            continue;
        own.child("w:styles").append_copy(style);
        changed = true;
        for (const char* link : {"w:basedOn", "w:next", "w:link"})
            if (pugi::xml_node l = style.child(link))
                wanted.push_back(l.attribute("w:val").as_string());
    }
    if (changed)
        storeStyles(own);
}

QString WordDocument::stylesPart() const { return relatedPart(m_rels, QStringLiteral("word"), "styles"); }

// Fails when no styles relationship exists, when the part does not parse, or when its root is not
// w:styles. The caller gets a freshly parsed copy, so its changes are lost unless it passes the
// copy to storeStyles.
bool WordDocument::loadStyles(pugi::xml_document& styles) const
{
    const QString part = stylesPart();
    return !part.isEmpty() && parseBytes(styles, m_package.part(part)) && styles.child("w:styles");
}

void WordDocument::storeStyles(const pugi::xml_document& styles)
{
    // Raw format adds no indentation or line breaks. The target name comes from the relationships,
    // so a styles relationship has to exist before this is called.
    std::ostringstream out;
    styles.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    m_package.setPart(stylesPart(), QByteArray::fromStdString(out.str()));
}

namespace {

// Returns 0 when no size is set, which callers treat as "look further". The value is in half
// points, so 21 means 10.5 points. Null nodes are fine, as pugixml yields empty results for them.
int halfPointsOf(pugi::xml_node rPr) { return rPr.child("w:sz").attribute("w:val").as_int(0); }

} // namespace

int WordDocument::FontSizes::of(pugi::xml_node run, pugi::xml_node paragraph) const
{
    // The nearest setting wins: the run's own size, then the paragraph style's, then the default.
    // With a null run, as for an empty paragraph, the paragraph mark's size takes the place of the
    // run's.
    if (const int own = halfPointsOf(run ? run.child("w:rPr") : paragraph.child("w:pPr").child("w:rPr")))
        return own;
    const auto style = ofStyle.find(paragraph.child("w:pPr").child("w:pStyle").attribute("w:val").as_string());
    return style != ofStyle.end() ? style->second : byDefault;
}

WordDocument::FontSizes WordDocument::fontSizes() const
{
    FontSizes sizes;
    pugi::xml_document styles;
    if (!loadStyles(styles))
        return sizes;
    pugi::xml_node root = styles.child("w:styles");
    if (const int d = halfPointsOf(root.child("w:docDefaults").child("w:rPrDefault").child("w:rPr")))
        sizes.byDefault = d;
    // A style without a size of its own gets no entry, so its paragraphs use byDefault; the
    // w:basedOn chain is not followed.
    for (pugi::xml_node st : root.children("w:style"))
        if (const int own = halfPointsOf(st.child("w:rPr")))
            sizes.ofStyle[st.attribute("w:styleId").as_string()] = own;
    return sizes;
}

void WordDocument::AddParagraphStyle(const QString& id, const WordCell& like)
{
    pugi::xml_document styles;
    if (!loadStyles(styles)) {
        // The relationship and content type are added only when no relationship names a styles
        // part. If one does but its part is unusable, only the content is rebuilt, under the
        // existing name. "styles.xml" resolves to word/styles.xml, matching the Override.
        if (stylesPart().isEmpty()) {
            addRelationship(QStringLiteral("styles"), QStringLiteral("styles.xml"));
            pugi::xml_node o = m_types.child("Types").append_child("Override");
            o.append_attribute("PartName") = "/word/styles.xml";
            o.append_attribute("ContentType") = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
        }
        // A failed load may have left part of a tree behind, which would otherwise sit beside the
        // new root.
        styles.reset();
        styles.append_child("w:styles").append_attribute("xmlns:w") =
            "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    }
    const QByteArray styleId = xmlUtf8(id);
    if (pugi::xml_node old = styleById(styles, styleId.constData()))
        styles.child("w:styles").remove_child(old);
    pugi::xml_node style = styles.child("w:styles").append_child("w:style");
    style.append_attribute("w:type") = "paragraph";
    style.append_attribute("w:customStyle") = "1";
    style.append_attribute("w:styleId") = styleId.constData();
    style.append_child("w:name").append_attribute("w:val") = styleId.constData();
    // The paragraph's own formatting, its mark's character formatting, else its first run's.
    const pugi::xml_node paragraph = like.node().child("w:p");
    pugi::xml_node rPr = paragraph.child("w:pPr").child("w:rPr");
    if (!rPr)
        rPr = paragraph.child("w:r").child("w:rPr");
    if (pugi::xml_node pPr = paragraph.child("w:pPr")) {
        // What belongs to the one paragraph is taken out of the copy: its style reference, its
        // mark's character formatting, which is added to the style separately below, and a section
        // break. The w:pPr goes in before the w:rPr, the order the schema sets.
        pugi::xml_node copy = style.append_copy(pPr);
        for (const char* own : {"w:pStyle", "w:rPr", "w:sectPr"})
            copy.remove_child(own);
    }
    if (rPr)
        style.append_copy(rPr);
    storeStyles(styles);
}

void WordDocument::SetStyleFontSize(const QString& id, double points)
{
    pugi::xml_document styles;
    // A document without usable styles and an unknown id both give a null node, and so the same
    // error.
    pugi::xml_node style = loadStyles(styles) ? styleById(styles, xmlUtf8(id).constData()) : pugi::xml_node();
    if (!style)
        throw DispatchError(QStringLiteral("集合所要求的成员不存在。"));
    WordFont size;
    size.size = points;
    wordxml::applyFont(wordxml::properties(style, "w:rPr"), size);
    storeStyles(styles);
}

void WordDocument::renumberInserted(pugi::xml_node content)
{
    // A bookmark name this document has already stays with this document, as in Word.
    std::set<std::string> dropped;
    // Maps old to new bookmark ids. Starts are handled first so that the ends can be matched: with
    // m_nextBookmarkId at 1000, ids 0 and 1 become 1000 and 1001 on both marks.
    std::map<int, int> ids;
    for (pugi::xpath_node x : content.select_nodes(".//w:bookmarkStart")) {
        pugi::xml_node start = x.node();
        const int old = start.attribute("w:id").as_int();
        // The content must not be in the document yet, or each bookmark would find itself here and
        // be dropped.
        if (hasBookmark(QString::fromUtf8(start.attribute("w:name").as_string()))) {
            dropped.insert(start.attribute("w:id").as_string());
            start.parent().remove_child(start);
            continue;
        }
        ids[old] = m_nextBookmarkId++;
        start.attribute("w:id") = ids[old];
    }
    for (pugi::xpath_node x : content.select_nodes(".//w:bookmarkEnd")) {
        pugi::xml_node end = x.node();
        const int old = end.attribute("w:id").as_int();
        // An end whose start was dropped, or that never had one in the content, is removed, so no
        // unpaired end mark gets in.
        if (dropped.count(end.attribute("w:id").as_string()) || !ids.count(old))
            end.parent().remove_child(end);
        else
            end.attribute("w:id") = ids[old];
    }
    for (pugi::xpath_node x : content.select_nodes(".//wp:docPr"))
        x.node().attribute("id") = m_nextPictureId++;
}

void WordDocument::insertBlocks(const pugi::xml_document& blocks)
{
    Selection& sel = m_selection;
    sel.m_table = {};
    if (sel.m_offset > 0)
        sel.TypeParagraph();   // the blocks go between the two halves of the paragraph
    // Every block goes directly before the same paragraph, which keeps their order: A and B before
    // P give A, B, P. The selection still points to P, so it ends behind the inserted blocks. At
    // offset 0 nothing is split and the blocks precede the whole paragraph.
    pugi::xml_node before = sel.m_paragraph;
    for (pugi::xml_node block : blocks.document_element().children())
        before.parent().insert_copy_before(block, before);
}

void WordDocument::InsertFile(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DispatchError(QStringLiteral("找不到文件 %1，或无法读取它。").arg(path));
    const QByteArray data = f.readAll();
    // The content decides, not the file name: a .docx is a zip archive and starts with this
    // signature. Anything else is tried as text.
    if (!data.startsWith("PK\x03\x04")) {
        if (looksBinary(data))
            throw DispatchError(QStringLiteral("无法识别文件 %1 的格式。").arg(file));
        // "\r\n" comes first in the pattern so that a Windows line end counts as one break, not
        // two. A line end at the close of the file yields an empty last line, and so one more
        // paragraph.
        const QStringList lines = decodeText(data).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                m_selection.TypeParagraph();
            m_selection.TypeText(lines[i]);
        }
        return;
    }

    OpcPackage source;
    pugi::xml_document doc;
    const QString main = source.load(data) ? mainPart(source) : QString();
    if (!parseBytes(doc, source.part(main)) || !doc.child("w:document").child("w:body"))
        throw DispatchError(QStringLiteral("文件 %1 不是 Word 文档。").arg(file));
    // The content's relationships are added to the main document's, which the footer does not use.
    // Plain text needs none, so it has returned above and may go into the footer.
    if (m_selection.m_inFooter)
        throw DispatchError(QStringLiteral("页脚中不能插入文档。"));
    if (doc.select_node("//w:footnoteReference|//w:endnoteReference|//w:commentReference"))
        throw DispatchError(QStringLiteral("文件 %1 含有脚注、尾注或批注，无法插入。").arg(file));
    // For word/document.xml this reads word/_rels/document.xml.rels. The result is not tested,
    // because a body without references needs no such part; if it does have references,
    // checkReferences throws on the empty list.
    pugi::xml_document rels;
    parseBytes(rels, source.part(folderOf(main) + QStringLiteral("/_rels/") + QFileInfo(main).fileName()
                                 + QStringLiteral(".rels")));

    pugi::xml_document blocks;
    pugi::xml_node content = blocks.append_child("blocks");
    // The body is copied into a document of its own, where it can be reworked before it is
    // inserted. Its final w:sectPr is left out, so this document's page setup stays.
    for (pugi::xml_node child : doc.child("w:document").child("w:body").children())
        if (std::strcmp(child.name(), "w:sectPr") != 0)
            content.append_copy(child);
    // Sections, list numbering and comment marks refer to parts that are not carried over.
    for (pugi::xpath_node x : content.select_nodes(
             ".//w:pPr/w:sectPr|.//w:numPr|.//w:commentRangeStart|.//w:commentRangeEnd"))
        x.node().parent().remove_child(x.node());
    for (pugi::xpath_node x : content.select_nodes(".//w:tbl"))
        giveCellsWidths(x.node());
    // Has to come after the section properties are removed, since their header and footer
    // references would be refused. This and adoptNamespaces are the steps that refuse content, so
    // they run before parts, relationships or styles are added.
    checkReferences(content, source, rels, file);
    adoptNamespaces(doc);
    adoptRelationships(content, source, rels);
    adoptStyles(content, source, rels);
    renumberInserted(content);
    insertBlocks(blocks);
}

void WordDocument::AddHyperlink(const WordRange& anchor, const QString& address,
                                const QString& screenTip, const QString& text)
{
    if (address.trimmed().isEmpty())
        throw DispatchError(QStringLiteral("超链接的地址不能为空。"));
    if (anchor.kind != WordRange::Point && anchor.kind != WordRange::Story)
        throw DispatchError(QStringLiteral("此命令无效。"));
    // The anchor's kind and story are checked before addRelationship, so a refused call leaves no
    // unused relationship behind.
    pugi::xml_node paragraph = pointParagraph(anchor);
    if (paragraph.root() != m_document.root())
        throw DispatchError(QStringLiteral("页脚中不能插入超链接。"));   // its relationship would be the footer's
    const int offset = anchor.kind == WordRange::Point ? anchor.offset : wordxml::paragraphLength(paragraph);
    const QString id = addRelationship(QStringLiteral("hyperlink"), address);
    m_rels.child("Relationships").last_child().append_attribute("TargetMode") = "External";

    pugi::xml_document proto;
    pugi::xml_node link = proto.append_child("w:hyperlink");
    link.append_attribute("r:id") = id.toUtf8().constData();
    link.append_attribute("w:tooltip") = xmlUtf8(screenTip).constData();
    link.append_attribute("w:history") = 1;
    // The run starts from the paragraph mark's formatting, so the link matches the text around it
    // before colour and underline are applied. An empty text shows the address.
    pugi::xml_node run = wordxml::appendTextRun(link, text.isEmpty() ? address : text,
                                                paragraph.child("w:pPr").child("w:rPr"));
    pugi::xml_node rPr = wordxml::properties(run, "w:rPr");
    WordFont blue;
    blue.color = 0xC16305u;   // Word's hyperlink blue, 0563C1
    wordxml::applyFont(rPr, blue);
    pugi::xml_node underline = wordxml::ensure(rPr, "w:u");
    underline.remove_attributes();
    underline.append_attribute("w:val") = "single";
    wordxml::insertAt(paragraph, offset, link);
    // An insertion point at or behind the link's place moves along: with the link put in at 5, a
    // selection at 5 goes to 6, while one at 4 stays.
    if (m_selection.m_paragraph == paragraph && m_selection.m_offset >= offset)
        m_selection.m_offset += 1;   // a link counts as one character
}

} // namespace office
