// The Excel-to-MARC conversion at size: 100,000 generated rows per sheet layout in an offscreen grid,
// each row built by its layout's builder and the records written as an exchange file in CP949
// (item 0) and in UTF-16LE (item 1). No database. Prints rows and seconds per layout and item.
#include "conversion/model/sheet_record_builders.h"
#include "core/marc_text_lines.h"
#include "marclist/files/marc_file_writer.h"
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace mossbank;

constexpr int kRows = 100000;

// A grid of `rows` data rows with the cells a sheet typically fills.
void fillGrid(Grid &grid, SheetLayout layout, int rows)
{
    grid.setColCount(sheetColumnCount(layout));
    grid.setHeaderTexts(sheetHeaders(layout));
    GridChunk chunk = grid.newChunk(rows);
    const int width = sheetColumnCount(layout);
    for (int r = 0; r < rows; ++r) {
        const int row = chunk.addRow();
        chunk.setCell(0, row, QString::number(1 + r % 12));
        for (int c = 2; c < width; c += 3)
            chunk.setCell(c, row, QStringLiteral("값%1 %2").arg(r).arg(c));
        chunk.setCell(width / 2, row, QStringLiteral("갑|을|O'Brien"));
    }
    grid.appendRows(std::move(chunk));
}

void runLayout(benchmark::State &state, SheetLayout layout, const char *name)
{
    Grid grid;
    grid.setCheckColumn(false);
    fillGrid(grid, layout, kRows);
    BuilderOptions options;
    options.format = layout == SheetLayout::UsmarcBook ? MarcFormat::Usmarc : MarcFormat::Kormarc;
    for (auto _ : state) {
        for (int item : {0, 1}) {
            QElapsedTimer timer;
            timer.start();
            QList<MarcOutRow> rows;
            rows.reserve(kRows);
            QStringList lines;
            const QDateTime now = options.now();
            QStringList cells;
            for (int r = 1; r < grid.rowCount(); ++r) {
                cells.clear();
                for (int c = 0; c < grid.colCount(); ++c)
                    cells << grid.cell(c, r);
                buildSheetRecord(layout, cells, r, options, now, lines);
                rows.append({r, joinMarcLines(lines)});
            }
            const MarcOutput out = BuildMarcExchangeFile(rows, item);
            benchmark::DoNotOptimize(out.data.data());
            std::printf("%s item %d: %d rows, %.2f s, %lld bytes\n", name, item, int(rows.size()),
                        timer.elapsed() / 1000.0, static_cast<long long>(out.data.size()));
        }
    }
}

void BM_KormarcBook(benchmark::State &state) { runLayout(state, SheetLayout::KormarcBook, "KORMARC book"); }
void BM_UsmarcBook(benchmark::State &state) { runLayout(state, SheetLayout::UsmarcBook, "USMARC book"); }
void BM_EBook(benchmark::State &state) { runLayout(state, SheetLayout::EBook, "e-book"); }

} // namespace

BENCHMARK(BM_KormarcBook)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_UsmarcBook)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EBook)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
