/*
 * Hands the receiving window its three dialogs by filling the window's static makers, so the
 * window itself needs none of the dialog classes.
 */
#include "supply/line_dialogs.h"
#include "supply/receiving_dialog.h"
#include "supply/receiving_grids.h"

#include "supply/receiving_window.h"

namespace mossbank {

namespace {

// The window is the dialogs' view of its grids.
template <class D, class... Args>
D *makeDialog(TfrmkumsuList *window, Args &&...args)
{
    return new D(window, std::forward<Args>(args)..., nullptr);
}

} // namespace

void registerReceivingDialogs()
{
    TfrmkumsuList::receivingDialogMaker() = [](TfrmkumsuList *window, int page, const QString &scan) -> QDialog * {
        TfrmIpGo *dialog = makeDialog<TfrmIpGo>(window, page, scan);
        // The constructor has already run the listing, so an empty result is known here; the null
        // return tells the window's showDialog() that there is nothing to show.
        if (!dialog->hasListing()) { // said so and closed
            delete dialog;
            return nullptr;
        }
        return dialog;
    };
    TfrmkumsuList::editBookInfoMaker() = [](TfrmkumsuList *window) -> QDialog * {
        return makeDialog<TfrmEditBookInfo>(window);
    };
    TfrmkumsuList::orderAddMaker() = [](TfrmkumsuList *window) -> QDialog * { return makeDialog<TfrmOrderAdd>(window); };
}

} // namespace mossbank

