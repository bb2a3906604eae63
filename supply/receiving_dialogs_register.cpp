#include "supply/line_dialogs.h"
#include "supply/receiving_dialog.h"
#include "supply/receiving_grids.h"

#ifdef MOSSBANK_WITH_RECEIVING_WINDOW
#include "supply/receiving_window.h"

#include <QPointer>

namespace mossbank {

namespace {

// The window as the dialogs read it; owned by the dialog it serves.
class WindowGrids : public QObject, public ReceivingGrids {
public:
    explicit WindowGrids(TfrmkumsuList *window) : m_window(window) {}
    Grid *byListGrid() override { return m_window->byListGrid(); }
    Grid *supplierGrid() override { return m_window->supplierGrid(); }
    int activePage() override { return m_window->activePage(); }
    const ReceivingLine *lineOf(int page, quint64 rowId) const override { return m_window->lineOf(page, rowId); }
    void refreshRow(int page, quint64 rowId) override { m_window->refreshRow(page, rowId); }
    QLineEdit *scanBox(int page) const override { return m_window->scanBox(page); }
    void scanDone(int page) override { m_window->scanDone(page); }
    bool reprintOnly() const override { return m_window->reprintOnly(); }
    int sheetOrientation() const override { return m_window->sheetOrientation(); }
    bool urgentFirst(int page) const override { return m_window->urgentFirst(page); }

private:
    TfrmkumsuList *m_window;
};

template <class D, class... Args>
D *makeDialog(TfrmkumsuList *window, Args &&...args)
{
    auto *grids = new WindowGrids(window);
    auto *dialog = new D(grids, std::forward<Args>(args)..., nullptr);
    grids->setParent(dialog);
    return dialog;
}

} // namespace

void registerReceivingDialogs()
{
    TfrmkumsuList::receivingDialogMaker() = [](TfrmkumsuList *window, int page, const QString &scan) -> QDialog * {
        TfrmIpGo *dialog = makeDialog<TfrmIpGo>(window, page, scan);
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

#else

namespace mossbank {

void registerReceivingDialogs() {}

} // namespace mossbank

#endif
