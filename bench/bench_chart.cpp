// Rendering cost of the seven charts: a 20,000-reading test into 800 x 600 memory bitmaps, and
// one chart of a 500-reading test.
#include "chart/graph.h"
#include "chart/graphhost.h"
#include "document/vok_qkivdoc.h"
#include "platform/gdi/screencaps.h"
#include "record/testrecord.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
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

    // Ten loading levels and five unloading levels sharing the readings evenly.
    void fill(int readings)
    {
        CTestRecord& r = doc->m_WorkRecord;
        const int levels = 15;
        const int per = readings / levels;
        float s = 0.0f;
        int total = 0;
        for (int level = 0; level < levels; ++level) {
            const float load = level < 10 ? 200.0f * (level + 1) : 200.0f * (20 - level) - 200.0f;
            for (int k = 0; k < per; ++k) {
                s += level < 10 ? 0.002f * (level + 1) : -0.001f;
                Data_Struct d;
                d.control = load;
                d.gauge[0] = s;
                r.m_data.push_back(d);
                Xtable_Struct x;
                x.average = s;
                r.m_xtable.push_back(x);
                total += 30;
            }
            Ztable_Struct z;
            z.load = load;
            z.totalTime = total;
            z.totalSettle = s;
            r.m_ztable.push_back(z);
        }
    }

    QTemporaryDir home;
    std::unique_ptr<CVOK_QKIVDoc> doc;
    std::vector<std::unique_ptr<CGraph>> charts;
};

void BM_SevenCharts20000(benchmark::State& state)
{
    Host host(20000);
    for (auto _ : state) {
        for (auto& c : host.charts) c->OnPaint();
        benchmark::DoNotOptimize(host.charts.front()->memoryBitmap().constBits());
    }
}
BENCHMARK(BM_SevenCharts20000)->Unit(benchmark::kMillisecond);

void BM_OneChart500(benchmark::State& state)
{
    Host host(500);
    const auto id = size_t(state.range(0) - CGraph::kQs);
    for (auto _ : state) {
        host.charts[id]->OnPaint();
        benchmark::DoNotOptimize(host.charts[id]->memoryBitmap().constBits());
    }
}
BENCHMARK(BM_OneChart500)->DenseRange(CGraph::kQs, CGraph::kLgQLgs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
