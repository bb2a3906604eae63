#include "supply/supply_windows.h"

#include "supply/order_mng_window.h"
#include "supply/publisher_book_windows.h"
#include "supply/supplier_register_window.h"

namespace mossbank {

void registerSupplyWindows(WindowOpeners &openers)
{
    // An open one comes to the front.
    openers.add(QStringLiteral("N5"), [] { openWindow<TfrmOrderMng>(); });
    openers.add(QStringLiteral("N2"), [] { openWindow<TfrmRegBaljucom>(); });
    openers.add(QStringLiteral("mnuRegBook"), [] { openWindow<TfrmRegBook>(); });
    openers.add(QStringLiteral("mnuStockPub"), [] { openWindow<TfrmStockPubMng>(); });
}

} // namespace mossbank
