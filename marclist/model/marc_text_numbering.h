#pragma once
// The one numbering of new MARCTEXT rows, for every writer that adds them (the upload, the batch
// converter, the record editor's new record, the list window's apply). New rows take numbers above
// both the largest NO and the highest ever given (kept in NUMBER_GIVEN in the same transaction), so
// a deleted newest row's number never comes back; the writer's whole transaction runs under one server-wide lock taken before it, so
// no two writers, of any company, read the same largest number. A write conflict (a number taken
// by a writer outside this routine, or a deadlock with a plain update) is redone afresh after a
// short wait.
#include "platform/sql_named_lock.h"
#include "platform/sql_transaction.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace mossbank {

class SqlError;

class MarcTextNumbering {
public:
    static QString lockName() { return QStringLiteral("mossbank.marctext.no"); }
    static constexpr int kAttempts = 5;
    static constexpr int kLockSeconds = 30;

    // Takes the lock (SqlLockTimeout when another writer keeps it past `lockSeconds`), then opens
    // the transaction. Both end with the scope; the transaction is rolled back unless committed.
    explicit MarcTextNumbering(QSqlDatabase db, int lockSeconds = kLockSeconds);
    MarcTextNumbering(const MarcTextNumbering &) = delete;
    MarcTextNumbering &operator=(const MarcTextNumbering &) = delete;

    // The first of `count` new numbers in a row; the largest NO is read at the first call only.
    qint64 take(qsizetype count = 1);
    void commit() { m_transaction.commit(); }

    // Whether a failed attempt (1-based) is worth redoing: a write conflict before the last
    // attempt. Waits a little longer after each attempt before saying yes.
    static bool redo(const SqlError &error, int attempt);
    // Attempts redone in this process so far. While every writer takes the one lock none are: a
    // redo means two writers read the same largest number.
    static qint64 redoCount();

    // `write` in one numbered transaction, redone afresh after a write conflict; committed when it
    // returns. `write` must leave nothing behind but its statements, as it may run more than once.
    static void run(QSqlDatabase db, const std::function<void(MarcTextNumbering &)> &write,
                    int lockSeconds = kLockSeconds);

private:
    QSqlDatabase m_db;
    SqlNamedLock m_lock;
    SqlTransaction m_transaction;
    std::optional<qint64> m_next;
};

} // namespace mossbank
