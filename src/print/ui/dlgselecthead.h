#pragma once
// The item picker of the table-header editor: a painted grid of the items a header slot can
// take, three to a row, followed by the two actions "修改表头" (rename the slot) and "自定义"
// (an own item). DoModal gives the 0-based item, kRename, kOwnItem, or kClosed.

#include "platform/wintypes.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

class CDlgSelectHead : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 2000 };
    static constexpr int kOwnItem = -1;
    static constexpr int kRename = -2;
    static constexpr int kClosed = -3;

    CDlgSelectHead();
    CDlgSelectHead(std::vector<QString> items, QWidget* parent);

    int DoModal();
    // 1-based (column, row) of the cell under a client point, or (-1, -1).
    QPoint HitTest(CPoint point) const;
    // The picture the dialog shows, at the client size.
    QImage Render() const;

    short m_nCols = 3;
    short m_nRowCount = 0;
    short m_nCellWidth = 120;
    short m_nCellHeight = 40;
    short m_nLeft = 10;
    short m_nTop = 10;
    std::vector<QString> m_arrItem;
    short m_nCount = 0;
    short m_nTextX = 2;
    short m_nTextY = 15;
    QPoint m_ptHot{-1, -1};   // x column, y row

    void OnCancel();
    void reject() override { OnCancel(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnMouseMove(CPoint point);
    void OnLButtonDown(CPoint point);
};
