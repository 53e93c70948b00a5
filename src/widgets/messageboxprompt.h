#pragma once
// The prompt of a program with windows: Qt's message boxes over the active window and Qt's
// file dialogs.

#include "platform/prompt.h"

class CMessageBoxPrompt : public IPrompt {
public:
    int MessageBox(const QString& text, const QString& caption, unsigned type) override;
    QString GetOpenFileName(const FileChoice& choice) override;
    QString GetSaveFileName(const FileChoice& choice) override;
};
