/*
 * Checks a drawing context that follows the Win32 GDI rules, through two implementations of it.
 * CPainterDC draws into a QImage or over a QPainter, and its results are judged by pixels;
 * CRecordingDC logs each primitive with the state it was drawn with, so placement, mapping and
 * selected objects can be compared exactly. The pixel tests keep the context in an inner scope, so
 * that it has ended before the image is read. Expected text sizes come from gdifont, the source of
 * the fonts and metrics that the contexts are held to.
 */
#include "platform/gdi/fontresolver.h"
#include "platform/gdi/painterdc.h"
#include "platform/gdi/recordingdc.h"
#include "platform/gdi/screencaps.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

QImage whiteImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The grey value is weighted, so colours count as well as black: pure red gives 255 * 11 / 32 = 87
// and is dark.
bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// Bounding box of the non-white pixels, Win32 style (exclusive right and bottom).
CRect inkBox(const QImage& img)
{
    // The minimum starts past the image and the maximum before it, so the first inked pixel sets
    // all four. If r is still -1 at the end, nothing was drawn and the box is empty.
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                l = std::min(l, x); t = std::min(t, y);
                r = std::max(r, x); b = std::max(b, y);
            }
    // The largest inked position gets 1 added to make the side exclusive: ink in columns 2 to 11
    // gives left 2 and right 12.
    return r < 0 ? CRect() : CRect(l, t, r + 1, b + 1);
}

} // namespace

// Each select or set call hands back what was in force before, which is how callers restore a
// context. The first calls therefore also reveal the defaults: text colour 0 and an OPAQUE
// background.
TEST(GdiDC, SelectReturnsThePreviousObject)
{
    CRecordingDC dc;
    const CPen red(PS_DOT, 2, RGB(255, 0, 0));
    const CPen first = dc.SelectObject(red);
    EXPECT_EQ(dc.SelectObject(first), red);
    EXPECT_EQ(dc.GetCurrentPen(), first);

    const CFont font(QStringLiteral("Arial"), 14, FW_SEMIBOLD);
    const CFont oldFont = dc.SelectObject(font);
    EXPECT_EQ(dc.SelectObject(oldFont), font);

    const CBrush brush(RGB(1, 2, 3));
    const CBrush oldBrush = dc.SelectObject(brush);
    EXPECT_EQ(dc.SelectObject(CBrush::Hollow()), brush);
    EXPECT_TRUE(dc.GetCurrentBrush().hollow);
    (void)oldBrush;

    EXPECT_EQ(dc.SetTextColor(0x123456), 0u);
    EXPECT_EQ(dc.SetTextColor(0), 0x123456u);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    // Red goes into the lowest byte, so the hexadecimal value reads blue, green, red.
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), 0x332211u);
}

TEST(GdiDC, LinesLeaveOutTheirLastPixelAlsoWhenChained)
{
    QImage img = whiteImage(20, 20);
    {
        CPainterDC dc(&img);
        dc.SelectObject(CPen(PS_SOLID, 0, 0));
        dc.MoveTo(0, 0);
        dc.LineTo(10, 0);
        dc.LineTo(10, 10);   // chained: drawn as one polyline
        dc.MoveTo(0, 15);
        dc.LineTo(5, 15);
    }
    // Pixel 10 is included although the first line stops before it: the second line starts at (10,
    // 0) and draws it. The end of the chain, (10, 10), stays white.
    for (int x = 0; x <= 10; ++x) EXPECT_TRUE(dark(img, x, 0)) << x;
    for (int y = 0; y < 10; ++y) EXPECT_TRUE(dark(img, 10, y)) << y;
    EXPECT_FALSE(dark(img, 10, 10));
    EXPECT_FALSE(dark(img, 11, 0));
    for (int x = 0; x < 5; ++x) EXPECT_TRUE(dark(img, x, 15));
    EXPECT_FALSE(dark(img, 5, 15));
}

TEST(GdiDC, BoxesAreExclusiveOnTheRightAndBottom)
{
    // Size 9 gives the box (5, 6, 14, 15), whose last inked column is 13 and last row 14. Both
    // ways of drawing must fill the box to exactly these sides, outline included.
    for (int size : {9, 80}) {  // a marker stamp and a direct ellipse
        QImage img = whiteImage(100, 100);
        {
            CPainterDC dc(&img);
            dc.SelectObject(CPen(PS_SOLID, 1, 0));
            dc.SelectObject(CBrush(RGB(255, 0, 0)));
            dc.Ellipse(5, 6, 5 + size, 6 + size);
        }
        EXPECT_EQ(inkBox(img), CRect(5, 6, 5 + size, 6 + size)) << size;
        EXPECT_EQ(img.pixel(5 + size / 2, 6 + size / 2), qRgb(255, 0, 0)) << size;
    }
    QImage img = whiteImage(30, 30);
    {
        CPainterDC dc(&img);
        dc.FillSolidRect(CRect(2, 3, 12, 8), RGB(0, 0, 255));
    }
    EXPECT_EQ(inkBox(img), CRect(2, 3, 12, 8));
    EXPECT_EQ(img.pixel(2, 3), qRgb(0, 0, 255));
}

// Markers and short segments are copied from kept stamps into image targets; a context over a
// painter draws them itself. Every run length of a stamp's rows must come out the same.
TEST(GdiDC, CopiedStampsEqualThePaintersOwnDrawing)
{
    // Runs the same shapes once on an image target and once over a painter, and returns both
    // images for comparison. Each context ends before its image is handed back.
    const auto draw = [](const std::function<void(CDC&)>& shapes) {
        QImage copied = whiteImage(80, 80), painted = whiteImage(80, 80);
        {
            CPainterDC dc(&copied);
            shapes(dc);
        }
        {
            QPainter painter(&painted);
            CPainterDC dc(&painter);
            shapes(dc);
        }
        return std::pair{copied, painted};
    };
    for (int width : {1, 3}) {
        // The marker grows one pixel at a time so that no width of a stamp row is passed over; at
        // size 24 it reaches column 43, well inside the 80-pixel image.
        for (int size = 1; size <= 24; ++size) {
            const auto [copied, painted] = draw([&](CDC& dc) {
                dc.SelectObject(CPen(PS_SOLID, width, RGB(0, 0, 255)));
                dc.SelectObject(CBrush(RGB(255, 0, 0)));
                dc.Ellipse(20, 21, 20 + size, 21 + size);
            });
            EXPECT_EQ(copied, painted) << "marker " << size << " pen " << width;
        }
        // The segments run from the centre in all directions and stay between 16 and 64. Steps of
        // 3 from -24 pass through 0, so level lines are covered, and so is the segment of no
        // length at dx = dy = 0, on which both ways must agree too.
        for (int dy = -24; dy <= 24; dy += 3) {
            for (int dx = -24; dx <= 24; ++dx) {
                const auto [copied, painted] = draw([&](CDC& dc) {
                    dc.SelectObject(CPen(PS_SOLID, width, RGB(0, 128, 0)));
                    dc.MoveTo(40, 40);
                    dc.LineTo(40 + dx, 40 + dy);
                });
                EXPECT_EQ(copied, painted) << "segment " << dx << "," << dy << " pen " << width;
            }
        }
    }
}

// The outline is still drawn with the default pen: (10, 0) is the top of the 21-pixel circle and
// (10, 10) its centre.
TEST(GdiDC, HollowBrushLeavesTheInsideAlone)
{
    QImage img = whiteImage(30, 30);
    {
        CPainterDC dc(&img);
        dc.SelectObject(CBrush::Hollow());
        dc.Ellipse(0, 0, 21, 21);
    }
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_TRUE(dark(img, 10, 0));
}

TEST(GdiDC, PenStylesDashAndWidePensDrawSolid)
{
    QImage img = whiteImage(60, 10);
    {
        CPainterDC dc(&img);
        dc.SelectObject(CPen(PS_DOT, 0, 0));
        dc.MoveTo(0, 1);
        dc.LineTo(60, 1);
        dc.SelectObject(CPen(PS_DOT, 3, 0));  // wide: solid
        dc.MoveTo(0, 6);
        dc.LineTo(60, 6);
    }
    // A dotted line should ink roughly half of its 60 pixels, so the count is only bounded,
    // between 21 and 39. The solid line may miss up to two pixels.
    int dotted = 0, wide = 0;
    for (int x = 0; x < 60; ++x) {
        dotted += dark(img, x, 1);
        wide += dark(img, x, 6);
    }
    EXPECT_GT(dotted, 20);
    EXPECT_LT(dotted, 40);
    EXPECT_GE(wide, 58);
}

TEST(GdiDC, PositiveFontHeightIsTheCellHeight)
{
    // The font can come out up to 2 pixels lower than asked, but never higher, since a taller font
    // would overrun the cell height that callers lay out with.
    for (int h : {12, 14, 15, 20}) {
        for (const char* face : {"Times New Roman", "Arial", "宋体"}) {
            const QFontMetrics& fm = gdifont::metrics(CFont(QString::fromUtf8(face), h, FW_SEMIBOLD));
            EXPECT_LE(fm.height(), h) << face << h;
            EXPECT_GE(fm.height(), h - 2) << face << h;
        }
    }
    CRecordingDC dc;
    dc.SelectObject(CFont(QStringLiteral("Arial"), 15));
    // The height of a text is that of its font, whatever the characters.
    EXPECT_EQ(dc.GetTextExtent(QStringLiteral("0")).cy, gdifont::metrics(CFont(QStringLiteral("Arial"), 15)).height());
    EXPECT_EQ(gdifont::familyFor(QStringLiteral("宋体")), QStringLiteral("Noto Serif CJK SC"));
}

// Texts are measured once per font: alternating fonts and more texts than the cache holds
// still give every text the width of its own font.
TEST(GdiDC, TextExtentsStayThoseOfTheirOwnFont)
{
    const CFont fonts[] = {CFont(QStringLiteral("Arial"), 15), CFont(QStringLiteral("Arial"), 20, FW_BOLD),
                           CFont(QStringLiteral("宋体"), 14)};
    CRecordingDC dc;
    // Each round measures 715 numbers in three fonts, 2145 pairs of text and font. The second
    // round asks for the same pairs again, after many others have gone through the cache.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 5000; i += 7) {
            for (const CFont& font : fonts) {
                const QString text = QString::number(i) + QStringLiteral("kN 荷载");
                // The font changes before every measurement while the text stays the same, so a
                // width kept by text alone would be caught at once.
                dc.SelectObject(font);
                ASSERT_EQ(dc.GetTextExtent(text).cx, gdifont::metrics(font).horizontalAdvance(text))
                    << font.face.toStdString() << font.height << text.toStdString();
            }
        }
    }
}

// Texts are laid out once and drawn from the kept layout: every pixel stays the one the
// painter's own text drawing gives, the first time and the next.
TEST(GdiDC, KeptTextLayoutsDrawThePaintersPixels)
{
    // The last font has a negative height, which in GDI means the character height without the
    // internal leading, so that way of sizing is covered as well.
    const CFont fonts[] = {CFont(QStringLiteral("Arial"), 15), CFont(QStringLiteral("Times New Roman"), 20, FW_BOLD),
                           CFont(QStringLiteral("宋体"), 14), CFont(QStringLiteral("Arial"), -13)};
    const QString texts[] = {QStringLiteral("lgQ(kN)"), QStringLiteral("s(mm)"), QStringLiteral("0.25"),
                             QStringLiteral("等效Q-s曲线"), QStringLiteral("δ(mm) 1000")};
    for (const CFont& font : fonts) {
        for (const QString& text : texts) {
            QImage expected = whiteImage(160, 40);
            {
                QPainter p(&expected);
                p.setFont(gdifont::resolve(font));
                p.setPen(Qt::black);
                // QPainter places text by its baseline, TextOut by its top-left corner, so the
                // ascent is added to y = 5 here to put both at the same place.
                p.drawText(QPoint(7, 5 + gdifont::metrics(font).ascent()), text);
            }
            // Round 0 meets the layout new, round 1 uses the kept one. The image starts white each
            // time, so a round cannot pass on the pixels of the round before.
            for (int round = 0; round < 2; ++round) {
                QImage drawn = whiteImage(160, 40);
                {
                    CPainterDC dc(&drawn);
                    dc.SelectObject(font);
                    dc.SetBkMode(TRANSPARENT);
                    dc.TextOut(7, 5, text);
                }
                EXPECT_TRUE(drawn == expected) << font.face.toStdString() << font.height << ' '
                                               << text.toStdString() << " round " << round;
            }
        }
    }
}

// The recorder notes the top-left corner of the text whatever the alignment. For a point at (50,
// 40), right alignment moves x back by the full width and centring by half of it; the baseline
// moves y up by the ascent and the bottom by the whole height.
TEST(GdiDC, TextIsPlacedByItsAlignmentPoint)
{
    CRecordingDC dc;
    dc.SelectObject(CFont(QStringLiteral("Arial"), 20));
    const GdiTextMetrics tm = dc.GetTextMetrics();
    const int w = dc.GetTextExtent(QStringLiteral("Ab")).cx;
    dc.TextOut(50, 40, QStringLiteral("Ab"));
    dc.SetTextAlign(TA_BASELINE | TA_RIGHT);
    dc.TextOut(50, 40, QStringLiteral("Ab"));
    dc.SetTextAlign(TA_BOTTOM | TA_CENTER);
    dc.TextOut(50, 40, QStringLiteral("Ab"));
    const auto texts = dc.ofKind(GdiRecord::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].from, CPoint(50, 40));
    EXPECT_EQ(texts[1].from, CPoint(50 - w, 40 - tm.ascent));
    EXPECT_EQ(texts[2].from, CPoint(50 - w / 2, 40 - tm.height));

    // The painted glyphs start at the top-left corner, not above it.
    QImage img = whiteImage(80, 60);
    {
        CPainterDC pdc(&img);
        pdc.SetBkMode(TRANSPARENT);
        pdc.SelectObject(CFont(QStringLiteral("Arial"), 20));
        pdc.TextOut(10, 20, QStringLiteral("E"));
    }
    const CRect ink = inkBox(img);
    // The cell height is 20, so a glyph drawn from y = 20 must keep its ink between 20 and 40. Ink
    // above 20 would mean that the point was taken as the baseline.
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 40);
    EXPECT_GE(ink.left, 10);
}

TEST(GdiDC, DrawTextCentresASingleLine)
{
    CRecordingDC dc;
    dc.SelectObject(CFont(QStringLiteral("Arial"), 20));
    const CSize ext = dc.GetTextExtent(QStringLiteral("Title"));
    CRect rc(0, 0, 200, 40);
    // Vertical centring goes with DT_SINGLELINE in GDI. The free space is halved on each axis,
    // with integer division.
    dc.DrawText(QStringLiteral("Title"), rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const GdiRecord* t = dc.findText(QStringLiteral("Title"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->from, CPoint((200 - ext.cx) / 2, (40 - ext.cy) / 2));

    // Starts with no width, so the width found afterwards comes from the call. DT_CALCRECT only
    // measures, which is why the log still holds the single record of the title.
    CRect calc(10, 10, 10, 10);
    dc.DrawText(QStringLiteral("a&b"), calc, DT_CALCRECT);  // '&' is a prefix, not shown
    EXPECT_EQ(calc.Width(), dc.GetTextExtent(QStringLiteral("ab")).cx);
    EXPECT_EQ(dc.records().size(), 1u);
}

// A point maps as (logical - window origin) * viewport extent / window extent + viewport origin.
// For (600, 300) that is 500 * 100 / 1000 + 10 = 60 and 200 * -100 / 1000 + 20 = 0.
TEST(GdiDC, WindowAndViewportMapLogicalToDeviceUnits)
{
    CRecordingDC dc;
    // Set before the extents, because in Win32 they only take effect in a mode that allows them.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(100, 100);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportOrg(10, 20);
    dc.SetViewportExt(100, -100);  // y up
    EXPECT_EQ(dc.LPtoDP(CPoint(600, 300)), CPoint(60, 0));
    dc.SelectObject(CPen(PS_SOLID, 30, 0));
    dc.MoveTo(100, 100);
    dc.LineTo(1100, 100);
    const auto lines = dc.ofKind(GdiRecord::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, CPoint(10, 20));
    EXPECT_EQ(lines[0].to, CPoint(110, 20));
    // Pen widths are scaled too: 30 logical units at 100 / 1000 are 3 pixels.
    EXPECT_EQ(lines[0].pen.width, 3);
}

TEST(GdiDC, RecorderLogsTheStateOfEachPrimitive)
{
    CRecordingDC dc;
    dc.SelectObject(CPen(PS_DASH, 1, RGB(0, 0, 255)));
    dc.SelectObject(CBrush(RGB(0, 255, 0)));
    dc.SelectObject(CFont(QStringLiteral("Times New Roman"), 15, FW_SEMIBOLD));
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(1, 2);
    dc.LineTo(3, 4);
    dc.Ellipse(0, 0, 8, 8);
    dc.TextOut(5, 6, QStringLiteral("δ(mm)"));
    // MoveTo leaves no record, so the line, the ellipse and the text are the only three, in
    // drawing order.
    ASSERT_EQ(dc.records().size(), 3u);
    const GdiRecord& line = dc.records()[0];
    EXPECT_EQ(line.pen, CPen(PS_DASH, 1, RGB(0, 0, 255)));
    EXPECT_EQ(line.from, CPoint(1, 2));
    EXPECT_EQ(line.to, CPoint(3, 4));
    EXPECT_EQ(dc.records()[1].box, CRect(0, 0, 8, 8));
    EXPECT_EQ(dc.records()[1].brush, CBrush(RGB(0, 255, 0)));
    const GdiRecord& text = dc.records()[2];
    EXPECT_EQ(text.text, QStringLiteral("δ(mm)"));
    EXPECT_EQ(text.color, RGB(255, 0, 0));
    EXPECT_EQ(text.font.height, 15);
    EXPECT_EQ(text.font.weight, FW_SEMIBOLD);
    // The green brush selected above does not appear here: under TRANSPARENT the text's record has
    // a hollow brush.
    EXPECT_TRUE(text.brush.hollow);
    // Neither the ellipse nor the text moves the current position; it stays where the line ended.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(3, 4));
}

// 96 dots per inch over 25.4 mm are 3.7795 pixels per mm, and the sizes below are cut to whole
// pixels: 0.3 mm gives 1.13 and so 1, half of 2.5 mm gives 4.72 and so 4.
TEST(GdiDC, DeviceCapsGiveTheMillimetreDensityOf96Dpi)
{
    CRecordingDC dc(96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_NEAR(double(dc.GetDeviceCaps(HORZRES)) / dc.GetDeviceCaps(HORZSIZE), 3.7795, 1e-3);
    screencaps::setFixedDpi(96);
    EXPECT_NEAR(screencaps::pixelsPerMm(), 3.7795, 1e-3);
    EXPECT_EQ(int(0.3 * screencaps::pixelsPerMm()), 1);
    EXPECT_EQ(int(2.5 * screencaps::pixelsPerMm() * 0.5), 4);
    // The setting outlives this test, so the 96 must not stay for those that run after it. The
    // checks above are EXPECT ones, so this line is reached even when one of them fails.
    screencaps::setFixedDpi(0);
}
