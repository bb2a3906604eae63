#pragma once
// The updater's mark as the updater program carries it (a marker, a version, NUL): tests give it to
// the runnable files they stage as a new updater, and damage it to stand for an updater from
// before the mark.
#include <QByteArray>

namespace mossbank::test {

inline QByteArray updaterMarkText(const char *version = "1.0.0.1")
{
    return QByteArray("MOSSBANK_UPDATERMARK:") + version + '\0';
}

// `program` with the mark appended: an ELF file or a script runs as it did.
inline QByteArray withUpdaterMark(const QByteArray &program)
{
    return program + updaterMarkText();
}

// `program` with every mark in it made unreadable, as an updater built before the mark.
inline QByteArray withoutUpdaterMark(QByteArray program)
{
    return program.replace(QByteArray("MOSSBANK_UPDATERMARK:"), QByteArray("MOSSBANK_UPDATERMARX:"));
}

} // namespace mossbank::test
