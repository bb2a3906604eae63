#pragma once
// The application object of both halves of the main program: catches exceptions that escape an
// event handler and hands them to the error reporter instead of ending the program.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <functional>

namespace mossbank {

// Deletes every top-level window (pop-ups of a window too). Guarded pointers: deleting one window
// may delete others.
void deleteTopLevelWindows();

// Reports one escaped exception. The default shows its message through the dialogs service;
// a later reporter (with a message per error kind) replaces it.
using ErrorReporter = std::function<void(std::exception_ptr)>;
void setErrorReporter(ErrorReporter reporter);
void reportException(std::exception_ptr error);
// The message the default reporter shows for an exception.
QString exceptionMessage(std::exception_ptr error);

// Runs an event handler so that no exception crosses Qt's frames: one that escapes goes to the
// error reporter, and the handler is abandoned where it threw. Wrap every slot body in it.
template <class F>
void guarded(F &&handler) noexcept
{
    try {
        handler();
    } catch (...) {
        try {
            reportException(std::current_exception());
        } catch (...) {
            std::fputs("An error could not be reported\n", stderr);
        }
    }
}

// The slot form: connect(button, &QPushButton::clicked, this, guardedSlot([this] { ... })).
template <class F>
auto guardedSlot(F handler)
{
    return [handler = std::move(handler)](auto &&...) { guarded(handler); };
}

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace mossbank
