// Rendering cost of the seven charts: a test whose every curve has one point per reading
// (20,000 and 200,000) into 800 x 600 memory bitmaps, each chart of a 500- and a 20,000-reading test, and a
// mouse move over a drawn chart (read-out, hit test and the repaint it asks for).
#include "chart/graph.h"
#include "chart/graphhost.h"
#include "document/vok_qkivdoc.h"
#include "platform/gdi/screencaps.h"
#include "record/testrecord.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

class Host : public QWidget, public CGraphHost {
public:
    explicit Host(int readings)
    {
        qputenv("VOK_QKIV_HOME", home.path().toUtf8());
        screencaps::setFixedDpi(96);
        doc = std::make_unique<CVOK_QKIVDoc>();
        doc->m_nCoordMode = 1;
        fill(readings);
        for (int id = CGraph::kQs; id <= CGraph::kEquivQs; ++id) {
            charts.push_back(std::make_unique<CGraph>(id, this));
            charts.back()->m_nCurveFamily = 0;
            charts.back()->resize(800, 600);
            charts.back()->SetData(&doc->m_WorkRecord);
        }
    }
    CVOK_QKIVDoc* GetDocument() const override { return doc.get(); }
    bool IsReverseSign() const override { return false; }
    bool IsEquivalentLoadMethod() const override { return false; }
    int GetCurveTabCount() const override { return 6; }

    // Loading levels of 500 readings (each reading has its scheduled time, so the time
    // charts draw all of them), and a summary row per reading so that the load charts have
    // as many points too.
    void fill(int readings)
    {
        CTestRecord& r = doc->m_WorkRecord;
        constexpr int kPerLevel = 500;
        float s = 0.0f;
        for (int i = 0; i < readings; ++i) {
            const int level = i / kPerLevel;
            s += 0.0005f * float(1 + level % 7);
            Data_Struct d;
            d.control = 100.0f * float(level + 1);
            d.gauge[0] = s;
            r.InsertReadings(r.m_data.size(), true, {d});
            Xtable_Struct x;
            x.average = s;
            r.m_xtable.push_back(x);
            Ztable_Struct z;
            z.load = 4000.0f * float(i + 1) / float(readings);
            z.totalTime = 30 * (i + 1);
            z.totalSettle = s;
            r.m_ztable.push_back(z);
        }
    }

    QTemporaryDir home;
    std::unique_ptr<CVOK_QKIVDoc> doc;
    std::vector<std::unique_ptr<CGraph>> charts;
};

void BM_SevenCharts(benchmark::State& state)
{
    Host host(int(state.range(0)));
    for (auto _ : state) {
        // As the view paints its charts: together, from one build of the points.
        const CGraphHost::PointBatch batch(host);
        for (auto& c : host.charts) c->OnPaint();
        benchmark::DoNotOptimize(host.charts.front()->memoryBitmap().constBits());
    }
}
BENCHMARK(BM_SevenCharts)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_OneChart(benchmark::State& state)
{
    Host host(int(state.range(1)));
    const auto id = size_t(state.range(0) - CGraph::kQs);
    for (auto _ : state) {
        host.charts[id]->OnPaint();
        benchmark::DoNotOptimize(host.charts[id]->memoryBitmap().constBits());
    }
}
BENCHMARK(BM_OneChart)
    ->ArgsProduct({benchmark::CreateDenseRange(CGraph::kQs, CGraph::kLgQLgs, 1), {500, 20000}})
    ->Unit(benchmark::kMillisecond);

// The mouse crosses the s-t chart with a point selected; every move's events are handled at once.
void BM_MouseMove(benchmark::State& state)
{
    Host host(int(state.range(0)));
    host.resize(800, 600);
    host.show();
    CGraph& chart = *host.charts[size_t(CGraph::kSt - CGraph::kQs)];
    for (auto& c : host.charts) c->setVisible(c.get() == &chart);  // as on its own tab
    chart.m_bPointSelected = 1;
    chart.m_nSelIndex = 10;
    while (!host.windowHandle()->isExposed()) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    int x = 100;
    for (auto _ : state) {
        x = x >= 700 ? 100 : x + 1;
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 300), chart.mapToGlobal(QPointF(x, 300)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &move);
        QCoreApplication::processEvents();  // whatever paint the move asked for
        benchmark::DoNotOptimize(chart.memoryBitmap().constBits());
    }
}
BENCHMARK(BM_MouseMove)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
