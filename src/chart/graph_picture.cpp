/*
 * Draws a chart into a rectangle of a device context and supplies the drawing steps that the load
 * charts share. RenderPicture needs a record and a host; it builds a CGraphPicture for one
 * drawing, whose Draw writes the title, fixes the plot rectangle and branches on the control id. A
 * load chart draws its axes, calls sizeDataArea and only then asks for scales and points, because
 * tick and point positions are computed from the axis lengths that sizeDataArea stores in the
 * chart. The point mappers return false for a value that has no pixel, and the curve walk leaves
 * such a point out.
 */
#include "chart/graph_picture.h"

#include "chart/graphhost.h"
#include "platform/cnum.h"
#include "record/testrecord.h"

#include <cmath>

namespace {

// Layout of a picture, in pixels of the target.
constexpr int kTitleBand = 35;
constexpr int kTitleGap = 30;
constexpr int kBottomMargin = 30;
constexpr int kSideMargin = 30;
constexpr int kWideSideMargin = 40;   // room for labels of two integer digits
constexpr int kMajorTick = 5;
constexpr int kMinorTick = 3;
constexpr int kLabelGapX = 5;
constexpr int kLabelRaise = 8;

const char* const kMeanWidthLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

} // namespace

bool CGraphPicture::toPixel(double v, int& out)
{
    // Both tests come before the conversion, because turning a NaN, an infinity or a double
    // outside the range of int into an int is undefined. On false, out keeps its old value. 285.9
    // gives 285 and -3.7 gives -3.
    if (!std::isfinite(v) || std::fabs(v) > 1e7) return false;
    out = int(std::trunc(v));
    return true;
}

BOOL CGraph::DrawInRect(CDC* dc, int left, int top, int right, int bottom)
{
    return RenderPicture(dc, left, top, right, bottom);
}

BOOL CGraph::RenderPicture(CDC* dc, int left, int top, int right, int bottom)
{
    if (m_pRecord == nullptr || GetHost() == nullptr) return FALSE;
    CGraphPicture picture(*this, dc, CRect(left, top, right, bottom));
    picture.Draw();
    return TRUE;
}

CGraphPicture::CGraphPicture(CGraph& graph, CDC* dc, const CRect& picture)
    : g(graph), m_dc(dc), m_picture(picture), m_env(graph.env()), m_id(graph.m_nControlId)
{
}

void CGraphPicture::Draw()
{
    // Float maximum against the double 9.9, as the comparison was written.
    const int side = double(g.m_fSettleAxisMax) > 9.9 ? kWideSideMargin : kSideMargin;
    g.m_bPrintBlack = 1;
    const CRect& P = m_picture;
    const int tabs = m_env.tabCount;

    QString titles[6];
    g.GetCurveTitles(titles[0], titles[1], titles[2], titles[3], titles[4], titles[5]);
    QString title;
    if ((tabs == 4 && m_id == CGraph::kSt) || (tabs == 7 && m_id == CGraph::kEquivQs))
        title = QStringLiteral("等效Q-s曲线");
    else if (m_id >= CGraph::kQs && m_id <= CGraph::kLgQLgs)
        title = titles[m_id - CGraph::kQs];
    // Without a title the band stays empty but keeps its height, so the plot begins at the same
    // place either way.
    if (!title.isEmpty()) {
        const CFont saved = m_dc->GetCurrentFont();
        g.SelectFont(m_dc, 2);
        CRect band(P.left, P.top, P.right, P.top + kTitleBand);
        m_dc->DrawText(title, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        m_dc->SelectObject(saved);
    }

    m_plot = CRect(P.left + side, P.top + kTitleBand + kTitleGap, P.right - side, P.bottom - kBottomMargin);
    // Aspect 0 derives the width from the height instead of the picture. With a 700 pixel high
    // picture at the origin and side margins of 30, the plot runs from 65 to 670, so its width is
    // (605 - 20) / 3 * 2 = 390 and its right edge 420.
    if (g.m_style.m_nAspect == 0) m_plot.right = m_plot.left + (m_plot.Height() - 20) / 3 * 2;
    m_mid = m_plot.top + m_plot.Height() / 2;

    // The equivalent curve is drawn for test kind 3 only: under kSt when there are four tabs,
    // under kEquivQs when there are seven. In other cases kSt falls back to a time chart, while
    // kEquivQs draws no axes or curve.
    const bool selfBalanced = m_env.testKind == 3;
    switch (m_id) {
    case CGraph::kQs: drawQs(); break;
    case CGraph::kSlgQ: drawSlgQ(); break;
    case CGraph::kSlgt: drawTimeChart(true); break;
    case CGraph::kSt:
        if (selfBalanced && tabs == 4) drawEquivalentQs();
        else drawTimeChart(false);
        break;
    case CGraph::kQt: drawQt(); break;
    case CGraph::kLgQLgs: drawLgQLgs(); break;
    case CGraph::kEquivQs:
        if (selfBalanced && tabs == 7) drawEquivalentQs();
        break;
    default: break;
    }
}

void CGraphPicture::axes(Form form, int E)
{
    // Selecting a stock pen first yields the caller's pen, which is put back at the end whatever
    // SelectPen chooses in between.
    const CPen saved = m_dc->SelectObject(g.m_penBlack1);
    g.SelectPen(m_dc, 0);
    const int L = m_plot.left, T = m_plot.top, R = m_plot.right, B = m_plot.bottom;
    const int w = g.m_nArrowHalfWidth, len = g.m_nArrowLength;
    const auto stroke = [this](int x1, int y1, int x2, int y2) {
        m_dc->MoveTo(x1, y1);
        m_dc->LineTo(x2, y2);
    };
    const auto rightHead = [&](int x, int y) {
        stroke(x, y, x - len, y - w);
        stroke(x, y, x - len, y + w);
    };
    const auto upHead = [&] {
        stroke(L, T, L - w, T + len);
        stroke(L, T, L + w, T + len);
    };
    const auto downHead = [&] {
        stroke(L, B, L - w, B - len);
        stroke(L, B, L + w, B - len);
    };
    // The form decides both the height of the horizontal axis and the arrowheads: down for the top
    // origin, up for the bottom origin, both for the middle. E moves the right end past the plot
    // edge, or inside it when negative.
    const int axisY = form == kTopOrigin ? T : (form == kBottomOrigin ? B : m_mid);
    if (form == kTopOrigin) stroke(L, T, L, B);
    else stroke(L, B, L, T);
    stroke(L, axisY, R + E, axisY);
    rightHead(R + E, axisY);
    if (form != kTopOrigin) upHead();
    if (form != kBottomOrigin) downHead();
    m_dc->SelectObject(saved);
}

void CGraphPicture::sizeDataArea(int stepCount, bool roundWidth)
{
    // The fractions are floats; their products with the sizes are taken in double.
    int W = int(std::trunc(m_plot.Width() * double(g.m_fAxisFracX)));
    // Rounding goes upward to a multiple of the divisions, so that each division is a whole number
    // of pixels. The lower bound of 1 keeps the remainder from dividing by zero.
    if (roundWidth) {
        const int divisions = std::max(1, g.m_nDivX);
        while (W % divisions != 0) ++W;
    }
    int H = int(std::trunc(m_plot.Height() * double(g.m_fAxisFracY)));
    // stepCount must be the count later given to the linear scale, whose integer step is exact
    // only then. With 25 steps a height of 544 becomes 550, and each step is 22 pixels.
    const int steps = std::max(1, stepCount);
    while (H % steps != 0) ++H;
    g.m_nAxisLenX = W;
    g.m_nAxisLenY = H;
}

int CGraphPicture::meanCharWidth()
{
    // Measures in the font currently selected, so the caller selects the label font first, as tick
    // does.
    return m_dc->GetTextExtent(QString::fromLatin1(kMeanWidthLetters)).cx / 52;
}

void CGraphPicture::tick(int y, bool major, const QString& label)
{
    const int L = m_plot.left;
    const CPen saved = m_dc->SelectObject(g.m_penBlack1);
    g.SelectPen(m_dc, 0);
    m_dc->MoveTo(L, y);
    m_dc->LineTo(L - (major ? kMajorTick : kMinorTick), y);
    m_dc->SelectObject(saved);
    if (!major) return;
    const CFont savedFont = m_dc->GetCurrentFont();
    g.SelectFont(m_dc, 0);
    // The label is set to end about 5 pixels left of the axis, its width being estimated as
    // character count times mean width. With a mean width of 7, "12.5" starts 33 pixels left of
    // the axis.
    const int x = L - kLabelGapX - int(label.size()) * meanCharWidth();
    m_dc->TextOut(x, y - kLabelRaise, label);
    m_dc->SelectObject(savedFont);
}

void CGraphPicture::linearScale(Form form, Run run, int stepCount, const char* format, bool oneSided)
{
    // N counts the ticks of one run, while stepCount counts the steps over the full data height.
    // They are equal for a one-sided axis; the middle form passes twice N, so each half takes half
    // the height.
    const int N = 5 * std::max(1, g.m_nDivY);
    const int step = g.m_nAxisLenY / std::max(1, stepCount);
    const float max = g.m_fSettleAxisMax, min = g.m_fSettleAxisMin;
    const bool negative = oneSided && m_env.reversed;
    // The upper half starts at 1 because the lower half has already drawn the tick and label on
    // the middle line.
    for (int i = run == kUpperHalf ? 1 : 0; i <= N; ++i) {
        int y = 0;
        if (run == kLowerHalf) y = m_mid + i * step;
        else if (run == kUpperHalf) y = m_mid - i * step;
        else y = form == kBottomOrigin ? m_plot.bottom - i * step : m_plot.top + i * step;
        const bool major = i % 5 == 0;
        QString label;
        if (major) {
            // Every scale counts from the axis minimum, as the curves are placed; elapsed time
            // has no sign.
            const float value = negative ? -min - float(N - i) * (max - min) / float(N)
                                         : min + float(i) * (max - min) / float(N);
            label = cnum::qformat(format, double(g.m_nControlId == CGraph::kQt ? std::fabs(value) : value));
        }
        tick(y, major, label);
    }
}

void CGraphPicture::caption(int x, int y, const QString& text)
{
    const CFont saved = m_dc->GetCurrentFont();
    g.SelectFont(m_dc, 0);
    m_dc->TextOut(x, y, text);
    m_dc->SelectObject(saved);
}

QString CGraphPicture::unitText(const char* kN, const char* kPa) const
{
    return QString::fromUtf8(m_env.kPa ? kPa : kN);
}

bool CGraphPicture::loadX(float load, bool logarithmic, int& x) const
{
    const float q = load / g.loadUnit(m_env);
    const float W = float(g.m_nAxisLenX);
    // A load of 250 units on an axis of 500 pixels with maximum 1000 lies 125 pixels right of the
    // vertical axis. A zero maximum gives an infinity or NaN, which toPixel turns down.
    if (!logarithmic) return toPixel(float(m_plot.left) + q * W / g.m_fLoadAxisMax, x);
    // A load of zero has no logarithm: it stands on the vertical axis (load 1).
    if (double(q) < 0.0001) {
        x = m_plot.left;
        return true;
    }
    return toPixel(float(m_plot.left) + CGraph::LoadMap::onAxis(std::log10(q)) * W / std::log10(g.m_fLoadAxisMax), x);
}

int CGraphPicture::settleBase(Form form, bool negative) const
{
    const int H = g.m_nAxisLenY;
    switch (form) {
    case kTopOrigin: return negative ? m_plot.top + H : m_plot.top;
    case kBottomOrigin: return negative ? m_plot.bottom - H : m_plot.bottom;
    case kMiddle: break;
    }
    return m_mid;
}

bool CGraphPicture::settleY(float s, Form form, bool upper, bool negative, int& y) const
{
    // With an axis length of 550, a minimum of 0 and a span of 10, a value of 4 lies 220 pixels
    // from the base in a one-sided form. In the middle form each half has only half the height, so
    // it lies 110 pixels above or below the middle line.
    const float d = (s - g.m_fSettleAxisMin) * float(g.m_nAxisLenY);
    const float span = g.SettleSpan();
    const float base = float(settleBase(form, negative));
    switch (form) {
    case kTopOrigin: return toPixel(base + d / span, y);
    case kBottomOrigin: return toPixel(base - d / span, y);
    case kMiddle: break;
    }
    return toPixel(upper ? base - d / (2.0f * span) : base + d / (2.0f * span), y);
}

float CGraphPicture::curveStart() const
{
    const CTestRecord* r = g.m_pRecord;
    if (m_env.curveStart == 1 && r && !r->m_xtable.empty()) return r->m_xtable[0].inLevel;
    return 0.0f;
}

void CGraphPicture::curvePen(int kind)
{
    m_dc->SelectObject(g.m_penBlack1);
    g.SelectPen(m_dc, kind);
}

void CGraphPicture::segmentPen(const std::vector<Dot_Struct>& loads, size_t i)
{
    curvePen(1);
    const size_t n = loads.size();
    if (i == 0 || i >= n) return;
    // A load that does not rise by at least 0.1 over the previous one counts as unloading and
    // takes pen 2: in 100, 200, 100 the last segment does. Points beyond the end of the loads keep
    // pen 1.
    if (double(loads[i].x - loads[i - 1].x) < 0.1) {
        // The second level may repeat the first while the third rises again: still loading.
        const bool stillLoading = n > 2 && i == 1 && double(loads[1].x - loads[2].x) < 0.1;
        g.SelectPen(m_dc, stillLoading ? 1 : 2);
    }
}

void CGraphPicture::marker(CPoint p)
{
    const int h = g.GetMarkerHalfSize();
    const CBrush saved = m_dc->GetCurrentBrush();
    g.SelectBrush(m_dc, 0);
    m_dc->Ellipse(p.x - h, p.y - h, p.x + h, p.y + h);
    m_dc->SelectObject(saved);
}

void CGraphPicture::plot(int x, int y)
{
    g.m_ptCur = {x, y};
    m_dc->LineTo(x, y);
    // Leaves the current position on the point, where the next segment begins; the marker is drawn
    // after the line and so lies over its end.
    m_dc->MoveTo(x, y);
    marker(g.m_ptCur);
}
