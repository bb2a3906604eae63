#include "marclist/marclist_windows.h"

#include "marclist/marc_list_window.h"

namespace mossbank {

void registerMarcListWindows(WindowOpeners &openers)
{
    openers.add(QStringLiteral("ExportMARC1"), [] { openWindow<TfrmMarcDown>(); });
}

} // namespace mossbank
