/*
 * Builds the settings from environment variables with built-in defaults; the FTP host and password
 * fall back to the database values, so those are read first.
 */
#include "updater/update_settings.h"

#include <QByteArray>

namespace mossbank::updater {

namespace {
QString env(const char *name, const QString &fallback)
{
    // An unset and an empty variable look the same here, so setting one to "" cannot blank out a
    // default.
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromUtf8(value);
}

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qgetenv(name).toInt(&ok);
    // Zero, negative numbers and text that is not wholly a number give the fallback: a time-out of
    // "90s" stays at 30.
    return ok && v > 0 ? v : fallback;
}
} // namespace

UpdateSettings UpdateSettings::fromEnvironment()
{
    UpdateSettings s;
    s.dbHost = env("MOSSBANK_DB_HOST", QStringLiteral(MOSSBANK_DB_DEFAULT_HOST));
    s.dbPort = envInt("MOSSBANK_DB_PORT", QByteArrayLiteral(MOSSBANK_DB_DEFAULT_PORT).toInt());
    s.dbName = env("MOSSBANK_DB_NAME", QStringLiteral(MOSSBANK_DB_DEFAULT_NAME));
    s.dbUser = env("MOSSBANK_DB_USER", QStringLiteral(MOSSBANK_DB_DEFAULT_USER));
    s.dbPassword = env("MOSSBANK_DB_PASSWORD", QStringLiteral(MOSSBANK_DB_DEFAULT_PASSWORD));

    // The update source runs on the database host with the database account's password.
    s.ftpHost = env("MOSSBANK_FTP_HOST", s.dbHost);
    s.ftpPort = envInt("MOSSBANK_FTP_PORT", QByteArrayLiteral(MOSSBANK_FTP_DEFAULT_PORT).toInt());
    s.ftpUser = env("MOSSBANK_FTP_USER", QStringLiteral(MOSSBANK_FTP_DEFAULT_USER));
    s.ftpPassword = env("MOSSBANK_FTP_PASSWORD", s.dbPassword);
    s.ftpTimeoutSeconds = envInt("MOSSBANK_FTP_TIMEOUT", 30);
    return s;
}

} // namespace mossbank::updater
