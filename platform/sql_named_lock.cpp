#include "platform/sql_named_lock.h"

#include "platform/sql_statement.h"

#include <QCryptographicHash>

namespace mossbank {

namespace {
constexpr int kMaxNameLength = 64;

QString serverLockName(const QString &name)
{
    if (name.size() <= kMaxNameLength)
        return name;
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
    return name.left(kMaxNameLength - hash.size() - 1) + u'.' + hash;
}
} // namespace

SqlNamedLock::SqlNamedLock(QSqlDatabase db, const QString &name, int timeoutSeconds)
    : m_db(std::move(db)), m_name(serverLockName(name))
{
    SqlStatement q(m_db, QStringLiteral("SELECT GET_LOCK(:name, :timeout)"));
    q.bind(QStringLiteral(":name"), m_name).bind(QStringLiteral(":timeout"), qMax(0, timeoutSeconds)).exec();
    // 1: got; 0: timed out; NULL: an error (the server then reports it as well).
    if (!q.next() || q.value(0).isNull() || q.value(0).toInt() != 1)
        throw SqlLockTimeout(m_name);
    m_held = true;
}

SqlNamedLock::~SqlNamedLock()
{
    try {
        release();
    } catch (...) {
        // A lost connection has released it on the server already.
    }
}

void SqlNamedLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    SqlStatement q(m_db, QStringLiteral("SELECT RELEASE_LOCK(:name)"));
    q.bind(QStringLiteral(":name"), m_name).exec();
}

} // namespace mossbank
