#pragma once
// Customer requests (MOSSBANK_Req_User), written by another tool; this program marks them done or open.
#include "shell/admin_rows.h"

namespace mossbank {

class UserRequestStore {
public:
    explicit UserRequestStore(QString connectionName) : m_connection(std::move(connectionName)) {}

    // Open requests first, newest first within each.
    AdminRows list();
    // Rows matched.
    int setComplete(qint64 no, const QString &complete);

private:
    QString m_connection;
};

} // namespace mossbank
