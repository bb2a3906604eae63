// Kyobo Book Centre: the large image by the ISBN-13's last three digits.
#include "harvest/model/sources/covers/cover_site.h"
#include "harvest/model/sources/covers/sources.h"

namespace mossbank {

namespace {

class KyoboCover final : public CoverSite {
public:
    KyoboCover() : CoverSite(CoverSource::Kyobo, "KYOBO_IMAGE") {}

    QString imageAddress(const CoverLine &line, const CoverBases &bases, const CoverPageGet &, QString &) const override
    {
        return bases.base + QStringLiteral("/images/book/large/") + line.isbn13.right(3) + QStringLiteral("/l") +
               line.isbn13 + QStringLiteral(".jpg");
    }
};

} // namespace

const CoverSite &kyoboCover()
{
    static const KyoboCover site;
    return site;
}

} // namespace mossbank
