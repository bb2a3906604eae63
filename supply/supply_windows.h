#pragma once
// The openers of this folder's windows, for the program's entry to register.
#include "platform/widgets/window_opener.h"

namespace mossbank {

// The supply windows by their menu items: order registration (N5), purchase orders (N61), receiving
// (N57), shipping (N58), payments (N3), stock search (N63), order status (OrderprocessMng1), the
// supplier register (N2), the publisher's books and stock (mnuRegBook, mnuStockPub) and the new-book
// catalogue search, order window and order view (N64, N4, N12).
void registerSupplyWindows(WindowOpeners &openers);

} // namespace mossbank
