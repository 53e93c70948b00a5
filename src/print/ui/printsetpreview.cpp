/*
 * Draws a small picture of the printed page from the style that m_pStyle points at. paintEvent
 * wraps a painter in a device context and hands it to Paint, which derives nested rectangles in
 * order: the paper P from the client area, A inside the margins, the table block B at the top of
 * A, and the curve area K from what is left below. thumbnailCells divides K by layout and aspect,
 * and DrawCurveSketch fills the resulting cells. The geometry is in whole units, and a change to
 * one rectangle moves those derived after it.
 */
#include "print/ui/printsetpreview.h"

#include "platform/gdi/cdc.h"
#include "platform/gdi/painterdc.h"
#include "print/printstyle.h"

#include <QPainter>

#include <cmath>
#include <vector>

CPrintSetPreView::CPrintSetPreView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::number(kControlId));
}

void CPrintSetPreView::paintEvent(QPaintEvent*)
{
    // The painter is declared before the device context, so it is destroyed after it, and Flush
    // runs while the painter is still active on the widget.
    QPainter painter(this);
    CPainterDC dc(&painter);
    Paint(dc, CRect(0, 0, width(), height()));
    dc.Flush();
}

namespace {

void line(CDC& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

// The thumbnail cells of a curve layout inside the curve area, with the thumbnail's
// height over width k; products and quotients are cut to whole units first.
std::vector<std::pair<CRect, int>> thumbnailCells(const CRect& K, int layout, double k)
{
    // A cell takes the full width or full height of its share, whichever the ratio k allows, and
    // is centred in the other direction. Leaving early for an area of one unit or less keeps hw
    // and hh at 1 or more, so the ratios below have no zero divisor.
    const int Wk = K.Width();
    const int Hk = K.Height();
    std::vector<std::pair<CRect, int>> cells;
    if (Wk <= 1 || Hk <= 1) return cells;
    if (layout == 0) {
        // For an area 100 wide and 120 high with k = 1.5, 120 / 100 = 1.2 is below k, so the
        // height decides: tw = int(120 / 1.5) = 80, which leaves 10 units free on both sides.
        if (k <= double(Hk) / Wk) {
            const int th = int(Wk * k);
            const int top = K.top + (Hk - th) / 2;
            cells.push_back({CRect(K.left, top, K.right, top + th), 0});
        } else {
            const int tw = int(Hk / k);
            const int left = K.left + (Wk - tw) / 2;
            cells.push_back({CRect(left, K.top, left + tw, K.bottom), 0});
        }
        return cells;
    }
    if (layout == 1 || layout == 2) {
        CRect first, second;
        // Two cells are stacked in a tall or square area and set side by side in a wide one.
        if (Hk >= Wk) {
            const int half = Hk / 2;
            if (k <= double(half) / Wk) {
                const int th = int(Wk * k);
                first = CRect(K.left, K.top + (half - th) / 2, K.right, K.top + (half - th) / 2 + th);
                second = CRect(K.left, K.top + half + (half - th) / 2, K.right, K.top + half + (half - th) / 2 + th);
            } else {
                const int tw = int(half / k);
                first = CRect(K.left + (Wk - tw) / 2, K.top, K.left + (Wk - tw) / 2 + tw, K.top + half);
                second = CRect(first.left, K.top + half, first.right, K.top + half + first.Height());
            }
        } else {
            const int hw = Wk / 2;
            if (k <= double(Hk) / hw) {
                const int th = int(hw * k);
                first = CRect(K.left, K.top + (Hk - th) / 2, K.left + hw, K.top + (Hk - th) / 2 + th);
                second = CRect(K.left + hw, first.top, K.right, first.bottom);
            } else {
                const int tw = int(Hk / k);
                first = CRect(K.left + (hw - tw) / 2, K.top, K.left + (hw - tw) / 2 + tw, K.bottom);
                second = CRect(K.left + hw + (hw - tw) / 2, K.top, K.left + hw + (hw - tw) / 2 + tw, K.bottom);
            }
        }
        cells.push_back({first, layout == 1 ? 0 : 1});
        cells.push_back({second, 2});
        return cells;
    }
    // Layout values other than 0, 1 and 2 end here: a grid of two by two whose lower right quarter
    // stays empty.
    const int hw = Wk / 2;
    const int hh = Hk / 2;
    CRect first, second, third;
    if (k <= double(hh) / hw) {
        const int th = int(hw * k);
        first = CRect(K.left, K.top + (hh - th) / 2, K.left + hw, K.top + (hh - th) / 2 + th);
        second = CRect(first.right, first.top, K.right, first.bottom);
        third = CRect(first.left, first.top + hh, first.right, first.bottom + hh);
    } else {
        const int tw = int(hh / k);
        // m is both the margin before the first cell and the gap between the two upper ones. With
        // hw = 50, hh = 60 and k = 1.5, tw is 40 and m is 5, so the cells span 5 to 45 and 50 to
        // 90.
        const int m = (hw - tw) / 2;
        first = CRect(K.left + m, K.top, K.left + m + tw, K.top + hh);
        second = CRect(first.right + m, first.top, first.right + m + tw, first.bottom);
        third = CRect(first.left, K.top + hh, first.right, K.top + hh + first.Height());
    }
    cells.push_back({first, 0});
    cells.push_back({second, 1});
    cells.push_back({third, 2});
    return cells;
}

} // namespace

void CPrintSetPreView::Paint(CDC& dc, const CRect& C) const
{
    // The background is filled before the style is tested, so without a style the control shows
    // plain grey.
    dc.FillSolidRect(C, RGB(172, 168, 153));
    if (!m_pStyle) return;
    const PrintStyle& s = *m_pStyle;
    // A paper side of 0 has no proportion to draw.
    if (!(s.m_fPaperWidth > 0) || !(s.m_fPaperHeight > 0) || C.Width() <= 12 || C.Height() <= 12) return;

    // The paper, fitted into the control with 6 units to spare.
    CRect P;
    const double r = double(s.m_fPaperHeight) / double(s.m_fPaperWidth);
    // A 210 x 297 paper has r = 1.414. In a control of 162 x 222 the free space has the ratio 210
    // / 150 = 1.4, so the height decides: P is 210 high, int(210 * 210 / 297) = 148 wide and
    // starts 7 units from the left.
    if (double(C.Height() - 12) / double(C.Width() - 12) <= r) {
        P.top = C.top + 6;
        P.bottom = C.bottom - 6;
        const int w = int(P.Height() * double(s.m_fPaperWidth) / double(s.m_fPaperHeight));
        P.left = C.left + (C.Width() - w) / 2;
        P.right = P.left + w;
    } else {
        P.left = C.left + 6;
        P.right = C.right - 6;
        const int h = int(P.Width() * r);
        P.top = C.top + (C.Height() - h) / 2;
        P.bottom = P.top + h;
    }
    // Margins are halved in whole numbers and do not scale with the fitted paper: a margin of 25
    // takes 12 units at any control size.
    const CRect A(P.left + s.m_nMarginLeft / 2, P.top + s.m_nMarginTop / 2, P.right - s.m_nMarginRight / 2,
                  P.bottom - s.m_nMarginBottom / 2);
    const int rh = s.m_nRowHeight;
    // The block is one row height, plus another for the summary and half of one for the
    // increments: 8 + 8 + 4 = 20 for a row height of 8. If the block and margins use up the page,
    // K shrinks until thumbnailCells returns no cells.
    CRect B(A.left, A.top + 4, A.right, A.top + 4 + rh);
    if (s.m_bSimpleSummary) B.bottom += rh;
    if (s.m_bLevelIncrement) B.bottom += rh / 2;
    const CRect K(A.left + 4, B.bottom + 4, A.right - 4, A.bottom - 12);

    dc.FillSolidRect(CRect(P.left + 4, P.top + 4, P.right + 4, P.bottom + 4), RGB(113, 111, 100));
    dc.FillSolidRect(P, RGB(255, 255, 255));
    if (s.m_bPrintHeader) line(dc, A.left, A.top + 1, A.right, A.top + 1);
    dc.Rectangle(A.left, B.top, A.right, A.bottom - 8);
    dc.Rectangle(B.left, B.top, B.right, B.bottom);

    // Rows at half a row height; a row height under 2 mm draws the top line only.
    const int rowStep = rh / 2;
    if (rowStep < 1) {
        line(dc, A.left, B.top, A.right, B.top);
    } else {
        for (int y = B.top; y <= B.bottom - rowStep; y += rowStep) line(dc, A.left, y, A.right, y);
    }
    // Three header columns, the second split only half a row down without the unit cell;
    // seven table columns. A page too narrow for a step draws no columns.
    const int headStep = B.Width() / 3;
    if (headStep >= 1)
        for (int x = A.left; x < A.right; x += headStep) {
            const int top = (x == A.left + headStep && !s.m_bPrintTestingUnit) ? B.top + rh / 2 : B.top;
            line(dc, x, top, x, B.top + rh);
        }
    const int colStep = B.Width() / 7;
    if (colStep >= 1)
        for (int x = A.left; x < A.right; x += colStep) line(dc, x, B.top + rh, x, B.bottom);

    const double k = s.m_nAspect == 0 ? 1.5 : 1.0;
    for (const auto& [cell, kind] : thumbnailCells(K, s.m_nCurveLayout, k)) DrawCurveSketch(dc, cell, kind);

    if (s.m_bPrintFooter) line(dc, A.left, A.bottom - 6, A.right, A.bottom - 6);
    if (s.m_nPageNumberMode != 0) {
        // The 3 taken off is the width of the mark, which keeps it inside the right margin. For an
        // area 103 wide, positions 0, 1 and 2 give offsets 0, 50 and 100.
        const int x = A.left + (A.Width() - 3) * s.m_nPageNumberPos / 2;
        dc.FillSolidRect(CRect(x, A.bottom - 4, x + 3, A.bottom - 1), RGB(0, 0, 0));
    }
}

void CPrintSetPreView::DrawCurveSketch(CDC& dc, const CRect& cell, int kind)
{
    const int l = cell.left, t = cell.top, r = cell.right, b = cell.bottom;
    const int w = cell.Width(), h = cell.Height();
    dc.MoveTo(r - 4, t + 4);
    dc.LineTo(l + 4, t + 4);
    dc.LineTo(l + 4, b - 4);
    if (kind == 2) {
        // For a cell 60 high the four lines start 14, 24, 34 and 44 units below its top, and they
        // end 5 units lower on the right.
        for (int i = 1; i <= 4; ++i) line(dc, l + 4, t + i * h / 6 + 4, r - 7, t + i * h / 6 + 9);
        return;
    }
    // The quarter of the ellipse (l - w + 12, t + 4, r - 4, b + h - 12), counter-clockwise
    // from its right end to its top; its centre is the axes' corner (l + 4, b - 4).
    const double cx = l + 4, cy = b - 4;
    const double rx = w - 8, ry = h - 8;
    std::vector<CPoint> arc;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        // Step 0 gives the point (r - 4, b - 4) and step 24 the point (l + 4, t + 4), so the 25
        // points run from the lower right to the corner where the two axis lines meet.
        const double a = M_PI / 2 * i / steps;
        arc.push_back(CPoint(int(std::lround(cx + rx * std::cos(a))), int(std::lround(cy - ry * std::sin(a)))));
    }
    dc.Polyline(arc.data(), int(arc.size()));
    if (kind == 0) line(dc, r - 7, b - 4, l + 4, t + 2 * h / 3 + 4);
}
