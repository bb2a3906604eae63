/*
 * Wraps the checks and store calls behind the administration buttons so that each returns a plain
 * bool or optional after telling the user what went wrong. Callers run the input checks first,
 * then hand their store call in as a function; exceptions stop here and become messages.
 */
#include "shell/admin_actions.h"

#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "shell/admin_grid.h"

#include <QComboBox>
#include <QLineEdit>

namespace mossbank {

// " 12 " gives 12; "0", "-3", "" and a number too large for qint64 give none.
std::optional<qint64> positiveNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

QString missingChoice(const QList<QPair<QComboBox *, QString>> &boxes)
{
    for (const auto &[box, caption] : boxes)
        if (box->currentIndex() < 0)
            return QStringLiteral("선택 항목이 없습니다: ") + caption;
    return {};
}

// Stops at the first empty box, so the order of checks decides which message is shown and only one
// appears.
bool requireFilled(QWidget *parent, const QList<QPair<QLineEdit *, QString>> &checks)
{
    for (const auto &[edit, message] : checks) {
        if (edit->text().trimmed().isEmpty()) {
            dialogs().message(parent, message);
            return false;
        }
    }
    return true;
}

// The returned function keeps the bare parent pointer, so it must not be called after that widget
// is destroyed.
ActionReport errorReporter(QWidget *parent)
{
    return [parent](const QString &inner) { dialogs().message(parent, errorReport(inner)); };
}

// Anything thrown is caught, and current_exception is read inside the handler, where it still
// refers to that exception.
bool loadOrShow(QWidget *parent, const std::function<void()> &load)
{
    try {
        load();
    } catch (...) {
        dialogs().message(parent, exceptionMessage(std::current_exception()), Dialogs::Critical);
        return false;
    }
    return true;
}

bool runAction(const ActionReport &report, const std::function<void()> &call)
{
    try {
        call();
    } catch (...) {
        report(exceptionMessage(std::current_exception()));
        return false;
    }
    return true;
}

// A count of 0 is treated as a failure with its own text, unlike runAction, which looks only at
// exceptions.
bool changeRows(const ActionReport &report, const QString &noRow, const std::function<qint64()> &call)
{
    try {
        if (call() == 0) {
            report(noRow);
            return false;
        }
    } catch (...) {
        report(exceptionMessage(std::current_exception()));
        return false;
    }
    return true;
}

namespace {
// A function-local static, so the hook is constructed before its first use.
std::function<void()> &afterSaveHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

// Calling an empty std::function would throw, hence the test first.
void afterAdminSave()
{
    if (afterSaveHook())
        afterSaveHook()();
}

// Replaces the earlier hook; an empty function removes it.
void setAfterAdminSave(std::function<void()> hook)
{
    afterSaveHook() = std::move(hook);
}

} // namespace mossbank
