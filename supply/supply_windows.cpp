#include "supply/supply_windows.h"

#include "supply/order_mng_window.h"
#include "supply/payment_window.h"
#include "supply/shipping_window.h"

namespace mossbank {

void registerSupplyWindows(WindowOpeners &openers)
{
    // An open one comes to the front.
    openers.add(QStringLiteral("N5"), [] { openWindow<TfrmOrderMng>(); });
    openers.add(QStringLiteral("N58"), [] { openWindow<TfrmReleaseMng>(); });
    openers.add(QStringLiteral("N3"), [] { openWindow<TfrmPayment>(); });
}

} // namespace mossbank
