#include "supply/supply_windows.h"

#include "supply/balju_process_window.h"
#include "supply/order_mng_window.h"

namespace mossbank {

void registerSupplyWindows(WindowOpeners &openers)
{
    // An open one comes to the front.
    openers.add(QStringLiteral("N5"), [] { openWindow<TfrmOrderMng>(); });
    openers.add(QStringLiteral("N61"), [] { openWindow<TfrmBaljuProcessMng>(); });
}

} // namespace mossbank
