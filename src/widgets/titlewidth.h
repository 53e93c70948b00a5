#pragma once
// Dialogs and message boxes wide enough for the window manager to show their whole title
// beside its icon and buttons, instead of shortening it to "VO…IV".

#include <QObject>

class QMessageBox;
class QString;

// Width a window needs for its title bar to show the title whole.
int TitleBarWidth(const QString& title);

// Makes the message box at least as wide as its title bar needs.
void FitMessageBoxToTitle(QMessageBox& box);

// Widens every dialog of the application that is shown narrower than its title needs.
class CTitleWidthGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
