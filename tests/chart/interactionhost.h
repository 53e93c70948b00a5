#pragma once
// A chart host that also stands in for the main view's side of the chart commands: it counts
// table refills and axis fits, keeps the curve-direction flag and answers the document's undo
// through IDocView, and scripts the charts' dialogs and popup.

#include "chartfixture.h"

#include "document/idocview.h"

#include <QDialog>

#include <functional>

class InteractionHost : public ChartHost, public IDocView {
public:
    InteractionHost();
    ~InteractionHost() override;

    bool IsReverseSign() const override { return m_bCurveReversed != 0; }
    void ExchangeTableData(bool fill) override { refills += fill ? 1 : 0; }
    void AdjustDisplacementScale(CTestRecord*) override { ++axisFits; }

    // IDocView
    void UpdateTableLayout() override { ++layouts; }
    void ApplyTestKind() override {}
    void ResizeTables(int, int) override {}
    void ResetDetailScrollBars() override {}
    void RepaintSummaryGrid() override {}
    void RepaintDetailGrid() override {}
    void FillGaugeList() override {}
    void OnSelchangeGauge() override {}
    void ApplyGaugeCorrections(const float*, const float*) override {}
    void SetChartData(CTestRecord*) override {}
    float& LoadAxisMax(int c) override { return charts[size_t(c)]->m_fLoadAxisMax; }
    float& SettleAxisMax(int c) override { return charts[size_t(c)]->m_fSettleAxisMax; }
    std::vector<Mark_Struct>& QsMarks() override { return charts[0]->m_marks; }
    void RepaintChart(int) override {}

    // A compression test with gauge 1 in use: loads 100..400 in steps of 100 (two readings
    // each), then the unloading levels 200 and 0.
    void compressionTest();
    // Lays the chart out and fits its axes (a paint of w x h).
    void layout(int id, int w = 400, int h = 300) { paint(id, w, h); }
    // The pixel of point i of a series by the chart's mapping.
    CPoint pixelOf(int id, const Dot_Struct& p, bool upper = false);

    // The next dialog answer: the function fills the dialog, the result is IDOK or IDCANCEL.
    std::function<int(QDialog&)> answer;
    int refills = 0;
    int axisFits = 0;
    int layouts = 0;
};
