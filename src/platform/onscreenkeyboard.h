#pragma once
// The system's on-screen keyboard of touch mode. The program to start is a setting
// ("OnScreenKeyboard" under the application key, or $VOK_QKIV_OSK), since Linux desktops
// ship different ones; with none set nothing is started.

#include <QString>

namespace osk {

// The command line of the keyboard program; empty when none is set.
QString program();
void setProgram(const QString& commandLine);

// Starts the keyboard unless it runs already, waiting at most timeoutMs for it to start.
// Returns true when it runs afterwards.
bool show(int timeoutMs = 3000);
// Ends the keyboard that show() started.
void close();
bool isRunning();

} // namespace osk
