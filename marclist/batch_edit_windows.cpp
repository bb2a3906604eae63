/*
 * Connects two sets of four list buttons to the window each set opens: the tag edit window and the
 * spacing window. The handlers carry no data of the page they were clicked on.
 */
#include "marclist/batch_edit_windows.h"

#include "marclist/batch_iccd_window.h"
#include "marclist/batch_spacing_window.h"
#include "marclist/marc_list_pages.h"
#include "platform/widgets/application.h"
#include "platform/widgets/window_opener.h"

namespace mossbank {

void wireBatchEditButtons(MarcListPages &pages, const QObject *context)
{
    for (const char *name : {"AdvGlassButton10", "AdvGlassButton2", "AdvGlassButton15", "AdvGlassButton20"})
        pages.wire(QString::fromLatin1(name), context, guardedSlot([] { openWindow<TfrmBatchICCD>(); }));
    for (const char *name : {"AdvGlassButton7", "AdvGlassButton3", "AdvGlassButton12", "AdvGlassButton17"})
        pages.wire(QString::fromLatin1(name), context, guardedSlot([] {
                       // The callback gives the window its designed size here; TfrmBatchICCD needs
                       // none, as its constructor resizes itself.
                       openWindow<TfrmBatchSpaceCommaInsertDel>({}, [](TfrmBatchSpaceCommaInsertDel &w) {
                           w.resize(TfrmBatchSpaceCommaInsertDel::kDesignedWidth,
                                    TfrmBatchSpaceCommaInsertDel::kDesignedHeight);
                       });
                   }));
}

} // namespace mossbank
