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
    // Rows matched: 0 when the account is gone or another user changed one of the columns it
    // writes since `seen` was read.
    int update(qint64 no, const ProgramUserValues &values, const ProgramUserValues &seen);
    // The account of that NO with the columns ofCompany lists; empty when it is gone.
    AdminRow byNo(qint64 no);
    // The values of a row as ofCompany or byNo read it.
    static ProgramUserValues valuesOf(const AdminRow &row);
    // The columns the panel writes, with their texts.
    static ColumnValues columnsOf(const ProgramUserValues &values);
    // The row with the written values in place of what it held: what a save leaves stored.
    static AdminRow withValues(AdminRow row, const ProgramUserValues &values);
    // The new account's NO; PRG_REGDATE is today.
    qint64 insert(const ProgramUserValues &values);
    // Rows matched: 0 when the account is gone or another user changed one of the columns the
    // panel shows since `seen` was read.
    int remove(qint64 no, const ProgramUserValues &seen);

private:
    QString m_connection;
};

} // namespace mossbank
