#include "platform/bulk_insert.h"

#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_statement.h"

#include <QSqlError>
#include <QSqlQuery>

namespace mossbank {

namespace {

// max_allowed_packet counts bytes; a QString holds UTF-16 units, and a Hangul syllable is three
// bytes in UTF-8: a statement's units times three bounds its bytes.
constexpr qint64 kBytesPerUnit = 3;

qint64 packetLimit(const QSqlDatabase &db)
{
    SqlStatement q = SqlStatement::run(db, QStringLiteral("SELECT @@max_allowed_packet"));
    const qint64 packet = q.next() ? q.value(0).toLongLong() : 0;
    // Half the packet leaves room for the protocol and for the escaping of hex literals.
    return packet > 0 ? packet / 2 : 512 * 1024;
}

} // namespace

BulkInsert::BulkInsert(QSqlDatabase db, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_db(std::move(db)),
      m_head(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")))),
      m_columns(int(columns.size())), m_rowsPerStatement(qMax(1, rowsPerStatement)), m_limit(packetLimit(m_db))
{
}

BulkInsert::~BulkInsert() = default;

void BulkInsert::add(const QVariantList &values)
{
    if (values.size() != m_columns)
        throw SqlUsageError(QStringLiteral("%1 values for %2 columns: %3").arg(values.size()).arg(m_columns).arg(m_head));
    QString row;
    row += QLatin1Char('(');
    for (int i = 0; i < values.size(); ++i) {
        if (i)
            row += QLatin1Char(',');
        row += sqlLiteral(values.at(i));
    }
    row += QLatin1Char(')');
    const qint64 rowBytes = row.size() * kBytesPerUnit;
    if (rowBytes + m_head.size() > m_limit)
        throw SqlError(QStringLiteral("A row of %1 bytes is larger than the server takes in one statement (%2)")
                           .arg(rowBytes)
                           .arg(m_limit),
                       1153);
    if (m_pending > 0 && (m_sql.size() + row.size() + 1) * kBytesPerUnit > m_limit)
        flush();
    if (m_pending == 0) {
        m_sql.reserve(m_head.size() + row.size() * m_rowsPerStatement);
        m_sql = m_head;
    } else {
        m_sql += QLatin1Char(',');
    }
    m_sql += row;
    ++m_pending;
    if (m_pending >= m_rowsPerStatement)
        flush();
}

void BulkInsert::flush()
{
    if (m_pending == 0)
        return;
    // The values are literals already: the statement runs as text, without a parse for names.
    QSqlQuery q(m_db);
    const int rows = m_pending;
    m_pending = 0;
    const QString sql = std::move(m_sql);
    m_sql.clear();
    if (!q.exec(sql)) {
        const QSqlError error = q.lastError();
        forgetLostConnection(m_db, error);
        throw SqlError(error);
    }
    m_sent += rows;
    ++m_statements;
}

} // namespace mossbank
