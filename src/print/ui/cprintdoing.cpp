#include "print/ui/cprintdoing.h"

#include "platform/prompt.h"
#include "widgets/appprinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>

CPrintDoing::CPrintDoing(QWidget* owner)
    : m_pOwner(owner)
{
}

QStringList CPrintDoing::Lines(const QString& text)
{
    QStringList lines;
    const QString end = QStringLiteral("\r\n");
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(end); at >= 0; at = text.indexOf(end, from)) {
        lines << text.mid(from, at - from);
        from = at + end.size();
    }
    return lines;
}

bool CPrintDoing::PrintText(QPrinter& printer, const QString& text)
{
    // The printer is the program's: the next job finds it as it was.
    const QString docName = printer.docName();
    const bool fullPage = printer.fullPage();
    const auto restore = qScopeGuard([&] {
        printer.setDocName(docName);
        printer.setFullPage(fullPage);
    });
    printer.setDocName(QStringLiteral("有驱打印测试"));
    // Positions are device pixels from the page's top-left, as in the text mapping mode.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(12);
    painter.setFont(font);
    const int lineHeight = QFontMetrics(font, &printer).height();
    int y = 50;
    for (const QString& line : Lines(text)) {
        painter.drawText(QRect(50, y, printer.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop,
                         line);
        y += lineHeight;
    }
    painter.end();
    return true;
}

int CPrintDoing::PrintTestPage(int, int)
{
    const QString name = QString::fromLatin1(kPrinterName);
    const QString text = QStringLiteral("\r\n");

    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull()) {
        // Without the named printer there is no device to print on: the test stops here
        // rather than printing on another printer the user did not ask for.
        AfxMessageBox(QStringLiteral("Failed to select custom printer"), MB_OK);
        return -1;
    }
    // The named printer becomes the program's printer, for this page and the jobs after it.
    QPrinter& printer = AfxGetAppPrinter();
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    PrintText(printer, text);
    return -1;
}

void CPrintDoing::ListPrinters()
{
    // Asked for and dropped, as the test page needs no list.
    (void)QPrinterInfo::availablePrinters();
}
