// The MARC exchange files of the list window at 100,000 records: a file loaded and parsed into the
// record grid, and the grid's ticked rows saved as CP949 and as UTF-16 exchange files.
//
//   bench_marc_files FILE [--utf8] [--benchmark_...]
//
// FILE comes from make_marc_file.py (--ansi, --utf8 or --utf16; give --utf8 for a UTF-8 file, as
// the list window's "UTF8 MARC" box). files_vs_yaz.sh runs it beside yaz-marcdump.
#include "marclist/files/marc_file_reader.h"
#include "marclist/marc_file_actions.h"
#include "marclist/model/marc_grid_columns.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QString g_path;
bool g_utf8 = false;
mossbank::Grid *g_grid = nullptr;
QTemporaryDir *g_out = nullptr;

// Answers every dialog at once: the save dialog with a file in the temporary folder, questions yes.
class SilentDialogs : public mossbank::Dialogs {
public:
    void message(QWidget *, const QString &, Icon, const QString &) override {}
    Button question(QWidget *, const QString &, Buttons, Button, const QString &, Icon) override
    {
        return mossbank::Dialogs::Yes;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return g_path; }
    QStringList openFiles(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override
    {
        return g_out->filePath(QStringLiteral("out.mrc"));
    }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};

int loadAndParse()
{
    mossbank::LoadedMarcFile file = mossbank::LoadMarcFile(g_path, g_utf8);
    mossbank::MarcReadReport report;
    return mossbank::FillMarcGridFromFile(*g_grid, std::move(file), report); // read once, as the window does
}

void BM_LoadAndParse(benchmark::State &state)
{
    int rows = 0;
    for (auto _ : state) {
        // Into an empty grid, as in a window just opened: the rows of the last run go untimed.
        state.PauseTiming();
        g_grid->clearRows();
        state.ResumeTiming();
        rows = loadAndParse();
    }
    state.counters["records"] = rows;
}
BENCHMARK(BM_LoadAndParse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void save(benchmark::State &state, int item)
{
    if (g_grid->rowCount() <= 1)
        loadAndParse();
    if (g_grid->rowCount() <= 1)
        state.SkipWithError("no records read");
    g_grid->checkAll(true);
    for (auto _ : state)
        mossbank::SaveMarcFile(*g_grid, mgcMarc, item, mossbank::ListWindowExchangeNaming(), nullptr);
    state.counters["bytes"] = double(QFileInfo(g_out->filePath(QStringLiteral("out.mrc"))).size());
}

void BM_SaveAnsi(benchmark::State &state) { save(state, mossbank::MarcFileAnsi); }
void BM_SaveUtf16(benchmark::State &state) { save(state, mossbank::MarcFileUtf16); }
BENCHMARK(BM_SaveAnsi)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SaveUtf16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--utf8")
            g_utf8 = true;
        else if (a.rfind("--", 0) != 0 && g_path.isEmpty())
            g_path = QString::fromLocal8Bit(argv[i]);
        else
            rest.push_back(argv[i]);
    }
    if (g_path.isEmpty() || !QFile::exists(g_path)) {
        std::fprintf(stderr, "usage: bench_marc_files FILE [--utf8] [--benchmark_...]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QTemporaryDir out;
    g_out = &out;
    SilentDialogs silent;
    mossbank::setDialogs(&silent);
    mossbank::Grid grid(mossbank::kMarcGridColCount);
    g_grid = &grid;

    int benchArgc = int(rest.size());
    benchmark::Initialize(&benchArgc, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    mossbank::setDialogs(nullptr);
    return 0;
}
