#pragma once
// The program's start: the launch handshake with the updater, then login, main window and the run.
#include <QString>
#include <QStringList>

namespace mossbank {

enum class LaunchKind { HandOff, Normal, Updated };

// The first argument (after the program name) decides, whole and case-sensitive; the rest is ignored.
LaunchKind launchKind(const QStringList &arguments);

// The hand-off: starts the updater of `programFolder` without arguments in that folder and returns
// true; when it is missing or cannot be started, shows its path with the not-found text and returns false.
bool handOffToUpdater(const QString &programFolder);

// The name of the application and of its windows' captions.
inline constexpr char kProductName[] = "Mossbank MARC Solution";
// Application font and the "Cyan Dusk" style sheet; a missing sheet is reported and the plain look kept.
void applyLook();

// Everything after the program name is in `arguments`. Needs the application object; returns the
// exit code. A valid launch runs: look, data module, login (modal), main window, the update history
// after an update (modal), the event loop; then tool windows go before the data module.
int runEntry(const QStringList &arguments, const QString &programFolder);

} // namespace mossbank
