/*
 * Looks up and replaces the version text stored for a target. A caller passes the text it read
 * back to update as the expected value.
 */
#include "shell/version_store.h"

#include "platform/sql_statement.h"
#include "platform/write_while_seen.h"

namespace mossbank {

QString VersionStore::read(const QString &target)
{
    // A missing row and a stored empty version look alike here; find tells them apart.
    return find(target).value_or(QString());
}

std::optional<QString> VersionStore::find(const QString &target)
{
    SqlStatement q(m_db, QStringLiteral("select * from VERSION where TARGET = :TARGET"));
    q.bind(QStringLiteral("TARGET"), target).exec();
    if (!q.next())
        return std::nullopt;
    return q.text(QStringLiteral("version"));
}

int VersionStore::update(const QString &target, const QString &version, const QString &seen)
{
    // Writes only while the stored version still equals the one seen.
    return updateWhileExactlySeen(m_db, QStringLiteral("VERSION"), RowKey{{QStringLiteral("TARGET"), target}},
                                  {{QStringLiteral("version"), textParam(version)}}, {{QStringLiteral("version"), seen}});
}

} // namespace mossbank
