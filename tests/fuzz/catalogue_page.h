#pragma once
// One catalogue's record page as a fetch delivers it: decoded, then parsed and listed by the
// catalogue's own object from the registry. A page that is no record is refused with a reason
// (CatalogueParseError); anything else escaping is a fault.
#include "harvest/model/catalogue_parsers.h"
#include "harvest/model/sources/catalogues/catalogue_source.h"
#include "platform/decode_page.h"
#include "tests/fuzz/support.h"

namespace mossbank::fuzz {

class NullSink : public CatalogueSink {
public:
    void list(const CatalogueRecord &record) override { (void)record.cells(); }
};

inline int cataloguePage(Catalogue catalogue, const uint8_t *data, size_t size)
{
    const QString page = DecodePage(bytes(data, size)).text;
    NullSink sink;
    try {
        (void)parseCataloguePage(catalogueSource(catalogue), page, sink);
    } catch (const CatalogueParseError &) {
    }
    return 0;
}

} // namespace mossbank::fuzz
