// Kyung Hee University library (the shared engine; its 007 row is written with blanks).
#include "harvest/model/sources/catalogues/engine_catalogue.h"
#include "harvest/model/sources/catalogues/sources.h"

namespace mossbank {

const CatalogueSource &kyungHeeCatalogue()
{
    static const EngineCatalogue source(
        {Catalogue::KyungHee, "KYUNGHEE", "CB_Target_kyunghee", QStringLiteral("경희대학교"), true},
        {QStringLiteral("%3A1"), QStringLiteral("&rl=&pageSize=0&s=&facet=Y&vid=0"),
         QStringLiteral("에 대한 검색결과가 없습니다."), QStringLiteral("\" "), true});
    return source;
}

} // namespace mossbank
