#pragma once
// Conversions between the ten- and thirteen-character ISBN forms, on which every ISBN search treats
// both forms of a book as one, and the language class the record grid shows. Nothing here raises:
// a text that fails the digit test, or is too short to convert, answers "0".

#include <QString>

namespace mossbank {

// "979" for a text beginning "11", else "978", then its first nine characters and the EAN-13 check
// digit. "0" when a character before the last is not a digit or the text has under ten characters.
QString Isbn10To13(const QString &isbn);

// Characters 4 to 12 and the ISBN-10 check character ("X" for 10). "0" when any character is not a
// digit or the text has under twelve characters.
QString Isbn13To10(const QString &isbn);

// "1" Korean groups, "3" Chinese, "4" Japanese, "2" any other ISBN, "" for a text that is neither ten
// nor thirteen characters once trimmed.
QString IsbnLanguageClass(const QString &isbn);

} // namespace mossbank
