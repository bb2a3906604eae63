#include "harvest/harvest_windows.h"

#include "harvest/get_marc_window.h"

namespace mossbank {

void registerHarvestWindows(WindowOpeners &openers)
{
    // Opens maximised; an open one comes to the front as it is.
    openers.add(QStringLiteral("ExtractMARCLC1"), [] {
        openWindow<TfrmGetMarc>({}, {}, [](TfrmGetMarc &w) {
            if (!w.property("openedOnce").toBool()) {
                w.setProperty("openedOnce", true);
                w.showMaximized();
            }
        });
    });
}

} // namespace mossbank
