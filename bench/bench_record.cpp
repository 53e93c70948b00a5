// Cost of a full recalculation and of one live reading on a long 16-gauge test.

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kReadings = 20000;
constexpr int kLevels = 20;

// Builds one recalculated test, which the benchmark then works on in place. Each run of a
// benchmark function makes its own, so readings added by one never reach another. The folder is
// declared before the document and therefore outlasts it.
struct LongTest {
    QTemporaryDir home;
    std::unique_ptr<CVOK_QKIVDoc> doc;
    bool inUse[16];

    explicit LongTest(bool selfBalanced)
    {
        // Must come before the document is built, so that the document finds the empty temporary
        // folder.
        qputenv("VOK_QKIV_HOME", home.path().toLocal8Bit());
        doc = std::make_unique<CVOK_QKIVDoc>();
        CTestRecord& r = doc->m_WorkRecord;
        r.m_version = 1;
        if (selfBalanced)
            r.m_testType = QStringLiteral("自平衡");
        for (int g = 0; g < 16; ++g) {
            inUse[g] = true;
            r.m_inUse[g] = true;
            doc->m_dlgSensorSet.m_bEnable[g] = TRUE;
            // Self-balanced: 8 downward, 6 upward, 2 pile-top gauges.
            doc->m_dlgSensorSet.m_nDirection[g] = !selfBalanced ? 1 : g < 8 ? 1 : g < 14 ? 0 : 2;
        }
        Data_Struct d;
        for (int i = 0; i < kReadings; ++i) {
            // Integer division gives 1,000 readings per level: readings 0 to 999 get 100, reading
            // 1,000 starts 200, and the last level is 2,000.
            d.control = float((i / (kReadings / kLevels) + 1) * 100);
            // Readings start at 08:00:00 and follow every 37 seconds. The hour wraps at midnight,
            // so reading 1,556 is 23:59:32 and reading 1,557 is 00:00:09.
            const int seconds = 8 * 3600 + i * 37;
            d.time = cnum::qformat("%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
            for (int g = 0; g < 16; ++g)
                d.gauge[g] = 0.001f * float(i) + 0.1f * float(g);
            r.InsertReadings(r.m_data.size(), true, {d});
        }
        r.Recalculate();
        // Copied after the recalculation, so both records start with the same readings and
        // results.
        doc->m_FileRecord = r;
    }
};

void BM_FullRecalculation(benchmark::State& state)
{
    LongTest test(state.range(0) != 0);
    for (auto _ : state) {
        // The constructor has already recalculated once, so this times the repeat over a record
        // that holds its results.
        test.doc->m_WorkRecord.Recalculate();
        benchmark::DoNotOptimize(test.doc->m_WorkRecord.m_ztable.data());
    }
}
BENCHMARK(BM_FullRecalculation)->Arg(0)->Arg(1)->ArgName("selfBalanced")->Unit(benchmark::kMillisecond);

// A live sample through the document's sink: both copies, under the record lock.
void BM_LiveSample(benchmark::State& state)
{
    LongTest test(false);
    // A copy, not a reference, because the record's own list may change while the loop runs.
    Data_Struct d = test.doc->m_WorkRecord.m_data.back();
    for (auto _ : state) {
        d.gauge[0] += 0.0001f;
        test.doc->AddReading(test.inUse, d, false);
    }
}
BENCHMARK(BM_LiveSample)->Unit(benchmark::kMicrosecond);

// Recording a reading: a live sample, then fixing it and appending the next live entry.
void BM_RecordReading(benchmark::State& state)
{
    LongTest test(false);
    Data_Struct d = test.doc->m_WorkRecord.m_data.back();
    int added = 0;
    for (auto _ : state) {
        d.gauge[0] += 0.0001f;
        test.doc->AddReading(test.inUse, d, false);
        test.doc->AddReading(test.inUse, d, true);
        // Both records grew by one reading per pass, so both are cut back by the same count, with
        // the clock stopped.
        if (++added == 5000) {  // keep the test near 20,000 readings
            state.PauseTiming();
            for (CTestRecord* r : {&test.doc->m_WorkRecord, &test.doc->m_FileRecord})
                for (int k = 0; k < added; ++k)
                    r->RemoveLastReading();
            added = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RecordReading)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
