/*
 * Reads customer requests and changes their completion mark. Each method passes the stored
 * connection name through adminConnection before its statement, so no statement is kept between
 * calls.
 */
#include "shell/user_request_store.h"

#include "platform/sql_statement.h"

namespace mossbank {

AdminRows UserRequestStore::list()
{
    SqlStatement s = SqlStatement::run(adminConnection(m_connection),
                                       QStringLiteral("select * from MOSSBANK_Req_User order by complete , regdate desc"));
    return readAdminRows(s);
}

int UserRequestStore::setComplete(qint64 no, const QString &complete, const QString &seen)
{
    // The value last seen goes along as a condition, so a mark changed meanwhile is not
    // overwritten; the caller must check for 0.
    return updateWhileExactlySeen(adminConnection(m_connection), QStringLiteral("MOSSBANK_Req_User"),
                                  RowKey{{QStringLiteral("no"), no}}, {{QStringLiteral("Complete"), textParam(complete)}},
                                  {{QStringLiteral("Complete"), seen}});
}

AdminRow UserRequestStore::byNo(qint64 no)
{
    SqlStatement s(adminConnection(m_connection), QStringLiteral("select * from MOSSBANK_Req_User where no = :uno"));
    s.bind(QStringLiteral("uno"), no).exec();
    // No match gives an empty row.
    return s.next() ? readAdminRow(s) : AdminRow{};
}

} // namespace mossbank
