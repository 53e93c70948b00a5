#pragma once
// Makes the GPRS link's records open their windows: the port choice (169), the registration
// (171), the site position (175) and the waiting window of the GPS query. The application
// calls it at start.

#include <functional>

class QWidget;

// frame: the window the port choice, a command of the frame, opens over.
void installGprsDialogs(std::function<QWidget*()> frame);
