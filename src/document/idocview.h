#pragma once
// What the document asks of its view and the view's seven charts: table layout and refresh,
// the gauge chooser, the curve direction, the charts' axis maxima and marks, and repainting.
// The main view implements it and attaches itself to its document.

#include "record/dotstruct.h"
#include "report/tablehead.h"

#include <QString>

#include <vector>

class CTestRecord;

class IDocView {
public:
    static constexpr int kChartCount = 7;     // charts on controls 1162 to 1168, Q-s first
    static constexpr int kAxisCharts = 6;     // the charts whose axis maxima undo keeps

    virtual ~IDocView() = default;

    // ---- tables
    // Rebuilds the detail table's layout for the current test and refills it.
    virtual void UpdateTableLayout() = 0;
    // Adapts the view to the test kind and load unit.
    virtual void ApplyTestKind() = 0;
    // Grows the detail table by extraDetailRows (negative shrinks), regroups it, sets the
    // summary table to summaryCount + 3 rows and repaints both.
    virtual void ResizeTables(int extraDetailRows, int summaryCount) = 0;
    // CGridCtrl::ResetScrollBars of the detail table.
    virtual void ResetDetailScrollBars() = 0;
    virtual void RepaintSummaryGrid() = 0;
    virtual void RepaintDetailGrid() = 0;

    // ---- gauges
    // Refills the gauge chooser ("表%d" per gauge in use, then "平均") and selects "平均".
    virtual void FillGaugeList() = 0;
    // Applies the chooser's selection to the charts.
    virtual void OnSelchangeGauge() = 0;
    // Shifts every detail-table value of each gauge in use by newValues - oldValues.
    virtual void ApplyGaugeCorrections(const float* oldValues, const float* newValues) = 0;

    // ---- charts (index 0..6 in control order)
    // CGraph::SetData with record on all seven charts, in their order.
    virtual void SetChartData(CTestRecord* record) = 0;
    virtual float& LoadAxisMax(int chart) = 0;
    virtual float& SettleAxisMax(int chart) = 0;
    // The marks of the Q-s chart, in the order added.
    virtual std::vector<Mark_Struct>& QsMarks() = 0;
    // Invalidates and erases one chart.
    virtual void RepaintChart(int chart) = 0;

    // ---- live-test side; called on the window thread only (the document queues them there)
    // Refills the detail, summary and log tables from the working record (true).
    virtual void ExchangeTableData(bool /*fill*/) {}
    // After a manual record was generated: the detail table gets readings + 2 rows and the
    // summary table summary rows + 2, both are refilled and the summary table and the charts
    // repainted; every detail cell becomes editable except the interval column and, when
    // shown, the oil-pressure column, and the last three columns when lockComputedColumns.
    virtual void ShowGeneratedRecord(bool /*lockComputedColumns*/) {}
    // CGraph::m_bDrawEnabled of the seven charts (they do not paint while it is clear).
    virtual void SetChartsDrawEnabled(bool /*enabled*/) {}
    // With true hands the working record to the seven charts; then shows curve tab 0.
    virtual void ResetCharts(bool /*withData*/) {}
    // Alarm kind 0..4 raised: starts the alarm flasher unless that kind already flashes.
    virtual void OnAlarmFlash(int /*kind*/) {}
    // A test (re)started: the five alarm indicators go back to their quiet state.
    virtual void ResetAlarmIndicators() {}
    // Gauge-state report for the status bar: pile number, state 0..3, 1-based gauge (0 none).
    virtual void OnSensorState(const QString& /*pileNo*/, int /*state*/, int /*gauge*/) {}

    // ---- report header and values the reports read through the view
    // Refills the document's 23 header items from the test's settings.
    virtual void BuildHeaderItems() {}
    // Makes the definition's header in use the document's current report header.
    virtual void LayoutReportHeader(TableHead_Struct head) { (void)head; }
    // BuildHeaderItems, then the current header's values by item name.
    virtual void FillHeaderValues() {}
    // The oil pressure of reading n (from 0) as the detail table shows it; -1 when the view
    // has none to offer (the reports then use the stored pressure).
    virtual float GetOilPressureOfReading(int n) { (void)n; return -1.0f; }
    // GetOilPressureOfReading of every reading at once, for a whole table; empty when the
    // view has none to offer.
    virtual std::vector<float> GetOilPressuresOfReadings() { return {}; }
    // Stores the oil pressures the tables show into the readings. The document calls it
    // right after each data snapshot, so an edit keeps them and its undo takes them back.
    virtual void StoreShownOilPressures() {}

    // The curve-direction flag: displacement inversion and curve reversal toggle it.
    unsigned char m_bCurveReversed = 0;
};
