/*
 * Places a label of exactly the picture's size inside a scroll area and filters the label's
 * events. Press positions arrive relative to the label, so they are picture coordinates however
 * far the view is scrolled.
 */
#include "widgets/scrollbitmapwnd.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>

CScrollBitmapWnd::CScrollBitmapWnd(QWidget* parent) : QScrollArea(parent)
{
    m_label = new QLabel;
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->installEventFilter(this);
    setWidget(m_label);
    // The label must keep the size SetBitmap gives it; if it were stretched to the viewport, the
    // scroll range would no longer follow the picture.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(5);
    verticalScrollBar()->setSingleStep(5);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
    viewport()->setBackgroundRole(QPalette::Window);
}

bool CScrollBitmapWnd::SetBitmap(const QImage& image)
{
    // A null image leaves the earlier picture in place.
    if (image.isNull()) return false;
    m_image = image;
    m_label->setPixmap(QPixmap::fromImage(image));
    m_label->resize(image.size());
    return true;
}

QPoint CScrollBitmapWnd::GetClickPoint()
{
    // A click at (0, 0) and no click since the last call give the same answer.
    const QPoint p = m_ptClick;
    m_ptClick = QPoint();
    return p;
}

bool CScrollBitmapWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonPress) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Until a picture is set its width and height are 0, so a press gives (0, 0).
        m_ptClick = QPoint(std::clamp(p.x(), 0, m_image.width()), std::clamp(p.y(), 0, m_image.height()));
    }
    return QScrollArea::eventFilter(watched, event);
}
