#pragma once
// The KORMARC record check: findings of one record as text, one "[Error] " or "[Warning] " line
// each (CR LF after every line), the missing required fields last; "" when nothing is found.
// Pure: reads no database, keeps no state, safe on any thread.
#include <QString>
#include <QStringView>

namespace mossbank {

// Accepts MARC text or display text ("▼", "▲", "↔"), or a mixture.
QString CheckMarcErrors(const QString &text);

// Occurrences of `sub` in `text`, searching from `start` (counted from 1) and each further search
// one character after the previous hit, so overlapping occurrences count. 0 for an empty `sub`
// or a start beyond the end; a start below 1 counts as 1.
int CountOccurrences(QStringView text, QStringView sub, qsizetype start);

} // namespace mossbank
