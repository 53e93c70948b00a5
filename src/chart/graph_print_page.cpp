// A printed curve page: the chart's title and place by the curve layout, the level table with
// the page frame and the report header block, and the page footer with sign-off lines and the
// page number.
#include "chart/graph.h"

#include "chart/graphhost.h"
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/gdi/fontresolver.h"
#include "platform/gdi/painterdc.h"
#include "print/printsetdlg.h"
#include "record/testrecord.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

// The footer font setting is an index into this table, not a height: index 0 gives 8 and index 15
// gives 72. PrintFooter clamps the index before the lookup, so the table must keep sixteen
// entries.
constexpr int kFooterHeights[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Vertical centring works for single-line text alone, hence the pair. Long text may run past its
// cell instead of being cut, and an ampersand prints as itself. Callers add the horizontal
// alignment.
constexpr unsigned kCellFormat = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX;
// Width 0 is the GDI hairline, one device pixel wide whatever the mapping.
const CPen kBlackPen(PS_SOLID, 0, 0);

// Screens below 800 pixels give the curve page its smaller title offset and table font.
bool smallScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->geometry().height() < 800;
}

// The product is taken in float and cut towards zero, so 801 times 0.125 gives 100.
int truncMul(int v, float f) { return int(float(v) * f); }

CFont arial(int height)
{
    CFont f(QStringLiteral("Arial"), height, FW_NORMAL);
    f.charSet = ANSI_CHARSET;
    return f;
}

void line(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// Runs a drawing of the view on the painter under the device context, in the DC's logical
// units; null when the DC does not paint through a painter.
template <class F> void onViewPainter(CDC* dc, F&& f)
{
    // A DC of another kind, or one without a painter, still gets its callback, with null, so every
    // callback must accept a null painter.
    auto* painterDc = dynamic_cast<CPainterDC*>(dc);
    QPainter* painter = painterDc ? painterDc->painter() : nullptr;
    if (!painter) {
        f(nullptr);
        return;
    }
    // Output still pending in the DC has to go out before the painter is used directly, or the
    // drawing order would change.
    dc->Flush();
    // The mapping is read off two points 100000 units apart, which makes the integer rounding of
    // LPtoDP negligible in the scale. If 0 maps to 50 and 100000 to 150050, the scale is 1.5 and
    // the offset 50.
    const CPoint o = dc->LPtoDP({0, 0});
    const CPoint u = dc->LPtoDP({100000, 100000});
    painter->save();
    // This replaces the painter's own transform and covers scale and shift, no rotation. The save
    // and restore around the callback bring the old state back.
    painter->setTransform(QTransform((u.x - o.x) / 100000.0, 0, 0, (u.y - o.y) / 100000.0, o.x, o.y));
    painter->setFont(gdifont::resolve(dc->GetCurrentFont()));
    painter->setPen(QPen(Qt::black, 0));
    painter->setBackgroundMode(Qt::TransparentMode);
    f(painter);
    painter->restore();
}

} // namespace

// Copies the layout values that printing overwrites, while keeping a reference to the graph, which
// must outlive the scope.
CGraph::ScreenLayoutScope::ScreenLayoutScope(CGraph& g)
    : graph(g), plot(g.m_rcPlot), lenX(g.m_nAxisLenX), lenY(g.m_nAxisLenY), divY(g.m_nDivY)
{
}

// Puts the copies back on every way out of the enclosing function, early returns included. The
// chart rectangle is not among them; PrintPage sets it afresh on each call.
CGraph::ScreenLayoutScope::~ScreenLayoutScope()
{
    graph.m_rcPlot = plot;
    graph.m_nAxisLenX = lenX;
    graph.m_nAxisLenY = lenY;
    graph.m_nDivY = divY;
}

// Draws at the window origin in force, so PrintPage calls it before moving the origin to the
// chart. Font and background mode are put back, while the black pen stays selected.
void CGraph::printTitle(CDC* dc, const QString& title, CRect rc)
{
    dc->SelectObject(kBlackPen);
    const CFont saved = dc->GetCurrentFont();
    SelectFont(dc, 2);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(title, rc, DT_CENTER | kCellFormat);
    dc->SetBkMode(oldBk);
    dc->SelectObject(saved);
}

// Derives the plot and scale rectangles from m_rectChart, which must have its final size by now.
// With a chart of 800 by 400 and fractions 0.125 and 0.875, the plot starts as (100, 50, 800, 350)
// and ends as (100, 90, 800, 390) after the shift.
void CGraph::printPlotRects(const Env& e)
{
    const int w = m_rectChart.Width(), h = m_rectChart.Height();
    const float f1 = m_fPlotLow, f2 = m_fPlotHigh;
    m_rcPlot = CRect(truncMul(w, f1), truncMul(h, f1), w, truncMul(h, f2));
    m_rcPlot.OffsetRect(0, 40);
    const bool mainCurve = m_nControlId == kQs || m_nControlId == kSlgQ || m_nControlId == kSlgt;
    // The plot takes the full chart width here, starting at the chart's own left edge, because
    // PrintPage has narrowed and centred the chart and that edge is no longer 0.
    if (mainCurve && m_style.m_nAspect == 0) {
        m_rcPlot.left = m_rectChart.left;
        m_rcPlot.right = m_rcPlot.left + w;
    }
    m_rectYScale = CRect(0, truncMul(h, f1), truncMul(w, f1), truncMul(h, f2));
    if (e.testKind == 1) {
        m_rectXScale = CRect(truncMul(w, f1), truncMul(h, f2), w, h);
    } else if (m_nAxisMode == 2) {
        // The band straddles the middle of the plot, already shifted down by 40. Its half height
        // is an eighth of the low fraction: 400 times 0.125 over 8 gives 6.
        const int m = m_rcPlot.top + m_rcPlot.Height() / 2;
        const int d = int(float(h) * f1 / 8.0f);
        m_rectXScale = CRect(truncMul(w, f1), m - d, w, m + d);
    } else {
        m_rectXScale = CRect(truncMul(w, f1), 0, w, truncMul(h, f1));
    }
}

// Prints the one curve of m_nControlId; a page with several curves takes several calls on the same
// DC. The first half chooses a placement without drawing, the second half draws it: table and
// title under the origin found on entry, then the chart under its own origin, then the footer. The
// window origin is generally left changed, and the s-t, q-t and lgQ-lgs titles count on that, so
// those calls must keep their order.
void CGraph::PrintPage(CDC* dc, CPrintInfo* info, BOOL, BOOL printQs, BOOL printSlgQ, BOOL printSlgt,
                       int penStyle, int penWidth, COLORREF penColour)
{
    if (!dc || !info) return;
    const ScreenLayoutScope screen(*this);
    ApplyPrintStyle();
    QString titles[6];
    GetCurveTitles(titles[0], titles[1], titles[2], titles[3], titles[4], titles[5]);

    // Page numbers run through the whole print job, so the graph's own first page is taken off:
    // current page 5 with first page 4 is index 2. Pages outside the graph's range draw nothing.
    const int pageIndex = info->m_nCurPage - m_nFirstPage + 1;
    if (pageIndex < 1 || pageIndex > m_nPageCount) return;
    // Starts again from the window size, since the steps below shrink this rectangle for the curve
    // being printed.
    m_rectChart = CRect(0, 0, width(), height());

    const Env e = env();
    const GraphPageSetup_Struct& ps = m_pageSetup;
    const int L = ps.nMarginLeft, R = ps.nMarginRight, B = ps.nMarginBottom;
    const int Hc = m_sizeChar.cy;
    const int Pw = m_sizePage.cx, Ph = m_sizePage.cy;
    const int W = Pw - L - R;
    // Height left for curves. A page 1100 high with bottom margin 50 and character height 20 gives
    // 1100 - 100 - 40 - 130 = 830, so half is 415 and halfBottom 395.
    const int A = Ph - 2 * B - 2 * Hc - 130;
    const int half = A / 2;
    const int TT = smallScreen() && e.testKind != 3 ? 130 : 150;
    // Layout 3 places a curve by how many curves were asked for, not just by which one this is.
    const int c = (printQs ? 1 : 0) + (printSlgQ ? 1 : 0) + (printSlgt ? 1 : 0);
    int threeCurves = 0;

    const int id = m_nControlId;
    const int layout = m_style.m_nCurveLayout;
    const bool mainCurve = id == kQs || id == kSlgQ || id == kSlgt;
    const QString title = id >= kQs && id <= kLgQLgs ? titles[id - kQs] : QString();
    const int halfBottom = (A - 40) / 2;

    // Steps of a placement: the level table, the chart's bottom and right, the title, the origin.
    bool table = false;
    // A negative value keeps the full window height; the lone kQs chart in layout 3 is the case
    // that leaves it so.
    int bottom = -1;
    bool halfWidth = false;
    CRect titleRect;
    CPoint origin;
    bool place = true;
    // A negative window origin moves the drawing right and down: with a left margin of 60, logical
    // x 0 lands 62 units from the page edge.
    const CPoint topOrigin(-L - 2, -(B + 150 + Hc));
    const CPoint fullOrigin(-L - 2, -(B + 130 + Hc));
    const CPoint lowerOrigin(-L - 2, -(B + 150 + half + Hc));
    const CRect topTitle(0, TT, W, TT + 20);
    const CRect fullTitle(0, TT + 10, W, TT + 30);
    const CRect lowerTitle(0, half + TT, W, half + TT + 20);

    if (mainCurve) {
        const auto single = [&] {
            table = true;
            bottom = A - 20;
            titleRect = fullTitle;
            origin = fullOrigin;
        };
        const auto top = [&](bool withTable) {
            table = withTable;
            bottom = halfBottom;
            titleRect = topTitle;
            origin = topOrigin;
        };
        // Leaves the table flag false, because the curve in the upper half draws the table for the
        // page.
        const auto lower = [&] {
            bottom = halfBottom;
            titleRect = lowerTitle;
            origin = lowerOrigin;
        };
        switch (layout) {
        case 0: single(); break;
        case 1:
        case 2:
            if (id == kSlgt) lower();
            else top(true);
            break;
        // Three curves fill upper left, upper right and lower left. Two curves take the upper and
        // lower halves at full width, in the order kQs, kSlgQ, kSlgt. A single curve gets the
        // large title position.
        case 3:
            if (id == kQs) {
                if (c == 3) {
                    top(true);
                    halfWidth = true;
                    titleRect = CRect(0, TT, W / 2, TT + 20);
                } else if (c == 2) {
                    top(true);
                } else {
                    table = true;
                    titleRect = fullTitle;
                    origin = topOrigin;
                }
            } else if (id == kSlgQ) {
                if (c == 3) {
                    top(false);
                    halfWidth = true;
                    titleRect = CRect(W / 2, TT, W, TT + 20);
                    origin = CPoint(-(L + W / 2), -(B + 150 + Hc));
                } else if (c == 2) {
                    // The same curve is second when kQs is also printed and first when its partner
                    // is kSlgt, and only the first brings the table.
                    if (printQs) lower();
                    else top(true);
                } else {
                    single();
                }
            } else {
                if (c == 3) {
                    lower();
                    halfWidth = true;
                    titleRect = CRect(0, half + TT, W / 2, half + TT + 20);
                } else if (c == 2) {
                    lower();
                } else {
                    single();
                }
            }
            break;
        default: place = false; break;
        }
        if ((layout == 3 || layout == 1) && c == 3) threeCurves = 1;
        if (layout == 2) threeCurves = 1;
    } else if (m_style.m_bPrintOtherCurves && (id == kSt || id == kQt || id == kLgQLgs)) {
        const int T = ps.nMarginTop;
        bottom = halfBottom;
        halfWidth = true;
        if (id == kSt) {
            table = true;
            titleRect = CRect(0, TT, W / 2, TT + 20);
            origin = topOrigin;
        } else if (id == kQt) {
            // In the coordinates the s-t chart of the page left.
            titleRect = CRect(W / 2, TT - 20 - T, W, TT - T);
            origin = CPoint(-(L + W / 2), -(B + 150 + Hc));
        } else {
            // Read under the origin left by the kQt chart, which lies half a page width to the
            // right. With W = 600 the title spans -300 to 0, which is the left half of the page.
            titleRect = CRect(-W / 2, half + TT - 20 - T, 0, half + TT - T);
            origin = lowerOrigin;
        }
    } else {
        place = false;
    }
    if (!place) return;

    // The table frame is laid out from the origin found on entry, so it must be drawn before
    // SetWindowOrg below.
    if (table) PrintLevelTable(dc, info);
    if (bottom >= 0) m_rectChart.bottom = bottom;
    if (halfWidth) m_rectChart.right = m_rectChart.right / 2;
    printTitle(dc, title, titleRect);
    dc->SetWindowOrg(origin.x, origin.y);
    if (mainCurve && m_style.m_nAspect == 0) {
        // 3:2 — the chart narrows to two thirds of its height, centred on its old width.
        const int h = m_rectChart.Height();
        const int oldWidth = m_rectChart.Width();
        // With a height of 640 and an old width of 900, the new width is (1280 - 40) / 3 = 413,
        // the left edge moves to 243 and the right edge to 656. A chart already narrower than the
        // result is widened, as the shift turns negative.
        const int newWidth = (2 * h - 40) / 3;
        m_rectChart.left += (oldWidth - newWidth) / 2;
        m_rectChart.right = m_rectChart.left + newWidth;
    }

    printPlotRects(e);
    dc->SetBkMode(TRANSPARENT);
    // Without readings the page still gets its title, table and footer; only the chart is left
    // out.
    if (m_pRecord && !m_pRecord->m_data.empty()) {
        BuildPoints(m_pRecord);
        if (m_bRescale) CalcScale();
        // An axis range near zero would leave nothing to scale by, so the chart is skipped.
        if (m_fSettleAxisMax > 0.0001f && m_fLoadAxisMax > 0.0001f)
            PrintChart(dc, penStyle, penWidth, penColour, threeCurves);
    }

    // The footer belongs to the page, not to the curve, so the call that completes a page draws
    // it. In layout 3 that is kSlgQ when paired with kQs, and kSlgt when it shares the page with
    // others.
    bool footer = false;
    if (!mainCurve) {
        footer = id == kLgQLgs;
    } else {
        switch (layout) {
        case 0: footer = true; break;
        case 1: footer = id == kSlgQ || id == kSlgt; break;
        case 2: footer = id == kQs || id == kSlgt; break;
        case 3: footer = (id == kSlgQ && c == 2 && printQs) || (id == kSlgt && (c == 2 || c == 3)); break;
        default: break;
        }
    }
    if (footer) {
        // Logical y 0 now lies one bottom margin above the page end: at 1050 for a page of 1100
        // with margin 50. The other three edges of the rectangle are the caller's.
        info->m_rectDraw.bottom = B;
        dc->SetWindowOrg(-L, B - Ph);
        PrintFooter(dc, info);
        if (layout == 0 && mainCurve) dc->SetWindowOrg(0, 0);
    }
}

// Draws the page frame, the header block above it and, with the simple summary on, one column per
// loading level. All of it is relative to the window origin in force.
void CGraph::PrintLevelTable(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info) return;
    CVOK_QKIVDoc* doc = GetDocument();
    // The document's working record takes precedence over the graph's own record.
    const CTestRecord* source = doc ? &doc->m_WorkRecord : m_pRecord;
    if (!source) return;
    // A run stores readings meanwhile: the page shows the record of one moment.
    CTestRecord snapshot;
    {
        std::unique_lock<std::recursive_mutex> lock;
        // The lock is held for the copy alone, so slow drawing does not hold up the run. A graph
        // without a document copies unlocked.
        if (doc) lock = std::unique_lock<std::recursive_mutex>(doc->m_recordLock);
        snapshot = *source;
    }
    const CTestRecord* rec = &snapshot;
    const Env e = env();
    const std::vector<Ztable_Struct>& rows = rec->m_ztable;

    // The loading levels: up to the first fall of the load (an initial dip excepted).
    size_t i = 0;
    // Loads 100, 200, 300, 200 stop at index 2 and give three levels. Equal loads count on, and
    // writing the test as i + 1 keeps an empty list from wrapping round.
    while (i + 1 < rows.size()) {
        if (rows[i + 1].load >= rows[i].load || (i == 0 && doc && CVOK_QKIVDoc::IsInitialLoadDip(rec->m_data.vector(), -1))) ++i;
        else break;
    }
    // A single row, or a fall right after the first one, gives 0 and so no value columns.
    const int n = i > 0 ? int(i) + 1 : 0;
    int down = 0, up = 0;
    const bool both = rec->CountUpDownGauges(down, up);

    const GraphPageSetup_Struct& ps = m_pageSetup;
    const int W = m_sizePage.cx - ps.nMarginLeft - ps.nMarginRight;
    const int Y = m_sizePage.cy - 2 * ps.nMarginBottom - 2 * m_sizeChar.cy;
    // The label column takes two shares plus the rounding rest: W = 710 with five levels gives
    // columns of 101 and a label column of 205. The 2 also keeps the divisor above zero.
    const int cw = W / (n + 2);
    dc->SelectObject(kBlackPen);
    line(dc, 0, 40, 0, Y);
    line(dc, 0, 40, W, 40);
    line(dc, W, 40, W, Y);
    line(dc, 0, Y, W, Y);

    // The report header block stands above the frame, 20 units a line.
    const CFont savedFont = dc->GetCurrentFont();
    SelectFont(dc, 1);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    if (CGraphHost* host = GetHost()) {
        // The block grows upwards from the frame's top edge: five header lines start at y = -60.
        const CRect block(0, 40 - 20 * host->HeaderLineCount(), W, 40);
        host->FillHeaderValues();
        onViewPainter(dc, [&](QPainter* p) { host->PrintHeaderText(p, block, 2); });
        if (m_style.m_bCurveHeadBorder) {
            dc->SelectObject(kBlackPen);
            onViewPainter(dc, [&](QPainter* p) { host->PrintHeaderFrame(p, block, 2); });
        }
    }

    if (m_style.m_bSimpleSummary) {
        const int hh = smallScreen() ? 11 : m_style.m_nHeadFontSize;
        dc->SelectObject(CFont(m_style.m_strHeadFont, hh, FW_NORMAL));
        dc->SelectObject(kBlackPen);
        dc->SetBkMode(TRANSPARENT);
        const bool selfBalanced = doc && doc->m_dlgInitSet.m_strTestType == QStringLiteral("自平衡");
        // With gauges in both directions the upward table fills the first rows and the main table
        // the later ones.
        const std::vector<Ztable_Struct>& rowsA = both ? rec->m_upZtable : rows;
        // Columns are counted back from the right edge so the last one meets the frame exactly.
        // With W = 710 and five columns of 101, the first divider stands at 205 and its text
        // starts at 208.
        const auto tableRow = [&](int y0, const QString& label, const std::function<QString(int)>& value) {
            const int y1 = y0 + 20;
            for (int j = 0; j < n; ++j) {
                CRect cell(W - (n - j) * cw + 3, y0, W - (n - 1 - j) * cw, y1);
                dc->DrawText(value(j), cell, DT_LEFT | kCellFormat);
                line(dc, W - (n - j) * cw, y0, W - (n - j) * cw, y1);
            }
            CRect labelCell(3, y0, W - n * cw, y1);
            dc->DrawText(label, labelCell, DT_LEFT | kCellFormat);
            line(dc, 0, y1, W, y1);
        };
        // The returned function refers to the list rather than copying it, which holds because the
        // snapshot lives until the end of the method. Levels beyond the list's end print blank, as
        // the upward table may be shorter than n.
        const auto settle = [](const std::vector<Ztable_Struct>& list, bool level) {
            return [&list, level](int j) {
                if (size_t(j) >= list.size()) return QString();
                return cnum::qformat("%.2f", double(level ? list[size_t(j)].levelSettle : list[size_t(j)].totalSettle));
            };
        };
        tableRow(40, e.kPa ? QStringLiteral("荷载(kPa)") : QStringLiteral("荷载(kN)"), [&](int j) {
            if (size_t(j) >= rows.size()) return QString();
            const float load = rows[size_t(j)].load;
            // In kPa the load is spread over the plate area: 200 on an area of 0.5 prints as 400.
            return cnum::qformat("%.0f", double(e.kPa ? load / e.plateArea : load));
        });
        const bool incr = m_style.m_bLevelIncrement != 0;
        QString levelA, totalA;
        if (up > 0) {
            levelA = selfBalanced ? QStringLiteral("本级向上位移(mm)") : QStringLiteral("本级上拔(mm)");
            totalA = selfBalanced ? QStringLiteral("累计向上位移(mm)") : QStringLiteral("累计上拔(mm)");
        } else {
            levelA = selfBalanced ? QStringLiteral("本级向下位移(mm)") : QStringLiteral("本级沉降(mm)");
            totalA = selfBalanced ? QStringLiteral("累计向下位移(mm)") : QStringLiteral("累计沉降(mm)");
        }
        const QString levelB = selfBalanced ? QStringLiteral("本级向下位移(mm)") : QStringLiteral("本级沉降(mm)");
        const QString totalB = selfBalanced ? QStringLiteral("累计向下位移(mm)") : QStringLiteral("累计沉降(mm)");
        if (incr) tableRow(60, levelA, settle(rowsA, true));
        // Rows are 20 high and close up when the per-level rows are off: the totals move from 80
        // to 60, and the second direction's total from 120 to 80.
        tableRow(incr ? 80 : 60, totalA, settle(rowsA, false));
        if (incr && both) tableRow(100, levelB, settle(rows, true));
        if (both) tableRow(incr ? 120 : 80, totalB, settle(rows, false));
    }
    dc->SetBkMode(oldBk);
    dc->SelectObject(savedFont);
}

void CGraph::PrintFooter(CDC* dc, CPrintInfo* info)
{
    if (!dc || !info) return;
    const CRect R0 = info->m_rectDraw;
    const CFont savedFont = dc->SelectObject(arial(12));
    dc->SetTextColor(0);
    dc->SelectObject(kBlackPen);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    ApplyPrintStyle();
    const GraphPageSetup_Struct& ps = m_pageSetup;
    const int Hc = m_sizeChar.cy;

    // The document keeps its sign-off flag set: the mode alone decides.
    if (m_style.m_nSignOffMode == 0 || m_style.m_nSignOffMode == 3) {
        dc->TextOut(R0.left, R0.top, QStringLiteral("试验："));
        dc->TextOut(R0.left + 3 * R0.Width() / 5, R0.top, QStringLiteral("校核："));
        if (ps.bFooter) {
            // With a character height of 20 the rule lies 52 below the top of the rectangle.
            const int y = R0.top + 2 + int(2.5 * Hc);
            line(dc, R0.left, y, R0.right, y);
        }
    }

    dc->SelectObject(arial(kFooterHeights[std::clamp(ps.nFooterFontSize, 0, 15)]));
    CRect R1 = R0;
    // The whole rectangle moves down and keeps its height; a character height of 20 makes the two
    // shifts 18.
    R1.OffsetRect(0, Hc / 2);
    R1.OffsetRect(0, 8);

    const CPrintSetDlg& output = AfxGetOutputSettings();
    int p = 0;
    if (ps.bPageNumber) {
        // Mode 1 numbers every page, mode 2 the pages outside print slots 0 to 2, and mode 3 those
        // slots alone, counted from the first curve page: page 7 with first curve page 5 becomes
        // 3. A p of 0 means no number.
        const bool mainSlot = m_nPrintSlot >= 0 && m_nPrintSlot <= 2;
        switch (m_style.m_nPageNumberMode) {
        case 1: p = info->m_nCurPage; break;
        case 2: p = mainSlot ? 0 : info->m_nCurPage; break;
        case 3: p = mainSlot ? info->m_nCurPage - output.m_nFirstCurvePage + 1 : 0; break;
        default: break;
        }
    }
    if (p > 0) {
        // The number printed is offset by the chosen start: start 10 with p = 3 prints 12, and a
        // total of 8 prints as 17, so both ends of the range shift alike.
        const int s = m_style.m_nFirstPageNumber;
        // "仅曲线部分打印页码" counts the numbered curve pages only.
        const int last = m_style.m_nPageNumberMode == 3 ? output.m_nCurvePageCount : info->m_nMaxPage;
        const int total = output.TotalPagesFor(last);
        QString text;
        switch (ps.nPageNumberStyle) {
        case 0: text = cnum::qformat("%d", s + p - 1); break;
        case 1: text = cnum::qformat(".%d.", s + p - 1); break;
        case 2: text = cnum::qformat("-%d-", s + p - 1); break;
        case 3: text = cnum::qformat("第%d页", s + p - 1); break;
        case 4: text = cnum::qformat("第%d页 共%d页", s + p - 1, s + total - 1); break;
        default: text = QStringLiteral("error page style!"); break;
        }
        CRect rc = R1;
        dc->DrawText(text, rc, GetHeaderAlignFlags(ps.nPageNumberAlign) | kCellFormat);
    }
    if (ps.bFooter) {
        CRect rc = R1;
        // The footer text gives up the left seventh of the line in this alignment, 100 units of
        // 700.
        if (ps.nPageNumberAlign == 1) rc.left += R1.Width() / 7;
        dc->DrawText(ps.strFooter, rc, GetHeaderAlignFlags(ps.nFooterAlign) | kCellFormat);
    }
    dc->SetBkMode(oldBk);
    dc->SelectObject(savedFont);
}
