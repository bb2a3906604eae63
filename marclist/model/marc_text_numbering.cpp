/*
 * Hands out consecutive row numbers from a counter read once per object, and repeats the whole
 * cycle of lock, write and commit after a write conflict. Each attempt builds a new object, so it
 * reads the counter anew.
 */
#include "marclist/model/marc_text_numbering.h"

#include "platform/sql_error.h"
#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"

#include <QThread>

#include <atomic>

namespace mossbank {

MarcTextNumbering::MarcTextNumbering(QSqlDatabase db, int lockSeconds)
    : m_db(db), m_lock(db, lockName(), lockSeconds), m_transaction(db)
{
}

qint64 MarcTextNumbering::take(qsizetype count)
{
    if (!m_next) {
        SqlStatement q = SqlStatement::run(m_db, QStringLiteral("select COALESCE(max(NO),0) maxno from MARCTEXT"));
        const qint64 largest = q.next() ? q.value(0).toLongLong() : 0;
        // With a largest NO of 41 and a highest given of 45, numbering starts at 46.
        m_next = qMax(largest, highestGiven(m_db, QStringLiteral("MARCTEXT"))) + 1;
    }
    const qint64 first = *m_next;
    *m_next += qMax<qsizetype>(0, count);
    // From 46, a count of 3 returns 46 and records 48; a count of zero records nothing.
    if (*m_next > first)
        keepHighestGiven(m_db, QStringLiteral("MARCTEXT"), *m_next - 1);
    return first;
}

namespace {
std::atomic<qint64> redone{0};
} // namespace

qint64 MarcTextNumbering::redoCount()
{
    return redone.load();
}

bool MarcTextNumbering::redo(const SqlError &error, int attempt)
{
    if (!error.isWriteConflict() || attempt >= kAttempts)
        return false;
    // Attempts 1 to 4 wait 20, 40, 80 and 160 ms.
    ++redone;
    // The other writer needs a moment to commit; trying again at once meets the same conflict.
    QThread::msleep(20UL * (1UL << (attempt - 1)));
    return true;
}

void MarcTextNumbering::run(QSqlDatabase db, const std::function<void(MarcTextNumbering &)> &write, int lockSeconds)
{
    for (int attempt = 1;; ++attempt) {
        try {
            // Scoped inside the try, so rollback and lock release come before redo() sleeps.
            MarcTextNumbering numbering(db, lockSeconds);
            write(numbering);
            numbering.commit();
            return;
        } catch (const SqlError &e) {
            if (!redo(e, attempt))
                throw;
        }
    }
}

} // namespace mossbank
