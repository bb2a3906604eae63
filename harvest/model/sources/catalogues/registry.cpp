/*
 * Fixes the order in which the catalogues are tried, finds one by its enum value, and fills a
 * record's display columns. The list and the lookup rest on the same order. Column reading draws
 * on two forms of the record: the ISBN comes from the MARC text already stored in the output, the
 * rest from the parsed record, so that text must be set before readColumns runs.
 */
#include "harvest/model/sources/catalogues/catalogue_source.h"

#include "harvest/model/sources/catalogues/sources.h"

#include "core/isbn.h"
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
    // The enum value is the list index, so a catalogue added or moved in one must be in the other
    // too.
    return *catalogueSources().at(int(id));
}

QString CatalogueSource::columnItem(const TMARC &marc, const QString &tag, const QString &sub)
{
    return StrTrim(marc.GetTagItem(tag, sub, false));
}

QString CatalogueSource::isbnColumn(const QString &marcText)
{
    const QString whole = Marc020Subfield(marcText, u'a');
    const QString key = IsbnMatchKey(whole);
    // A 020 $a that yields no match key is shown as it stands.
    return key.isEmpty() ? whole : key;
}

void CatalogueSource::readColumns(const TMARC &marc, CatalogueRecord &out) const
{
    out.isbn = isbnColumn(out.marc);
    out.title = columnItem(marc, QStringLiteral("245"), QStringLiteral("a"));
    out.author = columnItem(marc, QStringLiteral("245"), QStringLiteral("d"));
    out.publisher = columnItem(marc, QStringLiteral("260"), QStringLiteral("b"));
    out.year = columnItem(marc, QStringLiteral("260"), QStringLiteral("c"));
    out.kdc = columnItem(marc, QStringLiteral("056"), QStringLiteral("a"));
    out.ddc = columnItem(marc, QStringLiteral("082"), QStringLiteral("a"));
}

} // namespace mossbank
