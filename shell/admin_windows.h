#pragma once
// The openers of the administration windows, for the program's entry to register: "DLS" >
// "거래처관리" (N14), "관리자모드" > "업체관리" (N66), "업체관리2" (N21), "영업관리" (N17).
#include "platform/widgets/window_opener.h"

namespace mossbank {

void registerAdminWindows(WindowOpeners &openers);

} // namespace mossbank
