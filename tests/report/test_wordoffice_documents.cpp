// The Word report's further operations: several documents activated and closed in turn,
// hiding, the whole story, the range as a picture on the clipboard, inserted files and
// hyperlinks, the block with the fixed project table; and a report using them opened by
// LibreOffice.

#include "report/reporttestdoc.h"

#include "platform/office/dispatcherror.h"
#include "platform/office/documentopener.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace reporttest;

namespace {

class WordOperations : public ReportDoc {
protected:
    // The saved main part of the report.
    pugi::xml_document& savedXml(CWordOffice& w, const char* name)
    {
        // The parsed result goes into m_xml and a reference to it is returned, so the next call
        // replaces what an earlier caller still refers to.
        EXPECT_TRUE(w.SaveAs(path(name)));
        officetest::parseXml(m_xml, officetest::readZip(path(name))[QStringLiteral("word/document.xml")]);
        return m_xml;
    }
    // Counts explicit breaks over the whole document, so the figure adds up as blocks are written
    // one after another.
    int pageBreaks(pugi::xml_document& xml) { return int(xml.select_nodes("//w:br[@w:type='page']").size()); }

    // Kept in the fixture because nodes taken from the returned reference are valid only as long
    // as their document lives.
    pugi::xml_document m_xml;
};

QString templateStem()
{
    const QString t = QString::fromUtf8(VOK_WORD_TEMPLATE_FILE);
    return t.left(t.size() - 5);   // without ".dotx"
}

// The texts of a PDF that LibreOffice made of the document; empty when either tool failed.
QString textThroughLibreOffice(const QString& docx, const QString& outDir)
{
    QProcess office;
    // A profile of its own under outDir keeps the conversion apart from the user's settings and
    // from a LibreOffice already running, which could otherwise take over the request.
    office.start(QStringLiteral("libreoffice"),
                 {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(outDir + QStringLiteral("/profile")).toString(),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                  QStringLiteral("--outdir"), outDir, docx});
    // The wait is limited to five minutes. It also fails when the program could not be started,
    // and the exit code is looked at only after a finished run.
    if (!office.waitForFinished(300000) || office.exitCode() != 0)
        return {};
    // completeBaseName drops only the last suffix, so report.docx leads to report.pdf, the name
    // the converter gives its output.
    const QString pdf = QDir(outDir).filePath(QFileInfo(docx).completeBaseName() + QStringLiteral(".pdf"));
    QProcess text;
    // The dash sends the text to standard output, so no further file has to be read.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0)
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

TEST_F(WordOperations, DocumentsAreActivatedByPositionAndClosedBackToTheOneBefore)
{
    CWordOffice w;
    ASSERT_TRUE(w.CreateFromTemplate(QString()));
    w.TypeText(u("第一份"));
    ASSERT_TRUE(w.AddDocument(QString()));
    w.TypeText(u("第二份"));
    // From here on the second document has a file. The third is opened from the same file, so both
    // carry the path second.docx while their texts in memory differ.
    ASSERT_TRUE(w.SaveAs(path("second.docx")));
    ASSERT_TRUE(w.OpenDocument(path("second.docx")));   // the third, from the second's file
    w.TypeText(u("第三份"));
    ASSERT_EQ(w.m_documents.size(), 3u);

    // Positions count from 1 in the order the documents were added.
    ASSERT_TRUE(w.ActivateDocument(1));
    EXPECT_EQ(w.m_document->bodyText(), u("第一份"));
    // Activating a document sets the range to its whole text, so no range of the document active
    // before is carried over.
    EXPECT_EQ(w.m_range.kind, office::WordRange::Story);
    EXPECT_FALSE(w.Save());   // never saved: no file to save to
    EXPECT_EQ(w.m_strPath, QString());
    ASSERT_TRUE(w.ActivateDocument(2));
    EXPECT_EQ(w.m_document->bodyText(), u("第二份"));
    // With three documents, 0, 4 and -1 are all out of range. Each refusal shows one message and
    // changes nothing.
    for (int bad : {0, 4, -1}) {
        EXPECT_FALSE(w.ActivateDocument(bad));
        EXPECT_EQ(w.m_document->bodyText(), u("第二份"));   // the active one stays
    }
    ASSERT_TRUE(w.ActivateDocument(3));
    EXPECT_TRUE(w.Save());   // to the file it was opened from
    // The typed text stands behind the text read from the file, and Save wrote both to
    // second.docx. The second document still holds only 第二份 in memory, as the closing steps below
    // show.
    EXPECT_EQ(office::WordDocument::fromTemplate(path("second.docx"))->bodyText(), u("第二份第三份"));

    // Closing goes back to the document active before: the third, then the second, then
    // the first; closing the last leaves none.
    ASSERT_TRUE(w.ActivateDocument(2));
    ASSERT_TRUE(w.ActivateDocument(1));
    ASSERT_TRUE(w.CloseActiveDocument());
    EXPECT_EQ(w.m_document->bodyText(), u("第二份"));
    EXPECT_EQ(w.m_strPath, path("second.docx"));   // each document keeps its own file
    ASSERT_TRUE(w.CloseActiveDocument());
    EXPECT_EQ(w.m_document->bodyText(), u("第二份第三份"));
    EXPECT_EQ(w.m_strPath, path("second.docx"));
    w.TypeText(QStringLiteral("!"));   // the selection follows the active document
    EXPECT_TRUE(w.m_document->bodyText().endsWith(QLatin1Char('!')));
    // One message came from the Save without a file and three from the refused positions.
    EXPECT_EQ(prompt.texts().size(), 4u);
    // The result tells whether a document is active afterwards, not whether one was closed, so
    // closing the last one gives false.
    EXPECT_FALSE(w.CloseActiveDocument());   // the last one: no document is left
    EXPECT_FALSE(w.CloseActiveDocument());
    EXPECT_FALSE(w.m_document);
    EXPECT_FALSE(w.ActivateDocument(1));
    EXPECT_THROW(w.InsertFile(path("second.docx")), office::DispatchError);   // no document to take it
    // The four messages from above, one for each of the two last closings and one for the refused
    // activation make seven. InsertFile reports by exception and adds none.
    const QStringList expected(7, u("Document获取失败!"));
    EXPECT_EQ(prompt.texts(), expected);
}

TEST_F(WordOperations, HiddenReportIsShownAgainOnlyAfterHiding)
{
    QStringList opened;
    office::DocumentOpener previous = office::setDocumentOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    CWordOffice w;
    ASSERT_TRUE(w.CreateFromTemplate(QString()));
    w.m_strShownFile = path("shown.docx");
    w.ShowApp();
    w.ShowApp();   // already visible
    // The second ShowApp finds the report visible and does not call the opener again.
    EXPECT_EQ(opened.size(), 1);
    // Hiding clears m_bVisible, which is what lets the next ShowApp hand the file to the opener
    // once more.
    w.HideApp();
    EXPECT_FALSE(w.m_bVisible);
    w.ShowApp();
    EXPECT_EQ(opened.size(), 2);
    ASSERT_TRUE(w.AddDocument(QString()));
    ASSERT_TRUE(w.ActivateDocument(1));   // activating hides the application
    EXPECT_FALSE(w.m_bVisible);
    // The opener refers to the local list opened, so the previous one has to be back before the
    // test ends.
    office::setDocumentOpener(previous);
}

TEST_F(WordOperations, WholeStoryAndItsPictureOnTheClipboard)
{
    CWordOffice w;
    ASSERT_TRUE(w.CreateFromTemplate(QString()));
    w.TypeText(u("开头"));
    // The selection is a mere caret here. A range without extent has nothing to draw, and copying
    // it throws.
    w.m_range = w.m_selection->Range();
    EXPECT_THROW(w.CopyRangeAsPicture(), office::DispatchError);   // an insertion point
    office::WordTable t = w.m_document->AddTable(w.m_selection->Range(), 3, 2);
    t.cell(2, 1).setText(u("表格"));
    w.m_selection->TypeText(u("结尾"));
    w.RangeWholeStory();
    // AppendText writes behind m_range. As that is the whole story, the full stop lands at the
    // very end, and 开头 and 结尾 stand together with no cell text between them.
    w.AppendText(QStringLiteral("."));
    EXPECT_TRUE(w.m_document->bodyText().endsWith(u("开头结尾.")));

    // The clipboard is emptied so that an image found there can only come from the copy below.
    QGuiApplication::clipboard()->clear();
    w.CopyRangeAsPicture();
    const QImage story = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(story.isNull());
    w.m_range = t.range();
    w.CopyRangeAsPicture();
    const QImage table = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(table.isNull());
    // Both pictures have the same width whatever the range covers. Only the height follows the
    // content, so the table alone is lower than the story with its lines of text.
    EXPECT_EQ(table.width(), story.width());
    EXPECT_LT(table.height(), story.height());
}

TEST_F(WordOperations, FilesAndHyperlinksGoInAtTheSelection)
{
    CWordOffice source;
    ASSERT_TRUE(source.CreateFromTemplate(QString()));
    source.TypeText(u("附件正文"));
    ASSERT_TRUE(source.SaveAs(path("part.docx")));
    QFile text(path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(u("说明一\n说明二").toUtf8());
    // The text has to be on disk before InsertFile reads it.
    text.close();

    CWordOffice w;
    ASSERT_TRUE(w.CreateFromTemplate(QString()));
    w.InsertFile(path("part.docx"));
    w.InsertFile(path("notes.txt"));
    w.InsertHyperlink(QStringLiteral("https://example.org/"));
    // The inserted document ends its own paragraph, so the notes begin on a new line. The text
    // file has no line end after 说明二, so the link follows on that line.
    EXPECT_EQ(w.m_document->bodyText(), u("附件正文\n说明一\n说明二https://example.org/"));
    EXPECT_THROW(w.InsertFile(path("none.docx")), office::DispatchError);
    // An empty address is refused by exception, just like a missing file, and no link is written.
    EXPECT_THROW(w.InsertHyperlink(QString()), office::DispatchError);
    pugi::xml_document& xml = savedXml(w, "links.docx");
    // The address serves as tooltip as well as visible text.
    EXPECT_STREQ(xml.select_node("//w:hyperlink").node().attribute("w:tooltip").as_string(), "https://example.org/");
}

TEST_F(WordOperations, FixedHeadBlocksByTestKind)
{
    CInitSetDlg& p = doc->m_dlgInitSet;
    p.m_strProjectName = u("某大桥");
    p.m_strPileNo = QStringLiteral("S7");
    p.m_strTestingUnit = u("检测所");
    p.m_fPileLength = 12.5f;
    p.m_fPileDiameter = 800.0f;
    p.m_fPlateArea = 0.5f;
    p.m_dateTest.ParseDateTime(QStringLiteral("2024-05-01"));
    style().m_strTitleFont = u("黑体");
    style().m_nTitleFontSize = 16;

    // The kind picks the labels: 试桩 for 0, 锚杆 for 2, and 试点 with the plate area for 5. The testing
    // unit adds a cell behind the project name. The self-balanced case has its own list, without
    // the project name and with ASCII colons.
    const struct {
        int testKind;
        bool selfBalanced;
        bool testingUnit;
        std::vector<const char*> cells;
    } cases[] = {
        {0, false, false, {"工程名称：某大桥", "试桩编号：S7", "测试日期：2024-05-01", "桩长（m）：12.50", "桩径（mm）：800"}},
        {2, false, true, {"工程名称：某大桥", "检测单位：检测所", "锚杆编号：S7", "测试日期：2024-05-01",
                          "锚杆长度（m）：12.50", "锚杆直径（mm）：800"}},
        {5, false, false, {"工程名称：某大桥", "试点编号：S7", "测试日期：2024-05-01", "置换率：",
                           "承压板面积（m²）：0.50"}},
        {0, true, false, {"试桩编号:S7", "试验类型:自平衡试验", "桩径(mm):800", "桩长(m):12.50", "持力层:",
                          "成桩日期:", "测试日期:2024-05-01", "加载方法:慢速维持荷载法"}},
    };
    for (const auto& c : cases) {
        p.m_nTestType = c.testKind;
        // The record's type text makes a test self-balanced, not the kind number: the last case
        // has kind 0 like the first.
        doc->m_WorkRecord.m_testType = c.selfBalanced ? u("自平衡") : QString();
        style().m_bPrintTestingUnit = c.testingUnit;
        CWordOffice w;
        ASSERT_TRUE(w.CreateFromTemplate(QString()));
        // Block kind 1 gives the ZTable bookmark, with the block number padded to four digits.
        EXPECT_EQ(w.WriteBlockFixedHead(u("汇总表"), 1, 1, nullptr, doc.get()), QStringLiteral("ZTable0001"));
        const auto tables = saved(w, "fixed.docx");
        ASSERT_EQ(tables.size(), 1u);
        std::vector<QString> cells;
        // The cells are strung together row by row, so the comparison checks their order, while
        // the check inside limits a row to two facts.
        for (const auto& row : tables[0]) {
            EXPECT_LE(row.size(), 2u);
            for (const Cell& cell : row) cells.push_back(cell.text);
        }
        std::vector<QString> expected;
        for (const char* e : c.cells) expected.push_back(u(e));
        EXPECT_EQ(cells, expected) << c.testKind;
    }

    // The title in the curve titles' font; page breaks by kind and the skip switch.
    p.m_nTestType = 0;
    doc->m_WorkRecord.m_testType.clear();
    CWordOffice w;
    ASSERT_TRUE(w.CreateFromTemplate(QString()));
    // The counts below run on over one document: block 2 brings one break, block 3 none because of
    // the switch, block 4 a second and block 6 no more.
    w.WriteBlockFixedHead(u("明细表"), 2, 1, nullptr, doc.get());
    EXPECT_EQ(pageBreaks(savedXml(w, "b2.docx")), 1);
    w.m_bSkipPageBreak = 1;
    EXPECT_EQ(w.WriteBlockFixedHead(u("Q-s曲线"), 3, 1, nullptr, doc.get()), QStringLiteral("QSImage0001"));
    EXPECT_EQ(pageBreaks(savedXml(w, "b3.docx")), 1);
    w.m_bSkipPageBreak = 0;
    w.WriteBlockFixedHead(u("s-lgQ曲线"), 4, 2, nullptr, doc.get());
    EXPECT_EQ(pageBreaks(savedXml(w, "b4.docx")), 2);
    // The break after s-lgQ already starts the s-t page: no second one, none after.
    w.WriteBlockFixedHead(u("s-t曲线"), 6, 1, nullptr, doc.get());
    pugi::xml_document& xml = savedXml(w, "b6.docx");
    EXPECT_EQ(pageBreaks(xml), 2);
    EXPECT_TRUE(w.m_document->hasBookmark(QStringLiteral("SlgQImage0002")));
    // The paragraph is found by its text. Word takes the font of Chinese characters from the
    // eastAsia attribute, so that is the one to check.
    pugi::xml_node title = xml.select_node("//w:p[w:r/w:t='明细表']").node();
    EXPECT_STREQ(title.select_node(".//w:rFonts").node().attribute("w:eastAsia").as_string(), "黑体");
    // w:sz counts half-points, so a title of 16 points is stored as 32.
    EXPECT_EQ(title.select_node(".//w:sz").node().attribute("w:val").as_int(), 32);
    EXPECT_STREQ(title.child("w:pPr").child("w:jc").attribute("w:val").as_string(), "center");
    // There is no block of kind 8, and an unknown kind throws instead of writing a title alone.
    EXPECT_THROW(w.WriteBlockFixedHead(u("无"), 8, 1, nullptr, doc.get()), office::DispatchError);

    // Curve blocks carry the level rows when the settings ask for the simple summary.
    levels({{100, 1}, {200, 2}, {300, 3}});
    style().m_bSimpleSummary = 1;
    // Without the level increment the 本级 row is left out, so the cumulative row follows the load
    // row directly.
    style().m_bLevelIncrement = 0;
    CWordOffice curve;
    ASSERT_TRUE(curve.CreateFromTemplate(QString()));
    curve.WriteBlockFixedHead(u("Q-s曲线"), 3, 1, nullptr, doc.get());
    const auto tables = saved(curve, "curve.docx");
    ASSERT_EQ(tables[0].size(), 5u);   // three rows of facts, load and cumulative rows
    EXPECT_EQ(tables[0][3][0].text, u("荷载(kN)"));
    EXPECT_EQ(tables[0][4][0].text, u("累计沉降(mm)"));
    // Column 0 holds the label, so index 3 is the third level, with its total of 3 mm.
    EXPECT_EQ(tables[0][4][3].text, QStringLiteral("3.00"));
}

TEST_F(WordOperations, ReportWithTheNewOperationsOpensInLibreOffice)
{
    if (QStandardPaths::findExecutable(QStringLiteral("libreoffice")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    // An attachment with a table and a picture.
    CWordOffice part;
    ASSERT_TRUE(part.CreateFromTemplate(QString()));
    part.TypeText(u("附件：现场照片"));
    part.m_selection->TypeParagraph();
    office::WordTable t = part.m_document->AddTable(part.m_selection->Range(), 1, 2);
    t.cell(1, 1).setText(u("桩号"));
    t.cell(1, 2).setText(QStringLiteral("S7"));
    QImage photo(120, 80, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(path("photo.png")));
    // The picture goes to m_range, so the range is taken afresh from the selection after the table
    // was added.
    part.m_range = part.m_selection->Range();
    part.InsertPictureInRange(path("photo.png"));
    ASSERT_TRUE(part.SaveAs(path("part.docx")));

    doc->m_dlgInitSet.m_strProjectName = u("某大桥");
    CWordOffice w;
    ASSERT_TRUE(w.CreateFromTemplate(templateStem()));
    w.WriteBlockFixedHead(u("汇总表"), 1, 1, nullptr, doc.get());
    // Moves the selection to the end, so that the attachment and the link follow the block.
    w.m_selection->EndKey();
    w.InsertFile(path("part.docx"));
    w.InsertHyperlink(QStringLiteral("https://example.org/report"));
    ASSERT_TRUE(w.SaveAs(path("report.docx")));
    const QString text = textThroughLibreOffice(path("report.docx"), m_dir.path());
    // The helper returns an empty text when a tool fails, so this separates a failed conversion
    // from a text missing in the report.
    ASSERT_FALSE(text.isEmpty());
    for (const char* expected : {"汇总表", "工程名称：某大桥", "附件：现场照片", "桩号", "https://example.org/report"})
        EXPECT_TRUE(text.contains(u(expected))) << expected;
}
