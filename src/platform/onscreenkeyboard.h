#pragma once
// The system's on-screen keyboard of touch mode. The program to start is a setting
// ("OnScreenKeyboard" under the application key, or $VOK_QKIV_OSK), since Linux desktops
// ship different ones; with none set nothing is started. The keyboard is placed along the
// bottom of the screen: the command line's "{x}", "{y}", "{w}" and "{h}" are replaced by that
// place (for example "onboard -x {x} -y {y} -s {w}x{h}").

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace osk {

// The command line of the keyboard program; empty when none is set.
QString program();
void setProgram(const QString& commandLine);

// Where the keyboard goes on a screen of this size: 25 pixels in from both sides, 250 high,
// its bottom three fiftieths of the screen height above the screen's bottom.
QRect placement(const QSize& screen);
// The command line split into program and arguments, with the place filled in.
QStringList commandFor(const QString& commandLine, const QRect& place);

// Starts the keyboard, placed on the primary screen, unless it runs already, waiting at most timeoutMs for it to start.
// Returns true when it runs afterwards.
bool show(int timeoutMs = 3000);
// Ends the keyboard that show() started.
void close();
bool isRunning();

} // namespace osk
