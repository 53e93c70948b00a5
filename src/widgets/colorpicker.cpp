#include "widgets/colorpicker.h"

#include <QColorDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

std::function<QColor(const QColor&, QWidget*)> CColorPicker::s_chooseColor = [](const QColor& c, QWidget* parent) {
    // The dialog starts from the current colour.
    return QColorDialog::getColor(c, parent);
};

CColorPicker::CColorPicker(QWidget* parent) : QPushButton(parent)
{
    m_crColor = palette().color(QPalette::Button);
}

QString CColorPicker::ColorText(const QColor& c)
{
    return QString::asprintf("#%02X%02X%02X", c.red(), c.green(), c.blue());
}

void CColorPicker::Apply(const QColor& colour, QObject* target)
{
    m_crColor = colour;
    const int id = ControlID();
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
    setDown(false);
    const QColor chosen = s_chooseColor ? s_chooseColor(m_crColor, this) : QColor();
    if (chosen.isValid()) SetColor(chosen);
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
    for (int i = 1; i <= 3; ++i)
        p.drawLine(corner.left() + i, corner.top() + i, corner.left() + corner.width() - i, corner.top() + i);
}
