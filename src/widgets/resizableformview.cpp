/*
 * Keeps child controls laid out by turning each edge into a percentage of the view's size plus a
 * fixed pixel margin. AddControl records the design rectangles, AnchorControls derives the margins
 * from the view's size at that moment, and OnInitialUpdate then lets OnSize run ArrangeLayout.
 * AnchorControls therefore has to run while the view and its controls still have their design
 * geometry.
 */
#include "widgets/resizableformview.h"

#include <QResizeEvent>

#include <algorithm>

CResizableFormView::CResizableFormView(QWidget* parent) : QWidget(parent) {}

CResizableFormView::~CResizableFormView() = default;

// The rectangle stored here is the child's geometry at the time of the call; it later becomes the
// lower limit for every edge in ArrangeLayout.
void CResizableFormView::AddControl(int id, int left, int top, int right, int bottom)
{
    QWidget* child = findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
    if (!child) return;
    m_arrControls.push_back({id, CRect::fromQRect(child->geometry()), left, top, right, bottom, child});
}

int CResizableFormView::AnchorControls()
{
    m_arrControls.shrink_to_fit();
    for (const FORMCONTROL& c : m_arrControls)
        AddAnchor(c.hwnd, CSize(c.left, c.top), CSize(c.right, c.bottom));
    return int(m_arrControls.size());
}

void CResizableFormView::AddAnchor(QWidget* wnd, CSize tl, CSize br)
{
    // Only direct children qualify, because geometry() is relative to the parent and the margins
    // are measured in this view's coordinates.
    if (!wnd || wnd->parentWidget() != this || tl == ANCHOR_NONE) return;
    // With one anchor for both corners, opposite edges shift equally, so the control moves but
    // keeps its size.
    if (br == ANCHOR_NONE) br = tl;
    const int W = width(), H = height();
    const CRect r = CRect::fromQRect(wnd->geometry());
    // With a width of 800, a right edge at 780 anchored at 100 per cent gets the margin -20; at a
    // width of 1000 it lands on 980.
    LAYOUTINFO info{wnd, tl, CSize(r.left - W * tl.cx / 100, r.top - H * tl.cy / 100),
                    br, CSize(r.right - W * br.cx / 100, r.bottom - H * br.cy / 100)};
    // A newer anchoring of a control replaces the older one, which it would override at
    // every size anyway; the list then stays as long as the control list.
    for (LAYOUTINFO& old : m_listLayout)
        if (old.hwnd == wnd) {
            old = info;
            return;
        }
    m_listLayout.push_back(info);
}

void CResizableFormView::OnInitialUpdate()
{
    m_nInitWidth = width();
    m_nInitHeight = height();
    m_bInitDone = true;
}

void CResizableFormView::OnSize(int type, int cx, int cy)
{
    // resizeEvent passes SIZE_RESTORED, so this test matters only to direct callers of OnSize.
    if (type == SIZE_MAXSHOW || type == SIZE_MAXHIDE) return;
    if (m_bInitDone) ArrangeLayout(cx, cy);
}

void CResizableFormView::resizeEvent(QResizeEvent* event)
{
    OnSize(SIZE_RESTORED, event->size().width(), event->size().height());
}

void CResizableFormView::ArrangeLayout(int W, int H)
{
    // Every new place is computed before any control moves, as one deferred placement.
    std::vector<std::pair<QWidget*, CRect>> moves;
    for (const LAYOUTINFO& info : m_listLayout) {
        QWidget* wnd = info.hwnd;
        // The QPointer turns null when the control is destroyed; its entry stays in the list and
        // is skipped.
        if (!wnd) continue;
        const CRect current = CRect::fromQRect(wnd->geometry());
        CRect r(W * info.tlType.cx / 100 + info.tlMargin.cx, H * info.tlType.cy / 100 + info.tlMargin.cy,
                W * info.brType.cx / 100 + info.brMargin.cx, H * info.brType.cy / 100 + info.brMargin.cy);
        const auto design = std::find_if(m_arrControls.begin(), m_arrControls.end(),
                                         [wnd](const FORMCONTROL& c) { return c.hwnd == wnd; });
        if (design != m_arrControls.end()) {
            // The right edge designed at 780 in a width of 800 would fall to 580 at a width of
            // 600; it is held at 780 instead.
            r.left = std::max(r.left, design->rect.left);
            r.top = std::max(r.top, design->rect.top);
            r.right = std::max(r.right, design->rect.right);
            r.bottom = std::max(r.bottom, design->rect.bottom);
        }
        if (r == current) continue;
        moves.emplace_back(wnd, r);
    }
    for (const auto& [wnd, r] : moves) wnd->setGeometry(r.toQRect());
}
