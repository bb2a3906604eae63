#pragma once
// The older account table (USER_INFO_C): one row per company with its one login and its rights.
#include "shell/admin_rows.h"

#include <optional>

namespace mossbank {

enum class OlderAccountSearchItem { Name, Code, ContactName, Id };

// The written columns, by column name (LASTLOGIN and LASTLOGIN_D are only shown).
struct OlderAccountValues {
    QString ID, NAME, PASSWORD, EMAIL, OFFICEDEPT, OFFICECODE, GRADE, ADMIN_LEVEL, REGDATE, MONTHLY_PAY, PHONE,
        HANDPHONE, ZIP, ADDRESS1, ADDRESS2, REMARK, REGDATE_D;
    QString MENU[9];
};

class OlderAccountStore {
public:
    explicit OlderAccountStore(QString connectionName) : m_connection(std::move(connectionName)) {}

    // Contains-match of the keyword on the item's column, by OFFICECODE, newest REGDATE first.
    AdminRows search(OlderAccountSearchItem item, const QString &keyword);
    std::optional<AdminRow> find(qint64 no);
    // Rows matched: 0 when the row is gone or another user changed one of the columns it writes
    // since `seen` was read.
    int update(qint64 no, const OlderAccountValues &values, const OlderAccountValues &seen);
    // The written columns of a row as find read it.
    static OlderAccountValues valuesOf(const AdminRow &row);
    // The row with the written values in place of what it held: what a save leaves stored.
    static AdminRow withValues(AdminRow row, const OlderAccountValues &values);
    qint64 insert(const OlderAccountValues &values);

private:
    QString m_connection;
};

} // namespace mossbank
