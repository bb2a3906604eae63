/*
 * Builds the request addresses for two book services, reads their XML answers into book records,
 * and runs the search for one line. search() picks the service; each branch makes an address,
 * sends it through fetch(), and gives the body to a parser, which loads it into an element tree
 * and picks values by name. A keyword search first asks for the hit count, then reads the pages it
 * implies; Aladin adds a lookup for each item found. Failures travel as text: an empty failure
 * string means the request succeeded, and a page counts only when its ok flag is set.
 */
#include "harvest/model/open_api_books.h"

#include "core/isbn.h"
#include "core/text_helpers.h"
#include "platform/http_client.h"
#include "platform/web_sources.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace mossbank {

namespace {

// Deeper than any answer of the services: a deeper document is refused before it is built.
constexpr int kMaxXmlDepth = 64;
// The rules read no element deeper than this (rss > channel > item > title; object > item >
// bookinfo > subTitle): elements below it are markup inside a value and give only their text.
constexpr int kKeptDepth = 4;
// Far more elements than any answer has (a page of 100 books is a few thousand): an answer of
// millions of empty elements is refused before it is built.
constexpr int kMaxKeptElements = 100000;

// A small element tree: the answers are a few kilobytes, and reading by path keeps the rules short.
// Each character of the answer is kept once, in the element it stands in (or the kept element
// above it); an element's text with its children's is put together only when a rule reads it.
struct XmlNode {
    QString name;
    QString ownText;  // its own characters, and those of the elements below the kept depth
    // In a title that reads A, then a bold B, then C, ownText is "AC" and the bold child has at =
    // 1, which lets appendText() put B back between them.
    qsizetype at = 0; // where it stands in its parent's own text
    std::vector<std::unique_ptr<XmlNode>> children;
    XmlNode() = default;
    XmlNode(const XmlNode &) = delete;
    XmlNode &operator=(const XmlNode &) = delete;
    // Freed without recursion, so no tree can run the stack out on its way down.
    ~XmlNode()
    {
        std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
        while (!pending.empty()) {
            std::unique_ptr<XmlNode> node = std::move(pending.back());
            pending.pop_back();
            // The children move to pending before node goes out of scope, so the destructor that
            // then runs for node finds an empty list and the calls do not nest.
            for (auto &c : node->children)
                pending.push_back(std::move(c));
            node->children.clear();
        }
    }
    const XmlNode *child(QStringView n) const
    {
        // Only direct children are searched, by exact name, and the first match wins. The pointer
        // belongs to the tree and dies with the root, so copy the text out before the root goes.
        for (const auto &c : children)
            if (c->name == n)
                return c.get();
        return nullptr;
    }
    // Markup inside a value ("김<b>철수</b>") reads as its text.
    QString text() const
    {
        QString out;
        appendText(out);
        return out;
    }
    void appendText(QString &out) const
    {
        qsizetype from = 0;
        // Children stand in document order, so their at values never decrease and each piece has a
        // length of zero or more; two children side by side give an empty piece between them.
        for (const auto &c : children) {
            out += QStringView(ownText).mid(from, c->at - from);
            from = c->at;
            c->appendText(out); // as deep as the kept depth at most
        }
        out += QStringView(ownText).mid(from);
    }
    QString childText(QStringView n) const
    {
        // A missing element and an empty one both read as "". Code that must tell them apart asks
        // child() for the pointer, as the parsers do for the count.
        const XmlNode *c = child(n);
        return c ? c->text() : QString();
    }
};

std::unique_ptr<XmlNode> readXmlTree(const QByteArray &body, QString *error)
{
    QXmlStreamReader r(body);
    std::unique_ptr<XmlNode> root;
    // Bare pointers are enough here: each node is owned by root or by its parent's children, and
    // when such a vector grows it moves the owners, not the nodes they point to.
    std::vector<XmlNode *> stack; // the open elements down to the kept depth
    int depth = 0;                // all open elements
    int kept = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (depth >= kMaxXmlDepth) {
                *error = QStringLiteral("응답의 요소가 %1단계보다 깊습니다").arg(kMaxXmlDepth);
                return nullptr;
            }
            // A second top-level element ends the reading, as storing it in root would throw the
            // first tree away.
            if (depth == 0 && root)
                break;
            ++depth;
            if (depth > kKeptDepth)
                continue;
            if (++kept > kMaxKeptElements) {
                *error = QStringLiteral("응답의 요소가 %1개를 넘습니다").arg(kMaxKeptElements);
                return nullptr;
            }
            auto node = std::make_unique<XmlNode>();
            // name() is the local name, so a default namespace on the answer does not get in the
            // way of the lookups by plain name.
            node->name = r.name().toString();
            XmlNode *raw = node.get();
            if (stack.empty()) {
                root = std::move(node);
            } else {
                raw->at = stack.back()->ownText.size();
                stack.back()->children.push_back(std::move(node));
            }
            stack.push_back(raw);
        } else if (r.isEndElement()) {
            // Tested before depth drops. An element closing at depth 5 never got a stack entry, so
            // its parent at depth 4 must stay open; one closing at depth 4 takes its own entry
            // off.
            if (depth <= kKeptDepth && !stack.empty())
                stack.pop_back();
            if (depth > 0)
                --depth;
        } else if (r.isCharacters() && !stack.empty()) {
            // Appended, because an element's text can arrive in several pieces, split by child
            // elements. Blanks and line breaks between elements land here too, which is why the
            // counts are trimmed before use.
            stack.back()->ownText += r.text();
        }
    }
    // A body that breaks off midway has already built part of a tree, but the reader reports an
    // error for it, so that part is dropped and not taken for a short answer.
    if (r.hasError() || !root) {
        *error = QStringLiteral("응답이 XML이 아닙니다: %1").arg(r.hasError() ? r.errorString() : QStringLiteral("빈 응답"));
        return nullptr;
    }
    return root;
}

// A machine short of memory gives a reason like any other failed answer, never an end of the program.
std::unique_ptr<XmlNode> readXml(const QByteArray &body, QString *error)
{
    try {
        return readXmlTree(body, error);
    } catch (const std::bad_alloc &) {
        *error = QStringLiteral("응답을 읽을 메모리가 부족합니다 (%1 bytes)").arg(body.size());
        return nullptr;
    }
}

// "abc" and "" are no count.
bool readCount(const QString &text, long long *count)
{
    // On failure *count keeps its old value. The text must be one whole number: " 250 " gives 250
    // and "-1" passes, while "1,250" fails because toLongLong() takes no group separators.
    bool ok = false;
    const long long n = text.trimmed().toLongLong(&ok);
    if (ok)
        *count = n;
    return ok;
}

QString errorDocumentText(const XmlNode &root)
{
    // An empty result means "not an error document", and the parsers then choose their own reason.
    // simplified() closes the gap left when only the code or only the message is there.
    const QString code = root.childText(u"errorCode").trimmed();
    const QString message = root.childText(u"errorMessage").trimmed();
    if (root.name == u"error" || !code.isEmpty() || !message.isEmpty())
        return QStringLiteral("서비스 오류 %1 %2").arg(code, message).simplified();
    return QString();
}

BookApiPage failed(const QString &reason)
{
    BookApiPage p;
    p.reason = reason;
    return p;
}

TBookInfo aladinBook(const XmlNode &item, bool isbnSearch, bool *hasBookInfo)
{
    TBookInfo b;
    b.isbn10 = item.childText(u"isbn");
    b.isbn13 = item.childText(u"isbn13");
    b.title = withoutBoldTags(item.childText(u"title"));
    b.author = withoutBoldTags(item.childText(u"author"));
    b.publisher = withoutBoldTags(item.childText(u"publisher"));
    b.pubDate = aladinPubDate(item.childText(u"pubDate"));
    b.priceSales = item.childText(u"priceSales");
    b.priceStandard = item.childText(u"priceStandard");
    b.description = item.childText(u"description");
    b.cover = item.childText(u"cover");
    b.categoryId = item.childText(u"categoryId");
    b.categoryName = item.childText(u"categoryName");
    if (isbnSearch)
        b.subtitle = item.childText(u"subTitle");
    const XmlNode *info = item.child(u"bookinfo");
    *hasBookInfo = info != nullptr;
    // Comes after the item's own subTitle was taken, so bookinfo's replaces it, even with an empty
    // one. Without bookinfo the original title, page number and contents stay empty.
    if (info) {
        b.subtitle = withoutBoldTags(info->childText(u"subTitle"));
        b.originalTitle = withoutBoldTags(info->childText(u"originalTitle"));
        b.pages = info->childText(u"itemPage");
        b.toc = info->childText(u"toc");
    }
    return b;
}

} // namespace

int pageCountFor(long long count, int perPage)
{
    if (count < 1 || perPage < 1)
        return 0;
    // Rounds up without adding to count first, which could overflow near the top of long long: 250
    // hits at 100 a page give 2 + 1 = 3 pages, 200 give exactly 2.
    const long long pages = count / perPage + (count % perPage ? 1 : 0);
    return pages > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(pages);
}

QString withoutBoldTags(const QString &text)
{
    // Real bold elements are already gone once the tree gives its text. This removes the tags that
    // were escaped in the XML and so arrive as plain characters. A tag with attributes does not
    // match and stays.
    static const QRegularExpression bold(QStringLiteral("</?b>"), QRegularExpression::CaseInsensitiveOption);
    QString s = text;
    return s.remove(bold);
}

QString aladinPubDate(const QString &text)
{
    const std::optional<QDateTime> when = ParseHttpDate(text.trimmed());
    if (!when || !when->isValid() || when->date() == QDate(1899, 12, 30))
        return QString();
    return when->date().toString(QStringLiteral("yyyyMMdd"));
}

QStringList naverKeys()
{
    // Empty parts are kept so that a key's position never shifts: "a,,b" gives three entries with
    // b still at index 2. An unset variable gives one empty entry, not an empty list.
    return qEnvironmentVariable("MOSSBANK_NAVER_KEYS").split(QLatin1Char(','), Qt::KeepEmptyParts);
}

QString aladinTtbKey()
{
    return qEnvironmentVariable("MOSSBANK_ALADIN_TTBKEY").trimmed();
}

QString maskedKeyAddress(const QString &address)
{
    // The leading "?" or "&" keeps a parameter whose name merely ends in "key" from matching. The
    // value runs up to the next "&" or "#": "?key=abc&query=x" becomes "?key=****&query=x".
    static const QRegularExpression key(QStringLiteral("([?&](?:key|ttbkey)=)[^&#]*"));
    QString s = address;
    return s.replace(key, QStringLiteral("\\1****"));
}

QString NaverBookApi::titleSearchUrl(const QString &base, const QString &key, const QString &term, int page)
{
    const QString t = term.trimmed();
    // The service counts hits from 1, so page 3 starts at 201. Pages 0 and 1 both start at 1; the
    // sort added below is what sets them apart.
    const int start = page <= 1 ? 1 : (page - 1) * 100 + 1;
    QString url = webAddress(base, {QStringLiteral("/search?key="), key, QStringLiteral("&query="), t,
                                    QStringLiteral("&d_titl="), t,
                                    QStringLiteral("&display=100&start=%1&target=book_adv").arg(start)});
    if (page >= 1)
        url += QStringLiteral("&sort=date");
    return url;
}

QString NaverBookApi::isbnSearchUrl(const QString &base, const QString &key, const QString &isbn)
{
    const QString i = isbn.trimmed();
    return webAddress(base, {QStringLiteral("/search?key="), key, QStringLiteral("&query="), i,
                             QStringLiteral("&d_isbn="), i, QStringLiteral("&display=100&start=1&target=book_adv")});
}

BookApiPage NaverBookApi::parse(const QByteArray &body)
{
    QString error;
    const auto root = readXml(body, &error);
    if (!root)
        return failed(error);
    const XmlNode *channel = root->child(u"channel");
    const XmlNode *total = channel ? channel->child(u"total") : nullptr;
    BookApiPage page;
    // The error fields are looked at only when the count is missing, so an answer with a total is
    // read as a result page whatever else it holds.
    if (!total) {
        const QString service = errorDocumentText(*root);
        return failed(service.isEmpty() ? QStringLiteral("검색 건수(total)가 없습니다") : service);
    }
    if (!readCount(total->text(), &page.count))
        return failed(QStringLiteral("검색 건수가 숫자가 아닙니다: %1").arg(total->text().trimmed()));
    for (const auto &c : channel->children) {
        if (c->name != u"item")
            continue;
        TBookInfo b;
        b.title = withoutBoldTags(c->childText(u"title"));
        b.author = withoutBoldTags(c->childText(u"author"));
        b.publisher = withoutBoldTags(c->childText(u"publisher"));
        // The element can hold two ISBNs parted by a blank. value() returns "" past the end of the
        // list, so a single ISBN fills isbn10 alone and an empty element leaves both empty.
        const QStringList isbns = c->childText(u"isbn").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        b.isbn10 = isbns.value(0);
        b.isbn13 = isbns.value(1);
        b.pubDate = c->childText(u"pubdate");
        b.priceStandard = c->childText(u"price");
        page.books.append(b);
    }
    page.ok = true;
    return page;
}

static const char *queryTypeName(AladinQueryType type)
{
    switch (type) {
    case AladinQueryType::Publisher: return "Publisher";
    case AladinQueryType::Author: return "Author";
    // Title leaves the switch and shares the return below, which also covers a value outside the
    // enum.
    case AladinQueryType::Title: break;
    }
    return "Title";
}

QString AladinBookApi::itemSearchUrl(const QString &base, const QString &key, AladinQueryType type,
                                     const QString &term, int page)
{
    // Pages 0 and 1 give the very same address here, as nothing else in it depends on the page;
    // page 2 starts at 101.
    const int start = page <= 1 ? 1 : (page - 1) * 100 + 1;
    return webAddress(base, {QStringLiteral("/ttb/api/ItemSearch.aspx?ttbkey="), key, QStringLiteral("&Query="),
                             term.trimmed(),
                             QStringLiteral("&QueryType=%1&MaxResults=100&start=%2&SearchTarget=Book&output=xml"
                                            "&Version=20070901")
                                 .arg(QLatin1String(queryTypeName(type)))
                                 .arg(start)});
}

QString AladinBookApi::itemLookupUrl(const QString &base, const QString &key, const QString &idType,
                                     const QString &itemId)
{
    return webAddress(base, {QStringLiteral("/ttb/api/ItemLookUp.aspx?ttbkey="), key,
                             QStringLiteral("&itemIdType="), idType, QStringLiteral("&ItemId="), itemId,
                             QStringLiteral("&output=xml&Cover=big")});
}

BookApiPage AladinBookApi::parseSearch(const QByteArray &body)
{
    QString error;
    const auto root = readXml(body, &error);
    if (!root)
        return failed(error);
    const XmlNode *total = root->child(u"totalResults");
    if (!total) {
        const QString service = errorDocumentText(*root);
        return failed(service.isEmpty() ? QStringLiteral("검색 건수(totalResults)가 없습니다") : service);
    }
    BookApiPage page;
    if (!readCount(total->text(), &page.count))
        return failed(QStringLiteral("검색 건수가 숫자가 아닙니다: %1").arg(total->text().trimmed()));
    for (const auto &c : root->children) {
        if (c->name != u"item")
            continue;
        // Only the ISBNs and the title are taken from a search page: aladin() uses isbn10 to look
        // each item up and takes the full record from that answer.
        TBookInfo b;
        b.isbn10 = c->childText(u"isbn");
        b.isbn13 = c->childText(u"isbn13");
        b.title = withoutBoldTags(c->childText(u"title"));
        page.books.append(b);
    }
    page.ok = true;
    return page;
}

BookApiPage AladinBookApi::parseLookup(const QByteArray &body, bool isbnSearch)
{
    QString error;
    const auto root = readXml(body, &error);
    if (!root)
        return failed(error);
    const XmlNode *total = root->child(u"totalResults");
    BookApiPage page;
    // What a missing total means depends on the caller. An ISBN search goes on with count 0, which
    // aladin() reports as not found; an item lookup needs no count but must have an item. A total
    // that is present but blank also leaves the count at 0.
    if (!total) {
        const QString service = errorDocumentText(*root);
        if (!service.isEmpty())
            return failed(service);
        if (!isbnSearch && !root->child(u"item"))
            return failed(QStringLiteral("조회 결과에 item이 없습니다"));
    } else if (!total->text().trimmed().isEmpty() && !readCount(total->text(), &page.count)) {
        return failed(QStringLiteral("검색 건수가 숫자가 아닙니다: %1").arg(total->text().trimmed()));
    }
    for (const auto &c : root->children) {
        if (c->name != u"item")
            continue;
        bool info = false;
        page.books.append(aladinBook(*c, isbnSearch, &info));
        if (page.books.size() == 1)
            page.hasBookInfo = info;
    }
    // Needed besides the check above, since an answer can carry a total and still hold no item. It
    // guarantees that a successful item lookup has at least one book, which aladin() relies on
    // when it takes the first.
    if (!isbnSearch && page.books.isEmpty())
        return failed(QStringLiteral("조회 결과에 item이 없습니다"));
    page.ok = true;
    return page;
}

namespace {
// The pages one term may cost; a larger count is read this far and the line says it was cut.
int cappedPages(long long count, OpenApiLineResult &out)
{
    // At 100 books a page, 5000 hits are 50 pages and pass uncut; 5001 need 51, so 50 are read,
    // pagesCut is set and hitCount keeps 5001.
    const int pages = pageCountFor(count);
    if (pages <= kMaxPagesPerTerm)
        return pages;
    out.pagesCut = true;
    out.hitCount = count;
    return kMaxPagesPerTerm;
}
} // namespace

OpenApiSearcher::OpenApiSearcher(HttpClient &client, Service service, QString base, QString key)
    : m_client(client), m_service(service), m_base(std::move(base)), m_key(std::move(key))
{
}

QByteArray OpenApiSearcher::fetch(const QString &url, OpenApiLineResult &out, QString *failure)
{
    // Recorded before sending, so a request that fails is listed too. Only the copy in the result
    // is masked; the client gets the address with its key.
    out.requestUrls.append(maskedKeyAddress(url));
    const HttpReply reply = m_client.get(HttpRequest{url, false, QByteArray(kOpenApiAccept)});
    if (!reply.ok()) {
        *failure = reply.reason.isEmpty() ? httpFailureName(reply.failure) : reply.reason;
        return QByteArray();
    }
    // Callers reuse one failure string over many requests, so an old reason must be wiped on
    // success or it would fail the next good answer.
    failure->clear();
    return reply.body;
}

namespace {
// A line is looked up by the key of the ISBN it holds ("978-89-… (pbk.)", an ISBN-10 as its
// ISBN-13); a line that holds none goes as typed.
QString lookupKey(const QString &line)
{
    const QString key = IsbnMatchKey(line);
    return key.isEmpty() ? line.trimmed() : key;
}
} // namespace

OpenApiLineResult OpenApiSearcher::search(Mode mode, const QString &line)
{
    return m_service == Service::Naver ? naver(mode, line) : aladin(mode, line);
}

OpenApiLineResult OpenApiSearcher::naver(Mode mode, const QString &line)
{
    OpenApiLineResult out;
    QString failure;
    // Every mode other than Isbn runs the title search below.
    if (mode == Mode::Isbn) {
        const QByteArray body = fetch(NaverBookApi::isbnSearchUrl(m_base, m_key, lookupKey(line)), out, &failure);
        const BookApiPage page = failure.isEmpty() ? NaverBookApi::parse(body) : BookApiPage{};
        if (!failure.isEmpty() || !page.ok) {
            out.failure = failure.isEmpty() ? page.reason : failure;
            return out;
        }
        // The count decides, not the items: with a count of 0 or less, items in the answer are
        // left out and the line is reported as not found.
        out.notFound = page.count <= 0;
        if (!out.notFound)
            out.books = page.books;
        return out;
    }
    const QByteArray countBody = fetch(NaverBookApi::titleSearchUrl(m_base, m_key, line, 0), out, &failure);
    // Gets the raw body before it is parsed, so an answer that then fails to parse has been shown
    // as well. The page requests wait until the call returns.
    if (failure.isEmpty() && m_countShown)
        m_countShown(QString::fromUtf8(countBody));
    const BookApiPage count = failure.isEmpty() ? NaverBookApi::parse(countBody) : BookApiPage{};
    if (!failure.isEmpty() || !count.ok) {
        out.failure = failure.isEmpty() ? count.reason : failure;
        return out;
    }
    // A count of 0 or less gives no pages, so the loop is skipped and the result is empty with
    // notFound still false; only the ISBN search sets that flag.
    const int pages = cappedPages(count.count, out);
    for (int p = 1; p <= pages; ++p) {
        const QByteArray body = fetch(NaverBookApi::titleSearchUrl(m_base, m_key, line, p), out, &failure);
        const BookApiPage page = failure.isEmpty() ? NaverBookApi::parse(body) : BookApiPage{};
        // One unreadable page ends the line. Books from the pages before it stay in out.books
        // beside the failure text.
        if (!failure.isEmpty() || !page.ok) {
            out.failure = failure.isEmpty() ? page.reason : failure;
            return out;
        }
        out.books += page.books;
    }
    return out;
}

OpenApiLineResult OpenApiSearcher::aladin(Mode mode, const QString &line)
{
    OpenApiLineResult out;
    QString failure;
    if (mode == Mode::Isbn) {
        const QString isbn = lookupKey(line);
        const QByteArray body =
            fetch(AladinBookApi::itemLookupUrl(m_base, m_key, QStringLiteral("isbn13"), isbn), out, &failure);
        const BookApiPage page = failure.isEmpty() ? AladinBookApi::parseLookup(body, true) : BookApiPage{};
        if (!failure.isEmpty() || !page.ok) {
            out.failure = failure.isEmpty() ? page.reason : failure;
            return out;
        }
        out.notFound = page.count < 1;
        if (!out.notFound)
            out.books = page.books;
        return out;
    }
    const AladinQueryType type = mode == Mode::Publisher ? AladinQueryType::Publisher
                                 : mode == Mode::Author  ? AladinQueryType::Author
                                                         : AladinQueryType::Title;
    const QByteArray countBody = fetch(AladinBookApi::itemSearchUrl(m_base, m_key, type, line, 0), out, &failure);
    const BookApiPage count = failure.isEmpty() ? AladinBookApi::parseSearch(countBody) : BookApiPage{};
    if (!failure.isEmpty() || !count.ok) {
        out.failure = failure.isEmpty() ? count.reason : failure;
        return out;
    }
    // Each item costs a request of its own: 250 hits take 1 count request, 3 pages and up to 250
    // lookups, 254 in all, sent one after another.
    const int pages = cappedPages(count.count, out);
    for (int p = 1; p <= pages; ++p) {
        const QByteArray body = fetch(AladinBookApi::itemSearchUrl(m_base, m_key, type, line, p), out, &failure);
        const BookApiPage page = failure.isEmpty() ? AladinBookApi::parseSearch(body) : BookApiPage{};
        if (!failure.isEmpty() || !page.ok) {
            out.failure = failure.isEmpty() ? page.reason : failure;
            return out;
        }
        for (const TBookInfo &item : page.books) {
            // Each item stands alone: a failed lookup is counted and leaves no row.
            const QByteArray lookup = fetch(
                AladinBookApi::itemLookupUrl(m_base, m_key, QStringLiteral("isbn"), item.isbn10), out, &failure);
            const BookApiPage found = failure.isEmpty() ? AladinBookApi::parseLookup(lookup, false) : BookApiPage{};
            if (!failure.isEmpty() || !found.ok) {
                // out.failure is left alone, so the line still counts as searched. Only the first
                // reason is kept; later ones just raise the number. The text left in failure does
                // no harm, as the next fetch() sets or clears it.
                ++out.failedItems;
                if (out.firstItemFailure.isEmpty())
                    out.firstItemFailure = failure.isEmpty() ? found.reason : failure;
                continue;
            }
            // first() needs a list that is not empty, which parseLookup() ensures by failing a
            // lookup without items when isbnSearch is false. Further items in the same answer are
            // not used.
            out.books.append(found.books.first());
        }
    }
    return out;
}

} // namespace mossbank
