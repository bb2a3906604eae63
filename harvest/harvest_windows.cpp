#include "harvest/harvest_windows.h"

#include "harvest/class_browser_window.h"
#include "harvest/get_marc_window.h"
#include "harvest/open_api_search_window.h"
#include "platform/widgets/grid.h"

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
    // The Naver opener writes the column titles before showing; both hide the status panel after.
    openers.add(QStringLiteral("Isbnnaver1"), [] {
        openWindow<TfrmNaverSearch>({}, [](TfrmNaverSearch &w) { w.grid()->setHeaderTexts(TfrmNaverSearch::columnTitles()); },
                                    [](TfrmNaverSearch &w) { w.statusPanel()->hide(); });
    });
    openers.add(QStringLiteral("Isbn5"), [] {
        openWindow<TfrmAladinSearch>({}, {}, [](TfrmAladinSearch &w) { w.statusPanel()->hide(); });
    });
    openers.add(QStringLiteral("N41"), [] { openWindow<TfrmKDCDDC>(); });
}

} // namespace mossbank
