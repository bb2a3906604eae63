/*
 * Turns an exception into a caption, a message and sometimes a code, and shows them in boxes.
 * installMyException() registers MyException() as the reporter; that calls describeException(),
 * which sorts the error by type in describe() and shortens the text. Engine errors go through a
 * further choice by code in engineReport(). Both public steps catch whatever goes wrong inside
 * them, because they are noexcept and a leak would end the program.
 */
#include "marclist/exception_reporter.h"

#include "core/string_helpers.h"
#include "platform/error_kinds.h"
#include "platform/sql_error.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"

#include <cstdio>
#include <new>
#include <stdexcept>

namespace mossbank {

namespace {

const QString kEngineCaption = QStringLiteral("데이터베이스 엔진 에러");
const QString kCalcCaption = QStringLiteral("계산 에러");

// Database errors carry their text in message(), so they are tried by dynamic_cast before falling
// back on what().
QString ownMessage(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    if (const auto *sql = dynamic_cast<const SqlError *>(&e))
        return sql->message();
    // Lenient: a message with bytes that are not UTF-8 still shows, with U+FFFD for them.
    return QString::fromUtf8(e.what());
}

ExceptionReport engineReport(const DbEngineError &e)
{
    // Without a code there is nothing to look up, and first() must not be called on an empty list.
    if (e.codes().isEmpty())
        return {kEngineCaption, ownMessage(e), std::nullopt};
    const int code = e.codes().first();
    switch (code) {
    case 9729: return {kEngineCaption, QStringLiteral("키값이 중복되었습니다."), std::nullopt};
    case 10024: return {kEngineCaption, QStringLiteral("테이블이 존재하지 않습니다."), std::nullopt};
    case 10770:
        return {kEngineCaption, QStringLiteral("예약어를 잘못 사용 했습니다. 구문이 맞나 확인하십시오."), std::nullopt};
    case 11848: return {kEngineCaption, QStringLiteral("테이블에 해당 필드가 없습니다."), std::nullopt};
    // An unlisted code travels with the engine's own text; the listed ones return no code, as
    // their fixed text replaces it.
    default: return {kEngineCaption, ownMessage(e), code};
    }
}

ExceptionReport describe(std::exception_ptr error)
{
    // Rethrowing is the way to get at the type behind an exception_ptr; the pointer must not be
    // null. Handler order matters: range_error, overflow_error, underflow_error and bad_alloc
    // derive from std::exception, whose handler would take them if it stood first.
    try {
        std::rethrow_exception(error);
    } catch (const DbEngineError &e) {
        return engineReport(e);
    } catch (const DbError &) {
        return {QStringLiteral("DB 에러"), QStringLiteral("데이터베이스에서 에러 발생."), std::nullopt};
    } catch (const InputFormatError &) {
        return {QStringLiteral("입력 에러"), QStringLiteral("입력 형식이 맞지 않습니다."), std::nullopt};
    } catch (const DivisionByZero &) {
        return {kCalcCaption, QStringLiteral("0으로 나눌 수 없습니다."), std::nullopt};
    } catch (const std::range_error &) {
        return {kCalcCaption, QStringLiteral("범위를 초과햇습니다."), std::nullopt};
    } catch (const std::overflow_error &) {
        return {kCalcCaption, QStringLiteral("오브플로우가 발생했습니다."), std::nullopt};
    } catch (const std::underflow_error &) {
        return {kCalcCaption, QStringLiteral("오브플로우가 발생했습니다."), std::nullopt};
    } catch (const std::bad_alloc &) {
        return {QStringLiteral("히프 에러"), QStringLiteral("메모리가 부족합니다."), std::nullopt};
    } catch (const InvalidFloatOp &) {
        return {QStringLiteral("수학 에러"), QStringLiteral("부동소숫점 에러."), std::nullopt};
    } catch (const std::exception &e) {
        return {QStringLiteral("예기치 않은 에러"), ownMessage(e), std::nullopt};
    } catch (...) {
        return {QStringLiteral("예기치 않은 에러"), QStringLiteral("Unknown error"), std::nullopt};
    }
}

} // namespace

QString cutReportText(const QString &text, int max)
{
    return mossbank::StrLeftWhole(text, max);
}

ExceptionReport describeException(std::exception_ptr error) noexcept
{
    // Building the texts can itself throw, for instance when memory is short. The fallback uses
    // literals that need no heap memory.
    try {
        ExceptionReport r = describe(error);
        r.message = cutReportText(r.message);
        return r;
    } catch (...) {
        return {QStringLiteral("예기치 않은 에러"), QStringLiteral("Unknown error"), std::nullopt};
    }
}

void installMyException()
{
    setErrorReporter([](std::exception_ptr error) { MyException(nullptr, error); });
}

} // namespace mossbank

void MyException(QObject *, std::exception_ptr error) noexcept
{
    using namespace mossbank;
    try {
        const ExceptionReport r = describeException(error);
        dialogs().beep();
        // An unlisted engine code gives two boxes: first the bare number, then the message under
        // its caption.
        if (r.code)
            dialogs().message(nullptr, QString::number(*r.code), mossbank::Dialogs::NoIcon, QString());
        dialogs().message(nullptr, r.message, mossbank::Dialogs::NoIcon, r.caption);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Error report failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Error report failed\n");
    }
}
