/*
 * Turns mouse input on a chart into a value read-out, a point selection, edits of the test record
 * and new axis limits. A press runs hitTest, which stores the selected index and curve side; moves
 * with the button held run dragStep, which writes the new value to the drawn series and the
 * record; the release refills the tables. pointPixel maps data to pixels, while CursorValues and
 * dragStep map pixels back, so a change to one set of formulas must be mirrored in the others.
 * Each handler takes an Env from env() and passes it down, so its steps work from the same
 * settings.
 */
#include "chart/graph.h"

#include "chart/graphhost.h"
#include "chart/graphxydlg.h"
#include "document/idocview.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"
#include "record/testrecord.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHitTolerance = 5;  // pixels, inclusive, in each direction

// Logarithms of zero or negative values give infinities or NaN, and converting such a float to int
// is undefined. The bound also rejects finite values too large for a pixel coordinate.
bool finitePixel(float v) { return std::isfinite(v) && std::fabs(v) < 1e7f; }

// Channels 0 to 15 index the gauge arrays directly. With any other value the code below works on
// whole gauge groups instead.
bool oneGauge(int channel) { return channel >= 0 && channel <= 15; }

} // namespace

// ---------------------------------------------------------------- helpers

IDocView* CGraph::docView() const { return dynamic_cast<IDocView*>(parentWidget()); }

SharedSeries<Dot_Struct>* CGraph::lowerSeries()
{
    // Charts listed together share one series, so an edit made through one id is seen by the
    // other. Ids without a series give null, which makes hitTest and dragStep give up early.
    switch (m_nControlId) {
    case kQs: return &m_vecQs;
    case kSlgQ:
    case kLgQLgs: return &m_vecQsLoading;
    case kSlgt:
    case kSt: return &m_vecTimeSettle;
    case kQt: return &m_vecQt;
    default: return nullptr;
    }
}

const std::vector<Dot_Struct>* CGraph::lowerPoints()
{
    const SharedSeries<Dot_Struct>* series = lowerSeries();
    return series ? &series->points() : nullptr;
}

bool CGraph::pointPixel(const Dot_Struct& p, bool upper, const Env& e, CPoint& pixel) const
{
    const int id = m_nControlId;
    const int L = m_rcPlot.left, T = m_rcPlot.top, B = m_rcPlot.bottom;
    const int M = T + (B - T) / 2;
    const float W = float(m_nAxisLenX), H = float(m_nAxisLenY);
    const float X = m_fLoadAxisMax, Y = m_fSettleAxisMax, Y0 = m_fSettleAxisMin, S = SettleSpan();
    const int F = m_nCurveFamily;
    const bool N = e.reversed;
    // Time charts use x as stored; the others first convert the load with loadUnit.
    const float u = (id == kSlgt || id == kSt) ? p.x : p.x / loadUnit(e);

    float x = 0.0f;
    switch (id) {
    case kQs:
    case kQt:
    case kSt: x = float(L) + u * W / X; break;
    case kSlgQ:
    case kLgQLgs:
        // A zero load has no logarithm, so for family 0 it is pinned to the left edge. Elsewhere
        // it yields a non-finite x and the point is refused further down.
        if (id == kSlgQ && F == 0 && p.x < 0.0001f) x = float(L);
        else x = float(L) + std::log10(u) * W / std::log10(X);
        break;
    // The axis begins at m_fLogTimeMin, which is already a logarithm. With a minimum of 0, X =
    // 1000 and W = 300, a time of 10 lands 100 pixels right of the plot's left edge.
    case kSlgt: x = float(L) + (std::log10(u) - m_fLogTimeMin) * W / (std::log10(X) - m_fLogTimeMin); break;
    default: return false;
    }

    float y = 0.0f;
    const float v = p.y;
    if (id == kLgQLgs) {
        // The sign is dropped, so only the size of the value counts, and a size of 1 lies on the
        // base line.
        const float lv = std::log10(std::fabs(v)), lY = std::log10(Y);
        if (F == 0) y = float(T) + lv * H / lY;
        else if (F == 1) y = float(B) - lv * H / lY;
        else y = upper ? float(M) - lv * H / (2.0f * lY) : float(M) + lv * H / (2.0f * lY);
    } else if (F == 0) {
        // Values grow downwards from the top. With T = 50, H = 400, Y0 = 0 and S = 40, a value of
        // 10 lands at 150; reversed, the base line moves down by the axis length.
        y = float(N ? T + m_nAxisLenY : T) + (v - Y0) * H / S;
    } else if (F == 1) {
        y = float(N ? B - m_nAxisLenY : B) - (v - Y0) * H / S;
    } else if (N && (id == kSlgt || id == kSt)) {
        // The lower curve of the reversed time charts hangs from the far end; the upper one is
        // taken where the chart draws it.
        y = upper ? float(T + m_nAxisLenY) - (v - Y0) * H / S : float(T + m_nAxisLenY) + (v - Y0) * H / S;
    } else {
        // The two curves share the plot, each with half the height, hence 2 * S. With M = 200, H =
        // 400, Y0 = 0 and S = 40, a value of 10 lies at 250 on the lower curve and 150 on the
        // upper.
        y = upper ? float(M) - (v - Y0) * H / (2.0f * S) : float(M) + (v - Y0) * H / (2.0f * S);
    }
    // This must stay ahead of the int conversion. Callers treat false as "cannot be hit", and
    // pixel is left untouched.
    if (!finitePixel(x) || !finitePixel(y)) return false;
    pixel = CPoint(int(x), int(y));
    return true;
}

bool CGraph::PointPixel(const Dot_Struct& p, bool upperCurve, CPoint& pixel) const
{
    return pointPixel(p, upperCurve, env(), pixel);
}

// Inverse of pointPixel for the mouse position. Where it returns early, the members keep their
// last values, and OnMouseMove still sends those out.
void CGraph::CursorValues(CPoint mouse)
{
    const Env e = env();
    const int id = m_nControlId;
    if (id < kQs || id > kLgQLgs) return;  // the equivalent Q-s chart keeps its values
    const int L = m_rcPlot.left, T = m_rcPlot.top, B = m_rcPlot.bottom;
    const int M = T + (B - T) / 2;
    const float W = float(m_nAxisLenX), H = float(m_nAxisLenY);
    const float X = m_fLoadAxisMax, Y = m_fSettleAxisMax, Y0 = m_fSettleAxisMin, S = SettleSpan();
    const int F = m_nCurveFamily;
    const bool N = e.reversed;
    const float mx = float(mouse.x), my = float(mouse.y);
    // Before the first paint there are no axes to read from.
    if (m_nAxisLenX <= 0 || m_nAxisLenY <= 0) return;

    switch (id) {
    case kSlgQ:
    // Equal pixel steps are equal factors: with X = 1000, the middle of the axis reads 10 to the
    // power 1.5, about 31.6.
    case kLgQLgs: m_fCursorX = std::pow(10.0f, std::log10(X) * (mx - float(L)) / W); break;
    case kSlgt:
        m_fCursorX = std::pow(10.0f, (std::log10(X) - m_fLogTimeMin) * (mx - float(L)) / W + m_fLogTimeMin);
        break;
    default: m_fCursorX = X * (mx - float(L)) / W; break;
    }

    if (id == kLgQLgs) {
        const float lY = std::log10(Y);
        if (F == 0) m_fCursorY = std::pow(10.0f, lY * (my - float(T)) / H);
        else if (F == 1) m_fCursorY = std::pow(10.0f, lY * (float(B) - my) / H);
        else m_fCursorY = std::pow(10.0f, 2.0f * lY * std::fabs(my - float(M)) / H);
        return;
    }
    if (DrawnCurve() == kEquivQs) {
        // The s-t chart drawing the equivalent Q-s curve: displacements hang from the top.
        m_fCursorY = Y0 + S * (my - float(T)) / H;
        return;
    }
    int family = F;
    if (id == kSlgt && F == 2) {
        // With a single group the s-lgt chart of family 2 is read from the top, like family 0.
        if (!e.bothGroups) family = 0;
        else if (N) return;  // keeps its previous value
    }
    if (family == 0) m_fCursorY = N ? Y0 + S * (my - float(T) - H) / H : Y0 + S * (my - float(T)) / H;
    else if (family == 1) m_fCursorY = N ? Y0 + S * (float(B) - H - my) / H : Y0 + S * (float(B) - my) / H;
    else m_fCursorY = Y0 + 2.0f * S * std::fabs(my - float(M)) / H;
}

// ---------------------------------------------------------------- mouse move

void CGraph::OnMouseMove(unsigned, CPoint point)
{
    // Stored before anything else because dragStep takes its position from m_ptMouse, not from a
    // parameter.
    m_ptMouse = point;
    const Env e = env();
    CursorValues(point);

    const int id = m_nControlId;
    if (m_bPointSelected) {
        if (m_bLButtonDown) {
            if (id != kQt && id != kLgQLgs) {
                m_hCursor = Qt::SizeVerCursor;
                m_bOverSelection = 1;
            }
        } else if (id >= kQs && id <= kSt) {
            const std::vector<Dot_Struct>* lower = lowerPoints();
            const int i = m_nSelIndex;
            // The index dates from the press, so it is checked against the series as it is now.
            if (lower && i >= 0 && i < int(lower->size())) {
                const bool upper = m_nCurveFamily == 2 && m_bSelOnSecondCurve && e.bothGroups;
                Dot_Struct p = (*lower)[size_t(i)];
                // Only the selected point is tested for hovering, not the whole curve. For the
                // upper curve the lower point is the fallback when no upper list reaches this
                // index.
                if (upper) {
                    const std::vector<Dot_Struct>* list = nullptr;
                    if (id == kSlgt || id == kSt) list = &m_vecTimeSettle2.points();
                    else if (!oneGauge(m_nChannel) && m_pRecord) list = &m_pRecord->m_balancePoints;
                    if (list && i < int(list->size())) p = (*list)[size_t(i)];
                }
                CPoint px;
                // The same window as hitTest: a point at x = 100 answers from 95 to 105.
                const bool over = pointPixel(p, upper, e, px) && std::abs(point.x - px.x) <= kHitTolerance
                                  && std::abs(point.y - px.y) <= kHitTolerance;
                m_hCursor = over ? Qt::SizeVerCursor : Qt::ArrowCursor;
                m_bOverSelection = over ? 1 : 0;
            }
        } else if (id == kQt || id == kLgQLgs) {
            m_hCursor = Qt::ArrowCursor;
        }
    } else {
        m_bOverSelection = 0;
        if (!m_bLButtonDown) m_hCursor = Qt::ArrowCursor;
    }
    OnSetCursor();

    // Only a drag changes what the chart draws; over a still chart the picture on screen stays
    // as it is and the move costs the read-out alone.
    if (m_bLButtonDown && m_bPointSelected) {
        // dragStep may rescale the axis. Once the maximum has moved by more than 0.005, clearing
        // m_bMouseTick keeps later drag steps from calling AdjustViewScale until the flag is set
        // again.
        const float before = m_fSettleAxisMax;
        dragStep(e);
        Invalidate();
        if (std::fabs(m_fSettleAxisMax - before) > 0.005f) m_bMouseTick = 0;
    }
    emit graphReadout(m_fCursorX, m_fCursorY);
}

bool CGraph::OnSetCursor()
{
    setCursor(m_hCursor);
    return true;
}

// ---------------------------------------------------------------- selection

bool CGraph::hitTest(CPoint point, const Env& e, int& index, bool& upper)
{
    // The first point inside the tolerance wins, and the lower curve is scanned first, so it takes
    // precedence where the curves overlap. index and upper are written only on a hit.
    const int id = m_nControlId;
    const std::vector<Dot_Struct>* lower = lowerPoints();
    if (lower == nullptr) return false;
    const bool two = m_nCurveFamily == 2;
    bool scanLower = true;
    bool scanUpper = two;
    // A single gauge belongs to one half of a split chart, so the other half is left out. Test
    // kind 3 decides by the sensor direction, 0 for upper and 1 for lower; other kinds by gauge
    // kind, '3' for upper. If neither side can be established, as in kind 3 without a document,
    // both halves are scanned.
    if (two && oneGauge(m_nChannel)) {
        const int c = m_nChannel;
        const CVOK_QKIVDoc* doc = e.doc;
        const char kind = m_pRecord ? m_pRecord->m_gaugeKind[c] : '2';
        const bool upSide = e.testKind == 3 ? (doc && doc->m_dlgSensorSet.m_nDirection[c] == 0) : kind == '3';
        const bool downSide = e.testKind == 3 ? (doc && doc->m_dlgSensorSet.m_nDirection[c] == 1) : kind != '3';
        scanLower = !upSide;
        scanUpper = !downSide;
    }
    const auto hits = [&](const Dot_Struct& p, bool onUpper) {
        CPoint px;
        return pointPixel(p, onUpper, e, px) && point.x >= px.x - kHitTolerance
               && point.x <= px.x + kHitTolerance && point.y >= px.y - kHitTolerance
               && point.y <= px.y + kHitTolerance;
    };
    if (scanLower) {
        for (size_t i = 0; i < lower->size(); ++i) {
            const Dot_Struct& p = (*lower)[i];
            // Sizes below 1 have a negative logarithm and would fall on the wrong side of the base
            // line.
            if (id == kLgQLgs && std::fabs(p.y) < 1.0f) continue;
            if (hits(p, false)) {
                index = int(i);
                upper = false;
                return true;
            }
        }
    }
    if (!scanUpper) return false;
    std::vector<Dot_Struct> list;
    if (id == kSlgt || id == kSt) {
        // Time charts carry their own second series, and without it there is nothing on the upper
        // side to hit.
        if (!e.bothGroups || m_vecTimeSettle2.empty()) return false;
        list = m_vecTimeSettle2;
    } else if (oneGauge(m_nChannel)) {
        // A single gauge has one series; here it is only projected into the upper half.
        list = *lower;
    } else if (m_pRecord) {
        list = m_pRecord->m_balancePoints;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Dot_Struct& p = list[i];
        const bool nearZero = p.y > -0.00001f && p.y < 0.00001f;
        // The first near-zero value ends the scan on kSlgQ, whereas kLgQLgs steps over such points
        // and goes on.
        if (id == kSlgQ && nearZero) break;
        if (id == kLgQLgs && (nearZero || std::fabs(p.y) < 1.0f)) continue;
        if (hits(p, true)) {
            index = int(i);
            upper = true;
            return true;
        }
    }
    return false;
}

void CGraph::OnLButtonDown(unsigned, CPoint point)
{
    m_bLButtonDown = 1;
    m_bDragging = 1;
    const int id = m_nControlId;
    if (id < kQs || id > kLgQLgs) return;
    const Env e = env();
    // The old selection is dropped before the test, so a press on empty space deselects.
    m_bPointSelected = 0;
    if (m_nCurveFamily == 2) m_bSelOnSecondCurve = 0;
    int index = -1;
    bool upper = false;
    if (hitTest(point, e, index, upper)) {
        // Called once at the press, before dragStep can alter a reading, rather than on each move
        // of the drag.
        if (e.doc) e.doc->SaveUndo(0);
        m_bPointSelected = 1;
        if (upper) m_bSelOnSecondCurve = 1;
        m_nPrevSelIndex = m_nSelIndex;
        m_nSelIndex = index;
        // The first argument tells what the index counts: 0 for a reading on the time charts, 1
        // for a load level on the others.
        emit graphPointClick(id == kSlgt || id == kSt ? 0 : 1, index);
    }
    Invalidate();
}

// ---------------------------------------------------------------- drag

bool CGraph::curveChannel(int c, bool upperCurve, const Env& e) const
{
    if (m_pRecord == nullptr || !m_pRecord->m_inUse[c]) return false;
    // With one group, each channel in use belongs to the curve, whichever side is asked for.
    if (!e.bothGroups) return true;
    if (e.testKind == 3) {
        // Without a document the direction counts as 1, which puts the channel on the lower curve.
        const int dir = e.doc ? e.doc->m_dlgSensorSet.m_nDirection[c] : 1;
        return dir == (upperCurve ? 0 : 1);
    }
    return m_pRecord->m_gaugeKind[c] == (upperCurve ? '3' : '2');
}

// The same amount goes to each channel of the curve, so their mean moves by exactly d while the
// differences between the gauges are kept.
void CGraph::addToCurveChannels(Data_Struct& reading, float d, bool upperCurve, const Env& e) const
{
    for (int c = 0; c < 16; ++c)
        if (curveChannel(c, upperCurve, e)) reading.gauge[c] += d;
}

// Carries out one step of a drag: converts the mouse height to a value V, writes it to the drawn
// point, and shifts the matching readings by the difference. It runs again on each move, so
// differences must be taken against the values left by the previous step.
void CGraph::dragStep(const Env& e)
{
    const int id = m_nControlId;
    if (id < kQs || id > kSt) return;
    SharedSeries<Dot_Struct>* series = lowerSeries();
    std::vector<Dot_Struct>* lower = series ? &series->edit() : nullptr;
    const int i = m_nSelIndex;
    if (lower == nullptr || i < 0 || i >= int(lower->size())) return;

    const int T = m_rcPlot.top, B = m_rcPlot.bottom, M = T + (B - T) / 2;
    const float H = float(m_nAxisLenY), S = SettleSpan(), Y0 = m_fSettleAxisMin;
    const float my = float(m_ptMouse.y);
    const bool N = e.reversed;
    const int F = m_nCurveFamily;
    const bool upper = F == 2 && m_bSelOnSecondCurve && e.bothGroups;
    const bool timeChart = id == kSlgt || id == kSt;
    float V;
    // Inverse of the heights in pointPixel. With T = 50, H = 400, Y0 = 0 and S = 40, a mouse at
    // 150 gives V = 10.
    if (F == 0) V = N ? Y0 + (my - float(T) - H) * S / H : Y0 + (my - float(T)) * S / H;
    else if (F == 1) V = N ? Y0 + (float(B) - H - my) * S / H : Y0 + (float(B) - my) * S / H;
    else if (N && timeChart) V = upper ? Y0 + (float(T) + H - my) * S / H : Y0 + (my - float(T) - H) * S / H;
    else V = upper ? Y0 + 2.0f * S * (float(M) - my) / H : Y0 + 2.0f * S * (my - float(M)) / H;
    // Dragging past the middle line would turn the value negative. With M = 200, H = 400, Y0 = 0
    // and S = 40, the lower curve at mouse height 190 gives -2, which is held at 0.01.
    if (!timeChart && F == 2 && V < 0.0f) V = 0.01f;

    // Lives until the function returns, so its scope spans all the record changes below, early
    // returns included.
    RecordEdit edit(*this);
    CTestRecord* rec = m_pRecord;
    const auto followUp = [&] {
        if (m_bMouseTick && rec) AdjustViewScale(rec);
    };
    const std::vector<Data_Struct>* data = rec ? &rec->m_data.vector() : nullptr;
    const int n = data ? int(data->size()) : 0;

    if (!timeChart) {
        if (oneGauge(m_nChannel) && rec) {
            const int c = m_nChannel;
            (*lower)[size_t(i)].y = V;
            // Collects the last reading of each load level, a level ending where control changes
            // by more than 0.1. Loads 100, 100, 200, 200, 200 give ends 1 and 4, so point 1 covers
            // readings 2 to 4.
            std::vector<int> ends;
            for (int s = 0; s + 1 < n; ++s)
                if (std::fabs((*data)[size_t(s)].control - (*data)[size_t(s + 1)].control) > 0.1f) ends.push_back(s);
            // No load change follows the final level, so its end is added by hand.
            if (n > 0) ends.push_back(n - 1);
            if (i < int(ends.size())) {
                const int end = ends[size_t(i)];
                const int start = i == 0 ? 0 : ends[size_t(i - 1)] + 1;
                // The level follows the point by the difference; the point takes V itself.
                const float d = V - (*data)[size_t(end)].gauge[c];
                rec->ChangeLevel(size_t(start), size_t(end), [&](Data_Struct& r) { r.gauge[c] += d; });
                // Readings 3.0 and 3.4 with V = 4.0 shift by 0.6 to 3.6 and 4.0; setting the last
                // one outright keeps rounding in the sum from parting it from the drawn point.
                rec->ChangeReading(size_t(end), [&](Data_Struct& r) { r.gauge[c] = V; });
            }
            followUp();
            rec->Recalculate();
            return;
        }
        if (F == 2 && m_bSelOnSecondCurve && !e.bothGroups) {
            (*lower)[size_t(i)].y = V;  // the second group has no rows to change
            return;
        }
        // The selected curve's point and its group's summary row take V; the level's readings
        // of that group follow by the difference.
        if (!upper) (*lower)[size_t(i)].y = V;
        // Without a record only the drawn point moves.
        if (rec == nullptr) return;
        if (upper && i < int(rec->m_balancePoints.size())) rec->m_balancePoints[size_t(i)].y = V;
        std::vector<Ztable_Struct>& rows = upper ? rec->m_upZtable : rec->m_ztable;
        float d = V;
        if (i < int(rows.size())) {
            // The difference has to be taken before the row is overwritten, or it would be zero.
            // As the row then holds V, the next step adds only its own part: dragging from 10 to
            // 10.5 to 11 shifts the readings by 0.5 twice.
            d = V - rows[size_t(i)].totalSettle;
            rows[size_t(i)].totalSettle = V;
        }
        const LevelReadings lv = LevelSearch(i, id == kQs ? kDipAllowance : kLoadingPhase, upper);
        // The range is cut to the readings present: first 4 and count 3 with n = 6 end at reading
        // 5.
        if (lv.count > 0 && lv.first < n)
            rec->ChangeLevel(size_t(lv.first), size_t(std::min(lv.first + lv.count, n) - 1),
                             [&](Data_Struct& r) { addToCurveChannels(r, d, upper, e); });
        followUp();
        rec->Recalculate();
        return;
    }

    // The time charts move one reading.
    if (upper && !oneGauge(m_nChannel)) {
        if (i < int(m_vecTimeSettle2.size())) m_vecTimeSettle2.edit()[size_t(i)].y = V;
    } else {
        (*lower)[size_t(i)].y = V;
    }
    // The drawn series may be longer than the record, so the index is checked against the readings
    // as well.
    if (rec == nullptr || i >= n) return;
    if (oneGauge(m_nChannel)) {
        const float v = m_vecTimeSettle[size_t(i)].y;
        rec->ChangeReading(size_t(i), [&](Data_Struct& r) { r.gauge[m_nChannel] = v; });
        rec->Recalculate();
        return;
    }
    if (i < int(rec->m_xtable.size())) {
        // Each group is handled by comparing the drawn point with the stored average, not by
        // asking which curve was dragged. An average of 5.0 under a point at 5.3 adds 0.3 to each
        // gauge of the group; an untouched curve gives 0 and its readings are left alone.
        const float d1 = m_vecTimeSettle[size_t(i)].y - rec->m_xtable[size_t(i)].average;
        rec->m_xtable[size_t(i)].average = m_vecTimeSettle[size_t(i)].y;
        if (d1 != 0.0f) rec->ChangeReading(size_t(i), [&](Data_Struct& r) { addToCurveChannels(r, d1, false, e); });
        followUp();
    }
    if (e.bothGroups && i < int(m_vecTimeSettle2.size()) && i < int(rec->m_upXtable.size())) {
        // The second group follows the same order: difference first, then the stored average, then
        // the gauges.
        const float d2 = m_vecTimeSettle2[size_t(i)].y - rec->m_upXtable[size_t(i)].average;
        rec->m_upXtable[size_t(i)].average = m_vecTimeSettle2[size_t(i)].y;
        if (d2 != 0.0f) rec->ChangeReading(size_t(i), [&](Data_Struct& r) { addToCurveChannels(r, d2, true, e); });
        followUp();
    }
    rec->Recalculate();
}

void CGraph::AdjustViewScale(CTestRecord* record)
{
    // Limits set by the user stay put while a point is dragged.
    if (m_bUserAxisLimits) return;
    if (CGraphHost* host = GetHost()) host->AdjustDisplacementScale(record);
}

void CGraph::OnLButtonUp(unsigned, CPoint)
{
    m_bLButtonDown = 0;
    m_bDragging = 0;
    // The tables are refreshed once here rather than on each move. The selection outlives the
    // release, so hovering over the point still works and a double-click can see it.
    if (m_bPointSelected) refillTables();
}

void CGraph::refillTables()
{
    // The table data is exchanged before the grids repaint. Host and view are looked up
    // separately, and either may be absent.
    if (CGraphHost* host = GetHost()) host->ExchangeTableData(true);
    if (IDocView* view = docView()) {
        view->RepaintSummaryGrid();
        view->RepaintDetailGrid();
    }
}

// ---------------------------------------------------------------- double-click, axis limits

void CGraph::axisBands()
{
    // The horizontal axis is set in the band under the plot, whichever way the curves run;
    // the vertical one in the band left of the plot.
    constexpr int kBand = 20;
    // Derived from the current plot rectangle, so OnLButtonDblClk calls this before testing a
    // point. A plot bottom of 400 gives a band from 400 to 420.
    m_rcXAxisBand = CRect(m_rcPlot.left, m_rcPlot.bottom, m_rcPlot.right, m_rcPlot.bottom + kBand);
    m_rcYAxisBand = m_rcLeftBand;
}

bool CGraph::RunAxisDialog()
{
    CVOK_QKIVDoc* doc = GetDocument();
    if (doc == nullptr) return false;
    const Env e = env();
    // The log-log chart has no reversed form in pointPixel, so the dialog is told the same.
    const bool reversed = m_nControlId == kLgQLgs ? false : e.reversed;
    // The dialog gets pointers to the members themselves, so the old maxima must be copied before
    // it runs.
    const float oldLoad = m_fLoadAxisMax, oldSettle = m_fSettleAxisMax;
    CGraphXYDlg dlg(&m_fLoadAxisMax, &m_fSettleAxisMax, &m_fSettleAxisMin, &m_nCurveFamily,
                    &doc->m_nCurveStart, &m_bUserAxisLimits, reversed, m_fFitLoadMax,
                    m_fFitSettleMax, m_fFitSettleMin, nullptr);
    if (runDialog(dlg) != IDOK) return false;
    // The axes undo keeps the maxima as they were before the dialog wrote them.
    if (m_fLoadAxisMax != oldLoad || m_fSettleAxisMax != oldSettle) {
        // The old maxima are put back just for the SaveUndo call and the new ones restored
        // straight after it.
        const float newLoad = m_fLoadAxisMax, newSettle = m_fSettleAxisMax;
        m_fLoadAxisMax = oldLoad;
        m_fSettleAxisMax = oldSettle;
        doc->SaveUndo(16);
        m_fLoadAxisMax = newLoad;
        m_fSettleAxisMax = newSettle;
    }
    if (doc->m_nCoordMode == 1 && (m_nControlId == kSlgQ || m_nControlId == kSlgt)) {
        // Rounds the maximum up to a whole power of ten, at least 10, with one division per
        // decade: 350 becomes 1000 with 3 divisions, and exactly 100 stays 100 with 2. The 1e30
        // limit stops the loop before p can overflow.
        float p = 10.0f;
        while (p < m_fLoadAxisMax && p < 1e30f) p *= 10.0f;
        m_fLoadAxisMax = p;
        m_nDivX = std::max(1, int(std::lround(std::log10(double(p)))));
    } else {
        m_nDivX = 10;
    }
    return true;
}

void CGraph::OnLButtonDblClk(unsigned, CPoint point)
{
    axisBands();
    // A double-click acts on the axes only if the click before it did not select a point.
    if (!m_bPointSelected) {
        const bool inXBand = m_rcXAxisBand.PtInRect(point);
        // The band touches the plot's lower edge, so a point in the band is excluded here and goes
        // to the dialog.
        if (m_rcPlot.PtInRect(point) && !inXBand) m_bRescale = 1;
        if (inXBand) {
            if (RunAxisDialog()) m_bRescale = 0;
        } else if (m_rcYAxisBand.PtInRect(point)) {
            RunAxisDialog();
            m_bRescale = 0;
        }
    }
    Invalidate();
}

// ---------------------------------------------------------------- Qt events

// Moves outside the chart are not its own. A drag moves data only while the left button is
// down: a release anywhere ends it, and a move with the button up ends one whose release
// went elsewhere (another window, a dialog).
void CGraph::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Comes before the bounds check, so a lost release is made up for even when the pointer is
    // outside the chart.
    if (m_bLButtonDown && !(event->buttons() & Qt::LeftButton)) OnLButtonUp(0, CPoint(p.x(), p.y()));
    if (!rect().contains(p)) return;
    OnMouseMove(0, CPoint(p.x(), p.y()));
}

void CGraph::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) OnLButtonDown(0, CPoint(p.x(), p.y()));
    else if (event->button() == Qt::RightButton) OnRButtonDown(0, CPoint(p.x(), p.y()));
}

void CGraph::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // A left release is taken wherever it happens, since it must end the drag; a right one counts
    // only inside the chart.
    if (event->button() == Qt::LeftButton) OnLButtonUp(0, CPoint(p.x(), p.y()));
    else if (event->button() == Qt::RightButton && rect().contains(p)) OnRButtonUp(0, CPoint(p.x(), p.y()));
}

void CGraph::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Qt sends this event in place of the second press, and the base handler that would forward it
    // to mousePressEvent is not called. OnLButtonDown therefore does not run again, and the
    // selection tested is the one from the first click.
    if (event->button() == Qt::LeftButton) OnLButtonDblClk(0, CPoint(p.x(), p.y()));
}
