/*
 * Tracks hovering without leave events: a mouse move sets the flag and starts a timer, and a later
 * tick clears it once the cursor is outside.
 */
#include "app/link.h"

#include <QMouseEvent>
#include <QTimerEvent>

CLink::CLink(QWidget* parent) : QLabel(parent)
{
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
}

void CLink::PreSubclassWindow()
{
    SetLinkCursor(nullptr);
    setToolTip(QString());
    UpdateColor();
}

void CLink::SetLinkCursor(const QCursor* cursor)
{
    setCursor(cursor ? *cursor : QCursor(Qt::PointingHandCursor));
}

void CLink::UpdateColor()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, CurrentColor());
    setPalette(p);
    update();
}

void CLink::mouseMoveEvent(QMouseEvent* event)
{
    QLabel::mouseMoveEvent(event);
    m_bHover = true;
    UpdateColor();
    // Each move restarts the 100 ms, so ticks come only after the mouse rests or leaves.
    m_timer.start(100, this);
}

void CLink::OnTimer()
{
    if (rect().contains(mapFromGlobal(QCursor::pos()))) return;
    m_bHover = false;
    m_timer.stop();
    UpdateColor();
}

void CLink::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId()) OnTimer();
    else QLabel::timerEvent(event);
}
