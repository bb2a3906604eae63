#include "harvest/model/catalogue_search.h"

#include "core/text_helpers.h"
#include "platform/decode_page.h"
#include "platform/web_sources.h"

#include <QRegularExpression>

namespace mossbank {

namespace {

struct AttemptFailed {
    QString reason;
    bool timedOut = false;
};

QString fetchText(const CatalogueFetch &fetch, const QString &url, bool utf8, bool redirects = false)
{
    const HttpReply reply = fetch(HttpRequest{url, redirects});
    if (!reply.ok())
        throw AttemptFailed{reply.reason, reply.failure == HttpFailure::Timeout};
    return utf8 ? DecodeUtf8Page(reply.body).text : DecodePage(reply.body, reply.contentType).text;
}

// A key that swallowed markup means the page is not what we read it as.
QString checkedKey(const QString &key)
{
    if (key.isEmpty() || key.contains(QLatin1Char(' ')) || key.contains(QLatin1Char('"')) ||
        key.contains(QLatin1Char('<')))
        throw AttemptFailed{QStringLiteral("레코드 키가 잘못됨: ") + key.left(40)};
    return key;
}

QString cutKey(const QString &page, const QString &start, const QString &end)
{
    QString key;
    if (!textBetween(page, start, end, key))
        throw AttemptFailed{QStringLiteral("레코드 키 표시 없음: ") + start};
    return checkedKey(key);
}

const QString kEngineSearchTail[3] = {
    // Myongji, Kookmin, Kyung Hee: the parts after the last ISBN
    QStringLiteral("&f=&br=&cl=&gr=1+3+4+5+6+7+8+9+10+11+12+13+14+2+15+16+26+27+17+18+19+20+21+22+23+24+25+28+29+"
                   "30+33+34&rl=&page=&pageSize=0&s=&st=&h=&cr=&py=&subj=&facet=Y&nd=&vid=0"
                   "&fv=%24esc.html%28%24%21%7BFilters%7D%29&tabID="),
    QStringLiteral("&pageSize=10&facet=Y"),
    QStringLiteral("&rl=&pageSize=0&s=&facet=Y&vid=0"),
};

int engineIndex(Catalogue id)
{
    return id == Catalogue::Myongji ? 0 : id == Catalogue::Kookmin ? 1 : 2;
}

AttemptOutcome parsed(Catalogue id, const QString &page)
{
    AttemptOutcome out;
    try {
        out.kind = buildCatalogueRecord(id, catalogueFieldLines(id, page), out.record) ? AttemptOutcome::Delivered
                                                                                       : AttemptOutcome::NotFound;
    } catch (const CatalogueParseError &e) {
        out.kind = AttemptOutcome::Failed;
        out.reason = e.reason();
    }
    return out;
}

AttemptOutcome notFound()
{
    return {};
}

} // namespace

const QList<CatalogueInfo> &catalogues()
{
    static const QList<CatalogueInfo> table = {
        {Catalogue::Nlk, "NLK", "CB_Target_dibrary", QStringLiteral("국립중앙도서관"), true},
        {Catalogue::Nlcy, "NLCY", "CB_Target_nlcy", QStringLiteral("국립어린이청소년도서관"), true},
        {Catalogue::Lc, "LC", "CB_Target_LC", QStringLiteral("LC"), false},
        {Catalogue::Knou, "KNOU", "CB_Target_snu", QStringLiteral("방송통신대"), true},
        {Catalogue::Myongji, "MYONGJI", "CB_Target_Myungji", QStringLiteral("명지대학교"), true},
        {Catalogue::Kookmin, "KOOKMIN", "CB_Target_Kookmin", QStringLiteral("국민대학교"), true},
        {Catalogue::KyungHee, "KYUNGHEE", "CB_Target_kyunghee", QStringLiteral("경희대학교"), true},
        {Catalogue::KoreaUniv, "KOREAUNIV", "CB_Target_korea", QStringLiteral("고려대학교"), true},
        {Catalogue::Hanyang, "HANYANG", "CB_Target_Hanyang", QStringLiteral("한양대학교"), true},
    };
    return table;
}

const CatalogueInfo &catalogueInfo(Catalogue id)
{
    return catalogues().at(int(id));
}

QString catalogueSearchAddress(Catalogue id, const QString &base, const QString &isbn)
{
    switch (id) {
    case Catalogue::Nlk:
        return webAddress(base, {QStringLiteral(
            "/nl/search/search.jsp?detailSearch=true&all=on&f1=title&v1=&and1=and&f2=author&v2=&and2=and&f3=publisher"
            "&v3=&and3=and&f4=keyword&v4=&and4=and&f5=toc_keyword&v5=&and5=and&isbnOp=isbn&isbnCode="),
            isbn, QStringLiteral(
            "&and6=and&gu2=kdc&guCode2=&and7=and"
            "&guCode3=&guCode4=&guCode5=&guCode6=&and8=and&guCode7=&gu7=&and9=and&guCode8=&gu8=&and10=and&gu9=&gu10="
            "&and11=and&guCode11=&gu12=&gu13=&pageSize=30&gu14=&gu16=&sYear=&eYear=&lib=&context_type=&edit=&ct=")});
    case Catalogue::Nlcy:
        return webAddress(base, {QStringLiteral(
            "/menu/12120/program/50010/searchResultList.do?all=on&f1=title&v1="
            "&op1=AND&f2=author&v2=&op2=AND&f3=publisher&v3=&op3=AND&f4=keyword&v4=&op4=AND&f5=isbn&v5="),
            isbn, QStringLiteral(
            "&op5=AND&classCodeType=kdc&classCode=&op6=AND&seShlefCode=&classNo="
            "&bookCode=&volCode=&langCode=&pubYearStart=&pubYearEnd=&sortField=score&sortOrder=DESC")});
    case Catalogue::Lc:
        return webAddress(base, {QStringLiteral("/vwebv/search?searchArg1="), isbn, QStringLiteral(
            "&argType1=all&searchCode1=KNUM&searchType=2&combine2=and"
            "&searchArg2=&argType2=all&searchCode2=GKEY&combine3=and&searchArg3=&argType3=all&searchCode3=GKEY"
            "&year=1516-2016&fromYear=&toYear=&location=all&place=all&type=all&language=all&recCount=25")});
    case Catalogue::Knou:
        return webAddress(base, {QStringLiteral("/material/list?format=&pageSize=10&method=PREFIX&fields=ALL&keywords="),
                                 isbn, QStringLiteral("&x=26&y=4")});
    case Catalogue::Myongji:
        return webAddress(base, {QStringLiteral("/search/Search.Result.ax?sid=1&q=ISBN%3A"), isbn,
                                 QStringLiteral("%3A1&eq=&mf=true&qt=ISBN%3D"), isbn, QStringLiteral("&qf="), isbn,
                                 kEngineSearchTail[0]});
    case Catalogue::Kookmin:
        return webAddress(base, {QStringLiteral("/search/Search.Result.ax?sid=1&q=ISBN%3A"), isbn,
                                 QStringLiteral("&eq=&mf=true&qt=ISBN%3D"), isbn, QStringLiteral("&qf="), isbn,
                                 kEngineSearchTail[1]});
    case Catalogue::KyungHee:
        return webAddress(base, {QStringLiteral("/search/Search.Result.ax?sid=1&q=ISBN%3A"), isbn,
                                 QStringLiteral("%3A1&eq=&mf=true&qt=ISBN%3D"), isbn, QStringLiteral("&qf="), isbn,
                                 kEngineSearchTail[2]});
    case Catalogue::KoreaUniv:
        return webAddress(base, {QStringLiteral("/search/lat/result?st=FRNT&si=6&q="), isbn, QStringLiteral(
            "&b0=and&weight0=50&si=2&q=&b1=and&weight1=50&si=3&q=&weight2=50&lmt0=TOTAL&_lmt0=on&lmtsn=000000000001"
            "&lmtst=OR&_lmt0=on&_lmt0=on&_lmt0=on&_lmt0=on&_lmt0=on&_inc=on&lmt1=TOTAL")});
    case Catalogue::Hanyang:
        // The site's trailing "#" is a fragment: it is never sent.
        return webAddress(base, {QStringLiteral("/search/tot/result?st=FRNT&si=6&q="), isbn});
    }
    return QString();
}

AttemptOutcome searchCatalogue(Catalogue id, const QString &base, const QString &isbn, const CatalogueFetch &fetch)
{
    try {
        const QString search = catalogueSearchAddress(id, base, isbn);
        switch (id) {
        case Catalogue::Nlk: {
            const QString page = fetchText(fetch, search, false);
            if (page.contains(QStringLiteral("(총 <span id=\"searchResultTotalView\">0</span>건)")))
                return notFound();
            const QString key = cutKey(page, QStringLiteral("vdkvgwkey="), QStringLiteral("&colltype="));
            return parsed(id, fetchText(fetch, webAddress(base, {
                QStringLiteral("/nl/search/SearchKolis.nl?searchmode=MarcViewAction&vdkvgwkey="), key,
                QStringLiteral("&vdkvgwkeys="), key, QStringLiteral(
                "&colltype=dan-hold&colltype_ori=DAN_HOLD&marc_mode=&mat_class=1&contents_yn=Y&abstracts_yn=N"
                "&originals_yn=N&service=KOLIS")}), false));
        }
        case Catalogue::Nlcy: {
            const QString page = fetchText(fetch, search, true);
            if (page.contains(QStringLiteral("에 대한 검색 결과입니다. (총 <span class=\"searchKwd\">0</span> 건)")))
                return notFound();
            QString call;
            if (!textBetween(page, QStringLiteral("javascript:fnDetail("), QStringLiteral(");\">"), call))
                throw AttemptFailed{QStringLiteral("레코드 키 표시 없음: javascript:fnDetail(")};
            const QStringList parts = call.remove(QLatin1Char('\'')).split(QLatin1Char(','));
            if (parts.size() < 2)
                throw AttemptFailed{QStringLiteral("레코드 키가 잘못됨: ") + call.left(40)};
            const QString key = checkedKey(parts.at(0).trimmed());
            const QString db = checkedKey(parts.at(1).trimmed());
            return parsed(id, fetchText(fetch, webAddress(base, {QStringLiteral("/search/pop/marcPop.do?recKey="), key,
                                                                 QStringLiteral("&offerDbcode1s="), db}), false));
        }
        case Catalogue::Lc: {
            const QString page = fetchText(fetch, search, false, true);
            // Not in the request order of the page itself: a search without hits is no error.
            if (page.contains(QStringLiteral("Your search found no results")))
                return notFound();
            QString href = DecodeHtmlEntities(cutKey(page, QStringLiteral("MARCXML version of this record\" href=\""),
                                                     QStringLiteral("\">MARCXML Record</a>")));
            if (!href.startsWith(QLatin1String("http://")) && !href.startsWith(QLatin1String("https://")))
                href = base + (href.startsWith(QLatin1Char('/')) ? href : QLatin1Char('/') + href);
            return parsed(id, fetchText(fetch, href, true, true));
        }
        case Catalogue::Knou: {
            const QString page = fetchText(fetch, search, false);
            if (page.contains(QStringLiteral("검색 결과가 없습니다")))
                return notFound();
            static const QRegularExpression re(QStringLiteral("(<dl id=\"bibliography_CAT_)([0-9]{17})(\">)"));
            const QString uid = re.match(page).captured(2);
            if (uid.isEmpty())
                throw AttemptFailed{QStringLiteral("레코드 키 표시 없음: bibliography_CAT_")};
            return parsed(id, fetchText(fetch, webAddress(base, {
                QStringLiteral("/material/marc?format=&pageSize=10&method=PREFIX&fields=ALL&keywords="), isbn,
                QStringLiteral("&x=26&y=4&uid=CAT-"), uid}), false));
        }
        case Catalogue::Myongji:
        case Catalogue::Kookmin:
        case Catalogue::KyungHee: {
            const QString page = fetchText(fetch, search, false);
            const QString none = id == Catalogue::Myongji ? QStringLiteral("&nbsp;에 대한 검색결과가 없습니다.</span>")
                                                          : QStringLiteral("에 대한 검색결과가 없습니다.");
            if (page.contains(none))
                return notFound();
            const QString cid = cutKey(page, QStringLiteral("DetailView.ax?sid=1&amp;cid="),
                                       id == Catalogue::Myongji ? QStringLiteral("\" onclick=\"goDetail")
                                                                : QStringLiteral("\" "));
            return parsed(id, fetchText(fetch, webAddress(base, {QStringLiteral("/search/DisplayMetaData.axa?cid="), cid}),
                                        false));
        }
        case Catalogue::KoreaUniv: {
            const QString page = fetchText(fetch, search, false);
            if (page.contains(QStringLiteral("검색 결과가 없습니다.")))
                return notFound();
            const QString key = cutKey(page, QStringLiteral("<input type=\"hidden\" name=\"firstData\" value=\""),
                                       QStringLiteral("\"/>"));
            return parsed(id, fetchText(fetch, webAddress(base, {QStringLiteral("/search/media/marc/"), key}), false));
        }
        case Catalogue::Hanyang: {
            const QString page = fetchText(fetch, search, true);
            if (page.contains(QStringLiteral("<span>검색결과가 없습니다.</span>")))
                return notFound();
            QString link;
            if (!textBetween(page, QStringLiteral("<a href=\"/search/detail/"), QStringLiteral("mainLink"), link))
                throw AttemptFailed{QStringLiteral("레코드 키 표시 없음: /search/detail/")};
            const QString digits = DigitsOnly(link);
            if (digits.isEmpty())
                throw AttemptFailed{QStringLiteral("레코드 키가 잘못됨: ") + link.left(40)};
            return parsed(id, fetchText(fetch, webAddress(base, {QStringLiteral("/search/media/marc/CAT"), digits}),
                                        false));
        }
        }
    } catch (const AttemptFailed &f) {
        return {AttemptOutcome::Failed, f.reason, {}, f.timedOut};
    } catch (const std::exception &e) {
        return {AttemptOutcome::Failed, QString::fromUtf8(e.what()), {}};
    }
    return notFound();
}

} // namespace mossbank
