#include "shell/login_store.h"

#include "platform/sql_statement.h"

namespace mossbank {

std::optional<LoginRow> LoginStore::find(const QString &id, const QString &password)
{
    SqlStatement q(m_db, QStringLiteral(
        "select A.ID, A.PASSWORD, B.ADMIN_LEVEL, A.NAME, A.OFFICECODE, A.OFFICEDEPT "
        "from MOSSBANK_USER_PRG A, MOSSBANK_USER B "
        "where A.ID = :ID and A.PASSWORD = :PASSWORD "
        " and A.OFFICECODE=B.OFFICECODE and A.TOOLNAME='M' "
        // Codes equal under the collation ("c100", "Ç100") may both be stored by an older version:
        // the company of exactly the account's code decides the level.
        "order by cast(A.OFFICECODE as binary) = cast(B.OFFICECODE as binary) desc, A.NO, B.NO"));
    q.bind(QStringLiteral("ID"), id).bind(QStringLiteral("PASSWORD"), password).exec();
    if (!q.next())
        return std::nullopt;
    // toString() of a NULL value is an empty text.
    return LoginRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

int LoginStore::stampLastLogin(const QString &id, const QString &officeCode, const QDateTime &when)
{
    SqlStatement q(m_db, QStringLiteral("update MOSSBANK_USER_PRG set LASTLOGIN = :uLlogin "
                                        "where ID = :uID and TOOLNAME='M' and  OFFICECODE = :uOfficecode "));
    q.bind(QStringLiteral("uLlogin"), when)
        .bind(QStringLiteral("uID"), id)
        .bind(QStringLiteral("uOfficecode"), officeCode)
        .exec();
    return q.rowsAffected();
}

} // namespace mossbank
