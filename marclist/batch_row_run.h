#pragma once
// The one frame of the list window's batch edits. A run takes the page active at that moment
// (through marcListAccess() only: the batch windows hold no pointer to the list window), snapshots
// the ids and records of its rows, runs a widget-free rule over the snapshot and writes back, by
// id and in one grid update, only the rows the rule changed; those are then unsaved. The rule runs
// over every row before anything is written, so a rule that throws, or a run stopped by a close,
// leaves the grid as it was.
//
//     BatchRowRun run(this, AdvPanel1, busy);
//     BatchRunRule rule;
//     rule.perRow = [&](BatchItem &item) { edit.apply(item); };
//     if (run.run(rule).outcome == BatchRowRun::Outcome::Done)
//         dialogs().message(this, done);
#include "marclist/model/batch_edit_rules.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace mossbank {

class WindowBusy;

struct BatchRunRule {
    // The cells each row hands over (BatchItem::cells, in this order).
    QList<int> columns;
    // Every data row instead of the ticked ones (a merge that matches rows itself).
    bool everyRow = false;
    // After the snapshot, before the rule: the message of a failed input or row check, "" to go on.
    std::function<QString(const std::vector<BatchItem> &items)> check;
    // The rule: one row at a time, or all rows at once (set one of the two).
    std::function<void(BatchItem &item)> perRow;
    std::function<void(std::vector<BatchItem> &items)> allRows;
    // Afterwards the last row the rule changed becomes the current row, its record in the memo.
    bool showLastChanged = false;
    // Instead: the item (index into the rule's items) whose row becomes current afterwards, -1 for
    // none; for a rule whose last processed row is not the last one in grid order.
    std::function<int()> showItem;
};

class BatchRowRun {
public:
    enum class Outcome {
        NotOpen,  // no list window: kMarcListNotOpen was shown
        NoRows,   // no row with a record: kBatchNoRows was shown
        Refused,  // the rule's check failed: its message was shown
        Failed,   // the rule threw: reported, nothing written
        Stopped,  // a close stopped the run: nothing written
        Done,
    };
    struct Result {
        Outcome outcome = Outcome::NotOpen;
        int rows = 0;    // rows the rule ran over
        int changed = 0; // rows written back
    };

    // `owner`: the batch window (the boxes' parent); `banner`: its "처리중입니다....." panel, shown
    // during the run; `ownerBusy`: its busy state (start buttons off, a close waits for the run).
    BatchRowRun(QWidget *owner, QWidget *banner = nullptr, WindowBusy *ownerBusy = nullptr);

    Result run(const BatchRunRule &rule);

private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_banner;
    QPointer<WindowBusy> m_ownerBusy;
};

} // namespace mossbank
