/*
 * Keeps one fixed list of the cover sites and finds a site by using its key's number as the list
 * index.
 */
#include "harvest/model/sources/covers/cover_site.h"

#include "harvest/model/sources/covers/sources.h"

#include "platform/web_sources.h"

namespace mossbank {

const QList<const CoverSite *> &coverSites()
{
    // In the order of the CoverSource keys.
    static const QList<const CoverSite *> list = {
        &kyoboCover(),    &aladinCover(),     &bestWebBuysCover(), &barnesNobleCover(),
        &amazonUsCover(), &booklookerCover(), &amazonDeCover(),
    };
    return list;
}

const CoverSite &coverSite(CoverSource id)
{
    // Index 0 is kyoboCover(), so the list order must follow the keys.
    return *coverSites().at(int(id));
}

CoverBases CoverSite::readBases() const
{
    return {webSourceBase(QString::fromLatin1(m_webSource)), {}};
}

} // namespace mossbank
