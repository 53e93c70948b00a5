// The Word and Excel report objects: template, bookmark filling, pictures, and the finished
// file handed on.

#include "platform/office/dispatcherror.h"
#include "platform/office/documentopener.h"
#include "platform/prompt.h"
#include "report/officeexcel.h"
#include "report/wordoffice.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

QString templateStem()
{
    QString t = QString::fromUtf8(VOK_WORD_TEMPLATE_FILE);
    // The suffix is five characters long. CreateFromTemplate is given the path without it, as with
    // "missing" further down.
    return t.left(t.size() - 5);   // without ".dotx"
}

// The text right behind each bookmark of the saved document, by name.
std::map<QString, QString> valuesBehindBookmarks(office::WordDocument& doc, const QString& path)
{
    // Saving and reading back makes the checks see what reached the file and not what the object
    // holds in memory.
    doc.SaveAs(path);
    auto reread = office::WordDocument::fromTemplate(path);
    // U+FF1A is the full-width colon between label and value. Only the first one in a line splits
    // it, so a value may hold more; lines without one are passed over, and a repeated label keeps
    // its last value.
    std::map<QString, QString> out;
    // The body text holds label and value on one line per item.
    for (const QString& line : reread->bodyText().split(QLatin1Char('\n')))
        if (line.contains(QChar(0xFF1A)))
            out[line.section(QChar(0xFF1A), 0, 0)] = line.section(QChar(0xFF1A), 1);
    return out;
}

} // namespace

TEST(CWordOffice, FillsBookmarksByTheFirstMatchingKey)
{
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    CWordOffice word;
    ASSERT_TRUE(word.CreateFromTemplate(templateStem()));
    EXPECT_EQ(word.m_strVersion, QStringLiteral("16.0"));
    word.FillBookmarks({});   // nothing changes
    // The order of the list decides, not the length of a key: the first TestTime beats the second,
    // and Power takes the capacity field before MaxPower gets a turn.
    word.FillBookmarks({{QStringLiteral("TestTime"), QStringLiteral("2024-05-01")},
                        {QStringLiteral("TestTime"), QStringLiteral("second")},
                        {QStringLiteral("ProjectName"), u("某大桥")},
                        {QStringLiteral("Power"), QStringLiteral("short key")},
                        {QStringLiteral("MaxPower"), QStringLiteral("longer key loses")}});
    const auto values = valuesBehindBookmarks(*word.m_document, dir.filePath("r.docx"));
    EXPECT_EQ(values.at(u("检测日期")), QStringLiteral("2024-05-01"));
    EXPECT_EQ(values.at(u("工程名称")), u("某大桥"));
    EXPECT_EQ(values.at(u("设计承载力(kN)")), QStringLiteral("short key"));
    // at() throws on an unknown label, so this also shows that the line is still there, with
    // nothing behind its colon.
    EXPECT_EQ(values.at(u("试桩编号")), QString());
    EXPECT_TRUE(prompt.shown.empty());

    // An empty key matches every bookmark.
    CWordOffice all;
    ASSERT_TRUE(all.CreateFromTemplate(templateStem()));
    all.FillBookmarks({{QString(), QStringLiteral("x")}});
    const auto filled = valuesBehindBookmarks(*all.m_document, dir.filePath("a.docx"));
    // The map is keyed by label, so ten entries mean ten different labels, and the loop below then
    // finds the value behind each of them.
    EXPECT_EQ(filled.size(), 10u);
    for (const auto& [label, value] : filled)
        EXPECT_EQ(value, QStringLiteral("x")) << label.toStdString();
}

TEST(CWordOffice, TemplateProblemsAndSaving)
{
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    {
        CWordOffice word;   // no template file: a document without bookmarks
        ASSERT_TRUE(word.CreateFromTemplate(QString()));
        EXPECT_TRUE(word.m_document->bookmarkNames().isEmpty());
        ASSERT_TRUE(word.SaveAs(dir.filePath("blank.docx")));
        // Close lets go of the document, so the next SaveAs returns false and shows the message.
        // It is the one message counted below: creating a blank document and saving it show none.
        word.Close(TRUE);
        EXPECT_FALSE(word.SaveAs(dir.filePath("again.docx")));
    }
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, QStringLiteral("Document获取失败!"));
    CWordOffice broken;
    EXPECT_FALSE(broken.CreateFromTemplate(dir.filePath("missing")));
    EXPECT_EQ(prompt.shown.back().text, QStringLiteral("Document获取失败!"));
    EXPECT_TRUE(QFile::exists(dir.filePath("blank.docx")));
}

TEST(CWordOffice, PictureFilesGoOnceInsertedAndStayWhenRefused)
{
    QTemporaryDir dir;
    QImage image(50, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QString pic = dir.filePath("bitmap1.bmp");
    ASSERT_TRUE(image.save(pic, "BMP"));
    CWordOffice word;
    ASSERT_TRUE(word.CreateFromTemplate(templateStem()));
    // The template has no bookmark of this name. A refused insertion must leave the picture file
    // on disk, since it is deleted only after it has gone into the document.
    EXPECT_THROW(word.InsertPictureAtBookmark(pic, QStringLiteral("QSImage0001")), office::DispatchError);
    EXPECT_TRUE(QFile::exists(pic));
    word.InsertPictureAtBookmark(pic, QStringLiteral("TestType1"));
    EXPECT_FALSE(QFile::exists(pic));
    // The successful insertion above removed the file, so it is written again for the second way
    // of inserting.
    ASSERT_TRUE(image.save(pic, "BMP"));
    office::WordTable t = word.m_document->AddTable(word.m_selection->Range(), 1, 2);
    // InsertPictureInRange takes its place from m_range, which therefore has to be set first, here
    // to the second cell.
    word.m_range = t.cell(1, 2).range();
    word.InsertPictureInRange(pic);
    EXPECT_FALSE(QFile::exists(pic));
}

TEST(CWordOffice, ShownReportIsSavedWhereTheExportSaysAndOpened)
{
    QTemporaryDir dir;
    QStringList opened;
    bool taken = true;
    // The opener captures opened and taken by reference, so setting taken to false later changes
    // its answer. The previous opener is kept and put back before these locals end.
    office::DocumentOpener previous = office::setDocumentOpener([&](const QString& p) {
        opened << p;
        return taken;
    });
    ScriptedPrompt prompt;
    {
        CWordOffice word;
        ASSERT_TRUE(word.CreateFromTemplate(templateStem()));
        // ShowApp saves to this path and hands it to the opener, so it must be set before the
        // call.
        word.m_strShownFile = dir.filePath(u("桩 1.docx"));
        word.ShowApp();
        word.Close(FALSE);
    }
    {
        OfficeExcel excel;
        ASSERT_EQ(excel.CreateWorkbook(), 1);
        EXPECT_EQ(excel.GetVersion(), QStringLiteral("12.0"));
        EXPECT_EQ(excel.SetCellText(QStringLiteral("sheet1"), 1, 1, u("数据总表")), 1);
        // Writing to row 7 makes the used row count 7, although rows 2 to 6 stay empty.
        EXPECT_EQ(excel.SetCellText(QStringLiteral("sheet1"), 7, 2, QStringLiteral("x")), 1);
        EXPECT_EQ(excel.GetUsedRowCount(), 7);
        // Sheet names match without regard to case, as "sheet1" above shows, but an unknown name
        // gives 0 and one message. The missing picture below gives 0 and a message of its own.
        EXPECT_EQ(excel.SetCellText(QStringLiteral("Tabelle1"), 1, 1, QStringLiteral("x")), 0);
        EXPECT_EQ(excel.InsertPicture(QStringLiteral("Sheet1"), QStringLiteral("/no/such.emf"), 0, 0, 400, 400), 0);
        ASSERT_EQ(prompt.shown.size(), 2u);
        EXPECT_EQ(prompt.shown[0].text, QStringLiteral("获取sheet失败!"));
        EXPECT_EQ(prompt.shown[1].text, QStringLiteral("添加图片失败!"));
        // No program takes the workbook: the user learns where it is.
        taken = false;
        excel.m_strShownFile = dir.filePath(u("桩 1.xlsx"));
        excel.ShowAndRelease();
        // ShowAndRelease lets go of the workbook even when the opener refuses it, so no sheets are
        // left to count.
        EXPECT_EQ(excel.GetSheetCount(), 0);
    }
    office::setDocumentOpener(previous);
    // Both paths reached the opener in order, the refused workbook included.
    ASSERT_EQ(opened, (QStringList{dir.filePath(u("桩 1.docx")), dir.filePath(u("桩 1.xlsx"))}));
    for (const QString& p : opened) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A docx or xlsx file is a ZIP archive, and those begin with the letters PK.
        EXPECT_EQ(f.read(2), QByteArray("PK"));
    }
    ASSERT_EQ(prompt.shown.size(), 3u);
    EXPECT_TRUE(prompt.shown[2].text.contains(opened[1])) << prompt.shown[2].text.toStdString();
    // The name 桩 1.docx is taken by the report saved above, so the first free one carries the
    // number 2.
    EXPECT_EQ(office::freeFileName(dir.path(), u("桩 1"), QStringLiteral("docx")), dir.filePath(u("桩 1 (2).docx")));
}
