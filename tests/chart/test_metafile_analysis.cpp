// The metafile analysis: a chart picture recorded as .emf reads back into the lines, markers
// and texts the chart drew, and plays back onto a device context as the same drawing; records
// the program's own writer never makes are read from metafiles built byte by byte; damaged
// files end the walk.

#include "interactionhost.h"

#include "chart/metafile.h"
#include "chart/metafilegeometry.h"
#include "platform/gdi/emfdc.h"
#include "platform/gdi/fontresolver.h"
#include "platform/gdi/painterdc.h"
#include "platform/gdi/screencaps.h"
#include "platform/prompt.h"

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A pixel of this screen is 34000 / 1280 = 26.5625 hundredths of a millimetre wide and 27000 /
// 1024 = 26.37 high; the frames in the tests below are worked out from these two figures.
constexpr CMetaFile::Screen kScreen{1280, 1024, 340, 270};

// The reference screen is static state of CMetaFile, so the destructor puts the default back even
// when a failed ASSERT leaves the test early, and later tests do not inherit it.
struct ScreenScope {
    ScreenScope() { CMetaFile::SetReferenceScreen(kScreen); }
    ~ScreenScope() { CMetaFile::SetReferenceScreen({}); }
};

// A device context measuring like the reference screen, to load metafiles against.
class ReferenceDC : public CRecordingDC {
public:
    // Just the four measures that relate pixels to millimetres are replaced, which makes the pixel
    // sizes expected from Load independent of the machine; other indexes keep the answer of the
    // recording context.
    int GetDeviceCaps(int index) const override
    {
        switch (index) {
        case HORZRES: return kScreen.horzRes;
        case VERTRES: return kScreen.vertRes;
        case HORZSIZE: return kScreen.horzSize;
        case VERTSIZE: return kScreen.vertSize;
        default: return CRecordingDC::GetDeviceCaps(index);
        }
    }
};

// A metafile built record by record: a header naming the reference screen and a frame, the
// records, and the end-of-file record.
class EmfBytes {
public:
    explicit EmfBytes(CRect frame)
    {
        // Header fields that are not put below stay zero, among them the bounds, the file size at
        // 48 and the record count at 52. The tests need Load to accept such a header.
        QByteArray h(88, '\0');
        put(h, 0, 1);
        put(h, 4, 88);
        putRect(h, 24, frame);
        put(h, 40, 0x464D4520);
        put(h, 72, kScreen.horzRes);
        put(h, 76, kScreen.vertRes);
        put(h, 80, kScreen.horzSize);
        put(h, 84, kScreen.vertSize);
        m_bytes = h;
    }
    EmfBytes& record(int type, const std::vector<int>& params)
    {
        // A record is its type, its length in bytes and its 32-bit parameters. The length counts
        // the eight leading bytes too: {10, 20} gives 8 + 4 x 2 = 16, always a multiple of four.
        QByteArray r(8 + 4 * int(params.size()), '\0');
        put(r, 0, type);
        put(r, 4, r.size());
        for (size_t i = 0; i < params.size(); ++i) put(r, 8 + 4 * int(i), params[i]);
        m_bytes += r;
        return *this;
    }
    // The end record goes onto a copy, so the builder itself can still take more records. Its
    // three parameters make it 8 + 12 = 20 bytes long, and the last one repeats that length.
    QByteArray bytes() const { return EmfBytes(*this).record(14, {0, 0, 20}).m_bytes; }
    QByteArray raw() const { return m_bytes; }

    static void put(QByteArray& b, int at, int v) { qToLittleEndian<qint32>(v, b.data() + at); }
    static void putRect(QByteArray& b, int at, CRect r)
    {
        put(b, at, r.left);
        put(b, at + 4, r.top);
        put(b, at + 8, r.right);
        put(b, at + 12, r.bottom);
    }

private:
    QByteArray m_bytes;
};

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    // The file object is destroyed on return, which flushes and closes it, so the caller can load
    // the path at once.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The 16-bit records hold x in the low half and y in the high half: (10, 20) becomes 0x0014000A.
// The mask keeps the sign bits of a negative x out of y.
int packed16(int x, int y) { return (x & 0xFFFF) | (y << 16); }

// Turns a recording into text lines that compare in drawing order and print readably on a
// mismatch. Kinds other than line, ellipse and text are dropped, so two equal descriptions say
// nothing about those.
std::vector<QString> describe(const std::vector<GdiRecord>& records)
{
    std::vector<QString> out;
    for (const GdiRecord& r : records) {
        switch (r.op) {
        case GdiRecord::Line:
            out.push_back(QStringLiteral("line %1,%2-%3,%4 pen %5/%6/%7")
                              .arg(r.from.x).arg(r.from.y).arg(r.to.x).arg(r.to.y)
                              .arg(r.pen.style).arg(r.pen.width).arg(r.pen.color));
            break;
        case GdiRecord::Ellipse:
            out.push_back(QStringLiteral("ellipse %1,%2,%3,%4").arg(r.box.left).arg(r.box.top).arg(r.box.right).arg(r.box.bottom));
            break;
        case GdiRecord::Text: {
            // The font as it draws: the metafile names the face and size it was measured with.
            const QFont& f = gdifont::resolve(r.font);
            out.push_back(QStringLiteral("text %1,%2 %3 %4/%5/%6").arg(r.from.x).arg(r.from.y).arg(r.text)
                              .arg(QFontInfo(f).family()).arg(f.pixelSize()).arg(r.font.weight));
            break;
        }
        default: break;
        }
    }
    return out;
}

} // namespace

class ChartPictureAnalysis : public ::testing::TestWithParam<int> {};

TEST_P(ChartPictureAnalysis, ReadsBackIntoTheLinesMarkersAndTextsTheChartDrew)
{
    // Has to be in place before the chart is painted, because the frame is measured against the
    // reference screen when the recording is made.
    ScreenScope screen;
    InteractionHost host;
    host.compressionTest();
    ScriptedPrompt prompt;
    const int id = GetParam();
    if (id == CGraph::kEquivQs) {
        host.makeSelfBalanced();
        host.tabs = 7;
    }
    CGraph& g = host.chart(id);
    // Painting with these two settings writes the .emf that is loaded below. The report flag is
    // cleared afterwards, before the same chart is drawn once more for comparison.
    g.m_style.m_nPictureFormat = 1;
    g.m_bReportPicture = 1;
    host.paint(id);
    g.m_bReportPicture = 0;
    // The direct drawing takes the size of the picture just written; with another size the layout,
    // and with it each coordinate compared below, could differ.
    const CSize size = g.m_lastPictureSize;
    CRecordingDC drawn;
    ASSERT_TRUE(g.DrawInRect(&drawn, 0, 0, size.cx, size.cy));

    CMetaFile meta;
    ReferenceDC reference;
    CSize sizePx;
    CRect bounds, frame;
    ASSERT_TRUE(meta.Load(g.ReportPicturePath("emf"), reference, sizePx, bounds, frame));
    // The frame was measured in whole millimetres of the reference screen.
    EXPECT_EQ(frame, CRect(0, 0, size.cx * 340 / 1280 * 100, size.cy * 270 / 1024 * 100));
    // Both conversions truncate, so the size can come back a pixel short: 400 pixels are 106.25
    // mm, kept as 106, and 10600 x 1280 / 34000 = 399.06 gives 399.
    EXPECT_EQ(sizePx, CSize(frame.right * 1280 / 34000, frame.bottom * 1024 / 27000));
    ReferenceDC played;
    // A target of exactly the loaded size maps the points one to one, which lets them be compared
    // with the direct drawing without any tolerance. The same walk fills the lists and plays the
    // records onto the device.
    ASSERT_TRUE(meta.Analyse(&played, CRect(CPoint(), sizePx)));

    const auto lines = drawn.ofKind(GdiRecord::Line);
    // An empty list would let the loop below pass without comparing anything, and front() further
    // down needs an element.
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(meta.m_lines.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(meta.m_lines[i].ptStart, lines[i].from) << i;
        EXPECT_EQ(meta.m_lines[i].ptEnd, lines[i].to) << i;
    }
    const auto markers = drawn.ofKind(GdiRecord::Ellipse);
    ASSERT_EQ(meta.CountFills(FILLGRAPHARR::Ellipse), int(markers.size()));
    if (id == CGraph::kQs) {
        EXPECT_EQ(markers.size(), 6u);  // one a level: four loading, two unloading
    }
    const auto texts = drawn.ofKind(GdiRecord::Text);
    ASSERT_EQ(meta.m_texts.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(meta.m_texts[i].strText, texts[i].text);
        EXPECT_EQ(meta.m_texts[i].ptReference, texts[i].from);
    }
    EXPECT_TRUE(std::any_of(meta.m_texts.begin(), meta.m_texts.end(),
                            [](const TEXTOUTARRAY& t) { return t.strText.contains(QStringLiteral("曲线")); }));

    // Played back, the picture draws what the chart drew, with its pens and fonts.
    EXPECT_EQ(describe(played.records()), describe(drawn.records()));

    // Mapped into a target twice the size, every point doubles.
    ASSERT_TRUE(meta.Analyse(nullptr, CRect(0, 0, 2 * sizePx.cx, 2 * sizePx.cy)));
    // Without a device the walk just refills the lists, now in the coordinates of the larger
    // target.
    EXPECT_EQ(meta.m_lines.front().ptEnd, CPoint(2 * lines.front().to.x, 2 * lines.front().to.y));
    // The plot's frame is four lines that close a rectangle.
    meta.SplitLines(50);
    // The split works on the lines of the latest walk, so its least length of 50 is measured in
    // the doubled coordinates.
    EXPECT_FALSE(meta.m_horizontalLines.empty());
    EXPECT_FALSE(meta.m_verticalLines.empty());
    EXPECT_GE(meta.CountFills(FILLGRAPHARR::Rectangle), 1);
}

// Each chart kind is its own test, named by its id. A new kind has to be added to this list to be
// covered.
INSTANTIATE_TEST_SUITE_P(EveryChart, ChartPictureAnalysis,
                         ::testing::Values(CGraph::kQs, CGraph::kSlgQ, CGraph::kSlgt, CGraph::kSt, CGraph::kQt,
                                           CGraph::kLgQLgs, CGraph::kEquivQs),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(MetaFileAnalysis, RecordsOfEveryKindMapThroughTheViewportOriginAndTheTargetScale)
{
    QTemporaryDir dir;
    // A 200 x 100 pixel frame of the reference screen: 5312.5 x 2636.7 hundredths of a mm.
    EmfBytes emf(CRect(0, 0, 5313, 2637));
    // With the viewport origin at (10, 20), coordinates in the later records are that much larger
    // than their place in the picture: line-to (110, 70) ends at (100, 50). In the poly records
    // the four leading zeros are the bounds and the next number is the point count; the angle arc
    // passes its sweep as the bits of a float.
    emf.record(12, {10, 20})                                  // viewport origin
        .record(27, {10, 20})                                 // move to (0, 0) after the origin
        .record(54, {110, 70})                                // line to
        .record(6, {0, 0, 0, 0, 2, 130, 70, 130, 120})        // poly-line-to: two segments
        .record(87, {0, 0, 0, 0, 3, packed16(10, 20), packed16(20, 30), packed16(30, 20)})
        .record(2, {0, 0, 0, 0, 4, 10, 20, 11, 21, 12, 22, 13, 23})
        .record(86, {0, 0, 0, 0, 3, packed16(10, 20), packed16(50, 20), packed16(30, 60)})
        .record(43, {10, 20, 60, 70})
        .record(42, {20, 30, 30, 40})
        .record(47, {10, 20, 50, 60, 50, 40, 10, 40})
        .record(45, {10, 20, 50, 60, 10, 40, 50, 40})
        .record(41, {30, 40, 15, 0, 0x42B40000});             // angle arc, sweep 90.0
    const QString path = writeFile(dir, "kinds.emf", emf.bytes());

    CMetaFile meta;
    ReferenceDC reference;
    CSize sizePx;
    CRect bounds, frame;
    ASSERT_TRUE(meta.Load(path, reference, sizePx, bounds, frame));
    // 5313 x 1280 / 34000 = 200.02 and 2637 x 1024 / 27000 = 100.01, both cut to whole pixels. The
    // frame is rounded up for this reason: one hundredth less each way would load as 199 x 99.
    EXPECT_EQ(sizePx, CSize(200, 100));
    ASSERT_TRUE(meta.Analyse(nullptr, CRect(5, 5, 305, 155)));  // 1.5 times, moved by (5, 5)
    // Gives the expected target point for a picture point: scale, round half up, then move. For
    // (1, 3) that is 1.5 to 2 and 4.5 to 5, so (7, 10).
    const auto at = [](int x, int y) { return CPoint(int(std::floor(x * 1.5 + 0.5)) + 5, int(std::floor(y * 1.5 + 0.5)) + 5); };

    // One line comes from the line-to and two from the poly-line-to. The poly-line, Bezier and
    // polygon go to m_graphs as whole point lists instead of being broken into lines.
    ASSERT_EQ(meta.m_lines.size(), 3u);
    EXPECT_EQ(meta.m_lines[0].ptStart, at(0, 0));
    EXPECT_EQ(meta.m_lines[0].ptEnd, at(100, 50));
    EXPECT_EQ(meta.m_lines[1].ptStart, at(100, 50));  // from the current position
    EXPECT_EQ(meta.m_lines[1].ptEnd, at(120, 50));
    EXPECT_EQ(meta.m_lines[2].ptEnd, at(120, 100));
    ASSERT_EQ(meta.m_graphs.size(), 3u);
    EXPECT_EQ(meta.CountGraphs(GRAPHARRAY::Polyline), 1);
    EXPECT_EQ(meta.CountGraphs(GRAPHARRAY::PolyBezier), 1);
    EXPECT_EQ(meta.CountGraphs(GRAPHARRAY::Polygon), 1);
    EXPECT_EQ(meta.m_graphs[0].points, (std::vector<CPoint>{at(0, 0), at(10, 10), at(20, 0)}));
    EXPECT_EQ(meta.m_graphs[1].points.size(), 4u);
    EXPECT_EQ(meta.m_graphs[2].points.back(), at(20, 40));
    EXPECT_EQ(meta.CountFills(FILLGRAPHARR::Rectangle), 1);
    EXPECT_EQ(meta.CountFills(FILLGRAPHARR::Ellipse), 1);
    // The fills keep record order, so the rectangle precedes the ellipse. Its corners map like any
    // other points: (60, 70) less the origin is (50, 50), which lands on (80, 80).
    EXPECT_EQ(meta.m_fills[0].rc, CRect(at(0, 0).x, at(0, 0).y, at(50, 50).x, at(50, 50).y));
    EXPECT_EQ(meta.CountCircles(CIRCLEARRAY::Pie), 1);
    EXPECT_EQ(meta.CountCircles(CIRCLEARRAY::Arc), 1);
    // The pie was recorded first. Its start point (50, 40) follows the four box values and lies at
    // (40, 20) once the origin is taken off.
    EXPECT_EQ(meta.m_circles[0].ptStart, at(40, 20));
    ASSERT_EQ(meta.m_angleArcs.size(), 1u);
    EXPECT_EQ(meta.m_angleArcs[0].ptCentre, at(20, 20));
    EXPECT_EQ(meta.m_angleArcs[0].nRadius, 23);  // 15 x 1.5 rounded half up
    // The target scale applies to the centre and radius, while the sweep is an angle and stays 90.
    EXPECT_FLOAT_EQ(meta.m_angleArcs[0].fSweepAngle, 90.0f);

    // A second walk starts from empty lists.
    ASSERT_TRUE(meta.Analyse(nullptr, CRect(0, 0, 200, 100)));
    // Lists that were added to rather than cleared would hold six lines here.
    EXPECT_EQ(meta.m_lines.size(), 3u);
    EXPECT_EQ(meta.m_lines[0].ptEnd, CPoint(100, 50));
}

TEST(MetaFileAnalysis, DamagedOrForeignFilesLoadNothingOrEndTheWalk)
{
    QTemporaryDir dir;
    CMetaFile meta;
    ReferenceDC reference;
    CSize sizePx;
    CRect bounds, frame;
    const QByteArray good = EmfBytes(CRect(0, 0, 2656, 2637)).record(27, {0, 0}).record(54, {10, 10}).bytes();
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The third file ends inside the 88-byte header. The last is the good file with just the first
    // signature byte changed, so nothing but the signature check can refuse it.
    const Case refused[] = {
        {"empty.emf", QByteArray()},
        {"text.emf", QByteArray("not a metafile at all, just a line of text that is long enough to pass")},
        {"cut.emf", good.left(60)},
        {"signature.emf", QByteArray(good).replace(40, 4, "XEMF")},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(meta.Load(writeFile(dir, c.name, c.bytes), reference, sizePx, bounds, frame)) << c.name;
        // No load has succeeded on this object so far, so there is no picture to walk and Analyse
        // has to report that.
        EXPECT_FALSE(meta.Analyse(nullptr, CRect(0, 0, 10, 10))) << c.name;
    }
    EXPECT_FALSE(meta.Load(dir.filePath(QStringLiteral("missing.emf")), reference, sizePx, bounds, frame));

    // A record whose size runs past the end, and a poly-line claiming more points than it
    // holds, end the walk or are skipped without reading past the bytes.
    QByteArray overrun = EmfBytes(CRect(0, 0, 2656, 2637)).record(27, {0, 0}).record(54, {10, 10}).raw();
    // Cutting off the 88 header bytes leaves a bare 16-byte line-to, which is appended with no end
    // record after it.
    overrun += EmfBytes(CRect()).record(54, {20, 20}).raw().mid(88);
    // Twelve bytes before the end is offset 4 of that last record, its length field, which now
    // claims 4096 bytes where 16 are left.
    EmfBytes::put(overrun, overrun.size() - 12, 4096);
    // The claimed count times 8 bytes a point is 2 to the power 33, which wraps to 0 in 32 bits,
    // so a check on a 32-bit product would let it through. The record really holds one point.
    const QByteArray lying = EmfBytes(CRect(0, 0, 2656, 2637)).record(4, {0, 0, 0, 0, 0x40000000, 1, 2}).bytes();
    for (const Case& c : {Case{"overrun.emf", overrun}, Case{"lying.emf", lying}}) {
        ASSERT_TRUE(meta.Load(writeFile(dir, c.name, c.bytes), reference, sizePx, bounds, frame)) << c.name;
        // Damage inside the records does not make the walk fail: it still returns true, and what
        // came before the bad record may be kept, here at most the first line.
        EXPECT_TRUE(meta.Analyse(nullptr, CRect(CPoint(), sizePx))) << c.name;
        EXPECT_LE(meta.m_lines.size(), 1u) << c.name;
        for (const GRAPHARRAY& g : meta.m_graphs) EXPECT_TRUE(g.points.empty()) << c.name;
    }
}

TEST(MetaFileAnalysis, LinesSplitByDirectionAndFourLinesCloseARectangle)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.emf"));
    {
        // The description is a pair of strings, each ended by its own null character.
        const QString description = QStringLiteral("t") + QChar(0) + QStringLiteral("d") + QChar(0);
        CEmfDC dc(path, CRect(0, 0, 5313, 5273), description, 96,
                  {kScreen.horzRes, kScreen.vertRes, kScreen.horzSize, kScreen.vertSize});
        ASSERT_TRUE(dc.IsValid());
        // Four strokes run round the outline and back to the start, giving two horizontal and two
        // vertical lines. Each later MoveTo lifts the pen, so no stroke joins the outline to the
        // lines after it.
        dc.MoveTo(20, 20);
        dc.LineTo(120, 20);
        dc.LineTo(120, 80);
        dc.LineTo(20, 80);
        dc.LineTo(20, 20);
        dc.MoveTo(0, 0);
        dc.LineTo(150, 150);   // oblique
        dc.MoveTo(5, 100);
        dc.LineTo(8, 100);     // shorter than the filter
        ASSERT_TRUE(dc.Close());
    }
    CMetaFile meta;
    ReferenceDC reference;
    CSize sizePx;
    CRect bounds, frame;
    ASSERT_TRUE(meta.Load(path, reference, sizePx, bounds, frame));
    ASSERT_TRUE(meta.Analyse(nullptr, CRect(CPoint(), sizePx)));
    meta.SplitLines(10);
    // The 3-pixel stroke at y = 100 is horizontal too but falls under the least length of 10;
    // otherwise there would be three.
    ASSERT_EQ(meta.m_horizontalLines.size(), 2u);
    ASSERT_EQ(meta.m_verticalLines.size(), 2u);
    ASSERT_EQ(meta.m_obliqueLines.size(), 1u);
    EXPECT_EQ(meta.m_horizontalLines[0].ptStart.y, 20);  // topmost first
    EXPECT_EQ(std::min(meta.m_verticalLines[0].ptStart.x, meta.m_verticalLines[0].ptEnd.x), 20);  // leftmost first
    // No rectangle record was drawn. The split itself recognises the closed outline and adds it to
    // the fills, which is why back() finds it.
    ASSERT_EQ(meta.CountFills(FILLGRAPHARR::Rectangle), 1);
    EXPECT_EQ(meta.m_fills.back().rc, CRect(20, 20, 120, 80));
    // Lines compare equal whichever end was drawn first.
    EXPECT_EQ((LINEARRAY{{1, 2}, {3, 4}}), (LINEARRAY{{3, 4}, {1, 2}}));
    EXPECT_NE((LINEARRAY{{1, 2}, {3, 4}}), (LINEARRAY{{1, 2}, {3, 5}}));
    std::vector<LINEARRAY> byLength{{{0, 0}, {1, 0}}, {{0, 0}, {5, 0}}, {{0, 0}, {3, 0}}};
    std::sort(byLength.begin(), byLength.end(), LineCompare(LineCompare::ShorterFirst));
    EXPECT_EQ(byLength.front().ptEnd.x, 1);
    // The previous sort put the shortest line in front, so the one reaching x = 5 has to be moved
    // there.
    std::sort(byLength.begin(), byLength.end(), LineCompare(LineCompare::RightmostFirst));
    EXPECT_EQ(byLength.front().ptEnd.x, 5);
}

TEST(MetaFileGeometry, OrientationIntersectionDistanceAndShapes)
{
    using namespace metafilegeometry;
    // Just the sign matters. With y growing downwards, going right and then down is a clockwise
    // turn on the screen and counts as positive; three points on one line give zero.
    EXPECT_GT(Orientation({0, 0}, {10, 0}, {10, 10}), 0);
    EXPECT_LT(Orientation({0, 0}, {10, 0}, {10, -10}), 0);
    EXPECT_EQ(Orientation({0, 0}, {10, 10}, {20, 20}), 0);
    struct Pair {
        CPoint a1, a2, b1, b2;
        bool intersect, parallel, perpendicular;
    };
    // Touching at an end counts as intersecting, and lines lying on each other count as parallel
    // whether or not they meet. The last pair has directions (4, 4) and (4, 1): cross product -12
    // and dot product 20, so neither parallel nor perpendicular.
    const Pair pairs[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true, false, true},      // crossing
        {{0, 0}, {10, 0}, {10, 0}, {10, 10}, true, false, true},      // touching ends
        {{0, 0}, {10, 0}, {0, 5}, {10, 5}, false, true, false},       // apart, parallel
        {{0, 0}, {10, 0}, {5, 0}, {20, 0}, true, true, false},        // overlapping on one line
        {{0, 0}, {10, 0}, {11, 0}, {20, 0}, false, true, false},      // on one line, apart
        {{0, 0}, {4, 4}, {5, 0}, {9, 1}, false, false, false},
    };
    for (const Pair& p : pairs) {
        EXPECT_EQ(SegmentsIntersect(p.a1, p.a2, p.b1, p.b2), p.intersect) << p.b1.x << "," << p.b1.y;
        EXPECT_EQ(IsParallel(p.a1, p.a2, p.b1, p.b2), p.parallel) << p.b1.x << "," << p.b1.y;
        EXPECT_EQ(IsPerpendicular(p.a1, p.a2, p.b1, p.b2), p.perpendicular) << p.b1.x << "," << p.b1.y;
    }
    EXPECT_DOUBLE_EQ(Distance({0, 0}, {3, 4}), 5.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance({5, 3}, {0, 0}, {10, 0}), 3.0);   // over the segment
    // The foot of the perpendicular would lie past x = 10, so the distance runs to the end point
    // (10, 0): sides 3 and 4 give 5.
    EXPECT_DOUBLE_EQ(PointSegmentDistance({13, 4}, {0, 0}, {10, 0}), 5.0);  // beyond its end
    EXPECT_EQ(PointSegmentDistance({5, 0}, {0, 0}, {10, 0}), 0.0);
    EXPECT_DOUBLE_EQ(PointSegmentDistance({3, 4}, {0, 0}, {0, 0}), 5.0);    // a point segment
    // The two corners come in no particular order: here x runs from 10 to 0 and y from 0 to 10, so
    // the range must be sorted on each axis.
    EXPECT_TRUE(InBoundingRange({5, 5}, {10, 0}, {0, 10}));
    EXPECT_FALSE(InBoundingRange({11, 5}, {10, 0}, {0, 10}));

    const auto circle = CirclePoints({100, 100}, 40);
    // Twelve steps make a quarter turn, starting at the right and going counter-clockwise on the
    // screen.
    EXPECT_EQ(circle[0], CPoint(140, 100));
    EXPECT_EQ(circle[12], CPoint(100, 60));   // 90 degrees: up on the screen
    EXPECT_EQ(circle[24], CPoint(60, 100));
    EXPECT_EQ(circle[36], CPoint(100, 140));
    // Rounding to whole pixels shifts each coordinate by up to 0.5, so a point can be off by the
    // square root of 0.5, about 0.707.
    for (const CPoint& p : circle) EXPECT_NEAR(Distance(p, {100, 100}), 40.0, 0.71);

    const auto ellipse = MidpointEllipse(CRect(0, 0, 40, 20));  // a = 20, b = 10 about (20, 10)
    ASSERT_FALSE(ellipse.empty());
    // The four extreme points lie on the box's edges themselves, with right = 40 and bottom = 20
    // included.
    for (CPoint p : {CPoint(40, 10), CPoint(0, 10), CPoint(20, 0), CPoint(20, 20)})
        EXPECT_NE(std::find(ellipse.begin(), ellipse.end(), p), ellipse.end()) << p.x << "," << p.y;
    for (const CPoint& p : ellipse) {
        // Scaled by the half-axes, a point on the curve gives 1. Half a pixel too far at the top
        // gives 1.05 squared = 1.10, within the tolerance.
        const double dx = (p.x - 20) / 20.0, dy = (p.y - 10) / 10.0;
        EXPECT_NEAR(dx * dx + dy * dy, 1.0, 0.15) << p.x << "," << p.y;
    }
    // The half-axes of this box are shorter than a pixel, which yields no points at all.
    EXPECT_TRUE(MidpointEllipse(CRect(0, 0, 1, 1)).empty());
}

TEST(CrossHairPicture, SelectedChartsSideBySideWithTheCrossHairAtTheMouse)
{
    InteractionHost host;
    host.compressionTest();
    QTemporaryDir dir;
    CGraph& g = host.chart(CGraph::kQs);
    for (int id : {CGraph::kQs, CGraph::kSlgQ, CGraph::kSlgt}) host.layout(id);
    g.resize(400, 300);
    g.m_style.m_bPrintQs = 1;
    // The middle chart is laid out but not selected, so the picture must skip it and share its 400
    // pixels between the other two, 200 each.
    g.m_style.m_bPrintSlgQ = 0;
    g.m_style.m_bPrintSlgt = 1;
    g.m_ptMouse = CPoint(123, 77);
    g.m_bSavePicture = 1;
    g.m_strPictureFile = dir.filePath(QStringLiteral("cross.bmp"));
    ASSERT_TRUE(g.SaveCrossHairPicture());
    const QImage saved(g.m_strPictureFile);
    ASSERT_EQ(saved.size(), QSize(400, 300));
    // Both ends and a point between are sampled, since the cross-hair has to span the full picture
    // and cross both charts.
    for (int y : {0, 150, 299}) EXPECT_EQ(saved.pixel(123, y), qRgb(0, 0, 0)) << y;
    for (int x : {0, 250, 399}) EXPECT_EQ(saved.pixel(x, 77), qRgb(0, 0, 0)) << x;

    // The left half is the Q-s chart and the right half s-lgt, each as the picture renderer
    // draws it into that half.
    const auto alone = [&](int id, int left) {
        // The image has the full picture size with one half drawn, so its pixels compare with the
        // saved file at the same coordinates.
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        CPainterDC dc(&image, screencaps::dpi());
        dc.SetBkMode(TRANSPARENT);
        host.chart(id).DrawInRect(&dc, left, 0, left + 200, 300);
        dc.Flush();
        return image;
    };
    const QImage qs = alone(CGraph::kQs, 0), slgt = alone(CGraph::kSlgt, 200);
    int differing = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // The cross-hair covers this column and row in the saved picture, and the charts drawn
            // alone do not have it.
            if (x == 123 || y == 77) continue;
            const QRgb want = x < 200 ? qs.pixel(x, y) : slgt.pixel(x, y);
            differing += saved.pixel(x, y) != want;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_NE(qs, slgt);

    // Nothing selected: the cross-hair alone on the background.
    g.m_style.m_bPrintQs = g.m_style.m_bPrintSlgt = 0;
    ASSERT_TRUE(g.SaveCrossHairPicture());
    const QImage bare(g.m_strPictureFile);
    // This point is off both lines of the cross-hair, so it shows the background, while the next
    // one lies on the vertical line.
    EXPECT_EQ(bare.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(bare.pixel(123, 10), qRgb(0, 0, 0));
    // A picture that cannot be written says so.
    g.m_strPictureFile = dir.filePath(QStringLiteral("no/such/folder/cross.bmp"));
    EXPECT_FALSE(g.SaveCrossHairPicture());
}
