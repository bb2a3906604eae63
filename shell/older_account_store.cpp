/*
 * Reads and writes the rows of USER_INFO_C for the account window. A single column list drives the
 * insert, the update and the conversion between rows and value structs, so these agree on names
 * and order. Each operation obtains its connection from the stored name when it runs. An update
 * needs the values as they were read earlier, so a caller goes through find first and keeps that
 * row.
 */
#include "shell/older_account_store.h"

#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"

namespace mossbank {

namespace {
// The position is the key: both valuesOf functions follow this order, with the 17 single fields
// first and MENU1 to MENU9 last. A new column must go into the same place in all three, or values
// land under the wrong names.
const char *const kColumns[] = {"ID", "NAME", "PASSWORD", "EMAIL", "OFFICEDEPT", "OFFICECODE", "GRADE",
                                "ADMIN_LEVEL", "REGDATE", "MONTHLY_PAY", "PHONE", "HANDPHONE", "ZIP",
                                "ADDRESS1", "ADDRESS2", "REMARK", "REGDATE_D", "MENU1", "MENU2", "MENU3",
                                "MENU4", "MENU5", "MENU6", "MENU7", "MENU8", "MENU9"};

// Flattens the struct in the order of kColumns, giving 26 values for 26 names; index 13, for
// instance, is ADDRESS1 in both.
QList<QString> valuesOf(const OlderAccountValues &v)
{
    QList<QString> out = {v.ID, v.NAME, v.PASSWORD, v.EMAIL, v.OFFICEDEPT, v.OFFICECODE, v.GRADE,
                          v.ADMIN_LEVEL, v.REGDATE, v.MONTHLY_PAY, v.PHONE, v.HANDPHONE, v.ZIP,
                          v.ADDRESS1, v.ADDRESS2, v.REMARK, v.REGDATE_D};
    for (const QString &m : v.MENU)
        out << m;
    return out;
}

ColumnValues columnValues(const OlderAccountValues &v)
{
    const QList<QString> values = valuesOf(v);
    ColumnValues out;
    for (int i = 0; i < values.size(); ++i)
        out.append({QLatin1String(kColumns[i]), values[i]});
    return out;
}

// Each parameter is called u plus the column name, as in uNAME, matching the placeholders that
// insert builds.
void bindValues(SqlStatement &s, const OlderAccountValues &v)
{
    const QList<QString> values = valuesOf(v);
    for (int i = 0; i < values.size(); ++i)
        s.bind(QLatin1Char('u') + QLatin1String(kColumns[i]), textParam(values[i]));
}
} // namespace

AdminRows OlderAccountStore::search(OlderAccountSearchItem item, const QString &keyword)
{
    // Indexed by the enum value, so the order must follow OlderAccountSearchItem. Name means the
    // company and reads OFFICEDEPT; the contact person is in NAME. A column can't be a bound
    // parameter, so it is put into the text from this fixed list only.
    static const char *const columns[] = {"OFFICEDEPT", "OFFICECODE", "NAME", "ID"};
    SqlStatement s(adminConnection(m_connection),
                   QStringLiteral("select * from USER_INFO_C where %1 like :uKeyword order by OFFICECODE , REGDATE desc")
                       .arg(QLatin1String(columns[int(item)])));
    // The keyword is escaped before the outer percent signs are added, so those two stay wildcards
    // while one typed by the user is matched as a character. An empty keyword would match each row
    // whose column is not null; the window refuses it beforehand.
    s.bind(QStringLiteral("uKeyword"), QLatin1Char('%') + likeEscape(keyword.trimmed()) + QLatin1Char('%')).exec();
    return readAdminRows(s);
}

std::optional<AdminRow> OlderAccountStore::find(qint64 no)
{
    SqlStatement s(adminConnection(m_connection), QStringLiteral("select * from USER_INFO_C where NO = :uNO"));
    s.bind(QStringLiteral("uNO"), no).exec();
    if (!s.next())
        return std::nullopt;
    return readAdminRow(s);
}

// Both structs go through columnValues, so the columns compared with `seen` are exactly the ones
// written. LASTLOGIN and LASTLOGIN_D are in neither, and a login in between does not count as a
// change through them.
int OlderAccountStore::update(qint64 no, const OlderAccountValues &values, const OlderAccountValues &seen)
{
    return updateWhileExactlySeen(adminConnection(m_connection), QStringLiteral("USER_INFO_C"), no, columnValues(values),
                                  columnValues(seen));
}

AdminRow OlderAccountStore::withValues(AdminRow row, const OlderAccountValues &values)
{
    return withColumns(std::move(row), columnValues(values));
}

OlderAccountValues OlderAccountStore::valuesOf(const AdminRow &row)
{
    OlderAccountValues v;
    QString *fields[] = {&v.ID, &v.NAME, &v.PASSWORD, &v.EMAIL, &v.OFFICEDEPT, &v.OFFICECODE, &v.GRADE,
                         &v.ADMIN_LEVEL, &v.REGDATE, &v.MONTHLY_PAY, &v.PHONE, &v.HANDPHONE, &v.ZIP,
                         &v.ADDRESS1, &v.ADDRESS2, &v.REMARK, &v.REGDATE_D};
    // The counter runs on through both loops: 0 to 16 for the single fields, then 17 for MENU1 up
    // to 25 for MENU9.
    int i = 0;
    for (QString *field : fields)
        *field = row.value(QLatin1String(kColumns[i++]));
    for (QString &menu : v.MENU)
        menu = row.value(QLatin1String(kColumns[i++]));
    return v;
}

qint64 OlderAccountStore::insert(const OlderAccountValues &values)
{
    // Names and placeholders grow in the same loop, so the two lists of the statement always have
    // equal length and order. NO stands apart because its value comes from the numbering.
    QStringList names, params;
    for (const char *c : kColumns) {
        names << QLatin1String(c);
        params << QStringLiteral(":u") + QLatin1String(c);
    }
    const QSqlDatabase db = adminConnection(m_connection);
    const QString sql = QStringLiteral("insert into USER_INFO_C (NO, %1) values (:uNO, %2)")
                            .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    // The statement is created inside the callback, so each call binds the full set of values
    // again together with the number it was given.
    return insertNumbered(db, QStringLiteral("USER_INFO_C"), QStringLiteral("NO"), [&](qint64 no) {
        SqlStatement s(db, sql);
        bindValues(s, values);
        s.bind(QStringLiteral("uNO"), no).exec();
    });
}

} // namespace mossbank
