#pragma once
// The three layouts of the Excel-to-MARC sheet: sheet column A is layout column 0 (the kind code),
// B column 1 and so on; the window shows the layout's header texts in grid row 0.
#include <QStringList>

namespace mossbank {

enum class SheetLayout { KormarcBook, UsmarcBook, EBook };

// The header texts of a layout, one per column (101, 118 and 46 of them).
const QStringList &sheetHeaders(SheetLayout layout);
int sheetColumnCount(SheetLayout layout);

} // namespace mossbank
