/*
 * Opens the named connection if it is closed and selects the whole table, giving each row as a
 * pair of texts in the server's order.
 */
#include "platform/code_table_reader.h"

#include "platform/db_settings.h"
#include "platform/sql_statement.h"

#include <QSqlDatabase>

namespace mossbank {

CodeTableReader::CodeTableReader(QString connectionName, QString table)
    : m_connection(std::move(connectionName)), m_table(std::move(table))
{
}

QList<CodeRow> CodeTableReader::rows() const
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    ensureOpen(db);
    // Counted after the open and before the query: a refused select still counts, a failed open
    // does not.
    ++m_reads;
    // The table name is one of our constants.
    SqlStatement q(db, QStringLiteral("SELECT gubun, code FROM %1 ORDER BY gubun").arg(m_table));
    q.exec();
    QList<CodeRow> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

} // namespace mossbank
