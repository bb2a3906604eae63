#include "conversion/conversion_windows.h"

namespace mossbank {

void registerConversionWindows(WindowOpeners &openers)
{
    // One opener per menu item, added with its window.
    Q_UNUSED(openers);
}

} // namespace mossbank
