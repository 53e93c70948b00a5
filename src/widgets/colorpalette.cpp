/*
 * Turns points into grid cells and cells into colours for a pop-up window, and follows the mouse
 * so that the strip below the grid shows the colour under the cursor. A move runs through TrackAt,
 * which sets m_shown and m_hotCell and asks for a repaint; paintEvent draws from these two. A left
 * release emits picked with a colour read afresh at that point. Neither signal closes the palette
 * here: CColorPicker, which opens it, does that when it receives them.
 */
#include "widgets/colorpalette.h"

#include "widgets/colorpicker.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace {
constexpr int kGridHeight = CColorPalette::kRows * CColorPalette::kCell;
// Both corner points are inclusive, so the swatch measures 35 x 18 pixels.
const QRect kSwatch(QPoint(5, 125), QPoint(39, 142));
const QPoint kColourText(80, 127);
const QRect kMoreButton(167, 126, 16, 16);

// Rows 0 to 9 run from 255 down to 48. The last two rows are fixed, since the formula would give
// 25 and 2 there and never reach black.
int GreyLevel(int row) { return row == 10 ? 23 : row == 11 ? 0 : 255 - 23 * row; }

// The "more colours" button: a red, a green and a yellow square.
class MoreColoursButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.fillRect(QRect(2, 2, 6, 6), Qt::red);
        p.fillRect(QRect(8, 2, 6, 6), Qt::green);
        p.fillRect(QRect(5, 8, 6, 6), Qt::yellow);
    }
};
} // namespace

CColorPalette::CColorPalette(const QColor& current, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::WindowStaysOnTopHint), m_shown(current)
{
    setWindowTitle(QStringLiteral("Palatte"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // Without tracking, moves arrive only while a button is held down.
    setMouseTracking(true);
    m_more = new MoreColoursButton(this);
    m_more->setObjectName(QString::number(kMoreColoursID));
    m_more->setGeometry(kMoreButton);
    connect(m_more, &QPushButton::clicked, this, &CColorPalette::moreColoursRequested);
}

QColor CColorPalette::CellColor(int column, int row)
{
    if (column == 0) {
        const int grey = GreyLevel(row);
        return QColor(grey, grey, grey);
    }
    // Six blocks of 6 x 6 cells, one per red level: three across, two down.
    const int c = column - 1;
    // Column 8, row 7 gives c = 7 and red = 1 + 3 = 4, with green and blue at 1: the colour (204,
    // 51, 51).
    const int red = c / 6 + 3 * (row / 6);
    return QColor(51 * red, 51 * (c % 6), 51 * (row % 6));
}

std::optional<QPoint> CColorPalette::CellAt(QPoint point)
{
    // Tested before the division, which rounds towards zero: x = -5 would otherwise count as
    // column 0.
    if (point.x() < 0 || point.y() < 0) return std::nullopt;
    const int column = point.x() / kCell, row = point.y() / kCell;
    if (column >= kColumns || row >= kRows) return std::nullopt;
    return QPoint(column, row);
}

QPoint CColorPalette::Placement(QPoint anchor, QSize screen)
{
    const int x = std::clamp(anchor.x(), 0, std::max(0, screen.width() - kWidth));
    int y = anchor.y();
    // On a screen 768 high an anchor at y = 700 would end at 850, so the palette opens upwards
    // from 550.
    if (y + kHeight > screen.height()) y -= kHeight;
    return QPoint(x, y);
}

QColor CColorPalette::ColorUnder(QPoint globalPos) const
{
    if (const auto cell = CellAt(mapFromGlobal(globalPos))) return CellColor(cell->x(), cell->y());
    QScreen* screen = QGuiApplication::screenAt(globalPos);
    if (!screen) return m_shown;
    // The grab takes coordinates relative to its screen, while globalPos counts across all
    // screens.
    const QPoint local = globalPos - screen->geometry().topLeft();
    const QImage pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage();
    return pixel.isNull() ? m_shown : pixel.pixelColor(0, 0);
}

void CColorPalette::TrackAt(QPoint globalPos)
{
    m_shown = ColorUnder(globalPos);
    m_hotCell = CellAt(mapFromGlobal(globalPos));
    if (auto* picker = qobject_cast<CColorPicker*>(parentWidget())) picker->UpdatePipetteCursor(globalPos);
    update();
}

void CColorPalette::mouseMoveEvent(QMouseEvent* event)
{
    TrackAt(event->globalPosition().toPoint());
}

void CColorPalette::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (m_more->geometry().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    emit picked(ColorUnder(event->globalPosition().toPoint()));
}

void CColorPalette::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRows; ++row)
            p.fillRect(column * kCell, row * kCell, kCell, kCell, CellColor(column, row));
    if (m_hotCell) {
        p.setPen(Qt::black);
        // drawRect paints one pixel more than the size given, so kCell - 1 keeps the frame inside
        // the cell.
        p.drawRect(m_hotCell->x() * kCell, m_hotCell->y() * kCell, kCell - 1, kCell - 1);
    }
    p.fillRect(0, kGridHeight, kWidth, kHeight - kGridHeight, QColor(192, 192, 192));
    p.fillRect(kSwatch, m_shown);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(kColourText, QSize(80, 14)), Qt::AlignLeft | Qt::AlignTop, CColorPicker::ColorText(m_shown));
}
