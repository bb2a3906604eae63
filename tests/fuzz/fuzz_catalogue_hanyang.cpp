// The catalogue pages (search and record) of Catalogue::Hanyang.
#include "tests/fuzz/catalogue_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return mossbank::fuzz::cataloguePage(mossbank::Catalogue::Hanyang, data, size);
}
