// The MARC list window's record grid at 100,000 rows: a file's records parsed and filled into page 1
// of a shown (offscreen) window, then tick-all, a sort by "서명" and deleting every other row.
//
//   bench_listwindow_grid [FILE] [--count N] [--fill-only] [--phases] [--benchmark_...]
//
// FILE is a UTF-8 MARC exchange file; without one, N records (100,000) are made by
// make_marc_file.py. First prints "<records> records parse+fill <seconds> s" for one fill
// (grid_vs_yaz.sh reads that line), then runs the grid operations as Google Benchmarks.
#include "core/marc_record.h"
#include "core/marc_walker.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "platform/widgets/application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kChunkRows = 4096;

QByteArray g_file;
TfrmMarcDown *g_window = nullptr;

mossbank::Grid &grid()
{
    return *g_window->page(1).grid;
}

// Parses every record of the file and fills page 1's grid, a chunk at a time.
qint64 parseAndFill()
{
    mossbank::Grid &g = grid();
    g.clearRows();
    mossbank::MarcRecordWalker walker{QByteArrayView(g_file)};
    mossbank::GridChunk chunk = g.newChunk(kChunkRows);
    qint64 records = 0;
    while (auto span = walker.next()) {
        const RTMARC record(QByteArray::fromRawData(g_file.constData() + span->offset, span->length),
                            mossbank::MarcEncoding::Utf8);
        ++records;
        mossbank::MarcGridSource source;
        source.no = QString::number(records);
        mossbank::FillMarcGridRow(chunk, chunk.size() + 1, record, source);
        if (chunk.size() == kChunkRows) {
            g.appendRows(std::move(chunk));
            chunk = g.newChunk(kChunkRows);
        }
    }
    if (!chunk.isEmpty())
        g.appendRows(std::move(chunk));
    QCoreApplication::processEvents();
    return records;
}

void ensureFull()
{
    if (grid().rowCount() == 1)
        parseAndFill();
}

void BM_ParseAndFill(benchmark::State &state)
{
    qint64 records = 0;
    for (auto _ : state)
        records = parseAndFill();
    state.counters["rows"] = double(records);
}
BENCHMARK(BM_ParseAndFill)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_TickAll(benchmark::State &state)
{
    ensureFull();
    bool on = true;
    for (auto _ : state) {
        grid().checkAll(on);
        QCoreApplication::processEvents();
        on = !on;
    }
    state.counters["rows"] = grid().rowCount() - 1;
}
BENCHMARK(BM_TickAll)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_SortByTitle(benchmark::State &state)
{
    ensureFull();
    for (auto _ : state) {
        grid().clickSort(mgcTitle, false); // each click turns the order round: a real sort every time
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = grid().rowCount() - 1;
}
BENCHMARK(BM_SortByTitle)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

void BM_DeleteEveryOtherRow(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        parseAndFill();
        const int rows = grid().rowCount() - 1;
        std::vector<quint8> ticks(std::size_t(rows), 0);
        for (int i = 1; i < rows; i += 2)
            ticks[std::size_t(i)] = 1;
        grid().setChecks(ticks);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        grid().removeChecked();
        grid().renumber(mgcNo);
        QCoreApplication::processEvents();
    }
    state.counters["rows_left"] = grid().rowCount() - 1;
}
BENCHMARK(BM_DeleteEveryOtherRow)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Where the time of one fill goes: parsing alone, parsing and making the cells, then the whole fill.
void printPhases()
{
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    {
        mossbank::MarcRecordWalker walker{QByteArrayView(g_file)};
        while (auto span = walker.next()) {
            const RTMARC record(QByteArray::fromRawData(g_file.constData() + span->offset, span->length),
                                mossbank::MarcEncoding::Utf8);
            n += record.RawMarc().size() > 0;
        }
    }
    const double parse = t.nsecsElapsed() / 1e9;
    t.restart();
    {
        mossbank::MarcRecordWalker walker{QByteArrayView(g_file)};
        while (auto span = walker.next()) {
            const RTMARC record(QByteArray::fromRawData(g_file.constData() + span->offset, span->length),
                                mossbank::MarcEncoding::Utf8);
            n += mossbank::MarcGridRowCells(record)[mgcTitle]->size() > 0;
        }
    }
    const double cells = t.nsecsElapsed() / 1e9;
    t.restart();
    parseAndFill();
    const double fill = t.nsecsElapsed() / 1e9;
    std::printf("phases: parse %.3f s, parse+cells %.3f s, parse+fill into the grid %.3f s (%lld)\n", parse, cells,
                fill, n);
}

bool makeFile(const QString &path, int count)
{
    const QString maker = QStringLiteral(MOSSBANK_SOURCE_DIR "/benchmarks/make_marc_file.py");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {maker, path, QStringLiteral("--count"), QString::number(count), QStringLiteral("--utf8")});
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QString path;
    int count = 100000;
    bool fillOnly = false;
    bool phases = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--count" && i + 1 < argc)
            count = std::atoi(argv[++i]);
        else if (a == "--fill-only")
            fillOnly = true;
        else if (a == "--phases")
            phases = true;
        else if (!a.empty() && a[0] != '-' && path.isEmpty())
            path = QString::fromLocal8Bit(argv[i]);
        else {
            std::fprintf(stderr, "usage: bench_listwindow_grid [FILE] [--count N] [--fill-only] [--phases] [--benchmark_...]\n");
            return 2;
        }
    }
    int qtArgc = 1;
    mossbank::Application app(qtArgc, argv);

    QTemporaryDir tmp;
    if (path.isEmpty()) {
        path = tmp.filePath(QStringLiteral("records.mrc"));
        if (!makeFile(path, count)) {
            std::fprintf(stderr, "make_marc_file.py failed\n");
            return 1;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }

    TfrmMarcDown window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QCoreApplication::processEvents();
    g_window = &window;

    // One timed run from the file on disk: reading, cutting, parsing and filling.
    QElapsedTimer timer;
    timer.start();
    // Mapped, not read: the records are parsed straight from the page cache.
    const qint64 size = file.size();
    const uchar *mapped = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !mapped) {
        std::fprintf(stderr, "cannot map %s\n", qPrintable(path));
        return 1;
    }
    g_file = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
    const qint64 records = parseAndFill();
    std::printf("%lld records parse+fill %.3f s\n", records, timer.nsecsElapsed() / 1e9);
    // Again, into memory the process already has: the first fill also pays for the fresh pages a
    // 100,000-row grid takes (about 300 MB), which costs very differently from machine to machine.
    timer.restart();
    parseAndFill();
    std::printf("%lld records repeat parse+fill %.3f s\n", records, timer.nsecsElapsed() / 1e9);
    std::fflush(stdout);
    if (phases)
        printPhases();
    if (!fillOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window = nullptr;
    return 0;
}
