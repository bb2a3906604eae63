/*
 * Ties three window codes to openers; each lambda builds nothing until its code is opened, so
 * registering them at startup creates no window.
 */
#include "shell/shell_windows.h"

#include "shell/statistics_window.h"
#include "shell/update_history_window.h"
#include "shell/version_window.h"

namespace mossbank {

void registerShellWindows(WindowOpeners &openers)
{
    openers.add(QStringLiteral("N45"), [] { openWindow<TfrmUphistory>(); });
    openers.add(QStringLiteral("N68"), [] { openWindow<TfrmVersion>(); });
    openers.add(QStringLiteral("N23"), [] { openWindow<TfrmStatistics>(); });
}

} // namespace mossbank
