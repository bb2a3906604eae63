// Bookstore detail pages: every kind of book text from the domestic product page, the foreign
// bookshop and WorldCat pages, the WorldCat result path and the Amazon image address.
#include "harvest/model/book_text_extractor.h"
#include "platform/decode_page.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using mossbank::BookTextExtractor;
    using mossbank::BookTextKind;
    const QString page = mossbank::DecodePage(mossbank::fuzz::bytes(data, size)).text;
    for (BookTextKind kind : {BookTextKind::Cover, BookTextKind::Contents, BookTextKind::Introduction, BookTextKind::Review}) {
        (void)BookTextExtractor::kyoboText(page, kind);
        if (BookTextExtractor::bookshopHas(page, kind))
            (void)BookTextExtractor::bookshopText(page, kind);
        (void)BookTextExtractor::worldcatText(page, kind);
    }
    (void)BookTextExtractor::worldcatRecordPath(page);
    (void)BookTextExtractor::amazonImageAddress(page, QStringLiteral("https://images.example"));
    (void)BookTextExtractor::entry(page.left(40));
    return 0;
}
