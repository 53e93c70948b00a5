#include "widgets/colorpickercb.h"

#include <QPainter>
#include <QPixmap>

const std::array<ColorName_Struct, 16> CColorPickerCB::kColors = {{
    {QColor(0, 0, 0), "Black"}, {QColor(128, 0, 0), "Maroon"}, {QColor(0, 128, 0), "Green"},
    {QColor(128, 128, 0), "Olive"}, {QColor(0, 0, 128), "Navy"}, {QColor(128, 0, 128), "Purple"},
    {QColor(0, 128, 128), "Teal"}, {QColor(128, 128, 128), "Grey"}, {QColor(192, 192, 192), "Silver"},
    {QColor(255, 0, 0), "Red"}, {QColor(0, 255, 0), "Lime"}, {QColor(255, 255, 0), "Yellow"},
    {QColor(0, 0, 255), "Blue"}, {QColor(255, 0, 255), "Fushcia"}, {QColor(0, 255, 255), "Aqua"},
    {QColor(255, 255, 255), "White"},
}};

namespace {
QPixmap swatch(const QColor& c)
{
    QPixmap pm(16, 12);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 11);
    return pm;
}
} // namespace

CColorPickerCB::CColorPickerCB(QWidget* parent) : QComboBox(parent) {}

void CColorPickerCB::PreSubclassWindow()
{
    if (m_bInitialized) return;
    for (const ColorName_Struct& c : kColors) AddColor(QString::fromLatin1(c.szName), c.crColor);
    m_bInitialized = true;
    setCurrentIndex(0);
}

QColor CColorPickerCB::GetSelectedColorValue() const
{
    return currentIndex() < 0 ? QColor(0, 0, 0) : currentData().value<QColor>();
}

QString CColorPickerCB::GetSelectedColorName() const { return currentIndex() < 0 ? QString() : currentText(); }

void CColorPickerCB::SetSelectedColorValue(const QColor& colour)
{
    // The last matching entry wins.
    for (int i = 0; i < count(); ++i)
        if (itemData(i).value<QColor>() == colour) setCurrentIndex(i);
}

void CColorPickerCB::SetSelectedColorName(const QString& name)
{
    const int i = findText(name, Qt::MatchExactly);
    if (i >= 0) setCurrentIndex(i);
}

void CColorPickerCB::RemoveColor(const QString& name)
{
    const int i = findText(name, Qt::MatchExactly);
    if (i >= 0) removeItem(i);
}

void CColorPickerCB::RemoveColor(const QColor& colour)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).value<QColor>() == colour) {
            removeItem(i);
            return;
        }
    }
}

int CColorPickerCB::AddColor(const QString& name, const QColor& colour)
{
    addItem(QIcon(swatch(colour)), name, colour);
    return count() - 1;
}
