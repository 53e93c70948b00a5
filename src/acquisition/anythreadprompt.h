#pragma once
// Message boxes asked for by the worker threads of the live-test side (run thread, exchanges
// called from it). Widgets live on the window thread only, so a box asked for elsewhere is
// shown there while the asking thread waits for the answer.

#include <QString>

// prompt().MessageBox with the given caption (the application's title when empty).
int PromptFromAnyThread(const QString& text, unsigned type, const QString& caption = QString());
