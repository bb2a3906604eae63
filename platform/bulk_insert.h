#pragma once
// Many rows into one table with few statements: rows are gathered and sent as multi-row inserts of
// at most `rowsPerStatement` rows, each statement kept well under the server's max_allowed_packet.
// The statements are prepared and their values sent apart from the text, so the server parses
// each statement shape once and never lexes the values (most of its time on long texts); a value
// is sent as what SqlStatement's literal of it says (dates and times as the same text, texts as
// their UTF-8 bytes, bytes as bytes). Runs inside the caller's transaction when there is one; never processes
// events.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>


namespace mossbank {

class SqlPreparedWrite;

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
    QString statementFor(int rows) const;
    void addLiterals(const QVariantList &values);
    void addPrepared(const QVariantList &values);

    QSqlDatabase m_db;
    QString m_head;
    QString m_rowMarks; // "(?,?,...)" for one row
    int m_columns;
    int m_rowsPerStatement;
    qint64 m_limit;
    // The pending rows go one of two ways. Rows of short values only (order lines) run faster as
    // one text statement of literals than through tens of thousands of bound values; rows holding
    // a long value (MARC texts) go prepared, their values bound, which the server never lexes.
    bool m_asText = false;
    QString m_literals;     // the text statement so far
    QVariantList m_values;  // or the prepared statement's values, row after row
    bool m_literalsOk = true; // false from the first long value on
    qint64 m_pendingBytes = 0;
    int m_pending = 0;
    qint64 m_sent = 0;
    int m_statements = 0;
    std::unique_ptr<SqlPreparedWrite> m_full; // prepared once for full statements
    // The last date-time's date and time and its text: a batch stamps every row with one moment.
    QDate m_lastDay;
    QTime m_lastTime;
    QString m_lastMomentText;
};

} // namespace mossbank
