#pragma once
// The program's file dialogs as a Chinese user expects them: Qt's own dialog, the filters by
// their labels alone (as Windows shows them) and the modification dates in Chinese, which Qt
// would write in the system's language.

#include <QObject>

class QFileDialog;
class QString;

// Sets an open or save dialog up with a class-library filter ("VOK(*.VOK)|*.VOK||") and a
// start: a folder to start in, or a proposed name (with its folder).
void SetUpFileDialog(QFileDialog& dialog, bool open, const QString& start, const QString& filter);

// Gives the file dialogs that Qt's own dialogs open (the print dialog's file chooser) the
// Chinese dates as well, when installed on the application.
class CFileDialogDates : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
