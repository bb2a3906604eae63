// Cover answers: the bytes a bookstore sends as an image, before any file is replaced by them.
#include "harvest/model/cover_image_fetch.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = mossbank::fuzz::bytes(data, size);
    (void)mossbank::CoverImageFetch::hasImageSignature(body);
    (void)mossbank::CoverImageFetch::notWhole(body);
    return 0;
}
