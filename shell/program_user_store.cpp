#include "shell/program_user_store.h"

#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"

namespace mossbank {

namespace {
const QString kUserColumns = QStringLiteral(
    "NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, EMAIL, HANDPHONE, PRG_REGDATE, LASTLOGIN, REMARK, TOOLNAME");

QList<QPair<QString, QString>> columnValues(const ProgramUserValues &v)
{
    return {{QStringLiteral("ID"), v.ID},
            {QStringLiteral("NAME"), v.NAME},
            {QStringLiteral("PASSWORD"), v.PASSWORD},
            {QStringLiteral("EMAIL"), v.EMAIL},
            {QStringLiteral("OFFICEDEPT"), v.OFFICEDEPT},
            {QStringLiteral("OFFICECODE"), v.OFFICECODE},
            {QStringLiteral("HANDPHONE"), v.HANDPHONE},
            {QStringLiteral("REMARK"), v.REMARK},
            {QStringLiteral("TOOLNAME"), v.TOOLNAME}};
}

void bindValues(SqlStatement &s, const ProgramUserValues &v, const QString &prefix = QStringLiteral("u"))
{
    for (const auto &[column, value] : columnValues(v))
        s.bind(prefix + column, textParam(value));
}
} // namespace

AdminRows ProgramUserStore::ofCompany(const QString &officeCode)
{
    SqlStatement s(adminConnection(m_connection), QStringLiteral("select ") + kUserColumns +
                                                      QStringLiteral(" from MOSSBANK_USER_PRG where OFFICECODE = :uOFFICECODE"));
    s.bind(QStringLiteral("uOFFICECODE"), textParam(officeCode)).exec();
    return readAdminRows(s);
}

int ProgramUserStore::update(qint64 no, const ProgramUserValues &values, const ProgramUserValues &seen)
{
    QStringList sets, unchanged;
    for (const auto &cv : columnValues(values)) {
        sets << QStringLiteral("%1 = :u%1").arg(cv.first);
        unchanged << seenCondition(cv.first);
    }
    SqlStatement s(adminConnection(m_connection), QStringLiteral("update MOSSBANK_USER_PRG set ") +
                                                      sets.join(QStringLiteral(", ")) + QStringLiteral(" where NO = :uNO and ") +
                                                      unchanged.join(QStringLiteral(" and ")));
    bindValues(s, values);
    bindValues(s, seen, QStringLiteral("s"));
    s.bind(QStringLiteral("uNO"), no).exec();
    return s.rowsAffected();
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
    v.ID = row.value(QStringLiteral("ID"));
    v.NAME = row.value(QStringLiteral("NAME"));
    v.PASSWORD = row.value(QStringLiteral("PASSWORD"));
    v.EMAIL = row.value(QStringLiteral("EMAIL"));
    v.OFFICEDEPT = row.value(QStringLiteral("OFFICEDEPT"));
    v.OFFICECODE = row.value(QStringLiteral("OFFICECODE"));
    v.HANDPHONE = row.value(QStringLiteral("HANDPHONE"));
    v.REMARK = row.value(QStringLiteral("REMARK"));
    v.TOOLNAME = row.value(QStringLiteral("TOOLNAME"));
    return v;
}

qint64 ProgramUserStore::insert(const ProgramUserValues &values)
{
    const QSqlDatabase db = adminConnection(m_connection);
    return insertNumbered(db, QStringLiteral("MOSSBANK_USER_PRG"), QStringLiteral("NO"), [&](qint64 no) {
        SqlStatement s(db, QStringLiteral(
                               "insert into MOSSBANK_USER_PRG (NO, ID, NAME, PASSWORD, EMAIL, OFFICEDEPT, OFFICECODE, "
                               "HANDPHONE, REMARK, TOOLNAME, PRG_REGDATE) values (:uNO, :uID, :uNAME, :uPASSWORD, "
                               ":uEMAIL, :uOFFICEDEPT, :uOFFICECODE, :uHANDPHONE, :uREMARK, :uTOOLNAME, :uPRG_REGDATE)"));
        bindValues(s, values);
        s.bind(QStringLiteral("uNO"), no).bind(QStringLiteral("uPRG_REGDATE"), todayStamp()).exec();
    });
}

int ProgramUserStore::remove(qint64 no)
{
    SqlStatement s(adminConnection(m_connection), QStringLiteral("delete from MOSSBANK_USER_PRG where NO = :uNO"));
    s.bind(QStringLiteral("uNO"), no).exec();
    return s.rowsAffected();
}

} // namespace mossbank
