#include "harvest/model/cover_sources.h"

#include "core/isbn.h"
#include "core/text_helpers.h"
#include "harvest/model/cover_image_fetch.h"
#include "platform/decode_page.h"
#include "platform/http_client.h"
#include "platform/web_sources.h"

#include "platform/safe_file.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <QRegularExpression>
#include <QUrl>

namespace mossbank {

bool isFetchableIsbn(const QString &typed)
{
    const QString s = typed.trimmed();
    auto digits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            if (s.at(i) < u'0' || s.at(i) > u'9')
                return false;
        return true;
    };
    if (s.size() == 13)
        return digits(0, 13);
    if (s.size() == 10)
        return digits(0, 9) && (digits(9, 10) || s.at(9) == u'X' || s.at(9) == u'x');
    return false;
}

QString ExtractAmazonDeImageUrl(const QString &page)
{
    static const QRegularExpression re(
        QStringLiteral(
            R"re((<noscript><div id=\"imageViewerDiv\"><img src=\")(https?://(\w*.\w*@)?[-\w.]+(:\d+)?(/([\w/_.]*(\?\S+)?)?)?)(\" id=\"prodImage\" \/><\/div><\/noscript>))re"),
        QRegularExpression::DotMatchesEverythingOption);
    QString last;
    for (auto it = re.globalMatch(page); it.hasNext();)
        last = it.next().captured(2);
    return last;
}

namespace {

const QString kAmazonUsProductStart = QStringLiteral("<a class=\"a-link-normal s-access-detail-page");
const QString kAmazonUsProductEnd = QStringLiteral("><h2 data-attribute");
const QString kAmazonUsImageStart = QStringLiteral("data-a-dynamic-image=\"{&quot;https:");
const QString kAmazonUsImageEnd = QStringLiteral("jpg&quot;");
const QString kHttps = QStringLiteral("https://");

// The text from the start marker (included) up to the next end marker; "" when either is missing.
QString cutFromMarker(const QString &page, const QString &start, const QString &end)
{
    const qsizetype a = page.indexOf(start);
    if (a < 0)
        return QString();
    const qsizetype b = page.indexOf(end, a + start.size());
    if (b < 0)
        return QString();
    return page.mid(a, b - a);
}

QString sourceName(CoverSource source)
{
    switch (source) {
    case CoverSource::Kyobo: return QStringLiteral("KYOBO_IMAGE");
    case CoverSource::Aladin: return QStringLiteral("ALADIN_IMAGE");
    case CoverSource::BestWebBuys: return QStringLiteral("BESTWEBBUYS_IMAGE");
    case CoverSource::BarnesNoble: return QStringLiteral("BN");
    case CoverSource::AmazonUs: return QStringLiteral("AMAZON_US");
    case CoverSource::Booklooker: return QStringLiteral("BOOKLOOKER");
    case CoverSource::AmazonDe: return QStringLiteral("AMAZON_DE");
    }
    return QString();
}

QString pageText(const HttpReply &reply)
{
    return DecodePage(reply.body, reply.contentType).text;
}

} // namespace

QString CoverSourceRun::amazonUsProductAddress(const QString &searchPage)
{
    const QString block = cutFromMarker(searchPage, kAmazonUsProductStart, kAmazonUsProductEnd);
    const qsizetype a = block.indexOf(kHttps);
    if (a < 0)
        return QString();
    const qsizetype b = block.indexOf(u'"', a);
    if (b < 0)
        return QString();
    const QString address = block.mid(a, b - a);
    return address.size() > kHttps.size() ? address : QString();
}

QString CoverSourceRun::amazonUsImageAddress(const QString &productPage)
{
    const QString block = cutFromMarker(productPage, kAmazonUsImageStart, kAmazonUsImageEnd);
    const qsizetype a = block.indexOf(kHttps);
    if (a < 0)
        return QString();
    const QString address = block.mid(a);
    if (address.size() <= kHttps.size())
        return QString();
    return address + QStringLiteral("jpg");
}

EmptyFilePurge PurgeEmptyFiles(const QString &folder)
{
    EmptyFilePurge out;
    const QDir dir(folder);
    if (!dir.exists()) {
        out.error = QStringLiteral("폴더가 없습니다: %1").arg(folder);
        return out;
    }
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != 0)
            continue;
        if (::unlink(path.constData()) == 0)
            ++out.deleted;
        else
            out.undeleted << QStringLiteral("%1: %2").arg(name, FileErrorReason(errno));
    }
    return out;
}

CoverSourceRun::CoverSourceRun(CoverSource source)
    : m_source(source), m_base(webSourceBase(sourceName(source)))
{
    if (source == CoverSource::BarnesNoble)
        m_imageHost = QUrl(webSourceBase(QStringLiteral("BN_IMAGE"))).authority();
}

CoverItemOutcome CoverSourceRun::fetchItem(HttpClient &client, const QString &line, const QString &folder,
                                           const std::function<bool()> &stopAsked) const
{
    CoverItemOutcome out;
    const QString s = line.trimmed();
    if (m_source == CoverSource::AmazonUs && s.size() != 10 && s.size() != 13) {
        out.kind = CoverItemOutcome::Skipped;
        return out;
    }
    if (!isFetchableIsbn(s)) {
        out.reason = QStringLiteral("ISBN이 아닙니다");
        return out;
    }
    const QString t = s.size() == 10 ? Isbn10To13(s) : s;
    const bool redirects = followsRedirects();

    auto getPage = [&](const QString &url, QString *text) {
        out.requested << url;
        const HttpReply reply = client.get(HttpRequest{url, redirects});
        if (!reply.ok()) {
            out.reason = reply.reason.isEmpty() ? httpFailureName(reply.failure) : reply.reason;
            return false;
        }
        *text = pageText(reply);
        return true;
    };

    QString image;
    QString fileName = s + QStringLiteral(".jpg");
    switch (m_source) {
    case CoverSource::Kyobo:
        image = m_base + QStringLiteral("/images/book/large/") + t.right(3) + QStringLiteral("/l") + t + QStringLiteral(".jpg");
        break;
    case CoverSource::Aladin:
        image = m_base + QStringLiteral("/cover/cover/") + s + QStringLiteral("_1.jpg");
        break;
    case CoverSource::BestWebBuys:
        image = m_base + QStringLiteral("/muze/books/") + t.right(2) + u'/' + t + QStringLiteral(".jpg");
        break;
    case CoverSource::Booklooker:
        image = m_base + QStringLiteral("/images/cover/isbn/") + t.mid(0, 5) + u'/' + t.mid(5, 2) + u'/' + t.mid(7, 2)
                + u'/' + t.mid(9, 4) + QStringLiteral(".jpg");
        fileName = t + QStringLiteral(".jpg");
        break;
    case CoverSource::BarnesNoble: {
        QString page;
        if (!getPage(m_base + QStringLiteral("/booksearch/isbninquiry.asp?ean=") + t, &page))
            return out;
        const QString path = ExtractBnImagePath(page, m_imageHost);
        if (path.isEmpty()) {
            out.reason = QStringLiteral("이미지 주소가 없습니다");
            return out;
        }
        image = QStringLiteral("http://") + path;
        break;
    }
    case CoverSource::AmazonUs: {
        QString page;
        if (!getPage(m_base + QStringLiteral("/s/ref=nb_sb_noss?url=search-alias%3Dstripbooks&field-keywords=") + t
                         + QStringLiteral("&rh=n%3A283155%2Ck%3A") + t,
                     &page))
            return out;
        const QString product = amazonUsProductAddress(page);
        if (product.isEmpty()) {
            out.reason = QStringLiteral("상품 주소가 없습니다");
            return out;
        }
        if (!getPage(product, &page))
            return out;
        image = amazonUsImageAddress(page).trimmed();
        if (image.isEmpty()) {
            out.reason = QStringLiteral("이미지 주소가 없습니다");
            return out;
        }
        break;
    }
    case CoverSource::AmazonDe: {
        const QString ten = s.size() == 13 ? Isbn13To10(s) : s;
        if (ten.isEmpty() || ten == QLatin1String("0")) {
            out.reason = QStringLiteral("ISBN-10이 없는 ISBN입니다");
            return out;
        }
        QString page;
        if (!getPage(m_base + QStringLiteral("/gp/product/images/") + ten + u'/', &page))
            return out;
        image = ExtractAmazonDeImageUrl(page);
        if (image.isEmpty()) {
            out.reason = QStringLiteral("이미지 주소가 없습니다");
            return out;
        }
        break;
    }
    }

    out.file = QDir(folder).filePath(fileName);
    out.requested << image;
    CoverImageFetch fetch(client);
    if (stopAsked)
        fetch.setStopCheck(stopAsked);
    const CoverFetchResult r = fetch.fetchInto(image, out.file, redirects);
    out.kind = r.written ? CoverItemOutcome::Written : CoverItemOutcome::Failed;
    out.reason = r.reason;
    return out;
}

} // namespace mossbank
