// An exception escaping an event handler is reported through the dialogs service; the program goes on.
#include "platform/sql_error.h"
#include "platform/widgets/application.h"
#include "tests/support/scripted_dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs `action` inside event delivery, so that whatever it throws leaves through Qt's dispatch,
// not through a direct call from the test. Only QEvent::User triggers it; other events go to
// QObject as usual.
class Thrower : public QObject {
public:
    std::function<void()> action;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            action();
            return true;
        }
        return QObject::event(e);
    }
};

TEST(ErrorReport, EscapedExceptionsShowTheirMessage)
{
    const struct {
        std::function<void()> raise;
        QString shown;
    } cases[] = {
        {[] { throw std::runtime_error("파일을 열 수 없습니다"); }, QStringLiteral("파일을 열 수 없습니다")},
        {[] { throw mossbank::SqlError(QStringLiteral("Lost connection to server"), 2013); },
         QStringLiteral("Lost connection to server")},
    };
    for (const auto &c : cases) {
        // The scripted dialogs are shared between cases, so without the reset the count of one
        // below would include the previous case's message.
        mossbank::test::scriptedDialogs().reset();
        Thrower target;
        target.action = c.raise;
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        // Delivers the posted event before returning, so the report has already been made when the
        // checks run and no event loop is needed.
        QCoreApplication::sendPostedEvents(&target, QEvent::User);
        ASSERT_EQ(mossbank::test::scriptedDialogs().shown().size(), 1);
        EXPECT_EQ(mossbank::test::scriptedDialogs().lastText(), c.shown);
    }
}

TEST(ErrorReport, AReplacedReporterGetsTheException)
{
    QString seen;
    // The reporter receives an exception_ptr, and exceptionMessage turns it into text.
    mossbank::setErrorReporter([&](std::exception_ptr e) { seen = QStringLiteral("custom: ") + mossbank::exceptionMessage(e); });
    Thrower target;
    target.action = [] { throw std::logic_error("boom"); };
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&target, QEvent::User);
    // The lambda holds `seen` by reference, so it must be removed before this test returns and
    // `seen` is gone.
    mossbank::setErrorReporter({});
    EXPECT_EQ(seen, QStringLiteral("custom: boom"));
    EXPECT_TRUE(mossbank::test::scriptedDialogs().shown().isEmpty());
}

} // namespace
