// Kookmin University library (the shared engine).
#include "harvest/model/sources/catalogues/engine_catalogue.h"
#include "harvest/model/sources/catalogues/sources.h"

namespace mossbank {

// Hands out the one EngineCatalogue set up for Kookmin, built on the first call. Nothing follows
// the first ISBN here, and a 007 row keeps its blanks.
const CatalogueSource &kookminCatalogue()
{
    static const EngineCatalogue source(
        {Catalogue::Kookmin, "KOOKMIN", "CB_Target_Kookmin", QStringLiteral("국민대학교"), true},
        {QString(), QStringLiteral("&pageSize=10&facet=Y"), QStringLiteral("에 대한 검색결과가 없습니다."),
         QStringLiteral("\" "), false});
    return source;
}

} // namespace mossbank
