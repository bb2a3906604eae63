#pragma once
// The author-mark tables on a server connection. Every lookup asks the server, so it sees the
// table as it is now; keys are always bound, never pasted into the statement.
#include "core/author_mark.h"

#include <QString>

namespace mossbank {

class AuthorCodeTables : public AuthorCodeSource {
public:
    // `connectionName`: a connection added with addMysqlConnection (opened here when closed).
    explicit AuthorCodeTables(QString connectionName);

    AuthorCodeLookup codeOf(AuthorCodeTable table, const QString &key) override;
    AuthorCodeLookup nearestCode(AuthorCodeTable table, const QString &name) override;

private:
    QString m_connection;
};

} // namespace mossbank
