#include "conversion/conversion_windows.h"

#include "conversion/conv_marc_window.h"
#include "conversion/create_marc_window.h"
#include "conversion/excel_search_window.h"
#include "conversion/excel_to_marc_window.h"

namespace mossbank {

void registerConversionWindows(WindowOpeners &openers)
{
    // One opener per menu item, added with its window.
    openers.add(QStringLiteral("N53"), [] { openWindow<TfrmExcelSearch>(); });
    openers.add(QStringLiteral("tomarc3"), [] { frmCreateMarc = openWindow<TfrmCreateMarc>(); });
    openers.add(QStringLiteral("ConvertDatatoMARC1"), [] { frmConvMarc = openWindow<TfrmConvMarc>(); });
    // Opens maximised; an open one comes to the front as it is.
    openers.add(QStringLiteral("DB3"), [] {
        openWindow<TfrmExceltoMarc>({}, {}, [](TfrmExceltoMarc &w) {
            if (!w.property("openedOnce").toBool()) {
                w.setProperty("openedOnce", true);
                w.showMaximized();
            }
        });
    });
}

} // namespace mossbank
