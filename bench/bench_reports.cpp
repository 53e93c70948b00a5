// The Word report and the Excel workbook of a long test: 20,000 and 200,000 readings of
// eight gauges in 50 levels, with the summary and detail tables. The counters give the
// size of the file written and how far the process's memory rose above what it held before
// the export (its high-water mark is reset first, so an earlier case's peak hides nothing).
// The "EqualPressures" cases export the same test shown in a view with every stored oil
// pressure equal (a file that recorded none), so that the tables take the pressures the view
// computes from the loads: their time grows with the readings, not with their square.
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/office/documentopener.h"
#include "print/printsetdlg.h"
#include "record/testrecord.h"
#include "view/vok_qkivview.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <memory>

namespace {

// A line "VmHWM:" or "VmRSS:" of the process's status, in megabytes.
double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

// The memory held now (free heap handed back first), with the high-water mark brought down
// to it.
double residentMegabytes()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    return statusMegabytes("VmRSS:");
}

double peakMegabytes() { return statusMegabytes("VmHWM:"); }

struct Test {
    QTemporaryDir dir;
    std::unique_ptr<CVOK_QKIVDoc> doc;

    std::unique_ptr<CVOK_QKIVView> view;

    Test(int readings, bool equalPressures)
    {
        qputenv("VOK_QKIV_HOME", dir.path().toLocal8Bit());
        doc = std::make_unique<CVOK_QKIVDoc>();
        for (int i = 0; i < 8; ++i) {
            doc->m_dlgSensorSet.m_bPresent[i] = true;
            doc->m_dlgSensorSet.m_bEnable[i] = TRUE;
        }
        CTestRecord& w = doc->m_WorkRecord;
        const int perLevel = readings / 50;
        for (int i = 0; i < readings; ++i) {
            Data_Struct d;
            d.control = 100.0f * float(1 + i / perLevel);
            const int s = i * 7;
            d.time = QString::asprintf("%02d:%02d:%02d", (s / 3600) % 24, (s / 60) % 60, s % 60);
            d.load = d.control + 0.5f;
            d.pressure = equalPressures ? 0.0f : d.control / 40.0f;
            for (int g = 0; g < 8; ++g) d.gauge[g] = 0.001f * float(i % 20000) + 0.1f * float(g);
            w.InsertReadings(w.m_data.size(), true, {d});
        }
        for (int i = 0; i < 16; ++i) w.m_inUse[i] = i < 8;
        w.RecalculateAll();
        doc->UpdateRecordHeader();
        if (equalPressures) {
            view = std::make_unique<CVOK_QKIVView>(doc.get());
            view->resize(1600, 900);
            view->OnInitialUpdate();
        }
    }
};

// The output settings the view and the exports read.
struct Settings {
    Settings()
    {
        app.m_pOutputSettings = &printSet;
        AfxSetAppContext(&app);
    }
    CAppContext app;
    CPrintSetDlg printSet;
};

Test& test(int readings, bool equalPressures = false)
{
    static Settings settings;
    static std::map<std::pair<int, bool>, std::unique_ptr<Test>> tests;
    auto& t = tests[{readings, equalPressures}];
    if (!t) t = std::make_unique<Test>(readings, equalPressures);
    return *t;
}

void BM_WordReport(benchmark::State& state)
{
    Test& t = test(int(state.range(0)), state.range(1) != 0);
    const QString file = t.dir.filePath(QStringLiteral("report.docx"));
    const double before = residentMegabytes();
    for (auto _ : state) {
        if (!t.doc->ExportWordReport(file)) state.SkipWithError("the report was not written");
    }
    state.counters["file_MB"] = double(QFileInfo(file).size()) / 1e6;
    state.counters["peak_growth_MB"] = peakMegabytes() - before;
}

void BM_ExcelReport(benchmark::State& state)
{
    Test& t = test(int(state.range(0)), state.range(1) != 0);
    QString shown;
    const office::DocumentOpener previous = office::setDocumentOpener([&](const QString& p) {
        shown = p;
        return true;
    });
    const double before = residentMegabytes();
    double size = 0;
    for (auto _ : state) {
        t.doc->OnExcelReport();
        size = double(QFileInfo(shown).size());
        QFile::remove(shown);
    }
    office::setDocumentOpener(previous);
    state.counters["file_MB"] = size / 1e6;
    state.counters["peak_growth_MB"] = peakMegabytes() - before;
}

// Arguments: readings, and 1 for the all-equal pressures shown in a view.
BENCHMARK(BM_WordReport)->ArgNames({"readings", "equalPressures"})
    ->ArgsProduct({{20000, 200000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExcelReport)->ArgNames({"readings", "equalPressures"})
    ->ArgsProduct({{20000, 200000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
