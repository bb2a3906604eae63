#pragma once
// Conditions of a grid column filter: a list entry matches its text exactly; a typed condition may
// use "*" (any run of characters) and "?" (one character), or start with "=", "<>", "<" or ">".
// Comparisons are numeric when both sides read as numbers, otherwise by text; wildcard and equality
// tests ignore case.
#include <QString>

namespace mossbank {

// True when the cell text `text` satisfies the typed `condition`. An empty condition matches all.
bool GridFilterMatch(const QString &condition, const QString &text);

} // namespace mossbank
