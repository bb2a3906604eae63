// Fetched pages: the first line is taken as the Content-Type header, the rest as the body.
#include "platform/decode_page.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray header, body;
    mossbank::fuzz::splitHeader(mossbank::fuzz::bytes(data, size), header, body);
    (void)mossbank::DecodePage(body, header);
    (void)mossbank::DecodePage(mossbank::fuzz::bytes(data, size));
    (void)mossbank::DecodeUtf8Page(body);
    (void)mossbank::charsetOfContentType(header);
    (void)mossbank::charsetOfMeta(body);
    return 0;
}
