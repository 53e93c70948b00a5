#pragma once
// A view stand-in that holds a document and seven charts, and a builder of small test records
// with their detail and summary rows filled the way the record computes them.

#include "chart/graph.h"
#include "chart/graphhost.h"
#include "document/vok_qkivdoc.h"
#include "platform/gdi/recordingdc.h"
#include "platform/gdi/screencaps.h"
#include "record/testrecord.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

struct Reading {
    float control;
    float settle;       // the mean (and gauge 1) displacement
    float up = 0.0f;    // the upward group's mean (self-balanced tests)
};

class ChartHost : public QWidget, public CGraphHost {
public:
    ChartHost();
    CVOK_QKIVDoc* GetDocument() const override { return m_doc.get(); }
    bool IsReverseSign() const override { return reverse; }
    bool IsEquivalentLoadMethod() const override { return equivalent; }
    int GetCurveTabCount() const override { return tabs; }

    // Fills the working record: readings, detail rows and one summary row per level (a level
    // ends where the control load changes by more than 0.1; 30 min per reading).
    void setReadings(const std::vector<Reading>& readings);
    // Makes the test self-balanced with gauge 1 downward and gauge 2 upward in use.
    void makeSelfBalanced(bool withUpwardGauge = true);
    void selectDbj15(bool on);

    CGraph& chart(int id) { return *charts[size_t(id - CGraph::kQs)]; }
    CTestRecord& record() { return m_doc->m_WorkRecord; }
    CVOK_QKIVDoc& doc() { return *m_doc; }

    // Records what the chart draws in a w x h memory bitmap laid out as the paint does.
    std::unique_ptr<CRecordingDC> record(int id, int w = 400, int h = 300);
    // Paints the chart and returns its memory bitmap.
    QImage paint(int id, int w = 400, int h = 300);

    bool reverse = false;
    bool equivalent = false;
    int tabs = 6;
    std::vector<std::unique_ptr<CGraph>> charts;

private:
    QTemporaryDir m_home;
    std::unique_ptr<CVOK_QKIVDoc> m_doc;
};
