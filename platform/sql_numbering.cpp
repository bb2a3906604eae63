#include "platform/sql_numbering.h"

#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"

#include <QThread>

namespace mossbank {

QString numberingLockName(const QString &table)
{
    return QStringLiteral("mossbank.number.") + table;
}

qint64 insertNumbered(const QSqlDatabase &db, const QString &table, const QString &column,
                      const std::function<void(qint64)> &insert, int attempts)
{
    // Taken again by a caller holding it already: the server counts the holds.
    SqlNamedLock lock(db, numberingLockName(table));
    // Table and column are the caller's constants, never typed text.
    const QString sql = QStringLiteral("SELECT COALESCE(MAX(%1),0)+1 FROM %2").arg(column, table);
    for (int attempt = 1;; ++attempt) {
        SqlStatement next(db, sql);
        next.exec();
        const qint64 number = next.next() ? next.value(0).toLongLong() : 1;
        try {
            insert(number);
            return number;
        } catch (const SqlError &e) {
            // Two inserts of the same number can also end in a deadlock (1213). Outside a
            // transaction only the statement was rolled back and trying afresh is safe; inside one
            // the server rolled back the whole transaction, which the caller must hear.
            const bool deadlock = e.code() == 1213;
            if (!(e.isDuplicateKey() || deadlock) || (deadlock && SqlTransaction::active()) || attempt >= attempts)
                throw;
        }
    }
}

namespace {
constexpr int kNoSuchTable = 1146;
} // namespace

bool numberMarkKept(const QSqlDatabase &db)
{
    SqlStatement q = SqlStatement::run(db, QStringLiteral("SELECT count(*) FROM information_schema.TABLES"
                                                          " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'NUMBER_GIVEN'"));
    return q.next() && q.value(0).toLongLong() > 0;
}

// A database not yet brought up has no NUMBER_GIVEN: it numbers by the largest stored, as the programs
// it was made for do, rather than refusing to store at all. (A failed statement leaves the rest of
// its transaction as it was.)
qint64 highestGiven(const QSqlDatabase &db, const QString &table)
{
    try {
        SqlStatement q(db, QStringLiteral("SELECT HIGHEST FROM NUMBER_GIVEN WHERE TABLE_NAME = :t"));
        q.bind(QStringLiteral(":t"), table).exec();
        return q.next() ? q.value(0).toLongLong() : 0;
    } catch (const SqlError &e) {
        if (e.code() != kNoSuchTable)
            throw;
        return 0;
    }
}

void keepHighestGiven(const QSqlDatabase &db, const QString &table, qint64 number)
{
    try {
        SqlStatement q(db, QStringLiteral("INSERT INTO NUMBER_GIVEN (TABLE_NAME, HIGHEST) VALUES (:t, :n)"
                                          " ON DUPLICATE KEY UPDATE HIGHEST = GREATEST(HIGHEST, VALUES(HIGHEST))"));
        q.bind(QStringLiteral(":t"), table).bind(QStringLiteral(":n"), number).exec();
    } catch (const SqlError &e) {
        if (e.code() != kNoSuchTable)
            throw;
    }
}

QString insertWithFreshKey(const std::function<QString()> &makeKey,
                           const std::function<void(const QString &)> &insert, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        const QString key = makeKey();
        try {
            insert(key);
            return key;
        } catch (const SqlError &e) {
            if (!e.isDuplicateKey() || attempt >= attempts)
                throw;
            QThread::msleep(1); // clock keys change each millisecond
        }
    }
}

} // namespace mossbank
