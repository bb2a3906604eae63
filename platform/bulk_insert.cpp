#include "platform/bulk_insert.h"

#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_prepared_write.h"
#include "platform/sql_statement.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace mossbank {

namespace {

// max_allowed_packet counts bytes; a QString holds UTF-16 units, and a Hangul syllable is three
// bytes in UTF-8: a text's units times three bound its bytes.
constexpr qint64 kBytesPerUnit = 3;
// What a value costs in the packet besides its bytes (type, length, null bits).
constexpr qint64 kValueOverhead = 12;
// The protocol numbers a statement's values with 16 bits.
constexpr int kMaxMarks = 65535;

qint64 packetLimit(const QSqlDatabase &db)
{
    SqlStatement q = SqlStatement::run(db, QStringLiteral("SELECT @@max_allowed_packet"));
    const qint64 packet = q.next() ? q.value(0).toLongLong() : 0;
    // Half the packet leaves room for the protocol.
    return packet > 0 ? packet / 2 : 512 * 1024;
}

// Values up to this many units go as literals when a whole statement holds no longer one.
constexpr qsizetype kShortValue = 256;

bool isShortRow(const QVariantList &values)
{
    for (const QVariant &v : values) {
        if ((v.typeId() == QMetaType::QString && v.value<QString>().size() > kShortValue)
            || (v.typeId() == QMetaType::QByteArray && v.value<QByteArray>().size() > kShortValue))
            return false;
    }
    return true;
}

} // namespace

BulkInsert::BulkInsert(QSqlDatabase db, const QString &table, const QStringList &columns, int rowsPerStatement)
    : m_db(std::move(db)),
      m_head(QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")))),
      m_columns(int(columns.size())),
      m_rowsPerStatement(qBound(1, rowsPerStatement, qMax(1, kMaxMarks / qMax(1, int(columns.size()))))),
      m_limit(packetLimit(m_db))
{
    m_rowMarks = QLatin1Char('(');
    for (int i = 0; i < m_columns; ++i)
        m_rowMarks += i ? QStringLiteral(",?") : QStringLiteral("?");
    m_rowMarks += QLatin1Char(')');
}

BulkInsert::~BulkInsert() = default;

QString BulkInsert::statementFor(int rows) const
{
    QString sql;
    sql.reserve(m_head.size() + rows * (m_rowMarks.size() + 1));
    sql += m_head;
    for (int r = 0; r < rows; ++r) {
        if (r)
            sql += QLatin1Char(',');
        sql += m_rowMarks;
    }
    return sql;
}

void BulkInsert::add(const QVariantList &values)
{
    if (values.size() != m_columns)
        throw SqlUsageError(QStringLiteral("%1 values for %2 columns: %3").arg(values.size()).arg(m_columns).arg(m_head));
    // From the first long value on, every row goes prepared: one instance carries one kind of row.
    if (m_literalsOk && !isShortRow(values))
        m_literalsOk = false;
    if (m_literalsOk) {
        if (m_pending == 0 || m_asText) {
            addLiterals(values);
            return;
        }
    } else if (m_pending > 0 && m_asText) {
        flush(); // the short rows so far go as text, this one and the rest prepared
    }
    addPrepared(values);
}

void BulkInsert::addLiterals(const QVariantList &values)
{
    const qsizetype before = m_literals.size();
    if (m_pending == 0) {
        m_literals.clear();
        m_literals.reserve(m_head.size() + 16 * m_columns * qMin(m_rowsPerStatement, 1000));
        m_literals += m_head;
    } else {
        m_literals += QLatin1Char(',');
    }
    const qsizetype rowStart = m_literals.size();
    try {
        m_literals += QLatin1Char('(');
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (i)
                m_literals += QLatin1Char(',');
            m_literals += sqlLiteral(values.at(i));
        }
        m_literals += QLatin1Char(')');
    } catch (...) {
        m_literals.truncate(before);
        throw;
    }
    if (m_pending > 0 && m_literals.size() * kBytesPerUnit > m_limit) {
        // The statement so far goes without this row.
        const QString row = m_literals.mid(rowStart);
        m_literals.truncate(before);
        flush();
        m_literals = m_head + row;
    }
    m_asText = true;
    ++m_pending;
    if (m_pending >= m_rowsPerStatement)
        flush();
}

void BulkInsert::addPrepared(const QVariantList &values)
{
    // Each value as the literal SqlStatement writes would give it to the server.
    const qsizetype first = m_values.size();
    qint64 rowBytes = m_rowMarks.size() + 1;
    for (const QVariant &v : values) {
        QVariant sent;
        if (!isNullSqlValue(v)) {
            switch (v.typeId()) {
            case QMetaType::Bool:
                sent = qint64(v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::SChar:
            case QMetaType::Char:
                sent = v.toLongLong();
                break;
            case QMetaType::UInt:
            case QMetaType::UShort:
            case QMetaType::ULong:
            case QMetaType::ULongLong:
            case QMetaType::UChar:
                sent = v.toULongLong();
                break;
            case QMetaType::Double:
            case QMetaType::Float: {
                const double d = v.toDouble();
                if (!std::isfinite(d)) {
                    m_values.resize(first);
                    throw SqlUsageError(QStringLiteral("A number that is not finite cannot be stored: %1").arg(d));
                }
                sent = QString::number(d, 'g', QLocale::FloatingPointShortest);
                break;
            }
            case QMetaType::QDate:
                sent = sqlDateText(v.value<QDate>());
                break;
            case QMetaType::QTime:
                sent = sqlTimeText(v.value<QTime>());
                break;
            case QMetaType::QDateTime: {
                const QDateTime dt = v.value<QDateTime>();
                if (!dt.isValid())
                    break; // NULL
                // Keyed by the date and time the text is made of: QDateTime equality compares
                // instants, and 10:00 local and 01:00 UTC are one instant but two texts.
                const QDate day = dt.date();
                const QTime time = dt.time();
                if (day != m_lastDay || time != m_lastTime || m_lastMomentText.isEmpty()) {
                    m_lastDay = day;
                    m_lastTime = time;
                    m_lastMomentText = sqlDateText(day) + QLatin1Char(' ') + sqlTimeText(time);
                }
                sent = m_lastMomentText;
                break;
            }
            case QMetaType::QByteArray:
                sent = v;
                break;
            default: {
                // Texts go as their UTF-8 bytes, the bytes a literal of them would give: every
                // text column is utf8mb4, so the server stores them as they come instead of
                // converting them from the connection's character set to the column's.
                QByteArray bytes = v.toString().toUtf8();
                if (bytes.isNull())
                    bytes = QByteArray("", 0); // '' stays '', never NULL
                sent = std::move(bytes);
                break;
            }
            }
        }
        switch (sent.typeId()) {
        case QMetaType::QString: // dates, times and numbers
            rowBytes += kValueOverhead + kBytesPerUnit * sent.value<QString>().size();
            break;
        case QMetaType::QByteArray:
            rowBytes += kValueOverhead + sent.value<QByteArray>().size();
            break;
        default:
            rowBytes += kValueOverhead + 8;
            break;
        }
        m_values.append(std::move(sent));
    }
    if (rowBytes + m_head.size() > m_limit) {
        m_values.resize(first);
        throw SqlError(QStringLiteral("A row of %1 bytes is larger than the server takes in one statement (%2)")
                           .arg(rowBytes)
                           .arg(m_limit),
                       1153);
    }
    if (m_pending > 0 && m_head.size() + m_pendingBytes + rowBytes > m_limit) {
        // The statement so far goes without this row.
        QVariantList row(m_values.begin() + first, m_values.end());
        m_values.resize(first);
        flush();
        m_values = std::move(row);
    }
    m_asText = false;
    m_pendingBytes += rowBytes;
    ++m_pending;
    if (m_pending >= m_rowsPerStatement)
        flush();
}

void BulkInsert::flush()
{
    if (m_pending == 0)
        return;
    const int rows = m_pending;
    m_pending = 0;
    m_pendingBytes = 0;

    if (m_asText) {
        // The values are literals already: the statement runs as text, without a parse for names.
        const QString sql = std::move(m_literals);
        m_literals.clear();
        QSqlQuery q(m_db);
        if (!q.exec(sql)) {
            const QSqlError error = q.lastError();
            forgetLostConnection(m_db, error);
            throw SqlError(error);
        }
        m_sent += rows;
        ++m_statements;
        return;
    }

    const QVariantList values = std::move(m_values);
    m_values.clear();
    if (rows == m_rowsPerStatement) {
        if (!m_full)
            m_full = std::make_unique<SqlPreparedWrite>(m_db, statementFor(rows));
        try {
            m_full->exec(values);
        } catch (const SqlError &) {
            m_full.reset(); // a lost connection takes its statements along
            throw;
        }
    } else {
        SqlPreparedWrite(m_db, statementFor(rows)).exec(values);
    }
    m_sent += rows;
    ++m_statements;
}

} // namespace mossbank
