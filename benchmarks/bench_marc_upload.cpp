// The MARC upload over a store of 100,000 rows of other companies, on a database of its own on the
// test server ("mossbank_bench_upload", MOSSBANK_BENCH_UPLOAD_DB): 100,000 UTF-8 records from
// make_marc_file.py read into upload rows, then MarcStoreUploader. Run 1 inserts every record for
// the benchmark's company, run 2 uploads the same file again and overwrites them. Each run prints
// seconds, records a second and statements. Then the upload's ISBN lookup alone over the same rows,
// batch by batch as the upload asks: the stored texts only (as the upload once asked, each form as
// typed and upper-cased), the batch's texts grouped by the server as the ISBN column compares them
// (as the upload asks now), and every text answered with its weight; each prints wall and client CPU
// seconds. Connection: MOSSBANK_DB_* of the test server.
#include "bench_support.h"
#include "benchmarks/bench_database.h"
#include "core/isbn.h"
#include "marclist/model/isbn_weights.h"
#include "marclist/model/marc_store_uploader.h"
#include "marclist/model/upload_grid_rows.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

using namespace mossbank;

namespace {

constexpr int kRecords = 100000;
constexpr int kOtherRows = 100000;
const QString kCompany = QStringLiteral("BENCHCO");
QSqlDatabase g_db;
QList<UploadRow> g_rows;

QStringList marctextSchema()
{
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql not readable");
    const QString sql = QString::fromUtf8(f.readAll());
    const qsizetype from = sql.indexOf(QStringLiteral("CREATE TABLE IF NOT EXISTS MARCTEXT ("));
    QStringList statements{sql.mid(from, sql.indexOf(u';', from) - from)};
    // The highest numbers given, which the numbering reads and raises.
    const qsizetype given = sql.indexOf(QStringLiteral("CREATE TABLE IF NOT EXISTS NUMBER_GIVEN ("));
    statements << sql.mid(given, sql.indexOf(u';', given) - given);
    // The indexes the schema adds to the table after it, so every write pays for them.
    static const QRegularExpression alter(QStringLiteral("^ALTER TABLE MARCTEXT [^;]*"), QRegularExpression::MultilineOption);
    for (auto it = alter.globalMatch(sql); it.hasNext();)
        statements << it.next().captured(0);
    return statements;
}

void prepare()
{
    const DbSettings s = benchDatabaseSettings("MOSSBANK_BENCH_UPLOAD_DB", QStringLiteral("mossbank_bench_upload"));
    g_db = addMysqlConnection(QStringLiteral("bench"), s);
    ensureOpen(g_db);
    SqlStatement::run(g_db, QStringLiteral("DROP TABLE IF EXISTS MARCTEXT"));
    SqlStatement::run(g_db, QStringLiteral("DROP TABLE IF EXISTS NUMBER_GIVEN"));
    for (const QString &st : marctextSchema())
        SqlStatement::run(g_db, st);
    // Other companies' rows, made by the server: some share the generated file's ISBN pattern.
    const QString digits = QStringLiteral("(select 0 d union all select 1 union all select 2 union all select 3 union all "
                                          "select 4 union all select 5 union all select 6 union all select 7 union all "
                                          "select 8 union all select 9)");
    SqlStatement::run(g_db, QStringLiteral(
                                "INSERT INTO MARCTEXT (NO, GUBUN, ISBN, TITLE, ITITLE, AUTHOR, PUBLISHER, PUBYEAR, REGDATE, COMPANY, MARCFILE) "
                                "SELECT n, '1', concat('97889', lpad(n, 8, '0')), concat('책 ', n), concat('책', n), '저자', '출판사', '2020',"
                                " '20200101', concat('C', n % 20), concat('000nam k\\r\\n24510$a책 ', n, '%\\r\\n', repeat('520  $a요약입니다.%\\r\\n', 20))"
                                " FROM (SELECT 1 + a.d + 10*b.d + 100*c.d + 1000*d.d + 10000*e.d n FROM %1 a, %1 b, %1 c, %1 d, %1 e) g")
                                .arg(digits));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("upload.mrc"));
    if (!bench::makeMarcFile(path, kRecords))
        throw std::runtime_error("make_marc_file.py failed");
    QElapsedTimer t;
    t.start();
    const LoadedMarcFile file = LoadMarcFile(path, true);
    MarcReadReport report;
    ParseMarcFile(file, report, [&](const MarcFileRecord &r, int row) {
        const UploadGridRow g = UploadRowOf(file, r, row, false);
        g_rows << UploadRowFromCells(row, g.cells, g.flagged);
    });
    std::printf("read %lld records into upload rows: %.2f s\n", qlonglong(g_rows.size()), t.elapsed() / 1000.0);
}

void run(benchmark::State &state, bool fresh)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh)
            SqlStatement::run(g_db, QStringLiteral("DELETE FROM MARCTEXT WHERE COMPANY = '%1'").arg(kCompany));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const UploadResult r = MarcStoreUploader(g_db, kCompany).upload(g_rows);
        const double seconds = t.elapsed() / 1000.0;
        const int done = r.inserted + r.updated;
        std::printf("%s: %.2f s, %.0f records/s, %d statements (%d inserted, %d overwritten, %lld left out%s)\n",
                    fresh ? "run 1 (inserts)" : "run 2 (overwrites)", seconds, done / qMax(seconds, 0.001), r.statements,
                    r.inserted, r.updated, qlonglong(r.leftOut.size()), r.failed ? ", FAILED" : "");
        if (r.failed)
            state.SkipWithError(r.error.toStdString().c_str());
    }
}

void BM_UploadInsert(benchmark::State &state) { run(state, true); }
void BM_UploadOverwrite(benchmark::State &state) { run(state, false); }

enum class Lookup { StoredOnly, Grouped, EveryText };

void lookup(benchmark::State &state, Lookup how)
{
    MarcTextStore store(g_db);
    const ColumnCollation collation = store.isbnCollation();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const std::clock_t cpu = std::clock();
        qint64 answered = 0;
        for (qsizetype first = 0; first < g_rows.size(); first += MarcStoreUploader::kBatchRows) {
            const qsizetype last = qMin(g_rows.size(), first + MarcStoreUploader::kBatchRows);
            if (how == Lookup::StoredOnly) {
                QStringList asked;
                for (qsizetype i = first; i < last; ++i)
                    for (const QString &f : isbnForms(g_rows.at(i).isbn.trimmed()))
                        asked << f << f.toUpper();
                answered += store.presentIsbns(asked, kCompany).size();
                continue;
            }
            IsbnWeights weights;
            for (qsizetype i = first; i < last; ++i) {
                const QString typed = g_rows.at(i).isbn.trimmed();
                weights.ask(isbnForms(typed), how == Lookup::EveryText);
                weights.ask({IsbnStoredText(typed)}, how == Lookup::EveryText);
            }
            weights.read(store, kCompany, collation);
            answered += weights.stored().size();
        }
        std::printf("ISBN lookup, %s: %.2f s wall, %.2f s client CPU (%lld stored)\n",
                    how == Lookup::StoredOnly  ? "stored texts only"
                    : how == Lookup::Grouped   ? "grouped by the server"
                                               : "every text weighed",
                    t.elapsed() / 1000.0, double(std::clock() - cpu) / CLOCKS_PER_SEC, answered);
    }
}

void BM_LookupStoredOnly(benchmark::State &state) { lookup(state, Lookup::StoredOnly); }
void BM_LookupGrouped(benchmark::State &state) { lookup(state, Lookup::Grouped); }
void BM_LookupEveryText(benchmark::State &state) { lookup(state, Lookup::EveryText); }

} // namespace

BENCHMARK(BM_UploadInsert)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_UploadOverwrite)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LookupStoredOnly)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LookupGrouped)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_LookupEveryText)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        prepare();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_marc_upload: %s\n", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
