// The Naver book search's XML answer.
#include "harvest/model/open_api_books.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)mossbank::NaverBookApi::parse(mossbank::fuzz::bytes(data, size));
    return 0;
}
