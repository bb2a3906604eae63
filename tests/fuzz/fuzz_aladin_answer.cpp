// Aladin's XML answers: an item search page and an item lookup, in both of its readings.
#include "harvest/model/open_api_books.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = mossbank::fuzz::bytes(data, size);
    (void)mossbank::AladinBookApi::parseSearch(body);
    (void)mossbank::AladinBookApi::parseLookup(body, false);
    (void)mossbank::AladinBookApi::parseLookup(body, true);
    return 0;
}
