// Work lists and projects at 100,000 records (about 1.1 KB each, Hangul) on page 1 and page 3 of
// an offscreen MARC list window, on a database of its own on the test server
// ("mossbank_bench_worklist"): the work-list save and open, the project save and reload, each
// through the window's buttons and handlers as a user runs them. Prints the seconds of each on
// fresh tables and once more, then runs them as Google Benchmarks. Connection settings: MOSSBANK_DB_* (the test server);
// MOSSBANK_BENCH_DB names the database (made when the account may, else made beforehand).
//
//   bench_worklist [--count N] [--benchmark_...]
#include "benchmarks/bench_session.h"
#include "benchmarks/bench_support.h"
#include "marclist/marc_grid_row.h"
#include "marclist/marc_list_window.h"
#include "marclist/project_actions.h"
#include "marclist/work_list_actions.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "session/login_state.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace mossbank;

namespace {

const QString kBenchDb = QStringLiteral("mossbank_bench_worklist");
int g_count = 100000;
TfrmMarcDown *g_window = nullptr;
int g_saves = 0;

// Every box answered at once: OK to the save questions, messages to stderr only when unexpected.
class AnsweringDialogs : public Dialogs {
public:
    void message(QWidget *, const QString &text, Icon, const QString &) override
    {
        if (text != QStringLiteral("임시저장 완료"))
            std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
    Button question(QWidget *, const QString &, Buttons buttons, Button, const QString &, Icon) override
    {
        return buttons.testFlag(Dialogs::Ok) ? Dialogs::Ok : Dialogs::Yes;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QStringList openFiles(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    void beep() override {}
};

// The schema's statements for the four tables and the indexes added and dropped after them.
void createTables(const QSqlDatabase &db)
{
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql not readable");
    const QString sql = QString::fromUtf8(f.readAll());
    for (const char *start : {"CREATE TABLE IF NOT EXISTS MARCTEMP (", "CREATE TABLE IF NOT EXISTS projectMng (",
                              "CREATE TABLE IF NOT EXISTS project_excel (", "CREATE TABLE IF NOT EXISTS project_tmpMarc (",
                              "CREATE INDEX IF NOT EXISTS idx_MARCTEMP_worklists", "CREATE INDEX IF NOT EXISTS idx_project_tmpMarc_code_id",
                              "DROP INDEX IF EXISTS idx_MARCTEMP_OFFICECODE",
                              "DROP INDEX IF EXISTS idx_project_tmpMarc_projectcode"}) {
        const qsizetype from = sql.indexOf(QString::fromUtf8(start));
        if (from < 0)
            throw std::runtime_error(std::string("schema lacks ") + start);
        SqlStatement::run(db, sql.mid(from, sql.indexOf(u';', from) - from));
    }
}

// Record n: about 1.1 KB of MARC text, mostly Hangul.
QString record(int n)
{
    const QString isbn = QStringLiteral("97889%1").arg(n, 8, 10, QLatin1Char('0'));
    return QStringLiteral("000nam k\r\n001KMO%1%\r\n020  $a%2 :$c15000%\r\n056  $a813.6$24%\r\n090  $a813.6$b최%3ㄱ%\r\n"
                          "24510$a바다와 하늘의 책 %1 /$d저자%3 지음%\r\n260  $a서울 :$b출판사%4,$c2020%\r\n"
                          "300  $a%5 p. :$b삽화 ;$c23 cm%\r\n520  $a%6%\r\n950 0$b\\15000%\r\n")
        .arg(n)
        .arg(isbn)
        .arg(n % 97)
        .arg(n % 50)
        .arg(100 + n % 400)
        .arg(QStringLiteral("요약 내용을 적은 주기입니다. ").repeated(22));
}

// `count` records into a page's grid, as a search leaves them (not timed).
void fillPage(int page, int count)
{
    Grid *grid = g_window->page(page).grid;
    grid->clearRows();
    for (int first = 1; first <= count; first += 1000) {
        GridChunk chunk = grid->newChunk(1000);
        for (int n = first; n < first + 1000 && n <= count; ++n) {
            MarcGridSource s;
            s.no = QString::number(n);
            s.sno = QString::number(n);
            s.searchIsbn = QStringLiteral("89%1").arg(n, 8, 10, QLatin1Char('0'));
            FillMarcGridRow(chunk, chunk.addRow(), record(n), s);
        }
        grid->appendRows(std::move(chunk));
    }
}

double saveWorkList()
{
    SqlStatement::run(mainConnection(), QStringLiteral("DELETE FROM MARCTEMP"));
    g_window->page(1).grid->checkAll(true);
    g_window->findChild<QLineEdit *>(QStringLiteral("WorkListNameEdit"))->setText(QStringLiteral("목록 %1").arg(++g_saves));
    QElapsedTimer t;
    t.start();
    g_window->findChild<QPushButton *>(QStringLiteral("AdvGlassButton48"))->click();
    return t.nsecsElapsed() / 1e9;
}

double openWorkList()
{
    g_window->findChild<QPushButton *>(QStringLiteral("AdvGlassButton47"))->click();
    g_window->findChild<Grid *>(QStringLiteral("AdvColumnGrid1"))->setCurrentRow(1);
    QElapsedTimer t;
    t.start();
    g_window->findChild<WorkListActions *>()->AdvColumnGrid1DblClick();
    const double s = t.nsecsElapsed() / 1e9;
    if (g_window->page(1).grid->rowCount() != g_count + 1)
        std::fprintf(stderr, "opened %d rows, not %d\n", g_window->page(1).grid->rowCount() - 1, g_count);
    return s;
}

// The project "벤치 사업" open on page 3 (its records filled once, not timed).
void openProject()
{
    const QSqlDatabase db = mainConnection();
    SqlStatement::run(db, QStringLiteral("DELETE FROM projectMng"));
    SqlStatement::run(db, QStringLiteral("DELETE FROM project_tmpMarc"));
    SqlStatement::run(db, QStringLiteral("INSERT INTO projectMng (no, projectCode, ProjectName, companycode) VALUES"
                                         " (1, 'hs_bench', '벤치 사업', 'A')"));
    g_window->findChild<QLineEdit *>(QStringLiteral("ProjectSearchEdit"))->setText(QStringLiteral("벤치"));
    g_window->findChild<QPushButton *>(QStringLiteral("Button13"))->click();
    g_window->findChild<ProjectActions *>()->AdvStringGrid6Click(1);
    fillPage(3, g_count);
}

double saveProject()
{
    QElapsedTimer t;
    t.start();
    g_window->findChild<QPushButton *>(QStringLiteral("Button23"))->click();
    return t.nsecsElapsed() / 1e9;
}

double reloadProject()
{
    QElapsedTimer t;
    t.start();
    g_window->findChild<QPushButton *>(QStringLiteral("Button4"))->click();
    const double s = t.nsecsElapsed() / 1e9;
    if (g_window->page(3).grid->rowCount() != g_count + 1)
        std::fprintf(stderr, "reloaded %d rows, not %d\n", g_window->page(3).grid->rowCount() - 1, g_count);
    return s;
}

void BM_WorkListSave(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(saveWorkList());
}

void BM_WorkListOpen(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(openWorkList());
}

void BM_ProjectSave(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(saveProject());
}

void BM_ProjectReload(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(reloadProject());
}

BENCHMARK(BM_WorkListSave)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_WorkListOpen)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_ProjectSave)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_ProjectReload)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    if (!bench::readBenchArgs(argc, argv, "bench_worklist", g_count))
        return 2;
    int qtArgc = 1;
    Application app(qtArgc, argv);

    DbSettings settings = benchDatabaseSettings("MOSSBANK_BENCH_DB", kBenchDb);
    auto module = std::make_unique<TDataModule2>(nullptr, settings);
    createTables(mainConnection());
    bench::signInBench();

    AnsweringDialogs answers;
    setDialogs(&answers);
    {
        TfrmMarcDown window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.show();
        QCoreApplication::processEvents();
        g_window = &window;

        // Each once on fresh tables (the server grows its files meanwhile), then once more.
        fillPage(1, g_count);
        std::printf("%d records work-list save %.3f s\n", g_count, saveWorkList());
        std::printf("%d records work-list open %.3f s\n", g_count, openWorkList());
        std::printf("%d records work-list repeat save %.3f s\n", g_count, saveWorkList());
        std::printf("%d records work-list repeat open %.3f s\n", g_count, openWorkList());
        openProject();
        std::printf("%d records project save %.3f s\n", g_count, saveProject());
        std::printf("%d records project reload %.3f s\n", g_count, reloadProject());
        std::printf("%d records project repeat save %.3f s\n", g_count, saveProject());
        std::printf("%d records project repeat reload %.3f s\n", g_count, reloadProject());
        std::fflush(stdout);
        benchmark::RunSpecifiedBenchmarks();
        g_window = nullptr;
    }
    benchmark::Shutdown();
    setDialogs(nullptr);
    return 0;
}
