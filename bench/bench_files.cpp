// Reading a 20,000- and a 200,000-reading ".VOK" file into a recomputed record, the whole
// document open of it (file, standard, recalculation), saving it, and building the saved
// bytes alone (the save without the disk's flush).
#include "document/vok_qkivdoc.h"
#include "record/fileorg.h"
#include "record/testrecord.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<CVOK_QKIVDoc> doc;
    QString path;

    explicit Fixture(int kReadings)
    {
        qputenv("VOK_QKIV_HOME", dir.path().toLocal8Bit());
        doc = std::make_unique<CVOK_QKIVDoc>();
        path = dir.filePath("bench.VOK");
        for (int i = 0; i < 8; ++i) {
            doc->m_dlgSensorSet.m_bPresent[i] = true;
            doc->m_dlgSensorSet.m_bEnable[i] = TRUE;
        }
        CTestRecord& w = doc->m_WorkRecord;
        for (int i = 0; i < kReadings; ++i) {
            Data_Struct d;
            d.control = 100.0f * float(1 + i / 400);  // 50 levels of 400 readings
            const int s = i * 7;
            d.time = QString::asprintf("%02d:%02d:%02d", (s / 3600) % 24, (s / 60) % 60, s % 60);
            d.load = d.control + 0.5f;
            d.pressure = d.control / 40.0f;
            for (int g = 0; g < 8; ++g)
                d.gauge[g] = 0.001f * float(i) + 0.1f * float(g);
            w.InsertReadings(w.m_data.size(), true, {d});
        }
        doc->m_FileORG.SaveORG(path, doc.get(), true);
    }
};

std::map<int, std::unique_ptr<Fixture>>& fixtures()
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    return made;
}

Fixture& fixture(int readings)
{
    // The documents go while the application and the settings they write on closing still
    // exist, not among the statics at exit.
    if (fixtures().empty()) qAddPostRoutine([] { fixtures().clear(); });
    auto& f = fixtures()[readings];
    if (!f) f = std::make_unique<Fixture>(readings);
    return *f;
}

void BM_ReadVokAndRecalculate(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<CVOK_QKIVDoc>();
        const int result = doc->m_FileORG.ParseORG(f.path, doc.get(), true);
        doc->m_FileRecord.RecalculateAll();
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        doc.reset();  // the document's own teardown is not part of reading
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadVokAndRecalculate)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_OpenDocument(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_unique<CVOK_QKIVDoc>();
        benchmark::DoNotOptimize(doc->OnOpenDocument(f.path));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDocument)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_SaveVok(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.doc->m_FileORG.SaveORG(f.path, f.doc.get(), true));
}
BENCHMARK(BM_SaveVok)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_BuildVok(benchmark::State& state)
{
    Fixture& f = fixture(int(state.range(0)));
    f.doc->m_FileORG.SaveORG(f.path, f.doc.get(), true);  // the file image holds the record
    for (auto _ : state)
        benchmark::DoNotOptimize(f.doc->m_FileORG.BuildORG(f.doc.get(), true));
}
BENCHMARK(BM_BuildVok)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
