/*
 * Paints each chart kind for three test setups and requires that more than a blank sheet comes
 * out. One set of readings feeds a fresh host per setup, and the family, grid and coordinate mode
 * are set before SetData hands over the record. The pictures also go to /tmp for viewing by eye.
 */
#include "chartfixture.h"

#include <gtest/gtest.h>

namespace {

std::vector<Reading> compressionTest()
{
    std::vector<Reading> rs;
    float s = 0.0f;
    for (int level = 1; level <= 8; ++level) {
        for (int k = 0; k < 6; ++k) {
            s += 0.3f * level / (k + 1);
            rs.push_back({100.0f * level, s, s * 0.4f});
        }
    }
    // Unloading runs through levels 6, 4, 2 and 0, three readings each, so s falls by 12 x 0.4 =
    // 4.8 from its peak.
    for (int level = 6; level >= 0; level -= 2)
        for (int k = 0; k < 3; ++k) {
            s -= 0.4f;
            rs.push_back({100.0f * level, s, s * 0.4f});
        }
    return rs;
}

int inkPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) != qRgb(255, 255, 255);
    return n;
}

} // namespace

TEST(ChartImages, EveryChartKindRendersItsCurve)
{
    struct Setup { const char* name; int family; bool selfBalanced; int tabs; };
    const Setup setups[] = {{"compression", 0, false, 6}, {"uplift", 1, false, 6},
                            {"selfbalanced", 2, true, 7}};
    for (const Setup& s : setups) {
        ChartHost host;
        host.setReadings(compressionTest());
        if (s.selfBalanced) host.makeSelfBalanced();
        host.tabs = s.tabs;
        host.doc().m_nCoordMode = 1;
        for (auto& c : host.charts) {
            c->m_nCurveFamily = s.family;
            c->m_style.m_bShowGrid = 1;
            c->SetData(&host.record());
        }
        for (int id = CGraph::kQs; id <= CGraph::kEquivQs; ++id) {
            // The equivalent curve is painted for the self-balanced setup alone.
            if (id == CGraph::kEquivQs && !s.selfBalanced) continue;
            const QImage img = host.paint(id, 500, 400);
            img.save(QStringLiteral("/tmp/chart_%1_%2.png").arg(QLatin1String(s.name)).arg(id));
            EXPECT_GT(inkPixels(img), 2000) << s.name << " " << id;
        }
    }
}
