// Class numbers and the duplicate check. (a) The Excel-to-MARC window's class-number run over 1,000
// titled rows (a tenth announced before publication, so asked twice) against the fixture server of
// the tests on 127.0.0.1: rows a second and the time beyond the server's own. (b) 10,000 sheet
// ISBNs (half of them stored, a third in the other form) counted against 200,000 INFO_BOOK rows on
// a database of its own on the test server ("mossbank_bench_dupcheck", loaded once). The run prints
// beside it the time of as many plain requests without the window, the floor of this machine.
// Connection settings: MOSSBANK_DB_* (the test server); MOSSBANK_BENCH_DUPCHECK_DB names the database.
#include "bench_database.h"
#include "bench_support.h"
#include "conversion/excel_to_marc_window.h"
#include "conversion/kdc_ddc_thread.h"
#include "conversion/model/info_book_store.h"
#include "conversion/model/isbn_dup_search.h"
#include "conversion/model/kdc_page_reader.h"
#include "core/isbn.h"
#include "platform/widgets/grid.h"
#include "tests/support/fixture_server.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace mossbank;

constexpr int kTitledRows = 1000;
constexpr int kStoredBooks = 200000;
constexpr int kSheetRows = 10000;

QString titleOf(int n) { return QStringLiteral("표본 도서 %1 & 부록").arg(n); }

void BM_ClassNumbersOverHttp(benchmark::State &state)
{
    test::FixtureServer server;
    const QString hit = QStringLiteral("<p>(총 <span id=\"searchResultTotalView\">1</span>건)</p><li><span>청구기호:</span> "
                                       "813.6-ㄱ123ㅎ</li>");
    const QString prepub = QStringLiteral("<p>(총 <span id=\"searchResultTotalView\">1</span>건)</p><li><span>청구기호:</span></li>"
                                          "출판예정도서 http://seoji.nl.go.kr/ecip/bookSearch/ecipBookSearchView.do?id=1|");
    QJsonArray routes;
    for (int n = 10; n <= kTitledRows; n += 10)
        routes.append(QJsonObject{{"path", "/nlk/nl/search/search.jsp"}, {"query", QJsonObject{{"kwd", titleOf(n)}}}, {"body", prepub}});
    routes.append(QJsonObject{{"path", "/nlk/nl/search/search.jsp"}, {"body", hit}});
    routes.append(QJsonObject{{"path", "/ecip/ecip/bookSearch/ecipBookSearchView.do"}, {"body", "KDC -> 813.7<br>"}});
    if (!server.start(server.writeRoutes({{"routes", routes}}))) {
        state.SkipWithError("fixture server did not start");
        return;
    }
    qputenv("MOSSBANK_URL_NLK", (server.base() + QStringLiteral("/nlk")).toUtf8());
    qputenv("MOSSBANK_URL_NLK_ECIP", (server.base() + QStringLiteral("/ecip")).toUtf8());
    double seconds = 0;
    int filled = 0;
    for (auto _ : state) {
        auto *window = new TfrmExceltoMarc;
        window->show();
        Grid *grid = window->activeGrid();
        grid->setRowCount(kTitledRows + 1);
        for (int r = 1; r <= kTitledRows; ++r)
            grid->setCell(21, r, titleOf(r));
        QElapsedTimer timer;
        timer.start();
        window->Button1Click();
        QDeadlineTimer limit(600000);
        while (window->kdcThread()->isRunning() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        seconds = timer.nsecsElapsed() / 1e9;
        filled = 0;
        for (int r = 1; r <= kTitledRows; ++r)
            filled += grid->cell(14, r).isEmpty() ? 0 : 1;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete window;
    }
    double serverMs = 0;
    const QList<test::FixtureRequest> asked = server.requests();
    for (const auto &r : asked)
        serverMs += r.ms;
    {
        // The floor: the same number of plain requests, one after another, without the window.
        HttpClient client;
        QElapsedTimer plain;
        plain.start();
        for (int n = 1; n <= kTitledRows; ++n)
            client.get(KdcPageReader::searchAddress(server.base() + QStringLiteral("/nlk"), titleOf(n)));
        std::printf("plain client: %d requests in %.2f s\n", kTitledRows, plain.nsecsElapsed() / 1e9);
    }
    state.counters["rows_per_s"] = kTitledRows / seconds;
    std::printf("class numbers: %d rows (%d filled, %lld requests) in %.2f s (%.0f rows/s); server's own time %.2f s; "
                "beyond it %.2f s\n",
                kTitledRows, filled, static_cast<long long>(asked.size()), seconds, kTitledRows / seconds,
                serverMs / 1000.0, seconds - serverMs / 1000.0);
}
BENCHMARK(BM_ClassNumbersOverHttp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

QString stored(int n) { return QStringLiteral("97889%1").arg(n, 7, 10, QLatin1Char('0')); }

QString infoBookCreate()
{
    QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("db/schema.sql not found");
    const QString schema = QString::fromUtf8(f.readAll());
    const qsizetype start = schema.indexOf(QStringLiteral("CREATE TABLE IF NOT EXISTS INFO_BOOK"));
    return schema.mid(start, schema.indexOf(u';', start) - start);
}

void loadBooks(QSqlDatabase db)
{
    SqlStatement::run(db, infoBookCreate());
    SqlStatement c = SqlStatement::run(db, QStringLiteral("select count(*) from INFO_BOOK"));
    if (c.next() && c.value(0).toInt() == kStoredBooks)
        return;
    std::fprintf(stderr, "loading %d rows ...\n", kStoredBooks);
    SqlStatement::run(db, QStringLiteral("TRUNCATE TABLE INFO_BOOK"));
    constexpr int kBatch = 5000;
    for (int first = 0; first < kStoredBooks; first += kBatch) {
        QStringList values;
        for (int n = first; n < first + kBatch; ++n) {
            // Every third book stored in its ten-character form.
            const QString isbn13 = Isbn10To13(stored(n).mid(3, 9) + QLatin1Char('0'));
            values << QStringLiteral("(%1, '%2')").arg(n + 1).arg(n % 3 == 0 ? Isbn13To10(isbn13) : isbn13);
        }
        SqlStatement::run(db, QStringLiteral("insert into INFO_BOOK (IBNO, T_020_A_ISBN) values ") + values.join(u','));
    }
    SqlStatement::run(db, QStringLiteral("ANALYZE TABLE INFO_BOOK"));
}

void BM_DuplicateCheckOnServer(benchmark::State &state)
{
    QSqlDatabase db;
    try {
        DbSettings s = benchDatabaseSettings("MOSSBANK_BENCH_DUPCHECK_DB", QStringLiteral("mossbank_bench_dupcheck"));
        db = addMysqlConnection(QStringLiteral("bench-dupcheck"), s);
        ensureOpen(db);
        loadBooks(db);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    // Half the sheet is stored books (by 13 characters), the other half is not.
    QStringList cells;
    for (int i = 0; i < kSheetRows; ++i) {
        const QString isbn13 = Isbn10To13(stored(i % 2 == 0 ? i * 7 : kStoredBooks + i).mid(3, 9) + QLatin1Char('0'));
        cells << isbn13;
    }
    int found = 0;
    for (auto _ : state) {
        InfoBookIsbnPrefixCount counter(db);
        IsbnDupSearch placement;
        for (const QString &cell : cells) {
            const auto keys = IsbnDupSearch::keys(cell);
            placement.place(keys && counter.count(keys->isbn, keys->other) != 0);
        }
        found = placement.foundCount();
    }
    state.counters["found"] = found;
    state.counters["rows"] = kSheetRows;
}
BENCHMARK(BM_DuplicateCheckOnServer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SilentDialogs dialogs;
    setDialogs(&dialogs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
