#pragma once
// The record editor's openers: new mode from the menu item "MARC 생성" (and the list window's
// "신규마크"), edit mode under the key "TfrmMakeMarc" for the list windows' double-clicks.
#include "platform/widgets/window_opener.h"

namespace mossbank {

void registerEditorWindows(WindowOpeners &openers);

// Edit mode: the open editor raised unchanged, or a new one (899 x 780) loading the list window's
// current row; without a list window only the message.
void openMakeMarc();

} // namespace mossbank
