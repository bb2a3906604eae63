// Labels: the label grid filled from a generated exchange file (100,000 records by default), the
// label table filled from it and PDFs of 10,000 call-number labels and of 10,000 cover labels with
// barcodes (1200 dpi). Usage: bench_labels [--count N] [--benchmark_...]
#include "benchmarks/bench_support.h"
#include "marclist/call_num_print_window.h"
#include "marclist/label_edit_window.h"
#include "platform/labels/label_renderer.h"
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Set by main before the benchmarks run: the record file, the temporary folder that holds it and
// the PDFs, and the window under test.
QString g_path;
QTemporaryDir *g_dir = nullptr;
TfrmCallNumPrint *g_window = nullptr;

// Makes n labels in memory, each row opened by append() and closed by post(). Row 1234 gets
// 813.234, v.2, c.1 and the barcode text EM0000001234, whose number is padded to ten digits. Only
// that last field differs in every row.
mossbank::LabelTable labels(int n, bool hangul)
{
    mossbank::LabelTable t;
    t.open();
    for (int i = 1; i <= n; ++i) {
        t.append();
        t.setField(0, hangul ? QStringLiteral("아") : QStringLiteral("R"));
        t.setField(1, QStringLiteral("813.%1").arg(i % 1000));
        t.setField(2, QStringLiteral("김%1ㄱ").arg(i % 100));
        t.setField(3, QStringLiteral("v.%1").arg(i % 7));
        t.setField(4, QStringLiteral("c.%1").arg(i % 3));
        t.setField(5, QStringLiteral("EM%1").arg(i, 10, 10, QLatin1Char('0')));
        t.setField(6, QStringLiteral("한빛도서관"));
        t.post();
    }
    return t;
}

void BM_GridFromFile(benchmark::State &state)
{
    for (auto _ : state)
        g_window->LoadFile(g_path);
    // The header row is left out of the count.
    state.counters["rows"] = double(g_window->findChild<mossbank::Grid *>("LabelGrid")->rowCount() - 1);
}
BENCHMARK(BM_GridFromFile)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Works on the rows that BM_GridFromFile has put in the window's grid, so it must stay registered
// after it.
void BM_FillLabelTable(benchmark::State &state)
{
    g_window->findChild<QLineEdit *>("edtLibraryName")->setText(QStringLiteral("한빛도서관"));
    for (auto _ : state) {
        TfrmLabelEdit form;
        // FillLabelTable takes no form, so the new one is passed through this global. It is reset
        // before the form goes out of scope, or it would point at a destroyed window. Making and
        // destroying the form is part of the time.
        frmLabelEdit = &form;
        benchmark::DoNotOptimize(g_window->FillLabelTable());
        state.counters["labels"] = form.MemTable.count();
        frmLabelEdit = nullptr;
    }
}
BENCHMARK(BM_FillLabelTable)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void pdf(benchmark::State &state, const QString &templateFile)
{
    const mossbank::LabelTemplate t =
        mossbank::LabelTemplate::load(QStringLiteral(MOSSBANK_SOURCE_DIR "/platform/labels/templates/") + templateFile);
    const mossbank::LabelTable table = labels(10000, true);
    for (auto _ : state) {
        QPdfWriter writer(g_dir->filePath(QStringLiteral("labels.pdf")));
        // Set before painting begins, because the writer's coordinates depend on it.
        writer.setResolution(1200);
        const mossbank::LabelRenderReport r = mossbank::RenderLabels(writer, t, table);
        state.counters["pages"] = r.pages;
        state.counters["problems"] = double(r.problems.size());
    }
}

void BM_BackLabelsPdf(benchmark::State &state)
{
    pdf(state, mossbank::kBackLabelFile);
}
BENCHMARK(BM_BackLabelsPdf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_FrontLabelsPdf(benchmark::State &state)
{
    pdf(state, mossbank::kFrontLabelFile);
}
BENCHMARK(BM_FrontLabelsPdf)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes the --benchmark_ options out of argv first. The loop below then looks for --count and
    // passes over anything else; without a number after it, the default of 100,000 stays.
    benchmark::Initialize(&argc, argv);
    int count = 100000;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--count" && i + 1 < argc)
            count = std::atoi(argv[++i]);
    }
    QApplication app(argc, argv);
    mossbank::bench::SilentDialogs dialogs;
    // Installed before the window exists, so that no message box can wait for a click.
    mossbank::setDialogs(&dialogs);
    QTemporaryDir dir;
    g_dir = &dir;
    g_path = dir.filePath(QStringLiteral("records.mrc"));
    if (!mossbank::bench::makeMarcFile(g_path, count)) {
        std::fprintf(stderr, "could not make the record file\n");
        return 1;
    }
    g_window = new TfrmCallNumPrint;
    // The generated file is UTF-8. Setting the box by property name works through a plain QWidget
    // pointer, without its own class.
    g_window->findChild<QWidget *>("CB_UTF8")->setProperty("checked", true);
    benchmark::RunSpecifiedBenchmarks();
    // The window must go while the application object still exists, and the dialogs are unset
    // before their local object is destroyed.
    delete g_window;
    mossbank::setDialogs(nullptr);
    return 0;
}
