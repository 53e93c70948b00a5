/*
 * Replays a painter's calls on a second painter that is already recording a page picture. The
 * recorder is the device that page drawing code opens its painter on. Its engine passes state and
 * shapes through unchanged, and its size and resolution come from the picture, so layout code
 * measures against the printer. Text is the exception: each run is shifted vertically before it
 * goes in. The picture and the target painter are held by reference, so both must outlive the
 * recorder and any painter open on it.
 */
#include "view/pagerecorder.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QTextLayout>

namespace {

// Hands every state change and drawing on to the target painter as it came.
class ForwardingEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating any of them, so calls arrive here in
    // their original form.
    explicit ForwardingEngine(QPainter& target) : QPaintEngine(QPaintEngine::AllFeatures), m_target(target) {}

    // A painter on the recorder starts only while the target is already recording.
    bool begin(QPaintDevice*) override { return m_target.isActive(); }
    // Leaves the target active: whoever opened it also ends it.
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // QPainter collects state changes and delivers them before the next drawing call, with flags
    // for what changed. Only flagged values may be read or passed on.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags dirty = state.state();
        // The transform goes before the clips below, because the target reads a clip in the
        // coordinates current when it is set.
        if (dirty & DirtyTransform) m_target.setTransform(state.transform());
        if (dirty & DirtyPen) m_target.setPen(state.pen());
        if (dirty & DirtyBrush) m_target.setBrush(state.brush());
        if (dirty & DirtyBrushOrigin) m_target.setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyFont) m_target.setFont(state.font());
        if (dirty & DirtyBackground) m_target.setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode) m_target.setBackgroundMode(state.backgroundMode());
        if (dirty & DirtyHints) {
            // Hints are switched on and off one by one: those not given go off.
            m_target.setRenderHints(~state.renderHints(), false);
            // This must follow the switching off: setting hints to true adds to those already on
            // and clears none.
            m_target.setRenderHints(state.renderHints(), true);
        }
        if (dirty & DirtyCompositionMode) m_target.setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity) m_target.setOpacity(state.opacity());
        if (dirty & DirtyClipPath) m_target.setClipPath(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipRegion) m_target.setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyClipEnabled) m_target.setClipping(state.isClipEnabled());
    }

    void drawRects(const QRect* rects, int count) override { m_target.drawRects(rects, count); }
    void drawRects(const QRectF* rects, int count) override { m_target.drawRects(rects, count); }
    void drawLines(const QLine* lines, int count) override { m_target.drawLines(lines, count); }
    void drawLines(const QLineF* lines, int count) override { m_target.drawLines(lines, count); }
    void drawEllipse(const QRectF& r) override { m_target.drawEllipse(r); }
    void drawEllipse(const QRect& r) override { m_target.drawEllipse(r); }
    void drawPath(const QPainterPath& path) override { m_target.drawPath(path); }
    void drawPoints(const QPointF* points, int count) override { m_target.drawPoints(points, count); }
    void drawPoints(const QPoint* points, int count) override { m_target.drawPoints(points, count); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        // The mode carries both the shape and the fill rule. A polyline stays open and unfilled,
        // and the default covers the odd-even mode.
        switch (mode) {
        case PolylineMode: m_target.drawPolyline(points, count); break;
        case ConvexMode: m_target.drawConvexPolygon(points, count); break;
        case WindingMode: m_target.drawPolygon(points, count, Qt::WindingFill); break;
        default: m_target.drawPolygon(points, count, Qt::OddEvenFill); break;
        }
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override
    {
        // Integer points are widened so that the choice by mode stays in the overload above.
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) polygon << QPointF(points[i]);
        drawPolygon(polygon.constData(), count, mode);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { m_target.drawPixmap(r, pm, sr); }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override
    {
        m_target.drawTiledPixmap(r, pm, s);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override
    {
        m_target.drawImage(r, image, sr, flags);
    }

    // A run of one font: the picture will set its top at the baseline less the ascent of the
    // run's font and lay it out there, so the run goes in lowered by what its own line's
    // ascent falls short of that.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        if (text.isEmpty()) return;
        // The target's font is the run's font, since updateState has already passed on any change.
        const QFont& font = m_target.font();
        QTextLayout layout(text, font, m_target.device());
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // With a font ascent of 40 and a line ascent of 37, the shift is 3. The picture then sets
        // the top at y + 3 - 40 = y - 37, and the line's own ascent of 37 brings the baseline back
        // to y.
        const qreal shift = line.isValid() ? QFontMetricsF(font, m_target.device()).ascent() - line.ascent() : 0.0;
        m_target.drawText(QPointF(p.x(), p.y() + shift), text);
    }

private:
    QPainter& m_target;
};

} // namespace

CPageRecorder::CPageRecorder(CPagePicture& picture, QPainter& target)
    : m_picture(picture), m_engine(std::make_unique<ForwardingEngine>(target))
{
}

// Defined here because the header only declares QPaintEngine, and the unique_ptr needs the full
// type to delete it.
CPageRecorder::~CPageRecorder() = default;

QPaintEngine* CPageRecorder::paintEngine() const { return m_engine.get(); }

int CPageRecorder::metric(PaintDeviceMetric m) const
{
    // The picture's measures are the printer's.
    return m_picture.metric(m);
}
