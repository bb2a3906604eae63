/*
 * Opens a transaction and ends it once, by commit, rollback or the destructor. A per-thread count
 * refuses a second one on any connection; it rises only after the start has succeeded and falls
 * together with m_open, so later calls do nothing.
 */
#include "platform/sql_transaction.h"

#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_statement.h"

#include <QSqlError>

namespace mossbank {

namespace {
thread_local int openTransactions = 0;
}

SqlTransaction::SqlTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (openTransactions > 0)
        throw SqlUsageError(QStringLiteral("A transaction is already open on this thread"));
    // Without SESSION the level holds for the next transaction only, so this must come just before
    // the start.
    SqlStatement::run(m_db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    if (isMysqlFamily(m_db)) {
        // The driver begins with "BEGIN WORK", which sql_mode=ORACLE reads as the start of a block.
        SqlStatement::run(m_db, QStringLiteral("START TRANSACTION"));
    } else if (!m_db.transaction()) {
        throw SqlError(m_db.lastError());
    }
    m_open = true;
    ++openTransactions;
}

SqlTransaction::~SqlTransaction()
{
    if (m_open) {
        m_db.rollback();
        --openTransactions;
    }
}

void SqlTransaction::commit()
{
    if (!m_open)
        return;
    if (!m_db.commit()) {
        // Copied first, because the rollback is another command and could replace the error.
        const QSqlError error = m_db.lastError();
        rollback();
        forgetLostConnection(m_db, error);
        throw SqlError(error);
    }
    m_open = false;
    --openTransactions;
}

void SqlTransaction::rollback()
{
    if (!m_open)
        return;
    m_db.rollback();
    m_open = false;
    --openTransactions;
}

bool SqlTransaction::active()
{
    return openTransactions > 0;
}

} // namespace mossbank
