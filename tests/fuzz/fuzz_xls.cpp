// .xls workbooks (BIFF5/BIFF8 in a compound file): the first worksheet's cells.
#include "platform/workbook_reader.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const mossbank::WorkbookTable table = mossbank::ReadFirstWorksheet(mossbank::fuzz::asFile(data, size, ".xls"));
    for (int r = 1; r <= table.rows.size(); ++r)
        (void)table.cell(r, 1);
    return 0;
}
