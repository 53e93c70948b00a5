/*
 * Draws a label as a link whose colour follows two flags, hover and visited. The mouse handlers
 * change a flag and then call UpdateColor, which puts CurrentColor into the palette;
 * PreSubclassWindow has to run once to set text, cursor and first colour.
 */
#include "app/hyperlink.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

std::function<bool(const QString&)> CHyperLink::s_openUrl = [](const QString& url) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(url));
};

CHyperLink::CHyperLink(QWidget* parent) : QLabel(parent)
{
    m_strURL = QStringLiteral("http://www.vok-qkiv.example");
}

void CHyperLink::PreSubclassWindow()
{
    if (m_strURL.isEmpty()) m_strURL = text();
    if (text().isEmpty()) setText(m_strURL);
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_strURL);
    UpdateColor();
}

void CHyperLink::SetURL(const QString& url)
{
    // The text on show stays as it was; only the target and tooltip change.
    m_strURL = url;
    setToolTip(url);
}

QColor CHyperLink::CurrentColor() const
{
    // Hover wins over visited.
    if (m_bOverControl) return m_crHover;
    return m_bVisited ? m_crVisited : m_crLink;
}

void CHyperLink::UpdateColor()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, CurrentColor());
    setPalette(p);
    update();
}

void CHyperLink::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    m_bOverControl = true;
    UpdateColor();
}

void CHyperLink::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    m_bOverControl = false;
    UpdateColor();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Letting go outside the label abandons the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (s_openUrl) s_openUrl(m_strURL);
    m_bVisited = true;
    UpdateColor();
}
