#pragma once
// Dated sales notes about customer companies (MOSSBANK_USER_HISTORY); the server numbers them.
#include "shell/admin_rows.h"

#include <QDateTime>

namespace mossbank {

enum class SalesNoteField { CompanyName, Text };
enum class SalesNoteOrder { InsDesc, InsAsc, EditAsc, EditDesc };

class SalesNoteStore {
public:
    explicit SalesNoteStore(QString connectionName) : m_connection(std::move(connectionName)) {}

    // The company's notes (every note when `officeCode` is empty), newest first.
    AdminRows ofCompany(const QString &officeCode);
    // Every company's notes, with a contains-match on the field when the keyword is not empty.
    AdminRows search(SalesNoteField field, const QString &keyword, SalesNoteOrder order);
    // The new note's NO; INSDATE is now, EDITDATE stays empty.
    qint64 add(const QString &officeDept, const QString &officeCode, const QString &history);
    // Rows matched; sets EDITDATE to `editDate`. Written only while the stored text is `seenHistory`:
    // 0 when the note is gone or another user changed its text since it was read.
    int change(qint64 no, const QString &history, const QString &seenHistory, const QDateTime &editDate);
    // Rows matched: 0 when the note is gone or another user changed what the list shows of it
    // (company name, code, text) since `seen` was read.
    int remove(qint64 no, const AdminRow &seen);
    // The note of that NO, every column; empty when it is gone.
    AdminRow byNo(qint64 no);

private:
    QString m_connection;
};

} // namespace mossbank
