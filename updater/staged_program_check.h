#pragma once
// Whether a staged main program may replace the working one. A broken download swapped in would
// leave a folder that cannot start, and every later start would fetch the same file again.
#include <QString>

namespace mossbank::updater {

// Empty when the file may be swapped in; else the reason, for the user: the file is empty, is not
// a program this machine runs (an ELF file of another class, byte order or machine, one shorter
// than its headers say, or neither ELF nor a script with a present interpreter), or holds no
// readable version stamp.
QString stagedProgramFault(const QString &path);

// The same for a staged updater: empty when it is a whole program this machine runs that carries the
// updater's mark and no version stamp, else the reason (a stamped file is the main program under
// the updater's name; a file without the mark is no updater, or one from before the mark). A
// broken updater swapped in could never fetch its mend.
QString stagedUpdaterFault(const QString &path);

} // namespace mossbank::updater
