/*
 * Ties text keys to the MARC list window classes, so that whoever holds the openers can open a
 * window by key without including its header.
 */
#include "marclist/marclist_windows.h"

#include "marclist/call_num_print_window.h"
#include "marclist/marc_down_kv_window.h"
#include "marclist/marc_list_window.h"
#include "marclist/marc_to_excel_window.h"
#include "marclist/marc_upload_window.h"

namespace mossbank {

void registerMarcListWindows(WindowOpeners &openers)
{
    // Registering opens nothing by itself: openWindow runs only when the stored lambda is called,
    // and the lambdas capture nothing that could go stale.
    openers.add(QStringLiteral("ExportMARC1"), [] { openWindow<TfrmMarcDown>(); });
    openers.add(QStringLiteral("marcto2"), [] { openWindow<TfrmMarcToExcel>(); });
    openers.add(QStringLiteral("marckv2"), [] { openWindow<TfrmMarcDown_kv>(); });
    openers.add(QStringLiteral("ImportMARC1"), [] { openWindow<TfrmMarcUpload>(); });
    openers.add(QStringLiteral("N20"), [] { openWindow<TfrmCallNumPrint>(); });
}

} // namespace mossbank
