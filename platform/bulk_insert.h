#pragma once
// Many rows into one table with few statements: rows are gathered and sent as multi-row inserts of
// at most `rowsPerStatement` rows, each statement kept well under the server's max_allowed_packet.
// Values are written as the same literals SqlStatement binds. Runs inside the caller's
// transaction when there is one; never processes events.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mossbank {

class BulkInsert {
public:
    static constexpr int kDefaultRowsPerStatement = 300;

    // `table` and `columns` are the caller's constants, never typed text.
    BulkInsert(QSqlDatabase db, const QString &table, const QStringList &columns,
               int rowsPerStatement = kDefaultRowsPerStatement);
    ~BulkInsert(); // rows not yet flushed are dropped: a failed save must not half-finish

    // One row, its values in the order of the columns. Throws SqlUsageError for a wrong count,
    // SqlError when a full statement the row completes is refused.
    void add(const QVariantList &values);
    // Sends the rows gathered so far.
    void flush();

    // Rows sent so far, statements sent so far.
    qint64 rowsSent() const { return m_sent; }
    int statements() const { return m_statements; }
    // Bytes one statement may reach (a share of max_allowed_packet).
    qint64 statementLimit() const { return m_limit; }

private:
    QSqlDatabase m_db;
    QString m_head;
    int m_columns;
    int m_rowsPerStatement;
    qint64 m_limit;
    QString m_sql;
    int m_pending = 0;
    qint64 m_sent = 0;
    int m_statements = 0;
};

} // namespace mossbank
