/*
 * Fills the caller's set of openers, pairing the name of each menu item with a lambda that opens
 * one supply window. No window is created during registration: the lambdas capture nothing and
 * build or raise their window when run, so a window's data is not loaded before it is asked for.
 */
#include "supply/supply_windows.h"
#include "supply/receiving_dialog.h"

#include "supply/balju_process_window.h"
#include "supply/new_arrival_book_order_window.h"
#include "supply/new_arrival_book_window.h"
#include "supply/order_mng_window.h"
#include "supply/orderprocess_mng_window.h"
#include "supply/stock_mng_window.h"
#include "supply/receiving_window.h"
#include "supply/publisher_book_windows.h"
#include "supply/supplier_register_window.h"
#include "supply/payment_window.h"
#include "supply/shipping_window.h"

namespace mossbank {

void registerSupplyWindows(WindowOpeners &openers)
{
    registerReceivingDialogs();
    // An open one comes to the front.
    openers.add(QStringLiteral("N5"), [] { openWindow<TfrmOrderMng>(); });
    // The keys are plain strings that the compiler can't check against the menu, so renaming an
    // item means changing its key here too. A new window needs its own line and its header
    // included above.
    openers.add(QStringLiteral("N61"), [] { openWindow<TfrmBaljuProcessMng>(); });
    openers.add(QStringLiteral("N63"), [] { openWindow<TfrmStockMng>(); });
    openers.add(QStringLiteral("OrderprocessMng1"), [] { openWindow<TfrmOrderprocessMng>(); });
    openers.add(QStringLiteral("N57"), [] { openWindow<TfrmkumsuList>(); });
    openers.add(QStringLiteral("N2"), [] { openWindow<TfrmRegBaljucom>(); });
    openers.add(QStringLiteral("mnuRegBook"), [] { openWindow<TfrmRegBook>(); });
    openers.add(QStringLiteral("mnuStockPub"), [] { openWindow<TfrmStockPubMng>(); });
    openers.add(QStringLiteral("N58"), [] { openWindow<TfrmReleaseMng>(); });
    openers.add(QStringLiteral("N3"), [] { openWindow<TfrmPayment>(); });
    openers.add(QStringLiteral("N64"), [] { openWindow<TfrmNewArrivalbook>(); });
    openers.add(QStringLiteral("N4"), [] { openWindow<TfrmNewArrivalbookOrder>(); });
    // The view only hides when closed: the next opening shows it with its rows.
    openers.add(QStringLiteral("N12"), [] { openWindow<TfrmNewArrivalbookOrderView>(); });
}

} // namespace mossbank
