#pragma once
// Where the database and the update source are. Compiled defaults, overridden by the environment:
// MOSSBANK_DB_HOST/_PORT/_NAME/_USER/_PASSWORD as the main program, and MOSSBANK_FTP_HOST
// (default: the database host), _PORT, _USER, _PASSWORD (default: the database password), _TIMEOUT.
#include <QString>

namespace mossbank::updater {

struct UpdateSettings {
    QString dbHost;
    int dbPort = 3306;
    QString dbName;
    QString dbUser;
    QString dbPassword;
    int dbConnectTimeoutSeconds = 60;

    QString ftpHost;
    int ftpPort = 18094;
    QString ftpUser;
    QString ftpPassword;
    // Connect time-out and the longest a transfer may stall, in seconds.
    int ftpTimeoutSeconds = 30;

    static UpdateSettings fromEnvironment();
};

} // namespace mossbank::updater
