// The load labels and the value scale of long tests: only the labels that can be shown are
// formatted and measured, and the next label is found by halving where the positions rise.
// Whatever the data, the labels drawn must be those of the plain rule that looks at every
// level and every value in turn.
#include "chartfixture.h"

#include "platform/cnum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const CRect kPlot(50, 50, 650, 450);

struct Label {
    int x;
    QString text;
    bool operator==(const Label&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Label& l) { return os << l.x << ":" << l.text.toStdString(); }

std::vector<Label> drawnLabels(const CRecordingDC& dc)
{
    std::vector<Label> out;
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Text)) out.push_back({r.from.x, r.text});
    return out;
}

// The load labels by the plain rule: every rising level placed, measured and tested in turn.
std::vector<Label> plainLoadLabels(const std::vector<float>& loads, bool dip, int lenX, float max,
                                   const CDC& dc)
{
    std::vector<float> taken{loads[0]};
    for (size_t i = 1; i < loads.size(); ++i) {
        if (loads[i] < taken.back() && !(i == 1 && dip)) break;
        taken.push_back(loads[i]);
    }
    struct Placed { int x; QString text; int right; };
    std::vector<Placed> placed;
    for (float P : taken) {
        const double xd = kPlot.left + double(lenX) * P / 1.0f / max - 10;
        if (!std::isfinite(xd) || std::fabs(xd) > 1e7) continue;
        const QString text = cnum::qformat("%.0f", double(P));
        const int x = int(std::trunc(xd));
        placed.push_back({x, text, x + dc.GetTextExtent(text).cx});
    }
    std::vector<Label> shown;
    if (placed.empty()) return shown;
    const int z = dc.GetTextExtent(QStringLiteral("0")).cx;
    const int xLast = placed.back().x;
    int lastRight = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        const bool end = i == 0 || i + 1 == placed.size();
        if (!end && !(placed[i].x > lastRight + z && placed[i].right < xLast - z)) continue;
        lastRight = placed[i].right;
        shown.push_back({placed[i].x, placed[i].text});
    }
    return shown;
}

std::vector<float> rising(int count, float step, float from = 0.0f)
{
    std::vector<float> v;
    for (int i = 0; i < count; ++i) v.push_back(from + step * float(i));
    return v;
}

} // namespace

TEST(LongTestLabels, LoadLabelsAreThoseOfThePlainRule)
{
    struct Case {
        const char* name;
        std::vector<float> loads;
        bool dip;
        float axisMax;
    };
    std::vector<Case> cases = {
        {"crowded levels", rising(5000, 0.8f), false, 4000},
        {"plateaus", {}, false, 3000},
        {"initial dip", rising(3000, 1.0f), true, 3000},
        {"dip to far left", rising(3000, 1.0f), true, 3000},
        {"falls after a while", rising(3000, 1.0f), false, 2000},
        {"a NaN among the levels", rising(3000, 1.0f), false, 3000},
        {"beyond the pixel range at the end", rising(3000, 1.0f), false, 3000},
        {"axis running left", rising(2000, 1.0f), false, -2000},
        {"a single level", {500.0f}, false, 1000},
    };
    for (int i = 0; i < 3000; ++i) cases[1].loads.push_back(float(i / 7) * 7.0f);
    cases[2].loads[0] = 1500.0f;
    cases[3].loads[0] = 1500.0f;
    cases[3].loads[1] = -1e30f;
    cases[4].loads[2500] = 100.0f;
    // A NaN compares with nothing: the levels after it start again, far lower.
    cases[5].loads[500] = kNaN;
    for (size_t i = 501; i < 3000; ++i) cases[5].loads[i] = 2.0f * float(i - 501) - 3000.0f;
    cases[6].loads[2990] = 1e30f;
    cases[6].loads[2999] = kInf;

    for (const Case& c : cases) {
        ChartHost host;
        // Readings 100, 50, 200 start with a dip of the load; 100, 200 do not.
        host.setReadings(c.dip ? std::vector<Reading>{{100, 1}, {50, 1}, {200, 2}}
                               : std::vector<Reading>{{100, 1}, {200, 2}});
        std::vector<Ztable_Struct>& rows = host.record().m_ztable;
        rows.assign(c.loads.size(), rows.front());
        for (size_t i = 0; i < c.loads.size(); ++i) rows[i].load = c.loads[i];
        CGraph& g = host.chart(CGraph::kQs);
        g.m_pRecord = &host.record();
        g.m_nAxisLenX = 480;
        g.m_fLoadAxisMax = c.axisMax;
        CRecordingDC dc;
        g.DrawLoadLabels(&dc, kPlot);  // leaves the label font selected
        const std::vector<Label> expected = plainLoadLabels(c.loads, c.dip, 480, c.axisMax, dc);
        EXPECT_EQ(drawnLabels(dc), expected) << c.name;
        EXPECT_FALSE(expected.empty()) << c.name;
    }
}

namespace {

// The value scale of the s-t and s-lgQ charts by the plain rule: the values each taken once,
// every one placed and measured, then placed in turn.
std::vector<Label> plainValueScale(const std::vector<float>& values, bool logarithmic, bool appendOne,
                                   int lenX, float max, const CDC& dc)
{
    std::vector<float> distinct;
    std::unordered_set<float> seen;
    for (float v : values)
        if (seen.insert(v).second) distinct.push_back(v);
    if (appendOne && !seen.count(1.0f)) distinct.push_back(1.0f);
    struct Placed { int x; int w; QString text; };
    std::vector<Placed> placed;
    const double denom = logarithmic ? std::log10(double(max)) : double(max);
    for (float v : distinct) {
        const double d = logarithmic ? std::log10(double(v)) * lenX / denom : double(v) * lenX / denom;
        if (!std::isfinite(d) || std::fabs(d) > 1e7) continue;
        const int t = std::max(0, int(std::trunc(v)));
        if (!logarithmic && t == 0) continue;
        const QString text = cnum::qformat("%d", t);
        placed.push_back({int(std::trunc(d)), dc.GetTextExtent(text).cx, text});
    }
    const int L = kPlot.left, z = dc.GetTextExtent(QStringLiteral("0")).cx, n = int(placed.size());
    std::vector<Label> shown;
    int C = L, E = 0;
    bool allow = true;
    for (int k = 0; k < n; ++k) {
        const Placed& lb = placed[size_t(k)];
        const bool isOne = lb.text == QLatin1String("1");
        if (k == n - 2 && C < L + lb.x - lb.w / 2) {
            const Placed& last = placed[size_t(n - 1)];
            if (L + lb.x - lb.w / 2 + lb.w + z >= L + last.x - last.w / 2) allow = false;
        }
        const int S = isOne ? L + lb.w : L + lb.x - lb.w / 2;
        if (!(isOne || (allow && C < S) || k == n - 1)) continue;
        if (S > E + 5) {
            shown.push_back({S, lb.text});
            E = S + lb.w;
        }
        C = S + lb.w + z;
    }
    return shown;
}

} // namespace

TEST(LongTestLabels, ValueScaleIsThatOfThePlainRule)
{
    struct Case {
        const char* name;
        int id;
        std::vector<float> xs;
        float axisMax;
    };
    // Levels of 500 readings at the same scheduled times, as the s-t chart gets them.
    std::vector<float> levels;
    for (int level = 0; level < 40; ++level)
        for (int i = 0; i < 500; ++i) levels.push_back(i == 0 ? 0.0f : 30.0f * float(i));
    std::vector<float> unsorted = levels;
    unsorted[777] = -0.0f;
    unsorted[1234] = kNaN;
    unsorted[1500] = 14999.5f;
    const std::vector<Case> cases = {
        {"levels in time", CGraph::kSt, levels, 15030},
        {"times with a NaN and a late reading", CGraph::kSt, unsorted, 15030},
        {"rising loads", CGraph::kSlgQ, rising(20000, 0.2f, 0.2f), 10000},
        {"rising loads from below one", CGraph::kSlgQ, rising(3000, 0.01f, 0.5f), 100},
        {"the last two values together", CGraph::kSt, {0.0f, 3000.0f, 3010.0f}, 15030},
        {"loads that fall back", CGraph::kSlgQ, [] {
             std::vector<float> v = rising(3000, 1.0f, 1.0f);
             v[2000] = 3.0f;
             v[2001] = 2999.0f;
             return v;
         }(), 10000},
    };
    for (const Case& c : cases) {
        ChartHost host;
        host.doc().m_nCoordMode = 0;
        host.setReadings({{100, 1}, {200, 2}});
        CGraph& g = host.chart(c.id);
        g.m_pRecord = &host.record();
        std::vector<Dot_Struct>& series = (c.id == CGraph::kSt ? g.m_vecTimeSettle : g.m_vecQsLoading).edit();
        series.clear();
        for (float x : c.xs) series.push_back({x, 1.0f});
        g.m_nAxisLenX = 480;
        g.m_fLoadAxisMax = c.axisMax;
        CRecordingDC dc;
        g.DrawXScale(&dc, kPlot, 1, 1, 0x00FF00, 0);
        CRecordingDC measure;  // the scale puts its font back: measured in the label font
        g.SelectFont(&measure, 0);
        const bool logarithmic = c.id == CGraph::kSlgQ;
        std::vector<float> values;
        for (float x : c.xs) values.push_back(logarithmic ? (x <= 0.0f ? 1.0f : x) : (x < 0.0f ? 0.0f : x));
        const std::vector<Label> expected = plainValueScale(values, logarithmic, logarithmic, 480, c.axisMax, measure);
        EXPECT_EQ(drawnLabels(dc), expected) << c.name;
        EXPECT_FALSE(expected.empty()) << c.name;
    }
}

// The time charts look each scheduled time's column up once; a level of 500 readings fills the
// table past its size, so times share places in it and replace one another.
TEST(LongTestLabels, EveryReadingOfALongLevelLiesOnItsOwnTimesColumn)
{
    ChartHost host;
    std::vector<Reading> readings;
    for (int level = 1; level <= 3; ++level)
        for (int i = 0; i < 500; ++i) readings.push_back({100.0f * float(level), 0.01f * float(i + 1)});
    host.setReadings(readings);
    for (const int id : {CGraph::kSt, CGraph::kSlgt}) {
        CGraph& g = host.chart(id);
        g.SetData(&host.record());
        const std::unique_ptr<CRecordingDC> dc = host.record(id, 900, 600);
        const int r = g.GetMarkerHalfSize();
        std::vector<int> expected;
        for (const Dot_Struct& p : g.m_vecTimeSettle) {
            if (!(p.x > 0.01f)) continue;  // a level's first reading has no marker
            const float X = id == CGraph::kSt
                                ? float(g.m_rcPlot.left) + p.x * float(g.m_nAxisLenX) / g.m_fLoadAxisMax
                                : float(g.m_rcPlot.left)
                                      + (std::log10(p.x) - g.m_fLogTimeMin) * float(g.m_nAxisLenX)
                                            / (std::log10(g.m_fLoadAxisMax) - g.m_fLogTimeMin);
            expected.push_back(int(X));
        }
        std::vector<int> drawn;
        for (const GdiRecord& m : dc->ofKind(GdiRecord::Ellipse)) drawn.push_back(m.box.left + r);
        // A marker on the pixel of the next reading is drawn once, by that one: the columns
        // drawn are the columns of the times.
        const auto columns = [](std::vector<int> v) {
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
            return v;
        };
        EXPECT_EQ(columns(drawn), columns(expected)) << id;
        EXPECT_GT(drawn.size(), 1000u) << id;
        EXPECT_EQ(drawn.back(), expected.back()) << id;
    }
}
