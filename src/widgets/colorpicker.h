#pragma once
// A button showing a colour swatch; a click opens the colour dialog. Every change of the
// colour posts the button's command (its id) to whoever listens, as the settings pages
// expect.

#include "widgets/colorpalette.h"

#include <QColor>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <optional>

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

    // Opens the pop-up palette below the button; a pick there applies like the colour dialog.
    void OpenPalette();
    bool IsPaletteOpen() const { return m_pPalette != nullptr; }
    CColorPalette* Palette() const { return m_pPalette; }
    // The pipette while the palette is open and the cursor is off the button, else the arrow.
    void UpdatePipetteCursor(QPoint globalPos);
    bool HasPipetteCursor() const { return m_hPipette.has_value(); }

    // The eyedropper cursor for a system cursor of the given size; none outside 16..99.
    static std::optional<QCursor> MakePipetteCursor(int cursorWidth, int cursorHeight);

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
    void RunColorDialog();
    void ClosePalette();
    void OnPalettePick(const QColor& colour);
    void OnMoreColours();

    QPointer<QLabel> m_pTextWnd;
    QColor m_crColor;
    QPointer<CColorPalette> m_pPalette;
    std::optional<QCursor> m_hPipette;
};
