#include "widgets/appprinter.h"

#include <QCoreApplication>
#include <QPrinter>

namespace {

QPrinter*& appPrinter()
{
    static QPrinter* printer = nullptr;
    return printer;
}

void dropAppPrinter()
{
    delete appPrinter();
    appPrinter() = nullptr;
}

} // namespace

QPrinter& AfxGetAppPrinter()
{
    QPrinter*& printer = appPrinter();
    if (!printer) {
        printer = new QPrinter(QPrinter::HighResolution);
        // The print engine must go before the application object does.
        qAddPostRoutine(dropAppPrinter);
    }
    return *printer;
}

void AfxEndPrinterJob(QPrinter& printer)
{
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
}
