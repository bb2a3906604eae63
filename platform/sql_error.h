#pragma once
#include "platform/error_kinds.h"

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
    // Another writer took a number (1062) or the server broke a deadlock (1213): worth redoing afresh.
    bool isWriteConflict() const { return m_code == 1062 || m_code == 1213; }

private:
    QString m_message;
    int m_code = 0;
};

// The text a failure box shows for a caught error: the server's message for a SqlError, else what().
QString errorText(const std::exception &e);

// The name the error report knows the server's errors by.
using SqlServerError = SqlError;

// Thrown for a programming error in a statement (unknown or unbound parameter name): a
// data-access error, not one of the server's.
class SqlUsageError : public DbError {
public:
    explicit SqlUsageError(const QString &message) : DbError(message) {}
};

} // namespace mossbank
