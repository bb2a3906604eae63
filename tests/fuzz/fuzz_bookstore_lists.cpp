// Bookstore list pages: the ISBNs of barcode inputs and product links, the detail links.
#include "harvest/model/bookstore_lists.h"
#include "platform/decode_page.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = mossbank::DecodePage(mossbank::fuzz::bytes(data, size)).text;
    (void)mossbank::ExtractBarcodeIsbns(page);
    (void)mossbank::ExtractKyoboDetailLinks(page);
    (void)mossbank::ExtractGoProductIsbns(page);
    (void)mossbank::DupCheck(mossbank::splitListLines(page));
    return 0;
}
