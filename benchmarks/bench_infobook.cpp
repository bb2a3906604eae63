// The INFO_BOOK record builder and the individual creation window's date search. The builder runs
// over 100,000 Hangul rows held in memory with author-mark tables in a map (no server). The search
// reads 100,000 INFO_BOOK rows of one kind and day range into the book-data grid, from a database
// of its own on the test server ("mossbank_bench_infobook", loaded once, skipped when loaded).
// Connection settings: MOSSBANK_DB_* (the test server); MOSSBANK_BENCH_INFOBOOK_DB names the
// database (made when the account may, else made beforehand and granted).
#include "benchmarks/bench_database.h"
#include "conversion/model/info_book_record_builder.h"
#include "conversion/model/info_book_store.h"
#include "core/author_code_map.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"
#include "platform/widgets/grid.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace mossbank;

// Shared by the builder's input, the loaded table and the checks on it. It must stay a multiple of
// kBatch in load(), which writes whole batches.
constexpr int kRows = 100000;
const QString kBenchDb = QStringLiteral("mossbank_bench_infobook");
// The name of the database in use, set by load() from the settings, so it may differ from
// kBenchDb.
QString g_db;

// Makes row n, the same on each run. Type, PAN and the numbers in ISBN and title vary with n; the
// other fields are fixed. Row 3 gets type 2, PAN 4 and ISBN 9788900000003. The ISBN number is
// padded to eight digits to make 13 in all.
InfoBookRow rowOf(int n)
{
    InfoBookRow r;
    r.set(QStringLiteral("IBNO"), QString::number(n));
    r.set(QStringLiteral("T_000_A_TYPE2"), QString::number(n % 3 == 0 ? 2 : 1));
    r.set(QStringLiteral("T_000_A_PAN"), QString::number(1 + n % 17));
    r.set(QStringLiteral("T_020_A_ISBN"), QStringLiteral("97889%1").arg(n, 8, 10, QLatin1Char('0')));
    r.set(QStringLiteral("T_056_A_CALL"), QStringLiteral("813.6"));
    r.set(QStringLiteral("T_100_A_AUTH"), QStringLiteral("박경리"));
    r.set(QStringLiteral("T_245_A_TITLE"), QStringLiteral("토지 %1권").arg(n));
    r.set(QStringLiteral("T_245_D_AUTH"), QStringLiteral("박경리 지음"));
    r.set(QStringLiteral("T_245_E_AUTH_A"), QStringLiteral("김철수, 이영희"));
    r.set(QStringLiteral("T_260_A_PUBL"), QStringLiteral("경기 파주"));
    r.set(QStringLiteral("T_260_B_PUBL"), QStringLiteral("마로니에북스"));
    r.set(QStringLiteral("T_260_C_ISSUED"), QStringLiteral("2012"));
    r.set(QStringLiteral("T_300_A_PAGE"), QStringLiteral("420"));
    r.set(QStringLiteral("T_500_A_GENERAL_NOTE_1"), QStringLiteral("색인 수록"));
    r.set(QStringLiteral("T_505_A_CONTENTS_NOTE"), QStringLiteral("1부 $ 2부\r\n3부"));
    r.set(QStringLiteral("T_6XX_A_SUBJ"), QStringLiteral("대하소설, 한국문학, 토지"));
    r.set(QStringLiteral("T_700_A_PERSONALNAME_1"), QStringLiteral("김번역"));
    r.set(QStringLiteral("T_700_E_ROLE_1"), QStringLiteral("역"));
    r.set(QStringLiteral("T_950_B_PRIC"), QStringLiteral("15000"));
    return r;
}

// Times getRawMarc alone: the rows, code map and builder are made before the loop. The line counts
// are summed and handed to DoNotOptimize so that the work can't be dropped.
void BM_BuildHundredThousandRows(benchmark::State &state)
{
    std::vector<InfoBookRow> rows;
    rows.reserve(kRows);
    for (int n = 1; n <= kRows; ++n)
        rows.push_back(rowOf(n));
    AuthorCodeMap codes;
    // The keys match the rows: the first is the second syllable of their author, the other the
    // first syllable of their title.
    codes.set(AuthorCodeTable::LeeJaeShul5, QStringLiteral("경"), QStringLiteral("12"));
    codes.set(AuthorCodeTable::FirstChar, QStringLiteral("토"), QStringLiteral("ㅌ"));
    BuilderOptions options;
    // A fixed clock keeps the records independent of the day the benchmark runs.
    options.clock = [] { return QDateTime(QDate(2026, 12, 12), QTime(12, 0)); };
    const InfoBookRecordBuilder builder(options, codes);
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const InfoBookRow &row : rows)
            lines += builder.getRawMarc(row).lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_BuildHundredThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Cuts the INFO_BOOK statement out of the schema file, from its CREATE up to but not including the
// next semicolon. The statement must therefore hold no semicolon of its own, not even in a comment
// or default. The source folder is compiled in through MOSSBANK_SOURCE_DIR.
QString infoBookCreate()
{
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql not found");
    const QString schema = QString::fromUtf8(f.readAll());
    const qsizetype start = schema.indexOf(QStringLiteral("CREATE TABLE IF NOT EXISTS INFO_BOOK"));
    return schema.mid(start, schema.indexOf(u';', start) - start);
}

// Leaves the "bench" connection open for the search benchmark, on the early return too. Errors go
// up to main as exceptions.
void load()
{
    const DbSettings s = benchDatabaseSettings("MOSSBANK_BENCH_INFOBOOK_DB", kBenchDb);
    g_db = s.name;
    QSqlDatabase db = addMysqlConnection(QStringLiteral("bench"), s);
    ensureOpen(db);
    SqlStatement::run(db, infoBookCreate());
    SqlStatement c = SqlStatement::run(db, QStringLiteral("select count(*) from INFO_BOOK"));
    // Only the exact row count passes as loaded. A load that broke off, or one made with another
    // kRows, is emptied and done again. The contents aren't compared, so a change to the values
    // below needs the table emptied by hand.
    if (c.next() && c.value(0).toInt() == kRows)
        return;
    std::fprintf(stderr, "loading %d rows into %s ...\n", kRows, qPrintable(g_db));
    SqlStatement::run(db, QStringLiteral("TRUNCATE TABLE INFO_BOOK"));
    constexpr int kBatch = 2000;
    // Fifty inserts of 2,000 rows each, which saves a round trip per row.
    for (int first = 1; first <= kRows; first += kBatch) {
        QStringList values;
        // The first arg() fills all three %1 places with n. Days run from 1 to 28: row 27 falls on
        // the 28th and row 28 on the 1st. With type '1' throughout, every row matches the search
        // for January.
        for (int n = first; n < first + kBatch; ++n)
            values << QStringLiteral("(%1, '2026-01-%2 10:00:00', '1', '97889%3', '토지 %1권', '토지%1권', '박경리', "
                                     "'마로니에북스', '2012', '20120301')")
                          .arg(n)
                          .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                          .arg(n, 8, 10, QLatin1Char('0'));
        SqlStatement::run(db, QStringLiteral("insert into INFO_BOOK (IBNO, DATE_IN, T_000_A_TYPE2, T_020_A_ISBN, "
                                             "T_245_A_TITLE, T_245_A_ITITL, T_245_D_AUTH, T_260_B_PUBL, T_260_C_ISSUED, "
                                             "T_966_A_ISSUED_EXT) values ")
                                  + values.join(u','));
    }
    // Refreshes the server's index statistics after the bulk load, so that the search isn't
    // planned on those of the empty table.
    SqlStatement::run(db, QStringLiteral("ANALYZE TABLE INFO_BOOK"));
}

// Needs the connection that load() registered. The timed part covers the query, dropping the
// previous pass's rows, moving the new ones in and numbering them. The grid is never shown, so
// painting isn't included.
void BM_DateSearchIntoGrid(benchmark::State &state)
{
    const InfoBookStore store(QSqlDatabase::database(QStringLiteral("bench")));
    Grid grid(kInfoBookGridColumns);
    grid.setHeaderTexts(infoBookGridTitles());
    grid.setEditable(false);
    for (auto _ : state) {
        InfoBookSearch found = store.searchByDate(QStringLiteral("1"), QDate(2026, 1, 1), QDate(2026, 1, 31));
        // Type and date range cover the whole table, so any other count means the data isn't what
        // load() wrote.
        if (found.count != kRows)
            state.SkipWithError("rows missing");
        grid.clearRows();
        grid.appendRows(std::move(found.rows));
        grid.renumber(kIbSn);
        benchmark::DoNotOptimize(grid.rowCount());
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_DateSearchIntoGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes before load(), as Qt needs an application object to load its SQL drivers.
    QApplication app(argc, argv);
    try {
        // Runs before the benchmarks are started, so a failed setup ends with exit code 1 and no
        // timings.
        load();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "setup failed: %s\n", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
