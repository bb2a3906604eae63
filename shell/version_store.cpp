#include "shell/version_store.h"

#include "platform/sql_statement.h"

namespace mossbank {

QString VersionStore::read(const QString &target)
{
    SqlStatement q(m_db, QStringLiteral("select * from VERSION where TARGET = :TARGET"));
    q.bind(QStringLiteral("TARGET"), target).exec();
    return q.next() ? q.text(QStringLiteral("version")) : QString();
}

int VersionStore::update(const QString &target, const QString &version)
{
    SqlStatement q(m_db, QStringLiteral("update VERSION set version=:ver where TARGET = :TARGET"));
    q.bind(QStringLiteral("ver"), version).bind(QStringLiteral("TARGET"), target).exec();
    return q.rowsAffected();
}

} // namespace mossbank
