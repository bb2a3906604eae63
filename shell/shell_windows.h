#pragma once
// The openers of this folder's own tool windows, for the program's entry to register.
#include "platform/widgets/window_opener.h"

namespace mossbank {

// "업데이트내역" (N45), "버전관리" (N68), "통계" (N23).
void registerShellWindows(WindowOpeners &openers);

} // namespace mossbank
