#pragma once
// The program's version, compiled in as "MOSSBANK_FILEVERSION:" + "a.b.c.d" + NUL so that it can be
// read from the program file without running it (the updater reads it the same way).
#include <QString>
#include <optional>

namespace mossbank {

// This program's own version, "a.b.c.d".
QString programVersion();

// The version stamped into a program file, or none when the file holds no valid stamp.
// Only a marker followed by four dot-separated numbers and a NUL counts.
std::optional<QString> readVersionStamp(const QString &path);

// The updater's mark in a program file: its version, or none when the file carries no well-formed
// mark (a marker and four dot-separated numbers and a NUL, as the stamp). Only the updater program
// carries one; this program holds the search text in halves, never whole.
std::optional<QString> readUpdaterMark(const QString &path);

} // namespace mossbank
