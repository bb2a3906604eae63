#pragma once
// The openers of this folder's windows, for the program's entry to register.
#include "platform/widgets/window_opener.h"

namespace mossbank {

// "주문도서등록" (N5): the order registration window.
void registerSupplyWindows(WindowOpeners &openers);

} // namespace mossbank
