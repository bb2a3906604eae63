#pragma once
// Statements with named parameters (":ISBN"), checked: a name bound that the statement does not
// hold, or a name the statement holds that was never bound, is an error, never silently ignored.
// A name may occur several times; it is bound everywhere.
//
// The bound values travel as escaped literals and the statement runs as plain text, never as a
// server-side prepared statement: results then come back in the text protocol, where every client
// library reads DATETIME columns right (some point releases of libmariadb hand a DATETIME of a
// prepared statement's result over as an invalid date-time).
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>
#include <QSet>

namespace mossbank {

class SqlStatement {
public:
    SqlStatement(const QSqlDatabase &db, const QString &sql);

    // Binds a value to every occurrence of `name` (":NAME" or "NAME", case-sensitive).
    SqlStatement &bind(const QString &name, const QVariant &value);
    // Runs the statement; throws SqlUsageError for an unbound name, SqlError when the server refuses.
    SqlStatement &exec();

    // Rows an update or delete matched (the connection counts found rows), rows of a select.
    int rowsAffected() const { return m_query.numRowsAffected(); }
    QVariant lastInsertId() const { return m_query.lastInsertId(); }
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    // A field by name; a name the result does not hold throws DbError.
    QVariant value(const QString &column) const { return m_query.value(fieldIndex(column)); }
    QString text(const QString &column) const { return value(column).toString(); }
    QSqlQuery &query() { return m_query; }

    // A date-time column by name; a DATETIME that comes back as text is read too. Null or a zero
    // date gives an invalid QDateTime.
    QDateTime dateTime(const QString &column) const;

    // The parameter names in order of appearance (for tests and error texts).
    const QStringList &parameterOrder() const { return m_order; }
    const QString &positionalSql() const { return m_positional; }
    // The text last sent to the server, the bound values written in.
    const QString &executedSql() const { return m_executed; }

    // Runs a statement without parameters.
    static SqlStatement run(const QSqlDatabase &db, const QString &sql);

private:
    int fieldIndex(const QString &column) const;

    QSqlQuery m_query;
    QString m_sql;
    QString m_positional;
    QStringList m_order;
    QSet<QString> m_names; // m_order's names, so a bind is checked without a walk over them
    QList<qsizetype> m_marks; // where each name stood in m_positional (its "?")
    QHash<QString, QVariant> m_values;
    QString m_executed;
    QString m_connection;
};

// Escapes %, _ and the escape character so that typed text matches itself inside a LIKE pattern.
// The default "\\" is MariaDB's own; a statement that must also run on Oracle names another one in
// its ESCAPE clause ("!") and passes it here.
QString likeEscape(const QString &text, QChar escape = QLatin1Char('\\'));

// A value as an SQL literal, the same under any sql_mode (NO_BACKSLASH_ESCAPES too): a null value
// (a null QString, date or byte array as well) is NULL; text holding a backslash or a control
// character is written in hex with its character set. Throws SqlUsageError for a number that is
// not finite.
QString sqlLiteral(const QVariant &value);

// True for what sqlLiteral writes as NULL: a null variant, or a null text, byte array, date, time
// or date-time inside one.
bool isNullSqlValue(const QVariant &value);
// A date and a time as the literals write them ("yyyy-MM-dd", "hh:mm:ss.zzz").
QString sqlDateText(QDate d);
QString sqlTimeText(QTime t);

// Reads a date-time the driver handed over, as a QDateTime or as text ("yyyy-MM-dd hh:mm:ss[.fff]").
QDateTime sqlDateTime(const QVariant &value);

} // namespace mossbank
