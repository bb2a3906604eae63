// OLE2 compound files: header, sector tables, directory and the streams a workbook reader asks for.
#include "platform/compound_file.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    mossbank::CompoundFile file;
    if (!file.open(mossbank::fuzz::bytes(data, size)))
        return 0;
    for (const char *name : {"Workbook", "Book", "EncryptedPackage", "EncryptionInfo", "Root Entry"}) {
        if (file.has(QString::fromLatin1(name)))
            (void)file.stream(QString::fromLatin1(name));
    }
    return 0;
}
