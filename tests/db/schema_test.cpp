// The shared server's tables as db/schema.sql makes them, and the demo data of db/demo.sql.
#include "tests/support/test_database.h"

#include "platform/sql_error.h"
#include "platform/sql_statement.h"
#include "tests/support/print_to.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using mossbank::SqlError;
using mossbank::SqlStatement;

namespace {

// SchemaTest empties these tables before and after each test, so a table that a test writes to has
// to be listed or its rows reach the next test. The list also supplies the _AUTHORCODE tables to
// the key check and the lower bound for the table count.
const QStringList kAllTables = {
    QStringLiteral("VERSION"), QStringLiteral("CARTER_AUTHORCODE"), QStringLiteral("JANGILSE_AUTHORCODE"),
    QStringLiteral("ORIENT_AUTHORCODE"), QStringLiteral("LEEJAESHUL2_AUTHORCODE"),
    QStringLiteral("LEEJAESHUL5_AUTHORCODE"), QStringLiteral("LEEJAESHUL6_AUTHORCODE"),
    QStringLiteral("FIRST_CHAR_AUTHORCODE"), QStringLiteral("MOSSBANK_USER"), QStringLiteral("MOSSBANK_USER_PRG"),
    QStringLiteral("MOSSBANK_USER_HISTORY"), QStringLiteral("MOSSBANK_Req_User"), QStringLiteral("USER_INFO_C"),
    QStringLiteral("DLSMng"), QStringLiteral("MARCTEXT"), QStringLiteral("MARCTEMP"), QStringLiteral("projectMng"),
    QStringLiteral("project_excel"), QStringLiteral("project_tmpMarc"), QStringLiteral("CONVERT_DDC_LC"),
    QStringLiteral("OrderDetailMng")};

class SchemaTest : public mossbank::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp only leaves that function, so it has to be asked
        // for before the tables are touched.
        DatabaseTest::SetUp();
        if (!HasFatalFailure())
            clearTables(kAllTables);
    }
    void TearDown() override
    {
        // TearDown runs even after a SetUp that failed, so the connection may not be open here.
        if (db.isOpen())
            clearTables(kAllTables);
        DatabaseTest::TearDown();
    }

    // Column names of an index, in key order (table names are stored in lower case).
    QStringList indexColumns(const QString &table, const QString &index)
    {
        // An index that does not exist gives an empty list, which then fails the comparison with
        // the expected columns. database() keeps other schemas on the same server out of the
        // answer.
        SqlStatement s(db, QStringLiteral(
            "select COLUMN_NAME from information_schema.STATISTICS where TABLE_SCHEMA = database() "
            "and TABLE_NAME = lower(:t) and INDEX_NAME = :i order by SEQ_IN_INDEX"));
        s.bind(QStringLiteral("t"), table).bind(QStringLiteral("i"), index).exec();
        QStringList out;
        while (s.next())
            out << s.value(0).toString();
        return out;
    }

    // True when some index of the table starts with the column (a search or join can use it).
    bool leadsAnIndex(const QString &table, const QString &column)
    {
        // An index over two columns counts for its first column only, because the server cannot
        // look up by the second one alone.
        SqlStatement s(db, QStringLiteral(
            "select count(*) from information_schema.STATISTICS where TABLE_SCHEMA = database() "
            "and TABLE_NAME = lower(:t) and COLUMN_NAME = :c and SEQ_IN_INDEX = 1"));
        s.bind(QStringLiteral("t"), table).bind(QStringLiteral("c"), column).exec();
        return s.next() && s.value(0).toInt() > 0;
    }

    QStringList columnInfo(const QString &table, const QString &column)
    {
        // Callers pick the parts by position: 0 is the type, 1 the collation, 2 the extra
        // attributes. An unknown column gives an empty list, and value(n) on that returns an empty
        // string where an index operator would run out of range.
        SqlStatement s(db, QStringLiteral(
            "select DATA_TYPE, COLLATION_NAME, EXTRA from information_schema.COLUMNS where TABLE_SCHEMA = database() "
            "and TABLE_NAME = lower(:t) and COLUMN_NAME = :c"));
        s.bind(QStringLiteral("t"), table).bind(QStringLiteral("c"), column).exec();
        if (!s.next())
            return {};
        return {s.value(0).toString(), s.value(1).toString(), s.value(2).toString()};
    }
};

TEST_F(SchemaTest, TablesHaveTheirKeysIndexesAndCollations)
{
    // Table -> primary key; numbered tables keep the number as key, tables whose numbers repeat
    // get a surrogate.
    const struct { const char *table; const char *key; bool serverMade; } keys[] = {
        {"VERSION", "TARGET", false},
        {"MOSSBANK_USER", "NO", false},
        {"MOSSBANK_USER_PRG", "NO", false},
        {"MOSSBANK_USER_HISTORY", "NO", true},
        {"MOSSBANK_Req_User", "no", true},
        {"USER_INFO_C", "NO", false},
        {"DLSMng", "idx", true},
        {"MARCTEXT", "NO", false},
        {"MARCTEMP", "id", true},
        {"projectMng", "no", false},
        {"project_excel", "id", true},
        {"project_tmpMarc", "id", true},
        {"CONVERT_DDC_LC", "NO", false},
    };
    // The auto_increment flag is checked both ways: MARCTEXT must not have it, since its NO comes
    // with the insert, just as MARCTEMP must have it on id.
    for (const auto &k : keys) {
        const QString table = QString::fromLatin1(k.table);
        EXPECT_EQ(indexColumns(table, QStringLiteral("PRIMARY")), QStringList{QString::fromLatin1(k.key)}) << k.table;
        EXPECT_EQ(columnInfo(table, QString::fromLatin1(k.key)).value(2).contains(QStringLiteral("auto_increment")),
                  k.serverMade) << k.table;
    }
    EXPECT_EQ(indexColumns(QStringLiteral("projectMng"), QStringLiteral("idx_projectMng_projectCode")),
              QStringList{QStringLiteral("projectCode")});

    for (const QString &t : kAllTables) {
        if (!t.endsWith(QStringLiteral("_AUTHORCODE")))
            continue;
        // The index name is built from the table name, so renaming such a table means renaming its
        // index as well.
        EXPECT_EQ(indexColumns(t, QStringLiteral("idx_%1_gubun").arg(t)), QStringList{QStringLiteral("gubun")})
            << t.toStdString();
        // Under utf8mb4_bin 'a' and 'A' are separate keys, while in the Carter table they are the
        // same one.
        const QString collation = t == QStringLiteral("CARTER_AUTHORCODE") ? QStringLiteral("utf8mb4_general_ci")
                                                                            : QStringLiteral("utf8mb4_bin");
        EXPECT_EQ(columnInfo(t, QStringLiteral("gubun")).value(1), collation) << t.toStdString();
    }

    // Record text: binary, and room for more than 64 KiB.
    for (const auto &[table, column] : {std::pair{"MARCTEXT", "MARCFILE"}, std::pair{"MARCTEMP", "MARCFILE"},
                                        std::pair{"project_tmpMarc", "marctext"}}) {
        // Type and collation are checked apart: a TEXT column holds at most 65,535 bytes, and a
        // case-insensitive collation would treat texts that differ only in case as equal.
        const QStringList info = columnInfo(QString::fromLatin1(table), QString::fromLatin1(column));
        EXPECT_EQ(info.value(0), QStringLiteral("mediumtext")) << table;
        EXPECT_EQ(info.value(1), QStringLiteral("utf8mb4_bin")) << table;
    }

    // Stamped date-times are DATETIME so that "not yet" can be NULL.
    for (const auto &[table, column] :
         {std::pair{"MOSSBANK_USER_PRG", "LASTLOGIN"}, std::pair{"MOSSBANK_USER_HISTORY", "INSDATE"},
          std::pair{"MOSSBANK_USER_HISTORY", "EDITDATE"}, std::pair{"projectMng", "regdate"},
          std::pair{"project_tmpMarc", "firstregdate"}, std::pair{"project_tmpMarc", "modifydate"}})
        EXPECT_EQ(columnInfo(QString::fromLatin1(table), QString::fromLatin1(column)).value(0),
                  QStringLiteral("datetime")) << table << "." << column;

    // Columns that searches filter or join on.
    const struct { const char *table; const char *column; } searched[] = {
        {"MARCTEXT", "ISBN"}, {"MARCTEXT", "COMPANY"}, {"MARCTEXT", "REGDATE"},
        {"MOSSBANK_USER", "OFFICECODE"}, {"MOSSBANK_USER_PRG", "OFFICECODE"}, {"MOSSBANK_USER_PRG", "ID"},
        {"MOSSBANK_USER_HISTORY", "OFFICECODE"}, {"USER_INFO_C", "OFFICECODE"}, {"USER_INFO_C", "ID"},
        {"DLSMng", "officecode"}, {"MARCTEMP", "OFFICECODE"}, {"MARCTEMP", "LISTNUM"}, {"MARCTEMP", "USERID"},
        {"projectMng", "companycode"}, {"project_excel", "projectcode"}, {"project_tmpMarc", "projectcode"},
        {"CONVERT_DDC_LC", "DDC"}, {"CONVERT_DDC_LC", "LC"},
    };
    for (const auto &s : searched)
        EXPECT_TRUE(leadsAnIndex(QString::fromLatin1(s.table), QString::fromLatin1(s.column)))
            << s.table << "." << s.column;

    // Everything else compares case-insensitively.
    SqlStatement t = SqlStatement::run(db, QStringLiteral(
        "select TABLE_NAME, TABLE_COLLATION from information_schema.TABLES where TABLE_SCHEMA = database()"));
    // Counting guards against an empty result, for which the loop would check nothing and pass.
    // The collation read here is the default of the table, so it is utf8mb4_general_ci even for
    // MARCTEXT, whose MARCFILE column has its own.
    int tables = 0;
    while (t.next()) {
        ++tables;
        EXPECT_EQ(t.value(1).toString(), QStringLiteral("utf8mb4_general_ci")) << t.value(0).toString().toStdString();
    }
    // Not an equality, so the schema may hold tables that this file does not list.
    EXPECT_GE(tables, kAllTables.size());
}

TEST_F(SchemaTest, VersionTableAnswersUnderEitherSpelling)
{
    exec(QStringLiteral("insert into VERSION (TARGET, VERSION) values ('marc', '1001')"));
    // The three spellings reach one table only where the server ignores the case of table names,
    // which depends on its lower_case_table_names setting. The third statement also needs TARGET
    // to compare without case, as 'marc' was stored, and reading "version" must work however the
    // statement spells the column.
    for (const QString &sql : {QStringLiteral("select version from version where TARGET = 'marc'"),
                               QStringLiteral("select VERSION from VERSION where target = 'marc'"),
                               QStringLiteral("select * from Version where TARGET = 'MARC'")}) {
        SqlStatement s = SqlStatement::run(db, sql);
        ASSERT_TRUE(s.next()) << sql.toStdString();
        EXPECT_EQ(s.text(QStringLiteral("version")), QStringLiteral("1001")) << sql.toStdString();
    }
}

TEST_F(SchemaTest, RecordTextComesBackWholeAndExact)
{
    // Hangul, Hanja, an em dash and a character outside the BMP, in lines ending CR LF; then the
    // same over 64 KiB (a TEXT column would refuse it or, without strict mode, cut it).
    const QString line = QStringLiteral("245 10$a한국의 역사 漢字—$d홍길동 \U0001F600%\r\n");
    QString big = QStringLiteral("000 00000nam  2200000 c 4500%\r\n");
    // Measured in UTF-8 bytes because the column limits are in bytes, and a Hangul syllable takes
    // three. 200 * 1024 is 204,800, about three times what a TEXT column can hold.
    while (big.toUtf8().size() <= 200 * 1024)
        big += line;
    const QString small = QStringLiteral("000 00000nam  2200000 c 4500%\r\n") + line;

    // In each pair the insert and the select belong together: the select finds its row by the
    // fixed value that the insert writes, and only the record text is bound.
    const struct { const char *insert; const char *select; } stores[] = {
        {"insert into MARCTEXT (NO, ISBN, MARCFILE) values (1, '9788900000001', :m)",
         "select MARCFILE, octet_length(MARCFILE) from MARCTEXT where NO = 1"},
        {"insert into MARCTEMP (NUM, MARCFILE) values (1, :m)",
         "select MARCFILE, octet_length(MARCFILE) from MARCTEMP where NUM = 1"},
        {"insert into project_tmpMarc (no, projectcode, marctext) values (1, 'hs_1', :m)",
         "select marctext, octet_length(marctext) from project_tmpMarc where projectcode = 'hs_1'"},
    };
    for (const QString &text : {small, big}) {
        for (const auto &store : stores) {
            // The same fixed numbers are inserted for the small and the big text. Without
            // clearing, the second insert into MARCTEXT would hit its primary key, and in MARCTEMP
            // the select could return the row of the first text.
            clearTables({QStringLiteral("MARCTEXT"), QStringLiteral("MARCTEMP"), QStringLiteral("project_tmpMarc")});
            SqlStatement ins(db, QString::fromLatin1(store.insert));
            ins.bind(QStringLiteral("m"), text).exec();
            SqlStatement s = SqlStatement::run(db, QString::fromLatin1(store.select));
            ASSERT_TRUE(s.next()) << store.select;
            // octet_length counts on the server. A wrong character set on the connection could
            // garble the text on the way in and undo it on the way back, and the byte count would
            // still differ.
            EXPECT_EQ(s.value(1).toLongLong(), text.toUtf8().size()) << store.select;
            const QString back = s.value(0).toString();
            EXPECT_EQ(back.size(), text.size()) << store.select;
            // Compared as a bool, so that a mismatch does not print two texts of some 200 KiB
            // each.
            EXPECT_TRUE(back == text) << store.select;
        }
    }
}

TEST_F(SchemaTest, StrictModeRefusesOverLongValues)
{
    // Each length is one over the limit of its column, for example 401 for an ITITLE of 400.
    const struct { const char *sql; int length; } cases[] = {
        {"insert into MARCTEXT (NO, ITITLE) values (7, :v)", 401},
        {"insert into MOSSBANK_USER_PRG (NO, ID) values (7, :v)", 51},
        {"insert into MOSSBANK_USER (NO, REGDATE) values (7, :v)", 9},
        {"insert into projectMng (no, projectCode, ProjectName) values (7, 'hs_7', :v)", 201},
    };
    for (const auto &c : cases) {
        SqlStatement s(db, QString::fromLatin1(c.sql));
        // U+AC00 takes three bytes in UTF-8, so this also shows that the limits count characters:
        // 400 of them are 1,200 bytes and still fit.
        s.bind(QStringLiteral("v"), QString(c.length, QChar(0xAC00)));
        try {
            s.exec();
            ADD_FAILURE() << "accepted: " << c.sql;
        } catch (const SqlError &e) {
            // 1406 is the server's code for data too long for a column. Another code would mean
            // that the insert failed for some other reason.
            EXPECT_EQ(e.code(), 1406) << c.sql << ": " << e.message().toStdString();
        }
        // One character less fits.
        SqlStatement fits(db, QString::fromLatin1(c.sql));
        // The same key 7 can be used again because the refused insert left no row behind.
        fits.bind(QStringLiteral("v"), QString(c.length - 1, QChar(0xAC00)));
        EXPECT_NO_THROW(fits.exec()) << c.sql;
    }
}

TEST_F(SchemaTest, LoginFindsTheIdWhateverItsCase)
{
    exec(QStringLiteral("insert into MOSSBANK_USER (NO, OFFICECODE, OFFICEDEPT, ADMIN_LEVEL) values (1, 'c1', 'Co', '5')"));
    exec(QStringLiteral("insert into MOSSBANK_USER_PRG (NO, ID, PASSWORD, NAME, OFFICECODE, TOOLNAME) values "
                        "(1, 'Kim', 'Secret1', 'K', 'c1', 'M'), (2, 'lee', 'pw', 'L', 'c1', 'D')"));
    // ID and PASSWORD are compared under the case-insensitive collation, so the server matches
    // more loosely than the stored text. ADMIN_LEVEL belongs to the company row, joined over
    // OFFICECODE, so an account whose company is absent from MOSSBANK_USER would not be found at
    // all.
    const QString login = QStringLiteral(
        "select A.ID, A.PASSWORD, B.ADMIN_LEVEL from MOSSBANK_USER_PRG A, MOSSBANK_USER B "
        "where A.ID = :id and A.PASSWORD = :pw and A.OFFICECODE=B.OFFICECODE and A.TOOLNAME='M' ");
    const struct { const char *id; const char *pw; bool found; } cases[] = {
        {"kim", "secret1", true},   // the boxes force lower case; the stored text keeps its case
        {"KIM", "Secret1", true},
        {"kim ", "secret1", true},  // trailing blanks do not count in the comparison
        {"kim", "secret", false},
        {"lee", "pw", false},       // another tool's account
    };
    for (const auto &c : cases) {
        SqlStatement s(db, login);
        s.bind(QStringLiteral("id"), QString::fromLatin1(c.id)).bind(QStringLiteral("pw"), QString::fromLatin1(c.pw));
        s.exec();
        // Fatal, because the values below can only be read when a row was fetched.
        ASSERT_EQ(s.next(), c.found) << c.id << "/" << c.pw;
        if (c.found) {
            // The stored values come back as stored, for the program's exact password check.
            EXPECT_EQ(s.text(QStringLiteral("ID")), QStringLiteral("Kim"));
            EXPECT_EQ(s.text(QStringLiteral("PASSWORD")), QStringLiteral("Secret1"));
            EXPECT_EQ(s.text(QStringLiteral("ADMIN_LEVEL")), QStringLiteral("5"));
        }
    }
}

TEST_F(SchemaTest, AuthorMarkKeysAreExactAndOrderedByCode)
{
    // This insert already needs the binary collation: the index on gubun refuses duplicates, and
    // without regard to case 'a' and 'A' would collide.
    exec(QStringLiteral("insert into JANGILSE_AUTHORCODE (gubun, code) values ('a', '1'), ('A', '2'), ('B', '3'), ('가', '4')"));
    SqlStatement one = SqlStatement::run(db, QStringLiteral("select code from JANGILSE_AUTHORCODE where gubun = 'a'"));
    ASSERT_TRUE(one.next());
    EXPECT_EQ(one.text(QStringLiteral("code")), QStringLiteral("1"));
    // A second row would mean that 'A' matched as well.
    EXPECT_FALSE(one.next());

    SqlStatement all = SqlStatement::run(db, QStringLiteral("select gubun from JANGILSE_AUTHORCODE order by gubun"));
    QStringList order;
    while (all.next())
        order << all.value(0).toString();
    // The order is by code point: A is U+0041, B U+0042, a U+0061 and 가 U+AC00. A case-insensitive
    // order would put a next to A, before B.
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("가")}));

    try {
        SqlStatement::run(db, QStringLiteral("insert into JANGILSE_AUTHORCODE (gubun, code) values ('a', '9')"));
        ADD_FAILURE() << "a second row for one key was accepted";
    } catch (const SqlError &e) {
        EXPECT_TRUE(e.isDuplicateKey()) << e.message().toStdString();
    }
}

TEST_F(SchemaTest, ServerNumbersNotesAndSchoolsAndLeavesEditDateEmpty)
{
    // Neither insert names the key column, so the number must come from the server. Only the order
    // of the two numbers is checked, so the counter may start anywhere.
    for (const char *insert : {"insert into MOSSBANK_USER_HISTORY (OFFICECODE, HISTORY, INSDATE) values ('c1', 'n', now())",
                               "insert into DLSMng (school, officecode) values ('s', 'c1')"}) {
        const qint64 first = SqlStatement::run(db, QString::fromLatin1(insert)).lastInsertId().toLongLong();
        const qint64 second = SqlStatement::run(db, QString::fromLatin1(insert)).lastInsertId().toLongLong();
        EXPECT_GT(first, 0) << insert;
        EXPECT_GT(second, first) << insert;
    }
    // Two, because the insert for notes ran twice and left EDITDATE out both times.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_HISTORY where EDITDATE is null")).toInt(), 2);
    // A "not yet" date-time is NULL; the empty text is refused under strict mode.
    try {
        // Acts on the two notes inserted above, so they have to be there for the empty text to be
        // refused.
        SqlStatement::run(db, QStringLiteral("update MOSSBANK_USER_HISTORY set EDITDATE = ''"));
        ADD_FAILURE() << "an empty date-time was accepted";
    } catch (const SqlError &e) {
        // 1292 is the server's code for an incorrect date-time value.
        EXPECT_EQ(e.code(), 1292) << e.message().toStdString();
    }
}

TEST_F(SchemaTest, DemoDataLoadsTwiceAndItsUserLogsInAtLevelNine)
{
    const QString demo = QStringLiteral(MOSSBANK_SOURCE_DIR "/db/demo.sql");
    // Loading twice shows that the script can be run again over its own rows. It must neither stop
    // on a key that is already there nor add rows a second time, which the counts of 3 below would
    // reveal.
    runSqlFile(demo);
    runSqlFile(demo);
    // A fatal failure inside runSqlFile does not end this test by itself, and the counts would
    // mean little on half-loaded data.
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER")).toInt(), 3); // the maker, a delivering and an ordering company
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from MOSSBANK_USER_PRG")).toInt(), 3);

    // Joins account and company like the login test does, so it also proves that the demo account
    // has a matching company row, from which level 9 is read.
    SqlStatement s(db, QStringLiteral(
        "select A.ID, A.PASSWORD, B.ADMIN_LEVEL, A.NAME, A.OFFICECODE, A.OFFICEDEPT from MOSSBANK_USER_PRG A, "
        "MOSSBANK_USER B where A.ID = :id and A.PASSWORD = :pw and A.OFFICECODE=B.OFFICECODE and A.TOOLNAME='M' "));
    s.bind(QStringLiteral("id"), QStringLiteral("demo")).bind(QStringLiteral("pw"), QStringLiteral("demo1234")).exec();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(QStringLiteral("PASSWORD")), QStringLiteral("demo1234"));
    EXPECT_EQ(s.text(QStringLiteral("ADMIN_LEVEL")), QStringLiteral("9"));
    EXPECT_FALSE(s.text(QStringLiteral("OFFICECODE")).isEmpty());

    // The updater must not see the demo server as newer than the program built from this tree.
    EXPECT_EQ(scalar(QStringLiteral("select version from version where TARGET = 'marc'")).toString(),
              QStringLiteral(MOSSBANK_TEST_VERSION).remove(QLatin1Char('.')));
    // A count of 2 stands for one row per target, as TARGET is the primary key of VERSION.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from VERSION where TARGET in ('dupchk', 'stockmng')")).toInt(), 2);
}

} // namespace
