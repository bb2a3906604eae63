#include "harvest/model/catalogue_search.h"

#include "platform/decode_page.h"

namespace mossbank {

namespace {

struct FetchFailed {
    QString reason;
    bool timedOut = false;
};

QString fetchText(const CatalogueFetch &fetch, const QString &url, CataloguePageRead read)
{
    const HttpReply reply = fetch(HttpRequest{url, read.redirects});
    if (!reply.ok())
        throw FetchFailed{reply.reason, reply.failure == HttpFailure::Timeout};
    return read.utf8 ? DecodeUtf8Page(reply.body).text : DecodePage(reply.body, reply.contentType).text;
}

AttemptOutcome parsed(const CatalogueSource &source, const QString &page)
{
    AttemptOutcome out;
    try {
        out.kind = buildCatalogueRecord(source, source.fieldLines(page), out.record) ? AttemptOutcome::Delivered
                                                                                     : AttemptOutcome::NotFound;
    } catch (const CatalogueParseError &e) {
        out.kind = AttemptOutcome::Failed;
        out.reason = e.reason();
    }
    return out;
}

} // namespace

const QList<CatalogueInfo> &catalogues()
{
    static const QList<CatalogueInfo> table = [] {
        QList<CatalogueInfo> out;
        for (const CatalogueSource *source : catalogueSources())
            out.append(source->info());
        return out;
    }();
    return table;
}

const CatalogueInfo &catalogueInfo(Catalogue id)
{
    return catalogueSource(id).info();
}

QString catalogueSearchAddress(Catalogue id, const QString &base, const QString &isbn)
{
    return catalogueSource(id).searchAddress(base, isbn);
}

AttemptOutcome searchCatalogue(Catalogue id, const QString &base, const QString &isbn, const CatalogueFetch &fetch)
{
    const CatalogueSource &source = catalogueSource(id);
    try {
        const QString page = fetchText(fetch, source.searchAddress(base, isbn), source.searchRead());
        if (source.isNotFound(page))
            return {};
        return parsed(source, fetchText(fetch, source.recordAddress(page, base, isbn), source.recordRead()));
    } catch (const FetchFailed &f) {
        return {AttemptOutcome::Failed, f.reason, {}, f.timedOut};
    } catch (const CatalogueKeyError &k) {
        return {AttemptOutcome::Failed, k.reason, {}};
    } catch (const std::exception &e) {
        return {AttemptOutcome::Failed, QString::fromUtf8(e.what()), {}};
    }
}

} // namespace mossbank
