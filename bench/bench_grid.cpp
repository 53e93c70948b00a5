// Table control at the size of a long test: 20,000 rows x 25 columns of six-character texts
// given by a cell source, level blocks merged in column 0; fill + autosize, one screen paint,
// memory per cell.
#include "grid/gridctrl.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

constexpr int kRows = 20000;
constexpr int kCols = 25;

// The body's texts come from a source, as the detail table's come from the record.
class ReadingTexts : public IGridCellSource {
public:
    QString CellText(int r, int c) const override
    {
        char text[16];
        std::snprintf(text, sizeof text, "%06d", (r * 31 + c * 7) % 1000000);
        return QString::fromLatin1(text, 6);
    }
    COLORREF CellTextColor(int, int) const override { return 0xFF0000; }
};

const ReadingTexts kTexts;

std::unique_ptr<CGridCtrl> FillTable()
{
    auto grid = std::make_unique<CGridCtrl>(0, 0, 0, 0);
    grid->Create(CRect(0, 0, 1200, 800), nullptr, 1);
    grid->SetColumnCount(kCols);
    grid->SetRowCount(kRows + 2);
    grid->SetFixedRowCount(2);
    grid->SetCellSource(&kTexts);
    for (int r = 2; r + 9 < kRows + 2; r += 10) grid->MergeCells(r, 0, 9, 0, TRUE);
    grid->AutoSize();
    return grid;
}

void FillAndAutoSize(benchmark::State& state)
{
    for (auto _ : state) {
        auto grid = FillTable();
        benchmark::DoNotOptimize(grid->GetColumnWidth(3));
    }
}
BENCHMARK(FillAndAutoSize)->Unit(benchmark::kMillisecond)->Iterations(3);

void PaintOneScreen(benchmark::State& state)
{
    auto grid = FillTable();
    grid->ScrollToRow(kRows / 2);
    const CRect client = grid->GetClientRect();
    QImage image(client.Width(), client.Height(), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter dc(&image);
        grid->DrawGrid(&dc, client);
    }
}
BENCHMARK(PaintOneScreen)->Unit(benchmark::kMillisecond);

void MemoryPerCell(benchmark::State& state)
{
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        auto grid = FillTable();
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_cell"] = double(after - before) / (double(kRows + 2) * kCols);
    }
}
BENCHMARK(MemoryPerCell)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
