// The second MARC store with 100,000 records (Hangul, lengths in UTF-16 units) in a database of its
// own on the test server ("mossbank_bench_second", loaded once, skipped when loaded), in
// sql_mode=ORACLE as the window runs it: an ISBN search of 10,000 lines (half missing, every tenth
// typed in its other form) as the window runs it, then the download of the listed records with
// the 040, 049 and 020 options. Connection settings: MOSSBANK_DB_* (host, port, user, password of
// the test server); MOSSBANK_BENCH_SECOND_DB names the database (made when the account may, else
// made beforehand and granted).
#include "benchmarks/bench_database.h"
#include "core/isbn.h"
#include "marclist/model/kv_marc_download.h"
#include "marclist/model/kv_marc_store.h"
#include "platform/db_settings.h"
#include "platform/sql_statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>

using namespace mossbank;

namespace {

// The stored row count is compared with this number, so a changed value makes the next run load
// again. Keep it a multiple of the 1,000-row batch in load(), whose inner loop fills whole batches
// without stopping at the last row.
constexpr int kRows = 100000;
const QString kBenchDb = QStringLiteral("mossbank_bench_second");
std::unique_ptr<KvMarcStore> g_store;
QStringList g_lines;

// The second store's tables as db/second_store.sql makes them.
QStringList storeSchema()
{
    // Each statement is cut from CREATE TABLE up to the next semicolon, so a semicolon inside a
    // definition, say in a column comment, would end it too early.
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/second_store.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/second_store.sql not readable");
    QStringList out;
    const QString sql = QString::fromUtf8(f.readAll());
    qsizetype from = 0;
    while ((from = sql.indexOf(QStringLiteral("CREATE TABLE"), from)) >= 0) {
        const qsizetype to = sql.indexOf(u';', from);
        out << sql.mid(from, to - from);
        from = to;
    }
    return out;
}

// The number n fills seven digits after 97889; the check digit weighs the digits 1 and 3 in turn.
// For n = 1, 978890000001 sums to 74, so the check digit is 10 - 4 = 6 and the ISBN 9788900000016.
// The outer % 10 turns a 10 into 0.
QString isbnOf(int n)
{
    const QString base = QStringLiteral("97889%1").arg(n, 7, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (base[i].unicode() - '0') * (i % 2 ? 3 : 1);
    return base + QString::number((10 - sum % 10) % 10);
}

// An ISO record of MARC text lines ("000" leader first), lengths in UTF-16 units.
QString isoOf(const QStringList &lines)
{
    QString directory, data;
    qsizetype at = 0;
    // Element 0 is skipped because a new leader is made at the end, when the lengths are known.
    // The dollar sign becomes the subfield delimiter and the percent sign the field terminator, so
    // a field's length includes its terminator.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString content = lines[i].mid(3);
        content.replace(u'$', QChar(0x1F)).replace(u'%', QChar(0x1E));
        directory += lines[i].left(3) + QStringLiteral("%1%2").arg(content.size(), 4, 10, QChar(u'0')).arg(at, 5, 10, QChar(u'0'));
        at += content.size();
        data += content;
    }
    // The data start after the 24-character leader, the directory (12 characters a field) and its
    // terminator. With the seven fields of recordOf() that is 24 + 84 + 1 = 109. The record length
    // adds the fields and the closing record terminator.
    const qsizetype base = 24 + directory.size() + 1;
    return QStringLiteral("%1nam  22%2 k 4500").arg(base + at + 1, 5, 10, QChar(u'0')).arg(base, 5, 10, QChar(u'0')) +
           directory + QChar(0x1E) + data + QChar(0x1D);
}

// The percent sign at the end of the field lines is the field end for isoOf(); arg() leaves it
// alone because no digit follows.
QString recordOf(int n, const QString &isbn)
{
    return isoOf({QStringLiteral("000nam k"), QStringLiteral("001KV%1%").arg(n, 9, 10, QChar(u'0')),
                  QStringLiteral("020  $a%1 :$c15000%").arg(isbn), QStringLiteral("040  $aKV%"),
                  QStringLiteral("049  $lEM%1%").arg(n, 6, 10, QChar(u'0')),
                  QStringLiteral("24510$a책 바다 %1 /$d저자%2 지음%").arg(n).arg(n % 997),
                  QStringLiteral("260  $a서울 :$b출판사%1,$c%2%").arg(n % 50).arg(2000 + n % 25),
                  QStringLiteral("520  $a%1%").arg(QStringLiteral("요약 내용을 적은 주기입니다. ").repeated(10))});
}

void load()
{
    DbSettings s = benchDatabaseSettings("MOSSBANK_BENCH_SECOND_DB", kBenchDb);
    {
        // This handle lives in an inner block so that it is gone when removeDatabase() is called
        // below; Qt warns about a connection that is still in use.
        QSqlDatabase db = addMysqlConnection(QStringLiteral("bench-load"), s);
        ensureOpen(db);
        for (const QString &create : storeSchema())
            SqlStatement::run(db, create);
        SqlStatement c = SqlStatement::run(db, QStringLiteral("select count(*) from MARCFILE"));
        // Another count, as after a load that was broken off, empties both tables and fills them
        // from the start.
        if (!(c.next() && c.value(0).toInt() == kRows)) {
            std::fprintf(stderr, "loading %d rows into %s ...\n", kRows, qPrintable(s.name));
            SqlStatement::run(db, QStringLiteral("TRUNCATE TABLE MARCFILE"));
            SqlStatement::run(db, QStringLiteral("TRUNCATE TABLE MARCSCH"));
            constexpr int kBatch = 1000;
            for (int first = 1; first <= kRows; first += kBatch) {
                QStringList files, schs;
                for (int n = first; n < first + kBatch; ++n) {
                    // Every tenth record is stored under its ten-character ISBN.
                    const QString isbn = n % 10 == 0 ? Isbn13To10(isbnOf(n)) : isbnOf(n);
                    // The texts go in through one arg() call, which replaces in a single pass, so
                    // a value holding a percent sign and a digit stays as it is.
                    files << QStringLiteral("(%1, %2, '1', '20141110', %3, %4, %5, %6, %7)")
                                 .arg(n)
                                 .arg(sqlLiteral(isbn), sqlLiteral(recordOf(n, isbn)),
                                      sqlLiteral(QStringLiteral("책바다%1").arg(n)), sqlLiteral(QStringLiteral("저자%1").arg(n % 997)),
                                      sqlLiteral(QStringLiteral("출판사%1").arg(n % 50)), sqlLiteral(QString::number(2000 + n % 25)));
                    schs << QStringLiteral("(%1, %2, %3, %4, %5, %6)")
                                .arg(n)
                                .arg(sqlLiteral(isbn), sqlLiteral(QStringLiteral("책 바다 %1").arg(n)),
                                     sqlLiteral(QStringLiteral("저자%1").arg(n % 997)),
                                     sqlLiteral(QStringLiteral("출판사%1").arg(n % 50)), sqlLiteral(QString::number(2000 + n % 25)));
                }
                SqlStatement::run(db, QStringLiteral("INSERT INTO MARCFILE (NO, ISBN, GUBUN, REGDATE, MARCFILE, ITITLE, "
                                                     "AUTHOR, PUBLISHER, PUBYEAR) VALUES ") + files.join(u','));
                SqlStatement::run(db, QStringLiteral("INSERT INTO MARCSCH (NO, ISBN, TITLE, AUTHOR, PUBLISHER, PUBYEAR) VALUES ") +
                                          schs.join(u','));
            }
            SqlStatement::run(db, QStringLiteral("ANALYZE TABLE MARCFILE, MARCSCH"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-load"));

    KvSettings kv;
    kv.driver = QStringLiteral("QMYSQL");
    kv.db = s;
    g_store = std::make_unique<KvMarcStore>(kv);
    g_store->connection();

    // The fixed seed gives the same search lines on each run with the same standard library, so
    // times can be compared. Numbers are drawn with repetition, so a line may occur twice.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pick(1, kRows);
    for (int i = 0; i < 10000; ++i) {
        if (i % 2 == 0) {
            const int n = pick(rng);
            const QString thirteen = isbnOf(n);
            // Every tenth line typed in the form the record is not stored in.
            const bool storedTen = n % 10 == 0;
            const bool typeTen = i % 10 == 0 ? !storedTen : storedTen;
            g_lines << (typeTen ? Isbn13To10(thirteen) : thirteen);
        } else {
            // Stored numbers begin with 97889, or with 89 in the short form, so the prefix 97911
            // makes this line one that finds nothing.
            g_lines << isbnOf(kRows + 1 + pick(rng)).replace(0, 5, QStringLiteral("97911"));
        }
    }
}

QList<KvRow> searchAll(int &missing)
{
    QList<KvRow> listed;
    missing = 0;
    g_store->isbnSearchLines(g_lines, [&](QList<KvRow> &&rows, QStringList &&notFound, int) {
        listed += rows;
        missing += int(notFound.size());
        return false;
    });
    return listed;
}

void BM_IsbnSearch10000Lines(benchmark::State &state)
{
    int rows = 0, missing = 0;
    for (auto _ : state) {
        rows = int(searchAll(missing).size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.counters["missing"] = missing;
}

void BM_DownloadListedAllOptions(benchmark::State &state)
{
    // The search runs once, before the timed loop, so the download is measured on rows already in
    // memory.
    int missing = 0;
    const QList<KvRow> listed = searchAll(missing);
    QList<KvDownloadRow> rows;
    QStringList registration;
    int r = 0;
    for (const KvRow &k : listed) {
        rows.append({++r, k.srhIsbn, k.marc});
        if (r % 2)
            registration << QStringLiteral("07 | EM%1 | %2").arg(r, 6, 10, QChar(u'0')).arg(k.srhIsbn);
    }
    KvDownloadOptions options;
    options.set040 = true;
    options.agency = QStringLiteral("AG");
    options.set049 = true;
    options.regLines = registration;
    options.drop020 = true;
    qsizetype bytes = 0;
    int written = 0;
    for (auto _ : state) {
        const KvDownload d = BuildKvDownload(rows, options);
        bytes = d.output.data.size();
        written = d.output.written;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["records"] = written;
    state.counters["MB"] = double(bytes) / 1e6;
}

// Real time is reported because a search also waits for the server, which the CPU time of this
// process would leave out.
BENCHMARK(BM_IsbnSearch10000Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DownloadListedAllOptions)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        load();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "setup failed: %s\n", e.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The store is released while the application object still exists; as a global it would
    // otherwise be destroyed after app is gone.
    g_store.reset();
    return 0;
}
