#include "platform/sql_statement.h"

#include "platform/sql_error.h"

#include <QSqlError>
#include <QSqlRecord>

namespace mossbank {

namespace {
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Turns ":name" outside quotes and comments into "?", recording the names in order.
void toPositional(const QString &sql, QString &out, QStringList &order)
{
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Copy the quoted text; a backslash escapes the next character, a doubled quote is one quote.
            out += c;
            ++i;
            while (i < n) {
                const QChar d = sql.at(i);
                out += d;
                if (d == QLatin1Char('\\') && c != QLatin1Char('`') && i + 1 < n) {
                    out += sql.at(++i);
                } else if (d == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        out += sql.at(++i);
                    } else {
                        break;
                    }
                }
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                out += sql.at(i++);
            if (i < n)
                out += sql.at(i);
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            order << sql.mid(i + 1, j - i - 1);
            out += QLatin1Char('?');
            i = j - 1;
            continue;
        }
        out += c;
    }
}
} // namespace

SqlStatement::SqlStatement(const QSqlDatabase &db, const QString &sql) : m_query(db), m_sql(sql)
{
    toPositional(sql, m_positional, m_order);
}

SqlStatement &SqlStatement::bind(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    if (!m_order.contains(key))
        throw SqlUsageError(QStringLiteral("Parameter :%1 is not in the statement: %2").arg(key, m_sql));
    m_values.insert(key, value);
    return *this;
}

SqlStatement &SqlStatement::exec()
{
    for (const QString &name : std::as_const(m_order)) {
        if (!m_values.contains(name))
            throw SqlUsageError(QStringLiteral("Parameter :%1 is not bound: %2").arg(name, m_sql));
    }
    if (!m_query.prepare(m_positional))
        throw SqlError(m_query.lastError());
    for (const QString &name : std::as_const(m_order))
        m_query.addBindValue(m_values.value(name));
    if (!m_query.exec())
        throw SqlError(m_query.lastError());
    return *this;
}

int SqlStatement::fieldIndex(const QString &column) const
{
    const int i = m_query.record().indexOf(column);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(column));
    return i;
}

SqlStatement SqlStatement::run(const QSqlDatabase &db, const QString &sql)
{
    SqlStatement s(db, sql);
    s.exec();
    return s;
}

QString likeEscape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace mossbank
