#pragma once
// A chart host for the picture renderer: charts whose axes, divisions and point series the
// tests set by hand, curve pens told apart by their line kinds, and readers of what a
// recorded picture drew.

#include "chartfixture.h"

#include <QImage>

#include <memory>
#include <vector>

// Line kinds of the curve pens in these tests, so that black pictures still show which pen
// drew a segment.
inline constexpr int kLoadingKind = PS_DASHDOTDOT;
inline constexpr int kUnloadingKind = PS_DASH;

class PictureHost : public ChartHost {
public:
    PictureHost();

    // The chart with its record and the given axes (minimum 0 unless given).
    CGraph& axes(int id, float loadMax, float settleMax, float settleMin = 0.0f);
    // Records the picture of the chart in (0, 0, w, h).
    std::unique_ptr<CRecordingDC> draw(int id, int w = 466, int h = 700);
    // Paints the picture into a white image as the export does.
    QImage image(int id, int w = 466, int h = 700);
};

// Points from (x, y) pairs.
std::vector<Dot_Struct> dots(std::initializer_list<std::pair<float, float>> xy);
// Segments drawn with one of the two curve pens, in order.
std::vector<GdiRecord> curveSegments(const CRecordingDC& dc);
// Solid lines that start on x0 and run left: the vertical-scale ticks, in order.
std::vector<GdiRecord> ticksAt(const CRecordingDC& dc, int x0);
// Every record as one line of text, for comparing two drawings.
std::vector<QString> dump(const CRecordingDC& dc);
const GdiRecord* textRecord(const CRecordingDC& dc, const char* utf8);
CPoint centre(const GdiRecord& ellipse);
