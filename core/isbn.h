#pragma once
// Conversions between the ten- and thirteen-character ISBN forms, on which every ISBN search treats
// both forms of a book as one, and the language class the record grid shows. Nothing here raises:
// a text that fails the digit test, or is too short to convert, answers "0".
//
// Only the 978 prefix has a ten-character form: an ISBN-10 always stands for 978 + its first nine
// digits, and a 979 ISBN has no ISBN-10 at all (979-11 is not "11" + nine digits; "11…" is an
// English-group ISBN-10 of prefix 978).

#include <QString>
#include <QStringList>

namespace mossbank {

// "978", the text's first nine characters and the EAN-13 check digit. "0" when a character before
// the last is not a digit or the text has under ten characters.
QString Isbn10To13(const QString &isbn);

// Characters 4 to 12 and the ISBN-10 check character ("X" for 10). "0" when any character is not a
// digit or the text has under twelve characters; "" (no ten-character form) when the digits do not
// begin "978".
QString Isbn13To10(const QString &isbn);

// "1" Korean groups, "3" Chinese, "4" Japanese, "2" any other ISBN, "" for a text that is neither ten
// nor thirteen characters once trimmed.
QString IsbnLanguageClass(const QString &isbn);

// Typed ISBN text as compared: white space of every kind (blanks, no-break and ideographic spaces,
// zero-width characters, the byte-order mark) dropped at the ends and inside, full-width digits and
// X folded to ASCII, hyphens and every other dash form dropped, "x" upper-cased. Nothing else
// changes, so junk stays junk.
QString IsbnCleanText(QStringView typed);

// The ISBN of a record's 020 $a as typed ("978-89-… (세트)", "89-…-x :", "９７８…"): the leading run of
// digits and X with the white space and dash forms between them, as a 13-digit key (an ISBN-10,
// whatever its check character, as its ISBN-13; a scan's add-on cut). "" when the run is no ISBN.
QString IsbnFromMarcText(QStringView subfieldA);

// Subfield `code` of the first 020 line of a record's MARC text ("$" subfields), as typed up to the
// next subfield or the field's end, trimmed; "" when there is none. Never the record model's cut.
QString Marc020Subfield(QStringView marcText, QChar code);

// A record's ISBN key: IsbnFromMarcText of its first 020 line's $a (or `code`).
QString IsbnOfRecord(QStringView marcText, QChar code = u'a');

// What a writer that has no other key stores for a record: IsbnOfRecord, else the match key of the
// subfield as typed (its closing ":" or ";" left out), so a record whose 020 holds no ISBN keeps
// one key of its own instead of a cut one.
QString StoredIsbnOfRecord(QStringView marcText, QChar code = u'a');

// The typed ISBN (trimmed), its other form, and, when the typed text is not clean, its cleaned text
// and that one's other form, then its match key: a stored ISBN written either way is found. The
// other form comes only from a text of 10 or 13 characters, and never from a failed conversion
// ("0") or a 979 ISBN (""), so a typo finds nothing rather than every record stored under "0" or
// another book.
QStringList isbnForms(const QString &typed);

// The same forms upper-cased ("x" of an ISBN-10 as "X"), empty ones and repeats left out: keys for
// comparing with stored ISBNs the way the case-blind ISBN column does.
QStringList upperIsbnForms(const QString &typed);

// One key for both forms of a book, for every key, lookup, duplicate check and stored ISBN: the
// text cleaned (IsbnCleanText), a valid ISBN-10 replaced by its ISBN-13, a 15- or 18-digit scan that
// begins with a valid 978/979 EAN-13 cut to those 13 digits (the price add-on goes); any other text
// is kept as it is then. "" for a text that must match nothing (empty, or "0").
QString IsbnMatchKey(const QString &isbn);

// True when both texts have the same non-empty match key.
bool IsbnsMatch(const QString &a, const QString &b);

} // namespace mossbank
