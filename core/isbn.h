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

// The ISBN a record's 020 $a holds, as its key (IsbnMatchKey when that is 13 digits); "" when it
// holds none.
QString IsbnFromMarcText(QStringView subfieldA);

// Subfield `code` of the first 020 line of a record's MARC text ("$" subfields), as typed up to the
// next subfield or the field's end, trimmed; "" when there is none. Never the record model's cut.
QString Marc020Subfield(QStringView marcText, QChar code);

// Subfield `code` of the first 020 line as a list or label shows it: Marc020Subfield whole as typed
// ("978-89-…", "ISBN 978… (제1권)"), without the ISBD mark that closes it before the next subfield
// (" :" before $c).
QString Marc020Shown(QStringView marcText, QChar code = u'a');

// A record's ISBN key: IsbnFromMarcText of its first 020 line's $a (or `code`).
QString IsbnOfRecord(QStringView marcText, QChar code = u'a');

// What a writer stores for a record: IsbnStoredText of its first 020 line's $a (or `code`).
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

// The one key of any ISBN text, for every key, lookup, duplicate check and stored ISBN, or "" when
// the text holds none. The text is cleaned (IsbnCleanText) and read for its first ISBN: a label
// ("ISBN ", "ISBN-13:") and what follows the ISBN (a qualifier "(pbk.)", "(세트)", a price ": \15000", a
// scan's add-on, a number after a blank: "8912345672 100", "89 12345 67 2 03810") are dropped, and
// groups parted by blanks or full stops ("978.89.12345.67.9") are one ISBN. Of two ISBNs in one text, spaced or written together, the first is the
// key, whether they are two forms of one book or a set's and a volume's ISBN (the book is keyed by
// the ISBN written first, whichever that is). An ISBN-10 is keyed as the ISBN-13 of its first nine digits, so a
// wrong check character ("8912345670") gives the same key as the book's right one: the nine digits
// name the book, the check character is the typo. A text with digits but no ISBN (a UPC, an ISSN)
// keys as its cleaned text, closing ISBD mark left out; a text without a digit ("ISBN미상", "없음")
// and "0" however labelled ("ISBN 0") hold no key.
QString IsbnMatchKey(const QString &isbn);

// What a writer stores in `ISBN` for a text: its key, or, for a text without one, its cleaned text
// without its closing ISBD mark ("ISBN미상", "0", "ISBN0"), which no key lookup matches.
QString IsbnStoredText(const QString &isbn);

// The book a stored text of digits stands for when an earlier key function kept an ISBN and the
// number after it as one run ("8912345672100", "97889123456792", "891234567203810"): the key of
// the ISBN it begins with; "" for any other text.
QString IsbnOfOlderKey(const QString &text);

// True when both texts have the same non-empty match key.
bool IsbnsMatch(const QString &a, const QString &b);

} // namespace mossbank
