// Amazon Germany: the product's image page by the ISBN-10, the last image its pattern finds.
#include "harvest/model/sources/covers/cover_site.h"
#include "harvest/model/sources/covers/sources.h"

#include "core/isbn.h"

#include <QRegularExpression>

namespace mossbank {

namespace {

class AmazonDeCover final : public CoverSite {
public:
    AmazonDeCover() : CoverSite(CoverSource::AmazonDe, "AMAZON_DE") {}

    QString imageAddress(const CoverLine &line, const CoverBases &bases, const CoverPageGet &get,
                         QString &reason) const override
    {
        // Only a 13-character line is converted, as 9783161484100 to 316148410X; any other length
        // is used as typed.
        const QString ten = line.typed.size() == 13 ? Isbn13To10(line.typed) : line.typed;
        // Both an empty result and "0" stop here, before a page is requested.
        if (ten.isEmpty() || ten == QLatin1String("0")) {
            reason = QStringLiteral("ISBN-10이 없는 ISBN입니다");
            return QString();
        }
        QString page;
        // A failed fetch returns an empty address and sets no reason here, unlike a page without
        // an image.
        if (!get(bases.base + QStringLiteral("/gp/product/images/") + ten + u'/', &page))
            return QString();
        const QString image = ExtractAmazonDeImageUrl(page);
        if (image.isEmpty())
            reason = QStringLiteral("이미지 주소가 없습니다");
        return image;
    }
};

} // namespace

const CoverSite &amazonDeCover()
{
    static const AmazonDeCover site;
    return site;
}

QString ExtractAmazonDeImageUrl(const QString &page)
{
    // Group 2 is the address alone; the groups around it pin the match to the viewer's noscript
    // block. Static, so the pattern is built once.
    static const QRegularExpression re(
        QStringLiteral(
            R"re((<noscript><div id=\"imageViewerDiv\"><img src=\")(https?://(\w*.\w*@)?[-\w.]+(:\d+)?(/([\w/_.]*(\?\S+)?)?)?)(\" id=\"prodImage\" \/><\/div><\/noscript>))re"),
        QRegularExpression::DotMatchesEverythingOption);
    QString last;
    // Each match overwrites the one before, so the last wins; with no match the string stays
    // empty, which the caller reports.
    for (auto it = re.globalMatch(page); it.hasNext();)
        last = it.next().captured(2);
    return last;
}

} // namespace mossbank
