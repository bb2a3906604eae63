#pragma once
// The application object of both halves of the main program: catches exceptions that escape an
// event handler and hands them to the error reporter instead of ending the program.
#include <QApplication>
#include <exception>
#include <functional>

namespace mossbank {

// Reports one escaped exception. The default shows its message through the dialogs service;
// a later reporter (with a message per error kind) replaces it.
using ErrorReporter = std::function<void(std::exception_ptr)>;
void setErrorReporter(ErrorReporter reporter);
void reportException(std::exception_ptr error);
// The message the default reporter shows for an exception.
QString exceptionMessage(std::exception_ptr error);

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace mossbank
