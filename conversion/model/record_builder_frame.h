#pragma once
// What every record builder of book data shares (the BOOKDATA builder, and the INFO_BOOK and sheet
// builders that follow it): the run's options, how a value is read, split and made safe for a MARC
// text line, the control lines 000/005/008 and the closing pass over the lines. Qt Core only: a
// builder holds no widget, statement or dialog, so it runs in a worker and is tested on its own.
//
// A builder reads its options once per run, then per record: one clock reading, leaderLine,
// its control fields, make008Line (the place table, illustration and index rules here), its data
// fields through appendSubfield/appendLine with every value trimmed (or as stored) and escaped,
// listValues for list columns, and closeLines over the lines it appended.
//
// MARC text here is the form core's record classes read: "$" + code opens a subfield, "%" ends a
// line, CR LF after every line, no "&". A value never adds marks of its own: escapeValue() writes a
// "$" or "%" of the data in the full-width forms the record parser uses for data, and closeLines()
// turns every line break inside a line into "|", so one value is always one line.
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace mossbank {

enum class MarcFormat { Kormarc, Usmarc };

// The window's choices, copied when a run starts (the boxes stay usable while it runs): the format,
// the agency 040 tick and its code, and the clock (one reading per record serves 005 and 008).
struct BuilderOptions {
    MarcFormat format = MarcFormat::Kormarc;
    bool add040 = false;
    QString agency;
    std::function<QDateTime()> clock;

    // The clock's reading; the local time when no clock is set.
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    // The agency line's code: trimmed, "" when the tick is off.
    QString agencyCode() const;
};

// A value: the text without blanks and control characters (up to U+0020) at both ends.
QString trimmedValue(QStringView stored);
// True when the trimmed text is empty (NULL, "", blanks).
bool isEmptyValue(QStringView stored);
// True when the text holds nothing but white space of any kind: blanks and control characters,
// no-break and ideographic spaces, zero-width characters, the byte-order mark.
bool isWhiteSpaceOnly(QStringView text);

// A value as it may stand in a MARC text line: "$" -> U+FF04, "%" -> U+FF05 (the record parser's
// forms of data marks), every control character but CR and LF (the ISO 2709 marks, TAB, BEL, DEL
// and the rest) -> a blank. Everything else is kept; line breaks are the closing pass's.
QString escapeValue(const QString &value);

// The parts of a list value, untrimmed and in order: split at `separator` ("|" or ","), at CR LF and
// at a lone CR or LF. A part that begins with ' or " (blanks before it allowed) runs to the same
// quotation mark where that mark closes the part (blanks, then a separator or the end), and stays
// whole, marks and all; a mark anywhere else is a plain character (O'Brien), and a quote that
// never closes counts as plain too. Parts that are empty or only blanks are dropped.
QStringList splitListValue(QStringView text, QChar separator = QLatin1Char('|'));

// A list column's values: the parts of its trimmed text, each trimmed, when the text holds "|";
// otherwise the trimmed text alone (none when it is empty).
QStringList listValues(QStringView stored);

// The closing pass over the lines from `from` on: CR LF inside a line becomes "|", then every
// remaining lone CR or LF does too (a record reader would split the line there).
void closeLines(QStringList &lines, qsizetype from = 0);

// Composing a data field in the working text. Values passed here are already made safe
// (escapeValue). A subfield goes in only with a value, and its ISBD mark with it, so a field that
// lacks its first subfield opens with the next one's mark ("260   :$b가나출판%").
void appendSubfield(QString &text, QStringView mark, QChar code, const QString &value, QStringView after = {});
// Appends start + data + "%" (start is the tag, the indicators and any fixed opening).
void appendLine(QStringList &lines, QStringView start, const QString &data);

// The further-ISBN lines of a list of ISBNs or "ISBN,addition" pairs (`text` trimmed and made safe):
// one value without "," gives "020  $a" + value; one pair gives "$g" even with an empty addition;
// several values give a line each, "$g" only with an addition. Returns the values as cut when the
// text held several (a caller may show them), else nothing.
QStringList appendFurtherIsbnLines(QStringList &lines, const QString &text);

// Why a record of these lines cannot be an ISO 2709 record in an exchange file, "" when it can: a
// field over 9,999 or a record over 99,999, counted in CP949 bytes and in UTF-16 units (the two
// kinds of exchange file), whichever is more. The text names the field or the record length.
QString isoRecordExcess(const QStringList &lines);

// "000nam k" (KORMARC) or "000nam a" (USMARC).
QString leaderLine(MarcFormat format);
// "005" + yyyyMMddHHmmss + "%".
QString line005(const QDateTime &now);
// "yyyyMMdd" of a moment, as QDateTime::toString gives it (the store's registration day).
QString dayStamp(const QDateTime &now);

// The values of the 008 line. `kind` is the kind code ("1".."12"); `date1` as the row has it.
struct Fixed008 {
    QString kind;
    QString date1;
    QString place = QStringLiteral("ulk");
    QChar illustration = QLatin1Char(' ');
    QChar indexFlag = QLatin1Char('0');
};

// "008" + 40 positions + "%". Kinds 1 and 2 take the place code at 15-17, the others their fixed
// country; 31 is the index flag for kind 1, "0" (and " 0 " at 32-34) for the rest. An empty kind
// is laid out as kind 1; "5" and every code outside the table get the kind-1 layout with country
// and language blank: the line is never left out or shortened.
QString make008Line(const Fixed008 &values, const QDateTime &now);

// Date 1 as it fits positions 07-10: the value when it is four ASCII digits, else its first run of
// four ASCII digits ("c2015", "2015-2016" give "2015"), else four blanks ("발행미상", "二〇一五", "").
QString date1For008(QStringView value);

// The KORMARC place code of a place name: the first of the 21 names equal to the whole text gives
// its code, anything else "ulk".
QString kormarcPlaceCode(QStringView place);
// USMARC: "usa"/"USA" -> "usa", "uk"/"UK" -> "enk", anything else "usa".
QString usmarcPlaceCode(QStringView place);
QString placeCode(MarcFormat format, QStringView place);

// "a" when the trimmed text holds "삽도" or "삽화", else a blank.
QChar illustrationCode(QStringView inset);
// "1" when one of the texts holds "색인", else "0".
QChar indexFlagOf(const QStringList &notes);

} // namespace mossbank
