#pragma once
// A multi-line edit that shows its scroll bars only when the text needs them.

#include <QPlainTextEdit>

class CScrollEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CScrollEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    void SetWindowText(const QString& text) { setPlainText(text); }
};
