#pragma once
// Statements only the test server's administrator may run (global limits, accounts), through
// scripts/db as root on the throwaway server's own socket.
#include "tests/support/temp_file.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace mossbank::test {

inline void runAsRoot(const QString &sql)
{
    QTemporaryDir dir;
    const QString file = writeTempFile(dir, QStringLiteral("root.sql"), sql.toUtf8());
    QProcess p;
    p.start(QStringLiteral(MOSSBANK_SOURCE_DIR "/scripts/db"),
            {QStringLiteral("load"), file, QStringLiteral("--dir"), QStringLiteral(MOSSBANK_TEST_DB_DIR)});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << sql.toStdString();
}

} // namespace mossbank::test
