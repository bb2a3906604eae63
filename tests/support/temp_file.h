#pragma once
// Files a test prepares: written whole, the folder made first; a failure fails the running test.
#include "tests/support/print_to.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace mossbank::test {

// Writes `bytes` to `path`; `executable` adds the execute bits. False (and a test failure) when
// it cannot.
bool writeTempFile(const QString &path, const QByteArray &bytes, bool executable = false);
// The file `name` in the temporary folder `dir`; its path.
QString writeTempFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes);
// A file's bytes, empty when it cannot be read.
QByteArray readTempFile(const QString &path);

} // namespace mossbank::test
