#pragma once
// The openers of this folder's windows, for the program's entry to register.
#include "platform/widgets/window_opener.h"

namespace mossbank {

// "외부MARC다운로드(국중/방통대/LC)" (ExtractMARCLC1): the catalogue MARC download window.
void registerHarvestWindows(WindowOpeners &openers);

} // namespace mossbank
