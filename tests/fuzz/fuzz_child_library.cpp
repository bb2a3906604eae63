// The children's library pages: decoding, the search total, one record view's cells, and a pasted
// record text.
#include "harvest/model/child_library.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray header, body;
    mossbank::fuzz::splitHeader(mossbank::fuzz::bytes(data, size), header, body);
    const QString text = mossbank::ChildLibrary::pageText(body, header);
    (void)mossbank::ChildLibrary::total(text);
    (void)mossbank::ChildLibrary::viewCells(text);
    (void)mossbank::ChildLibrary::pastedRecords(QString::fromUtf8(body));
    return 0;
}
