#pragma once
// One drawing of the picture renderer: the picture and plot rectangles, the document values
// read once at the start, and the drawing vocabulary that every chart kind of the exported
// pictures shares (axis forms, data-area sizing, scales, captions, point mapping, markers).
// It writes its layout results into the chart, where the marks and scale helpers read them.

#include "chart/graph.h"

#include <QString>

#include <vector>

class CGraphPicture {
public:
    CGraphPicture(CGraph& graph, CDC* dc, const CRect& picture);

    // Title, plot rectangle and the chart kind of the control id.
    void Draw();

    // Where the horizontal axis lies: along the top (compression), along the bottom (uplift)
    // or through the middle (self-balanced).
    enum Form { kTopOrigin, kBottomOrigin, kMiddle };
    // Which run of vertical ticks: the whole one-sided axis, or one half of the middle form.
    enum Run { kWhole, kLowerHalf, kUpperHalf };

    static Form FormOfFamily(int family)
    {
        return family == 1 ? kBottomOrigin : (family == 2 ? kMiddle : kTopOrigin);
    }

private:
    // ---- chart kinds
    void drawQs();
    void drawSlgQ();
    void drawLgQLgs();
    void drawEquivalentQs();
    void drawTimeChart(bool logarithmic);
    void drawQt();
    // Axes, data area and vertical scale of the time charts, with their captions.
    void timeFrame(Form form, bool roundWidth, const char* format, const char* down, const char* up);

    // ---- vocabulary
    struct Walk {
        const std::vector<Dot_Struct>* penLoads = nullptr;  // unloading-pen rule over these loads
        bool upper = false;         // the upper curve of the middle form
        bool negative = false;      // one-sided forms measured from the far edge
        bool logarithmic = false;   // logarithmic load axis
        bool logSettle = false;     // logarithmic settlement axis (points below 1 mm left out)
        bool startPoint = false;    // the first segment starts at the curve-start value
    };
    // From the current position through the points, each with its marker.
    void curve(const std::vector<Dot_Struct>& series, Form form, const Walk& w);
    void verticalCaptions(Form form, const char* down, const char* up);
    void horizontalCaption(Form form, const QString& text, int middleOffset);
    // Both halves of the middle form's linear scale, each with its caption.
    void middleScale(int stepCount, const char* format, const QString& text);
    void axes(Form form, int overshoot);
    void sizeDataArea(int stepCount, bool roundWidth);
    // Linear vertical ticks of N = 5 x divisions steps with "format" labels; oneSided labels
    // carry the reversed-sign variant.
    void linearScale(Form form, Run run, int stepCount, const char* format, bool oneSided);
    void tick(int y, bool major, const QString& label);
    void caption(int x, int y, const QString& text);
    int meanCharWidth();
    int overshoot() const { return m_env.coordMode == 1 ? -10 : 30; }

    // A pixel from a floating-point position, truncated toward zero; values that no data can
    // reach (an empty axis, a logarithm of zero) give none.
    static bool toPixel(double v, int& out);
    // Pixel positions; false when the value has no place on the axis.
    bool loadX(float load, bool logarithmic, int& x) const;
    bool settleY(float s, Form form, bool upper, bool negative, int& y) const;
    int settleBase(Form form, bool negative) const;
    float curveStart() const;

    // Pen of the segment into point i by the unloading rule over the loads of `loads`.
    void segmentPen(const std::vector<Dot_Struct>& loads, size_t i);
    void curvePen(int kind);
    void marker(CPoint p);
    // LineTo the point, MoveTo it and its marker.
    void plot(int x, int y);
    // The per-level curves of the time charts; map turns (time, value) into a position.
    template <typename Map>
    void levelCurves(const std::vector<Dot_Struct>& series, bool dbjRule, const Map& map);

    QString unitText(const char* kN, const char* kPa) const;

    CGraph& g;
    CDC* m_dc;
    CRect m_picture;
    CRect m_plot;
    int m_mid = 0;
    CGraph::Env m_env;
    int m_id;
};
