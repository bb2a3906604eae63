// The error report against the real server: the server's errors and the data-access layer's.
#include "marclist/exception_reporter.h"
#include "platform/sql_statement.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;

// Runs small actions against a probe table on the server and checks the report describeException
// makes of what they throw. The fixture creates and empties the table before each test, and
// reportOf turns a throwing action into a report to compare. The server's own errors come out
// under the unexpected caption in the server's wording, while a wrong field or parameter name gets
// the data-access caption.
class MarcListExceptionReportDb : public test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        exec(QStringLiteral("create table if not exists report_probe (NO int primary key, TITLE varchar(40))"));
        clearTables({QStringLiteral("report_probe")});
    }

    ExceptionReport reportOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (...) {
            return describeException(std::current_exception());
        }
        ADD_FAILURE() << "nothing was thrown";
        return {};
    }
};

TEST_F(MarcListExceptionReportDb, ServerErrorsAreUnexpectedAndFieldErrorsAreDataAccessErrors)
{
    // Only defined here: the first call stores key 1, and the second, inside reportOf, breaks the
    // primary key.
    const auto insert = [this] {
        SqlStatement(db, QStringLiteral("insert into report_probe (NO, TITLE) values (:NO, :TITLE)"))
            .bind(QStringLiteral(":NO"), 1)
            .bind(QStringLiteral(":TITLE"), QStringLiteral("광장"))
            .exec();
    };
    insert();

    const ExceptionReport duplicate = reportOf(insert);
    EXPECT_EQ(duplicate.caption, QStringLiteral("예기치 않은 에러"));
    EXPECT_TRUE(duplicate.message.contains(QStringLiteral("Duplicate entry"))) << duplicate.message.toStdString();
    EXPECT_FALSE(duplicate.code.has_value());

    const ExceptionReport missingColumn = reportOf(
        [this] { SqlStatement::run(db, QStringLiteral("select NOPE from report_probe")); });
    EXPECT_EQ(missingColumn.caption, QStringLiteral("예기치 않은 에러"));
    EXPECT_TRUE(missingColumn.message.contains(QStringLiteral("NOPE")));

    const ExceptionReport missingField = reportOf([this] {
        SqlStatement s = SqlStatement::run(db, QStringLiteral("select NO, TITLE from report_probe"));
        // A failed ASSERT leaves only this lambda; reportOf then sees a normal return and adds its
        // own failure.
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.text(QStringLiteral("TITLE")), QStringLiteral("광장"));
        s.text(QStringLiteral("AUTHOR"));
    });
    EXPECT_EQ(missingField.caption, QStringLiteral("DB 에러"));
    EXPECT_EQ(missingField.message, QStringLiteral("데이터베이스에서 에러 발생."));

    const ExceptionReport unknownParameter = reportOf([this] {
        // Parameter names are matched by case, so :no is not :NO. The statement is never executed;
        // the error comes from the bind itself.
        SqlStatement(db, QStringLiteral("select NO from report_probe where NO = :NO")).bind(QStringLiteral(":no"), 1);
    });
    EXPECT_EQ(unknownParameter.caption, QStringLiteral("DB 에러"));
}

} // namespace
