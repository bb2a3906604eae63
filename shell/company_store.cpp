/*
 * Reads and writes company rows by SQL over a named connection. A row from search or byNo becomes
 * CompanyValues through valuesOf; a save then brings both the new values and those first seen, and
 * writes only while the stored row still equals the latter. kWritten plus the nine MENU columns is
 * the shared list behind converting, binding and comparing. Saves hold a named lock from the code
 * check to the write, while a removal does its checks under row locks in one transaction and
 * deletes last.
 */
#include "shell/company_store.h"

#include "shell/program_user_store.h"

#include "platform/sql_named_lock.h"
#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"

#include <QHash>

namespace mossbank {

namespace {
// Serves as both the select list and the group by list of the search, so the two cannot drift
// apart. The prefix needs MOSSBANK_USER to carry the alias A in each query that uses it.
const QString kCompanyColumns = QStringLiteral(
    "A.NO, A.OFFICECODE, A.OFFICEDEPT, A.ADDRESS1, A.ZIP, A.ADDRESS2, A.PHONE, A.GRADE, A.ADMIN_LEVEL, "
    "A.REGDATE, A.MONTHLY_PAY, A.MENU1, A.MENU2, A.MENU3, A.MENU4, A.MENU5, A.MENU6, A.MENU7, A.MENU8, "
    "A.MENU9, A.MEMO, A.CONTRACT_UNIT");

// The columns the panel writes, but the nine service rights MENU1..MENU9.
const QList<QPair<QString, QString CompanyValues::*>> kWritten = {
    {QStringLiteral("OFFICEDEPT"), &CompanyValues::OFFICEDEPT},   {QStringLiteral("OFFICECODE"), &CompanyValues::OFFICECODE},
    {QStringLiteral("GRADE"), &CompanyValues::GRADE},             {QStringLiteral("ADMIN_LEVEL"), &CompanyValues::ADMIN_LEVEL},
    {QStringLiteral("MONTHLY_PAY"), &CompanyValues::MONTHLY_PAY}, {QStringLiteral("PHONE"), &CompanyValues::PHONE},
    {QStringLiteral("ZIP"), &CompanyValues::ZIP},                 {QStringLiteral("ADDRESS1"), &CompanyValues::ADDRESS1},
    {QStringLiteral("ADDRESS2"), &CompanyValues::ADDRESS2},       {QStringLiteral("MEMO"), &CompanyValues::MEMO},
    {QStringLiteral("CONTRACT_UNIT"), &CompanyValues::CONTRACT_UNIT}};

// Takes the zero-based index of CompanyValues::MENU: 0 gives MENU1 and 8 gives MENU9.
QString menuColumn(int i)
{
    return QStringLiteral("MENU%1").arg(i + 1);
}

// The names carry no table alias, because they also go into update and delete conditions and into
// placeholder names.
ColumnValues columnValues(const CompanyValues &v)
{
    ColumnValues out;
    for (const auto &[column, member] : kWritten)
        out.append({column, v.*member});
    for (int i = 0; i < 9; ++i)
        out.append({menuColumn(i), v.MENU[i]});
    return out;
}

// Each placeholder is "u" plus the column name, as :uGRADE for GRADE. A column added to kWritten
// therefore also needs its name and placeholder in the insert text, which is written out by hand.
void bindValues(SqlStatement &s, const CompanyValues &v)
{
    for (const auto &[column, value] : columnValues(v))
        s.bind(QStringLiteral("u") + column, textParam(value));
}

// Taken before a code is checked and written, so two administrators cannot each find a code free
// and both store it.
const QString kCodeLock = QStringLiteral("mossbank.company_code");

// The company other than `exceptNo` whose code equals `code` but for letter case, as "name (code)";
// empty when none.
QString codeHolder(const QSqlDatabase &db, const QString &code, qint64 exceptNo)
{
    // Sorted by NO, so when several companies hold the code the one with the lowest number is
    // named.
    SqlStatement s(db, QStringLiteral("select NO, OFFICECODE, OFFICEDEPT from MOSSBANK_USER "
                                      "where lower(OFFICECODE) = lower(:uOFFICECODE) and NO <> :uNO order by NO"));
    s.bind(QStringLiteral("uOFFICECODE"), textParam(code)).bind(QStringLiteral("uNO"), exceptNo).exec();
    while (s.next()) {
        // The column's collation also matches accents and trailing blanks alike: only case counts here.
        const QString stored = adminText(s.value(1));
        if (stored.compare(code, Qt::CaseInsensitive) == 0)
            return QStringLiteral("%1 (%2)").arg(adminText(s.value(2)), stored);
    }
    return {};
}

// "OFFICECODE is exactly :uOFFICECODE": the column's case-blind collation (which also ignores
// trailing blanks) narrows by the index, the byte comparison decides.
const QString kExactCode =
    QStringLiteral("OFFICECODE = :uOFFICECODE and cast(OFFICECODE as binary) = cast(:uOFFICECODE as binary)");
} // namespace

AdminRow CompanyStore::withValues(AdminRow row, const CompanyValues &values)
{
    return withColumns(std::move(row), columnValues(values));
}

CompanyValues CompanyStore::valuesOf(const AdminRow &row)
{
    // The reverse of columnValues: the same member pointers are written through here and read
    // through there, so a column in kWritten travels both ways.
    CompanyValues v;
    for (const auto &[column, member] : kWritten)
        v.*member = row.value(column);
    for (int i = 0; i < 9; ++i)
        v.MENU[i] = row.value(menuColumn(i));
    return v;
}

AdminRow CompanyStore::byNo(qint64 no)
{
    // Selects the same columns as the search, so a row from either can serve as the seen state of
    // an update or a removal.
    SqlStatement s(adminConnection(m_connection),
                   QStringLiteral("select ") + kCompanyColumns + QStringLiteral(" from MOSSBANK_USER A where A.NO = :uNO"));
    s.bind(QStringLiteral("uNO"), no).exec();
    return s.next() ? readAdminRow(s) : AdminRow{};
}

AdminRows CompanyStore::search(const CompanySearch &search)
{
    // The join drops companies without an account. All conditions fall on one joined pair, so an
    // account must meet the contact name and both dates by itself: one account matching the name
    // and another matching the dates do not find the company.
    QString sql = QStringLiteral("select ") + kCompanyColumns +
                  QStringLiteral(" from MOSSBANK_USER A,MOSSBANK_USER_PRG B where A.OFFICECODE = B.OFFICECODE");
    const QString keyword = search.keyword.trimmed();
    if (!keyword.isEmpty()) {
        static const char *const columns[] = {"A.OFFICEDEPT", "A.OFFICECODE", "B.NAME", "B.ID"};
        // The enum value is the index, so the array must keep the order of CompanySearchItem: Code
        // is 1 and picks A.OFFICECODE. A column name cannot be bound, hence the fixed list; the
        // keyword itself is bound.
        sql += QStringLiteral(" and %1 like :uKeyword").arg(QLatin1String(columns[int(search.item)]));
    }
    // Both ends are included. Text order equals date order only at full width: "20240131" sorts
    // before "20240201".
    if (!search.fromDate.trimmed().isEmpty())
        sql += QStringLiteral(" and B.PRG_REGDATE >= :uFromDate");
    if (!search.toDate.trimmed().isEmpty())
        sql += QStringLiteral(" and B.PRG_REGDATE <= :uToDate");
    // Folds the join back to one row per company: one with three matching accounts would otherwise
    // be listed three times.
    sql += QStringLiteral(" group by ") + kCompanyColumns + QStringLiteral(" order by A.OFFICECODE");

    SqlStatement s(adminConnection(m_connection), sql);
    // The binds repeat the tests used while building the text, because a placeholder exists only
    // if its condition was added. Change a test in both places.
    if (!keyword.isEmpty())
        s.bind(QStringLiteral("uKeyword"), QLatin1Char('%') + likeEscape(keyword) + QLatin1Char('%'));
    if (!search.fromDate.trimmed().isEmpty())
        s.bind(QStringLiteral("uFromDate"), search.fromDate.trimmed());
    if (!search.toDate.trimmed().isEmpty())
        s.bind(QStringLiteral("uToDate"), search.toDate.trimmed());
    s.exec();
    return readAdminRows(s);
}

int CompanyStore::update(qint64 no, const CompanyValues &values, const CompanyValues &seen, QString *takenBy)
{
    const QSqlDatabase db = adminConnection(m_connection);
    // Held until the function returns, so it covers the check and the write alike.
    const SqlNamedLock lock(db, kCodeLock);
    // The comparison is by exact text, so going from "ab1" to "AB1" does run the check; the row's
    // own number is excluded, so it cannot block itself.
    if (values.OFFICECODE != seen.OFFICECODE) {
        if (const QString holder = codeHolder(db, values.OFFICECODE, no); !holder.isEmpty()) {
            if (takenBy)
                *takenBy = holder;
            // A row that was gone or changed also gives 0. The caller tells the cases apart by
            // takenBy, which is written only here, so it should be empty before the call.
            return 0;
        }
    }
    return updateWhileExactlySeen(db, QStringLiteral("MOSSBANK_USER"), no, columnValues(values), columnValues(seen));
}

qint64 CompanyStore::insert(const CompanyValues &values, QString *takenBy)
{
    const QSqlDatabase db = adminConnection(m_connection);
    const SqlNamedLock lock(db, kCodeLock);
    // A new company has no number yet, so 0 is passed as the row to leave out.
    if (const QString holder = codeHolder(db, values.OFFICECODE, 0); !holder.isEmpty()) {
        if (takenBy)
            *takenBy = holder;
        return 0;
    }
    // The statement is built inside the callback, so a retry with another number starts from a
    // fresh one.
    return insertNumbered(db, QStringLiteral("MOSSBANK_USER"), QStringLiteral("NO"), [&](qint64 no) {
        SqlStatement s(db, QStringLiteral(
                               "insert into MOSSBANK_USER (NO, OFFICEDEPT, OFFICECODE, GRADE, ADMIN_LEVEL, REGDATE, "
                               "MONTHLY_PAY, PHONE, ZIP, ADDRESS1, ADDRESS2, MENU1, MENU2, MENU3, MENU4, MENU5, MENU6, "
                               "MENU7, MENU8, MENU9, MEMO, CONTRACT_UNIT) values (:uNO, :uOFFICEDEPT, :uOFFICECODE, "
                               ":uGRADE, :uADMIN_LEVEL, :uREGDATE, :uMONTHLY_PAY, :uPHONE, :uZIP, :uADDRESS1, "
                               ":uADDRESS2, :uMENU1, :uMENU2, :uMENU3, :uMENU4, :uMENU5, :uMENU6, :uMENU7, :uMENU8, "
                               ":uMENU9, :uMEMO, :uCONTRACT_UNIT)"));
        bindValues(s, values);
        // REGDATE is set once, here. It is not among the written columns, so an update leaves it
        // alone and does not compare it.
        s.bind(QStringLiteral("uNO"), no).bind(QStringLiteral("uREGDATE"), todayStamp()).exec();
    });
}

CompanyStore::Removal CompanyStore::removeWithAccounts(qint64 no, const CompanyValues &seen, const AdminRows &listedAccounts)
{
    QSqlDatabase db = adminConnection(m_connection);
    const auto named = [](const AdminRow &account) {
        return QStringLiteral("%1 (%2)").arg(account.value(QStringLiteral("ID")), account.value(QStringLiteral("NAME")));
    };
    return inTransaction(db, [&] {
        Removal result;
        // The code as stored, not as the panel shows it: the panel's box may have been edited. The
        // row stays locked, so it cannot change between this read and the deletes.
        const RowKey key{{QStringLiteral("NO"), no}};
        // The condition text and its binding must get the same key and columns, since one writes
        // the placeholders that the other fills.
        const SeenValues seenColumns = seenTexts(columnValues(seen));
        SqlStatement read(db, QStringLiteral("select OFFICECODE from MOSSBANK_USER where ") +
                                  exactlySeenCondition(key, seenColumns) + QStringLiteral(" for update"));
        bindExactlySeen(read, key, seenColumns);
        read.exec();
        // Gone or changed: the result goes back as constructed, not removed and with both lists
        // empty, which is how the caller recognizes this case.
        if (!read.next())
            return result;
        const QString code = adminText(read.value(0));

        // The accounts as the panel lists them now (its code, as the column compares it), locked.
        QHash<qint64, AdminRow> listed;
        for (const AdminRow &account : listedAccounts)
            listed.insert(account.value(QStringLiteral("NO")).toLongLong(), account);
        SqlStatement now(db, QStringLiteral("select NO from MOSSBANK_USER_PRG where OFFICECODE = :uOFFICECODE for update"));
        now.bind(QStringLiteral("uOFFICECODE"), textParam(code)).exec();
        QList<qint64> current;
        while (now.next())
            current.append(now.value(0).toLongLong());
        ProgramUserStore accounts(m_connection);
        // Finds accounts that came in since the listing. With 5 and 7 listed and 5, 7 and 9
        // stored, 9 is named and the removal stops.
        for (const qint64 accountNo : current)
            if (!listed.contains(accountNo))
                result.changedAccounts << named(accounts.byNo(accountNo));
        // Each listed one still there must be as listed.
        QList<qint64> toDelete;
        // Goes through the listed accounts, not the current ones: an account moved to another code
        // no longer appears under this company, but is still found here by its number and counts
        // as changed.
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            const SeenValues seenAccount = seenTexts(ProgramUserStore::columnsOf(ProgramUserStore::valuesOf(it.value())));
            const RowKey accountKey{{QStringLiteral("NO"), it.key()}};
            SqlStatement same(db, QStringLiteral("select count(*) from MOSSBANK_USER_PRG where ") +
                                      exactlySeenCondition(accountKey, seenAccount) + QStringLiteral(" for update"));
            bindExactlySeen(same, accountKey, seenAccount);
            same.exec();
            if (same.next() && same.value(0).toLongLong() > 0) {
                toDelete.append(it.key());
                continue;
            }
            // A listed account that no longer exists is neither named nor a reason to stop, as
            // there is nothing left to delete.
            if (const AdminRow stored = accounts.byNo(it.key()); !stored.isEmpty())
                result.changedAccounts << named(stored);
        }
        if (!result.changedAccounts.isEmpty()) {
            // The hash gives no fixed order, so the names are sorted for a stable message.
            result.changedAccounts.sort();
            return result;
        }
        // Gives the deletes, and the names of kept accounts, a fixed order by number.
        std::sort(toDelete.begin(), toDelete.end());
        for (const qint64 accountNo : toDelete) {
            const AdminRow &account = listed[accountNo];
            // A twin: another company has exactly this account's code, so the account is its too.
            SqlStatement twin(db, QStringLiteral("select count(*) from MOSSBANK_USER where NO <> :uNO and ") + kExactCode);
            // Asks about the account's own code, which may differ in case from the company's. An
            // account with "ab1" stays if another company has "ab1", but not if that company has
            // "AB1".
            twin.bind(QStringLiteral("uNO"), no)
                .bind(QStringLiteral("uOFFICECODE"), textParam(account.value(QStringLiteral("OFFICECODE"))))
                .exec();
            if (twin.next() && twin.value(0).toLongLong() > 0) {
                result.keptAccounts << named(account);
                continue;
            }
            deleteWhileExactlySeen(db, QStringLiteral("MOSSBANK_USER_PRG"), accountNo,
                                   ProgramUserStore::columnsOf(ProgramUserStore::valuesOf(account)));
        }
        // The company goes last and goes even when twin accounts were kept; its row has been
        // locked since the first read.
        result.removed = deleteWhileExactlySeen(db, QStringLiteral("MOSSBANK_USER"), no, columnValues(seen)) > 0;
        return result;
    });
}

qint64 CompanyStore::feeTotal(const AdminRows &companies)
{
    qint64 total = 0;
    for (const AdminRow &row : companies) {
        bool ok = false;
        // Blanks around the number are allowed: " 30000", "" and "1.5" together give 30000.
        const qint64 fee = row.value(QStringLiteral("MONTHLY_PAY")).trimmed().toLongLong(&ok);
        if (ok)
            total += fee;
    }
    return total;
}

} // namespace mossbank
