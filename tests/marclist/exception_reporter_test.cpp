// The error report: one box per kind of error, in the order the kinds are tested.
#include "marclist/exception_reporter.h"
#include "platform/error_kinds.h"
#include "platform/sql_error.h"
#include "platform/widgets/application.h"
#include "tests/support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

using namespace mossbank;
using mossbank::test::scriptedDialogs;

// Checks how a thrown error becomes a report and then dialog boxes. An error value is wrapped in
// an exception_ptr, describeException turns that into a caption, a message and an optional code,
// and MyException shows the result through the current dialogs. A table covers the kinds of error,
// and further tests cover the beep and the order of boxes, the cut at 255 and dialogs that
// themselves throw. The dialogs and the error reporter are set globally, so the last test resets
// both after use.
template <class E>
std::exception_ptr thrown(E e)
{
    return std::make_exception_ptr(std::move(e));
}

const QString kEngine = QStringLiteral("데이터베이스 엔진 에러");
const QString kCalc = QStringLiteral("계산 에러");
const QString kUnexpected = QStringLiteral("예기치 않은 에러");

// The standard range, overflow and underflow errors derive from runtime_error, as a plain file
// error may be. They get their own texts only if they are tested before the general case, which
// would show what() under the unexpected caption.
TEST(MarcListExceptionReport, KindsCaptionsAndTexts)
{
    // The first engine code decides. {9729, 1} gives the duplicate-key text, but {10241, 9729}
    // keeps the error's own message and reports 10241, although a listed code follows it.
    const struct {
        const char *name;
        std::exception_ptr error;
        QString caption;
        QString message;
        // Filled only for an engine error whose first code has no text of its own. A server
        // error's number, such as 1062, is not passed on.
        std::optional<int> code;
    } cases[] = {
        {"EngineDuplicateKey", thrown(DbEngineError(QStringLiteral("Key violation"), {9729, 1})), kEngine,
         QStringLiteral("키값이 중복되었습니다."), {}},
        {"EngineNoTable", thrown(DbEngineError(QStringLiteral("x"), {10024})), kEngine,
         QStringLiteral("테이블이 존재하지 않습니다."), {}},
        {"EngineReservedWord", thrown(DbEngineError(QStringLiteral("x"), {10770})), kEngine,
         QStringLiteral("예약어를 잘못 사용 했습니다. 구문이 맞나 확인하십시오."), {}},
        {"EngineNoField", thrown(DbEngineError(QStringLiteral("x"), {11848})), kEngine,
         QStringLiteral("테이블에 해당 필드가 없습니다."), {}},
        {"EngineOtherCode", thrown(DbEngineError(QStringLiteral("Lock timeout"), {10241, 9729})), kEngine,
         QStringLiteral("Lock timeout"), 10241},
        {"EngineWithoutCodes", thrown(DbEngineError(QStringLiteral("Engine failed"), {})), kEngine,
         QStringLiteral("Engine failed"), {}},
        {"DataAccess", thrown(DbError(QStringLiteral("Field 'X' not found"))), QStringLiteral("DB 에러"),
         QStringLiteral("데이터베이스에서 에러 발생."), {}},
        {"BindNameNotInStatement", thrown(SqlUsageError(QStringLiteral("Parameter :X is not in the statement"))),
         QStringLiteral("DB 에러"), QStringLiteral("데이터베이스에서 에러 발생."), {}},
        {"InputFormat", thrown(InputFormatError(QStringLiteral("mask"))), QStringLiteral("입력 에러"),
         QStringLiteral("입력 형식이 맞지 않습니다."), {}},
        {"DivisionByZero", thrown(DivisionByZero()), kCalc, QStringLiteral("0으로 나눌 수 없습니다."), {}},
        {"Range", thrown(std::range_error("r")), kCalc, QStringLiteral("범위를 초과햇습니다."), {}},
        {"Overflow", thrown(std::overflow_error("o")), kCalc, QStringLiteral("오브플로우가 발생했습니다."), {}},
        {"Underflow", thrown(std::underflow_error("u")), kCalc, QStringLiteral("오브플로우가 발생했습니다."), {}},
        {"OutOfMemory", thrown(std::bad_alloc()), QStringLiteral("히프 에러"), QStringLiteral("메모리가 부족합니다."), {}},
        {"InvalidFloat", thrown(InvalidFloatOp()), QStringLiteral("수학 에러"), QStringLiteral("부동소숫점 에러."), {}},
        // The server's own errors, even a duplicate key, are not data-access errors.
        {"ServerDuplicateKey",
         thrown(SqlServerError(QStringLiteral("Duplicate entry '1' for key 'PRIMARY'"), 1062)), kUnexpected,
         QStringLiteral("Duplicate entry '1' for key 'PRIMARY'"), {}},
        {"ServerCodeLikeAnEngineCode", thrown(SqlServerError(QStringLiteral("odd"), 9729)), kUnexpected,
         QStringLiteral("odd"), {}},
        {"Conversion", thrown(std::invalid_argument("'' is not a valid integer value")), kUnexpected,
         QStringLiteral("'' is not a valid integer value"), {}},
        {"ListIndex", thrown(std::out_of_range("List index out of bounds (5)")), kUnexpected,
         QStringLiteral("List index out of bounds (5)"), {}},
        {"File", thrown(std::runtime_error("Cannot open file \"a.mrc\"")), kUnexpected,
         QStringLiteral("Cannot open file \"a.mrc\""), {}},
        {"BadUtf8", thrown(std::runtime_error("bad \xff\xfe bytes")), kUnexpected,
         QStringLiteral("bad \uFFFD\uFFFD bytes"), {}},
        {"NotAnException", std::make_exception_ptr(42), kUnexpected, QStringLiteral("Unknown error"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ExceptionReport r = describeException(c.error);
        EXPECT_EQ(r.caption, c.caption);
        // Texts must match exactly. In BadUtf8 each of the two invalid bytes turns into one
        // U+FFFD, and the words around them survive.
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.code, c.code);
    }
}

TEST(MarcListExceptionReport, ABeepThenBoxesWithoutIcon)
{
    // A reference to the shared scripted dialogs, so the boxes MyException shows are recorded
    // here.
    auto &d = scriptedDialogs();
    MyException(nullptr, thrown(std::range_error("r")));
    ASSERT_EQ(d.shown().size(), 1);
    EXPECT_EQ(d.shown()[0].text, QStringLiteral("범위를 초과햇습니다."));
    EXPECT_EQ(d.shown()[0].caption, kCalc);
    EXPECT_EQ(d.shown()[0].icon, mossbank::Dialogs::NoIcon);
    EXPECT_EQ(d.shown()[0].beepsBefore, 1);

    // An unlisted engine code: first a box with the code alone, then the message.
    d.reset();
    MyException(nullptr, thrown(DbEngineError(QStringLiteral("Lock timeout"), {10241})));
    ASSERT_EQ(d.shown().size(), 2);
    EXPECT_EQ(d.shown()[0].text, QStringLiteral("10241"));
    EXPECT_EQ(d.shown()[1].text, QStringLiteral("Lock timeout"));
    EXPECT_EQ(d.shown()[1].caption, kEngine);
    // One beep for the whole report, although it showed two boxes.
    EXPECT_EQ(d.beeps(), 1);
}

// The limit counts UTF-16 units, the units of QString's size, so an emoji takes two of the 255.
TEST(MarcListExceptionReport, LongMessagesAreCutAt255NeverInsideAPair)
{
    const QString text300 = QString(300, QLatin1Char('x'));
    EXPECT_EQ(describeException(thrown(std::runtime_error(text300.toStdString()))).message, QString(255, QLatin1Char('x')));

    // A pair across the cut: the high half alone would be a broken character.
    const QString emoji = QStringLiteral("\U0001F600");
    // The emoji's halves sit at indexes 254 and 255. A plain cut at 255 units would keep the first
    // half, so the whole pair is dropped and 254 units remain.
    const QString pairAtCut = QString(254, QLatin1Char('a')) + emoji + QStringLiteral("tail");
    const QString cut = describeException(thrown(std::runtime_error(pairAtCut.toStdString()))).message;
    EXPECT_EQ(cut, QString(254, QLatin1Char('a')));
    // Here 253 letters and the pair make exactly 255 units, so the emoji stays and only the tail
    // goes.
    const QString pairBefore = QString(253, QLatin1Char('a')) + emoji + QStringLiteral("tail");
    EXPECT_EQ(cutReportText(pairBefore), QString(253, QLatin1Char('a')) + emoji);
    EXPECT_EQ(cutReportText(QStringLiteral("short")), QStringLiteral("short"));
}

class ThrowingDialogs : public test::ScriptedDialogs {
public:
    // Showing the box is what fails here, so the reporter meets a second exception while it
    // handles the first.
    void message(QWidget *, const QString &, Icon, const QString &) override { throw std::runtime_error("no display"); }
};

TEST(MarcListExceptionReport, TheReporterNeverThrowsAndIsTheHookOnceInstalled)
{
    ThrowingDialogs broken;
    setDialogs(&broken);
    EXPECT_NO_THROW(MyException(nullptr, thrown(std::runtime_error("x"))));
    // Put back before the local object is destroyed, as the global setting would otherwise point
    // to a dead object. The checks below also read the scripted dialogs.
    setDialogs(&scriptedDialogs());

    installMyException();
    // The exception must not leave guarded: it is caught there and handed to the installed
    // reporter, which shows the box checked below.
    guarded([] { throw DivisionByZero(); });
    // Clears the hook so that later tests in the same process do not report through it. The box is
    // already recorded by now.
    setErrorReporter({});
    EXPECT_EQ(scriptedDialogs().lastText(), QStringLiteral("0으로 나눌 수 없습니다."));
    EXPECT_EQ(scriptedDialogs().shown().last().caption, kCalc);
}

} // namespace
