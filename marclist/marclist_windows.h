#pragma once
// The openers of this folder's windows, for the program's entry to register.
#include "platform/widgets/window_opener.h"

namespace mossbank {

// "MARC 반출" (ExportMARC1): the MARC list window; "MARC To Excel" (marcto2);
// "marc_kv" (marckv2): the second store window.
void registerMarcListWindows(WindowOpeners &openers);

} // namespace mossbank
