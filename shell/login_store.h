#pragma once
// The login's statements on the program-user and company tables.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace mossbank {

struct LoginRow {
    QString id;
    QString password;
    QString adminLevel;
    QString name;
    QString officeCode;
    QString officeDept;
};

class LoginStore {
public:
    explicit LoginStore(QSqlDatabase db) : m_db(std::move(db)) {}
    // The first user row of this program with the id and password (compared by the server) whose
    // company row exists; NULL columns come back empty. Throws SqlError.
    std::optional<LoginRow> find(const QString &id, const QString &password);
    // Stamps the last login of the user's rows of this program; returns the rows matched.
    int stampLastLogin(const QString &id, const QString &officeCode, const QDateTime &when);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
