#pragma once
// The openers of this folder's windows, for the program's entry to register.
#include "platform/widgets/window_opener.h"

namespace mossbank {

void registerConversionWindows(WindowOpeners &openers);

} // namespace mossbank
