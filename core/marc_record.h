#pragma once
// One bibliographic record held in two forms at once: the ISO 2709 record (`MarcStr`) and MARC text
// (`RawMarc`, one line per field, "$" subfield delimiter, "%" field terminator, "&" record end).
// One engine serves three counting units: UTF-16 code units (`TMARC`), bytes of a UTF-8 or CP949
// record (`RTMARC`), and CP949 bytes of a UTF-16 record (`ATMARC`, for the CP949 writers).
//
// Construction never throws. What happened is in status(): records that lie about their lengths are
// read only inside their own bytes and marked damaged; records whose numbers are not digits are
// unreadable (`RawMarc` empty, `MarcStr` the input); text that would need more digits than the
// format has builds nothing (too long). The classes show and log nothing, and share no state, so
// worker threads may build records freely.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace mossbank {

enum class MarcStatus {
    Ok,
    Damaged,    // read what lay inside the record; some length, address or entry was wrong
    Unreadable, // a number of the leader or directory is not decimal digits: nothing read
    TooLong,    // a field over 9999 units or a record over 99999: nothing built
};

// Encoding of an `RTMARC`'s bytes.
enum class MarcEncoding { Utf8, Cp949 };

// Decimal text of `value` left-padded with "0" to `width` characters; longer values keep all digits.
QString ZeroPadNum(qint64 value, int width);

// An ISO 2709 record by its look: at least six units, five ASCII digits, then an ASCII lower-case letter.
bool LooksLikeIsoRecord(QStringView text);
bool LooksLikeIsoRecord(QByteArrayView bytes);

namespace marc_detail {

enum class Counting { Utf16Units, Cp949Bytes };

struct Parsed {
    QString text; // MARC text
    MarcStatus status = MarcStatus::Ok;
    qsizetype badSequences = 0;
};
Parsed parseIso(QStringView units);
Parsed parseIso(QByteArrayView bytes, MarcEncoding encoding);

struct Built {
    QString record; // ISO record as UTF-16; its numbers count `Counting` units
    MarcStatus status = MarcStatus::Ok;
    qsizetype substitutions = 0;
};
// `text` holds visible marks only (control characters already made visible).
Built buildIso(QStringView text, Counting counting);

QString wholeField(QStringView marcText, QStringView tag, bool lOffSub);
QString subfieldValue(QStringView marcText, QStringView tag, QStringView sSub, bool lStdSub);
// The same from the tag's first line itself (from its tag to its end, without the line break), for a
// caller that found the line already.
QString subfieldValueOfLine(QStringView line, QStringView tag, QStringView sSub, bool lStdSub);

// Text of UTF-8 bytes; one U+FFFD (counted) per maximal bad sequence.
QString decodeUtf8(QByteArrayView bytes, qsizetype *badSequences = nullptr);

} // namespace marc_detail

// GetTagItem(Tag, sSub, lStdSub) read straight from MARC text, without building an ISO record.
using marc_detail::subfieldValue;
} // namespace mossbank

// A record counted in UTF-16 code units.
class TMARC {
public:
    explicit TMARC(const QString &cStr = QString());

    const QString &MarcStr() const { return FMarcStr; }
    const QString &RawMarc() const { return FRawMarc; }

    // The first line of `Tag`, whole (lOffSub false) or without tag, indicators and subfield codes.
    QString GetTagItem(const QString &Tag, bool lOffSub) const;
    // The cleaned value of subfield `sSub` of the first field of `Tag`.
    QString GetTagItem(const QString &Tag, const QString &sSub, bool lStdSub) const;
    // A forgotten third argument would turn the code into `lOffSub` and read the whole field
    // (a pointer converts to bool), so code literals of every kind are refused.
    QString GetTagItem(const QString &Tag, const char *sSub) const = delete;
    QString GetTagItem(const QString &Tag, const char16_t *sSub) const = delete;

    mossbank::MarcStatus status() const { return FStatus; }
    // U+FFFD written for bad input or "?" for characters the counting code page lacks.
    qsizetype substitutions() const { return FSubstitutions; }

protected:
    TMARC(const QString &cStr, mossbank::marc_detail::Counting counting);

private:
    QString FMarcStr;
    QString FRawMarc;
    mossbank::MarcStatus FStatus = mossbank::MarcStatus::Ok;
    qsizetype FSubstitutions = 0;
};

// A record whose numbers count CP949 bytes while the record itself stays UTF-16: the CP949 writers
// convert `MarcStr` with cp949Encode, the same encoder that counted the lengths.
class ATMARC : public TMARC {
public:
    explicit ATMARC(const QString &cStr = QString());
};

// A record read from bytes (UTF-8 or CP949 exchange files): `MarcStr` is the record's bytes as given,
// cut by byte offsets; built from MARC text it is the record in CP949.
class RTMARC {
public:
    RTMARC(const QByteArray &cStr, mossbank::MarcEncoding encoding);

    const QByteArray &MarcStr() const { return FMarcStr; }
    const QString &RawMarc() const { return FRawMarc; }

    QString GetTagItem(const QString &Tag, bool lOffSub) const;
    QString GetTagItem(const QString &Tag, const QString &sSub, bool lStdSub) const;
    QString GetTagItem(const QString &Tag, const char *sSub) const = delete;
    QString GetTagItem(const QString &Tag, const char16_t *sSub) const = delete;

    mossbank::MarcStatus status() const { return FStatus; }
    qsizetype substitutions() const { return FSubstitutions; }

private:
    QByteArray FMarcStr;
    QString FRawMarc;
    mossbank::MarcStatus FStatus = mossbank::MarcStatus::Ok;
    qsizetype FSubstitutions = 0;
};
