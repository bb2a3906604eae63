#pragma once
// One catalogue's page as a fetch delivers it, decoded and read by the catalogue's own object from
// the registry: as a search page (the "none" test and the record key) and as a record page (parsed
// and listed). A search page without a key is refused with CatalogueKeyError, a page that is no
// record with CatalogueParseError; anything else escaping is a fault.
#include "harvest/model/catalogue_parsers.h"
#include "harvest/model/catalogue_search.h"
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "platform/decode_page.h"
#include "tests/fuzz/support.h"

namespace mossbank::fuzz {

class NullSink : public CatalogueSink {
public:
    // A delivered record's 020 read as the attempt reads it to tell the asked book's.
    void list(const CatalogueRecord &record) override
    {
        (void)record.cells();
        (void)recordIsbnKeys(record.marc);
    }
};

inline int cataloguePage(Catalogue catalogue, const uint8_t *data, size_t size)
{
    const QString page = DecodePage(bytes(data, size)).text;
    const CatalogueSource &source = catalogueSource(catalogue);
    (void)source.isNotFound(page);
    try {
        (void)source.recordAddress(page, QStringLiteral("http://127.0.0.1:9"), QStringLiteral("9788900000011"));
    } catch (const CatalogueKeyError &) {
    }
    NullSink sink;
    try {
        (void)parseCataloguePage(source, page, sink);
    } catch (const CatalogueParseError &) {
    }
    return 0;
}

} // namespace mossbank::fuzz
