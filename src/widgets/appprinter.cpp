/*
 * Keeps one printer behind a static pointer that creation, renewal and the exit routine all reach
 * by reference, so assigning through it changes what the next call returns. Renewal deletes the
 * old object, so a reference fetched earlier must not be used afterwards.
 */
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

void AfxRenewAppPrinter()
{
    QPrinter*& printer = appPrinter();
    if (!printer) return;
    // The old printer must outlive the copying of its settings below.
    auto* renewed = new QPrinter(QPrinter::HighResolution);
    renewed->setPrinterName(printer->printerName());
    renewed->setOutputFormat(printer->outputFormat());
    renewed->setOutputFileName(printer->outputFileName());
    renewed->setPageLayout(printer->pageLayout());
    renewed->setCopyCount(printer->copyCount());
    renewed->setCollateCopies(printer->collateCopies());
    renewed->setColorMode(printer->colorMode());
    renewed->setDuplex(printer->duplex());
    renewed->setPageOrder(printer->pageOrder());
    renewed->setFullPage(printer->fullPage());
    renewed->setDocName(printer->docName());
    renewed->setCreator(printer->creator());
    delete printer;
    printer = renewed;
}

void AfxEndPrinterJob(QPrinter& printer)
{
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
}
