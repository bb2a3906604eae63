// The national catalogue's pages of the class-number run: search and pre-publication pages, the
// class number cut from a call number, and the address made from a link a page carries.
#include "conversion/model/kdc_page_reader.h"
#include "platform/decode_page.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = mossbank::DecodePage(mossbank::fuzz::bytes(data, size)).text;
    const mossbank::KdcSearchPage search = mossbank::KdcPageReader::readSearchPage(page);
    if (search.kind == mossbank::KdcSearchPage::Prepublication)
        (void)mossbank::KdcPageReader::prepublicationAddress(QStringLiteral("http://127.0.0.1:1"), search.link);
    (void)mossbank::KdcPageReader::classFilter(search.classNumber);
    (void)mossbank::KdcPageReader::readPrepublicationPage(page);
    (void)mossbank::KdcPageReader::classFilter(page);
    return 0;
}
