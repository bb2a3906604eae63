// The batch converter over 100,000 generated BOOKDATA rows (every builder column filled, Hangul,
// some ISBNs empty or repeated) beside 100,000 other companies' MARCTEXT rows, on a database of its
// own on the test server ("mossbank_bench_convert", MOSSBANK_BENCH_CONVERT_DB). Run 1 converts every
// kind into an empty share of the store, run 2 the same again (everything is stored by then), run 3
// one upload file with overwriting, run 4 all rows again after a run killed half-way. Some ISBN texts
// are ones the ISBN column holds equal. Each run prints seconds, rows a second, statements and the
// records stored (runs 2 to 4 store as many as run 1).
// Connection: MOSSBANK_DB_* of the test server.
#include "benchmarks/bench_database.h"
#include "conversion/model/bookdata_batch_converter.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace mossbank;

namespace {

constexpr int kRows = 100000;
QSqlDatabase g_db;

// The statement of db/schema.sql that starts with `start`.
QString schemaStatement(const QString &start)
{
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql not readable");
    const QString sql = QString::fromUtf8(f.readAll());
    const qsizetype from = sql.indexOf(start);
    if (from < 0)
        throw std::runtime_error("db/schema.sql has no statement " + start.toStdString());
    return sql.mid(from, sql.indexOf(QStringLiteral(";\n"), from) - from);
}

QString tableSchema(const QString &table)
{
    return schemaStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (").arg(table));
}

const QString kNumbers = QStringLiteral(
    "(SELECT 1 + a.d + 10*b.d + 100*c.d + 1000*d.d + 10000*e.d n FROM %1 a, %1 b, %1 c, %1 d, %1 e) g")
                             .arg(QStringLiteral("(select 0 d union all select 1 union all select 2 union all select 3 union all "
                                                 "select 4 union all select 5 union all select 6 union all select 7 union all "
                                                 "select 8 union all select 9)"));

void prepare()
{
    const DbSettings s = benchDatabaseSettings("MOSSBANK_BENCH_CONVERT_DB", QStringLiteral("mossbank_bench_convert"));
    g_db = addMysqlConnection(QStringLiteral("bench"), s);
    ensureOpen(g_db);
    for (const QString &t : {QStringLiteral("MARCTEXT"), QStringLiteral("BOOKDATA"), QStringLiteral("NUMBER_GIVEN")}) {
        SqlStatement::run(g_db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
        SqlStatement::run(g_db, tableSchema(t));
    }
    // The store's number keeper, as an upgraded server has it.
    SqlStatement::run(g_db, schemaStatement(QStringLiteral("CREATE TRIGGER IF NOT EXISTS MARCTEXT_NUMBER_KEPT ")));
    SqlStatement::run(g_db, QStringLiteral(
        "INSERT INTO MARCTEXT (NO, GUBUN, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, COMPANY, MARCFILE) "
        "SELECT n, '1', concat('97889', lpad(n, 8, '0')), concat('책 ', n), concat('책', n), '저자', '출판사', '2020',"
        " '20200101', concat('C', n % 20), concat('000nam k\\r\\n24510$a책 ', n, '%\\r\\n', repeat('520  $a요약입니다.%\\r\\n', 20))"
        " FROM %1").arg(kNumbers));
    // Every builder column: one in fifty ISBNs empty, one in twenty shared with the row before it.
    QStringList columns, values;
    for (int c = 0; c < bookdata::kColumnCount; ++c) {
        const auto column = bookdata::Column(c);
        columns << bookDataColumnName(column);
        switch (column) {
        case bookdata::BNO: values << QStringLiteral("n"); break;
        case bookdata::T_000_A_TYPE2: values << QStringLiteral("1 + n % 12"); break;
        case bookdata::T_020_A_ISBN:
            // Some texts the ISBN column holds equal, as files carry them: a UPC in either case, a
            // word with and without its accent, "ß" beside "s".
            values << QStringLiteral("case when n % 50 = 0 then ''"
                                     " when n % 97 = 0 then concat('UPC ', lpad(n, 12, '0'))"
                                     " when n % 97 = 1 then concat('upc ', lpad(n - 1, 12, '0'))"
                                     " when n % 89 = 0 then concat('Café ', n) when n % 89 = 1 then concat('Cafe ', n - 1)"
                                     " when n % 83 = 0 then concat('Straße ', n) when n % 83 = 1 then concat('Strase ', n - 1)"
                                     " else concat('97911', lpad(n - (n % 20 = 1), 8, '0')) end");
            break;
        case bookdata::T_966_A_PUBDATE: values << QStringLiteral("if(n % 3 = 0, '', '2024')"); break;
        case bookdata::T_260_C_PUBYEAR: values << QStringLiteral("'2023'"); break;
        case bookdata::T_950_0B_B_PRICE: values << QStringLiteral("concat(n % 50, '000')"); break;
        default: values << QStringLiteral("concat('%1 값 가나다 ', n)").arg(bookDataColumnName(column)); break;
        }
    }
    columns << QStringLiteral("DATE_IN") << QStringLiteral("Upload_filename");
    values << QStringLiteral("now()") << QStringLiteral("concat('파일', n % 10, '.xlsx')");
    QElapsedTimer t;
    t.start();
    SqlStatement::run(g_db, QStringLiteral("INSERT INTO BOOKDATA (%1) SELECT %2 FROM %3")
                                .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), kNumbers));
    std::printf("generated %d BOOKDATA rows: %.2f s\n", kRows, t.elapsed() / 1000.0);
}

// The records the converter's runs have stored.
qint64 storedRecords()
{
    SqlStatement q = SqlStatement::run(g_db, QStringLiteral("SELECT count(*) FROM MARCTEXT WHERE COMPANY IS NULL"));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// A run ended after `rows` rows as a kill ends it: the rows read since the last commit are never written.
void killedRun(qint64 rows)
{
    struct Killed {};
    BookDataBatchConverter c(g_db, BatchConvertOptions{});
    c.setProgress([rows](const BatchConvertResult &r) {
        if (r.visited >= rows)
            throw Killed{};
    });
    BookDataSelection selection(g_db, BookDataFilter{});
    try {
        c.run(selection);
    } catch (const Killed &) {
    }
}

void run(benchmark::State &state, const char *name, bool fresh, const BookDataFilter &filter, bool overwrite,
         qint64 killedAt = 0)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh)
            SqlStatement::run(g_db, QStringLiteral("DELETE FROM MARCTEXT WHERE COMPANY IS NULL"));
        if (killedAt > 0) {
            killedRun(killedAt);
            std::printf("killed after %lld rows: %lld records\n", killedAt, storedRecords());
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        BatchConvertOptions o;
        o.overwrite = overwrite;
        BookDataBatchConverter c(g_db, o);
        BookDataSelection selection(g_db, filter);
        const BatchConvertResult r = c.run(selection);
        const double seconds = t.elapsed() / 1000.0;
        state.PauseTiming();
        const qint64 records = storedRecords();
        state.ResumeTiming();
        std::printf("%s: %.2f s, %.0f rows/s, %d statements (%lld rows, %lld inserted, %lld overwritten, %lld refused%s),"
                    " %lld records stored\n",
                    name, seconds, r.visited / qMax(seconds, 0.001), r.statements, r.visited, r.inserted, r.updated,
                    qlonglong(r.failures.size()), r.failed ? ", FAILED" : "", records);
        if (r.failed)
            state.SkipWithError(r.error.toStdString().c_str());
    }
}

void BM_ConvertAll(benchmark::State &state) { run(state, "run 1 (every kind)", true, {}, false); }
void BM_ConvertAllAgain(benchmark::State &state) { run(state, "run 2 (the same again)", false, {}, false); }
void BM_ConvertAfterKilledRun(benchmark::State &state)
{
    run(state, "run 4 (rerun of a run killed half-way)", true, {}, false, kRows / 2 + 17);
}
void BM_ConvertFileOverwrite(benchmark::State &state)
{
    BookDataFilter f;
    f.uploadFile = QString::fromUtf8("파일3.xlsx");
    run(state, "run 3 (upload file, overwrite)", false, f, true);
}

} // namespace

BENCHMARK(BM_ConvertAll)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ConvertAllAgain)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ConvertFileOverwrite)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ConvertAfterKilledRun)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        prepare();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_conv_batch: %s\n", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
