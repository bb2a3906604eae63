#include "platform/author_code_tables.h"

#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_statement.h"

#include <QSqlDatabase>

namespace mossbank {

namespace {

// Runs `sql` (table name from our fixed list, one bound key) and reads the first row's code.
// `found` tells whether a row came back.
AuthorCodeLookup firstCode(const QString &connection, const QString &sql, const QString *key, bool *found)
{
    AuthorCodeLookup out;
    try {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        ensureOpen(db);
        SqlStatement q(db, sql);
        if (key)
            q.bind(QStringLiteral(":KEY"), *key);
        q.exec();
        *found = q.next();
        if (*found)
            out.code = q.value(0).toString();
    } catch (const SqlError &e) {
        out.ok = false;
        out.error = e.message();
    } catch (const SqlUsageError &e) {
        out.ok = false;
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace

AuthorCodeTables::AuthorCodeTables(QString connectionName) : m_connection(std::move(connectionName)) {}

AuthorCodeLookup AuthorCodeTables::codeOf(AuthorCodeTable table, const QString &key)
{
    bool found = false;
    return firstCode(m_connection,
                     QStringLiteral("SELECT code FROM %1 WHERE gubun = :KEY LIMIT 1").arg(authorCodeTableName(table)),
                     &key, &found);
}

AuthorCodeLookup AuthorCodeTables::nearestCode(AuthorCodeTable table, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString t = authorCodeTableName(table);
    // The key itself, else the last key below it (the column's collation decides the order).
    bool found = false;
    AuthorCodeLookup below = firstCode(
        m_connection, QStringLiteral("SELECT code FROM %1 WHERE gubun <= :KEY ORDER BY gubun DESC LIMIT 1").arg(t),
        &name, &found);
    if (!below.ok || found)
        return below;
    // A name before every key takes the first row; an empty table gives nothing.
    return firstCode(m_connection, QStringLiteral("SELECT code FROM %1 ORDER BY gubun LIMIT 1").arg(t), nullptr, &found);
}

} // namespace mossbank
