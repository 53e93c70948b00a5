#pragma once
// The device context over a QPainter: screen memory bitmaps, pictures and later the printer.
// Lines and rectangles are aliased so that pixels land where GDI puts them; chained LineTo
// calls with one pen are drawn as one polyline, and point markers and short segments come from
// a small cache of pre-drawn stamps, written straight into an image target, so that curves of
// many thousand readings stay fast.

#include "platform/gdi/cdc.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

class QStaticText;

class CPainterDC : public CDC {
public:
    // Draws with an active painter that the caller owns; dpi is the device's resolution.
    explicit CPainterDC(QPainter* painter, int dpi = 96);
    // Draws into an image that the caller owns (its whole area, from (0, 0)).
    explicit CPainterDC(QImage* image, int dpi = 96);
    ~CPainterDC() override;

    void Flush() override;
    QPainter* painter() const { return m_painter; }

protected:
    void devLine(QPoint from, QPoint to, const CPen& pen) override;
    void devEllipse(const CRect& box, const CPen& pen, const CBrush& brush) override;
    void devRectangle(const CRect& box, const CPen& pen, const CBrush& brush) override;
    void devFillRect(const CRect& box, COLORREF color) override;
    void devPixel(QPoint p, COLORREF color) override;
    void devText(QPoint topLeft, const QString& text, const CFont& font, COLORREF color,
                 bool opaque, COLORREF bkColor) override;

private:
    // The kept layout of the text in the font, null when the painter draws it itself.
    static const QStaticText* staticText(const QFont& font, const QString& text);
    // A shape drawn once by the painter and replayed pixel by pixel: the pixels it set,
    // relative to the shape's anchor, all fully opaque. Aliased shapes at whole-pixel
    // positions rasterise the same wherever they are placed, so the replay equals drawing.
    struct PixelStamp {
        // A row's run of set pixels: where it starts from the anchor, and its colours.
        struct Run {
            int dx = 0, dy = 0;
            int first = 0, count = 0;  // into colours
        };
        int left = 0, top = 0, right = 0, bottom = 0;  // box of the pixels around the anchor
        std::vector<Run> runs;
        std::vector<QRgb> colours;
        bool replayable = true;                         // no pixel was partly covered
    };
    static PixelStamp collectStamp(const QImage& scratch, QPoint anchor);
    // The stamp's pixels written straight into the target image, when the painter draws
    // there unclipped and untransformed and the stamp lies wholly inside; false otherwise.
    bool replay(const PixelStamp& stamp, QPoint at);
    const PixelStamp& lineStamp(QPoint from, QPoint to, const CPen& pen);
    const PixelStamp& makeLineStamp(QPoint d, const CPen& pen);

    void setup();
    void applyPen(const CPen& pen);
    void drawEllipseDirect(QPainter& p, const CRect& box, const CPen& pen, const CBrush& brush);

    QImage* m_image = nullptr;  // the target image when this context owns the painter
    uchar* m_bits = nullptr;
    QSize m_imageSize;
    qsizetype m_stride = 0;
    bool m_direct = false;  // stamps may be written straight into m_image
    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter = nullptr;

    std::vector<QPoint> m_pending;  // a polyline being collected
    CPen m_pendingPen;
    bool m_penValid = false;
    CPen m_appliedPen;

    // The stamps depend on the pen, brush and size alone: they are kept for every context of
    // the thread, so that a chart painted again draws none of them anew.
    using StampKey = std::tuple<int, int, COLORREF, bool, COLORREF, int, int>;
    struct Marker {
        QImage image;
        PixelStamp pixels;
    };
    // Short single segments, by pen and extent; the segments of the pen drawn last are found
    // by their extent at once, since a curve draws thousands of them.
    static constexpr int kShortSegment = 24;
    static constexpr int kSegmentSpan = 2 * kShortSegment + 1;
    using LineKey = std::tuple<int, int, COLORREF, int, int>;
    struct StampCache {
        std::map<StampKey, Marker> markers;
        const Marker* lastMarker = nullptr;  // a curve draws one marker over and over
        StampKey lastMarkerKey;
        std::map<LineKey, PixelStamp> lines;
        CPen segmentPen;
        std::vector<const PixelStamp*> segments;  // kSegmentSpan squared, by extent
    };
    static constexpr size_t kKeptSegments = 4 * kSegmentSpan * kSegmentSpan;
    static constexpr size_t kKeptMarkers = 256;
    static StampCache& stamps();
    // The cache of the thread that draws with this context, found once instead of per stamp.
    StampCache& m_stamps = stamps();
};
