// The record editor on a large record: 1,500 fields, about 80,000 characters, loaded from the MARC
// list window's current row into an offscreen edit-mode editor, then assembled for a save (the
// widget-free assembly alone, and the editor's assembly with its memo rewrite).
#include "editor/model/record_text.h"
#include "editor/record_editor_window.h"
#include "marclist/marc_list_window.h"
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace mossbank;

// The list starts with six lines and the loop tops it up to 1,500, so the fillers run from 0006 to
// 1499. Each line after the first ends in %, the field mark.
QString largeRecord()
{
    QStringList lines = {QStringLiteral("000nam  "), QStringLiteral("001KMO201600123%"),
                         QStringLiteral("00520240315101010%"),
                         QStringLiteral("008240301s2024    ulka          000 f kor  %")};
    lines << QStringLiteral("020  $a9788912345679 :$c15000%") << QStringLiteral("24510$a큰 기록 /$d홍길동 지음%");
    for (int i = lines.size(); i < 1500; ++i)
        lines << QStringLiteral("505  $a제%1장 목차 항목 Contents entry %1 of the record%").arg(i, 4, 10, QLatin1Char('0'));
    // The last filler's % gives way to &, so the record carries one end mark, after its final
    // field.
    lines.last().chop(1);
    lines.last() += u'&';
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The input the benchmarks share: a shown list window whose page 3 grid has the large record in
// its current row, and the same text kept in marc for direct use.
struct Scene {
    TfrmMarcDown *list = nullptr;
    QString marc;
    Scene()
    {
        marc = largeRecord();
        list = new TfrmMarcDown;
        list->show();
        list->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
        Grid *g = list->page(3).grid;
        // Row 0 holds the headers, so two rows leave one data row. Its cells are filled before it
        // becomes current.
        g->setRowCount(2);
        g->setCell(mgcSno, 1, QStringLiteral("0"));
        g->setCell(mgcMarc, 1, marc);
        g->setCurrentRow(1);
    }
};

// Built on the first call and kept until exit. That call must come after QApplication exists,
// since the scene makes widgets.
Scene &scene()
{
    static Scene s;
    return s;
}

void BM_LoadIntoEditor(benchmark::State &state)
{
    scene();
    for (auto _ : state) {
        auto *editor = new TfrmMakeMarc;
        benchmark::DoNotOptimize(editor);
        // Only construction is timed; tearing the editor down happens with the clock stopped.
        state.PauseTiming();
        delete editor;
        state.ResumeTiming();
    }
    state.counters["chars"] = double(scene().marc.size());
}
BENCHMARK(BM_LoadIntoEditor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_AssembleRecordText(benchmark::State &state)
{
    scene();
    // This editor only supplies the memo text. The boxes and entry date come from loadRecordText,
    // and the clock is read once, so every pass assembles identical input.
    auto *editor = new TfrmMakeMarc;
    AssemblyInput in;
    const LoadedRecord loaded = loadRecordText(scene().marc);
    in.boxes = loaded.boxes;
    in.memo = editor->recordMemo()->toPlainText();
    in.clock = QDateTime::currentDateTime();
    in.dateEntered = loaded.dateEntered;
    for (auto _ : state) {
        const AssemblyResult r = AssembleRecordText(in);
        benchmark::DoNotOptimize(r.recordText);
    }
    delete editor;
}
BENCHMARK(BM_AssembleRecordText)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_EditorAssembleWithMemoRewrite(benchmark::State &state)
{
    scene();
    auto *editor = new TfrmMakeMarc;
    // Taken once before the loop: each pass starts from this text plus its blank lines, not from
    // the memo the previous pass rewrote.
    const QString memo = editor->recordMemo()->toPlainText();
    for (auto _ : state) {
        state.PauseTiming();
        editor->recordMemo()->setPlainText(memo + QStringLiteral("\n\n")); // a blank line, so the memo is rewritten
        state.ResumeTiming();
        const std::optional<QString> text = editor->assemble();
        if (!text)
            state.SkipWithError("the record did not assemble");
        benchmark::DoNotOptimize(text);
    }
    delete editor;
}
BENCHMARK(BM_EditorAssembleWithMemoRewrite)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // A platform set by the caller is kept, and the variable must be in place before QApplication
    // reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Asking for the size here also builds the scene, which keeps that cost out of the benchmarks.
    std::printf("record: %lld characters\n", static_cast<long long>(scene().marc.size()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
