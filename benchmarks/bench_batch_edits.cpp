// The batch edits over page 1 of a shown (offscreen) MARC list window holding 100,000 records, all
// ticked: the generated records of make_marc_file.py, each given an unpunctuated 245/260/300, a
// 653 list, a 090 with $c and a 007 as well. Every field edit and every spacing run goes through
// its rule and BatchRowRun once (one iteration per edit), in a fixed order over the same rows;
// the fixed-field run sets all eight leader and 008 positions and adds the index note; each prints
// "edit <name> <seconds> s".
//
//   bench_batch_edits [--count N] [--benchmark_...]
#include "benchmarks/bench_support.h"
#include "core/marc_text_lines.h"
#include "marclist/batch_row_run.h"
#include "marclist/marc_list_window.h"
#include "marclist/model/fixed_field_batch.h"
#include "platform/widgets/application.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using namespace mossbank;

TfrmMarcDown *g_window = nullptr;

Grid &grid()
{
    return *g_window->page(1).grid;
}

// The lines a record without punctuation brings, on top of the generated ones.
void addBatchFields()
{
    static const QStringList extra = {
        QStringLiteral("007ta%"),
        QStringLiteral("090  $a813.6$b김12ㄱ$c2%"),
        QStringLiteral("24500$a바람의 노래$b장편소설$d김철수$e이영희%"),
        QStringLiteral("260  $a서울$b문학동네$c2015%"),
        QStringLiteral("300  $a250p$b삽도$c25cm%"),
        QStringLiteral("653  $a한국문학$a아동$a순수%"),
    };
    std::vector<GridModel::CellWrite> writes;
    const int rows = grid().rowCount() - 1;
    writes.reserve(std::size_t(rows) * 2);
    for (int row = 1; row <= rows; ++row) {
        QStringList lines = splitMarcLines(grid().cell(mgcMarc, row));
        for (const QString &line : extra)
            insertLineByTag(lines, line, kBatchLineOrder);
        writes.push_back({mgcMarc, row, joinMarcLines(lines)});
        writes.push_back({mgcKdc, row, QStringLiteral("813.6")});
    }
    grid().gridModel()->setCells(std::move(writes));
    grid().checkAll(true);
}

BatchTagCells cells(const char *tag, const char *content = "", const char *ind1 = "", const char *ind2 = "")
{
    return {QString::fromUtf8(tag), QString::fromUtf8(ind1), QString::fromUtf8(ind2), QString::fromUtf8(content)};
}

BatchTagOptions tag(BatchTagMode mode, bool partial, BatchTagCells source, BatchTagCells target = {})
{
    BatchTagOptions o;
    o.mode = mode;
    o.partial = partial;
    o.source = std::move(source);
    o.target = std::move(target);
    return o;
}

BatchSpacingOptions spacing(BatchSpacingRun run, const std::function<void(BatchSpacingOptions &)> &set)
{
    BatchSpacingOptions o;
    o.run = run;
    set(o);
    return o;
}

int runTag(const BatchTagOptions &options)
{
    const BatchTagEdit edit(options);
    BatchRunRule rule;
    rule.columns = edit.columns();
    rule.check = [&](const std::vector<BatchItem> &items) {
        const QString m = edit.check();
        return m.isEmpty() ? edit.checkRows(items) : m;
    };
    rule.perRow = [&](BatchItem &item) { edit.apply(item); };
    rule.showLastChanged = true;
    return BatchRowRun(nullptr).run(rule).changed;
}

int runSpacing(const BatchSpacingOptions &options)
{
    const BatchSpacingEdit edit(options);
    BatchRunRule rule;
    rule.check = [&](const std::vector<BatchItem> &) { return edit.check(); };
    rule.perRow = [&](BatchItem &item) { edit.apply(item); };
    return BatchRowRun(nullptr).run(rule).changed;
}

// All eight fixed-field positions and the index note (index "1": every record gains the note).
int runFixedFields()
{
    FixedFieldSettings settings;
    settings.ticked.fill(true);
    settings.values = {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("m"), QStringLiteral("공백"),
                       QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("ko"), QStringLiteral("1")};
    const FixedFieldBatch batch(settings);
    QList<int> rowsNotWritten;
    BatchRunRule rule;
    rule.check = [&](const std::vector<BatchItem> &) { return batch.check(); };
    rule.perRow = [&](BatchItem &item) {
        if (!batch.apply(item).isEmpty())
            rowsNotWritten.append(item.row);
    };
    const int changed = BatchRowRun(nullptr).run(rule).changed;
    if (!rowsNotWritten.isEmpty())
        std::printf("fixed fields: %lld rows kept a position\n", static_cast<long long>(rowsNotWritten.size()));
    return changed;
}

void registerEdit(const char *name, std::function<int()> edit)
{
    benchmark::RegisterBenchmark(name, [name, edit](benchmark::State &state) {
        int changed = 0;
        for (auto _ : state) {
            QElapsedTimer t;
            t.start();
            changed = edit();
            QCoreApplication::processEvents();
            std::printf("edit %s %.3f s\n", name, t.nsecsElapsed() / 1e9);
            std::fflush(stdout);
        }
        state.counters["changed"] = changed;
    })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void registerEdits()
{
    // Spacing runs first: the field edits below take away what some of them work on.
    registerEdit("blanks_round_colon", [] {
        return runSpacing(spacing(BatchSpacingRun::MarkBlanks, [](auto &o) {
            o.mark = 2;
            o.blankBefore = o.blankAfter = true;
        }));
    });
    registerEdit("full_stop_245", [] {
        return runSpacing(spacing(BatchSpacingRun::FullStop, [](auto &o) { o.tag = QStringLiteral("245"); }));
    });
    registerEdit("units_300_spaced", [] {
        return runSpacing(spacing(BatchSpacingRun::Units300, [](auto &o) { o.spaceUnits = true; }));
    });
    registerEdit("list_653_spaced", [] {
        return runSpacing(spacing(BatchSpacingRun::Spacing653, [](auto &o) { o.spacing653 = 1; }));
    });
    registerEdit("punctuation", [] {
        return runSpacing(spacing(BatchSpacingRun::Punctuation, [](auto &o) { o.punctuation = o.unitStop300 = true; }));
    });
    registerEdit("units_300_deleted", [] {
        return runSpacing(spacing(BatchSpacingRun::DeleteUnits300, [](auto &o) { o.deletePage = o.deleteSize = true; }));
    });
    registerEdit("add_500", [] { return runTag(tag(BatchTagMode::Add, false, cells("500", "$a주기"))); });
    registerEdit("copy_056a_to_090a", [] {
        return runTag(tag(BatchTagMode::Copy, true, cells("056", "$a"), cells("090", "$a")));
    });
    registerEdit("modify_653_to_920", [] {
        return runTag(tag(BatchTagMode::Modify, true, cells("653"), cells("920", "", "1", "2")));
    });
    registerEdit("partial_delete_020c", [] { return runTag(tag(BatchTagMode::Delete, true, cells("020", "$c"))); });
    registerEdit("delete_082", [] { return runTag(tag(BatchTagMode::Delete, false, cells("082"))); });
    registerEdit("dls", [] { return runTag(tag(BatchTagMode::Dls, false, {})); });
    registerEdit("fixed_fields_and_index", [] { return runFixedFields(); });
}

} // namespace

int main(int argc, char **argv)
{
    int count = 100000;
    if (!bench::readBenchArgs(argc, argv, "bench_batch_edits", count))
        return 2;
    int qtArgc = 1;
    Application app(qtArgc, argv);

    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("records.mrc"));
    if (!bench::makeMarcFile(path, count)) {
        std::fprintf(stderr, "make_marc_file.py failed\n");
        return 1;
    }
    bench::SilentDialogs silent;
    setDialogs(&silent);

    TfrmMarcDown window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    QCoreApplication::processEvents();
    g_window = &window;
    window.findChild<QCheckBox *>(QStringLiteral("CB_UTF8"))->setChecked(true);
    window.LoadMarcFileIntoPage(path);
    QCoreApplication::processEvents();
    addBatchFields();
    std::printf("%d records on page 1, all ticked\n", grid().rowCount() - 1);
    std::fflush(stdout);

    registerEdits();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window = nullptr;
    setDialogs(nullptr);
    return 0;
}
