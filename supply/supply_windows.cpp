#include "supply/supply_windows.h"

#include "supply/order_mng_window.h"
#include "supply/receiving_window.h"

namespace mossbank {

void registerSupplyWindows(WindowOpeners &openers)
{
    // An open one comes to the front.
    openers.add(QStringLiteral("N5"), [] { openWindow<TfrmOrderMng>(); });
    openers.add(QStringLiteral("N57"), [] { openWindow<TfrmkumsuList>(); });
}

} // namespace mossbank
