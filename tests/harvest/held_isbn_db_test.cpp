// The held-ISBN check against INFO_BOOK on the test server: either form held blanks the line, a
// row without an ISBN blanks nothing, a server that is gone is an error, not an empty answer.
#include "harvest/model/bookstore_lists.h"
#include "platform/sql_error.h"
#include "platform/sql_statement.h"
#include "tests/support/test_database.h"

using namespace mossbank;

namespace {

class HeldIsbnTest : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        clearTables({"INFO_BOOK"});
        int no = 1;
        const char *const isbns[] = {"8912345672", "9788900000011", "", nullptr, "0", "890000008x", "9788900000016"};
        for (const char *isbn : isbns)
            SqlStatement(db, QStringLiteral("INSERT INTO INFO_BOOK (IBNO, T_020_A_ISBN) VALUES (:NO, :ISBN)"))
                .bind(QStringLiteral("NO"), no++)
                .bind(QStringLiteral("ISBN"), isbn ? QVariant(QString::fromLatin1(isbn)) : QVariant())
                .exec();
    }
    void TearDown() override
    {
        clearTables({"INFO_BOOK"});
        DatabaseTest::TearDown();
    }
    QList<int> held(const QStringList &lines, int chunk)
    {
        QList<int> all;
        int calls = 0;
        HeldIsbnCheck::run(db, lines, [&](const QList<int> &h) { all << h; ++calls; }, chunk);
        EXPECT_LE(calls, (lines.size() + chunk - 1) / chunk);
        return all;
    }
};

} // namespace

TEST_F(HeldIsbnTest, EitherFormHeldBlanksTheLine)
{
    const QStringList lines = {
        "9788912345679",  // 0: its ten-character form is held
        "8900000012",     // 1: its thirteen-character form (9788900000016) is held
        "9791162240144",  // 2: no ten-character form, not held: a row without ISBN must not match
        "12345abcde",     // 3: no other form ("0"), not held: the row "0" must not match
        "",               // 4
        " 9788900000011 ",// 5: held as typed
        "9788900000085",  // 6: held as 890000008X, lower-case in the table
        "0",              // 7: the line itself is "0": held as written
    };
    for (int chunk : {1, 3, 500})
        EXPECT_EQ(held(lines, chunk), QList<int>({0, 1, 5, 6, 7})) << chunk;
}

TEST_F(HeldIsbnTest, ALostServerIsAnError)
{
    QSqlDatabase gone = QSqlDatabase::cloneDatabase(db, QStringLiteral("held-gone"));
    gone.setPort(1); // nothing listens there
    {
        EXPECT_THROW(HeldIsbnCheck::run(gone, {"9788912345679"}, [](const QList<int> &) {}), std::exception);
    }
    gone = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("held-gone"));
}
