/*
 * Writes values into SQL as literals and runs the text, with a prepared-statement path for writes
 * beside it. A SqlStatement splits its text once, when made, into a form with "?" marks and a list
 * of where each stands; bind files values by name, and exec checks that none is missing, puts a
 * literal at each mark and sends the result. The quoting rules therefore rest in sqlLiteral alone.
 * SqlPreparedWrite uses none of this and hands its values to the driver. Both report a failure to
 * forgetLostConnection before throwing SqlError.
 */
#include "platform/sql_statement.h"

#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_prepared_write.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>

#include <cmath>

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
void toPositional(const QString &sql, QString &out, QStringList &order, QList<qsizetype> &marks)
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
        // A name must begin with a letter or underscore, so "10:30" and ":=" stay as they are. In
        // "a::b" the first colon has no name after it and the second is refused for the colon
        // before it.
        if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))
            && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            order << sql.mid(i + 1, j - i - 1);
            // Taken before the "?" is added, so it is the mark's own position: "a = :x AND b = :y"
            // becomes "a = ? AND b = ?" with marks 4 and 14. A "?" already in the text gets no
            // mark and is sent as it stands.
            marks << out.size();
            out += QLatin1Char('?');
            i = j - 1;
            continue;
        }
        out += c;
    }
}
} // namespace

namespace {
// Called from the initializer list, so the connection is seen to before the query is made on it.
// The by-value copy still refers to the same connection.
QSqlDatabase reopened(QSqlDatabase db)
{
    reopenIfLost(db);
    return db;
}
} // namespace

SqlStatement::SqlStatement(const QSqlDatabase &db, const QString &sql)
    : m_query(reopened(db)), m_sql(sql), m_connection(db.connectionName())
{
    toPositional(sql, m_positional, m_order, m_marks);
    m_names = QSet<QString>(m_order.cbegin(), m_order.cend());
}

SqlStatement &SqlStatement::bind(const QString &name, const QVariant &value)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    if (!m_names.contains(key))
        throw SqlUsageError(QStringLiteral("Parameter :%1 is not in the statement: %2").arg(key, m_sql));
    // Replaces an earlier value of the name. Values stay after exec, so a second run needs only
    // the changed ones bound anew.
    m_values.insert(key, value);
    return *this;
}

SqlStatement &SqlStatement::exec()
{
    for (const QString &name : std::as_const(m_order)) {
        if (!m_values.contains(name))
            throw SqlUsageError(QStringLiteral("Parameter :%1 is not bound: %2").arg(name, m_sql));
    }
    QString sql;
    sql.reserve(m_positional.size() + 16 * m_marks.size());
    qsizetype from = 0;
    // Going by stored positions, not by searching, means that a "?" or ":name" inside a value
    // already written in is never taken for a mark.
    for (qsizetype k = 0; k < m_marks.size(); ++k) {
        sql += QStringView(m_positional).mid(from, m_marks[k] - from);
        sql += sqlLiteral(m_values.value(m_order[k]));
        from = m_marks[k] + 1;
    }
    sql += QStringView(m_positional).mid(from);
    m_executed = sql;
    if (!m_query.exec(m_executed)) {
        const QSqlError error = m_query.lastError();
        forgetLostConnection(QSqlDatabase::database(m_connection, false), error);
        throw SqlError(error);
    }
    return *this;
}

QDateTime SqlStatement::dateTime(const QString &column) const
{
    return sqlDateTime(value(column));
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

namespace {
QString hexOf(const QByteArray &bytes)
{
    // In one pass: record texts go this way (they hold line breaks), several kilobytes a row.
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString out(bytes.size() * 2, Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (const char b : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and index before the table.
        // As 233 it gives 14 and 9, written "E9".
        const auto u = static_cast<unsigned char>(b);
        *d++ = kDigits[u >> 4];
        *d++ = kDigits[u & 0x0F];
    }
    return out;
}

} // namespace

bool isNullSqlValue(const QVariant &v)
{
    if (v.isNull())
        return true;
    // In Qt 6 a variant holding a null QString or QDate is not itself null, so the value inside is
    // asked too. An empty text that is not null is written as ''.
    switch (v.typeId()) {
    case QMetaType::QString: return v.value<QString>().isNull();
    case QMetaType::QByteArray: return v.value<QByteArray>().isNull();
    case QMetaType::QDate: return v.value<QDate>().isNull();
    case QMetaType::QTime: return v.value<QTime>().isNull();
    case QMetaType::QDateTime: return v.value<QDateTime>().isNull();
    default: return false;
    }
}

QString sqlDateText(QDate d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString sqlTimeText(QTime t)
{
    return t.toString(QStringLiteral("hh:mm:ss.zzz"));
}

QString sqlLiteral(const QVariant &value)
{
    if (isNullSqlValue(value))
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
    case QMetaType::Char:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw SqlUsageError(QStringLiteral("A number that is not finite cannot be stored: %1").arg(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDate:
        return QLatin1Char('\'') + sqlDateText(value.value<QDate>()) + QLatin1Char('\'');
    case QMetaType::QTime:
        return QLatin1Char('\'') + sqlTimeText(value.value<QTime>()) + QLatin1Char('\'');
    case QMetaType::QDateTime: {
        const QDateTime dt = value.value<QDateTime>();
        // isNull needs both parts missing, so a time without a valid date passes the check at the
        // top and is caught here.
        if (!dt.isValid())
            return QStringLiteral("NULL");
        return QLatin1Char('\'') + sqlDateText(dt.date()) + QLatin1Char(' ') + sqlTimeText(dt.time()) + QLatin1Char('\'');
    }
    case QMetaType::QByteArray:
        return QStringLiteral("X'") + hexOf(value.value<QByteArray>()) + QLatin1Char('\'');
    default:
        break;
    }
    const QString text = value.toString();
    bool plain = true;
    for (const QChar c : text) {
        // The backslash means something only without NO_BACKSLASH_ESCAPES; control characters
        // would be cut or changed on the way.
        if (c == QLatin1Char('\\') || c.unicode() < 0x20) {
            plain = false;
            break;
        }
    }
    // The introducer gives the bytes their character set; a bare X'...' would be a binary string.
    // A tab between a and b gives _utf8mb4 X'610962'.
    if (!plain)
        return QStringLiteral("_utf8mb4 X'") + hexOf(text.toUtf8()) + QLatin1Char('\'');
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    // Doubling the quote works in every sql_mode, and texts with a backslash have already left as
    // hex: O'Brien becomes 'O''Brien'.
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QDateTime sqlDateTime(const QVariant &value)
{
    if (isNullSqlValue(value))
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.value<QDateTime>();
    if (value.typeId() == QMetaType::QDate)
        return value.value<QDate>().startOfDay();
    const QString text = value.toString().trimmed();
    for (const QString &format : {QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd hh:mm:ss"),
                                  QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddThh:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime dt = QDateTime::fromString(text, format);
        if (dt.isValid())
            return dt;
    }
    // Six fractional digits (DATETIME(6)): keep the milliseconds.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // dot + 4 keeps the point and three digits: "2024-05-01 10:20:30.123456" has its dot at 19, so
    // 23 characters are read and 456 is dropped, not rounded.
    if (dot > 0)
        return QDateTime::fromString(text.left(qMin(dot + 4, text.size())), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    return {};
}

QString likeEscape(const QString &text, QChar escape)
{
    QString out;
    out.reserve(text.size() + 4);
    // One pass, so an escape just added is not escaped again: "5%_a" becomes "5\%\_a". When such a
    // pattern is bound, its backslashes make sqlLiteral write it in hex, so they reach LIKE
    // unchanged.
    for (const QChar c : text) {
        if (c == escape || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += escape;
        out += c;
    }
    return out;
}

SqlPreparedWrite::SqlPreparedWrite(const QSqlDatabase &db, const QString &sql) : m_db(db), m_query(db)
{
    if (!m_query.prepare(sql)) {
        const QSqlError error = m_query.lastError();
        forgetLostConnection(m_db, error);
        throw SqlError(error);
    }
}

namespace {

// QSqlQuery::bindValue files every value under a name made for its position, a text formatted and
// hashed per value: on a statement of thousands of marks that costs the client more than sending
// the values. The driver reads the values from the result's one list, so once every mark has
// been bound the way Qt binds them, a later run of the statement can hand over its values as a
// whole list. Qt 6.4's result lends that list out; where the accessor differs (later releases)
// the values are bound one by one as before.
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
struct ResultValues : QSqlResult {
    // boundValues is protected in QSqlResult. Named through a derived struct it yields a pointer
    // to the base's own member, which can be called on any result; no ResultValues object is made.
    static QVariantList &of(const QSqlResult *result) { return (result->*&ResultValues::boundValues)(); }
};

bool replaceBound(const QSqlQuery &query, const QVariantList &values)
{
    if (!query.result())
        return false;
    QVariantList &bound = ResultValues::of(query.result());
    // A list of another length does not fit the marks as bound, so the caller must bind singly.
    if (bound.size() != values.size())
        return false;
    bound = values;
    return true;
}
#else
bool replaceBound(const QSqlQuery &, const QVariantList &)
{
    return false;
}
#endif

} // namespace

void SqlPreparedWrite::exec(const QVariantList &values)
{
    // replaceBound changes the query, so it is asked last. A first run with 3 values finds m_bound
    // 0, binds positions 0 to 2 and sets it to 3; a second run with 3 only swaps the list, where
    // Qt allows it.
    if (m_bound == 0 || values.size() != m_bound || !replaceBound(m_query, values)) {
        for (qsizetype i = 0; i < values.size(); ++i)
            m_query.bindValue(int(i), values.at(i));
        m_bound = values.size();
    }
    if (!m_query.exec()) {
        const QSqlError error = m_query.lastError();
        forgetLostConnection(m_db, error);
        throw SqlError(error);
    }
}

} // namespace mossbank
