/*
 * Builds the text and number of a database failure once, at construction, so that they outlive the
 * query that failed; errorText later picks the text to show.
 */
#include "platform/sql_error.h"

namespace mossbank {

namespace {
QString describe(const QSqlError &error, const QString &context)
{
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    // The driver's text goes in front unless the server's already contains it: "A" and "B" give
    // "B: A", while "B: A" and "B" stay "B: A".
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text = driver + QStringLiteral(": ") + text;
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    return text;
}
} // namespace

// An error code that is empty or not a number becomes 0.
SqlError::SqlError(const QSqlError &error, const QString &context)
    : std::runtime_error(describe(error, context).toStdString()),
      m_message(describe(error, context)),
      m_code(error.nativeErrorCode().toInt())
{
}

SqlError::SqlError(const QString &message, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
{
}

QString errorText(const std::exception &e)
{
    if (const auto *sql = dynamic_cast<const SqlError *>(&e))
        return sql->message();
    return QString::fromUtf8(e.what());
}

} // namespace mossbank
