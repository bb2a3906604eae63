#include "supply/supply_windows.h"

#include "supply/new_arrival_book_order_window.h"
#include "supply/new_arrival_book_window.h"
#include "supply/order_mng_window.h"

namespace mossbank {

void registerSupplyWindows(WindowOpeners &openers)
{
    // An open one comes to the front.
    openers.add(QStringLiteral("N5"), [] { openWindow<TfrmOrderMng>(); });
    openers.add(QStringLiteral("N64"), [] { openWindow<TfrmNewArrivalbook>(); });
    openers.add(QStringLiteral("N4"), [] { openWindow<TfrmNewArrivalbookOrder>(); });
    // The view only hides when closed: the next opening shows it with its rows.
    openers.add(QStringLiteral("N12"), [] { openWindow<TfrmNewArrivalbookOrderView>(); });
}

} // namespace mossbank
