#pragma once
// When the server's version row is newer than the main program file.
#include <QString>

namespace mossbank::updater {

// The file version with every "." removed ("1.0.0.99" -> "10099").
QString versionWithoutDots(const QString &fileVersion);

// True when the server's text sorts after the local text, code unit by code unit (a longer text
// after its own prefix). This is the rule the version editor's values are written for: it is a
// text comparison, so "110" (meant as 1.10) is not newer than a local 1.9 ("19"). An empty server
// text is never newer; any other is newer than an empty local text.
bool isServerVersionNewer(const QString &serverVersion, const QString &localVersion);

} // namespace mossbank::updater
