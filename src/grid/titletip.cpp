/*
 * Shows a cell's text in a floating window when it is too wide for the cell. Show() records the
 * hover area, measures the text and places the window over the cell; paintEvent() draws the stored
 * text in the stored font.
 */
#include "grid/titletip.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

CTitleTip::CTitleTip(QWidget* grid)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_pGrid(grid)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
}

// Cell rectangles of a scroll area count from its viewport, so screen positions must be mapped
// from there and not from the outer frame.
static QWidget* ClientOf(QWidget* grid)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(grid)) return area->viewport();
    return grid;
}

void CTitleTip::Show(CRect titleRect, const QString& text, int xOffset, const CRect* hoverRect, const QFont* font)
{
    if (titleRect.IsRectEmpty()) return;
    const CRect hover = hoverRect ? *hoverRect : titleRect;
    // Inclusive cell rectangles: the hover area takes in the right and bottom edges.
    m_rcHover = CRect(hover.left, hover.top, hover.right + 1, hover.bottom + 1);
    // A tip already up keeps its text and place, though its hover area has just been updated.
    if (isVisible() || !QApplication::focusWidget()) return;

    m_rcTitle = CRect(-xOffset - 1, -1, titleRect.Width() - xOffset, titleRect.Height() + 1);
    m_Font = font ? *font : m_pGrid->font();
    const QString shown = QLatin1Char(' ') + text + QLatin1Char(' ');
    const int textWidth = QFontMetrics(m_Font, this).horizontalAdvance(shown);
    CRect display = titleRect;
    display.left += xOffset;
    // The offset counts on both sides: with a cell from 0 to 100 and offset 3, a 91-pixel text
    // ends at 97 and needs no tip, while a 95-pixel one ends at 101 and gets one.
    display.right = display.left + textWidth + xOffset;
    if (display.right <= titleRect.right - xOffset) return;

    m_strText = shown;
    const QPoint topLeft = ClientOf(m_pGrid)->mapToGlobal(QPoint(display.left, display.top));
    setGeometry(topLeft.x(), topLeft.y(), display.Width(), titleRect.Height() + 1);
    show();
    raise();
    update();
}

void CTitleTip::Hide()
{
    if (isVisible()) hide();
}

void CTitleTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(m_Font);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_strText);
}
