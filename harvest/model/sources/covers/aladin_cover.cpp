// Aladin: the cover by the ISBN as typed.
#include "harvest/model/sources/covers/cover_site.h"
#include "harvest/model/sources/covers/sources.h"

namespace mossbank {

namespace {

class AladinCover final : public CoverSite {
public:
    AladinCover() : CoverSite(CoverSource::Aladin, "ALADIN_IMAGE") {}

    QString imageAddress(const CoverLine &line, const CoverBases &bases, const CoverPageGet &, QString &) const override
    {
        // The typed text goes in unconverted: 9783161484100 ends the address as
        // 9783161484100_1.jpg. No page is fetched, so the getter and the reason stay unused.
        return bases.base + QStringLiteral("/cover/cover/") + line.typed + QStringLiteral("_1.jpg");
    }
};

} // namespace

const CoverSite &aladinCover()
{
    // Built on the first call; later calls return the same object.
    static const AladinCover site;
    return site;
}

} // namespace mossbank
