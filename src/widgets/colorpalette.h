#pragma once
// The colour picker's pop-up palette: a column of greys and the 216 web colours in 10-pixel
// cells, a strip showing the colour under the cursor (anywhere on the screen, as a pipette), and
// a button that asks for the full colour dialog. A release of the mouse button picks.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

class QPushButton;

class CColorPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 191;
    static constexpr int kHeight = 150;
    static constexpr int kCell = 10;
    static constexpr int kColumns = 19;  // one of greys, 18 of colours
    static constexpr int kRows = 12;
    static constexpr int kMoreColoursID = 100;

    explicit CColorPalette(const QColor& current, QWidget* parent = nullptr);

    // The colour of cell (column, row); column 0 holds the greys.
    static QColor CellColor(int column, int row);
    // The cell under a point of the palette, if any.
    static std::optional<QPoint> CellAt(QPoint point);
    // Where the palette opens below a button whose bottom-left corner is at anchor, kept on a
    // screen of the given size.
    static QPoint Placement(QPoint anchor, QSize screen);

    QColor ShownColor() const { return m_shown; }
    // Shows the colour under a screen position, as the mouse does when it moves there.
    void TrackAt(QPoint globalPos);

signals:
    void picked(const QColor& colour);
    void moreColoursRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor ColorUnder(QPoint globalPos) const;

    QColor m_shown;
    std::optional<QPoint> m_hotCell;
    QPushButton* m_more;
};
