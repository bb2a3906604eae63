#include "session/schema_upgrade.h"

#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>

#include <optional>

namespace mossbank {

namespace {

// Errors that mean the account may not change the database's tables.
bool isDenied(int code)
{
    switch (code) {
    case 1044: // access denied to the database
    case 1142: // command denied on a table
    case 1143: // command denied on a column
    case 1227: // a privilege is needed
    case 1370: // command denied on a routine
        return true;
    default:
        return false;
    }
}

// The server gave up waiting for a table's lock (lock_wait_timeout, innodb_lock_wait_timeout).
constexpr int kLockWaitTimeout = 1205;

// A statement making a trigger that this account may not make (no TRIGGER right, or binary logging
// that asks for SUPER): the schema's triggers only record, and the program does without them.
bool mayGoWithout(const QString &statement, int code)
{
    return statement.contains(QStringLiteral("trigger"), Qt::CaseInsensitive) && (isDenied(code) || code == 1419);
}

// The session's lock waits cut short for the upgrade, and set back as they were afterwards: the
// connection goes on serving the program.
class ShortLockWaits {
public:
    ShortLockWaits(const QSqlDatabase &db, int seconds)
        : m_db(db)
    {
        SqlStatement q = SqlStatement::run(m_db, QStringLiteral("SELECT @@SESSION.lock_wait_timeout, @@SESSION.innodb_lock_wait_timeout"));
        if (q.next()) {
            m_lock = q.value(0).toLongLong();
            m_innodb = q.value(1).toLongLong();
        }
        SqlStatement::run(m_db, QStringLiteral("SET SESSION lock_wait_timeout = %1, innodb_lock_wait_timeout = %1").arg(seconds));
    }
    ~ShortLockWaits()
    {
        try {
            if (m_lock > 0 && m_innodb > 0)
                SqlStatement::run(m_db, QStringLiteral("SET SESSION lock_wait_timeout = %1, innodb_lock_wait_timeout = %2")
                                            .arg(m_lock)
                                            .arg(m_innodb));
        } catch (...) {
            // A lost connection takes its session settings with it.
        }
    }
    ShortLockWaits(const ShortLockWaits &) = delete;
    ShortLockWaits &operator=(const ShortLockWaits &) = delete;

private:
    QSqlDatabase m_db;
    qint64 m_lock = 0, m_innodb = 0;
};

} // namespace

QString SchemaUpgrade::schemaText()
{
    QFile f(QStringLiteral(":/session/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList SchemaUpgrade::statements(const QString &schema)
{
    // Statements end with ";" at the end of a line; lines starting with "--" are comments.
    QStringList lines;
    for (const QString &line : schema.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            lines << line;
    QStringList out;
    for (const QString &st : (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).split(QRegularExpression(QStringLiteral(";[ \\t\\r]*\\n"))))
        if (!st.trimmed().isEmpty())
            out << st.trimmed();
    return out;
}

int SchemaUpgrade::programVersion(const QString &schema)
{
    static const QRegularExpression stamp(
        QStringLiteral("INSERT INTO MOSSBANK_SCHEMA \\(ID, VERSION, UPGRADED\\) VALUES \\(1, (\\d+),"));
    const QRegularExpressionMatch m = stamp.match(schema);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int SchemaUpgrade::serverVersion(const QSqlDatabase &db)
{
    SqlStatement has = SqlStatement::run(db, QStringLiteral("SELECT count(*) FROM information_schema.TABLES"
                                                            " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'MOSSBANK_SCHEMA'"));
    if (!has.next() || has.value(0).toInt() == 0)
        return 0;
    SqlStatement q = SqlStatement::run(db, QStringLiteral("SELECT VERSION FROM MOSSBANK_SCHEMA WHERE ID = 1"));
    return q.next() ? q.value(0).toInt() : 0;
}

SchemaUpgrade::Result SchemaUpgrade::bringUp(QSqlDatabase db, const std::function<void(int, int)> &step)
{
    Result r;
    const QString schema = schemaText();
    r.programVersion = programVersion(schema);
    try {
        r.serverVersion = serverVersion(db);
        if (r.serverVersion >= r.programVersion)
            return r;
        // One program at a time; a login finding another at it goes on without waiting.
        std::optional<SqlNamedLock> lock;
        try {
            lock.emplace(db, lockName(), 0);
        } catch (const SqlLockTimeout &) {
            r.outcome = Outcome::Busy;
            return r;
        }
        // Brought up by the program that held the lock just before.
        r.serverVersion = serverVersion(db);
        if (r.serverVersion >= r.programVersion)
            return r;
        const QStringList all = statements(schema);
        ShortLockWaits shortWaits(db, tableLockWaitSeconds());
        for (int i = 0; i < all.size(); ++i) {
            if (step)
                step(i, int(all.size()));
            // As the server's own client runs the file: the text as it stands, no parameters.
            QSqlQuery q(db);
            if (!q.exec(all.at(i))) {
                // A connection lost during a long statement is not left marked open.
                forgetLostConnection(db, q.lastError());
                SqlError e(q.lastError());
                if (!mayGoWithout(all.at(i), e.code()))
                    throw e;
                r.skipped << all.at(i);
            }
        }
        if (step)
            step(int(all.size()), int(all.size()));
        r.outcome = Outcome::Upgraded;
    } catch (const SqlError &e) {
        r.outcome = isDenied(e.code()) ? Outcome::NotAllowed : e.code() == kLockWaitTimeout ? Outcome::TableInUse : Outcome::Failed;
        r.error = e.message();
    }
    return r;
}

} // namespace mossbank
