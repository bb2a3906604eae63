// Catalogue harvest speed. (a) Per page shape, 1,000 generated record pages parsed, sorted, read
// and listed into a grid model, no network (goal: under 1 s a shape). (b) 1,000 ISBNs at the
// national library's fixtures (search and record page each) through HttpClient, DecodePage and the
// parser against the local fixture server; prints requests/s and the server's own logged time
// (goal: under 2 s beyond it).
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

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
