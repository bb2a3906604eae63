/*
 * Binds four menu codes to lambdas that open the administration windows: registering builds no
 * window, a window is made when its lambda runs, and N14 also passes a step that sets its size.
 */
#include "shell/admin_windows.h"

#include "shell/admin_window.h"
#include "shell/dls_register_window.h"
#include "shell/older_accounts_window.h"
#include "shell/sales_notes_window.h"

namespace mossbank {

void registerAdminWindows(WindowOpeners &openers)
{
    openers.add(QStringLiteral("N14"), [] {
        openWindow<TfrmDlsMng>({}, [](TfrmDlsMng &w) { w.resize(1305, 766); });
    });
    openers.add(QStringLiteral("N66"), [] { openWindow<TfrmAdmin>(); });
    openers.add(QStringLiteral("N21"), [] { openWindow<TfrmAdminMng>(); });
    openers.add(QStringLiteral("N17"), [] { openSalesNotesWindow(); });
}

} // namespace mossbank
