// Catalogue harvest speed. (a) Per page shape, 1,000 generated record pages parsed, sorted, read
// and listed into a grid model, no network (goal: under 1 s a shape). (b) 1,000 ISBNs at the
// national library's fixtures (search and record page each) through HttpClient, DecodePage and the
// parser against the local fixture server; prints requests/s and the server's own logged time
// (goal: under 2 s beyond it). (c) One national library attempt over a record page whose 020 holds
// 100,000 ISBNs (1.7 MB) and one over a 4 MB page of character references, the pages handed over by
// a fetch function: the time per attempt, and the time from a stop (answered at half the asks of a
// whole attempt) to the attempt's end.
#include "harvest/model/catalogue_search.h"
#include "platform/grid_model.h"
#include "platform/web_sources.h"
#include "tests/support/fixture_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace mossbank;

namespace {

const QString kFixtures = QStringLiteral(MOSSBANK_SOURCE_DIR "/tests/harvest/fixtures/catalogues");

struct Shape {
    Catalogue id;
    const char *file;
};
const Shape kShapes[] = {
    {Catalogue::Nlk, "nlk_record.html"},      {Catalogue::Nlcy, "nlcy_record.html"},
    {Catalogue::Lc, "lc_record.xml"},         {Catalogue::Knou, "knou_record.html"},
    {Catalogue::Myongji, "mju_record.html"},  {Catalogue::Kookmin, "kookmin_record.html"},
    {Catalogue::KyungHee, "khu_record.html"}, {Catalogue::KoreaUniv, "korea_record.html"},
    {Catalogue::Hanyang, "hanyang_record.html"},
};

QString fixtureText(const QString &name)
{
    QFile f(kFixtures + QLatin1Char('/') + name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Rows gathered into a chunk, handed to the model in one append as the window's grid takes them.
class ModelSink : public CatalogueSink {
public:
    explicit ModelSink(GridModel &model) : m_model(model), m_chunk(model.colCount()) {}
    void list(const CatalogueRecord &record) override
    {
        const int row = m_chunk.addRow();
        m_chunk.setCell(0, row, QString::number(++m_n));
        const QStringList cells = record.cells();
        for (int c = 0; c < cells.size(); ++c)
            m_chunk.setCell(c + 1, row, cells.at(c));
    }
    void flush() { m_model.appendRows(std::move(m_chunk)); }
    int count() const { return m_n; }

private:
    GridModel &m_model;
    GridChunk m_chunk;
    int m_n = 0;
};

void BM_ParseShape(benchmark::State &state)
{
    const Shape &shape = kShapes[state.range(0)];
    const QString page = fixtureText(QLatin1String(shape.file));
    QStringList pages;
    for (int i = 0; i < 1000; ++i) {
        QString p = page;
        p.replace(QStringLiteral("표본도서"), QStringLiteral("표본도서 %1").arg(i));
        p.replace(QStringLiteral("Sample book"), QStringLiteral("Sample book %1").arg(i));
        pages << p;
    }
    int listed = 0;
    for (auto _ : state) {
        GridModel model(9);
        ModelSink sink(model);
        for (const QString &p : pages)
            parseCataloguePage(shape.id, p, sink);
        sink.flush();
        listed = sink.count();
    }
    state.SetLabel(shape.file);
    state.counters["records"] = listed;
}
BENCHMARK(BM_ParseShape)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_NationalLibraryOverHttp(benchmark::State &state)
{
    test::FixtureServer server;
    QFile f(kFixtures + QStringLiteral("/routes.json"));
    f.open(QIODevice::ReadOnly);
    QJsonObject routing = QJsonDocument::fromJson(f.readAll()).object();
    // Every ISBN is a hit: the record routes as they are, one search page for all.
    QJsonArray routes = {QJsonObject{{"path", "/nlk/nl/search/search.jsp"}, {"file", "nlk_hit.html"},
                                     {"content_type", "text/html; charset=utf-8"}}};
    for (const QJsonValue &r : routing.value(QStringLiteral("routes")).toArray())
        routes.append(r);
    routing.insert(QStringLiteral("routes"), routes);
    routing.insert(QStringLiteral("dir"), kFixtures);
    if (!server.start(server.writeRoutes(routing))) {
        state.SkipWithError("fixture server did not start");
        return;
    }
    const QString base = server.base() + QStringLiteral("/nlk");
    int delivered = 0;
    double seconds = 0;
    for (auto _ : state) {
        HttpClient client;
        QElapsedTimer timer;
        timer.start();
        delivered = 0;
        for (int i = 0; i < 1000; ++i) {
            // The book the record page is of: a record is delivered only as the asked book's.
            const AttemptOutcome out = searchCatalogue(Catalogue::Nlk, base, QStringLiteral("9788900000011"),
                                                       [&client](const HttpRequest &r) { return client.get(r); });
            delivered += out.kind == AttemptOutcome::Delivered;
        }
        seconds = timer.nsecsElapsed() / 1e9;
    }
    double serverMs = 0;
    const auto logged = server.requests();
    for (const auto &r : logged)
        serverMs += r.ms;
    state.counters["delivered"] = delivered;
    state.counters["requests"] = double(logged.size());
    state.counters["requests_per_s"] = logged.size() / seconds;
    state.counters["server_s"] = serverMs / 1000.0;
    state.counters["beyond_server_s"] = seconds - serverMs / 1000.0;
    std::printf("NLK over HTTP: %lld requests in %.2f s (%.0f requests/s); server's own time %.2f s; beyond it %.2f s\n",
                static_cast<long long>(logged.size()), seconds, logged.size() / seconds, serverMs / 1000.0,
                seconds - serverMs / 1000.0);
}
BENCHMARK(BM_NationalLibraryOverHttp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The national library's record fixture with `extra` put in its 020 before $g.
QString nlkRecordWith(const QString &extra)
{
    return fixtureText(QStringLiteral("nlk_record.html")).replace(QStringLiteral("▼g03810"), extra + QStringLiteral("▼g03810"));
}

QString manyIsbns(int count)
{
    QString out;
    out.reserve(count * 16);
    for (int i = 0; i < count; ++i) {
        const QString twelve = QStringLiteral("97911%1").arg(i, 7, 10, QLatin1Char('0'));
        int sum = 0;
        for (int d = 0; d < 12; ++d)
            sum += (twelve.at(d).unicode() - u'0') * (d % 2 ? 3 : 1);
        out += QStringLiteral("▼z") + twelve + QString::number((10 - sum % 10) % 10);
    }
    return out;
}

void attemptOnPage(benchmark::State &state, const char *name, const QString &page, const QString &asked)
{
    const QByteArray hit = fixtureText(QStringLiteral("nlk_hit.html")).toUtf8();
    const QByteArray body = page.toUtf8();
    const auto fetchOf = [&] {
        auto fetches = std::make_shared<int>(0);
        return CatalogueFetch([&hit, &body, fetches](const HttpRequest &) {
            HttpReply reply;
            reply.status = 200;
            reply.contentType = "text/html; charset=utf-8";
            reply.body = (*fetches)++ == 0 ? hit : body;
            return reply;
        });
    };
    int asks = 0;
    AttemptOutcome out;
    double attemptSeconds = 0;
    qint64 longestGapNs = 0; // the longest work between two asks: what a stop may wait for
    for (auto _ : state) {
        asks = 0;
        QElapsedTimer timer;
        timer.start();
        qint64 lastAsk = 0;
        out = searchCatalogue(Catalogue::Nlk, QStringLiteral("http://127.0.0.1:9"), asked, fetchOf(), [&] {
            ++asks;
            const qint64 now = timer.nsecsElapsed();
            longestGapNs = std::max(longestGapNs, now - lastAsk);
            lastAsk = now;
            return false;
        });
        attemptSeconds = timer.nsecsElapsed() / 1e9;
        longestGapNs = std::max(longestGapNs, timer.nsecsElapsed() - lastAsk);
    }
    // The stop answered at half the asks; the time from that answer to the attempt's return.
    const int stopAt = std::max(1, asks / 2);
    int stopAsks = 0;
    QElapsedTimer sinceStop;
    const AttemptOutcome stopped =
        searchCatalogue(Catalogue::Nlk, QStringLiteral("http://127.0.0.1:9"), asked, fetchOf(), [&] {
            if (++stopAsks < stopAt)
                return false;
            if (!sinceStop.isValid())
                sinceStop.start();
            return true;
        });
    const double stopMs = sinceStop.isValid() ? sinceStop.nsecsElapsed() / 1e6 : -1;
    state.counters["delivered"] = out.kind == AttemptOutcome::Delivered;
    state.counters["asks"] = asks;
    state.counters["stop_to_end_ms"] = stopMs;
    state.counters["longest_gap_ms"] = longestGapNs / 1e6;
    std::printf("%s: %.1f KB, attempt %.3f s (%s), %d asks of the stop, longest work between two asks %.1f ms; "
                "stopped at ask %d: ended %.2f ms after (%s)\n",
                name, body.size() / 1024.0, attemptSeconds,
                out.kind == AttemptOutcome::Delivered ? "delivered" : qPrintable(out.reason.left(40)), asks,
                longestGapNs / 1e6, stopAt, stopMs, qPrintable(stopped.reason.left(20)));
}

void BM_RecordPageOfManyIsbns(benchmark::State &state)
{
    // The asked book last of 100,000: the whole 020 is read to tell it.
    attemptOnPage(state, "NLK page of 100,000 ISBNs", nlkRecordWith(manyIsbns(100000)), QStringLiteral("9791100099995"));
}
BENCHMARK(BM_RecordPageOfManyIsbns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RecordPageOfEntities(benchmark::State &state)
{
    // 800,000 "&amp;" in the title: 4 MB, the page cap.
    const QString page = fixtureText(QStringLiteral("nlk_record.html"))
                             .replace(QStringLiteral("표본도서"), QStringLiteral("표본도서") + QStringLiteral("&amp;").repeated(800000));
    attemptOnPage(state, "NLK page of 4 MB of entities", page, QStringLiteral("9788900000011"));
}
BENCHMARK(BM_RecordPageOfEntities)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
