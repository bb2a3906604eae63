#pragma once
#include <QString>
#include <QStringList>

namespace mossbank {

// Terminates (SIGKILL) the first running process of this user whose executable name equals `name`,
// trimmed and ignoring letter case. The name is the base name of /proc/PID/exe (without a
// " (deleted)" mark after its file was swapped) or of argv[0]; never the kernel's 15-character
// "comm". ".exe" names are mapped to our program files. With a `folder`, only a process whose program
// file lies in that folder counts (another installation's copy, or a test's, is left running).
// False when none was found or the kill failed.
bool KillProcess(const QString &name, const QString &folder = {});

// Starts a program detached, with the given working folder; false when it cannot be started.
bool startDetachedProgram(const QString &path, const QStringList &arguments, const QString &workingFolder);

} // namespace mossbank
