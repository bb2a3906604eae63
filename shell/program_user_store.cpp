/*
 * Reads, adds, updates and deletes rows of MOSSBANK_USER_PRG. One table, kWritten, pairs nine
 * columns with the struct members that hold them, and the conversions between rows, structs and
 * bound parameters walk it. A caller reads a row with ofCompany or byNo, keeps its values as
 * `seen`, and hands them back to update or remove, which match the row only while those values are
 * still stored.
 */
#include "shell/program_user_store.h"

#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"

namespace mossbank {

namespace {
// The nine columns of kWritten plus NO, PRG_REGDATE and LASTLOGIN. valuesOf looks its texts up by
// these names, so a column added to kWritten is needed here too.
const QString kUserColumns = QStringLiteral(
    "NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, EMAIL, HANDPHONE, PRG_REGDATE, LASTLOGIN, REMARK, TOOLNAME");

// The columns the panel writes.
const QList<QPair<QString, QString ProgramUserValues::*>> kWritten = {
    {QStringLiteral("ID"), &ProgramUserValues::ID},
    {QStringLiteral("NAME"), &ProgramUserValues::NAME},
    {QStringLiteral("PASSWORD"), &ProgramUserValues::PASSWORD},
    {QStringLiteral("EMAIL"), &ProgramUserValues::EMAIL},
    {QStringLiteral("OFFICEDEPT"), &ProgramUserValues::OFFICEDEPT},
    {QStringLiteral("OFFICECODE"), &ProgramUserValues::OFFICECODE},
    {QStringLiteral("HANDPHONE"), &ProgramUserValues::HANDPHONE},
    {QStringLiteral("REMARK"), &ProgramUserValues::REMARK},
    {QStringLiteral("TOOLNAME"), &ProgramUserValues::TOOLNAME}};

ColumnValues columnValues(const ProgramUserValues &v)
{
    ColumnValues out;
    for (const auto &[column, member] : kWritten)
        out.append({column, v.*member});
    return out;
}

} // namespace

ColumnValues ProgramUserStore::columnsOf(const ProgramUserValues &v)
{
    return columnValues(v);
}

namespace {

// A parameter is named `u` plus its column, so EMAIL fills :uEMAIL; the statement needs a
// placeholder for each column of kWritten.
void bindValues(SqlStatement &s, const ProgramUserValues &v)
{
    for (const auto &[column, value] : columnValues(v))
        s.bind(QStringLiteral("u") + column, textParam(value));
}
} // namespace

AdminRows ProgramUserStore::ofCompany(const QString &officeCode)
{
    SqlStatement s(adminConnection(m_connection), QStringLiteral("select ") + kUserColumns +
                                                      QStringLiteral(" from MOSSBANK_USER_PRG where OFFICECODE = :uOFFICECODE"));
    s.bind(QStringLiteral("uOFFICECODE"), textParam(officeCode)).exec();
    return readAdminRows(s);
}

// The same nine columns are written and compared: a save that alters only EMAIL still matches 0
// rows if HANDPHONE was changed meanwhile, while a new LASTLOGIN does not block it.
int ProgramUserStore::update(qint64 no, const ProgramUserValues &values, const ProgramUserValues &seen)
{
    return updateWhileExactlySeen(adminConnection(m_connection), QStringLiteral("MOSSBANK_USER_PRG"), no,
                                  columnValues(values), columnValues(seen));
}

AdminRow ProgramUserStore::byNo(qint64 no)
{
    SqlStatement s(adminConnection(m_connection),
                   QStringLiteral("select ") + kUserColumns + QStringLiteral(" from MOSSBANK_USER_PRG where NO = :uNO"));
    s.bind(QStringLiteral("uNO"), no).exec();
    return s.next() ? readAdminRow(s) : AdminRow{};
}

ProgramUserValues ProgramUserStore::valuesOf(const AdminRow &row)
{
    ProgramUserValues v;
    for (const auto &[column, member] : kWritten)
        v.*member = row.value(column);
    return v;
}

AdminRow ProgramUserStore::withValues(AdminRow row, const ProgramUserValues &values)
{
    return withColumns(std::move(row), columnValues(values));
}

qint64 ProgramUserStore::insert(const ProgramUserValues &values)
{
    const QSqlDatabase db = adminConnection(m_connection);
    // The callback receives the NO to store and inserts on the same `db`. Its column list is
    // spelled out by hand, so it must be kept in step with kWritten.
    return insertNumbered(db, QStringLiteral("MOSSBANK_USER_PRG"), QStringLiteral("NO"), [&](qint64 no) {
        SqlStatement s(db, QStringLiteral(
                               "insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, EMAIL, OFFICEDEPT, OFFICECODE, "
                               "HANDPHONE, REMARK, TOOLNAME, PRG_REGDATE) values (:uNO, :uID, :uNAME, :uPASSWORD, "
                               ":uEMAIL, :uOFFICEDEPT, :uOFFICECODE, :uHANDPHONE, :uREMARK, :uTOOLNAME, :uPRG_REGDATE)"));
        bindValues(s, values);
        s.bind(QStringLiteral("uNO"), no).bind(QStringLiteral("uPRG_REGDATE"), todayStamp()).exec();
    });
}

int ProgramUserStore::remove(qint64 no, const ProgramUserValues &seen)
{
    return deleteWhileExactlySeen(adminConnection(m_connection), QStringLiteral("MOSSBANK_USER_PRG"), no,
                                  columnValues(seen));
}

} // namespace mossbank
