#pragma once
// The popup that shows the whole text of a cut-off cell laid over the cell. It never takes
// the mouse: the grid keeps receiving the moves and clicks and hides the tip itself.

#include "platform/wintypes.h"

#include <QFont>
#include <QString>
#include <QWidget>

class CTitleTip : public QWidget {
    Q_OBJECT

public:
    explicit CTitleTip(QWidget* grid);

    // titleRect and hoverRect in the grid's client coordinates (inclusive right and bottom).
    void Show(CRect titleRect, const QString& text, int xOffset = 0, const CRect* hoverRect = nullptr,
              const QFont* font = nullptr);
    void Hide();
    bool IsShown() const { return isVisible(); }
    // Whether a point of the grid's client area lies where the tip may stay.
    bool InHoverArea(CPoint gridPoint) const { return isVisible() && m_rcHover.PtInRect(gridPoint); }
    QString ShownText() const { return m_strText; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QWidget* m_pGrid;
    CRect m_rcTitle;
    CRect m_rcHover;
    QString m_strText;
    QFont m_Font;
};
