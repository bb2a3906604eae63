#pragma once
// Statements with named parameters (":ISBN"), checked: a name bound that the statement does not
// hold, or a name the statement holds that was never bound, is an error, never silently ignored.
// A name may occur several times; it is bound everywhere.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>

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

    // The parameter names in order of appearance (for tests and error texts).
    const QStringList &parameterOrder() const { return m_order; }
    const QString &positionalSql() const { return m_positional; }

    // Runs a statement without parameters.
    static SqlStatement run(const QSqlDatabase &db, const QString &sql);

private:
    int fieldIndex(const QString &column) const;

    QSqlQuery m_query;
    QString m_sql;
    QString m_positional;
    QStringList m_order;
    QHash<QString, QVariant> m_values;
};

// Escapes %, _ and \ so that typed text matches itself inside a LIKE pattern.
QString likeEscape(const QString &text);

} // namespace mossbank
