// Long tests: the charts of a test with thousands of readings per curve are drawn with the
// markers and segments written straight into the bitmap and points that land on the pixel of
// the one before left out. The picture must be the one QPainter draws for the same calls.
#include "chartfixture.h"

#include "platform/gdi/painterdc.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Loading levels of 250 readings with some noise, so that neighbouring points fall on the
// same pixel, on neighbouring pixels and a few pixels apart.
std::vector<Reading> denseReadings(int count)
{
    std::vector<Reading> readings;
    float s = 0.0f;
    for (int i = 0; i < count; ++i) {
        const int level = i / 250;
        s += 0.002f * float(1 + level % 5) + (i % 17 == 0 ? 0.05f : 0.0f);
        readings.push_back({100.0f * float(level + 1), s + 0.01f * std::sin(float(i)), s * 0.5f});
    }
    return readings;
}

// The chart's last paint against the same chart drawn by QPainter alone, on one more bitmap.
int differingPixels(CGraph& g)
{
    const QImage& direct = g.memoryBitmap();
    QImage reference(direct.size(), QImage::Format_RGB32);
    reference.fill(Qt::white);
    {
        QPainter painter(&reference);
        CPainterDC dc(&painter, 96);
        g.DrawBackground(&dc);
        g.Draw(&dc);
    }
    int differing = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x)
            if (direct.pixel(x, y) != reference.pixel(x, y)) ++differing;
    return differing;
}

struct Style {
    int family;
    bool filled;
    float lineWidth;   // mm; 0.8 mm makes a wide pen
    float pointSize;   // mm
};

} // namespace

TEST(DenseCharts, DirectDrawingEqualsThePainters)
{
    const Style styles[] = {{0, true, 0.1f, 2.5f}, {1, false, 0.1f, 2.5f}, {0, true, 0.8f, 1.0f},
                            {2, false, 0.8f, 4.0f}};
    for (const Style& st : styles) {
        ChartHost host;
        if (st.family == 2) host.makeSelfBalanced();
        host.setReadings(denseReadings(3000));
        for (int id = CGraph::kQs; id <= CGraph::kEquivQs; ++id) {
            CGraph& g = host.chart(id);
            g.m_nCurveFamily = st.family;
            g.m_style.m_bFilledPoints = st.filled;
            g.m_style.m_fLoadLineWidth = st.lineWidth;
            g.m_style.m_fUnloadLineWidth = st.lineWidth;
            g.m_style.m_fPointDiameter = st.pointSize;
            g.SetData(&host.record());
            host.paint(id, 700, 500);
            EXPECT_EQ(differingPixels(g), 0) << "chart " << id << " family " << st.family;
        }
    }
}

// What leaving out a point on the pixel of the one before rests on: its zero-length line draws
// nothing and its marker lands exactly on the last one, in both orders the walks use (line to
// the point then its marker; line from the point then its marker).
TEST(DenseCharts, ARepeatedPixelAddsNothing)
{
    const std::vector<CPoint> path = {{10, 10}, {11, 10}, {11, 10}, {12, 13}, {12, 13}, {12, 13},
                                      {30, 14}, {31, 14}, {31, 14}, {31, 20}};
    std::vector<CPoint> once;
    for (const CPoint& p : path)
        if (once.empty() || once.back() != p) once.push_back(p);
    const auto draw = [](const std::vector<CPoint>& points, bool lineFromPoint) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        CPainterDC dc(&painter, 96);
        dc.SelectObject(CPen(PS_SOLID, 1, RGB(0, 0, 255)));
        dc.SelectObject(CBrush(RGB(255, 0, 0)));
        dc.MoveTo(5, 5);
        for (size_t i = 0; i < points.size(); ++i) {
            const CPoint p = points[i];
            if (lineFromPoint) {
                if (i + 1 < points.size()) {
                    dc.MoveTo(p);
                    dc.LineTo(points[i + 1]);
                }
            } else {
                dc.LineTo(p);
            }
            dc.Ellipse(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
        }
        painter.end();
        return image;
    };
    EXPECT_EQ(draw(path, false), draw(once, false));
    EXPECT_EQ(draw(path, true), draw(once, true));
}

// A point on the pixel of the one before is left out only when it would be drawn alike: the
// first unloading point keeps its marker in the unloading pen.
TEST(DenseCharts, APointInAnotherPenOnTheSamePixelKeepsItsMarker)
{
    ChartHost host;
    host.setReadings({{100, 1.0f}, {200, 2.0f}});
    std::vector<Ztable_Struct>& rows = host.record().m_ztable;
    rows.assign(4, rows.front());
    const float loads[] = {0, 100, 100, 200}, settles[] = {0, 1, 1, 2};
    for (size_t i = 0; i < 4; ++i) {
        rows[i].load = loads[i];
        rows[i].totalSettle = settles[i];
    }
    CGraph& g = host.chart(CGraph::kQs);
    g.SetData(&host.record());
    const COLORREF unloading = g.m_style.m_crUnloadLine;
    const std::unique_ptr<CRecordingDC> dc = host.record(CGraph::kQs, 700, 500);
    const std::vector<GdiRecord> markers = dc->ofKind(GdiRecord::Ellipse);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[2].box, markers[1].box);
    EXPECT_EQ(markers[2].pen.color, unloading);
    EXPECT_NE(markers[1].pen.color, unloading);
}
