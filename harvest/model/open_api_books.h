#pragma once
// The two open book APIs (Naver's search, Aladin's item search and lookup): their request addresses
// and the reading of their XML answers, without widgets or network. A query value is always
// percent-encoded on its own, so "&", "+", "#" and "%" in a term arrive as typed. A search that
// cannot be read fails with a reason; it never reads as "nothing found".
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mossbank {

class HttpClient;

// One book of an answer. The Naver search fills isbn10 (its first ISBN), isbn13 (its second),
// title, author, publisher, pubDate (as given) and priceStandard (its price).
struct TBookInfo {
    QString isbn10;
    QString isbn13;
    QString title;
    QString subtitle;
    QString originalTitle;
    QString author;
    QString publisher;
    QString pubDate; // Aladin: "yyyyMMdd", or "" when the answer's date cannot be read
    QString priceSales;
    QString priceStandard;
    QString pages;
    QString description;
    QString toc;
    QString cover;
    QString categoryId;
    QString categoryName;
};

// A parsed answer: its hit count and books, or a failure with a reason for the user.
struct BookApiPage {
    bool ok = false;
    QString reason;
    long long count = 0; // may be negative as sent; a negative count asks for no pages
    QList<TBookInfo> books;
    bool hasBookInfo = false; // Aladin lookup: the first item had a bookinfo element
};

// Pages of `count` hits at `perPage` a page: none for a count below 1; a count past what an int
// holds gives INT_MAX pages (a search caps them long before).
int pageCountFor(long long count, int perPage = 100);

// The pages a title, publisher or author search reads per term (100 books a page); a term with more
// hits is cut there and the run says so.
inline constexpr int kMaxPagesPerTerm = 50;

// The Accept header of every request to the two services.
inline constexpr const char *kOpenApiAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// "<b>" and "</b>" removed in any letter case.
QString withoutBoldTags(const QString &text);

// Aladin's "Day, dd Mon yyyy hh:mm:ss zone" as "yyyyMMdd"; "" for a date it cannot read, an unknown
// month or year 0 (never the zero date).
QString aladinPubDate(const QString &text);

// Keys come from the environment only: never compiled in, written or shown.
QStringList naverKeys();   // MOSSBANK_NAVER_KEYS, comma-separated; entry 0 is "key1"
QString aladinTtbKey();     // MOSSBANK_ALADIN_TTBKEY
// An address with every key value shown as "****" (for the log memo).
QString maskedKeyAddress(const QString &address);

class NaverBookApi {
public:
    // Title search: page 0 is the count request (no sort), page p >= 1 starts at (p-1)*100+1, sorted
    // by date.
    static QString titleSearchUrl(const QString &base, const QString &key, const QString &term, int page);
    static QString isbnSearchUrl(const QString &base, const QString &key, const QString &isbn);
    // channel/total and channel/item; a missing or non-numeric total fails.
    static BookApiPage parse(const QByteArray &body);
};

enum class AladinQueryType { Title, Publisher, Author };

class AladinBookApi {
public:
    // Page 0 is the count request (start 1); page p >= 1 starts at (p-1)*100+1.
    static QString itemSearchUrl(const QString &base, const QString &key, AladinQueryType type,
                                 const QString &term, int page);
    // idType "isbn" (a keyword search's items) or "isbn13" (the ISBN search).
    static QString itemLookupUrl(const QString &base, const QString &key, const QString &idType,
                                 const QString &itemId);
    // An item search page: totalResults (missing or not a number fails) and the items' ISBNs in
    // books (isbn10 = item/isbn, isbn13 = item/isbn13).
    static BookApiPage parseSearch(const QByteArray &body);
    // An item lookup: every item as a TBookInfo. `isbnSearch`: a subtitle from item/subTitle, replaced
    // by bookinfo's; a missing count reads as 0 there, but an answer without totalResults that is an
    // error document (errorCode / errorMessage) fails.
    static BookApiPage parseLookup(const QByteArray &body, bool isbnSearch);
};

// One line of a run: the books found, whether the service knew nothing (ISBN mode: the line goes
// to the not-found list) or why it failed. Items whose lookup fails are counted, never rowed.
struct OpenApiLineResult {
    QList<TBookInfo> books;
    bool notFound = false;
    QString failure;       // "" when the line was searched
    int failedItems = 0;   // items of a keyword search whose lookup failed
    QString firstItemFailure;
    QStringList requestUrls; // what was sent, keys masked
    bool pagesCut = false;   // more hits than kMaxPagesPerTerm pages hold: only those were read
    long long hitCount = 0;  // the count the service gave, when cut
};

// The searches of one line, in the order the services expect; blocking (a worker's thread).
class OpenApiSearcher {
public:
    enum class Service { Naver, Aladin };
    enum class Mode { Title, Isbn, Publisher, Author };
    OpenApiSearcher(HttpClient &client, Service service, QString base, QString key);
    OpenApiLineResult search(Mode mode, const QString &line);
    // Naver's title search shows each count answer to the user before reading it; the call returns
    // when the user has seen it.
    void setCountAnswerShown(std::function<void(const QString &text)> shown) { m_countShown = std::move(shown); }
private:
    QByteArray fetch(const QString &url, OpenApiLineResult &out, QString *failure);
    OpenApiLineResult naver(Mode mode, const QString &line);
    OpenApiLineResult aladin(Mode mode, const QString &line);
    HttpClient &m_client;
    Service m_service;
    QString m_base;
    QString m_key;
    std::function<void(const QString &)> m_countShown;
};

} // namespace mossbank
