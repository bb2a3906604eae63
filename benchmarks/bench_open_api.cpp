// The open-API searches: answers parsed into a grid, the ISBN list's duplicate check, and an ISBN
// run against the fixture server on 127.0.0.1 (its own time told apart from ours).
#include "benchmarks/bench_database.h"
#include "harvest/model/aladin_catalogue_saver.h"
#include "harvest/model/isbn_list_tools.h"
#include "harvest/model/open_api_books.h"
#include "platform/grid_model.h"
#include "platform/http_client.h"
#include "tests/support/fixture_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace mossbank;

namespace {

// Builds one lookup answer whose numbers follow from i: 7 gives the ISBNs 8900000007 and
// 9788900000007. The description and the contents are the same 2,000 Hangul characters, three
// bytes each in UTF-8, so an answer carries about 12 KB of text. That text is put in last, after
// the numbers.
QByteArray aladinAnswer(int i)
{
    const QString text(2000, QChar(u'가' + i % 50));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><object><totalResults>1</totalResults>"
                          "<item><title>책 %1</title><isbn>89%2</isbn><isbn13>97889%2</isbn13><author>저자</author>"
                          "<publisher>출판</publisher><pubDate>Mon, 15 Jan 2024 00:00:00 GMT</pubDate>"
                          "<priceSales>9000</priceSales><priceStandard>10000</priceStandard><description>%3</description>"
                          "<cover>http://x/c.jpg</cover><categoryId>1</categoryId><categoryName>국내도서&gt;소설</categoryName>"
                          "<bookinfo><subTitle>부제</subTitle><itemPage>300</itemPage><toc>%3</toc></bookinfo></item></object>")
        .arg(i)
        .arg(i, 8, 10, QLatin1Char('0'))
        .arg(text)
        .toUtf8();
}

void fillRows(GridModel &model, const QList<TBookInfo> &books)
{
    // The width has to agree with the 17 cells listed below and with the model's own 17 columns,
    // so a new field means changing all three. The rows are gathered in the chunk and handed over
    // in one append, after which the chunk is moved from and must not be used again.
    GridChunk chunk(17);
    int n = 0;
    for (const TBookInfo &b : books) {
        const int row = chunk.addRow();
        const QStringList cells{QString::number(++n), b.isbn10, b.isbn13, b.title, b.subtitle, b.originalTitle,
                                b.author, b.publisher, b.pubDate, b.priceSales, b.priceStandard, b.pages,
                                b.description, b.toc, b.cover, b.categoryId, b.categoryName};
        for (int c = 0; c < cells.size(); ++c)
            chunk.setCell(c, row, cells[c]);
    }
    model.appendRows(std::move(chunk));
}

void BM_AladinAnswersIntoGrid(benchmark::State &state)
{
    // The answers are made once before the loop, so the timing covers the parsing and the filling
    // alone. Each pass starts with a new model and an empty book list, so rows do not pile up from
    // pass to pass.
    QList<QByteArray> answers;
    for (int i = 0; i < 1000; ++i)
        answers << aladinAnswer(i);
    for (auto _ : state) {
        GridModel model(17);
        QList<TBookInfo> books;
        for (const QByteArray &a : answers)
            books += AladinBookApi::parseLookup(a, true).books;
        fillRows(model, books);
        benchmark::DoNotOptimize(model.dataRows());
    }
}
BENCHMARK(BM_AladinAnswersIntoGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_DupCheck100k(benchmark::State &state)
{
    QStringList lines;
    for (int i = 0; i < 100000; ++i)
        lines << QStringLiteral("97889%1").arg(i % 70000, 8, 10, QLatin1Char('0'));
    for (auto _ : state)
        benchmark::DoNotOptimize(IsbnListTools::withoutDuplicates(lines, true).size());
}
BENCHMARK(BM_DupCheck100k)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_AladinIsbnRunOverHttp(benchmark::State &state)
{
    test::FixtureServer server;
    // One fixed body serves every lookup, whatever ISBN is asked, so the rows count the books read
    // from answers and not ISBNs matched. The path begins with the "/aladin" that the searcher is
    // given as part of its base address below.
    const QJsonArray routes = {QJsonObject{{"path", "/aladin/ttb/api/ItemLookUp.aspx"},
                                           {"body", QString::fromUtf8(aladinAnswer(1))},
                                           {"content_type", "text/xml; charset=utf-8"}}};
    // Without the server there is nothing to time, so the benchmark is marked as skipped and
    // returns before its loop. The other benchmarks still run.
    if (!server.start(server.writeRoutes({{"routes", routes}}))) {
        state.SkipWithError("fixture server did not start");
        return;
    }
    // Both are kept outside the loop for the report, and each pass overwrites them. The server's
    // requests are summed over its whole life, so the comparison below holds only with the single
    // iteration registered for this benchmark.
    double seconds = 0;
    int rows = 0;
    for (auto _ : state) {
        HttpClient client;
        OpenApiSearcher searcher(client, OpenApiSearcher::Service::Aladin, server.base() + "/aladin", "bench-key");
        QElapsedTimer timer;
        timer.start();
        rows = 0;
        for (int i = 0; i < 1000; ++i)
            rows += int(searcher.search(OpenApiSearcher::Mode::Isbn, QStringLiteral("97889%1").arg(i, 8, 10, QLatin1Char('0'))).books.size());
        seconds = timer.nsecsElapsed() / 1e9;
    }
    // The server gives milliseconds per request. With 2.5 s measured here and 1,800 ms summed
    // there, 0.7 s is left for the client, the parsing and the transport.
    double serverMs = 0;
    for (const auto &r : server.requests())
        serverMs += r.ms;
    state.counters["rows_per_s"] = rows / seconds;
    std::printf("Aladin ISBN run over HTTP: %d rows in %.2f s (%.0f rows/s); server's own time %.2f s; beyond it %.2f s\n",
                rows, seconds, rows / seconds, serverMs / 1000.0, seconds - serverMs / 1000.0);
}
BENCHMARK(BM_AladinIsbnRunOverHttp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// 1,000 searched books into an empty new-book catalogue on the test server, each its own
// transaction under the named lock, as the window's save runs them.
void BM_SaveThousandRows(benchmark::State &state)
{
    QSqlDatabase db;
    // A database that cannot be reached or a schema without the tables ends only this benchmark,
    // with the reason as its message. An exception let through would end the whole program.
    try {
        const DbSettings settings = benchDatabaseSettings("MOSSBANK_BENCH_DB", QStringLiteral("mossbank_bench_open_api"));
        db = addMysqlConnection(QStringLiteral("bench-open-api"), settings);
        ensureOpen(db);
        QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("db/schema.sql not readable");
        const QString sql = QString::fromUtf8(f.readAll());
        // The tables are not dropped here. One left by an earlier run keeps the columns it has,
        // and its rows are deleted at the start of each pass.
        for (const char *start : {"CREATE TABLE IF NOT EXISTS BookMng (", "CREATE TABLE IF NOT EXISTS BookMng_category ("}) {
            const qsizetype from = sql.indexOf(QString::fromUtf8(start));
            if (from < 0)
                throw std::runtime_error(std::string("schema lacks ") + start);
            SqlStatement::run(db, sql.mid(from, sql.indexOf(u';', from) - from));
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    QList<BookMngRow> rows;
    for (int i = 0; i < 1000; ++i) {
        // Parsing and conversion are done before the loop, so only the saving is timed. value(0)
        // gives an empty book when an answer has none, where an index would fail.
        TBookInfo b = AladinBookApi::parseLookup(aladinAnswer(i), true).books.value(0);
        // Gives 140 different category paths for 1,000 books, so each path returns seven or eight
        // times and most saves meet a category already stored. Book 25 gets 분류5 and 세부4.
        b.categoryName = QStringLiteral("국내도서>소설>분류%1>세부%2").arg(i % 20).arg(i % 7);
        rows << AladinCatalogueSaver::rowOf(b, QStringLiteral("bench"), QStringLiteral("A01"));
    }
    double seconds = 0;
    for (auto _ : state) {
        // Each pass has to begin with empty tables, or the second would meet the books of the
        // first. The clearing is kept out of the benchmark's time, and the local timer starts only
        // after it.
        state.PauseTiming();
        SqlStatement::run(db, QStringLiteral("delete from BookMng"));
        SqlStatement::run(db, QStringLiteral("delete from BookMng_category"));
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        BookMngStore store(db);
        for (const BookMngRow &row : rows)
            store.saveSearchedBook(row);
        seconds = timer.nsecsElapsed() / 1e9;
    }
    // Printed once after the loop, so the figure is that of the last pass, while the benchmark's
    // own report covers both.
    std::printf("BookMng save: 1000 rows in %.2f s (%.0f rows/s)\n", seconds, 1000 / seconds);
}
BENCHMARK(BM_SaveThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // Qt's network classes and SQL driver plugins need an application object, so it is made before
    // any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
