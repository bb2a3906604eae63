#pragma once
// Base fixture of tests that use the test server: connects in SetUp (a failure there fails the
// test instead of skipping it) and empties the tables a test names.
#include "platform/db_settings.h"
#include "tests/support/print_to.h"

#include <QSqlDatabase>
#include <QStringList>
#include <gtest/gtest.h>

namespace mossbank::test {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Deletes every row of the tables.
    void clearTables(const QStringList &tables);
    // Runs a statement without parameters, failing the test on an error.
    void exec(const QString &sql);
    // First column of the first row of a query.
    QVariant scalar(const QString &sql);
    // Runs an SQL file of plain statements, each ending with ";" at the end of a line (lines that
    // start with "--" are left out), failing the test on the first error.
    void runSqlFile(const QString &path);

    QSqlDatabase db;
    static inline const QString kConnection = QStringLiteral("test-connection");
};

} // namespace mossbank::test
