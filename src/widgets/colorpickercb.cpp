/*
 * Keeps each colour as the user data of its combo box entry, with the name as the entry's text, so
 * lookups work on either. The list starts empty and gets the sixteen colours when
 * PreSubclassWindow is called. Drawing has one routine, DrawColorItem: the delegate calls it for
 * rows of the open list, and paintEvent calls it for the closed field.
 */
#include "widgets/colorpickercb.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

// The order here is the order in the list. The names are both the text shown and the keys that the
// exact name lookups compare with.
const std::array<ColorName_Struct, 16> CColorPickerCB::kColors = {{
    {QColor(0, 0, 0), "Black"}, {QColor(128, 0, 0), "Maroon"}, {QColor(0, 128, 0), "Green"},
    {QColor(128, 128, 0), "Olive"}, {QColor(0, 0, 128), "Navy"}, {QColor(128, 0, 128), "Purple"},
    {QColor(0, 128, 128), "Teal"}, {QColor(128, 128, 128), "Grey"}, {QColor(192, 192, 192), "Silver"},
    {QColor(255, 0, 0), "Red"}, {QColor(0, 255, 0), "Lime"}, {QColor(255, 255, 0), "Yellow"},
    {QColor(0, 0, 255), "Blue"}, {QColor(255, 0, 255), "Fushcia"}, {QColor(0, 255, 255), "Aqua"},
    {QColor(255, 255, 255), "White"},
}};

namespace {
class ColorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CColorPickerCB::ItemLook look;
        look.selected = option.state & QStyle::State_Selected;
        look.focused = option.state & QStyle::State_HasFocus;
        // An entry looks enabled only when both the widget and the item itself are.
        look.enabled = (option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled);
        CColorPickerCB::DrawColorItem(painter, option.rect, index.data(Qt::UserRole).value<QColor>(),
                                      index.data(Qt::DisplayRole).toString(), look, option.palette);
    }
};

// Gives selected entries a text colour opposite to the normal one: black text turns white.
QColor Inverse(const QColor& c) { return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue()); }
} // namespace

CColorPickerCB::CColorPickerCB(QWidget* parent) : QComboBox(parent)
{
    // A view does not take ownership of its delegate, so the combo box is made its parent to free
    // it.
    setItemDelegate(new ColorItemDelegate(this));
}

void CColorPickerCB::DrawColorItem(QPainter* painter, const QRect& rect, const QColor& colour, const QString& name,
                                   ItemLook look, const QPalette& palette)
{
    const QColor windowText = palette.color(QPalette::WindowText);
    const QColor disabled = palette.color(QPalette::Disabled, QPalette::WindowText);
    painter->save();
    painter->fillRect(rect, look.selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    QColor text = look.selected ? Inverse(windowText) : windowText;
    // Comes after the selection test, so a disabled entry keeps the disabled text colour even when
    // selected.
    if (!look.enabled) text = disabled;
    const int quarter = rect.width() / 4;
    // In a row 100 wide starting at 0, quarter is 25: the swatch spans x 2 to 24 and the name
    // starts at 27.
    const QRect swatch(QPoint(rect.left() + 2, rect.top() + 2), QPoint(rect.left() + quarter - 1, rect.bottom() - 2));
    // A disabled entry hides its real colour behind the disabled grey of the palette.
    painter->fillRect(swatch, look.enabled ? colour : disabled);
    painter->setPen(Qt::black);
    painter->drawRect(swatch.adjusted(0, 0, -1, -1));
    painter->setPen(text);
    painter->drawText(QRect(rect.left() + quarter + 2, rect.top() + 2, rect.width() - quarter - 2, rect.height() - 2),
                      Qt::AlignLeft | Qt::AlignTop, name);
    if (look.focused) {
        painter->setPen(QPen(text, 1, Qt::DotLine));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void CColorPickerCB::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);  // frame and arrow
    if (currentIndex() < 0) return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QPainter painter(this);
    ItemLook look;
    look.focused = hasFocus();
    look.enabled = isEnabled();
    // Painted over the text the base class has drawn in the field. look.selected stays false, so
    // the closed field has the normal background even with the focus.
    DrawColorItem(&painter, field, currentData().value<QColor>(), currentText(), look, palette());
}

void CColorPickerCB::PreSubclassWindow()
{
    // A second call would append the sixteen colours again. The flag also means that entries
    // removed later do not come back.
    if (m_bInitialized) return;
    for (const ColorName_Struct& c : kColors) AddColor(QString::fromLatin1(c.szName), c.crColor);
    m_bInitialized = true;
    setCurrentIndex(0);
}

QColor CColorPickerCB::GetSelectedColorValue() const
{
    // Black also stands for no selection; GetSelectedColorName tells the two apart, being empty
    // only without a selected name.
    return currentIndex() < 0 ? QColor(0, 0, 0) : currentData().value<QColor>();
}

QString CColorPickerCB::GetSelectedColorName() const { return currentIndex() < 0 ? QString() : currentText(); }

// Without a match the selection stays as it was. QColor's comparison includes alpha, so a
// half-transparent red does not find Red.
void CColorPickerCB::SetSelectedColorValue(const QColor& colour)
{
    // The last matching entry wins.
    for (int i = 0; i < count(); ++i)
        if (itemData(i).value<QColor>() == colour) setCurrentIndex(i);
}

void CColorPickerCB::SetSelectedColorName(const QString& name)
{
    // The match is case-sensitive: "red" does not find "Red", and the selection then stays.
    const int i = findText(name, Qt::MatchExactly);
    if (i >= 0) setCurrentIndex(i);
}

void CColorPickerCB::RemoveColor(const QString& name)
{
    const int i = findText(name, Qt::MatchExactly);
    if (i >= 0) removeItem(i);
}

// Removes the first match only, whereas SetSelectedColorValue settles on the last one when a
// colour occurs twice.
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
    addItem(name, colour);
    // New entries go to the end, so this is the new entry's index; it shifts once an earlier entry
    // is removed.
    return count() - 1;
}
