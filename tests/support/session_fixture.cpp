/*
 * Puts a login state and the data module on top of the database fixture, and writes MARCTEXT rows
 * for tests. SetUp connects, logs in and then makes the module; TearDown goes the other way, so
 * the module is gone before the connection is closed and removed. The login state is shared beyond
 * the fixture, which is why it is set back to a default one.
 */
#include "tests/support/session_fixture.h"

#include "platform/sql_statement.h"

namespace mossbank::test {

void SessionFixture::SetUp()
{
    DatabaseTest::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so it is checked here
    // before going on.
    if (HasFatalFailure())
        return;
    login(QStringLiteral("office1"), QStringLiteral("9"));
    module = std::make_unique<TDataModule2>();
}

void SessionFixture::TearDown()
{
    module.reset();
    loginState() = LoginState();
    DatabaseTest::TearDown();
}

void SessionFixture::login(const QString &officeCode, const QString &level, const QString &userId,
                           const QString &userName, const QString &officeDept)
{
    LoginState s;
    s.LoginOK = true;
    s.UserID = userId;
    s.AdminLevel = level;
    s.UserName = userName;
    s.OfficeCode = officeCode;
    s.OfficeDept = officeDept;
    loginState() = s;
}

void insertMarcText(const QSqlDatabase &db, const MarcTextInsert &row)
{
    // Only a null marc gets the generated record; an empty, non-null one is written as it is. Both
    // values go into one arg() call, so a "%2" inside the ISBN is not taken for a place marker.
    const QString marc = row.marc.isNull()
                             ? QStringLiteral("000nam k\r\n020  $a%1%\r\n24510$a%2%\r\n").arg(row.isbn, row.title)
                             : row.marc;
    const struct {
        const char *column;
        QString value;
    } columns[] = {{"GUBUN", row.gubun},     {"ISBN", row.isbn},       {"TITLE", row.title},
                   {"ITITLE", row.ititle},   {"AUTHOR", row.author},   {"PUBLISHER", row.publisher},
                   {"PUBYEAR", row.pubyear}, {"REGDATE", row.regdate}, {"COMPANY", row.company},
                   {"MARCFILE", marc}};
    QStringList names{QStringLiteral("NO")}, params{QStringLiteral(":NO")};
    for (const auto &c : columns) {
        // The bind loop below makes the same null test; the two must agree, or placeholders and
        // bound values no longer match.
        if (c.value.isNull())
            continue;
        names << QString::fromLatin1(c.column);
        params << QStringLiteral(":") + QString::fromLatin1(c.column);
    }
    SqlStatement s(db, QStringLiteral("insert into MARCTEXT (%1) values (%2)").arg(names.join(u','), params.join(u',')));
    s.bind(QStringLiteral(":NO"), row.no);
    for (const auto &c : columns)
        if (!c.value.isNull())
            s.bind(QStringLiteral(":") + QString::fromLatin1(c.column), c.value);
    s.exec();
}

} // namespace mossbank::test
