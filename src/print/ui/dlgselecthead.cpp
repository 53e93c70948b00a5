/*
 * Paints a grid of text cells and ends the dialog with a code for the cell that is pressed. The
 * constructor appends two action entries to the items and derives the grid and window size from
 * the count; hit test, painting and the press handler rely on the same row-by-row order. Moving
 * the mouse only changes the highlighted cell, while a press repeats the hit test and closes the
 * dialog with its result.
 */
#include "print/ui/dlgselecthead.h"

#include "widgets/dialogunits.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CDlgSelectHead::CDlgSelectHead()
    : QDialog(nullptr)
{
}

CDlgSelectHead::CDlgSelectHead(std::vector<QString> items, QWidget* parent)
    : QDialog(parent)
    , m_arrItem(std::move(items))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("自定义表头选项"));
    m_arrItem.push_back(QStringLiteral("修改表头"));
    m_arrItem.push_back(QStringLiteral("自定义"));
    // The count includes the two actions: 12 items make 14 entries, and (14 + 3 - 1) / 3 gives 5
    // rows.
    m_nCount = short(m_arrItem.size());
    m_nRowCount = short((m_nCount + m_nCols - 1) / m_nCols);
    // Without tracking, moves arrive only while a button is held and the highlight would not
    // follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The template's size; a longer list than it holds gets a taller window, so that every
    // entry can be picked.
    const QSize designed = dialogUnits(font(), 257, 233);
    const int needed = m_nTop + m_nCellHeight * m_nRowCount + m_nTop;
    // The extra pixel holds the closing grid line: three columns of 120 from 10 put it at x = 370.
    setFixedSize(std::max(designed.width(), m_nLeft * 2 + m_nCellWidth * m_nCols + 1),
                 std::max(designed.height(), needed + 1));
}

int CDlgSelectHead::DoModal()
{
    return exec();
}

// The ranges are half open: x 10 to 129 is column 1, 130 starts column 2 and 370 is outside. Empty
// cells after the last entry still count as hits.
QPoint CDlgSelectHead::HitTest(CPoint point) const
{
    if (point.x >= m_nLeft && point.x < m_nLeft + m_nCellWidth * m_nCols && point.y >= m_nTop
        && point.y < m_nTop + m_nCellHeight * m_nRowCount)
        return {(point.x - m_nLeft) / m_nCellWidth + 1, (point.y - m_nTop) / m_nCellHeight + 1};
    return {-1, -1};
}

QImage CDlgSelectHead::Render() const
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter p(&image);
    const int gridWidth = m_nCellWidth * m_nCols;
    const int gridHeight = m_nCellHeight * m_nRowCount;

    // Lines as the device context draws them: the end point is not painted.
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i <= m_nCols; ++i) {
        const int x = m_nLeft + m_nCellWidth * i;
        p.drawLine(x, m_nTop, x, m_nTop + gridHeight - 1);
    }
    for (int j = 0; j <= m_nRowCount; ++j) {
        const int y = m_nTop + m_nCellHeight * j;
        p.drawLine(m_nLeft, y, m_nLeft + gridWidth - 1, y);
    }

    if (m_ptHot.x() > 0 && m_ptHot.y() > 0) {
        // Rectangle with the default black pen, filled yellow inside it.
        const QRect cell(m_nLeft + m_nCellWidth * (m_ptHot.x() - 1),
                         m_nTop + m_nCellHeight * (m_ptHot.y() - 1), m_nCellWidth, m_nCellHeight);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 0));
        // A one-pixel pen paints one pixel beyond the rectangle's size, so it is shrunk to stay
        // within the cell.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
    }

    // Default text: black on an opaque white cell behind each text, placed by its top-left.
    p.setFont(font());
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(QColor(255, 255, 255));
    for (int row = 0; row < m_nRowCount; ++row) {
        for (int column = 0; column < m_nCols; ++column) {
            const int e = column + m_nCols * row;
            if (e >= m_nCount)
                continue;
            const QPoint at(m_nLeft + m_nCellWidth * column + m_nTextX,
                            m_nTop + m_nCellHeight * row + m_nTextY);
            p.drawText(QRect(at, QSize(m_nCellWidth * 4, m_nCellHeight)),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_arrItem[size_t(e)]);
        }
    }
    return image;
}

void CDlgSelectHead::paintEvent(QPaintEvent*)
{
    // Drawn off screen first so that moving the mouse does not flicker.
    QPainter(this).drawImage(0, 0, Render());
}

void CDlgSelectHead::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    OnMouseMove(CPoint(p.x(), p.y()));
    QDialog::mouseMoveEvent(event);
}

void CDlgSelectHead::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        OnLButtonDown(CPoint(p.x(), p.y()));
    }
    QDialog::mousePressEvent(event);
}

void CDlgSelectHead::OnMouseMove(CPoint point)
{
    m_ptHot = HitTest(point);
    repaint();
}

void CDlgSelectHead::OnLButtonDown(CPoint point)
{
    m_ptHot = HitTest(point);
    if (m_ptHot.x() <= 0 || m_ptHot.y() <= 0)
        return;
    // Back to a 0-based entry: column 2, row 3 gives 2 + 3 * 2 - 1 = 7. With 14 entries, 13 is the
    // own item, 12 the rename and 11 the last real item.
    const int i = m_ptHot.x() + m_nCols * (m_ptHot.y() - 1) - 1;
    if (i + 1 == m_nCount)
        done(kOwnItem);
    else if (i + 2 == m_nCount)
        done(kRename);
    else if (i + 3 <= m_nCount)
        done(i);
    else
        done(kRename);   // an empty cell after the last entry
}

// Escape and the window's close button arrive here through reject(); QDialog's own result of 0
// would read as the first item.
void CDlgSelectHead::OnCancel()
{
    done(kClosed);
}
