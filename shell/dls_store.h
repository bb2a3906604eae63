#pragma once
// The school register of the supplier companies (DLSMng), always limited to one company's rows.
#include "shell/admin_rows.h"

#include <QString>
#include <optional>

namespace mossbank {

// One school; `idx` is the server's row key (empty for a new school).
struct DlsSchool {
    QString idx, dls_id, dls_pass, school, tel, fax, damdangja, damdang_tel, kyuljae_damdangja,
        yonggikansu, tirabel, regnumprint, gauraegubun, use_program, jiyuek, zipcode, juso, bigo;
    friend bool operator==(const DlsSchool &, const DlsSchool &) = default;
};

class DlsStore {
public:
    explicit DlsStore(QString connectionName) : m_connection(std::move(connectionName)) {}

    // The company's schools in idx order. Throws SqlError.
    QList<DlsSchool> list(const QString &officeCode);
    // The company's school of that idx, if it still exists.
    std::optional<DlsSchool> find(const QString &officeCode, qint64 idx);
    // Inserts the school for the company; returns the new idx.
    qint64 add(const DlsSchool &school, const QString &officeCode);
    // Both return the rows matched, and write only while every column of the school is as `seen`
    // (0: the school is gone, belongs to another company, or another user changed it since it was read).
    int update(const DlsSchool &school, const QString &officeCode, qint64 idx, const DlsSchool &seen);
    int remove(const QString &officeCode, qint64 idx, const DlsSchool &seen);

private:
    QString m_connection;
};

} // namespace mossbank
