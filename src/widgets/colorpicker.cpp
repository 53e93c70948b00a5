/*
 * Holds one colour and draws it as a swatch, with two ways to change it: the colour dialog, run
 * straight from a left press, and the pop-up palette. Both end in SetColor, which goes through
 * Apply to store the colour, post Command and update the linked label. The palette reports back
 * through queued signals, and each handler closes it before acting. While it is open, it calls
 * UpdatePipetteCursor on each tracked move.
 */
#include "widgets/colorpicker.h"

#include "widgets/colorpalette.h"

#include <QBitmap>
#include <QColorDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

std::function<QColor(const QColor&, QWidget*)> CColorPicker::s_chooseColor = [](const QColor& c, QWidget* parent) {
    // The dialog starts from the current colour.
    return QColorDialog::getColor(c, parent);
};

namespace {
// The eyedropper, 16 rows of two bytes each, most significant bit leftmost.
constexpr unsigned char kPipetteAnd[32] = {
    0xFF, 0xF1, 0xFF, 0xE0, 0xFF, 0xC0, 0xFF, 0x00, 0xFF, 0x81, 0xFF, 0x03, 0xFE, 0x07, 0xFC, 0x17,
    0xF8, 0x3F, 0xF0, 0x7F, 0xE0, 0xFF, 0xC1, 0xFF, 0x83, 0xFF, 0x87, 0xFF, 0x0F, 0xFF, 0x3F, 0xFF};
constexpr unsigned char kPipetteXor[32] = {
    0x00, 0x00, 0x00, 0x0C, 0x00, 0x08, 0x00, 0x10, 0x00, 0x00, 0x00, 0x40, 0x00, 0xE0, 0x01, 0xC0,
    0x03, 0x80, 0x07, 0x00, 0x0E, 0x00, 0x1C, 0x00, 0x38, 0x00, 0x30, 0x00, 0x40, 0x00, 0x00, 0x00};
// The bottom-left pixel of the 16 x 16 pattern is the point that picks.
constexpr QPoint kPipetteHotSpot(0, 15);
constexpr int kAssumedCursorSize = 32;

// Each row is two bytes with the leftmost pixel in the top bit: x = 9, y = 2 reads byte 5 with
// mask 0x40. Positions right of or below the pattern give false, so the caller must add the AND
// mask's ones there itself.
bool MaskBit(const unsigned char* rows, int x, int y)
{
    if (x >= 16 || y >= 16) return false;
    return rows[2 * y + x / 8] & (0x80 >> (x % 8));
}
} // namespace

CColorPicker::CColorPicker(QWidget* parent) : QPushButton(parent)
{
    // Until a colour is set, the swatch matches the button face.
    m_crColor = palette().color(QPalette::Button);
    m_hPipette = MakePipetteCursor(kAssumedCursorSize, kAssumedCursorSize);
}

std::optional<QCursor> CColorPicker::MakePipetteCursor(int cursorWidth, int cursorHeight)
{
    // Below 16 the pattern and its hot spot would not fit.
    if (cursorWidth < 16 || cursorWidth > 99 || cursorHeight < 16 || cursorHeight > 99) return std::nullopt;
    // Outside the 16 x 16 rows the AND mask is all ones and the XOR mask zero: see-through.
    // AND 0 shows the XOR bit (0 black, 1 white); AND 1 with XOR 1 inverts the screen.
    QImage bits(cursorWidth, cursorHeight, QImage::Format_MonoLSB);
    QImage mask(cursorWidth, cursorHeight, QImage::Format_MonoLSB);
    // Index 1 is a set bit (black in a bitmap), index 0 a clear one.
    const QList<QRgb> table{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    bits.setColorTable(table);
    mask.setColorTable(table);
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < cursorHeight; ++y) {
        for (int x = 0; x < cursorWidth; ++x) {
            const bool andBit = x >= 16 || y >= 16 || MaskBit(kPipetteAnd, x, y);
            const bool xorBit = MaskBit(kPipetteXor, x, y);
            // Qt: bit 1 with mask 1 is black, bit 0 with mask 1 white, bit 1 with mask 0 inverts.
            bits.setPixel(x, y, andBit ? xorBit : !xorBit);
            // AND 0 makes the pixel opaque through mask 1. With AND 1 the mask is 0, and the XOR
            // bit alone decides between see-through (0) and inverted (1).
            mask.setPixel(x, y, andBit ? 0 : 1);
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), kPipetteHotSpot.x(), kPipetteHotSpot.y());
}

QString CColorPicker::ColorText(const QColor& c)
{
    return QString::asprintf("#%02X%02X%02X", c.red(), c.green(), c.blue());
}

void CColorPicker::Apply(const QColor& colour, QObject* target)
{
    m_crColor = colour;
    const int id = ControlID();
    // Queued, so listeners run from the event loop after the setter has returned. The id is read
    // now, and with this object as context the call is dropped if the button is destroyed first.
    QMetaObject::invokeMethod(this, [this, id, target] { emit Command(id, target); }, Qt::QueuedConnection);
    if (m_pTextWnd) m_pTextWnd->setText(ColorText(colour));
}

void CColorPicker::SetColor(const QColor& colour)
{
    Apply(colour, parent());
    update();
}

void CColorPicker::SetColorNotify(const QColor& colour, QObject* notify)
{
    Apply(colour, notify);
}

void CColorPicker::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The base handler has just sunk the button. It is raised again because the dialog runs from
    // the press and does not wait for the release.
    setDown(false);
    RunColorDialog();
}

void CColorPicker::RunColorDialog()
{
    // An empty function counts as a cancelled dialog: the invalid colour leaves m_crColor alone
    // and posts no command.
    const QColor chosen = s_chooseColor ? s_chooseColor(m_crColor, this) : QColor();
    if (chosen.isValid()) SetColor(chosen);
}

void CColorPicker::OpenPalette()
{
    // One palette at a time; a second call leaves the open one as it is.
    if (m_pPalette) return;
    m_pPalette = new CColorPalette(m_crColor, this);
    // Queued, so that the palette's own mouse handler has returned before ClosePalette runs.
    connect(m_pPalette, &CColorPalette::picked, this, &CColorPicker::OnPalettePick, Qt::QueuedConnection);
    connect(m_pPalette, &CColorPalette::moreColoursRequested, this, &CColorPicker::OnMoreColours,
            Qt::QueuedConnection);
    const QPoint anchor = mapToGlobal(QPoint(0, height()));
    QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Placement works from the screen's own corner, so that corner is subtracted from the anchor
    // and added back to the result.
    m_pPalette->move(area.topLeft() + CColorPalette::Placement(anchor - area.topLeft(), area.size()));
    m_pPalette->show();
}

void CColorPicker::ClosePalette()
{
    if (m_pPalette) m_pPalette->deleteLater();
    // Cleared at once although the deletion is deferred, so IsPaletteOpen turns false here and
    // OpenPalette can build a new one.
    m_pPalette = nullptr;
    unsetCursor();
}

void CColorPicker::OnPalettePick(const QColor& colour)
{
    ClosePalette();
    // Picking the colour already held posts no command; only a real change goes through SetColor.
    if (colour == m_crColor) update();
    else SetColor(colour);
}

void CColorPicker::OnMoreColours()
{
    ClosePalette();
    RunColorDialog();
}

void CColorPicker::UpdatePipetteCursor(QPoint globalPos)
{
    const bool overButton = rect().contains(mapFromGlobal(globalPos));
    const QCursor cursor = m_pPalette && m_hPipette && !overButton ? *m_hPipette : QCursor(Qt::ArrowCursor);
    if (m_pPalette) m_pPalette->setCursor(cursor);
    setCursor(cursor);
}

void CColorPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    const QColor dark = palette().color(QPalette::Shadow);
    // Right and bottom are exclusive here, as the button's drawing was laid out.
    int left = 0, top = 0, right = width(), bottom = height();
    p.fillRect(rect(), face);
    p.setPen(Qt::white);
    p.drawLine(left, top, right - 1, top);
    p.drawLine(left, top, left, bottom - 1);
    p.setPen(dark);
    p.drawLine(right - 1, top, right - 1, bottom - 1);
    p.drawLine(left, bottom - 1, right - 1, bottom - 1);
    // For a 40 x 20 button the swatch covers x 3 to 36 and y 3 to 16. The sunken edge is then
    // drawn around it, stepping in at the bottom right to leave room for the arrow.
    left += 3; top += 3; right -= 3; bottom -= 3;
    p.fillRect(QRect(left, top, right - left, bottom - top), m_crColor);
    left -= 1; top -= 1;
    p.setPen(dark);
    p.drawLine(right - 1, top, left, top);
    p.drawLine(left, top, left, bottom);
    p.setPen(Qt::white);
    p.drawLine(left, bottom, right - 6, bottom);
    p.drawLine(right - 6, bottom, right - 6, bottom - 4);
    p.drawLine(right - 6, bottom - 4, right, bottom - 4);
    p.drawLine(right, top, right, bottom - 3);
    // The small down arrow in the corner.
    const QRect corner(right - 5, bottom - 3, 6, 4);
    p.fillRect(corner, face);
    p.setPen(Qt::black);
    // Each line is two pixels shorter than the one above: 5, 3 and 1.
    for (int i = 1; i <= 3; ++i)
        p.drawLine(corner.left() + i, corner.top() + i, corner.left() + corner.width() - i, corner.top() + i);
}
