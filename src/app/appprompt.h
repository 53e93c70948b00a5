#pragma once
// The program's prompt: the class library's message boxes, the open dialog, and the placed
// save dialog for test files.

#include "platform/prompt.h"

class CAppPrompt : public IPrompt {
public:
    CAppPrompt();
    int MessageBox(const QString& text, const QString& caption, unsigned type) override;
    QString GetOpenFileName(const FileChoice& choice) override;
    QString GetSaveFileName(const FileChoice& choice) override;

private:
    IPrompt* m_base;   // the platform's message boxes
};
