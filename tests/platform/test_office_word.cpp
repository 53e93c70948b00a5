// The Word document model: template in, report-like edits, a .docx out that is read back with
// libzip and checked part by part.

#include "officezip.h"

#include "platform/office/dispatcherror.h"
#include "platform/office/worddocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <ctime>
#include <numeric>
#include <set>
#include <string>

using namespace office;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// GoogleTest builds a new fixture for each test, so the folder and the saved parts are never
// shared between tests. Within one test they are: each reopen writes the same file again and
// replaces the parts read before.
class WordDocumentTest : public ::testing::Test {
protected:
    std::unique_ptr<WordDocument> fromTemplate()
    {
        return WordDocument::fromTemplate(QString::fromUtf8(VOK_WORD_TEMPLATE_FILE));
    }
    // Saves, reads the zip back and parses the named part.
    bool reopen(WordDocument& doc, const char* part, pugi::xml_document& xml)
    {
        const QString path = m_dir.filePath(QStringLiteral("out.docx"));
        // SaveAs reports failure by throwing DispatchError, so a failed save ends the test here
        // and the result needs no check.
        doc.SaveAs(path);
        m_parts = officetest::readZip(path);
        // The whole package stays in m_parts, so a test can go on to look at other parts of the
        // same save. Asking for a part the file lacks adds an empty entry to the map, which a
        // later loop over the parts would meet.
        return officetest::parseXml(xml, m_parts[QString::fromLatin1(part)]);
    }
    QString picture(const char* name, int w, int h, const char* format)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a path.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QTemporaryDir m_dir;
    std::map<QString, QByteArray> m_parts;
};

// pugixml knows no namespaces: a prefix such as w: is simply part of the name, so the paths match
// as long as the document writes the same prefix.
int count(const pugi::xml_node& root, const char* xpath)
{
    return int(root.select_nodes(xpath).size());
}

// The text of every paragraph of a cell list, row by row.
std::vector<std::vector<QString>> tableTexts(pugi::xml_node tbl)
{
    std::vector<std::vector<QString>> rows;
    // Direct children are taken, so the rows of a table nested in a cell do not become rows of
    // this one.
    for (pugi::xml_node tr : tbl.children("w:tr")) {
        rows.emplace_back();
        for (pugi::xml_node tc : tr.children("w:tc")) {
            QString text;
            // Runs and paragraphs are joined without a separator and line breaks leave no trace. A
            // cell without text still gives an empty entry, which keeps positions in step with the
            // cells.
            for (pugi::xpath_node t : tc.select_nodes(".//w:t"))
                text += QString::fromUtf8(t.node().text().get());
            rows.back().push_back(text);
        }
    }
    return rows;
}

} // namespace

TEST_F(WordDocumentTest, TemplateBecomesADocumentWithEveryPartAccountedFor)
{
    auto doc = fromTemplate();
    // The order counts too.
    EXPECT_EQ(doc->bookmarkNames(),
              (QStringList{"TestType1", "ProjectName1", "Stakeno1", "TestTime1", "MaxPower1",
                           "StakeLength1", "StakeDimeter1", "BoardArea1", "Jackno1", "CorpName1"}));
    doc->InsertAfter(doc->BookmarkRange(QStringLiteral("ProjectName1")), u("某大桥"));
    doc->AddPicture(doc->BookmarkRange(QStringLiteral("CorpName1")), picture("p.bmp", 40, 20, "BMP"));
    // SeekView(10) sends what is typed to the footer and SeekView(0) returns to the body. With the
    // picture before it, this makes the save write added parts, which the checks below must find
    // typed and related.
    doc->SeekView(10);
    doc->selection().TypeText(QStringLiteral("x"));
    doc->SeekView(0);
    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));

    pugi::xml_document types;
    ASSERT_TRUE(officetest::parseXml(types, m_parts["[Content_Types].xml"]));
    // The file began as a template, whose main part has a content type of its own. It has to be
    // replaced, since the type and the .docx ending must agree.
    EXPECT_EQ(count(types, "//*[@PartName='/word/document.xml' and "
                           "@ContentType='application/vnd.openxmlformats-officedocument."
                           "wordprocessingml.document.main+xml']"), 1);
    EXPECT_EQ(count(types, "//*[contains(@ContentType,'template')]"), 0);
    // Every XML part has one declaration, at its start; every part but the content types is
    // typed, and every relationship target exists.
    for (const auto& [name, bytes] : m_parts) {
        if (name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) {
            EXPECT_TRUE(bytes.startsWith("<?xml ")) << name.toStdString();
            // A second declaration inside a part would make it malformed XML, as could happen if a
            // piece were inserted together with its own header.
            EXPECT_EQ(bytes.count("<?xml"), 1) << name.toStdString();
        }
        if (name == QLatin1String("[Content_Types].xml")) continue;
        const QString ext = name.section(QLatin1Char('.'), -1);
        // A part is typed either by its own name, written with a leading slash, or by its
        // extension. One of the two is enough.
        const bool typed = count(types, ("//*[@PartName='/" + name + "']").toUtf8().constData())
            || count(types, ("//*[@Extension='" + ext + "']").toUtf8().constData());
        EXPECT_TRUE(typed) << name.toStdString();
    }
    for (const char* rels : {"_rels/.rels", "word/_rels/document.xml.rels"}) {
        pugi::xml_document r;
        ASSERT_TRUE(officetest::parseXml(r, m_parts[QString::fromLatin1(rels)]));
        // Targets are relative to the folder of the part they belong to: those of
        // word/document.xml start in word/, those of the package at its root.
        const QString base = QString::fromLatin1(rels).startsWith(QLatin1String("word")) ? "word/" : "";
        for (pugi::xpath_node rel : r.select_nodes("//*[@Target]"))
            EXPECT_TRUE(m_parts.count(base + QString::fromUtf8(rel.node().attribute("Target").as_string())))
                << rel.node().attribute("Target").as_string();
    }
    // Bookmark ids stay unique.
    std::set<int> ids;
    // insert reports false for a value already in the set, so a repeated id fails at the bookmark
    // that repeats it.
    for (pugi::xpath_node b : xml.select_nodes("//w:bookmarkStart"))
        EXPECT_TRUE(ids.insert(b.node().attribute("w:id").as_int()).second);
}

TEST_F(WordDocumentTest, TextGoesBehindTheBookmarkInTheFormattingBeforeIt)
{
    auto doc = fromTemplate();
    doc->InsertAfter(doc->BookmarkRange(QStringLiteral("Stakeno1")), u("S-12"));
    // An unknown name throws and does not give an empty range that text could be lost in.
    EXPECT_THROW(doc->BookmarkRange(QStringLiteral("Nope")), DispatchError);
    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    pugi::xml_node start = xml.select_node("//w:bookmarkStart[@w:name='Stakeno1']").node();
    // The bookmark is empty, so its end follows its start directly and the inserted run comes
    // next. Text placed between the two would shift this and fail the name check.
    pugi::xml_node run = start.next_sibling().next_sibling();   // behind the bookmark's end
    EXPECT_STREQ(run.name(), "w:r");
    EXPECT_EQ(QString::fromUtf8(run.child("w:t").text().get()), u("S-12"));
    // The new run was given no font. It has to take over that of the label before the bookmark.
    EXPECT_STREQ(run.child("w:rPr").child("w:rFonts").attribute("w:eastAsia").as_string(), "宋体");
    EXPECT_EQ(QString::fromUtf8(start.previous_sibling().child("w:t").text().get()), u("试桩编号："));
}

TEST_F(WordDocumentTest, BlockWithHeaderTableBookmarkAndSummaryTable)
{
    auto doc = fromTemplate();
    // The document has one selection and this is a reference to it, so position and formatting
    // carry over from call to call and the order of the calls below matters.
    WordDocument::Selection& sel = doc->selection();
    // The block: title, a header table of rows with 2 and 3 items, the block bookmark.
    sel.EndKey();
    sel.TypeParagraph();
    sel.SetFont({u("宋体"), 18.0, true, {}});
    sel.SetAlignment(1);
    sel.TypeText(u("单桩竖向抗压静载试验汇总表"));
    sel.TypeParagraph();
    sel.SetSingleLineSpacing();
    sel.SetAlignment(0);
    sel.SetFont({u("宋体"), 10.5, false, 0u});
    WordTable head = doc->AddTable(sel.Range(), 2, 1);
    head.setBordersEnabled(true);
    head.setCellsVerticalAlignment(1);
    sel.SelectTable(head);
    // The font is set on the two cells before they are split. The five cells that result have to
    // inherit it, which the count of five runs in this font checks later.
    sel.SetFont({u("黑体"), 10.0, {}, 0u});
    // One row and two columns. Splitting each row differently leaves the header with rows of two
    // and three cells.
    head.cell(1, 1).split(1, 2);
    head.cell(2, 1).split(1, 3);
    const char* items[] = {"工程名称:  大桥", "试桩编号:  S1", "检测日期:  2024-05-01", "桩长:  12", "桩径:  800"};
    int k = 0;
    // cellCount is asked for each row, as the rows differ: 2 + 3 cells take the five items in
    // order.
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= head.cellCount(r); ++c)
            head.cell(r, c).setText(u(items[k++]));
    // The selection still covers the header table. It has to move to the end of the document
    // first, so that the new paragraph comes behind the table.
    sel.EndKey();
    sel.TypeParagraph();
    sel.SetAlignment(1);
    EXPECT_EQ(doc->AddBookmark(QStringLiteral("ZTable0001"), sel.Range()), QStringLiteral("ZTable0001"));
    // The page break goes into the bookmark's own paragraph, where it must still be after a table
    // has been inserted at the bookmark.
    sel.InsertBreak(7);

    // The summary table at the bookmark: merged headings, grid numbering of row 2.
    WordTable t = doc->AddTable(doc->BookmarkRange(QStringLiteral("ZTable0001")), 5, 6);
    t.setBordersEnabled(true);
    t.setCellsVerticalAlignment(1);
    // Merging downwards renumbers nothing: row 2 keeps its covered cell and still counts six.
    t.cell(1, 1).merge(t.cell(2, 1));
    t.cell(1, 1).setText(u("序号"));
    t.cell(1, 2).merge(t.cell(2, 2));
    t.cell(1, 2).setText(u("荷载(kN)"));
    // Merging sideways does renumber the row. Once cells 3 and 4 are one, the former cells 5 and 6
    // are cells 4 and 5, and that is why the next merge names 4 and 5. In row 2 the same columns
    // are still 3 to 6.
    t.cell(1, 3).merge(t.cell(1, 4));
    t.cell(1, 3).setText(u(" 历时（min）"));
    t.cell(1, 4).merge(t.cell(1, 5));
    t.cell(1, 4).setText(u("沉降(mm)"));
    const char* labels[] = {"本级", "累计", "本级", "累计"};
    for (int c = 3; c <= 6; ++c)
        t.cell(2, c).setText(u(labels[c - 3]));
    for (int c = 1; c <= 6; ++c) {
        WordCell cell = t.cell(3, c);
        // The font is set first so that the text set next is written in it.
        cell.setFont({QStringLiteral("Calibri"), 10.5, {}, {}});
        cell.setText(QString::number(c));
    }
    t.cell(5, 1).merge(t.cell(5, 6));
    t.cell(5, 1).setText(u("最大沉降量:32.15 mm\n第二行"));
    EXPECT_EQ(t.cellCount(1), 4);
    EXPECT_EQ(t.cellCount(2), 6);
    EXPECT_EQ(t.cellCount(5), 1);
    EXPECT_THROW(t.cell(6, 1), DispatchError);
    // Row 1 has four cells after its merges, so cell 5 is out of range although the table has six
    // columns. Counting starts at 1, so row 0 is refused as well.
    EXPECT_THROW(t.cell(1, 5), DispatchError);
    EXPECT_THROW(t.cell(0, 1), DispatchError);
    // A split into zero columns would leave a row without cells.
    EXPECT_THROW(head.cell(1, 1).split(1, 0), DispatchError);

    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    const auto tables = xml.select_nodes("//w:tbl");
    ASSERT_EQ(tables.size(), 2u);
    // Row 1 has its inner edge at one half, row 2 at one third and two thirds. Together that makes
    // three inner edges and so four grid columns.
    pugi::xml_node h = tables[0].node();
    pugi::xml_node s = tables[1].node();
    // The header table: grid from the union of the 2- and 3-cell rows.
    EXPECT_EQ(count(h, "w:tblGrid/w:gridCol"), 4);
    EXPECT_EQ(tableTexts(h), (std::vector<std::vector<QString>>{
                                 {u("工程名称:  大桥"), u("试桩编号:  S1")},
                                 {u("检测日期:  2024-05-01"), u("桩长:  12"), u("桩径:  800")}}));
    EXPECT_EQ(count(h, ".//w:r/w:rPr/w:rFonts[@w:eastAsia='黑体']"), 5);
    // Four outer borders and two for the inner lines, horizontal and vertical.
    EXPECT_EQ(count(h, "w:tblPr/w:tblBorders/*[@w:val='single']"), 6);
    // The title paragraph, then the header table, then the centred bookmark paragraph.
    pugi::xml_node title = h.previous_sibling();
    EXPECT_EQ(QString::fromUtf8(title.select_node(".//w:t").node().text().get()), u("单桩竖向抗压静载试验汇总表"));
    EXPECT_STREQ(title.select_node("w:pPr/w:jc").node().attribute("w:val").as_string(), "center");
    // Sizes are stored in half points: 18 points become 36.
    EXPECT_STREQ(title.select_node(".//w:rPr/w:sz").node().attribute("w:val").as_string(), "36");
    EXPECT_EQ(count(title, ".//w:r/w:rPr/w:b"), 1);
    // The summary table sits before the bookmark paragraph, which keeps its page break.
    pugi::xml_node bm = s.next_sibling();
    // The table was inserted before the bookmark's paragraph, not inside it, so the bookmark can
    // still be found behind the table.
    EXPECT_EQ(count(bm, "w:bookmarkStart[@w:name='ZTable0001']"), 1);
    EXPECT_EQ(count(bm, "w:r/w:br[@w:type='page']"), 1);
    EXPECT_EQ(count(s, "w:tblGrid/w:gridCol"), 6);
    EXPECT_EQ(count(s, "w:tr"), 5);
    // A vertical merge keeps its cells in the file: the upper one restarts the merge and the lower
    // one, without a value, continues it. Sideways merges remove cells and widen the first one by
    // a grid span instead.
    EXPECT_EQ(count(s, "w:tr[1]/w:tc[1]/w:tcPr/w:vMerge[@w:val='restart']"), 1);
    EXPECT_EQ(count(s, "w:tr[2]/w:tc[1]/w:tcPr/w:vMerge[not(@w:val)]"), 1);
    EXPECT_EQ(count(s, "w:tr[1]/w:tc[3]/w:tcPr/w:gridSpan[@w:val='2']"), 1);
    EXPECT_EQ(count(s, "w:tr[1]/w:tc[4]/w:tcPr/w:gridSpan[@w:val='2']"), 1);
    EXPECT_EQ(count(s, "w:tr[5]/w:tc[1]/w:tcPr/w:gridSpan[@w:val='6']"), 1);
    // One term for each row, by the number of its cells. The 6 of row 2 includes the two covered
    // cells, which need the alignment as well.
    EXPECT_EQ(count(s, ".//w:tc/w:tcPr/w:vAlign[@w:val='center']"), 4 + 6 + 6 + 6 + 1);
    const auto texts = tableTexts(s);
    EXPECT_EQ(texts[0], (std::vector<QString>{u("序号"), u("荷载(kN)"), u(" 历时（min）"), u("沉降(mm)")}));
    // The two empty entries are the covered cells under the merged headings.
    EXPECT_EQ(texts[1], (std::vector<QString>{"", "", u("本级"), u("累计"), u("本级"), u("累计")}));
    EXPECT_EQ(texts[2], (std::vector<QString>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(count(s, "w:tr[3]//w:r/w:rPr/w:rFonts[@w:ascii='Calibri']"), 6);
    // The line end in the text became one break inside the cell, not a second paragraph.
    EXPECT_EQ(count(s, "w:tr[5]//w:br"), 1);
    // Cells take the bookmark paragraph's centring.
    EXPECT_EQ(count(s, "w:tr[3]/w:tc/w:p/w:pPr/w:jc[@w:val='center']"), 6);
}

TEST_F(WordDocumentTest, ParagraphStyleTakesACellsFormattingAndCellsCarryTextOnly)
{
    // With the template's styles and in a document without any.
    for (const bool withTemplate : {true, false}) {
        SCOPED_TRACE(withTemplate);
        // A blank document has no styles part yet, so there AddParagraphStyle has to create it
        // along with its relationship and content type.
        auto doc = withTemplate ? fromTemplate() : WordDocument::blank();
        WordDocument::Selection& sel = doc->selection();
        sel.EndKey();
        sel.TypeParagraph();
        sel.SetAlignment(1);
        WordTable t = doc->AddTable(sel.Range(), 1, 2);
        for (int c = 1; c <= 2; ++c) {
            t.cell(1, c).setFont({QStringLiteral("Calibri"), 10.5, false, 0u});
            t.cell(1, c).setText(QString::number(c));
        }
        // The style copies the first cell's formatting, so it must be made while the cell still
        // has that formatting: setStyle takes it away in the next step.
        doc->AddParagraphStyle(QStringLiteral("Reading"), t.cell(1, 1));
        // The second cell was formatted like the first, so both look as before although one style
        // now stands for them.
        for (int c = 1; c <= 2; ++c) t.cell(1, c).setStyle(QStringLiteral("Reading"));

        pugi::xml_document xml;
        ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
        pugi::xml_node tbl = xml.select_node("//w:tbl").node();
        EXPECT_EQ(count(tbl, ".//w:p/w:pPr/w:pStyle[@w:val='Reading']"), 2);
        // Neither runs nor paragraphs keep formatting of their own. That would take precedence
        // over the style and hide later changes to it.
        EXPECT_EQ(count(tbl, ".//w:rPr"), 0);
        EXPECT_EQ(count(tbl, ".//w:jc"), 0);
        EXPECT_EQ(tableTexts(tbl), (std::vector<std::vector<QString>>{{u("1"), u("2")}}));
        // The style holds what the cells held, in a styles part the document names.
        pugi::xml_document styles;
        ASSERT_TRUE(officetest::parseXml(styles, m_parts[QStringLiteral("word/styles.xml")]));
        pugi::xml_node style = styles.select_node("//w:style[@w:styleId='Reading']").node();
        ASSERT_TRUE(style);
        EXPECT_STREQ(style.attribute("w:type").as_string(), "paragraph");
        EXPECT_STREQ(style.select_node("w:pPr/w:jc").node().attribute("w:val").as_string(), "center");
        EXPECT_STREQ(style.select_node("w:rPr/w:rFonts").node().attribute("w:ascii").as_string(), "Calibri");
        // 10.5 points in half points.
        EXPECT_EQ(style.select_node("w:rPr/w:sz").node().attribute("w:val").as_int(), 21);
        // The template brings its own Normal style. In the blank document none is invented, which
        // could change how other paragraphs look.
        EXPECT_EQ(count(styles, "//w:style[@w:styleId='Normal']"), withTemplate ? 1 : 0);
        EXPECT_TRUE(m_parts[QStringLiteral("word/_rels/document.xml.rels")].contains("Target=\"styles.xml\""));
        EXPECT_TRUE(m_parts[QStringLiteral("[Content_Types].xml")].contains("/word/styles.xml"));
        EXPECT_TRUE(officetest::strictXml(m_parts[QStringLiteral("word/styles.xml")]));
    }
}

TEST_F(WordDocumentTest, HeadingRowsRepeatOnEveryPageAndBulkRowsDoNot)
{
    auto doc = WordDocument::blank();
    WordTable t = doc->AddTable(doc->selection().Range(), 3, 2);
    t.cell(1, 1).merge(t.cell(2, 1));
    t.setHeadingRows(2);
    // The count must lie between 1 and the number of rows, here 3, so 0 and 4 are both refused.
    EXPECT_THROW(t.setHeadingRows(0), DispatchError);
    EXPECT_THROW(t.setHeadingRows(4), DispatchError);
    WordBulkRows rows(2);
    // Values fill the rows from left to right. Six values in two columns make three rows.
    for (int i = 0; i < 6; ++i) rows.add(QString::number(i));
    doc->ReplaceLastRowByBulkRows(t, std::move(rows));

    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    // The last of the three rows gives way to three bulk rows: 3 - 1 + 3 = 5.
    EXPECT_EQ(count(xml, "//w:tr"), 5);
    EXPECT_EQ(count(xml, "//w:tr[position() <= 2]/w:trPr/w:tblHeader"), 2);
    // No header mark beyond the first two rows. Marked reading rows would count as headings too.
    EXPECT_EQ(count(xml, "//w:tblHeader"), 2);
    EXPECT_TRUE(officetest::strictXml(m_parts[QStringLiteral("word/document.xml")]));
}

// Texts from the field carry control bytes and other characters XML 1.0 does not allow.
QString fieldText(const char* text)
{
    // The last bad character is a high surrogate, and what follows is no low surrogate, so it
    // stays unpaired. The closing character shows whether the text behind the bad ones survives.
    return QString::fromUtf8(text) + QChar(0x03) + QChar(0x1F) + QChar(0xFFFE) + QChar(0xD800) + u("尾");
}

TEST_F(WordDocumentTest, CharactersXmlDoesNotAllowAreDroppedFromEveryText)
{
    auto doc = fromTemplate();
    WordDocument::Selection& sel = doc->selection();
    sel.EndKey();
    sel.TypeText(fieldText("标题"));
    sel.TypeParagraph();
    doc->AddBookmark(QStringLiteral("B1"), sel.Range());
    // Each way a text can enter is tried once: typing, inserting at a bookmark, setting a cell,
    // bulk rows and the footer.
    doc->InsertAfter(doc->BookmarkRange(QStringLiteral("B1")), fieldText("书签"));
    WordTable t = doc->AddTable(sel.Range(), 2, 2);
    t.cell(1, 1).setText(fieldText("单元格"));
    WordBulkRows rows(2);
    rows.add(fieldText("批量"));
    // A cell of nothing but a tab and a line end. Both are allowed in XML, so it has to be written
    // in a form that stays well formed.
    rows.add(u("\t\n"));
    doc->ReplaceLastRowByBulkRows(t, std::move(rows));
    doc->SeekView(10);
    sel.TypeText(fieldText("页脚"));

    const QString path = m_dir.filePath(QStringLiteral("field.docx"));
    doc->SaveAs(path);
    const auto parts = officetest::readZip(path);
    for (const auto& [name, bytes] : parts)
        if (name.endsWith(QStringLiteral(".xml")) || name.endsWith(QStringLiteral(".rels"))) {
            EXPECT_TRUE(officetest::strictXml(bytes)) << name.toStdString();
        }
    // Each start has to be joined directly to its end, so nothing was put in place of the dropped
    // characters.
    for (const char* kept : {"标题尾", "书签尾", "单元格尾", "批量尾"})
        EXPECT_TRUE(parts.at(QStringLiteral("word/document.xml")).contains(kept)) << kept;
    // The footer is asked of the document itself, which shows that it too holds the text without
    // the bad characters.
    EXPECT_TRUE(doc->footerText().contains(u("页脚尾")));
}

TEST_F(WordDocumentTest, WidthOfAVerticallyMergedCellHoldsForTheWholeColumn)
{
    auto doc = WordDocument::blank();
    WordTable t = doc->AddTable(doc->selection().Range(), 4, 3);
    t.cell(1, 2).merge(t.cell(2, 2));
    // The width is set on the upper cell of the merge, and row 2 is never given one directly. It
    // has to follow, or its column edge would lie elsewhere than in the other rows.
    t.cell(1, 2).setWidth(55);
    t.cell(3, 2).setWidth(55);
    t.cell(4, 2).setWidth(55);
    // Gauge heading: row 1 cells 2..3 of a 4-column table merge; row 2 keeps grid numbering.
    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    for (int r = 1; r <= 4; ++r) {
        // 55 points are 1100 twips, at 20 twips a point. The covered cell of row 2 is still its
        // second cell, so one path serves the four rows.
        const std::string path = "//w:tr[" + std::to_string(r) + "]/w:tc[2]/w:tcPr/w:tcW[@w:w='1100']";
        EXPECT_EQ(count(xml, path.c_str()), 1) << "row " << r;
    }
    // An edge out of line in one row would add a grid column and force spans on the other rows.
    // Three columns and no span show that the edges agree.
    EXPECT_EQ(count(xml, "//w:tblGrid/w:gridCol"), 3);
    EXPECT_EQ(count(xml, "//w:gridSpan"), 0);
}

// The widths of the table's cells in the saved document, row by row, in twips.
std::vector<std::vector<int>> cellWidths(pugi::xml_node tbl)
{
    std::vector<std::vector<int>> rows;
    for (pugi::xml_node tr : tbl.children("w:tr")) {
        // A row is added before its cells are read, so the indexes match those of the table. A
        // cell without a width gives 0.
        rows.emplace_back();
        for (pugi::xml_node tc : tr.children("w:tc"))
            rows.back().push_back(tc.child("w:tcPr").child("w:tcW").attribute("w:w").as_int());
    }
    return rows;
}

// Twips a text takes on one line in a font the office suite draws the report with.
double drawnTwips(const QString& family, double points, const QString& text)
{
    QFont font(family);
    // Measured at 1000 pixels, the advance divided by 1000 is the width in units of the type size,
    // with little rounding. An advance of 500 at 10.5 points gives 0.5 * 10.5 * 20 = 105 twips.
    font.setPixelSize(1000);
    return QFontMetricsF(font).horizontalAdvance(text) / 1000.0 * points * 20.0;
}

// A detail-like table: a heading over two columns, a heading row, and bulk reading rows in
// Calibri 10.5 with one wide reading among many narrow ones.
WordTable readingTable(WordDocument& doc, int readings)
{
    WordDocument::Selection& sel = doc.selection();
    sel.EndKey();
    sel.TypeParagraph();
    WordTable t = doc.AddTable(sel.Range(), 3, 3);
    t.cell(1, 1).merge(t.cell(2, 1));
    t.cell(1, 1).setText(u("间隔时间(min)"));
    // Column 1 was merged downwards, which leaves row 1 its three cells, so the heading over
    // columns 2 and 3 is still made from cells 2 and 3.
    t.cell(1, 2).merge(t.cell(1, 3));
    t.cell(1, 2).setText(u("平均向上位移(mm)"));
    t.cell(2, 2).setText(u("本次"));
    t.cell(2, 3).setText(u("累计"));
    // Formatting the last row is enough: the bulk rows replace it and take over its font. It must
    // be done before they do.
    for (int c = 1; c <= 3; ++c) t.cell(3, c).setFont({QStringLiteral("Calibri"), 10.5, false, 0u});
    WordBulkRows rows(3);
    for (int i = 0; i < readings; ++i) {
        rows.add(QString::number(i % 60));
        // The wide reading stands in the middle, at index 1000 of 2000. Measuring just the first
        // or last rows would miss it and leave the column too narrow.
        rows.add(i == readings / 2 ? QStringLiteral("-1234.56") : QStringLiteral("0.1"));
        rows.add(QStringLiteral("1.00"));
    }
    doc.ReplaceLastRowByBulkRows(t, std::move(rows));
    return t;
}

TEST_F(WordDocumentTest, ColumnsTakeTheWidthsTheirTextsNeedInTheFontsTheyAreDrawnIn)
{
    auto doc = fromTemplate();
    WordTable t = readingTable(*doc, 2000);
    // The padding is part of each column's width, so it is set before the columns are fitted. 2.85
    // points are 57 twips on each side.
    t.setCellPadding(2.85);
    t.autoFitContent();
    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    const pugi::xml_node tbl = xml.select_node("//w:tbl").node();
    const std::vector<std::vector<int>> w = cellWidths(tbl);
    ASSERT_GE(w.size(), 3u);
    constexpr double padding = 2 * 57;
    // Readings on one line in Carlito (Calibri's widths): the one wide reading sets its column.
    const std::vector<int>& reading = w.back();
    // The last row holds a narrow reading in this column, yet shows the width the wide one needs,
    // because a column has one width for its rows.
    EXPECT_GE(reading[1], drawnTwips(QStringLiteral("Carlito"), 10.5, QStringLiteral("-1234.56")) + padding);
    EXPECT_GE(reading[2], drawnTwips(QStringLiteral("Carlito"), 10.5, QStringLiteral("1.00")) + padding);
    // The columns are fitted one by one and do not share the space equally.
    EXPECT_LT(reading[2], reading[1]);
    // A heading on at most two lines, its unit not broken from its parenthesis, in the
    // template's fonts (Times New Roman and SimSun, drawn as Liberation Serif and Noto CJK).
    const double unit = drawnTwips(QStringLiteral("Liberation Serif"), 10.5, QStringLiteral("(min)"));
    EXPECT_GE(w[0][0], unit + padding);
    // At 10.5 points a Chinese character is 210 twips wide. The heading has four of them before
    // its unit. On two lines the best split puts three on the first and one with the unit on the
    // second, so the column cannot be narrower than 3 * 210 twips plus padding.
    EXPECT_GE(w[0][0], std::max(unit, 3 * 210.0) + padding);
    // The heading over two columns is as wide as both, and wide enough for its text on two lines.
    EXPECT_EQ(w[0][1], reading[1] + reading[2]);
    // The two columns below share the edges of the heading above them, so the sums must agree
    // exactly, to the twip.
    EXPECT_EQ(w[1][1] + w[1][2], w[0][1]);
    EXPECT_GE(w[0][1], 5 * 210.0 + padding);
    // Every row is as wide as the table, and the grid holds the columns.
    for (const std::vector<int>& row : w) EXPECT_EQ(std::accumulate(row.begin(), row.end(), 0), int(t.width() * 20));
    EXPECT_EQ(count(tbl, "w:tblGrid/w:gridCol"), 3);
    // Two heading rows remain, and the third gave way to the 2000 readings.
    EXPECT_EQ(count(xml, "//w:tbl/w:tr"), 2 + 2000);
}

TEST_F(WordDocumentTest, ShrinkingTypeFitsTheTableOrLeavesItAsItWas)
{
    auto doc = fromTemplate();
    WordTable t = readingTable(*doc, 50);
    t.autoFitContent();
    // The fitted width is the measure for both attempts, so the test does not depend on which
    // fonts are installed.
    const double natural = t.width();
    // Not even at half the size: every size and width as it was.
    EXPECT_FALSE(t.shrinkToWidth(natural * 0.3, 0.5));
    // Exact equality is meant: a failed attempt has to restore the table and not leave it nearly
    // as it was.
    EXPECT_EQ(t.width(), natural);
    {
        pugi::xml_document xml;
        ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
        // 21 half points are the 10.5 points the table began with.
        for (pugi::xpath_node x : xml.select_nodes("//w:tbl//w:sz")) EXPECT_EQ(x.node().attribute("w:val").as_int(), 21);
    }
    // Within reach: every size smaller alike, the table within the width.
    ASSERT_TRUE(t.shrinkToWidth(natural * 0.85, 0.5));
    EXPECT_LE(t.width(), natural * 0.85);
    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    std::set<int> sizes;
    for (pugi::xpath_node x : xml.select_nodes("//w:tbl//w:r/w:rPr/w:sz")) sizes.insert(x.node().attribute("w:val").as_int());
    // Without this the loop below would pass on an empty set.
    ASSERT_FALSE(sizes.empty());
    // Half of 21 is 10.5, which can be stored as 10 at the lowest, so 10 is the limit.
    for (int size : sizes) EXPECT_TRUE(size < 21 && size >= 10) << size;
    // A run without a size of its own would take it from a style and stay large while the others
    // shrink.
    EXPECT_EQ(count(xml, "//w:tbl//w:r[not(w:rPr/w:sz)]"), 0);
}

QString paragraphText(pugi::xml_node paragraph)
{
    QString text;
    for (pugi::xpath_node t : paragraph.select_nodes(".//w:t")) text += QString::fromUtf8(t.node().text().get());
    return text;
}

// A report-like body: a cover page, a block with a table, and a page of curves.
struct Blocks {
    WordTable table;
    // Set when curves follow the table, otherwise left as constructed. Tests must not use it in
    // the other cases.
    WordRange curves;
};

// What stands behind the table: a page break and curves, a page break alone, or nothing. Each ends
// the landscape pages in a different way.
enum class After { Curves, TrailingBreak, Nothing };

Blocks reportBody(WordDocument& doc, After after)
{
    WordDocument::Selection& sel = doc.selection();
    sel.TypeText(u("封面"));
    sel.InsertBreak(7);
    sel.TypeParagraph();
    sel.TypeText(u("记录表"));
    sel.TypeParagraph();
    doc.AddBookmark(QStringLiteral("XTable0002"), sel.Range());
    Blocks b;
    // The table goes before the bookmark's paragraph, so that paragraph remains behind it as the
    // last of the block.
    b.table = doc.AddTable(doc.BookmarkRange(QStringLiteral("XTable0002")), 2, 2);
    // Moves behind the table, so that the break ends the block's page and does not land in a cell.
    sel.EndKey();
    if (after != After::Nothing) sel.InsertBreak(7);
    if (after == After::Curves) {
        sel.TypeParagraph();
        sel.TypeText(u("曲线"));
        b.curves = sel.Range();
    }
    return b;
}

TEST_F(WordDocumentTest, LandscapePagesAreASectionOfTheirOwnBetweenThePageBreaksAroundThem)
{
    for (const After after : {After::Curves, After::TrailingBreak, After::Nothing}) {
        SCOPED_TRACE(int(after));
        const bool curvesAfter = after == After::Curves;
        auto doc = WordDocument::blank();
        const Blocks b = reportBody(*doc, after);
        // The texts stay; the page breaks go (a break reads as a line end).
        const auto withoutBreaks = [&] { return QString(doc->bodyText()).remove(QLatin1Char('\n')); };
        const QString text = withoutBreaks();
        // An A4 page is 11906 twips wide and the two side margins take 3600 together, which leaves
        // 415.3 points. Turned, the width is 16838 twips and 661.9 points remain.
        EXPECT_DOUBLE_EQ(doc->TextWidthAt(b.table.range()), (11906 - 3600) / 20.0);
        doc->SetLandscapePages(b.table.range());
        EXPECT_DOUBLE_EQ(doc->TextWidthAt(b.table.range()), (16838 - 3600) / 20.0);
        if (curvesAfter) {
            // The range was taken before the section breaks were put in. It must still point at
            // the curves, which keep the upright page.
            EXPECT_DOUBLE_EQ(doc->TextWidthAt(b.curves), (11906 - 3600) / 20.0);
        }
        // The page numbers and the bottom margin hold for every section.
        doc->SeekView(10);
        // The footer is typed and the margin set after the sections exist, so both calls have to
        // reach each section and not just the last one.
        doc->selection().TypeText(QStringLiteral("1"));
        doc->SeekView(0);
        doc->SetBottomMargin(28.35);
        EXPECT_EQ(withoutBreaks(), text);
        // The export trims a trailing page break from the end.
        if (after == After::TrailingBreak) {
            WordDocument::Selection& sel = doc->selection();
            sel.EndKey();
            sel.MoveLeft(1);
            // After SetLandscapePages there may be no page break left to trim. The trim must not
            // damage the section instead: the two sections expected below have to survive it.
            sel.Delete(1);
        }

        pugi::xml_document xml;
        ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
        const pugi::xpath_node_set sections = xml.select_nodes("//w:sectPr");
        // Cover, table and curves make three sections. Without curves there are two, and a
        // trailing page break must not add an empty third.
        ASSERT_EQ(sections.size(), curvesAfter ? 3u : 2u);
        std::vector<bool> landscape;
        for (pugi::xpath_node sect : sections) {
            const pugi::xml_node size = sect.node().child("w:pgSz");
            landscape.push_back(size.attribute("w:w").as_int() > size.attribute("w:h").as_int());
            // The orientation attribute has to agree with the measurements. If it is missing it
            // reads as empty, which passes for an upright page.
            EXPECT_EQ(landscape.back(), !std::strcmp(size.attribute("w:orient").as_string(), "landscape"));
            EXPECT_TRUE(sect.node().child("w:footerReference"));
            // 28.35 points times 20 are 567 twips.
            EXPECT_EQ(sect.node().child("w:pgMar").attribute("w:bottom").as_int(), 567);
        }
        const std::vector<bool> expected =
            curvesAfter ? std::vector<bool>{false, true, false} : std::vector<bool>{false, true};
        EXPECT_EQ(landscape, expected);
        // The section breaks stand where the page breaks were: none doubles a page. The cover
        // ends the first section, the table's block the landscape one.
        EXPECT_EQ(count(xml, "//w:br"), 0);
        // The properties of a section that is not the last sit in its last paragraph, two levels
        // up from them. For the first section that has to be the cover's own paragraph, not an
        // added one.
        EXPECT_EQ(paragraphText(sections[0].node().parent().parent()), u("封面"));
        if (curvesAfter) {
            // Checked just with curves, because otherwise the landscape section is the last one
            // and its properties stand in the body, not in a paragraph.
            EXPECT_TRUE(sections[1].node().parent().parent().child("w:bookmarkStart"));
        }
    }
}

TEST_F(WordDocumentTest, PicturesAreEmbeddedAtTheirOwnSizeOrFittedToTheirCell)
{
    auto doc = fromTemplate();
    // A 96-dpi BMP of 192 x 96 pixels: 2 x 1 inches.
    QImage image(192, 96, QImage::Format_RGB32);
    image.fill(Qt::red);
    // 3780 dots per metre are 96.01 dots per inch, as close to 96 as a whole number gets.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    const QString bmp = m_dir.filePath(QStringLiteral("bitmap1.bmp"));
    ASSERT_TRUE(image.save(bmp, "BMP"));
    doc->AddPicture(doc->BookmarkRange(QStringLiteral("TestType1")), bmp);
    // A metafile whose frame is 100 x 50 mm stays a metafile.
    QByteArray emf(108, '\0');
    qToLittleEndian<quint32>(1, emf.data());
    qToLittleEndian<quint32>(108, emf.data() + 4);
    // The frame's right and bottom edges, in hundredths of a millimetre: 10000 is 100 mm and 5000
    // is 50 mm. The left and top edges stay 0.
    qToLittleEndian<qint32>(10000, emf.data() + 24 + 8);
    qToLittleEndian<qint32>(5000, emf.data() + 24 + 12);
    // The signature of the format, four bytes from offset 40. With it and the record type this
    // passes as a metafile, although it draws nothing.
    emf.replace(40, 4, " EMF");
    const QString emfPath = m_dir.filePath(QStringLiteral("bitmap2.emf"));
    QFile f(emfPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(emf);
    f.close();
    WordTable cells = doc->AddTable(doc->selection().Range(), 1, 2);
    doc->AddPicture(cells.cell(1, 2).range(), emfPath);
    // What is not a picture is refused.
    const QString junk = m_dir.filePath(QStringLiteral("junk.emf"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write("not a picture");
    j.close();
    // The name says metafile but the content does not. Refusal throws here, and the two extents
    // counted below show that it left no picture behind.
    EXPECT_THROW(doc->AddPicture(cells.cell(1, 1).range(), junk), DispatchError);
    EXPECT_THROW(doc->AddPicture(cells.cell(1, 1).range(), m_dir.filePath("missing.bmp")), DispatchError);

    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    EXPECT_TRUE(m_parts.count(QStringLiteral("word/media/image1.png")));
    EXPECT_TRUE(m_parts.count(QStringLiteral("word/media/image2.emf")));
    // The metafile is stored byte for byte, whereas the BMP became a PNG with the same pixels.
    EXPECT_EQ(m_parts[QStringLiteral("word/media/image2.emf")], emf);
    QImage back;
    ASSERT_TRUE(back.loadFromData(m_parts[QStringLiteral("word/media/image1.png")]));
    EXPECT_EQ(back.size(), QSize(192, 96));
    const auto extents = xml.select_nodes("//wp:inline/wp:extent");
    ASSERT_EQ(extents.size(), 2u);
    // Exactly two inches are expected, so the resolution has to be rounded to 96. Taken as it is,
    // 192 pixels at 3780 a metre would give about 1828571 EMU instead of 1828800.
    EXPECT_EQ(extents[0].node().attribute("cx").as_llong(), 2 * 914400);
    EXPECT_EQ(extents[0].node().attribute("cy").as_llong(), 914400);
    // 100 mm is wider than half the text width: the metafile fits its cell, margins aside,
    // keeping its proportions.
    const long long cellWidth = (8306 / 2 - 2 * 108) * 635LL;
    EXPECT_EQ(extents[1].node().attribute("cx").as_llong(), cellWidth);
    EXPECT_NEAR(double(extents[1].node().attribute("cy").as_llong()), cellWidth / 2.0, 1.0);
    // The first picture stands right behind its bookmark; the second in the cell.
    EXPECT_EQ(count(xml, "//w:bookmarkEnd/following-sibling::w:r[1][w:drawing]"), 1);
    EXPECT_EQ(count(xml, "//w:tc[2]//w:drawing"), 1);
    // Each picture has its relationship, ids are distinct.
    pugi::xml_document rels;
    ASSERT_TRUE(officetest::parseXml(rels, m_parts["word/_rels/document.xml.rels"]));
    for (pugi::xpath_node blip : xml.select_nodes("//a:blip")) {
        const std::string id = blip.node().attribute("r:embed").as_string();
        // The picture names its relationship by id. Exactly one match means that the id exists, is
        // not repeated and leads to a media part.
        EXPECT_EQ(count(rels, ("//*[@Id='" + id + "' and starts-with(@Target,'media/')]").c_str()), 1);
    }
}

TEST_F(WordDocumentTest, FooterPageNumberFieldsAsTheExportTypesThem)
{
    auto doc = fromTemplate();
    doc->SetBottomMargin(28.35);
    doc->SeekView(10);
    WordDocument::Selection& sel = doc->selection();
    sel.SetAlignment(2);
    sel.TypeText(u("第页 共页"));
    // The text has five characters and the cursor stands behind the last. Four steps back put it
    // after the first, where the page number belongs.
    sel.MoveLeft(4);
    sel.AddField(33, QStringLiteral("PAGE  "), true);
    // The cursor now stands behind the new field. Three steps pass the next character, the space
    // and the one after it, which leaves it before the last character for the page count.
    sel.MoveRight(3);
    sel.AddField(26, QStringLiteral("NUMPAGES  "), true);
    doc->SeekView(0);
    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    pugi::xml_node ref = xml.select_node("//w:sectPr/w:footerReference[@w:type='default']").node();
    ASSERT_TRUE(ref);
    EXPECT_STREQ(xml.select_node("//w:sectPr/w:pgMar").node().attribute("w:bottom").as_string(), "567");
    pugi::xml_document rels;
    ASSERT_TRUE(officetest::parseXml(rels, m_parts["word/_rels/document.xml.rels"]));
    // The section names a relationship, and that names the footer part. Following both finds the
    // footer whatever its file is called.
    const std::string target =
        rels.select_node(("//*[@Id='" + std::string(ref.attribute("r:id").as_string()) + "']").c_str())
            .node().attribute("Target").as_string();
    pugi::xml_document footer;
    ASSERT_TRUE(officetest::parseXml(footer, m_parts["word/" + QString::fromStdString(target)]));
    pugi::xml_node p = footer.select_node("//w:p").node();
    EXPECT_STREQ(p.select_node("w:pPr/w:jc").node().attribute("w:val").as_string(), "right");
    // 第 PAGE 页 space 共 NUMPAGES 页
    QStringList sequence;
    // Fields and runs are listed in document order and other children, such as the paragraph's
    // properties, are skipped. Extra spaces in a field's instruction are collapsed before
    // comparing.
    for (pugi::xml_node c : p.children()) {
        if (!std::strcmp(c.name(), "w:fldSimple"))
            sequence << QString::fromUtf8(c.attribute("w:instr").as_string()).simplified();
        else if (!std::strcmp(c.name(), "w:r"))
            sequence << QString::fromUtf8(c.child("w:t").text().get());
    }
    // The formatting switch was not in the texts passed, so AddField has to append it.
    EXPECT_EQ(sequence.join(QLatin1Char('|')),
              u("第|PAGE \\* MERGEFORMAT|页 共|NUMPAGES \\* MERGEFORMAT|页"));
}

TEST_F(WordDocumentTest, EndTrimRemovesTheTrailingPageBreak)
{
    auto doc = WordDocument::blank();
    WordDocument::Selection& sel = doc->selection();
    sel.TypeText(QStringLiteral("abc"));
    sel.TypeParagraph();
    doc->AddBookmark(QStringLiteral("QSImage0001"), sel.Range());
    sel.InsertBreak(7);
    sel.EndKey();
    // One step back from the end puts the cursor before the page break, and Delete then removes
    // it. The emptied paragraph with the bookmark stays.
    sel.MoveLeft(1);
    sel.Delete(1);
    // Deleting at the end of a paragraph joins the next one to it.
    sel.EndKey();
    sel.TypeParagraph();
    sel.TypeText(QStringLiteral("z"));
    // From behind the z, one step goes before it and the second to the end of the empty paragraph
    // above. Deleting there removes the paragraph's end, not a letter.
    sel.MoveLeft(2);
    sel.Delete(1);
    pugi::xml_document xml;
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    EXPECT_EQ(count(xml, "//w:br"), 0);
    // There were three paragraphs: the text, the empty one with the bookmark and the z. Joining
    // the last two leaves two.
    EXPECT_EQ(count(xml, "//w:body/w:p"), 2);
    EXPECT_EQ(doc->bodyText(), QStringLiteral("abc\nz"));
    // The bookmark's paragraph lost its break and was joined with the next, and the bookmark has
    // to outlast both.
    EXPECT_TRUE(doc->hasBookmark(QStringLiteral("QSImage0001")));
}

// A document saved twice gives the same bytes: no part takes the clock's time, neither the
// parts held whole nor the body written piece by piece.
TEST_F(WordDocumentTest, EveryPartCarriesTheSameFixedDate)
{
    auto doc = fromTemplate();
    doc->selection().TypeText(u("正文"));
    const QByteArray bytes = doc->toDocx();
    zip_error_t err;
    zip_error_init(&err);
    // The 0 means that libzip does not free the buffer. The bytes still belong to the QByteArray,
    // which must live until the archive is closed.
    zip_source_t* src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &err);
    ASSERT_TRUE(za);
    std::set<std::string> dates;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, zip_uint64_t(i), 0, &st), 0);
        char date[32];
        // Times in a zip carry no time zone and libzip reads them as local time. Turning them back
        // with localtime gives the stored value in whatever zone the test runs.
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", std::localtime(&st.mtime));
        dates.insert(date);
    }
    // The archive was just read, so it is closed without writing. This also releases the source,
    // which belongs to the archive once it is open.
    zip_discard(za);
    zip_error_fini(&err);
    // A set with one element means that the entries share this date, the earliest the zip format's
    // time field can hold.
    EXPECT_EQ(dates, std::set<std::string>{"1980-01-01 00:00:00"});
}

TEST_F(WordDocumentTest, RefusedTemplateAndSaveLeaveNothingBroken)
{
    const QString junk = m_dir.filePath(QStringLiteral("junk.dotx"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file begins like a zip but is none, so it takes more than a look at the first bytes to
    // refuse it.
    f.write("PK\x03\x04 broken");
    f.close();
    EXPECT_THROW(WordDocument::fromTemplate(junk), DispatchError);
    EXPECT_THROW(WordDocument::fromTemplate(m_dir.filePath("none.dotx")), DispatchError);
    auto doc = WordDocument::blank();
    EXPECT_TRUE(doc->bookmarkNames().isEmpty());
    // SaveAs throws where the workbook's save returns false.
    EXPECT_THROW(doc->SaveAs(m_dir.filePath(QStringLiteral("no/such/dir/x.docx"))), DispatchError);
    // The name starts with a digit and contains a space, neither of which a bookmark name may do.
    EXPECT_THROW(doc->AddBookmark(QStringLiteral("1bad name"), doc->selection().Range()), DispatchError);
    pugi::xml_document xml;
    // After two refused calls the same document must still save, with its page setup in place.
    ASSERT_TRUE(reopen(*doc, "word/document.xml", xml));
    EXPECT_EQ(count(xml, "//w:body/w:sectPr/w:pgSz"), 1);
}
