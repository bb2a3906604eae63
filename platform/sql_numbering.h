#pragma once
// New rows numbered "largest number + 1". Every writer numbering a table through here takes the
// table's server-wide lock first, so they take turns instead of reading one largest number; a
// writer outside the routine can still take a number first, which costs the loser a fresh try.
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace mossbank {

// The lock's name for `table`. A caller that numbers inside a transaction of its own takes it
// (SqlNamedLock) before the transaction, so no other writer reads the largest number until it commits.
QString numberingLockName(const QString &table);

// Under the table's lock, reads max(column) + 1 (1 when empty) and calls `insert` with it; on a
// duplicate key reads again, up to `attempts` times. Returns the number that was inserted. Other
// errors propagate, and so does a deadlock inside a transaction: the server has ended all of it.
qint64 insertNumbered(const QSqlDatabase &db, const QString &table, const QString &column,
                      const std::function<void(qint64 number)> &insert, int attempts = 50);

// The highest number ever given to a row of `table` (NUMBER_GIVEN), 0 when none was kept; and that
// mark raised to `number` (never lowered). Numberings whose numbers must never come back (a deleted
// newest row's) read it beside the largest stored and raise it, both under their lock and in the
// transaction of their inserts.
// On a database not yet brought up to keep the mark (no NUMBER_GIVEN) the mark reads 0 and raising it
// does nothing: numbers are the largest stored + 1 there, as its older programs give them.
qint64 highestGiven(const QSqlDatabase &db, const QString &table);
void keepHighestGiven(const QSqlDatabase &db, const QString &table, qint64 number);
// Whether the database keeps the mark (has NUMBER_GIVEN).
bool numberMarkKept(const QSqlDatabase &db);

// For keys made from the clock ("od" + time...): calls `makeKey` afresh for every attempt.
QString insertWithFreshKey(const std::function<QString()> &makeKey,
                           const std::function<void(const QString &key)> &insert, int attempts = 50);

} // namespace mossbank
