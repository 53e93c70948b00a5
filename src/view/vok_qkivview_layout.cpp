// Placement of the tabs, tables and charts, the table-only mode, and the zoom and pan bars.

#include "view/vok_qkivview.h"

#include "grid/gridctrl.h"
#include "view/spinbuttonctrl.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

// Lays out the view in one of two modes chosen by m_bTableOnly: tables beside charts, or tables
// across the full width. Tabs are moved first, and the grids and charts then take the tab's area
// less 5 pixels at the left and the tab strip at the bottom. In the split layout PlaceTabContents
// comes last, because it reads the tabs where they now stand. The scroll handlers turn bar
// positions into a stretch and a pan factor stored in the charts, then repaint them.
CRect CVOK_QKIVView::TabClientRect(QWidget* tab) const
{
    CRect r = CRect::fromQRect(tab->geometry());
    r.left += 5;
    r.bottom -= CTabCtrl::kStripHeight;
    return r;
}

// All grids get one shared rectangle and all charts another; which of them is visible is not
// decided here. A grid not yet created is skipped.
void CVOK_QKIVView::PlaceTabContents()
{
    const CRect g = TabClientRect(m_tabTables);
    for (CGridCtrl* grid : {m_pDetailGrid, m_pSummaryGrid, m_pLogGrid}) {
        if (!grid) continue;
        MoveWidget(grid, g);
        if (grid == m_pSummaryGrid) grid->FitColumnsToWidth();
        grid->Invalidate();
    }
    const CRect c = TabClientRect(m_tabCurves);
    for (CGraph* chart : m_graph) {
        MoveWidget(chart, c);
        chart->Invalidate();
    }
    // R is where the free part of the strip starts, just past the last tab, or 0 without tabs.
    // With R = 200 the gauge list starts at c.left + 200 and the zoom bar at c.left + 260, ending
    // at c.right.
    const int R = m_tabCurves->count() > 0 ? m_tabCurves->tabRect(m_tabCurves->count() - 1).right() + 1 : 0;
    // Each label takes the room its text needs, its spin button stands after it.
    const int vert = std::max(60, m_labelVert->sizeHint().width());
    const int horz = std::max(60, m_labelHorz->sizeHint().width());
    // A first label 80 wide needs 80 + 34 for its spin button + 16 of gap = 130, which overrides
    // the minimum of 110.
    const int horzLeft = c.left + std::max(110, vert + 34 + 16);
    const int labelHeight = std::max(20, m_labelVert->sizeHint().height());
    MoveWidget(m_labelVert, CRect(CPoint(c.left, c.bottom + 35), CSize(vert, labelHeight)));
    MoveWidget(m_spinVert, CRect(CPoint(c.left + vert, c.bottom + 32), CSize(34, 17)));
    MoveWidget(m_labelHorz, CRect(CPoint(horzLeft, c.bottom + 35), CSize(horz, labelHeight)));
    MoveWidget(m_spinHorz, CRect(CPoint(horzLeft + horz, c.bottom + 32), CSize(34, 17)));
    MoveWidget(m_comboGauge, CRect(CPoint(c.left + R, c.bottom + 4), CSize(52, 17)));
    MoveWidget(m_scrollZoom, CRect(CPoint(c.left + R + 60, c.bottom + 4), CSize(c.Width() - R - 60, 17)));
    if (m_bTableOnly) return;
    m_comboGauge->setVisible(c.Width() > R + 60);
    m_scrollZoom->setVisible(c.Width() > 280);
    const bool spins = c.Width() > 400;
    for (QWidget* w : std::initializer_list<QWidget*>{m_labelVert, m_spinVert, m_labelHorz, m_spinHorz})
        w->setVisible(spins);
    for (QWidget* w : std::initializer_list<QWidget*>{m_labelVert, m_spinVert, m_labelHorz, m_spinHorz,
                                                     m_comboGauge, m_scrollZoom})
        w->raise();
}

void CVOK_QKIVView::SetTableOnlyAnchors(bool tableOnly)
{
    if (tableOnly) {
        AddControl(IDC_TAB_TABLES, 0, 0, 100, 100);
        AddControl(IDC_TAB_CURVES, 100, 100, 100, 100);
    } else {
        AddControl(IDC_TAB_TABLES, 0, 0, 50, 100);
        AddControl(IDC_TAB_CURVES, 50, 0, 100, 100);
    }
    AnchorControls();
}

// fitDetail is false when the user switches this mode on, so the detail columns are not refitted
// then; resizing and activation pass true. Six or more gauge columns are not fitted in either
// case.
void CVOK_QKIVView::TableOnlyLayout(bool fitDetail)
{
    CRect a(0, 5, width(), height() - 60);
    MoveWidget(m_tabTables, a);
    m_tabCurves->hide();
    for (CGraph* g : m_graph) g->hide();
    a.bottom -= CTabCtrl::kStripHeight;
    a.left += 5;
    if (m_pDetailGrid) {
        MoveWidget(m_pDetailGrid, a);
        m_pDetailGrid->ResetScrollBars();
        if (fitDetail && m_nGaugeColumns < 6) m_pDetailGrid->FitColumnsToWidth();
    }
    if (m_pSummaryGrid) {
        MoveWidget(m_pSummaryGrid, a);
        m_pSummaryGrid->FitColumnsToWidth();
    }
    if (m_pLogGrid) {
        MoveWidget(m_pLogGrid, a);
        m_pLogGrid->FitColumnsToWidth();
        m_pLogGrid->ResetScrollBars();
    }
    SetTableOnlyAnchors(true);
    update();
}

// A view 1000 wide gives the tables 0 to 500, the curves 505 to 970 and the pan bar 970 to 988.
// m_bTableOnly must already be false, or the closing PlaceTabContents returns before it sets which
// controls are visible.
void CVOK_QKIVView::SplitLayout()
{
    const CRect a(0, 5, width(), height() - 60);
    MoveWidget(m_tabTables, CRect(a.left, a.top, a.right / 2, a.bottom));
    const CRect curves(a.right / 2 + 5, a.top, a.right - 30, a.bottom);
    MoveWidget(m_tabCurves, curves);
    m_tabCurves->show();
    MoveWidget(m_scrollPan, CRect(curves.right, curves.top, curves.right + 18, curves.bottom - 6));
    const CRect t = TabClientRect(m_tabTables);
    if (m_pDetailGrid) {
        MoveWidget(m_pDetailGrid, t);
        SetDetailColumnWidths();
        m_pDetailGrid->ResetScrollBars();
    }
    if (m_pSummaryGrid) {
        MoveWidget(m_pSummaryGrid, t);
        m_pSummaryGrid->FitColumnsToWidth();
        m_pSummaryGrid->ResetScrollBars();
    }
    if (m_pLogGrid) {
        MoveWidget(m_pLogGrid, t);
        m_pLogGrid->ResetScrollBars();
        SetLogColumnWidths();
    }
    const CRect c = TabClientRect(m_tabCurves);
    for (CGraph* g : m_graph) {
        MoveWidget(g, c);
        g->Invalidate();
    }
    ShowCurveTab(m_tabCurves->currentIndex());
    SetTableOnlyAnchors(false);
    PlaceTabContents();
    update();
}

void CVOK_QKIVView::ArrangePanes()
{
    if (m_bTableOnly) TableOnlyLayout(true);
    else SplitLayout();
}

void CVOK_QKIVView::OnSize(int type, int /*cx*/, int /*cy*/)
{
    if (!m_tabTables) return;
    if (type == SIZE_RESTORED && m_bTableOnly) {
        TableOnlyLayout(true);
        return;
    }
    if (type == SIZE_MAXSHOW || type == SIZE_MAXHIDE) return;
    if (IsInitDone()) PlaceTabContents();
    if (type == SIZE_RESTORED && !m_bTableOnly && m_pDetailGrid) {
        // The tables tab keeps its size and determines the rest: W = 498 puts the tables at 2 to
        // 500, the curves at 505 to 978 and the pan bar at 978 to 996.
        int W = m_tabTables->width();
        if (W <= 0) W = width() / 2 - 2;
        const int H = m_tabTables->height();
        MoveWidget(m_tabTables, CRect(2, 5, 2 + W, H + 5));
        const CRect curves(2 + W + 5, 5, (2 + W + 5) + W - 25, H + 5);
        MoveWidget(m_tabCurves, curves);
        MoveWidget(m_scrollPan, CRect(curves.right, curves.top, curves.right + 18, curves.bottom - 6));
        CRect t = CRect::fromQRect(m_tabTables->geometry());
        t.bottom -= CTabCtrl::kStripHeight;
        t.left += 5;
        t.right -= 5;
        for (CGridCtrl* grid : {m_pDetailGrid, m_pSummaryGrid, m_pLogGrid})
            if (grid) MoveWidget(grid, t);
        CRect c = curves;
        c.bottom -= CTabCtrl::kStripHeight;
        c.left += 5;
        c.right -= 5;
        for (CGraph* g : m_graph) MoveWidget(g, c);
        // The tabs have moved since the call above, so their contents and the bars must follow.
        PlaceTabContents();
    }
    // Zoom position 10 means 1.0 and hides the pan bar; 11 is the first that shows it.
    if (m_scrollZoom && m_scrollPan && !m_bTableOnly)
        m_scrollPan->setVisible(m_scrollZoom->value() / 10.0 > 1.0);
}

void CVOK_QKIVView::OnToggleTableOnly()
{
    QWidget* const controls[] = {m_labelVert, m_spinVert, m_labelHorz, m_spinHorz,
                                 m_scrollPan, m_scrollZoom, m_comboGauge};
    if (!m_bTableOnly) {
        m_bTableOnly = true;
        TableOnlyLayout(false);
        for (QWidget* w : controls) w->hide();
    } else {
        // Shown before SplitLayout, which then hides those that a narrow curves tab has no room
        // for. The flag is cleared in between because PlaceTabContents tests it.
        for (QWidget* w : controls) w->show();
        m_bTableOnly = false;
        SplitLayout();
        m_scrollPan->setVisible(m_scrollZoom->value() / 10.0 > 1.0);
    }
    update();
}

void CVOK_QKIVView::OnActivateView(bool /*activate*/)
{
    if (m_bTableOnly) TableOnlyLayout(true);
}

// The zoom bar counts in tenths: 25 stretches the charts 2.5 times, and line and page steps stop
// at 80, a stretch of 8.
void CVOK_QKIVView::OnHScroll(int code, int pos)
{
    int p = m_scrollZoom->value();
    switch (code) {
    case SB_LINELEFT: p = std::max(0, p - 1); break;
    case SB_PAGELEFT: p = std::max(0, p - 10); break;
    case SB_LINERIGHT: p = std::min(80, p + 1); break;
    case SB_PAGERIGHT: p = std::min(80, p + 10); break;
    case SB_THUMBTRACK: p = pos; break;
    default: break;
    }
    m_scrollZoom->setValue(p);
    // Positions below 10 would shrink the plot to nothing; they show it at its natural size.
    const float zoom = p < 10 ? 1.0f : p / 10.0f;
    for (int i = 0; i < 6; ++i) m_graph[size_t(i)]->m_fStretchY = zoom;
    RepaintCharts();
    if (m_graph[0]->m_fStretchY > 1.0f) {
        // The pan range grows with the zoom, 0 to 25 at 2.5 times; adding 0.5 rounds instead of
        // truncating.
        m_scrollPan->setRange(0, int(m_graph[0]->m_fStretchY * 10.0f + 0.5f));
        if (!m_bTableOnly) m_scrollPan->show();
    } else {
        m_scrollPan->hide();
    }
}

void CVOK_QKIVView::OnVScroll(int code, int pos)
{
    const int mn = m_scrollPan->minimum();
    const int mx = m_scrollPan->maximum();
    int p = m_scrollPan->value();
    const int zoomPos = m_scrollZoom->value();
    // S is the share of the range in view and also the page step. At zoom position 25 and range 0
    // to 25 it is 10, so upper is 15: a page down from 8 stops at 15, a pan of 15 / 25 = 0.6.
    // Without zoom S is the whole range and upper is 0.
    const int S = (zoomPos / 10.0 > 1.0) ? int(double(mx - mn) * 10.0 / zoomPos) : mx - mn;
    const unsigned upper = unsigned(mx - mn - S);
    switch (code) {
    case SB_LINEUP: p = std::max(mn, p - 1); break;
    case SB_LINEDOWN: p = unsigned(p + 1) > upper ? int(upper) : p + 1; break;
    case SB_PAGEUP: p = std::max(mn, p - S); break;
    case SB_PAGEDOWN: p = unsigned(p + S) > upper ? int(upper) : p + S; break;
    case SB_THUMBTRACK: p = pos; break;
    case SB_TOP: p = mn; break;
    case SB_BOTTOM: p = mx; break;
    default: break;
    }
    m_scrollPan->setValue(p);
    const float pan = mx != 0 ? float(p) / float(mx) : 0.0f;
    for (int i = 0; i < 6; ++i) m_graph[size_t(i)]->m_fScrollY = pan;
    RepaintCharts();
}

void CVOK_QKIVView::RepaintCharts()
{
    for (CGraph* g : m_graph) g->Invalidate();
}
