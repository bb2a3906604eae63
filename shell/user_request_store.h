#pragma once
// Customer requests (MOSSBANK_Req_User), written by another tool; this program marks them done or open.
#include "shell/admin_rows.h"

namespace mossbank {

class UserRequestStore {
public:
    explicit UserRequestStore(QString connectionName) : m_connection(std::move(connectionName)) {}

    // Open requests first, newest first within each.
    AdminRows list();
    // Rows matched: 0 when the request is gone or another user marked it since it read `seen`.
    int setComplete(qint64 no, const QString &complete, const QString &seen);
    // The request of that no, every column; empty when it is gone.
    AdminRow byNo(qint64 no);

private:
    QString m_connection;
};

} // namespace mossbank
