/*
 * Gives exceptions that escape an event handler one way out: notify() catches them, and
 * reportException() hands them to the reporter that was set or, while none is set, shows
 * exceptionMessage() in a dialog.
 */
#include "platform/widgets/application.h"

#include "platform/sql_error.h"
#include "platform/widgets/dialogs.h"

#include <QPointer>

#include <stdexcept>

namespace mossbank {

namespace {
ErrorReporter &reporter()
{
    static ErrorReporter current;
    return current;
}
} // namespace

void setErrorReporter(ErrorReporter r)
{
    reporter() = std::move(r);
}

QString exceptionMessage(std::exception_ptr error)
{
    try {
        // Rethrowing is how the stored type is recovered; a null pointer here is undefined
        // behaviour, so pass a caught exception.
        std::rethrow_exception(error);
    } catch (const SqlError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void reportException(std::exception_ptr error)
{
    if (reporter()) {
        reporter()(error);
        return;
    }
    dialogs().message(nullptr, exceptionMessage(error), Dialogs::Critical);
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

void deleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // A window with a parent is left out, since its parent's destructor deletes it.
        if (!w->parentWidget())
            windows.append(w);
    }
    // A window that went with an earlier one reads as null here, and deleting null does nothing.
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
}

} // namespace mossbank
