/*
 * Requests for layout, table and repaint work are appended to one list of strings with their
 * numbers in the text, so a test can count a request or compare the order of two. The axis and
 * mark accessors log nothing; they return references to the fake's own members, through which the
 * document reads and restores values. Nothing is cleared between calls, so a test empties the list
 * itself when only later requests matter.
 */
#pragma once
// A view that records what the document asks of it, with seven charts' axis maxima and the
// Q-s chart's marks as plain values.

#include "document/idocview.h"

#include <QString>
#include <QStringList>

#include <array>

class FakeDocView : public IDocView {
public:
    void UpdateTableLayout() override { calls << QStringLiteral("UpdateTableLayout"); }
    void ApplyTestKind() override { calls << QStringLiteral("ApplyTestKind"); }
    void ResizeTables(int extra, int summary) override
    {
        calls << QStringLiteral("ResizeTables %1 %2").arg(extra).arg(summary);
    }
    void ResetDetailScrollBars() override { calls << QStringLiteral("ResetDetailScrollBars"); }
    void RepaintSummaryGrid() override { calls << QStringLiteral("RepaintSummaryGrid"); }
    void RepaintDetailGrid() override { calls << QStringLiteral("RepaintDetailGrid"); }
    void FillGaugeList() override { calls << QStringLiteral("FillGaugeList"); }
    void OnSelchangeGauge() override { calls << QStringLiteral("OnSelchangeGauge"); }
    void ApplyGaugeCorrections(const float* oldValues, const float* newValues) override
    {
        calls << QStringLiteral("ApplyGaugeCorrections");
        // Differences add up over calls, so a correction followed by its exact reverse ends at
        // zero.
        for (int i = 0; i < 16; ++i) shift[size_t(i)] += newValues[i] - oldValues[i];
    }
    void SetChartData(CTestRecord* record) override
    {
        calls << QStringLiteral("SetChartData");
        chartRecord = record;
    }
    float& LoadAxisMax(int chart) override { return loadMax[size_t(chart)]; }
    float& SettleAxisMax(int chart) override { return settleMax[size_t(chart)]; }
    std::vector<Mark_Struct>& QsMarks() override { return marks; }
    void RepaintChart(int chart) override { calls << QStringLiteral("RepaintChart %1").arg(chart); }

    // The whole entry must match: "RepaintChart 0" is counted, while "RepaintChart" alone finds
    // nothing.
    int count(const QString& call) const { return int(calls.count(call)); }

    QStringList calls;
    CTestRecord* chartRecord = nullptr;
    std::array<float, 7> loadMax{};
    std::array<float, 7> settleMax{};
    std::vector<Mark_Struct> marks;
    std::array<float, 16> shift{};   // net table shift per gauge
};
