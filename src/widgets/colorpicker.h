#pragma once
// A button showing a colour swatch; a click opens the colour dialog. Every change of the
// colour posts the button's command (its id) to whoever listens, as the settings pages
// expect.

#include <QColor>
#include <QPointer>
#include <QPushButton>

#include <functional>

#include <QLabel>

class CColorPicker : public QPushButton {
    Q_OBJECT
public:
    explicit CColorPicker(QWidget* parent = nullptr);

    QColor GetColor() const { return m_crColor; }
    // Stores the colour, posts the command and repaints.
    void SetColor(const QColor& colour);
    // The same without the repaint; the command goes to notify.
    void SetColorNotify(const QColor& colour, QObject* notify);
    void SetTextWindow(QLabel* text) { m_pTextWnd = text; }
    int ControlID() const { return objectName().toInt(); }

    // "#RRGGBB" in upper-case hexadecimal.
    static QString ColorText(const QColor& colour);
    // Runs the colour dialog from a colour; an invalid result means cancelled. Tests replace it.
    static std::function<QColor(const QColor&, QWidget*)> s_chooseColor;

signals:
    // The command of a colour change, posted: the control id and the window it was meant for.
    void Command(int nID, QObject* target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Apply(const QColor& colour, QObject* target);

    QPointer<QLabel> m_pTextWnd;
    QColor m_crColor;
};
