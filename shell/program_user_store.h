#pragma once
// Program user accounts (MOSSBANK_USER_PRG) of the three tools, as the company window edits them.
#include "shell/admin_rows.h"

namespace mossbank {

struct ProgramUserValues {
    QString ID, NAME, PASSWORD, EMAIL, OFFICEDEPT, OFFICECODE, HANDPHONE, REMARK, TOOLNAME;
};

class ProgramUserStore {
public:
    explicit ProgramUserStore(QString connectionName) : m_connection(std::move(connectionName)) {}

    // The company's accounts of every tool, in the server's order.
    AdminRows ofCompany(const QString &officeCode);
    // Rows matched.
    int update(qint64 no, const ProgramUserValues &values);
    // The new account's NO; PRG_REGDATE is today.
    qint64 insert(const ProgramUserValues &values);
    // Rows matched.
    int remove(qint64 no);

private:
    QString m_connection;
};

} // namespace mossbank
