#include "harvest/model/sources/catalogues/catalogue_source.h"

#include "harvest/model/sources/catalogues/sources.h"

#include "core/marc_record.h"
#include "core/string_helpers.h"

namespace mossbank {

const QList<const CatalogueSource *> &catalogueSources()
{
    // In the order of the Catalogue keys, which is the order they are tried.
    static const QList<const CatalogueSource *> list = {
        &nlkCatalogue(),     &nlcyCatalogue(),     &lcCatalogue(),    &knouCatalogue(),     &myongjiCatalogue(),
        &kookminCatalogue(), &kyungHeeCatalogue(), &koreaCatalogue(), &hanyangCatalogue(),
    };
    return list;
}

const CatalogueSource &catalogueSource(Catalogue id)
{
    return *catalogueSources().at(int(id));
}

void CatalogueSource::readColumns(const TMARC &marc, CatalogueRecord &out) const
{
    auto item = [&marc](const char *tag, const char *sub) {
        return StrTrim(marc.GetTagItem(QString::fromLatin1(tag), QString::fromLatin1(sub), false));
    };
    out.isbn = item("020", "a");
    out.title = item("245", "a");
    out.author = item("245", "d");
    out.publisher = item("260", "b");
    out.year = item("260", "c");
    out.kdc = item("056", "a");
    out.ddc = item("082", "a");
}

} // namespace mossbank
