// Amazon US: a book search, the first product page it lists, the image that page names. HTTPS with
// redirects followed; a line that is no ISBN by its length is passed over.
#include "harvest/model/sources/covers/cover_site.h"
#include "harvest/model/sources/covers/sources.h"

namespace mossbank {

namespace {

const QString kProductStart = QStringLiteral("<a class=\"a-link-normal s-access-detail-page");
const QString kProductEnd = QStringLiteral("><h2 data-attribute");
// The marker runs into the address itself, up to "https:", which is why cutFromMarker keeps the
// start marker in its result.
const QString kImageStart = QStringLiteral("data-a-dynamic-image=\"{&quot;https:");
const QString kImageEnd = QStringLiteral("jpg&quot;");
const QString kHttps = QStringLiteral("https://");

// The text from the start marker (included) up to the next end marker; "" when either is missing.
QString cutFromMarker(const QString &page, const QString &start, const QString &end)
{
    const qsizetype a = page.indexOf(start);
    if (a < 0)
        return QString();
    // The search starts past the whole start marker, so an end marker can't be found inside it.
    const qsizetype b = page.indexOf(end, a + start.size());
    if (b < 0)
        return QString();
    return page.mid(a, b - a);
}

class AmazonUsCover final : public CoverSite {
public:
    AmazonUsCover() : CoverSite(CoverSource::AmazonUs, "AMAZON_US") {}

    bool followsRedirects() const override { return true; }
    // Only the length is tested: ten letters would pass, while a hyphenated ISBN-13 of 17
    // characters would not.
    bool passesOver(const QString &typed) const override { return typed.size() != 10 && typed.size() != 13; }

    QString imageAddress(const CoverLine &line, const CoverBases &bases, const CoverPageGet &get,
                         QString &reason) const override
    {
        // The search uses the ISBN-13 even when ten characters were typed.
        const QString &t = line.isbn13;
        QString page;
        // The ISBN goes in twice, as the keywords and again in the rh filter, whose %3A and %2C
        // are an encoded colon and comma.
        if (!get(bases.base + QStringLiteral("/s/ref=nb_sb_noss?url=search-alias%3Dstripbooks&field-keywords=") + t +
                     QStringLiteral("&rh=n%3A283155%2Ck%3A") + t,
                 &page))
            return QString();
        const QString product = CoverSourceRun::amazonUsProductAddress(page);
        if (product.isEmpty()) {
            reason = QStringLiteral("상품 주소가 없습니다");
            return QString();
        }
        // The page variable is used again for the product page; the product address is already a
        // string of its own.
        if (!get(product, &page))
            return QString();
        const QString image = CoverSourceRun::amazonUsImageAddress(page).trimmed();
        if (image.isEmpty())
            reason = QStringLiteral("이미지 주소가 없습니다");
        return image;
    }
};

} // namespace

const CoverSite &amazonUsCover()
{
    static const AmazonUsCover site;
    return site;
}

QString CoverSourceRun::amazonUsProductAddress(const QString &searchPage)
{
    // The block narrows the search to the first product link, so an https address elsewhere on the
    // page is not taken.
    const QString block = cutFromMarker(searchPage, kProductStart, kProductEnd);
    const qsizetype a = block.indexOf(kHttps);
    if (a < 0)
        return QString();
    // The address runs to the next quote, which must lie inside the block; without one there is no
    // address.
    const qsizetype b = block.indexOf(u'"', a);
    if (b < 0)
        return QString();
    const QString address = block.mid(a, b - a);
    return address.size() > kHttps.size() ? address : QString();
}

QString CoverSourceRun::amazonUsImageAddress(const QString &productPage)
{
    const QString block = cutFromMarker(productPage, kImageStart, kImageEnd);
    const qsizetype a = block.indexOf(kHttps);
    if (a < 0)
        return QString();
    const QString address = block.mid(a);
    if (address.size() <= kHttps.size())
        return QString();
    // The end marker begins with "jpg" and is left out of the block, so an address ending in
    // "x.jpg" arrives here as "x." and gets its extension back.
    return address + QStringLiteral("jpg");
}

} // namespace mossbank
