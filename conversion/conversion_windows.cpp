#include "conversion/conversion_windows.h"

#include "conversion/create_marc_window.h"

namespace mossbank {

void registerConversionWindows(WindowOpeners &openers)
{
    // One opener per menu item, added with its window.
    openers.add(QStringLiteral("tomarc3"), [] { frmCreateMarc = openWindow<TfrmCreateMarc>(); });
}

} // namespace mossbank
