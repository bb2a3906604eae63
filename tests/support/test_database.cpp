/*
 * Gives a test its own named MySQL connection and runs SQL on it. SetUp and exec turn an SqlError
 * into a fatal failure, which leaves only the function it occurs in, so a caller that must stop
 * has to check HasFatalFailure. scalar returns a value and lets the SqlError through to its
 * caller.
 */
#include "tests/support/test_database.h"

#include "platform/sql_error.h"
#include "platform/sql_statement.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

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
    // removeDatabase expects no QSqlDatabase object to use the connection any more, so the member
    // lets go of it first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
}

void DatabaseTest::runSqlFile(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList lines;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            lines << line;
    }
    // Splits only at a semicolon that ends a line: "a;b;" on one line stays the single statement
    // "a;b". The added newline lets the last semicolon of a file without a final line end match
    // too.
    const QStringList statements =
        (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).split(QRegularExpression(QStringLiteral(";\\s*\\n")));
    for (const QString &st : statements) {
        if (st.trimmed().isEmpty())
            continue;
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(st)) << q.lastError().text().toStdString() << "\n" << st.toStdString();
    }
}

void DatabaseTest::clearTables(const QStringList &tables)
{
    for (const QString &t : tables)
        exec(QStringLiteral("DELETE FROM %1").arg(t));
    // A table emptied for a test numbers afresh from 1: its mark goes after every delete (the
    // server's delete triggers raise it), MARCSCH's being MARCFILE's.
    for (const QString &t : tables) {
        const QString marked = t.compare(QStringLiteral("MARCSCH"), Qt::CaseInsensitive) == 0 ? QStringLiteral("MARCFILE") : t;
        exec(QStringLiteral("DELETE FROM NUMBER_GIVEN WHERE TABLE_NAME = '%1'").arg(marked));
    }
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
    // A query without rows gives an invalid QVariant.
    return s.next() ? s.value(0) : QVariant();
}

} // namespace mossbank::test
