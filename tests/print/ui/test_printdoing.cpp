// The named-printer test print: its lines, the page it prints, and a missing printer.
#include "platform/prompt.h"
#include "print/ui/cprintdoing.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

} // namespace

TEST(PrintDoing, LinesAreThePiecesEndedByCrLf)
{
    // A piece counts only once a CR LF ends it, so "tail" is dropped and an empty text has no
    // lines, while a bare CR LF gives one empty line. A lone LF or CR does not separate: of
    // "\n\r\r\n" the last two characters end the line and "\n\r" stays as its text.
    struct Case { const char* text; QStringList lines; } cases[] = {
        {"\r\n", {QString()}},
        {"a\r\nb\r\n", {QStringLiteral("a"), QStringLiteral("b")}},
        {"a\r\ntail", {QStringLiteral("a")}},
        {"", {}},
        {"\n\r\r\n", {QStringLiteral("\n\r")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPrintDoing::Lines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(PrintDoing, TestPageGoesToThePrinter)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("test.pdf"));
    // Printing into a PDF file needs no real printer and leaves a result that can be read back.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    ASSERT_TRUE(CPrintDoing::PrintText(printer, QStringLiteral("第一行\r\n\r\n")));
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // A PDF holds a title beyond Latin text as big-endian UTF-16 with a byte order mark, so the
    // expected name is encoded the same way.
    QStringEncoder utf16(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
    EXPECT_TRUE(bytes.contains("/Title (" + QByteArray(utf16.encode(u("有驱打印测试"))) + ")")) << "the document's name";
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after the word is part of each pattern, so that the page tree's "/Type /Pages"
    // is not counted as a page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
}

TEST(PrintDoing, TestPageLeavesThePrintersSettingsForTheNextJob)
{
    // The test page prints on the program's printer: what it sets for itself must not reach
    // the jobs after it.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("test.pdf")));
    printer.setDocName(QStringLiteral("检测报告"));
    // Taken before the print, because the rectangle depends on the full-page setting and would
    // show a change of it.
    const QRect pageRect = printer.pageRect(QPrinter::DevicePixel).toRect();
    ASSERT_FALSE(printer.fullPage());
    ASSERT_TRUE(CPrintDoing::PrintText(printer, QStringLiteral("第一行\r\n")));
    EXPECT_FALSE(printer.fullPage());
    EXPECT_EQ(printer.pageRect(QPrinter::DevicePixel).toRect(), pageRect);
    EXPECT_EQ(printer.docName(), QStringLiteral("检测报告"));
}

TEST(PrintDoing, MissingPrinterIsReportedAndNothingPrints)
{
    if (!QPrinterInfo::printerInfo(QString::fromLatin1(CPrintDoing::kPrinterName)).isNull())
        GTEST_SKIP() << "a printer of that name exists here";
    // Has to exist before the print is tried, so that the message goes to the script and can be
    // read back.
    ScriptedPrompt prompt;
    CPrintDoing doing(nullptr);
    EXPECT_EQ(doing.PrintTestPage(0, 0), -1);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Failed to select custom printer")});
    // Nothing is compared here; the call only has to come back, whatever printers the machine has.
    doing.ListPrinters();
}
