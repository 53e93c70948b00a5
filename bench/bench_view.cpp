// The main view: opening a 20,000-reading test until both tables and the seven charts are
// filled, and one live refresh of a running 2,000-reading test.
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/gdi/screencaps.h"
#include "print/printsetdlg.h"
#include "record/testrecord.h"
#include "view/vok_qkivview.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A compression test with four gauges: ten loading and five unloading levels sharing the
// readings evenly, recomputed as the file reader leaves it.
std::unique_ptr<CVOK_QKIVDoc> makeTest(int readings)
{
    // Readings are split by integer division, so 20,000 asked for gives 15 levels of 1,333, or
    // 19,995 in all, and 2,000 gives 1,995.
    auto doc = std::make_unique<CVOK_QKIVDoc>();
    CTestRecord& r = doc->m_WorkRecord;
    doc->m_dlgInitSet.m_nTestType = 0;
    doc->m_dlgInitSet.m_strTestType = QStringLiteral("单桩竖向抗压");
    r.m_testType = doc->m_dlgInitSet.m_strTestType;
    r.m_version = 1;
    for (int i = 0; i < 16; ++i) {
        doc->m_dlgSensorSet.m_bEnable[i] = i < 4;
        r.m_inUse[i] = i < 4;
        r.m_gaugeKind[i] = '2';
    }
    const int levels = 15;
    const int per = readings / levels;
    float s = 0.0f;
    int second = 0;
    for (int level = 0; level < levels; ++level) {
        // Loading climbs from 200 to 2,000 in steps of 200. Unloading starts one step below the
        // peak: level 10 gives 1,800 and level 14 gives 1,000.
        const float load = level < 10 ? 200.0f * float(level + 1) : 200.0f * float(20 - level) - 200.0f;
        for (int k = 0; k < per; ++k) {
            // The sum carries on across levels: each loading level moves faster than the one
            // before, and unloading takes back 0.001 per reading.
            s += level < 10 ? 0.002f * float(level + 1) : -0.001f;
            Data_Struct d;
            d.control = load;
            d.load = load + 0.5f;
            // A small ripple keeps the pressures within a level from being equal: at load 200 they
            // run from 10.00 to 10.06.
            d.pressure = load / 20.0f + 0.01f * float(k % 7);
            // One reading a minute, the first at 00:01:00; the text returns to 00:00:00 after
            // 1,440 readings.
            second += 60;
            d.time = QString::asprintf("%02d:%02d:%02d", (second / 3600) % 24, (second / 60) % 60, second % 60);
            for (int g = 0; g < 4; ++g) d.gauge[g] = s + 0.01f * float(g);
            r.InsertReadings(r.m_data.size(), true, {d});
        }
    }
    r.m_savedData = r.m_data;
    r.RecalculateAll();
    doc->m_bOpened = true;
    return doc;
}

// Publishes its own context by address, so it must outlive the document and view that use it. Both
// benchmarks declare it first, which makes it go last, and the destructor withdraws the pointer
// before the members are destroyed.
struct Env {
    Env()
    {
        qputenv("VOK_QKIV_HOME", home.path().toUtf8());
        screencaps::setFixedDpi(96);
        app.m_pOutputSettings = &printSet;
        AfxSetAppContext(&app);
    }
    ~Env() { AfxSetAppContext(nullptr); }
    QTemporaryDir home;
    CAppContext app;
    CPrintSetDlg printSet;
};

void BM_OpenTest20000(benchmark::State& state)
{
    Env env;
    auto doc = makeTest(20000);
    for (auto _ : state) {
        auto view = std::make_unique<CVOK_QKIVView>(doc.get());
        view->resize(1600, 900);
        view->OnInitialUpdate();
        // The view is never shown, so no paint events arrive and each chart has to be sized and
        // painted by hand.
        for (int i = 0; i < 7; ++i) {
            view->Graph(i).resize(700, 600);
            view->Graph(i).OnPaint();
        }
        benchmark::DoNotOptimize(view->DetailGrid()->GetRowCount());
        state.PauseTiming();
        // The next pass needs a new view over the same document; destroying the old one is kept
        // out of the time.
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTest20000)->Unit(benchmark::kMillisecond);

void BM_LiveRefresh2000(benchmark::State& state)
{
    Env env;
    auto doc = makeTest(2000);
    // Turns the opened test into a running one before the view is built, so its first fill already
    // sees the live state. Building the view stays outside the timed loop.
    doc->m_bOpened = false;
    doc->m_bAcquisition = true;
    doc->m_bRestore = true;
    doc->m_bStarted = true;
    auto view = std::make_unique<CVOK_QKIVView>(doc.get());
    view->OnInitialUpdate();
    for (auto _ : state) {
        // One tick of the clock timer: both tables filled again from the record.
        view->RefreshLiveDetailRows();
        view->RefreshLiveSummaryRows();
        benchmark::DoNotOptimize(view->DetailGrid()->GetRowCount());
    }
}
BENCHMARK(BM_LiveRefresh2000)->Unit(benchmark::kMillisecond);

} // namespace
