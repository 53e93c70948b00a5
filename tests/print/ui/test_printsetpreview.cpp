// The miniature page: paper fitted into the control, the table block, thumbnails, footer
// and page-number box, drawn on a recording device; and the dialog's caption band.
#include "platform/gdi/recordingdc.h"
#include "print/printstyle.h"
#include "print/ui/printsetdialog.h"
#include "print/ui/printsetpreview.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// What one drawing of the miniature left on the recording device, sorted by kind of operation. The
// tests rebuild the expected positions from the frames and look for lines and fills there, so they
// depend on the order in which the view draws.
struct Drawn {
    CRect paper;                 // the white sheet
    std::vector<CRect> frames;   // the two rectangles: page frame, table block
    std::vector<GdiRecord> lines;
    std::vector<CRect> fills;
};

// The view gets a pointer to the caller's style and paints once into client. The default of 170 x
// 240 is narrower in proportion than an A4 sheet standing upright.
Drawn draw(const PrintStyle& style, CRect client = CRect(0, 0, 170, 240))
{
    CPrintSetPreView view;
    view.m_pStyle = &style;
    CRecordingDC dc;
    view.Paint(dc, client);
    Drawn d;
    for (const GdiRecord& r : dc.records()) {
        if (r.op == GdiRecord::FillRect) {
            d.fills.push_back(r.box);
            // The sheet is recognised by its colour. If there were several white fills, the last
            // would count.
            if (r.color == 0xFFFFFF) d.paper = r.box;
        }
        // Kept in drawing order, on which the tests rely: frames[0] is the page frame and
        // frames[1] the table block.
        if (r.op == GdiRecord::Rectangle) d.frames.push_back(r.box);
        if (r.op == GdiRecord::Line) d.lines.push_back(r);
    }
    return d;
}

PrintStyle defaults()
{
    PrintStyle s;
    s.SetDefaults();
    return s;
}

TEST(PagePreview, PaperIsFittedAndCentred)
{
    PrintStyle s = defaults();   // A4 portrait 210 x 297: a wide control gives the height
    const Drawn portrait = draw(s, CRect(0, 0, 200, 240));
    EXPECT_EQ(portrait.paper.top, 6);
    EXPECT_EQ(portrait.paper.bottom, 234);
    // A border of 6 on both sides leaves 240 - 12 = 228 for the height. The width is 228 * 210 /
    // 297 = 161.2, cut to 161, and the left edge is (200 - 161) / 2 = 19.
    const int w = int(228 * 210.0 / 297.0);
    EXPECT_EQ(portrait.paper.Width(), w);
    EXPECT_EQ(portrait.paper.left, (200 - w) / 2);
    const Drawn narrow = draw(s);   // 170 x 240 is narrower than the sheet: it gives the width
    EXPECT_EQ(narrow.paper.left, 6);
    EXPECT_EQ(narrow.paper.right, 164);

    s.m_fPaperWidth = 297;
    s.m_fPaperHeight = 210;
    const Drawn landscape = draw(s);
    EXPECT_EQ(landscape.paper.left, 6);
    EXPECT_EQ(landscape.paper.right, 164);
    // The width is 170 - 12 = 158, so the height is 158 * 210 / 297 = 111.7, cut to 111, and the
    // top is (240 - 111) / 2 = 64.
    const int h = int(158 * (210.0 / 297.0));
    EXPECT_EQ(landscape.paper.Height(), h);
    EXPECT_EQ(landscape.paper.top, (240 - h) / 2);
}

TEST(PagePreview, TableBlockHeightFollowsTheSummaryOptions)
{
    const struct {
        // With the row height of 6 the plain block is 6 high. The simple summary adds 6 and the
        // level increment 3, so both together give 15.
        int simple, increment, height;
    } cases[] = {{0, 0, 6}, {1, 0, 12}, {0, 1, 9}, {1, 1, 15}};
    for (const auto& c : cases) {
        PrintStyle s = defaults();   // row height 6 mm
        s.m_bSimpleSummary = c.simple;
        s.m_bLevelIncrement = c.increment;
        const Drawn d = draw(s);
        ASSERT_GE(d.frames.size(), 2u);
        EXPECT_EQ(d.frames[1].Height(), c.height) << c.simple << c.increment;
        // Row lines every half row height down the block.
        int rows = 0;
        for (const GdiRecord& l : d.lines)
            if (l.from.y == l.to.y && l.from.x == d.frames[1].left && l.from.y >= d.frames[1].top &&
                l.from.y <= d.frames[1].bottom - 3)
                ++rows;
        // A block of 15 has lines at 0, 3, 6, 9 and 12 below its top, which is five. The bottom
        // edge is not counted.
        EXPECT_EQ(rows, c.height / 3) << c.simple << c.increment;
    }
}

TEST(PagePreview, SquareThumbnailOfLayoutZeroInATallArea)
{
    PrintStyle s = defaults();
    s.m_nCurveLayout = 0;
    s.m_nAspect = 1;
    CRecordingDC dc;
    CPrintSetPreView view;
    view.m_pStyle = &s;
    view.Paint(dc, CRect(0, 0, 170, 240));
    // The thumbnail's axes start 4 units inside its cell: find the vertical axis.
    const Drawn d = draw(s);
    // The view does not report its inner areas, so they are rebuilt from the frames: A is the
    // content area and K the cell left for the curve below the table block. A change to the view's
    // spacing has to be repeated here.
    const CRect B = d.frames[1];
    const CRect A(B.left, B.top - 4, B.right, d.frames[0].bottom + 8);
    const CRect K(A.left + 4, B.bottom + 4, A.right - 4, A.bottom - 12);
    // The test means something only in a cell taller than wide, where a square has to be centred
    // vertically.
    ASSERT_GT(K.Height(), K.Width());
    // The square's side is the cell's width and the spare height is halved. A cell 100 wide and
    // 140 high would put the square 20 below its top.
    const int top = K.top + (K.Height() - K.Width()) / 2;
    bool axis = false;
    for (const GdiRecord& l : d.lines)
        if (l.from.x == K.left + 4 && l.from.y == top + 4 && l.to.x == K.left + 4) axis = true;
    EXPECT_TRUE(axis);
}

TEST(PagePreview, PageNumberBoxAndFooterRule)
{
    PrintStyle s = defaults();   // page numbers on every page, at the right
    s.m_bPrintFooter = 1;
    const Drawn d = draw(s);
    // The page-number box is the last fill drawn, so back() finds it. It is 3 x 3 and sits at the
    // right, 1 above the bottom of the content area.
    const CRect& black = d.fills.back();
    const CRect A(d.frames[1].left, d.frames[1].top - 4, d.frames[1].right, d.frames[0].bottom + 8);
    EXPECT_EQ(black, CRect(A.right - 3, A.bottom - 4, A.right, A.bottom - 1));
    bool footer = false;
    for (const GdiRecord& l : d.lines)
        if (l.from.y == A.bottom - 6 && l.to.y == A.bottom - 6 && l.from.x == A.left) footer = true;
    EXPECT_TRUE(footer);

    s.m_nPageNumberMode = 0;
    // Mode 0 takes away exactly one fill, the box. The sheet and the other fills stay.
    EXPECT_EQ(draw(s).fills.size(), d.fills.size() - 1);
}

// A row height of 0 or below gives a loop over rows no step forward, margins of 200 + 200 exceed
// the 210 wide sheet, and a side of 0 spoils the ratio of the sides.
TEST(PagePreview, DegenerateSizesStillFinish)
{
    const struct {
        int rowHeight, marginLeft, marginRight;
        float width, height;
    } cases[] = {{1, 25, 25, 210, 297}, {0, 25, 25, 210, 297}, {6, 200, 200, 210, 297}, {6, 25, 25, 0, 297},
                 {6, 25, 25, 210, 0}, {-5, 25, 25, 210, 297}};
    QElapsedTimer clock;
    clock.start();
    for (const auto& c : cases) {
        PrintStyle s = defaults();
        s.m_nRowHeight = c.rowHeight;
        s.m_nMarginLeft = c.marginLeft;
        s.m_nMarginRight = c.marginRight;
        s.m_fPaperWidth = c.width;
        s.m_fPaperHeight = c.height;
        for (int layout = 0; layout < 4; ++layout) {
            s.m_nCurveLayout = layout;
            draw(s);
            // In a 20 x 20 control the border of 6 leaves 8 for the sheet, so the inner areas can
            // turn out empty or negative.
            draw(s, CRect(0, 0, 20, 20));
        }
    }
    // 6 styles, 4 layouts and 2 sizes make 48 drawings. The limit is wide and is meant for loops
    // that run far too long, not for measuring speed.
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(CaptionBand, RunsFromTheFirstColourTowardsTheSecond)
{
    CRecordingDC dc;
    CPrintSetDialog::DrawGradientBand(dc, CRect(0, 0, 100, 25), RGB(103, 124, 217), RGB(236, 233, 216), false);
    const std::vector<GdiRecord> strips = dc.ofKind(GdiRecord::FillRect);
    // One strip for each x from 0 to 100, the right edge included, which is why a band 100 wide
    // has 101.
    ASSERT_EQ(strips.size(), 101u);   // left to right inclusive
    EXPECT_EQ(strips.front().color, RGB(103, 124, 217));
    EXPECT_EQ(strips.front().box, CRect(0, 0, 1, 25));
    // Strip 50 is half way, with the halves cut towards zero: red 133 / 2 gives 66, green 109 / 2
    // gives 54, and blue, which falls by 1, does not change yet.
    EXPECT_EQ(strips[50].color, RGB(103 + 66, 124 + 54, 217 + 0));
    EXPECT_EQ(strips.back().color, RGB(236, 233, 216));
}

} // namespace
