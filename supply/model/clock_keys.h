#pragma once
// Keys made from the clock ("od" order lists, "bj" purchase orders, "HD" new-book orders). Every
// key is first recorded in CLOCK_KEYS, so two savers in the same millisecond, on any connection,
// never share one: the second takes the next millisecond. A key already on stored rows counts as
// taken as well.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace mossbank {

enum class ClockKeyKind { OrderList, PurchaseOrder, NewBookOrder };

struct ClockKey {
    QString key;
    QDateTime stamp; // the same clock reading, cut to whole seconds
};

using ClockSource = std::function<QDateTime()>;

// The key of `kind` for the moment `at`: "od" + "yy-MMdd-HHmmsszzz", "bj" + "yyMMddHHmmsszzz",
// "HD" + "yy-MMdd-HHmmsszzz".
QString clockKeyText(ClockKeyKind kind, const QDateTime &at);

// Reserves a fresh key on `db` (inside the caller's transaction when one is open). `clock` is
// read once per attempt; an attempt never goes back to a millisecond already tried, so a clock
// that stands still still moves on. Throws SqlError.
ClockKey reserveClockKey(const QSqlDatabase &db, ClockKeyKind kind, const ClockSource &clock = {});

} // namespace mossbank
