#pragma once
// A combo box of the 16 named colours, each with its swatch. The output settings hold one
// without ever showing it.

#include <QColor>
#include <QComboBox>
#include <QPalette>
#include <QString>

#include <array>

struct ColorName_Struct {
    QColor crColor;
    const char* szName;
};

class QPainter;

class CColorPickerCB : public QComboBox {
    Q_OBJECT
public:
    static const std::array<ColorName_Struct, 16> kColors;

    explicit CColorPickerCB(QWidget* parent = nullptr);

    // Fills the list once and selects its first entry.
    void PreSubclassWindow();
    QColor GetSelectedColorValue() const;
    QString GetSelectedColorName() const;
    void SetSelectedColorValue(const QColor& colour);
    void SetSelectedColorName(const QString& name);
    void RemoveColor(const QString& name);
    void RemoveColor(const QColor& colour);
    int AddColor(const QString& name, const QColor& colour);

    // One entry as the list draws it: the swatch in the left quarter, the name beside it.
    struct ItemLook { bool selected = false; bool focused = false; bool enabled = true; };
    static void DrawColorItem(QPainter* painter, const QRect& rect, const QColor& colour, const QString& name,
                              ItemLook look, const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bInitialized = false;
};
