// The pages the cover sources read an image address from: the Amazon US search and product pages,
// the Amazon Germany image page and the Barnes and Noble inquiry page. The first line names the
// image host the Barnes and Noble page is searched for; the rest is the page.
#include "core/text_helpers.h"
#include "harvest/model/cover_sources.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray header, body;
    mossbank::fuzz::splitHeader(mossbank::fuzz::bytes(data, size), header, body);
    const QString page = QString::fromUtf8(body);
    (void)mossbank::CoverSourceRun::amazonUsProductAddress(page);
    (void)mossbank::CoverSourceRun::amazonUsImageAddress(page);
    (void)mossbank::ExtractAmazonDeImageUrl(page);
    (void)mossbank::ExtractBnImagePath(page, QString::fromUtf8(header));
    return 0;
}
