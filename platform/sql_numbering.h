#pragma once
// New rows numbered "largest number + 1". The number is the table's key, so two users who read
// the same largest number cannot both insert it: the loser reads afresh and tries again.
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace mossbank {

// Reads max(column) + 1 of the table (1 when empty) and calls `insert` with it; on a duplicate key
// reads again, up to `attempts` times. Returns the number that was inserted. Other errors propagate.
qint64 insertNumbered(const QSqlDatabase &db, const QString &table, const QString &column,
                      const std::function<void(qint64 number)> &insert, int attempts = 50);

// For keys made from the clock ("od" + time...): calls `makeKey` afresh for every attempt.
QString insertWithFreshKey(const std::function<QString()> &makeKey,
                           const std::function<void(const QString &key)> &insert, int attempts = 50);

} // namespace mossbank
