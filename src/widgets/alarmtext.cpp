/*
 * Setting the text stores a font copy and schedules a repaint; painting draws nothing until a font
 * exists.
 */
#include "widgets/alarmtext.h"

#include <QPainter>

void CAlarmText::SetText(const QFont& font, const QString& text)
{
    m_pFont = std::make_unique<QFont>(font);
    m_strText = text;
    update();
}

void CAlarmText::paintEvent(QPaintEvent*)
{
    if (!m_pFont) return;
    QPainter p(this);
    p.setFont(*m_pFont);
    p.drawText(rect(), Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop, m_strText);
}
