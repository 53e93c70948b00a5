#pragma once
// A one-page text test on the printer "novaPDF": the printer is looked up by name, made the
// application's printer, and a page with the test text is printed on it. It can also list the
// machine's printers.

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

class CPrintDoing {
public:
    static constexpr const char* kPrinterName = "novaPDF";

    explicit CPrintDoing(QWidget* owner);

    // Both arguments are unused; the result is always -1.
    int PrintTestPage(int unused1, int unused2);
    void ListPrinters();

    // The test page on a ready printer; false when no page could be started on it.
    static bool PrintText(QPrinter& printer, const QString& text);
    // The lines of the text: each piece ended by CR LF (an unended tail is not a line).
    static QStringList Lines(const QString& text);

private:
    QWidget* m_pOwner;
};
