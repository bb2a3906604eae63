/*
 * Registers the openers of the two editor windows; edit mode passes through openMakeMarc, which
 * opens nothing without a marc list.
 */
#include "editor/editor_windows.h"

#include "editor/record_editor_window.h"
#include "marclist/marc_list_access.h"
#include "platform/widgets/dialogs.h"

namespace mossbank {

void openMakeMarc()
{
    // Checked first, so that no editor is built without a list to read.
    if (!marcListAccess()) {
        dialogs().message(nullptr, kMarcListNotOpen);
        return;
    }
    openWindow<TfrmMakeMarc>({}, [](TfrmMakeMarc &w) { w.resize(899, 780); });
}

void registerEditorWindows(WindowOpeners &openers)
{
    openers.add(QStringLiteral("NewCreateMARC1"), [] { openWindow<TfrmNewMarc>(); });
    openers.add(QStringLiteral("TfrmMakeMarc"), [] { openMakeMarc(); });
}

} // namespace mossbank
