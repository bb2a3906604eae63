// The bookstore harvesting: the new-book pages cut into ISBNs and their repeats removed, the held-ISBN
// check against INFO_BOOK on the test server (a database of its own, "mossbank_bench_bookstores",
// loaded once; MOSSBANK_BENCH_BOOKSTORES_DB names another), and a cover run against the fixture
// server on 127.0.0.1 (its own time told apart from ours).
#include "benchmarks/bench_database.h"
#include "core/isbn.h"
#include "harvest/model/bookstore_lists.h"
#include "harvest/model/cover_sources.h"
#include "platform/http_client.h"
#include "tests/support/fixture_server.h"
#include "tests/support/sample_images.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace mossbank;

namespace {

// Numbers from 0 to 9,999,999 give distinct ISBNs, since n is padded to exactly seven digits. For
// n = 42 the twelve digits are 978890000042; dropping 978 leaves 890000042, and the added 0 only
// fills the check position of the ten-character form.
QString isbn13(int n)
{
    const QString twelve = QStringLiteral("97889%1").arg(n, 7, 10, QLatin1Char('0'));
    return Isbn10To13(twelve.mid(3, 9) + u'0'); // a valid check digit
}

void BM_ExtractAndDupCheck25Pages(benchmark::State &state)
{
    // 25 pages of 400 KB, 100 barcodes each; every tenth book also stands in its ten-character form.
    QStringList pages;
    // A hundred fillers with their 44-character tags come to 394,400 characters a page.
    const QString filler(3900, u'가');
    for (int p = 0; p < 25; ++p) {
        QString page;
        // The 2,500 barcodes carry only 2,000 different numbers: pages 20 to 24 repeat the books
        // of pages 0 to 4, which gives the duplicate check something to remove.
        for (int b = 0; b < 100; ++b)
            page += filler + QStringLiteral("<input name=\"barcode\" value=\"%1\">").arg(isbn13((p * 100 + b) % 2000));
        pages << page;
    }
    // Joined before the timed loop, so that building the text is not measured.
    const QString all = pages.join(QString());
    std::size_t kept = 0;
    for (auto _ : state) {
        QStringList lines = ExtractBarcodeIsbns(all);
        for (int i = 0; i < lines.size(); i += 10)
            lines << Isbn13To10(lines.at(i));
        kept = DupCheck(lines).size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = double(kept);
}
BENCHMARK(BM_ExtractAndDupCheck25Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_HeldIsbnCheck10kAgainst200k(benchmark::State &state)
{
    QSqlDatabase db;
    // An unreachable server marks this benchmark as skipped and lets the others run.
    try {
        const DbSettings s = benchDatabaseSettings("MOSSBANK_BENCH_BOOKSTORES_DB", QStringLiteral("mossbank_bench_bookstores"));
        db = addMysqlConnection(QStringLiteral("bench-bookstores"), s);
        ensureOpen(db);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    // Only the ISBN column matters to the check; the table keeps its index on it.
    SqlStatement::run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS INFO_BOOK (IBNO INT NOT NULL, T_020_A_ISBN VARCHAR(100) NULL,"
                                         " PRIMARY KEY (IBNO), KEY idx_INFO_BOOK_ISBN (T_020_A_ISBN)) DEFAULT CHARSET=utf8mb4"));
    SqlStatement count = SqlStatement::run(db, QStringLiteral("SELECT COUNT(*) FROM INFO_BOOK"));
    count.next();
    // The row count tells whether the load is complete. A load broken off between batches leaves
    // another count, so the next run empties the table and starts again, which also keeps IBNO
    // from colliding.
    if (count.value(0).toInt() != 200000) {
        SqlStatement::run(db, QStringLiteral("DELETE FROM INFO_BOOK"));
        for (int from = 0; from < 200000; from += 5000) {
            QString sql = QStringLiteral("INSERT INTO INFO_BOOK (IBNO, T_020_A_ISBN) VALUES ");
            // Even n are stored in the ten-character form and odd n in thirteen, so the check has
            // to match across both forms.
            for (int n = from; n < from + 5000; ++n)
                sql += QStringLiteral("%1(%2,'%3')").arg(n == from ? "" : ",").arg(n + 1).arg(n % 2 ? isbn13(n) : Isbn13To10(isbn13(n)));
            SqlStatement::run(db, sql);
        }
    }
    QStringList lines;
    // The products run from 0 to 369,963 without a repeat. Those up to i = 5405 (199,985) fall
    // among the stored numbers, the later ones beyond them.
    for (int i = 0; i < 10000; ++i)
        lines << isbn13(i * 37 % 400000); // about half held, in either form
    int held = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports one pass and not the sum of three.
        held = 0;
        HeldIsbnCheck::run(db, lines, [&](const QList<int> &h) { held += int(h.size()); });
    }
    state.counters["held"] = held;
}
BENCHMARK(BM_HeldIsbnCheck10kAgainst200k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CoverRun1000(benchmark::State &state)
{
    QTemporaryDir files;
    {
        // The inner block closes the file, so the whole image is on disk before the server is
        // asked for it.
        QFile f(QDir(files.path()).filePath("c.jpg"));
        f.open(QIODevice::WriteOnly);
        f.write(test::sampleImage("JPG", 400, 560)); // a whole cover: only those are kept
    }
    QJsonArray routes;
    QStringList isbns;
    for (int i = 0; i < 1000; ++i) {
        const QString t = isbn13(i);
        isbns << t;
        // The folder is the ISBN's last three digits: isbn13(0) is 9788900000009, served at
        // /images/book/large/009/l9788900000009.jpg.
        routes.append(QJsonObject{{"path", "/images/book/large/" + t.right(3) + "/l" + t + ".jpg"}, {"file", "c.jpg"},
                                  {"encoding", "raw"}, {"content_type", "image/jpeg"}});
    }
    test::FixtureServer server;
    if (!server.start(server.writeRoutes({{"dir", files.path()}, {"routes", routes}}))) {
        state.SkipWithError("fixture server did not start");
        return;
    }
    // Set before the run is built, because the run is handed no address.
    qputenv("MOSSBANK_URL_KYOBO_IMAGE", server.base().toUtf8());
    double seconds = 0;
    int written = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        const CoverSourceRun run(CoverSource::Kyobo);
        QElapsedTimer timer;
        timer.start();
        written = 0;
        for (const QString &t : isbns) {
            // A new client for each cover, so its setup counts in the measured time.
            HttpClient client;
            written += run.fetchItem(client, t, out.path()).kind == CoverItemOutcome::Written;
        }
        seconds = timer.nsecsElapsed() / 1e9;
    }
    double serverMs = 0;
    for (const auto &r : server.requests())
        serverMs += r.ms;
    state.counters["files_per_s"] = written / seconds;
    std::printf("Cover run: %d files in %.2f s (%.0f files/s); server's own time %.2f s; beyond it %.2f s\n", written,
                seconds, written / seconds, serverMs / 1000.0, seconds - serverMs / 1000.0);
}
// Keep one iteration: the server's log adds up over all passes, while the seconds are those of the
// last pass alone.
BENCHMARK(BM_CoverRun1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
