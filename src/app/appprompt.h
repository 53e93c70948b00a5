#pragma once
// The program's prompt: the class library's message boxes, the open dialog, and the placed
// save dialog for test files.

#include "widgets/messageboxprompt.h"

class CAppPrompt : public IPrompt {
public:
    int MessageBox(const QString& text, const QString& caption, unsigned type) override;
    QString GetOpenFileName(const FileChoice& choice) override;
    QString GetSaveFileName(const FileChoice& choice) override;

private:
    CMessageBoxPrompt m_base;   // the message boxes and the open dialog
};
