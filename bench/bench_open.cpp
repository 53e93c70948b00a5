// The program as a user meets it: a 20,000- and a 200,000-reading test opened through the main
// window until the window shows it (tables filled, charts painted), the memory resident with it
// open, and the print preview of the open test until its first page shows.
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "view/printpreview.h"
#include "view/vok_qkivview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>
#include <memory>

namespace {

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Compression pile, eight gauges, 40 levels of 500 readings (400 for 200,000 readings: 500
// levels would be more than a test has; readings per level beyond 500 only change the times).
scenario::TestFile testOf(int readings)
{
    scenario::TestFile file;
    file.kind = 0;
    file.levels = readings == 20000 ? 40 : 400;
    file.readingsPerLevel = readings / file.levels;
    file.gauges = 8;
    file.minutes = 2;
    return file;
}

void BM_OpenUntilShown(benchmark::State& state)
{
    scenario::Scenario s;
    const QString file = s.writeTest("long.VOK", testOf(int(state.range(0))));
    const double before = residentMegabytes();
    double open = 0.0;
    for (auto _ : state) {
        if (!s.open(file)) {
            state.SkipWithError("the test did not open");
            break;
        }
        scenario::Scenario::settle();  // the window's paints, the charts' among them
        state.PauseTiming();
        open = residentMegabytes();
        s.closeActive();
        scenario::Scenario::settle();
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = open;
    state.counters["before_open_MB"] = before;
}
BENCHMARK(BM_OpenUntilShown)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The print preview as the program runs it, until its first page shows: the job's pagination
// and the one page in view. The memory while it shows, above the open test, and after it has
// closed again.
void BM_PrintPreview(benchmark::State& state)
{
    scenario::Scenario s;
    if (!s.open(s.writeTest("long.VOK", testOf(int(state.range(0)))))) {
        state.SkipWithError("the test did not open");
        return;
    }
    scenario::Scenario::settle();
    CVOK_QKIVView* view = s.view();
    const double open = residentMegabytes();
    double shown = 0.0, firstPage = 0.0;
    int pages = 0;
    QElapsedTimer clock;
    CVOK_QKIVView::previewRunner() = [&](const QPrinter& printer, IPreviewJob& job) {
        CPrintPreview preview(printer, job, &s.frame());
        preview.show();
        preview.grab();   // paints the page in view
        firstPage = double(clock.nsecsElapsed()) / 1e6;
        pages = preview.PageCount();
        scenario::Scenario::settle();
        shown = residentMegabytes();
        return false;
    };
    for (auto _ : state) {
        clock.start();
        view->OnFilePrintPreview();
    }
    scenario::Scenario::settle();
    state.counters["pages"] = pages;
    state.counters["first_page_ms"] = firstPage;
    state.counters["open_MB"] = open;
    state.counters["resident_MB"] = shown;
    state.counters["shown_MB"] = shown;
    state.counters["closed_MB"] = residentMegabytes();
}
BENCHMARK(BM_PrintPreview)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    const QByteArray platform = qgetenv("VOK_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir programDir;
    qputenv("VOK_QKIV_HOME", programDir.path().toLocal8Bit());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
