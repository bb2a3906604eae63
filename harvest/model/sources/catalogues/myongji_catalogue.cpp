// Myongji University library (the shared engine).
#include "harvest/model/sources/catalogues/engine_catalogue.h"
#include "harvest/model/sources/catalogues/sources.h"

namespace mossbank {

// Hands out the one EngineCatalogue set up for Myongji, built on the first call. The text ending
// the cid includes the start of the "goDetail" handler, so a closing quote alone does not match,
// and a 007 row keeps its blanks.
const CatalogueSource &myongjiCatalogue()
{
    static const EngineCatalogue source(
        {Catalogue::Myongji, "MYONGJI", "CB_Target_Myungji", QStringLiteral("명지대학교"), true},
        {QStringLiteral("%3A1"),
         QStringLiteral("&f=&br=&cl=&gr=1+3+4+5+6+7+8+9+10+11+12+13+14+2+15+16+26+27+17+18+19+20+21+22+23+24+25+28+29+"
                        "30+33+34&rl=&page=&pageSize=0&s=&st=&h=&cr=&py=&subj=&facet=Y&nd=&vid=0"
                        "&fv=%24esc.html%28%24%21%7BFilters%7D%29&tabID="),
         QStringLiteral("&nbsp;에 대한 검색결과가 없습니다.</span>"), QStringLiteral("\" onclick=\"goDetail"), false});
    return source;
}

} // namespace mossbank
