// Content brought into a Word document: another document's body or a text file at the
// selection, hyperlinks, the whole story as a range and a range drawn as a picture.

#include "officezip.h"

#include "platform/gbk.h"
#include "platform/office/dispatcherror.h"
#include "platform/office/opcpackage.h"
#include "platform/office/worddocument.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace office;

namespace {

// Tests of WordDocument that insert foreign content into a document and look at what comes out.
// The fixture supplies the input, either a document made through WordDocument itself or a package
// put together from raw XML, and keeps its files in one temporary directory. The tests place the
// selection, make the insertion, and then compare the body text, the XML parts of the saved file
// or the pixels of a rendered range. Refusals are expected as DispatchError, and for refused files
// the document's bytes must also be unchanged.
QString u(const char* text) { return QString::fromUtf8(text); }

// GoogleTest constructs a new fixture for each TEST_F, so file names such as out.docx or
// source.docx can recur in several tests without meeting.
class WordInsertTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    QString write(const char* name, const QByteArray& bytes)
    {
        // QFile buffers its writes; the data reaches the disk when f is destroyed on return, so
        // the caller gets the path of a complete, closed file.
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // A document with a paragraph, a 2 x 2 table, a red picture, a bookmark and a link.
    QString sourceDocument(const char* name)
    {
        auto doc = WordDocument::blank();
        WordDocument::Selection& sel = doc->selection();
        sel.TypeText(u("插入的第一段"));
        // The selection is collapsed after typing, so the bookmark sits at the end of the text and
        // encloses none of it.
        doc->AddBookmark(QStringLiteral("Mark"), sel.Range());
        sel.TypeParagraph();
        WordTable t = doc->AddTable(sel.Range(), 2, 2);
        t.cell(1, 1).setText(u("甲"));
        t.cell(2, 2).setText(u("丁"));
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString png = path("red.png");
        EXPECT_TRUE(red.save(png, "PNG"));
        doc->AddPicture(sel.Range(), png);
        doc->AddHyperlink(sel.Range(), QStringLiteral("https://example.org/a"), QString(), QStringLiteral("link"));
        const QString file = path(name);
        doc->SaveAs(file);
        return file;
    }

    // A package with the given document body and relationships.
    QString handMade(const char* name, const QByteArray& body, const QByteArray& rels = {},
                     const QByteArray& png = {})
    {
        // The root element declares only the prefixes w and r, so a body that uses others, such as
        // a or c, has to declare them itself. The body is pasted in unescaped. The picture part is
        // written only when bytes are given, which lets a caller declare a relationship to
        // word/media/a.png while the part is absent.
        OpcPackage p;
        if (!png.isEmpty())
            p.setPart(QStringLiteral("word/media/a.png"), png);
        p.setPart(QStringLiteral("[Content_Types].xml"),
                  "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
        p.setPart(QStringLiteral("word/document.xml"),
                  "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                  "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>"
                  + body + "</w:body></w:document>");
        if (!rels.isEmpty())
            p.setPart(QStringLiteral("word/_rels/document.xml.rels"),
                      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      + rels + "</Relationships>");
        EXPECT_TRUE(p.saveFile(path(name)));
        return path(name);
    }

    // The saved document's parts, its main part parsed.
    std::map<QString, QByteArray> save(WordDocument& doc, pugi::xml_document& xml)
    {
        // Every call overwrites the same out.docx and parses into the caller's xml, so nodes and
        // strings taken from an earlier call should be used before the next one.
        doc.SaveAs(path("out.docx"));
        auto parts = officetest::readZip(path("out.docx"));
        EXPECT_TRUE(officetest::parseXml(xml, parts[QStringLiteral("word/document.xml")]));
        return parts;
    }

    // Removes the directory and the files in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Looks for one exact match and stops there. The mask drops the alpha byte, so qRgb(255, 0, 0),
// which is 0xFFFF0000, is compared as 0xFF0000. Blended edge pixels do not count, and an empty
// image gives false.
bool hasColour(const QImage& image, QRgb wanted)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF))
                return true;
    return false;
}

// Tells drawn content from a light background. qGray weighs the channels as (11r + 16g + 5b) / 32,
// so black gives 0 and white 255. Pure red gives 2805 / 32 = 87 and therefore counts as dark as
// well.
bool hasDark(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

TEST_F(WordInsertTest, DocumentBodyGoesInAtTheSelectionWithItsPartsAndNewIds)
{
    const QString source = sourceDocument("source.docx");
    auto doc = WordDocument::blank();
    WordDocument::Selection& sel = doc->selection();
    sel.TypeText(QStringLiteral("AB"));
    doc->AddBookmark(QStringLiteral("Mark"), sel.Range());   // the same name as the source's
    // Puts the insertion point between A and B, so the insertion has to split a paragraph; the
    // document's own bookmark stays behind B.
    sel.MoveLeft(1);
    doc->InsertFile(source);
    sel.TypeText(QStringLiteral("C"));   // the selection ends behind the inserted body
    // Whole paragraphs and the table go in between the halves of the paragraph (the body text
    // runs a table's cells together).
    EXPECT_EQ(doc->bodyText(), u("A\n插入的第一段甲丁\nlink\nCB"));
    EXPECT_EQ(doc->tableCount(), 1);
    // Both documents have a bookmark called Mark, and names must stay unique, so one of the two
    // has to give way.
    EXPECT_EQ(doc->bookmarkNames(), QStringList{QStringLiteral("Mark")});

    pugi::xml_document xml;
    auto parts = save(*doc, xml);
    // Asserted before the lookup below, because operator[] on a std::map would silently add an
    // empty entry for a missing part.
    ASSERT_TRUE(parts.count(QStringLiteral("word/media/inserted1.png")));
    // Decoding the picture and finding it red shows that the bytes came along, not just a part of
    // that name.
    EXPECT_TRUE(QImage::fromData(parts[QStringLiteral("word/media/inserted1.png")]).pixel(1, 1) == qRgb(255, 0, 0));
    pugi::xml_document rels;
    ASSERT_TRUE(officetest::parseXml(rels, parts[QStringLiteral("word/_rels/document.xml.rels")]));
    // Follows a relationship id from the body to its entry in the rels part. An unknown id gives a
    // null node, whose attributes read as empty strings, so the comparisons below fail instead of
    // crashing.
    auto target = [&](const char* id) {
        for (pugi::xml_node r : rels.child("Relationships").children("Relationship"))
            if (!std::strcmp(r.attribute("Id").as_string(), id))
                return r;
        return pugi::xml_node();
    };
    // pugixml matches the prefix as written and does not resolve namespaces, so the query depends
    // on the saved file using the prefix a.
    const char* blip = xml.select_node("//a:blip").node().attribute("r:embed").as_string();
    EXPECT_STREQ(target(blip).attribute("Target").as_string(), "media/inserted1.png");
    pugi::xml_node link = target(xml.select_node("//w:hyperlink").node().attribute("r:id").as_string());
    EXPECT_STREQ(link.attribute("Target").as_string(), "https://example.org/a");
    EXPECT_STREQ(link.attribute("TargetMode").as_string(), "External");
    // Start and end markers are separate elements, so both are counted: dropping only one half of
    // the duplicate bookmark would leave an unpaired marker.
    EXPECT_EQ(xml.select_nodes("//w:bookmarkStart").size(), 1u);
    EXPECT_EQ(xml.select_nodes("//w:bookmarkEnd").size(), 1u);
    // Inserted twice: the pictures are two parts with ids of their own.
    doc->InsertFile(source);
    parts = save(*doc, xml);
    EXPECT_TRUE(parts.count(QStringLiteral("word/media/inserted2.png")));
    // The source has one picture, so two insertions give two docPr elements. The set merges equal
    // ids, and a repeated id would leave its size at 1.
    std::set<int> ids;
    for (pugi::xpath_node d : xml.select_nodes("//wp:docPr"))
        ids.insert(d.node().attribute("id").as_int());
    EXPECT_EQ(ids.size(), 2u);
    // The result also has to open again as a document.
    EXPECT_NO_THROW(WordDocument::fromTemplate(path("out.docx")));
}

TEST_F(WordInsertTest, StylesTheBodyNamesComeAlongUnlessDefinedHere)
{
    // Fancy is named by the body, Base is reached only through Fancy's basedOn, and Unused is not
    // referenced at all. Title is named by the body too, but its definition here carries the
    // marker name "theirs" to tell it from the target's own.
    OpcPackage p;
    p.setPart(QStringLiteral("word/document.xml"),
              "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
              "<w:p><w:pPr><w:pStyle w:val=\"Fancy\"/></w:pPr><w:r><w:t>styled</w:t></w:r></w:p>"
              "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr></w:p></w:body></w:document>");
    p.setPart(QStringLiteral("word/_rels/document.xml.rels"),
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
              "Target=\"styles.xml\"/></Relationships>");
    p.setPart(QStringLiteral("word/styles.xml"),
              "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
              "<w:style w:styleId=\"Fancy\"><w:basedOn w:val=\"Base\"/></w:style>"
              "<w:style w:styleId=\"Base\"><w:rPr><w:b/></w:rPr></w:style>"
              "<w:style w:styleId=\"Unused\"/><w:style w:styleId=\"Title\"><w:name w:val=\"theirs\"/></w:style>"
              "</w:styles>");
    ASSERT_TRUE(p.saveFile(path("styled.docx")));
    auto doc = WordDocument::fromTemplate(QString::fromUtf8(VOK_WORD_TEMPLATE_FILE));
    doc->InsertFile(path("styled.docx"));
    pugi::xml_document xml;
    auto parts = save(*doc, xml);
    pugi::xml_document styles;
    ASSERT_TRUE(officetest::parseXml(styles, parts[QStringLiteral("word/styles.xml")]));
    // Returns a count rather than a yes or no, so that a style copied twice shows up as well as
    // one that is missing.
    const auto defined = [&](const char* id) {
        return int(styles.select_nodes((std::string("//w:style[@w:styleId='") + id + "']").c_str()).size());
    };
    EXPECT_EQ(defined("Fancy"), 1);
    EXPECT_EQ(defined("Base"), 1);
    EXPECT_EQ(defined("Unused"), 0);
    EXPECT_EQ(defined("Title"), 1);
    // A single Title would also be found if the source's definition had replaced the target's; the
    // absence of "theirs" shows that the target's was kept.
    EXPECT_FALSE(styles.select_node("//w:name[@w:val='theirs']"));
}

TEST_F(WordInsertTest, TextFilesGoInLineByLineWhateverTheirEncoding)
{
    // The same two lines three ways: UTF-8 with CRLF in the middle, UTF-8 behind a byte order
    // mark, and GBK, which has no mark to announce it. All must give the same text, so neither the
    // carriage return nor the mark may reach the document.
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"utf8.txt", u("第一行\r\n第二行\n").toUtf8()},
        {"bom.txt", "\xEF\xBB\xBF" + u("第一行\n第二行\n").toUtf8()},
        {"gbk.txt", gbk::encode(u("第一行\n第二行\n"))},
    };
    for (const auto& f : files) {
        auto doc = WordDocument::blank();
        doc->selection().TypeText(QStringLiteral("X"));
        doc->InsertFile(write(f.name, f.bytes));
        doc->selection().TypeText(QStringLiteral("Y"));
        // The first line continues the paragraph of X, unlike an inserted document body, which
        // starts a paragraph of its own. The final line break ends the second line, so Y opens a
        // new paragraph.
        EXPECT_EQ(doc->bodyText(), u("X第一行\n第二行\nY")) << f.name;
    }
}

TEST_F(WordInsertTest, RefusedFilesLeaveTheDocumentAsItWas)
{
    // The ids rId9 and rId8 are the ones the hand-made bodies below refer to; the two must stay in
    // step.
    const QByteArray chartRel =
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart\" "
        "Target=\"charts/chart1.xml\"/>";
    const QByteArray pictureRel =
        "<Relationship Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
        "Target=\"media/a.png\"/>";
    QByteArray redPng;
    {
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer buffer(&redPng);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    // A readable package without word/document.xml, so the refusal has to come from its content
    // and not from a failure to open it.
    OpcPackage notWord;
    notWord.setPart(QStringLiteral("xl/workbook.xml"), "<workbook/>");
    ASSERT_TRUE(notWord.saveFile(path("book.xlsx")));
    OpcPackage strict;   // the strict schema binds w to a namespace of its own
    strict.setPart(QStringLiteral("word/document.xml"),
                   "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"><w:body><w:p/>"
                   "</w:body></w:document>");
    ASSERT_TRUE(strict.saveFile(path("strict.docx")));
    // Each message is a fragment that the error text must contain. The explicit length for old.doc
    // is needed because its bytes include zeros, at which a plain C string would end. In gone.docx
    // no picture bytes are passed, so its relationship points to a part that is not in the
    // package.
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {path("missing.docx"), u("找不到文件")},
        {write("old.doc", QByteArray("\xD0\xCF\x11\xE0\0\0\0\0", 8)), u("无法识别文件 old.doc 的格式")},
        {path("book.xlsx"), u("文件 book.xlsx 不是 Word 文档")},
        {handMade("note.docx", "<w:p><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"), u("脚注、尾注或批注")},
        // The picture could be carried over, the chart not: nothing is taken.
        {handMade("chart.docx", "<w:p><w:r><w:t>a</w:t></w:r></w:p><w:p><w:r><w:drawing><a:blip "
                                "xmlns:a=\"urn:a\" r:embed=\"rId8\"/><c:chart xmlns:c=\"urn:c\" r:id=\"rId9\"/>"
                                "</w:drawing></w:r></w:p>",
                  pictureRel + chartRel, redPng),
         u("无法插入的内容（chart）")},
        {handMade("gone.docx", "<w:p><w:r><w:drawing><a:blip xmlns:a=\"urn:a\" r:embed=\"rId8\"/></w:drawing></w:r></w:p>",
                  pictureRel),
         u("缺少图片 word/media/a.png")},
        {path("strict.docx"), u("命名空间前缀 w 冲突")},
    };
    for (const auto& c : cases) {
        auto doc = WordDocument::blank();
        doc->selection().TypeText(QStringLiteral("AB"));
        const QByteArray before = doc->toDocx();
        try {
            doc->InsertFile(c.file);
            // Reached only if nothing was thrown. The failure is recorded without leaving the
            // loop, so the snapshot check and the remaining cases still run.
            ADD_FAILURE() << c.file.toStdString();
        } catch (const DispatchError& e) {
            EXPECT_TRUE(e.text().contains(c.message)) << e.text().toStdString();
        }
        EXPECT_EQ(doc->toDocx(), before) << c.file.toStdString();
    }
}

TEST_F(WordInsertTest, HyperlinkIsARealLinkWithItsTooltip)
{
    auto doc = WordDocument::blank();
    WordDocument::Selection& sel = doc->selection();
    sel.TypeText(u("前后"));
    sel.MoveLeft(1);
    const QString address = u("https://example.org/报告?a=1&b=2");
    doc->AddHyperlink(sel.Range(), address, address, address);
    // Typing continues behind the link, not inside its text and not after the second half of the
    // paragraph.
    sel.TypeText(QStringLiteral("|"));
    EXPECT_EQ(doc->bodyText(), u("前") + address + u("|后"));
    pugi::xml_document xml;
    auto parts = save(*doc, xml);
    pugi::xml_node link = xml.select_node("//w:hyperlink").node();
    EXPECT_EQ(QString::fromUtf8(link.attribute("w:tooltip").as_string()), address);
    EXPECT_STREQ(link.select_node(".//w:u").node().attribute("w:val").as_string(), "single");
    // Searched in the raw bytes, since parsing would hide the escaping: the ampersand must be
    // written as &amp;, while the Chinese characters stay UTF-8 and are not percent-encoded.
    EXPECT_NE(parts[QStringLiteral("word/_rels/document.xml.rels")].indexOf(
                  "Target=\"https://example.org/" + u("报告").toUtf8() + "?a=1&amp;b=2\" TargetMode=\"External\""),
              -1);

    // An address of nothing but spaces is refused like an empty one.
    EXPECT_THROW(doc->AddHyperlink(sel.Range(), QStringLiteral("  "), QString(), QString()), DispatchError);
    WordTable t = doc->AddTable(sel.Range(), 1, 1);
    // A selected table is no place for a link, so the same valid arguments must now throw.
    sel.SelectTable(t);
    EXPECT_THROW(doc->AddHyperlink(sel.Range(), address, address, address), DispatchError);
    doc->SeekView(10);
    EXPECT_THROW(doc->AddHyperlink(sel.Range(), address, address, address), DispatchError);
}

TEST_F(WordInsertTest, WholeStoryRangeTakesTextAtTheEnd)
{
    auto doc = WordDocument::blank();
    doc->selection().TypeText(QStringLiteral("one"));
    doc->selection().TypeParagraph();
    doc->selection().TypeText(QStringLiteral("two"));
    // Three steps pass the letters of "two" and the fourth crosses the paragraph break, leaving
    // the selection behind "one". Inserting at the selection by mistake would give "one!\ntwo".
    doc->selection().MoveLeft(4);   // the selection is elsewhere
    doc->InsertAfter(doc->StoryRange(), QStringLiteral("!"));
    EXPECT_EQ(doc->bodyText(), QStringLiteral("one\ntwo!"));
}

TEST_F(WordInsertTest, RangePictureShowsTextTablesAndPictures)
{
    auto doc = WordDocument::fromTemplate(sourceDocument("source.docx"));
    const QImage story = doc->RenderRange(doc->StoryRange());
    // 11906 - 3600 = 8306 twips, and at 15 twips to the pixel (1440 per inch over 96 dpi) the
    // integer division gives 553 pixels.
    EXPECT_EQ(story.width(), (11906 - 3600) / 15);   // the text width of an A4 page
    EXPECT_TRUE(hasDark(story));
    EXPECT_TRUE(hasColour(story, qRgb(255, 0, 0)));

    // A table's range: fewer lines than the story, no picture.
    doc->selection().EndKey();
    WordTable t = doc->AddTable(doc->selection().Range(), 1, 1);
    t.cell(1, 1).setText(u("表"));
    const QImage small = doc->RenderRange(t.range());
    EXPECT_LT(small.height(), story.height());
    EXPECT_TRUE(hasDark(small));
    // The source's red picture lies outside the table, so any red here would mean that more than
    // the given range was drawn.
    EXPECT_FALSE(hasColour(small, qRgb(255, 0, 0)));

    EXPECT_THROW(doc->RenderRange(doc->selection().Range()), DispatchError);   // an insertion point
    // A bookmark set at an insertion point encloses nothing, so its range is refused just as the
    // bare insertion point is.
    doc->AddBookmark(QStringLiteral("Empty"), doc->selection().Range());
    EXPECT_THROW(doc->RenderRange(doc->BookmarkRange(QStringLiteral("Empty"))), DispatchError);
    // Here the bookmark starts in the middle of a paragraph and encloses only the second run, so a
    // range smaller than a paragraph must be drawable too.
    auto marked = WordDocument::fromTemplate(handMade(
        "marked.docx", "<w:p><w:r><w:t>before</w:t></w:r><w:bookmarkStart w:id=\"1\" w:name=\"Full\"/><w:r>"
                       "<w:t>" + u("内容").toUtf8() + "</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>"));
    EXPECT_TRUE(hasDark(marked->RenderRange(marked->BookmarkRange(QStringLiteral("Full")))));
}
