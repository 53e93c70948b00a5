/*
 * Draws the charts chosen in the print style side by side into one bitmap the size of this chart,
 * lays the cross-hair at the mouse position over them and passes the bitmap to SaveBitmapFile.
 * Each chart has its points rebuilt from its own record just before it draws.
 */
#include "chart/graph.h"

#include "platform/gdi/painterdc.h"
#include "platform/gdi/screencaps.h"
#include "record/testrecord.h"

#include <QImage>

#include <vector>

namespace {

constexpr COLORREF kBackground = 0xFFFFFF;
constexpr COLORREF kCrossHair = 0x000000;

} // namespace

BOOL CGraph::SaveCrossHairPicture()
{
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return FALSE;
    // The view's charts are its direct children, named by their control ids.
    const auto chartOf = [this](int id) -> CGraph* {
        if (id == m_nControlId) return this;
        return parentWidget() ? parentWidget()->findChild<CGraph*>(QString::number(id), Qt::FindDirectChildrenOnly)
                              : nullptr;
    };
    std::vector<CGraph*> charts;
    const std::pair<int, int> selected[] = {
        {kQs, m_style.m_bPrintQs}, {kSlgQ, m_style.m_bPrintSlgQ}, {kSlgt, m_style.m_bPrintSlgt}};
    for (const auto& [id, on] : selected)
        if (CGraph* chart = on ? chartOf(id) : nullptr) charts.push_back(chart);
    QImage bitmap(w, h, QImage::Format_RGB32);
    {
        CPainterDC dc(&bitmap, screencaps::dpi());
        dc.SetBkMode(TRANSPARENT);
        dc.FillSolidRect(CRect(0, 0, w, h), kBackground);
        const int n = int(charts.size());
        for (int i = 0; i < n; ++i) {
            CGraph* chart = charts[size_t(i)];
            // A chart without readings still counts in n, so its strip stays blank.
            if (!chart->m_pRecord || chart->m_pRecord->m_data.empty()) continue;
            chart->BuildPoints(chart->m_pRecord);
            // Multiplying before dividing makes neighbours share an edge: 1000 pixels for 3 charts
            // split at 333 and 666.
            chart->DrawInRect(&dc, i * w / n, 0, (i + 1) * w / n, h);
        }
        dc.SelectObject(CPen(PS_SOLID, 1, kCrossHair));
        dc.MoveTo(m_ptMouse.x, 0);
        dc.LineTo(m_ptMouse.x, h);
        dc.MoveTo(0, m_ptMouse.y);
        dc.LineTo(w, m_ptMouse.y);
        dc.Flush();
    }
    return SaveBitmapFile(bitmap);
}
