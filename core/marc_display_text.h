#pragma once
// MARC text as the record editors show it: "▼" for "$", "▲" for "%", "↔" for "&" on the last line
// only, every line trimmed, the fields below 020 left out (the editor holds the leader, 001, 005
// and 008 in boxes of their own). DisplayToMarcText (string_helpers.h) turns it back.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace mossbank {

// The tag of a line as a number: its first three characters when they are three ASCII digits.
std::optional<int> marcTagNumber(QStringView line);

// The record's lines from tag 020 on in display form, each followed by CR LF. Blank lines are
// dropped; a line whose tag is not a number is kept as it is (the save refuses it by name, see
// firstUnnumberedLine), so no line of a stored record is lost on the way into the editor.
QString MarcTextToDisplay(const QString &marcText);

// The first line (trimmed) whose tag is not a number, blank lines passed over; none when every
// line has one.
std::optional<QString> firstUnnumberedLine(const QStringList &lines);

} // namespace mossbank
