#include "shell/program_user_store.h"

#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"

namespace mossbank {

namespace {
void bindValues(SqlStatement &s, const ProgramUserValues &v)
{
    s.bind(QStringLiteral("uID"), textParam(v.ID))
        .bind(QStringLiteral("uNAME"), textParam(v.NAME))
        .bind(QStringLiteral("uPASSWORD"), textParam(v.PASSWORD))
        .bind(QStringLiteral("uEMAIL"), textParam(v.EMAIL))
        .bind(QStringLiteral("uOFFICEDEPT"), textParam(v.OFFICEDEPT))
        .bind(QStringLiteral("uOFFICECODE"), textParam(v.OFFICECODE))
        .bind(QStringLiteral("uHANDPHONE"), textParam(v.HANDPHONE))
        .bind(QStringLiteral("uREMARK"), textParam(v.REMARK))
        .bind(QStringLiteral("uTOOLNAME"), textParam(v.TOOLNAME));
}
} // namespace

AdminRows ProgramUserStore::ofCompany(const QString &officeCode)
{
    SqlStatement s(adminConnection(m_connection),
                   QStringLiteral("select NO, ID, NAME, PASSWORD, OFFICECODE, OFFICEDEPT, EMAIL, HANDPHONE, "
                                  "PRG_REGDATE, LASTLOGIN, REMARK, TOOLNAME from MOSSBANK_USER_PRG "
                                  "where OFFICECODE = :uOFFICECODE"));
    s.bind(QStringLiteral("uOFFICECODE"), textParam(officeCode)).exec();
    return readAdminRows(s);
}

int ProgramUserStore::update(qint64 no, const ProgramUserValues &values)
{
    SqlStatement s(adminConnection(m_connection),
                   QStringLiteral("update MOSSBANK_USER_PRG set ID = :uID, NAME = :uNAME, PASSWORD = :uPASSWORD, "
                                  "EMAIL = :uEMAIL, OFFICEDEPT = :uOFFICEDEPT, OFFICECODE = :uOFFICECODE, "
                                  "HANDPHONE = :uHANDPHONE, REMARK = :uREMARK, TOOLNAME = :uTOOLNAME where NO = :uNO"));
    bindValues(s, values);
    s.bind(QStringLiteral("uNO"), no).exec();
    return s.rowsAffected();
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
