// Best Web Buys: the image by the ISBN-13's last two digits.
#include "harvest/model/sources/covers/cover_site.h"
#include "harvest/model/sources/covers/sources.h"

namespace mossbank {

namespace {

class BestWebBuysCover final : public CoverSite {
public:
    BestWebBuysCover() : CoverSite(CoverSource::BestWebBuys, "BESTWEBBUYS_IMAGE") {}

    QString imageAddress(const CoverLine &line, const CoverBases &bases, const CoverPageGet &, QString &) const override
    {
        return bases.base + QStringLiteral("/muze/books/") + line.isbn13.right(2) + u'/' + line.isbn13 +
               QStringLiteral(".jpg");
    }
};

} // namespace

const CoverSite &bestWebBuysCover()
{
    static const BestWebBuysCover site;
    return site;
}

} // namespace mossbank
