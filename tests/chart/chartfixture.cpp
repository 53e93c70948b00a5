/*
 * Builds the document-backed host that the chart tests run on. The constructor makes the document
 * and then one chart per id, each tied to the host. setReadings writes readings and derived rows
 * straight into the working record; record and paint then run a chart's paint over that state,
 * returning the drawing calls or the bitmap.
 */
#include "chartfixture.h"

#include <cmath>

ChartHost::ChartHost()
{
    // Set before the document is created, so that it already sees the temporary folder.
    qputenv("VOK_QKIV_HOME", m_home.path().toUtf8());
    screencaps::setFixedDpi(96);
    m_doc = std::make_unique<CVOK_QKIVDoc>();
    m_doc->m_nCoordMode = 0;
    for (int id = CGraph::kQs; id <= CGraph::kEquivQs; ++id) {
        charts.push_back(std::make_unique<CGraph>(id, this));
        charts.back()->m_nCurveFamily = 0;
    }
}

void ChartHost::setReadings(const std::vector<Reading>& readings)
{
    CTestRecord& r = record();
    r.ReplaceReadings({});
    r.m_xtable.clear();
    r.m_upXtable.clear();
    r.m_ztable.clear();
    r.m_upZtable.clear();
    float levelStart = 0.0f;
    int total = 0;
    for (size_t i = 0; i < readings.size(); ++i) {
        const Reading& rd = readings[i];
        Data_Struct d;
        d.control = rd.control;
        d.load = rd.control;
        d.gauge[0] = rd.settle;
        d.gauge[1] = rd.up;
        r.InsertReadings(r.m_data.size(), true, {d});
        // A level's first reading is its zero: controls 100, 100, 200 with settlements 1.0, 1.5,
        // 2.0 give inLevel 0, 0.5, 0.
        if (i == 0 || std::fabs(rd.control - readings[i - 1].control) > 0.1) levelStart = rd.settle;
        Xtable_Struct x;
        x.average = rd.settle;
        x.inLevel = rd.settle - levelStart;
        r.m_xtable.push_back(x);
        Xtable_Struct ux;
        ux.average = rd.up;
        r.m_upXtable.push_back(ux);
        total += 30;
        const bool levelEnds = i + 1 == readings.size()
                               || std::fabs(readings[i + 1].control - rd.control) > 0.1;
        if (levelEnds) {
            Ztable_Struct z;
            z.load = rd.control;
            z.totalTime = total;
            z.totalSettle = rd.settle;
            r.m_ztable.push_back(z);
            Ztable_Struct uz = z;
            uz.totalSettle = rd.up;
            r.m_upZtable.push_back(uz);
        }
    }
}

void ChartHost::makeSelfBalanced(bool withUpwardGauge)
{
    CTestRecord& r = record();
    r.m_testType = QStringLiteral("自平衡");
    m_doc->m_dlgInitSet.m_nTestType = 3;
    for (bool& u : r.m_inUse) u = false;
    r.m_inUse[0] = true;
    r.m_inUse[1] = withUpwardGauge;
    m_doc->m_dlgSensorSet.m_bEnable[0] = 1;
    m_doc->m_dlgSensorSet.m_bEnable[1] = withUpwardGauge ? 1 : 0;
    m_doc->m_dlgSensorSet.m_nDirection[0] = 1;
    m_doc->m_dlgSensorSet.m_nDirection[1] = 0;
    r.m_gaugeKind[0] = '2';
    r.m_gaugeKind[1] = '3';
    for (auto& c : charts) c->m_nCurveFamily = 2;
}

void ChartHost::selectDbj15(bool on)
{
    // Stops at the first number from 0 to 39 that the document classes as asked; if none fits, 39
    // stays set.
    for (int s = 0; s < 40; ++s) {
        m_doc->m_dlgDataSet.m_nStandard = s;
        if (m_doc->IsDBJ15Standard() == on) return;
    }
}

std::unique_ptr<CRecordingDC> ChartHost::record(int id, int w, int h)
{
    CGraph& g = chart(id);
    g.resize(w, h);
    g.OnPaint();  // lays out, builds the points and fits the axes
    // The same 96 dpi that the constructor fixes for the screen.
    auto dc = std::make_unique<CRecordingDC>(96);
    g.RenderScreen(dc.get());
    return dc;
}

QImage ChartHost::paint(int id, int w, int h)
{
    CGraph& g = chart(id);
    g.resize(w, h);
    g.OnPaint();
    return g.memoryBitmap();
}
