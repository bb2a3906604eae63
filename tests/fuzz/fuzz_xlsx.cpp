// .xlsx workbooks: the first worksheet as the list windows read it, and every sheet's values as
// the export reads them before appending.
#include "platform/workbook_reader.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = mossbank::fuzz::asFile(data, size, ".xlsx");
    (void)mossbank::ReadFirstWorksheet(path);
    (void)mossbank::ReadWorkbookValues(path);
    return 0;
}
