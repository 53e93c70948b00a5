/*
 * QPainter draws here through an engine that stores each call instead of producing pixels. Before
 * a drawing call the painter reports changed state; the engine keeps the transform, font and brush
 * from it and uses them to map what follows into device coordinates. Each record carries the page
 * number current at that moment, which newPage on the device raises, so it must be called between
 * pages as a print job would. Tests then search the lists, which stay in drawing order. Pixmaps
 * and polygons leave no record.
 */
#pragma once
// A paint device that records what a painter draws on it, page by page: texts with the top
// of their text cell, lines and filled rectangles (the tables' rulings), in device
// coordinates.

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

struct RecordedText {
    int page;
    QString text;
    QPointF baseline;   // device coordinates
    double top;         // top of the text cell, device coordinates
    double end;         // x where the text ends
    double inkTop;      // the highest and lowest the glyphs reach, device coordinates
    double inkBottom;
};

struct RecordedLine {
    int page;
    QLineF line;        // device coordinates
};

struct RecordedRect {
    int page;
    QRectF rect;        // device coordinates
    QColor fill;
};

class PaintRecorderEngine : public QPaintEngine {
public:
    // All features are claimed so that QPainter hands over untransformed coordinates together with
    // the transform, instead of emulating parts of the drawing itself.
    PaintRecorderEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Only the parts flagged dirty are valid news; the others keep their last value, so the copies
    // here must live as long as the engine.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform) m_transform = state.transform();
        if (state.state() & QPaintEngine::DirtyFont) m_font = state.font();
        if (state.state() & QPaintEngine::DirtyBrush) m_brush = state.brush();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QPointF base = m_transform.map(p);
        // Font measures are in logical units, so they are scaled by the diagonal of the transform:
        // an ascent of 12 at scale 2 becomes 24. This fits moved and scaled painters, not rotated
        // ones.
        const double ascent = QFontMetricsF(m_font).ascent() * m_transform.m22();
        const double width = item.width() * m_transform.m11();
        // The ink rectangle is relative to the baseline, with a negative top for glyphs above it,
        // hence the plain addition to base.y() below.
        const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text());
        const double inkTop = base.y() + ink.top() * m_transform.m22();
        const double inkBottom = base.y() + ink.bottom() * m_transform.m22();
        // Qt draws a text in runs of one font each; a run that continues the last one joins it.
        if (!texts.empty()) {
            // Only the latest record can be continued. If it ends at x 120.3, a run starting at
            // 120.0 on the same baseline joins it, while one starting at 121 opens a new record.
            RecordedText& last = texts.back();
            if (last.page == page && std::abs(last.baseline.y() - base.y()) < 0.01
                && std::abs(last.end - base.x()) < 0.5) {
                last.text += item.text();
                last.end = base.x() + width;
                last.inkTop = std::min(last.inkTop, inkTop);
                last.inkBottom = std::max(last.inkBottom, inkBottom);
                return;
            }
        }
        texts.push_back({page, item.text(), base, base.y() - ascent, base.x() + width, inkTop, inkBottom});
    }
    void drawLines(const QLineF* lines, int count) override
    {
        // The parameter hides the member of the same name, so this-> is needed to reach the record
        // list.
        for (int i = 0; i < count; ++i) this->lines.push_back({page, m_transform.map(lines[i])});
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i) this->lines.push_back({page, m_transform.map(QLineF(lines[i]))});
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) this->rects.push_back({page, m_transform.mapRect(rects[i]), m_brush.color()});
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i) this->rects.push_back({page, m_transform.mapRect(QRectF(rects[i])), m_brush.color()});
    }

    int page = 1;
    std::vector<RecordedText> texts;
    std::vector<RecordedLine> lines;
    std::vector<RecordedRect> rects;

private:
    QTransform m_transform;
    QFont m_font;
    QBrush m_brush;
};

class PaintRecorder : public QPaintDevice {
public:
    explicit PaintRecorder(int width = 794, int height = 1123) : m_width(width), m_height(height) {}
    // A page with the measures of another device (a printer's).
    explicit PaintRecorder(const QPaintDevice& like)
        : m_width(like.width()), m_height(like.height()), m_widthMM(like.widthMM()), m_heightMM(like.heightMM()),
          m_dpiX(like.logicalDpiX()), m_dpiY(like.logicalDpiY())
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    PaintRecorderEngine& engine() { return m_engine; }
    const PaintRecorderEngine& engine() const { return m_engine; }
    // The next page begins (the job's newPage).
    bool newPage()
    {
        ++m_engine.page;
        return true;
    }
    std::vector<RecordedText> textsOn(int page) const
    {
        std::vector<RecordedText> out;
        for (const RecordedText& t : m_engine.texts)
            if (t.page == page) out.push_back(t);
        return out;
    }
    // Returns the first exact match in drawing order, compared with the joined runs; page 0
    // searches every page. The pointer goes into the engine's vector, so further drawing can
    // invalidate it.
    const RecordedText* find(const QString& text, int page = 0) const
    {
        for (const RecordedText& t : m_engine.texts)
            if (t.text == text && (page == 0 || t.page == page)) return &t;
        return nullptr;
    }
    const RecordedText* findPrefix(const QString& prefix) const
    {
        for (const RecordedText& t : m_engine.texts)
            if (t.text.startsWith(prefix)) return &t;
        return nullptr;
    }
    int pages() const { return m_engine.page; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        // Without a copied size in millimetres it is derived from 96 dots per inch in integers:
        // 794 * 254 / 960 gives 210, and 1123 gives 297.
        case PdmWidthMM: return m_widthMM ? m_widthMM : m_width * 254 / 960;
        case PdmHeightMM: return m_heightMM ? m_heightMM : m_height * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_dpiY;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int m_width, m_height;
    int m_widthMM = 0, m_heightMM = 0;
    int m_dpiX = 96, m_dpiY = 96;
    // Mutable because paintEngine() is const in QPaintDevice yet must return an engine that can be
    // written to.
    mutable PaintRecorderEngine m_engine;
};
