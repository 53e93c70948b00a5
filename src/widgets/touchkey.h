#pragma once
// A key of the touch-entry dialogs: it asks for its designed size, not the style's wider
// push-button size, and grows with the dialog.

#include <QPushButton>

class CTouchKey : public QPushButton {
public:
    CTouchKey(const QString& caption, QSize designed, QWidget* parent) : QPushButton(caption, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setAutoDefault(false);
        setMinimumSize(designed);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSizeHint() const override { return minimumSize(); }
};
