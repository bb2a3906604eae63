#pragma once
#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace mossbank {

// A failed database action: the driver's message and the server's error number.
class SqlError : public std::runtime_error {
public:
    explicit SqlError(const QSqlError &error, const QString &context = {});
    SqlError(const QString &message, int code);

    const QString &message() const { return m_message; }
    // The server's error number (1062 duplicate key, 1045 access denied...), 0 when none.
    int code() const { return m_code; }
    bool isDuplicateKey() const { return m_code == 1062; }

private:
    QString m_message;
    int m_code = 0;
};

// Thrown for a programming error in a statement (unknown or unbound parameter name).
class SqlUsageError : public std::logic_error {
public:
    explicit SqlUsageError(const QString &message) : std::logic_error(message.toStdString()) {}
};

} // namespace mossbank
