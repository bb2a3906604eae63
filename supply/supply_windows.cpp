#include "supply/supply_windows.h"
#include "supply/receiving_dialog.h"

#include "supply/order_mng_window.h"

namespace mossbank {

void registerSupplyWindows(WindowOpeners &openers)
{
    registerReceivingDialogs();
    // An open one comes to the front.
    openers.add(QStringLiteral("N5"), [] { openWindow<TfrmOrderMng>(); });
}

} // namespace mossbank
