#include "harvest/model/catalogue_search.h"

#include "core/isbn.h"
#include "platform/decode_page.h"

#include <QSet>

#include <algorithm>

namespace mossbank {

namespace {

struct FetchFailed {
    QString reason;
    bool timedOut = false;
};

// Whether text in the character set can hold Korean: the catalogues serve EUC-KR (read as CP949)
// or UTF-8; a page that came as ISO-8859-1 and the like is mojibake of its Korean
// ("Ç¥º»µµ¼­"), which no U+FFFD marks.
bool holdsKorean(const QString &charset)
{
    const QString c = charset.toLower();
    return c.startsWith(QLatin1String("utf")) || c == u"cp949" || c.contains(QLatin1String("kr")) ||
           c.contains(QLatin1String("5601")) || c.contains(QLatin1String("949")) || c.contains(QLatin1String("johab"));
}

QString fetchText(const CatalogueFetch &fetch, const QString &url, CataloguePageRead read)
{
    const HttpReply reply = fetch(HttpRequest{url, read.redirects});
    if (!reply.ok())
        throw FetchFailed{reply.reason, reply.failure == HttpFailure::Timeout};
    const DecodedPage page = read.utf8 ? DecodeUtf8Page(reply.body) : DecodePage(reply.body, reply.contentType);
    // Only a page with bytes past ASCII can be mojibake of Korean.
    const bool ascii = std::all_of(reply.body.begin(), reply.body.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii && !holdsKorean(page.charset))
        throw FetchFailed{QStringLiteral("한글을 담을 수 없는 문자 집합으로 온 페이지: ") + page.charset.left(40)};
    return page.text;
}

AttemptOutcome parsed(const CatalogueSource &source, const QString &page, PageSteps &steps)
{
    AttemptOutcome out;
    try {
        // "Not found" is the search page's word alone: a record page without fields has changed.
        if (buildCatalogueRecord(source, source.fieldLines(page, steps), out.record, steps)) {
            out.kind = AttemptOutcome::Delivered;
        } else {
            out.kind = AttemptOutcome::Failed;
            out.reason = QStringLiteral("레코드 페이지에 필드가 없음");
        }
    } catch (const CatalogueParseError &e) {
        out.kind = AttemptOutcome::Failed;
        out.reason = e.reason();
    }
    return out;
}

// A delivered record that names ISBNs, none of them the asked line's, is another book's record.
void checkAskedBook(const QString &asked, AttemptOutcome &out, PageSteps &steps)
{
    const QString key = IsbnMatchKey(asked);
    if (key.size() != 13 || !std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c.isDigit(); }))
        return; // a line that holds no ISBN is compared with nothing
    const QStringList found = recordIsbnKeys(out.record.marc, steps);
    if (found.isEmpty() || found.contains(key))
        return;
    // The first keys in the record's order, as many as the reason shows.
    QString named;
    for (const QString &k : found) {
        if (named.size() >= 200)
            break;
        if (!named.isEmpty())
            named += QStringLiteral(", ");
        named += k;
    }
    out.kind = AttemptOutcome::Failed;
    out.reason = QStringLiteral("요청한 ISBN(%1)이 아닌 다른 책의 레코드: 020의 ISBN %2").arg(key, named.left(200));
    out.record = {};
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

QString catalogueStoppedReason()
{
    return QStringLiteral("중단됨");
}

QStringList recordIsbnKeys(const QString &marcText)
{
    PageSteps never;
    return recordIsbnKeys(marcText, never);
}

QStringList recordIsbnKeys(const QString &marcText, PageSteps &steps)
{
    QStringList keys;
    QSet<QString> seen; // the repeats told by a hash: a list search made this the square of the ISBNs
    for (const QStringView line : QStringView(marcText).split(u"\r\n")) {
        steps.advance();
        if (!line.startsWith(QLatin1String("020")))
            continue;
        const QList<QStringView> parts = line.split(QLatin1Char('$'));
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QStringView sub = parts.at(i);
            steps.advance(sub.size());
            if (sub.isEmpty() || (sub.front() != u'a' && sub.front() != u'z'))
                continue;
            QStringView value = sub.mid(1);
            if (value.endsWith(u'%'))
                value.chop(1);
            QString key = IsbnFromMarcText(value);
            if (!key.isEmpty() && !seen.contains(key)) {
                seen.insert(key);
                keys.append(std::move(key));
            }
        }
    }
    return keys;
}

AttemptOutcome searchCatalogue(Catalogue id, const QString &base, const QString &isbn, const CatalogueFetch &fetch,
                               const CatalogueStop &stopped)
{
    const CatalogueSource &source = catalogueSource(id);
    PageSteps steps(stopped);
    try {
        const QString page = fetchText(fetch, source.searchAddress(base, isbn), source.searchRead());
        steps.ask();
        // The record key first: "none" words elsewhere on a page of hits (a side box, a help
        // text) do not make the book missing.
        QString address;
        try {
            address = source.recordAddress(page, base, isbn);
        } catch (const CatalogueKeyError &) {
            if (source.isNotFound(page))
                return {};
            throw;
        }
        const QString recordPage = fetchText(fetch, address, source.recordRead());
        steps.ask();
        AttemptOutcome out = parsed(source, recordPage, steps);
        if (out.kind == AttemptOutcome::Delivered)
            checkAskedBook(isbn, out, steps);
        return out;
    } catch (const CatalogueStopped &) {
        return {AttemptOutcome::Failed, catalogueStoppedReason(), {}};
    } catch (const FetchFailed &f) {
        return {AttemptOutcome::Failed, f.reason, {}, f.timedOut};
    } catch (const CatalogueKeyError &k) {
        return {AttemptOutcome::Failed, k.reason, {}};
    } catch (const std::exception &e) {
        return {AttemptOutcome::Failed, QString::fromUtf8(e.what()), {}};
    }
}

} // namespace mossbank
