// The store on one server shared by every company and user: a searching program leaves room for a
// colleague's login and gives its worker connections back when idle; a split search shows a row
// once while its title moves between the ranges; a database made by the schema before versions
// were kept is searched as found and brought up by the login's upgrade to what a fresh one is.
#include "conversion/model/marc_file_store.h"
#include "marclist/model/marc_text_store.h"
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"
#include "platform/sql_worker_pool.h"
#include "session/schema_upgrade.h"
#include "tests/support/root_sql.h"
#include "tests/support/session_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

using namespace mossbank;

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

class SharedServer : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({QStringLiteral("MARCTEXT")});
    }
    void TearDown() override
    {
        if (m_before > 0)
            test::runAsRoot(QStringLiteral("SET GLOBAL max_connections = %1;").arg(m_before));
        DatabaseTest::TearDown();
    }
    // `rows` rows with titles "책 0".."책 n-1" spread over the index, the newest last.
    void fill(int rows)
    {
        for (int first = 1; first <= rows; first += 5000) {
            QStringList values;
            for (int i = first; i <= rows && i < first + 5000; ++i)
                values << QStringLiteral("(%1, '97889%2', '%3 책 %1', 'A', '2024%4', 'x')")
                              .arg(i)
                              .arg(i, 8, 10, QLatin1Char('0'))
                              .arg(QChar(u'가' + (i * 37) % 2000))
                              .arg(i, 10, 10, QLatin1Char('0'));
            exec(QStringLiteral("insert into MARCTEXT (NO, ISBN, TITLE, COMPANY, REGDATE, MARCFILE) values ") + values.join(u','));
        }
    }
    void lowerMaxConnections(int limit)
    {
        // The server's own setting comes back afterwards, whatever it was.
        if (m_before == 0)
            m_before = scalar(u("SELECT @@GLOBAL.max_connections")).toLongLong();
        test::runAsRoot(QStringLiteral("SET GLOBAL max_connections = %1;").arg(limit));
    }
    qint64 connectedNow()
    {
        return scalar(u("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'THREADS_CONNECTED'"))
            .toLongLong();
    }

private:
    qint64 m_before = 0; // max_connections before it was lowered; 0: not lowered
};

// A server near its limit: one program searching in a loop (the detail search with the store's
// count) takes no worker connection it would keep a colleague from, and a login beside it always
// gets its connection.
TEST_F(SharedServer, ALoginBesideASearchingProgramAlwaysConnects)
{
    fill(400);
    // Room for this test's connection, the searching program's own, its eight workers and no more.
    lowerMaxConnections(int(connectedNow()) + 9);
    std::atomic<bool> stop = false;
    std::atomic<int> searches = 0;
    std::exception_ptr searchFailed;
    qint64 matches = -1;
    QThread *program = QThread::create([&] {
        QSqlDatabase own = threadConnection(QStringLiteral("searching-program"), DbSettings::fromEnvironment());
        try {
            MarcTextQuery query;
            query.title = u("책");
            while (!stop) {
                const MarcTextStore::Page page = MarcTextStore(own).searchPage(query, 50, true);
                matches = page.matches;
                ++searches;
            }
        } catch (...) {
            searchFailed = std::current_exception();
        }
        own.close();
    });
    program->start();
    int logins = 0;
    QStringList refused;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 3000 || searches < 3) {
        const QString name = QStringLiteral("colleague-login");
        {
            QSqlDatabase login = addMysqlConnection(name, DbSettings::fromEnvironment());
            try {
                ensureOpen(login);
                SqlStatement::run(login, u("select count(*) from MOSSBANK_USER_PRG"));
                ++logins;
            } catch (const std::exception &e) {
                refused << QString::fromUtf8(e.what());
            }
            login.close();
        }
        QSqlDatabase::removeDatabase(name);
        QThread::msleep(20);
        if (running.elapsed() > 60000)
            break;
    }
    stop = true;
    program->wait();
    delete program;
    EXPECT_FALSE(searchFailed);
    EXPECT_EQ(matches, 400);
    EXPECT_GT(logins, 0);
    EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused: " << refused.value(0).toStdString();
}

// Earlier tests' workers closed: the counts below are this test's own.
void waitForNoWorkers()
{
    QElapsedTimer waited;
    waited.start();
    while (!SqlWorkerPool::openConnectionIds().isEmpty() && waited.elapsed() < 15000)
        QThread::msleep(50);
}

// An account of its own limited to `limit` connections (MAX_USER_CONNECTIONS), with the test
// account's rights on the test database.
DbSettings limitedAccount(int limit)
{
    DbSettings s = DbSettings::fromEnvironment();
    const QString user = QStringLiteral("mossbank_limited");
    QString sql;
    for (const char *host : {"%", "127.0.0.1", "localhost"})
        sql += QStringLiteral("CREATE OR REPLACE USER '%1'@'%2' IDENTIFIED BY '%3' WITH MAX_USER_CONNECTIONS %4;"
                              " GRANT ALL ON `%5`.* TO '%1'@'%2';\n")
                   .arg(user, QString::fromLatin1(host), s.password)
                   .arg(limit)
                   .arg(s.name);
    test::runAsRoot(sql);
    s.user = user;
    return s;
}

// A program whose workers are open asks the server again before its next search: with the
// account filled up by colleagues meanwhile it runs on its own connection and gives its workers back.
TEST_F(SharedServer, OpenWorkersAreNoRoomWhenTheAccountFilledUp)
{
    fill(400);
    waitForNoWorkers();
    const DbSettings limited = limitedAccount(12); // 4 of them kept free
    QSqlDatabase own = addMysqlConnection(QStringLiteral("limited-program"), limited);
    ensureOpen(own);
    MarcTextQuery query;
    query.title = u("책");
    EXPECT_EQ(MarcTextStore(own).searchPage(query, 50).matches, 400);
    EXPECT_EQ(SqlWorkerPool::openConnectionIds().size(), 4) << "the search ran beside its connection";
    // Its own, its 4 workers and 4 colleagues: 9 of 12, less than the 4 kept free.
    QStringList colleagues;
    for (int i = 0; i < 4; ++i) {
        colleagues << QStringLiteral("limited-colleague-%1").arg(i);
        QSqlDatabase c = addMysqlConnection(colleagues.last(), limited);
        ensureOpen(c);
    }
    EXPECT_FALSE(SqlWorkerPool::hasRoom(own, 4));
    EXPECT_TRUE(SqlWorkerPool::openConnectionIds().isEmpty()) << "the workers were not given back";
    EXPECT_EQ(MarcTextStore(own).searchPage(query, 50).matches, 400);
    EXPECT_TRUE(SqlWorkerPool::openConnectionIds().isEmpty());
    for (const QString &name : colleagues) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    own.close();
    own = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("limited-program"));
}

// Several programs searching at once on one limited account (a pool each): together they never
// take the connections kept free for a colleague's login, and the login always connects.
TEST_F(SharedServer, SeveralProgramsKeepTheAccountsMarginTogether)
{
    fill(400);
    waitForNoWorkers();
    constexpr int kLimit = 12, kPrograms = 3;
    const DbSettings limited = limitedAccount(kLimit);
    std::atomic<bool> stop = false;
    std::atomic<int> searches = 0, peak = 0;
    std::vector<std::exception_ptr> failed(kPrograms);
    std::vector<QThread *> programs;
    for (int p = 0; p < kPrograms; ++p) {
        programs.push_back(QThread::create([&, p] {
            DbSettings s = limited;
            s.connectTimeoutSeconds = 20 + p; // a pool of its own, as another program has
            const QString name = QStringLiteral("limited-program-%1").arg(p);
            {
                QSqlDatabase own = addMysqlConnection(name, s);
                try {
                    ensureOpen(own);
                    while (!stop) {
                        if (SqlWorkerPool::hasRoom(own, 4)) {
                            std::vector<SqlWorkerPool::Job> jobs(4, [](QSqlDatabase &db) { SqlStatement::run(db, u("DO SLEEP(0.05)")); });
                            SqlWorkerPool::forDatabase(own).run(jobs, own);
                        } else {
                            SqlStatement::run(own, u("DO SLEEP(0.05)"));
                        }
                        ++searches;
                    }
                } catch (...) {
                    failed[std::size_t(p)] = std::current_exception();
                }
                own.close();
            }
            QSqlDatabase::removeDatabase(name);
        }));
        programs.back()->start();
    }
    QThread *watcher = QThread::create([&] {
        while (!stop) {
            peak = qMax<int>(peak, int(SqlWorkerPool::openConnectionIds().size()));
            QThread::msleep(2);
        }
    });
    watcher->start();
    int logins = 0;
    QStringList refused;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 3000 || searches < 10) {
        const QString name = QStringLiteral("limited-colleague-login");
        {
            QSqlDatabase login = addMysqlConnection(name, limited);
            try {
                ensureOpen(login);
                ++logins;
            } catch (const std::exception &e) {
                refused << QString::fromUtf8(e.what());
            }
            login.close();
        }
        QSqlDatabase::removeDatabase(name);
        QThread::msleep(10);
        if (running.elapsed() > 60000)
            break;
    }
    stop = true;
    for (QThread *t : programs) {
        t->wait();
        delete t;
    }
    watcher->wait();
    delete watcher;
    for (const auto &f : failed)
        EXPECT_FALSE(f);
    EXPECT_GT(logins, 0);
    EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused: " << refused.value(0).toStdString();
    // The programs' own 3 and one program's 4 workers: 7 of 12, 4 kept free beside a login.
    EXPECT_LE(peak, 4) << "two programs held workers at once";
}

// A program idle for a few seconds holds no worker connection.
TEST_F(SharedServer, WorkerConnectionsCloseSoonAfterTheSearch)
{
    fill(400);
    MarcTextQuery query;
    query.title = u("책");
    EXPECT_EQ(MarcTextStore(db).searchPage(query, 50, true).matches, 400);
    EXPECT_FALSE(SqlWorkerPool::openConnectionIds().isEmpty()) << "the search ran beside its connection";
    QElapsedTimer waited;
    waited.start();
    while (!SqlWorkerPool::openConnectionIds().isEmpty() && waited.elapsed() < 15000)
        QThread::msleep(100);
    EXPECT_TRUE(SqlWorkerPool::openConnectionIds().isEmpty());
    EXPECT_LT(waited.elapsed(), 10000);
}

// Ranges are read each at its own moment: a title moving back and forth between them during the
// searches may come from two ranges, and its row is still shown once.
TEST_F(SharedServer, ARowMovingBetweenRangesIsShownOnce)
{
    // Enough rows that each range takes a moment to scan.
    fill(40000);
    MarcTextStore store(db);
    const QStringList bounds = store.searchBounds(MarcTextStore::SearchField::Title);
    ASSERT_EQ(bounds.size(), 3);
    // The newest rows: on every page shown.
    exec(QStringLiteral("update MARCTEXT set REGDATE = '29990101000000' where NO > 39980"));
    const QString low = u("가 책 이동"), high = bounds.last() + u(" 책 이동");
    std::atomic<bool> stop = false;
    QThread *mover = QThread::create([&] {
        QSqlDatabase own = threadConnection(QStringLiteral("title-mover"), DbSettings::fromEnvironment());
        for (bool up = true; !stop; up = !up) {
            SqlStatement q(own, u("update MARCTEXT set TITLE = :t where NO > 39980"));
            q.bind(u(":t"), up ? high : low).exec();
        }
        own.close();
    });
    mover->start();
    MarcTextQuery query;
    query.title = u("책");
    int twice = 0, searches = 0;
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < 3000) {
        const MarcTextStore::Page page = store.searchPage(query, 50);
        QSet<qint64> seen;
        for (const MarcTextRow &r : page.rows)
            if (seen.contains(r.no))
                ++twice;
            else
                seen.insert(r.no);
        ++searches;
    }
    stop = true;
    mover->wait();
    delete mover;
    EXPECT_GT(searches, 0);
    EXPECT_EQ(twice, 0) << "in " << searches << " searches";
}

// An index dropped after the store's index list was read (it is kept a while): the search that
// named it asks the server again and is answered, instead of failing with error 1176.
TEST_F(SharedServer, AnIndexDroppedSinceTheListWasReadIsLookedForAgain)
{
    fill(400);
    exec(u("update MARCTEXT set AUTHOR = concat('저자 ', NO)"));
    MarcTextQuery query;
    query.author = u("저자 1");
    EXPECT_EQ(MarcTextStore(db).searchPage(query, 50, true).matches, 111); // 1, 10-19, 100-199
    exec(u("ALTER TABLE MARCTEXT DROP INDEX idx_MARCTEXT_AUTHOR_REGDATE"));
    try {
        EXPECT_EQ(MarcTextStore(db).searchPage(query, 50, true).matches, 111);
    } catch (const SqlError &e) {
        ADD_FAILURE() << e.code() << " " << e.message().toStdString();
    }
    exec(u("ALTER TABLE MARCTEXT ADD INDEX idx_MARCTEXT_AUTHOR_REGDATE (AUTHOR, REGDATE)"));
}

// Loaded again on a database already as it should be, the schema changes no table: it runs beside
// users' open transactions on the order book and the new-book list without waiting for them, by
// the program's upgrade and by the mariadb client alike. The two publication-date keys are made alike.
TEST_F(SharedServer, TheSchemaRunAgainLeavesCurrentTablesAlone)
{
    const QString name = QStringLiteral("order-book-user");
    {
        QSqlDatabase holder = addMysqlConnection(name, DbSettings::fromEnvironment());
        ensureOpen(holder);
        SqlStatement::run(holder, u("START TRANSACTION"));
        SqlStatement::run(holder, u("SELECT count(*) FROM OrderDetailMng"));
        SqlStatement::run(holder, u("SELECT count(*) FROM BookMng"));
        exec(u("SET SESSION lock_wait_timeout = 5"));
        QElapsedTimer took;
        took.start();
        for (const QString &statement : SchemaUpgrade::statements()) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << "\n" << statement.left(300).toStdString();
        }
        test::runAsRoot(u("SET SESSION lock_wait_timeout = 5;\n") + SchemaUpgrade::schemaText());
        EXPECT_LT(took.elapsed(), 4000);
        exec(u("SET SESSION lock_wait_timeout = DEFAULT"));
        SqlStatement::run(holder, u("COMMIT"));
        holder.close();
    }
    QSqlDatabase::removeDatabase(name);

    const auto expression = [&](const char *table, const char *column) {
        return scalar(QStringLiteral("SELECT GENERATION_EXPRESSION FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                                     " AND TABLE_NAME = '%1' AND COLUMN_NAME = '%2'")
                          .arg(QString::fromLatin1(table), QString::fromLatin1(column)))
            .toString();
    };
    const QString book = expression("BookMng", "pubdate_key");
    EXPECT_FALSE(book.isEmpty());
    EXPECT_EQ(expression("OrderDetailMng", "odpubdate_key").replace(u("`odpubdate`"), u("`pubdate`")), book);
}

// The schema's tables (and the version table) as SHOW CREATE TABLE gives them, the counters left out.
QMap<QString, QString> tableDefinitions(const QSqlDatabase &db)
{
    QMap<QString, QString> out;
    SqlStatement tables = SqlStatement::run(db, u("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"
                                                 " AND TABLE_TYPE = 'BASE TABLE'"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    static const QRegularExpression counter(QStringLiteral(" AUTO_INCREMENT=\\d+"));
    for (const QString &name : names) {
        SqlStatement q = SqlStatement::run(db, QStringLiteral("SHOW CREATE TABLE `%1`").arg(name));
        if (q.next())
            out.insert(name.toLower(), q.value(1).toString().remove(counter));
    }
    return out;
}

// The tables a schema file makes.
QStringList schemaTables(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression made(QStringLiteral("CREATE TABLE IF NOT EXISTS (\\w+)"));
    QStringList names;
    for (auto it = made.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

class OlderStore : public SharedServer {
protected:
    void TearDown() override
    {
        // The next test finds the database a fresh start makes.
        dropSchemaTables();
        runSqlFile(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"));
        SharedServer::TearDown();
    }
    void dropSchemaTables()
    {
        QStringList all = schemaTables(QStringLiteral(MOSSBANK_SOURCE_DIR "/db/schema.sql"))
                        + schemaTables(QStringLiteral(MOSSBANK_SOURCE_DIR "/tests/fixtures/schema_before_versions.sql"));
        all.removeDuplicates();
        for (const QString &t : all)
            exec(QStringLiteral("DROP TABLE IF EXISTS `%1`").arg(t));
    }
    // The database as the schema before versions were kept made it.
    void makeOlderStore()
    {
        dropSchemaTables();
        runSqlFile(QStringLiteral(MOSSBANK_SOURCE_DIR "/tests/fixtures/schema_before_versions.sql"));
    }
};

// Searched as found: a store made before the field indexes answers the author and publisher
// searches (the server chooses how) instead of failing with error 1176.
TEST_F(OlderStore, ASearchNamesNoIndexTheStoreLacks)
{
    makeOlderStore();
    exec(u("ALTER TABLE MARCTEXT DROP INDEX idx_MARCTEXT_AUTHOR_REGDATE, DROP INDEX idx_MARCTEXT_PUBLISHER_REGDATE"));
    fill(400);
    exec(u("update MARCTEXT set AUTHOR = concat('저자 ', NO), PUBLISHER = concat('출판 ', NO)"));
    const struct {
        const char *name;
        MarcTextQuery query;
    } cases[] = {
        {"author", {.author = u("저자 1")}},
        {"publisher", {.publisher = u("출판 1")}},
        {"title and author", {.title = u("책"), .author = u("저자 1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(MarcTextStore(db).searchPage(c.query, 50, true).matches, 111); // 1, 10-19, 100-199
        } catch (const SqlError &e) {
            ADD_FAILURE() << e.code() << " " << e.message().toStdString();
        }
    }
}

// Brought up at login: the version is kept on the server, the database ends as a fresh one is
// made (the rows stay), and a second login finds nothing to do.
TEST_F(OlderStore, TheUpgradeBringsItToWhatAFreshStartMakes)
{
    const QMap<QString, QString> fresh = tableDefinitions(db);
    ASSERT_EQ(SchemaUpgrade::serverVersion(db), SchemaUpgrade::programVersion());
    ASSERT_GT(SchemaUpgrade::programVersion(), 0);

    makeOlderStore();
    exec(u("ALTER TABLE MARCTEXT DROP INDEX idx_MARCTEXT_AUTHOR_REGDATE, DROP INDEX idx_MARCTEXT_PUBLISHER_REGDATE"));
    fill(10);
    EXPECT_EQ(SchemaUpgrade::serverVersion(db), 0);

    QList<std::pair<int, int>> steps;
    const SchemaUpgrade::Result r = SchemaUpgrade::bringUp(db, [&](int done, int total) { steps.append({done, total}); });
    EXPECT_EQ(r.outcome, SchemaUpgrade::Outcome::Upgraded) << r.error.toStdString();
    EXPECT_EQ(r.serverVersion, 0);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first().first, 0);
    EXPECT_EQ(steps.last().first, steps.last().second);
    EXPECT_EQ(SchemaUpgrade::serverVersion(db), SchemaUpgrade::programVersion());
    EXPECT_EQ(scalar(u("select count(*) from MARCTEXT")).toInt(), 10);

    const QMap<QString, QString> upgraded = tableDefinitions(db);
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(upgraded.value(it.key()), it.value());
    }

    const SchemaUpgrade::Result again = SchemaUpgrade::bringUp(db, [&](int, int) { ADD_FAILURE() << "ran again"; });
    EXPECT_EQ(again.outcome, SchemaUpgrade::Outcome::Current);
}

// An older store of 50 records (50 record pairs in the file store) brought up at login keeps every
// number it gave: the newest, deleted afterwards by an older program, is not given again. A number
// a program not yet updated then gives by largest + 1 (52), deleted by another user, is not given
// again either: the server records every delete where the upgrading account may make triggers, and
// this program's own deletes raise the mark everywhere. Where the account may not, the upgrade goes
// on without the triggers, and only a number an older program both gave and deleted comes back.
TEST_F(OlderStore, NumbersGivenBeforeTheUpgradeOrByAnOlderProgramNeverComeBack)
{
    test::runAsRoot(QStringLiteral(
        "CREATE USER IF NOT EXISTS 'notrigger'@'%' IDENTIFIED BY 'mossbank';"
        "CREATE USER IF NOT EXISTS 'notrigger'@'127.0.0.1' IDENTIFIED BY 'mossbank';"
        "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX, DROP ON mossbank.* TO 'notrigger'@'%';"
        "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER, INDEX, DROP ON mossbank.* TO 'notrigger'@'127.0.0.1';"));
    QSqlDatabase older = addMysqlConnection(QStringLiteral("older-program"), DbSettings::fromEnvironment());
    ensureOpen(older);
    const auto olderRun = [&](const QString &sql) { SqlStatement::run(older, sql); };
    MarcTextValues v;
    v.isbn = QStringLiteral("9788900000017");
    v.marc = u("245  $a새 책%");
    const auto fileEntry = [](int n) {
        MarcFileEntry e;
        e.isbn = QStringLiteral("97889000%1").arg(n, 5, 10, QLatin1Char('0'));
        e.record = QStringLiteral("record %1").arg(n);
        return e;
    };
    const struct {
        const char *name;
        bool mayMakeTriggers;
        bool deletedByThisProgram;
        qint64 next; // this program's number after 52 was deleted
    } cases[] = {
        {"triggers, an older program deletes", true, false, 53},
        {"triggers, this program deletes", true, true, 53},
        {"no trigger right, this program deletes", false, true, 53},
        {"no trigger right, an older program deletes", false, false, 52},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeOlderStore();
        for (const char *t : {"MARCFILE", "MARCSCH"}) {
            exec(QStringLiteral("DROP TRIGGER IF EXISTS %1_NUMBER_KEPT").arg(QLatin1String(t)));
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        }
        fill(50);
        exec(u("insert into MARCFILE (NO, ISBN, MARCFILE) select seq, concat('97889', lpad(seq, 8, '0')), 'x' from seq_1_to_50"));
        exec(u("insert into MARCSCH (NO, ISBN) select seq, concat('97889', lpad(seq, 8, '0')) from seq_1_to_50"));

        DbSettings account = DbSettings::fromEnvironment();
        if (!c.mayMakeTriggers)
            account.user = QStringLiteral("notrigger");
        QSqlDatabase login = addMysqlConnection(QStringLiteral("upgrading-login"), account);
        ensureOpen(login);
        const SchemaUpgrade::Result r = SchemaUpgrade::bringUp(login);
        login.close();
        login = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("upgrading-login"));
        ASSERT_EQ(r.outcome, SchemaUpgrade::Outcome::Upgraded) << r.error.toStdString();
        EXPECT_EQ(r.skipped.isEmpty(), c.mayMakeTriggers) << r.skipped.join(u'\n').toStdString();

        // The newest deleted by an older program: the next is 51, not 50.
        olderRun(u("delete from MARCTEXT where NO = 50"));
        olderRun(u("delete from MARCSCH where NO = 50"));
        olderRun(u("delete from MARCFILE where NO = 50"));
        EXPECT_EQ(MarcTextStore(db).insert(v, QStringLiteral("20261212"), QStringLiteral("A")), 51);
        EXPECT_EQ(MarcFileStore(db).createIfAbsent(fileEntry(51)).no, 51);

        // A program not yet updated stores the next book by largest + 1; another user deletes it.
        olderRun(u("insert into MARCTEXT (NO, ISBN, COMPANY, MARCFILE) select max(NO) + 1, '9788900000024', 'A', 'older 52' from MARCTEXT"));
        olderRun(u("insert into MARCFILE (NO, ISBN, MARCFILE) select max(NO) + 1, '9788900000024', 'older 52' from MARCFILE"));
        olderRun(u("insert into MARCSCH (NO, ISBN) values (52, '9788900000024')"));
        ASSERT_EQ(scalar(u("select max(NO) from MARCTEXT")).toLongLong(), 52);
        if (c.deletedByThisProgram) {
            EXPECT_EQ(MarcTextStore(older).remove(52, QStringLiteral("A"), QStringLiteral("older 52")), 1);
            EXPECT_EQ(MarcFileStore(older).deleteNumbers({52}), QList<qint64>{52});
        } else {
            olderRun(u("delete from MARCTEXT where NO = 52"));
            olderRun(u("delete from MARCSCH where NO = 52"));
            olderRun(u("delete from MARCFILE where NO = 52"));
        }
        EXPECT_EQ(MarcTextStore(db).insert(v, QStringLiteral("20261212"), QStringLiteral("A")), c.next);
        EXPECT_EQ(MarcFileStore(db).createIfAbsent(fileEntry(53)).no, c.next);
    }
    older.close();
    older = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("older-program"));
}

// A database whose account may not bring it up keeps no mark of the numbers given: this program still
// stores and deletes records there, numbering by the largest stored as the programs it was made for do.
TEST_F(OlderStore, ADatabaseNotYetBroughtUpStillStoresAndDeletesRecords)
{
    makeOlderStore();
    for (const char *t : {"MARCFILE", "MARCSCH"}) {
        exec(QStringLiteral("DROP TRIGGER IF EXISTS %1_NUMBER_KEPT").arg(QLatin1String(t)));
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    ASSERT_FALSE(numberMarkKept(db));
    fill(50);
    exec(u("insert into MARCFILE (NO, ISBN, MARCFILE) select seq, concat('97889', lpad(seq, 8, '0')), 'x' from seq_1_to_50"));
    exec(u("insert into MARCSCH (NO, ISBN) select seq, concat('97889', lpad(seq, 8, '0')) from seq_1_to_50"));
    MarcTextValues v;
    v.isbn = QStringLiteral("9788900000017");
    v.marc = u("245  $a새 책%");
    MarcFileEntry e;
    e.isbn = QStringLiteral("9788900000512");
    e.record = QStringLiteral("record 51");
    EXPECT_EQ(MarcTextStore(db).insert(v, QStringLiteral("20261212"), QStringLiteral("A")), 51);
    EXPECT_EQ(MarcFileStore(db).createIfAbsent(e).no, 51);
    EXPECT_EQ(MarcTextStore(db).remove(51, QStringLiteral("A"), v.marc), 1);
    EXPECT_EQ(MarcFileStore(db).deleteNumbers({51}), QList<qint64>{51});
    EXPECT_EQ(scalar(u("select count(*) from MARCTEXT where NO = 51")).toLongLong(), 0);
    EXPECT_EQ(scalar(u("select count(*) from MARCFILE where NO = 51")).toLongLong(), 0);
    EXPECT_FALSE(numberMarkKept(db));
}

// A table another user's transaction holds: the upgrade waits a few seconds for it, then the login
// goes on without the upgrade (the version stays, the connection's own lock waits as they were), and
// a later login brings it up.
TEST_F(OlderStore, TheUpgradeWaitsAFewSecondsForATableInUse)
{
    makeOlderStore();
    const qint64 lockWait = scalar(u("SELECT @@SESSION.lock_wait_timeout")).toLongLong();
    const QString name = QStringLiteral("order-book-user");
    QSqlDatabase holder = addMysqlConnection(name, DbSettings::fromEnvironment());
    ensureOpen(holder);
    SqlStatement id = SqlStatement::run(holder, u("SELECT CONNECTION_ID()"));
    ASSERT_TRUE(id.next());
    const qint64 holderId = id.value(0).toLongLong();
    SqlStatement::run(holder, u("START TRANSACTION"));
    SqlStatement::run(holder, u("SELECT count(*) FROM OrderDetailMng"));
    // Whatever the upgrade does, the order book is let go after 20 s.
    std::atomic<bool> done = false;
    QThread *letGo = QThread::create([&] {
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < 20000)
            QThread::msleep(20);
        if (done)
            return;
        QSqlDatabase own = threadConnection(QStringLiteral("let-go"), DbSettings::fromEnvironment());
        SqlStatement::run(own, QStringLiteral("KILL %1").arg(holderId));
        own.close();
    });
    letGo->start();
    QElapsedTimer took;
    took.start();
    const SchemaUpgrade::Result r = SchemaUpgrade::bringUp(db);
    const qint64 ms = took.elapsed();
    done = true;
    letGo->wait();
    delete letGo;
    EXPECT_EQ(r.outcome, SchemaUpgrade::Outcome::TableInUse) << r.error.toStdString();
    EXPECT_LT(ms, (SchemaUpgrade::tableLockWaitSeconds() + 3) * 1000);
    EXPECT_EQ(SchemaUpgrade::serverVersion(db), 0);
    EXPECT_EQ(scalar(u("SELECT @@SESSION.lock_wait_timeout")).toLongLong(), lockWait);
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(SchemaUpgrade::bringUp(db).outcome, SchemaUpgrade::Outcome::Upgraded);
}

// One program at a time: while another holds the upgrade's lock a login goes on without waiting
// and changes nothing.
TEST_F(OlderStore, ALoginFindingTheUpgradeUnderWayGoesOn)
{
    makeOlderStore();
    QSqlDatabase other = addMysqlConnection(QStringLiteral("upgrading-program"), DbSettings::fromEnvironment());
    ensureOpen(other);
    {
        SqlNamedLock held(other, SchemaUpgrade::lockName());
        const SchemaUpgrade::Result r = SchemaUpgrade::bringUp(db, [&](int, int) { ADD_FAILURE() << "ran beside the holder"; });
        EXPECT_EQ(r.outcome, SchemaUpgrade::Outcome::Busy);
        EXPECT_EQ(SchemaUpgrade::serverVersion(db), 0);
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("upgrading-program"));
    EXPECT_EQ(SchemaUpgrade::bringUp(db).outcome, SchemaUpgrade::Outcome::Upgraded);
}

} // namespace
