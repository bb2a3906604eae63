#pragma once
// Readable QString values in test failures. GoogleTest finds it by the argument's namespace (the
// global one), so it must be declared before a test compares QStrings: every support header
// includes it.
#include <QString>
#include <ostream>

// Quoted UTF-8; line ends and the MARC separators (1D, 1E, 1F) shown as escapes.
void PrintTo(const QString &text, std::ostream *os);
