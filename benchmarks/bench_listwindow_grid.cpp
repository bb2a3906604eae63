// The MARC list window's record grid at 100,000 rows: a file loaded and parsed into page 1 of a
// shown (offscreen) window the way page 1's file button does it, then tick-all, a sort by "서명" and
// deleting every other row.
//
//   bench_listwindow_grid [FILE] [--count N] [--fill-only] [--phases] [--benchmark_...]
//
// FILE is a UTF-8 MARC exchange file (read with the window's "UTF8 MARC" box ticked); without one,
// N records (100,000) are made by make_marc_file.py. First prints "<records> records parse+fill
// <seconds> s" for one load, then the same for a repeat load (grid_vs_yaz.sh reads both lines), then
// prints the process's peak resident memory beside the file's size, then runs the grid operations as
// Google Benchmarks.
#include "benchmarks/bench_support.h"
#include "marclist/files/marc_file_reader.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QString g_path;
TfrmMarcDown *g_window = nullptr;

mossbank::Grid &grid()
{
    return *g_window->page(1).grid;
}

// Page 1's file button after its file and question boxes: reads the file (LoadMarcFile), empties
// the page and parses it into the grid (MarcParcing). Returns the rows filled.
qint64 parseAndFill()
{
    g_window->LoadMarcFileIntoPage(g_path);
    QCoreApplication::processEvents();
    return grid().rowCount() - 1;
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

// Where the time of one load goes: reading and cutting the file, then parsing every record, then
// parsing and making the cells, then the whole load through the window.
void printPhases()
{
    QElapsedTimer t;
    t.start();
    const mossbank::LoadedMarcFile file = mossbank::LoadMarcFile(g_path, true);
    const double load = t.nsecsElapsed() / 1e9;
    qint64 n = 0;
    mossbank::MarcReadReport report;
    t.restart();
    mossbank::ParseMarcFile(file, report, [&](const mossbank::MarcFileRecord &record, int) {
        n += mossbank::RawMarcOf(record).size() > 0;
    });
    const double parse = t.nsecsElapsed() / 1e9;
    t.restart();
    mossbank::ParseMarcFile(file, report, [&](const mossbank::MarcFileRecord &record, int) {
        n += std::visit([](const auto &r) { return mossbank::MarcGridRowCells(r)[mgcTitle]->size() > 0; }, record);
    });
    const double cells = t.nsecsElapsed() / 1e9;
    t.restart();
    parseAndFill();
    const double fill = t.nsecsElapsed() / 1e9;
    std::printf("phases: load %.3f s, parse %.3f s, parse+cells %.3f s, load+parse+fill into the window %.3f s (%lld)\n",
                load, parse, cells, fill, n);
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
        if (!mossbank::bench::makeMarcFile(path, count)) {
            std::fprintf(stderr, "make_marc_file.py failed\n");
            return 1;
        }
    }
    if (!QFile::exists(path)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }
    g_path = path;
    mossbank::bench::SilentDialogs silent; // no box may wait for a click here
    silent.openPath = g_path;
    mossbank::setDialogs(&silent);

    TfrmMarcDown window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QCoreApplication::processEvents();
    g_window = &window;
    auto *utf8 = window.findChild<QCheckBox *>(QStringLiteral("CB_UTF8"));
    if (!utf8) {
        std::fprintf(stderr, "the window has no \"UTF8 MARC\" box\n");
        return 1;
    }
    utf8->setChecked(true);

    // One timed run from the file on disk: reading, cutting, parsing and filling.
    QElapsedTimer timer;
    timer.start();
    const qint64 records = parseAndFill();
    std::printf("%lld records parse+fill %.3f s\n", records, timer.nsecsElapsed() / 1e9);
    // Again, over the rows of the first: the window drops them and hands their memory back before it
    // reads, so this fill too takes fresh pages (about 150 MB for 100,000 rows), as a user's second
    // load does.
    timer.restart();
    parseAndFill();
    std::printf("%lld records repeat parse+fill %.3f s\n", records, timer.nsecsElapsed() / 1e9);
    // The peak of both fills (what GNU time -v calls the maximum resident set size).
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double peakBytes = double(usage.ru_maxrss) * 1024.0;
    std::printf("peak resident memory %.1f MB, %.2f times the file (%.1f MB)\n", peakBytes / 1e6,
                peakBytes / double(QFileInfo(path).size()), double(QFileInfo(path).size()) / 1e6);
    std::fflush(stdout);
    if (phases)
        printPhases();
    if (!fillOnly)
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window = nullptr;
    mossbank::setDialogs(nullptr);
    return 0;
}
