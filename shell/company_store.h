#pragma once
// Customer companies (MOSSBANK_USER): the search over companies and their program users, and the
// company panel's saves.
#include "shell/admin_rows.h"

#include <QStringList>

namespace mossbank {

enum class CompanySearchItem { Name, Code, ContactName, Id };

struct CompanySearch {
    CompanySearchItem item = CompanySearchItem::Name;
    QString keyword;  // contains-match, as typed; empty: no condition
    QString fromDate; // program users' registration date "yyyymmdd", text comparison; empty: none
    QString toDate;
};

// The columns of the company panel's update and insert, by column name.
struct CompanyValues {
    QString OFFICEDEPT, OFFICECODE, GRADE, ADMIN_LEVEL, MONTHLY_PAY, PHONE, ZIP, ADDRESS1, ADDRESS2, MEMO,
        CONTRACT_UNIT;
    QString MENU[9]; // "y" or empty
};

class CompanyStore {
public:
    explicit CompanyStore(QString connectionName) : m_connection(std::move(connectionName)) {}

    // One row per company with at least one program user meeting the conditions, by OFFICECODE.
    AdminRows search(const CompanySearch &search);
    // Rows matched: 0 when the row is gone or another user changed one of the columns it writes
    // since `seen` was read (so a later save never undoes an earlier one unseen), or when the code is
    // new to the row and another company already has it, whatever its letter case: `takenBy` then
    // names that company. Codes are kept apart by the program, not by a key: a store may already
    // hold such pairs, and their other columns stay editable.
    int update(qint64 no, const CompanyValues &values, const CompanyValues &seen, QString *takenBy = nullptr);
    // The company of that NO with the columns the search lists; empty when it is gone.
    AdminRow byNo(qint64 no);
    // The values of a row as the search or byNo read it.
    static CompanyValues valuesOf(const AdminRow &row);
    // The company's new NO ("largest + 1", retried when another user took it); 0, with `takenBy`
    // naming it, when another company already has the code, whatever its letter case.
    qint64 insert(const CompanyValues &values, QString *takenBy = nullptr);
    // What a company delete did.
    struct Removal {
        bool removed = false;
        // Accounts of the company added or changed since the panel listed them, as "ID (NAME)":
        // nothing was deleted.
        QStringList changedAccounts;
        // Listed accounts left in place, as "ID (NAME)": another company holds exactly their code.
        QStringList keptAccounts;
    };
    // Deletes the company of that NO with the accounts the panel listed for it (`listedAccounts`,
    // rows as ProgramUserStore::ofCompany read them), in one transaction, only while the company's
    // columns are as `seen` and its accounts are exactly those listed, each as listed. An account
    // whose code another company holds exactly (a twin an older version stored) stays and is named.
    // Nothing is deleted when the row is gone or changed (both lists empty) or when an account was
    // added or changed meanwhile (named).
    Removal removeWithAccounts(qint64 no, const CompanyValues &seen, const AdminRows &listedAccounts);
    // The row with the written values in place of what it held: what a save leaves stored.
    static AdminRow withValues(AdminRow row, const CompanyValues &values);

    // Sum of the whole-number fees; a fee that is not one adds nothing.
    static qint64 feeTotal(const AdminRows &companies);

private:
    QString m_connection;
};

} // namespace mossbank
