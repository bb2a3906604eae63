#include "tests/support/test_database.h"

#include "platform/sql_error.h"
#include "platform/sql_statement.h"

namespace mossbank::test {

void DatabaseTest::SetUp()
{
    db = addMysqlConnection(kConnection, DbSettings::fromEnvironment());
    try {
        ensureOpen(db);
    } catch (const SqlError &e) {
        FAIL() << "test database not reachable: " << e.message().toStdString();
    }
}

void DatabaseTest::TearDown()
{
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
}

void DatabaseTest::clearTables(const QStringList &tables)
{
    for (const QString &t : tables)
        exec(QStringLiteral("DELETE FROM %1").arg(t));
}

void DatabaseTest::exec(const QString &sql)
{
    try {
        SqlStatement::run(db, sql);
    } catch (const SqlError &e) {
        FAIL() << e.message().toStdString();
    }
}

QVariant DatabaseTest::scalar(const QString &sql)
{
    SqlStatement s = SqlStatement::run(db, sql);
    return s.next() ? s.value(0) : QVariant();
}

} // namespace mossbank::test
