#include "shell/user_request_store.h"

#include "platform/sql_statement.h"

namespace mossbank {

AdminRows UserRequestStore::list()
{
    SqlStatement s = SqlStatement::run(adminConnection(m_connection),
                                       QStringLiteral("select * from MOSSBANK_Req_User order by complete , regdate desc"));
    return readAdminRows(s);
}

int UserRequestStore::setComplete(qint64 no, const QString &complete)
{
    SqlStatement s(adminConnection(m_connection),
                   QStringLiteral("update  MOSSBANK_Req_User set  Complete = :uComplete where no = :uno"));
    s.bind(QStringLiteral("uComplete"), textParam(complete)).bind(QStringLiteral("uno"), no).exec();
    return s.rowsAffected();
}

} // namespace mossbank
