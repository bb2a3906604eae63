#include "marclist/batch_row_run.h"

#include "core/string_helpers.h"
#include "marclist/marc_list_access.h"
#include "platform/ui_pacer.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/window_busy.h"

#include <QWidget>

#include <optional>

namespace mossbank {

namespace {

// Shows a panel for the length of a scope.
class BannerScope {
public:
    explicit BannerScope(QWidget *banner) : m_banner(banner)
    {
        if (m_banner) {
            m_banner->show();
            m_banner->raise();
        }
    }
    ~BannerScope()
    {
        if (m_banner)
            m_banner->hide();
    }
    BannerScope(const BannerScope &) = delete;
    BannerScope &operator=(const BannerScope &) = delete;

private:
    QPointer<QWidget> m_banner;
};

} // namespace

BatchRowRun::BatchRowRun(QWidget *owner, QWidget *banner, WindowBusy *ownerBusy)
    : m_owner(owner), m_banner(banner), m_ownerBusy(ownerBusy)
{
}

BatchRowRun::Result BatchRowRun::run(const BatchRunRule &rule)
{
    Result result;
    MarcListAccess *list = marcListAccess();
    if (!list) {
        dialogs().message(m_owner, kMarcListNotOpen);
        return result;
    }
    const int pageNo = list->pageIndex();
    const Grid *grid = list->page(pageNo).grid;

    // The snapshot: ids and records now; rows without a record are no records to edit.
    std::vector<quint64> ids;
    std::vector<BatchItem> items;
    const auto take = [&](int row) {
        QString text = grid->cell(mgcMarc, row);
        if (StrTrim(text).isEmpty())
            return;
        BatchItem item;
        item.text = std::move(text);
        item.row = row;
        for (int col : rule.columns)
            item.cells.append(grid->cell(col, row));
        items.push_back(std::move(item));
        ids.push_back(grid->rowId(row));
    };
    if (rule.everyRow) {
        for (int row = 1; row < grid->rowCount(); ++row)
            take(row);
    } else {
        for (int row : grid->checkedRows())
            take(row);
    }
    if (items.empty()) {
        result.outcome = Outcome::NoRows;
        dialogs().message(m_owner, kBatchNoRows);
        return result;
    }
    if (rule.check) {
        const QString refused = rule.check(items);
        if (!refused.isEmpty()) {
            result.outcome = Outcome::Refused;
            dialogs().message(m_owner, refused);
            return result;
        }
    }

    std::optional<WindowBusy::Scope> ownBusy;
    if (m_ownerBusy)
        ownBusy.emplace(*m_ownerBusy);
    MarcListBusy listBusy(list);
    BannerScope banner(m_banner);
    result.rows = int(items.size());

    UiPacer pacer;
    pacer.setEventFlags(QEventLoop::ExcludeUserInputEvents);
    pacer.setProgress([](int done, int total) {
        if (MarcListAccess *open = marcListAccess())
            open->setStatusText(2, QStringLiteral("%1 / %2").arg(done).arg(total));
    });
    // A close of the batch window stops the run (nothing is written then); the list window's own
    // close waits for the end.
    pacer.setStopWhen([list, ownerBusy = m_ownerBusy] {
        return marcListAccess() != list || (ownerBusy && ownerBusy->stopRequested());
    });

    // Which rows got a new text. A row left alone drops its copy at once: a big page then needs
    // little more memory than the rows that change.
    std::vector<char> textChanged(items.size(), 0);
    try {
        const int total = result.rows;
        if (rule.allRows) {
            std::vector<QString> before;
            before.reserve(items.size());
            for (const BatchItem &item : items)
                before.push_back(item.text);
            rule.allRows(items);
            for (std::size_t i = 0; i < items.size(); ++i)
                textChanged[i] = items[i].text != before[i];
        } else if (rule.perRow) {
            for (int i = 0; i < total; ++i) {
                BatchItem &item = items[std::size_t(i)];
                const QString before = item.text;
                rule.perRow(item);
                textChanged[std::size_t(i)] = item.text.constData() != before.constData() && item.text != before;
                if (!item.changed)
                    item.text = QString();
                if (pacer.step(i + 1, total)) {
                    result.outcome = Outcome::Stopped;
                    return result;
                }
            }
        }
        pacer.finish(total, total);
        // A close asked for after the last pacer report stops the run all the same.
        if (pacer.stopRequested()) {
            result.outcome = Outcome::Stopped;
            return result;
        }
    } catch (...) {
        result.outcome = Outcome::Failed;
        reportException(std::current_exception());
        return result;
    }
    // The list window may have gone while events were processed: then nothing is written.
    if (marcListAccess() != list) {
        result.outcome = Outcome::Stopped;
        return result;
    }

    std::vector<MarcRowWrite> writes;
    quint64 lastChanged = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        BatchItem &item = items[i];
        if (!item.changed)
            continue;
        MarcRowWrite w;
        w.rowId = ids[i];
        if (textChanged[i])
            w.marcText = std::move(item.text);
        w.cells = std::move(item.cellWrites);
        if (!w.marcText && w.cells.isEmpty())
            continue;
        writes.push_back(std::move(w));
        lastChanged = ids[i];
    }
    result.changed = list->writeRowsById(pageNo, std::move(writes));
    if (rule.showItem) {
        const int shown = rule.showItem();
        if (shown >= 0 && std::size_t(shown) < ids.size())
            list->showRowById(pageNo, ids[std::size_t(shown)]);
    } else if (rule.showLastChanged && lastChanged) {
        list->showRowById(pageNo, lastChanged);
    }
    result.outcome = Outcome::Done;
    return result;
}

} // namespace mossbank
