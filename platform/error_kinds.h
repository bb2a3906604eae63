#pragma once
// Kinds of error the program's error report tells apart (besides the standard ones:
// std::range_error, std::overflow_error, std::underflow_error, std::bad_alloc). Code that hits one
// of these situations throws the matching kind so the user is told what happened, not just how.
#include <QList>
#include <QString>
#include <stdexcept>

namespace mossbank {

// An error of the data-access layer about statements, data sets, fields and parameters (a bound
// name the statement lacks, a field the result lacks). Not the server's own errors: those are
// SqlError (sql_error.h).
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A database engine error: a data-access error that carries the engine's own error codes, the
// first one deciding. The list may be empty.
class DbEngineError : public DbError {
public:
    DbEngineError(const QString &message, QList<int> codes) : DbError(message), m_codes(std::move(codes)) {}
    const QList<int> &codes() const { return m_codes; }

private:
    QList<int> m_codes;
};

// Typed text that does not fit the input's format (an edit mask).
class InputFormatError : public std::runtime_error {
public:
    explicit InputFormatError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Integer or floating-point division by zero.
class DivisionByZero : public std::runtime_error {
public:
    explicit DivisionByZero(const QString &message = QStringLiteral("Division by zero"))
        : std::runtime_error(message.toStdString()) {}
};

// An invalid floating-point operation (0/0, square root of a negative number...).
class InvalidFloatOp : public std::runtime_error {
public:
    explicit InvalidFloatOp(const QString &message = QStringLiteral("Invalid floating point operation"))
        : std::runtime_error(message.toStdString()) {}
};

} // namespace mossbank
