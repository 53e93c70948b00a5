/*
 * Carries out the device-level drawing of CDC with a QPainter, either a caller's or one of its own
 * on an image. Connected lines of one pen gather in m_pending until Flush() draws them, so the
 * other drawing calls flush first to keep the drawing order. Short lines and small ellipses are
 * drawn once into a stamp; replay() copies its pixels straight into the image where that is
 * possible, and otherwise the painter draws.
 */
#include "platform/gdi/painterdc.h"

#include "platform/gdi/fontresolver.h"

#include <QHash>
#include <QPaintEngine>
#include <QRawFont>
#include <QStaticText>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

QColor qcolor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// GDI's cosmetic dash patterns, in pixels (on, off, ...).
QList<qreal> dashPattern(int style)
{
    switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    // An empty list leaves the pen solid, for PS_SOLID and for any style not listed.
    default: return {};
    }
}

// A stamp's run of a few pixels, copied in blocks of four or two without a call of memcpy:
// the last block may cover pixels already written, with the same colours.
void copyRun(QRgb* to, const QRgb* from, int count)
{
    // For a count of 6 the loop copies pixels 0 to 3 and the last block 2 to 5; for 3, the branch
    // below copies 0 to 1 and then 1 to 2.
    if (count >= 4) {
        for (int i = 0; i + 4 < count; i += 4) std::memcpy(to + i, from + i, 4 * sizeof(QRgb));
        std::memcpy(to + count - 4, from + count - 4, 4 * sizeof(QRgb));
    } else if (count >= 2) {
        std::memcpy(to, from, 2 * sizeof(QRgb));
        std::memcpy(to + count - 2, from + count - 2, 2 * sizeof(QRgb));
    } else if (count == 1) {
        *to = *from;
    }
}

QPen qpen(const CPen& pen)
{
    if (pen.style == PS_NULL) return QPen(Qt::NoPen);
    QPen p(qcolor(pen.color));
    if (pen.width <= 1) {
        // The thinnest pen: one pixel, the end point left out as LineTo does.
        p.setWidth(0);
        p.setCosmetic(true);
        p.setCapStyle(Qt::FlatCap);
        const QList<qreal> dashes = dashPattern(pen.style);
        if (!dashes.isEmpty()) p.setDashPattern(dashes);
    } else {
        // Wide pens are solid whatever their style, with round ends and joins.
        p.setWidth(pen.width);
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
    }
    return p;
}

} // namespace

CPainterDC::CPainterDC(QPainter* painter, int dpi) : CDC(dpi), m_painter(painter) { setup(); }

// Only the two 32-bit formats whose pixels can be written as QRgb get direct access; for others
// m_bits stays null and everything goes through the painter. The image must outlive this context,
// which keeps pointers to it and its pixels.
CPainterDC::CPainterDC(QImage* image, int dpi)
    : CDC(dpi),
      m_image(image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied
                  ? image : nullptr),
      m_bits(m_image ? m_image->bits() : nullptr),
      m_imageSize(m_image ? m_image->size() : QSize()),
      m_stride(m_image ? m_image->bytesPerLine() : 0),
      m_ownPainter(std::make_unique<QPainter>(image)),
      m_painter(m_ownPainter.get())
{
    setup();
}

// Draws the last gathered lines, which would otherwise be lost, so a caller's painter must still
// be active here.
CPainterDC::~CPainterDC() { Flush(); }

// Decides once whether pixels may be copied past the painter: a copy equals the painter's output
// only without clipping, opacity, another composition mode or a transform.
void CPainterDC::setup()
{
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    // The painter of an image context is this context's own: unclipped and untransformed for
    // its whole life (a caller that draws on it directly restores what it changed).
    m_direct = m_bits != nullptr && !m_painter->hasClipping() && m_painter->opacity() == 1.0
               && m_painter->compositionMode() == QPainter::CompositionMode_SourceOver
               && m_painter->worldTransform().type() == QTransform::TxNone;
}

// Sets the painter's pen only when it changes. Code that sets the pen by another way must clear
// m_penValid, or a later line would be drawn with the wrong pen.
void CPainterDC::applyPen(const CPen& pen)
{
    if (m_penValid && m_appliedPen == pen) return;
    m_painter->setPen(qpen(pen));
    m_appliedPen = pen;
    m_penValid = true;
}

// Gathers the drawn pixels of a scratch image into horizontal runs, placed relative to the anchor,
// with all colours in one list. Pixels at x = 3, 4, 5 and 8 of the first row give a run of 3
// starting at colour 0 and a run of 1 starting at colour 3. The bounding box's right and bottom
// are exclusive.
CPainterDC::PixelStamp CPainterDC::collectStamp(const QImage& scratch, QPoint anchor)
{
    PixelStamp stamp;
    stamp.left = stamp.top = std::numeric_limits<int>::max();
    stamp.right = stamp.bottom = std::numeric_limits<int>::min();
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            const QRgb v = row[x];
            if (qAlpha(v) == 0) continue;
            // A half-transparent pixel would need blending, which a plain copy does not do.
            if (qAlpha(v) != 255) stamp.replayable = false;
            const QPoint at(x - anchor.x(), y - anchor.y());
            const bool continues = x > 0 && qAlpha(row[x - 1]) != 0;
            if (!continues) stamp.runs.push_back({at.x(), at.y(), int(stamp.colours.size()), 0});
            ++stamp.runs.back().count;
            stamp.colours.push_back(v);
            stamp.left = std::min(stamp.left, at.x());
            stamp.top = std::min(stamp.top, at.y());
            stamp.right = std::max(stamp.right, at.x() + 1);
            stamp.bottom = std::max(stamp.bottom, at.y() + 1);
        }
    }
    // Without pixels the box still holds the integer extremes, which would overflow when replay()
    // adds a position.
    if (stamp.colours.empty()) stamp.left = stamp.top = stamp.right = stamp.bottom = 0;
    return stamp;
}

// Copies the stamp with its anchor at the given point. A false result means that nothing was drawn
// and the caller has to draw by itself.
bool CPainterDC::replay(const PixelStamp& stamp, QPoint at)
{
    if (!stamp.replayable || !m_direct) return false;
    // The runs are copied without clipping, so a stamp that reaches over an edge is left to the
    // painter.
    if (at.x() + stamp.left < 0 || at.y() + stamp.top < 0 || at.x() + stamp.right > m_imageSize.width()
        || at.y() + stamp.bottom > m_imageSize.height())
        return false;
    const qsizetype stride = m_stride;
    // The stride counts bytes, hence the byte pointer; a run's dy and dx may be negative, as in a
    // line going up or left.
    uchar* const origin = m_bits + at.y() * stride;
    const QRgb* const colours = stamp.colours.data();
    for (const PixelStamp::Run& run : stamp.runs) {
        auto* row = reinterpret_cast<QRgb*>(origin + run.dy * stride) + at.x() + run.dx;
        copyRun(row, colours + run.first, run.count);
    }
    return true;
}

CPainterDC::StampCache& CPainterDC::stamps()
{
    // One cache per thread, so it needs no lock.
    thread_local StampCache cache;
    return cache;
}

// Finds the stamp for a segment by its offset alone, since equal offsets draw equal pixels
// wherever they start. The table serves one pen at a time and is emptied when the pen changes.
// Both parts of the offset must lie within kShortSegment of zero, as Flush() checks; adding
// kShortSegment makes them indices, so (-kShortSegment, -kShortSegment) is entry 0.
const CPainterDC::PixelStamp& CPainterDC::lineStamp(QPoint from, QPoint to, const CPen& pen)
{
    StampCache& cache = m_stamps;
    const QPoint d = to - from;
    if (cache.segments.empty() || !(pen == cache.segmentPen)) {
        cache.segments.assign(size_t(kSegmentSpan) * kSegmentSpan, nullptr);
        cache.segmentPen = pen;
    }
    const PixelStamp*& known =
        cache.segments[size_t(d.y() + kShortSegment) * kSegmentSpan + size_t(d.x() + kShortSegment)];
    // makeLineStamp may empty this table while `known` refers into it; it refills it at the same
    // size, on which this reference depends.
    if (known == nullptr) known = &makeLineStamp(d, pen);
    return *known;
}

const CPainterDC::PixelStamp& CPainterDC::makeLineStamp(QPoint d, const CPen& pen)
{
    StampCache& cache = m_stamps;
    std::map<LineKey, PixelStamp>& lines = cache.lines;
    const LineKey key{pen.style, pen.width, pen.color, d.x(), d.y()};
    auto it = lines.find(key);
    if (it != lines.end()) return it->second;
    // Every pen of a long session has its segments kept only up to a bound.
    if (lines.size() >= kKeptSegments) {
        // The table points into this map, so both have to be emptied together.
        lines.clear();
        cache.segments.assign(cache.segments.size(), nullptr);
    }
    const int margin = std::max(2, pen.width + 1);
    // Shifts the start so that a line going left or up stays inside the scratch image. For d =
    // (-3, 2) and a pen of width 1 the margin is 2, the anchor (5, 2), the end (2, 4) and the
    // image 8 by 7.
    const QPoint anchor(margin + std::max(0, -d.x()), margin + std::max(0, -d.y()));
    QImage scratch(std::abs(d.x()) + 2 * margin + 1, std::abs(d.y()) + 2 * margin + 1,
                   QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(qpen(pen));
    p.drawLine(anchor, anchor + d);
    // The painter has to finish before the scratch pixels are read.
    p.end();
    return lines.emplace(key, collectStamp(scratch, anchor)).first->second;
}

// Draws the gathered chain and empties it. Only a single segment can come from a stamp; longer
// chains go to the painter as one polyline, so wide pens get their joins.
void CPainterDC::Flush()
{
    if (m_pending.size() >= 2) {
        // A short segment of a solid pen (wide pens are solid) is replayed from its stamp.
        const QPoint d = m_pending[1] - m_pending[0];
        const bool stampable = m_pending.size() == 2 && std::abs(d.x()) <= kShortSegment
                               && std::abs(d.y()) <= kShortSegment
                               && (m_pendingPen.style == PS_SOLID || m_pendingPen.width > 1);
        // lineStamp() runs only for a stampable segment, which keeps its table index in range;
        // when replay() refuses, the painter draws the line.
        if (!(stampable && replay(lineStamp(m_pending[0], m_pending[1], m_pendingPen), m_pending[0]))) {
            applyPen(m_pendingPen);
            if (m_pending.size() == 2) m_painter->drawLine(m_pending[0], m_pending[1]);
            else m_painter->drawPolyline(m_pending.data(), int(m_pending.size()));
        }
    }
    m_pending.clear();
}

void CPainterDC::devLine(QPoint from, QPoint to, const CPen& pen)
{
    // A line that starts where the chain ends, with the same pen, just extends it: (0,0)-(4,0) and
    // (4,0)-(4,3) become three points. A zero-length one adds nothing.
    if (!m_pending.empty() && pen == m_pendingPen && m_pending.back() == from) {
        if (to != from) m_pending.push_back(to);
        return;
    }
    Flush();
    if (from == to) return;  // GDI draws nothing for a zero-length line
    m_pendingPen = pen;
    m_pending.push_back(from);  // Flush left it empty
    m_pending.push_back(to);
}

// Draws into the painter it is given, which may be a stamp's, and so sets the pen without
// applyPen(). A thin outline gets one pixel less each way because the box's right and bottom are
// exclusive. A wide one is moved in by half the pen: a box from 0 to 20 with a pen of 4 gives an
// ellipse from 2 to 18, whose outline reaches 0 and 20.
void CPainterDC::drawEllipseDirect(QPainter& p, const CRect& box, const CPen& pen, const CBrush& brush)
{
    p.setPen(qpen(pen));
    p.setBrush(brush.hollow ? QBrush(Qt::NoBrush) : QBrush(qcolor(brush.color)));
    if (pen.style == PS_NULL || pen.width <= 1)
        p.drawEllipse(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1));
    else
        p.drawEllipse(QRectF(box.left + pen.width / 2.0, box.top + pen.width / 2.0,
                             box.Width() - pen.width, box.Height() - pen.width));
}

void CPainterDC::devEllipse(const CRect& box, const CPen& pen, const CBrush& brush)
{
    Flush();
    if (box.Width() <= 0 || box.Height() <= 0) return;
    if (box.Width() > 64 || box.Height() > 64) {
        drawEllipseDirect(*m_painter, box, pen, brush);
        // The painter's pen was set behind applyPen()'s back.
        m_penValid = false;
        return;
    }
    // Small ellipses are the point markers: drawn once into a stamp, then copied. The stamp
    // is aliased and either opaque or clear per pixel, so the copy equals a direct drawing.
    const int margin = std::max(1, pen.width);
    const StampKey key{pen.style, pen.width, pen.color, brush.hollow, brush.color, box.Width(),
                       box.Height()};
    StampCache& cache = m_stamps;
    // A series of equal markers skips the map search through lastMarker.
    if (!cache.lastMarker || !(key == cache.lastMarkerKey)) {
        auto it = cache.markers.find(key);
        if (it == cache.markers.end()) {
            // This also destroys the entry lastMarker points to, so lastMarker has to be set again
            // before it is read, as happens below.
            if (cache.markers.size() >= kKeptMarkers) cache.markers.clear();
            QImage stamp(box.Width() + 2 * margin, box.Height() + 2 * margin,
                         QImage::Format_ARGB32_Premultiplied);
            stamp.fill(Qt::transparent);
            QPainter p(&stamp);
            p.setRenderHint(QPainter::Antialiasing, false);
            drawEllipseDirect(p, CRect(margin, margin, margin + box.Width(), margin + box.Height()),
                              pen, brush);
            p.end();
            // Anchored at the image's corner, so that the same position serves both replay() and
            // drawImage() below.
            PixelStamp pixels = collectStamp(stamp, QPoint(0, 0));
            it = cache.markers.emplace(key, Marker{std::move(stamp), std::move(pixels)}).first;
        }
        cache.lastMarker = &it->second;
        cache.lastMarkerKey = key;
    }
    const QPoint at(box.left - margin, box.top - margin);
    if (!replay(cache.lastMarker->pixels, at)) m_painter->drawImage(at, cache.lastMarker->image);
}

void CPainterDC::devRectangle(const CRect& box, const CPen& pen, const CBrush& brush)
{
    Flush();
    if (box.Width() <= 0 || box.Height() <= 0) return;
    // The outline lies inside the box: for a box from 0 to 10, a pen of 4 draws its rectangle from
    // 2 to 8, and a thin pen draws one with sides of 9.
    const int inset = pen.style == PS_NULL ? 0 : std::max(1, pen.width);
    if (!brush.hollow)
        m_painter->fillRect(QRect(box.left, box.top, box.Width(), box.Height()), qcolor(brush.color));
    if (pen.style != PS_NULL) {
        applyPen(pen);
        // An earlier ellipse may have left a brush set, with which drawRect would fill the inside.
        m_painter->setBrush(Qt::NoBrush);
        if (inset <= 1) {
            m_painter->drawRect(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1));
        } else {
            m_painter->drawRect(QRectF(box.left + inset / 2.0, box.top + inset / 2.0,
                                       box.Width() - inset, box.Height() - inset));
        }
    }
}

void CPainterDC::devFillRect(const CRect& box, COLORREF color)
{
    Flush();
    if (box.Width() <= 0 || box.Height() <= 0) return;
    m_painter->fillRect(QRect(box.left, box.top, box.Width(), box.Height()), qcolor(color));
}

void CPainterDC::devPixel(QPoint p, COLORREF color)
{
    Flush();
    m_painter->fillRect(QRect(p.x(), p.y(), 1, 1), qcolor(color));
}

void CPainterDC::devText(QPoint topLeft, const QString& text, const CFont& font, COLORREF color,
                         bool opaque, COLORREF bkColor)
{
    Flush();
    const QFontMetrics& fm = gdifont::metrics(font);
    if (opaque)
        m_painter->fillRect(QRect(topLeft.x(), topLeft.y(), gdifont::advance(font, text), fm.height()),
                            qcolor(bkColor));
    const QFont& qfont = gdifont::resolve(font);
    m_painter->setFont(qfont);
    m_painter->setPen(qcolor(color));
    // The text colour has replaced the pen that applyPen() remembers.
    m_penValid = false;
    // Qt places text by its baseline: a top of 100 and an ascent of 12 give 112.
    const QPoint baseline(topLeft.x(), topLeft.y() + fm.ascent());
    // Kept layouts are for the screen bitmaps; printers, metafiles and scaled pictures get the
    // painter's own text output.
    const bool plainBitmap = m_painter->paintEngine()->type() == QPaintEngine::Raster
                             && m_painter->transform().type() == QTransform::TxNone;
    const QStaticText* laidOut = plainBitmap ? staticText(qfont, text) : nullptr;
    if (laidOut == nullptr) {
        m_painter->drawText(baseline, text);
        return;
    }
    // The laid-out line puts its baseline at its own ascent.
    m_painter->drawStaticText(QPointF(baseline) - QPointF(0, QFontMetricsF(qfont).ascent()), *laidOut);
}

// Returns the kept layout, or null when the font lacks a character of the text. The pointer leads
// into the hash, where a later insertion may move or drop the entry, so it is for immediate use
// only.
const QStaticText* CPainterDC::staticText(const QFont& font, const QString& text)
{
    // Labels come back at every paint: each thread keeps their layouts, per font. A text with
    // characters the font lacks is left to the painter, whose fallback fonts place them.
    struct Layout {
        QStaticText text;
        bool ownGlyphs = false;
    };
    thread_local QHash<std::pair<QString, QString>, Layout> laidOut;
    constexpr qsizetype kMaxLaidOut = 2048;
    const std::pair<QString, QString> key{font.key(), text};
    auto it = laidOut.constFind(key);
    if (it == laidOut.constEnd()) {
        if (laidOut.size() >= kMaxLaidOut) laidOut.clear();
        Layout layout{QStaticText(text)};
        // Keeps a label that looks like markup from being read as rich text.
        layout.text.setTextFormat(Qt::PlainText);
        const QRawFont raw = QRawFont::fromFont(font);
        // Whole code points are checked, so a surrogate pair counts as one character.
        const QList<uint> chars = text.toUcs4();
        layout.ownGlyphs = std::all_of(chars.begin(), chars.end(), [&](uint c) { return raw.supportsCharacter(c); });
        // Texts with missing characters are stored as well, so that the check is not repeated at
        // the next paint.
        it = laidOut.insert(key, layout);
    }
    return it->ownGlyphs ? &it->text : nullptr;
}
