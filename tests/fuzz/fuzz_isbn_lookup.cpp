// The missing-ISBN lookup's page readers: the first line is the answer's Content-Type, the rest the
// page, decoded as the lookup decodes it and read both as a search page and as a detail page; the
// line texts the search is made of go through their cleaning too.
#include "platform/decode_page.h"
#include "supply/model/isbn_lookup_rules.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray contentType, body;
    mossbank::fuzz::splitHeader(mossbank::fuzz::bytes(data, size), contentType, body);
    const QString page = mossbank::DecodePage(body, contentType).text;
    const QString base = QStringLiteral("https://book.naver.com");
    (void)mossbank::IsbnLookup::readSearchPage(page, base);
    (void)mossbank::IsbnLookup::readDetailPage(page);
    const QString title = mossbank::IsbnLookup::searchTitle(page.left(400));
    const QString author = mossbank::IsbnLookup::searchAuthor(page.left(400));
    (void)mossbank::IsbnLookup::searchAddress(base, title, author, page.left(100));
    return 0;
}
