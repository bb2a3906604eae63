/*
 * Converts between an ISO 2709 record and line-based MARC text, in both directions, and reads
 * fields and subfields out of the text. The public classes look at the first six units of their
 * input: a record is parsed into text through its directory, while text is measured field by field
 * and built into a record. Parsing is one template over the unit type with a field decoder passed
 * in; building is one function with a choice of counting unit. Lookups work on the text alone, so
 * they still answer when the text was too long to build a record.
 */
#include "core/marc_record.h"

#include "core/cp949.h"
#include "core/string_helpers.h"

#include <QVarLengthArray>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mossbank {

QString ZeroPadNum(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

namespace {

// "00714n" passes, while MARC text that opens with "000nam" fails at its fourth unit. The
// constructors rely on this difference to choose between parsing and building.
template <typename Unit>
bool looksLikeIso(const Unit *p, qsizetype n)
{
    if (n < 6)
        return false;
    for (int i = 0; i < 5; ++i)
        if (p[i] < Unit('0') || p[i] > Unit('9'))
            return false;
    return p[5] >= Unit('a') && p[5] <= Unit('z');
}

} // namespace

bool LooksLikeIsoRecord(QStringView text)
{
    return looksLikeIso(text.utf16(), text.size());
}

bool LooksLikeIsoRecord(QByteArrayView bytes)
{
    return looksLikeIso(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

namespace marc_detail {
namespace {

constexpr char16_t kDelimiter = 0x1F;
constexpr char16_t kFieldEnd = 0x1E;
constexpr char16_t kRecordEnd = 0x1D;
constexpr char16_t kReplacement = 0xFFFD;
// "$" and "%" inside field data would turn into a delimiter and a terminator at the next build;
// the parser writes their full-width forms instead.
constexpr char16_t kDataDollar = 0xFF04;
constexpr char16_t kDataPercent = 0xFF05;

inline char16_t visibleMark(char16_t c)
{
    switch (c) {
    case kDelimiter: return u'$';
    case kFieldEnd: return u'%';
    case kRecordEnd: return u'&';
    default: return c;
    }
}

// A field data unit as MARC text shows it.
inline char16_t dataChar(char16_t c)
{
    switch (c) {
    case kDelimiter: return u'$';
    case kFieldEnd: return u'%';
    case kRecordEnd: return u'&';
    case u'$': return kDataDollar;
    case u'%': return kDataPercent;
    default: return c;
    }
}

// ASCII digits only; -1 otherwise.
template <typename Unit>
qint64 number(const Unit *p, int count)
{
    // Callers ask for five digits at most, so the sum cannot overflow, and -1 cannot be confused
    // with a number that was read.
    qint64 v = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < Unit('0') || p[i] > Unit('9'))
            return -1;
        v = v * 10 + (p[i] - Unit('0'));
    }
    return v;
}

// UTF-8 into `out` (room for bytes.size() units), mapping marks on the way when `data` is set.
qsizetype utf8Into(const unsigned char *p, qsizetype n, char16_t *out, qsizetype &bad, bool data)
{
    // Each step writes no more units than it reads bytes: one for an ASCII byte or a bad sequence,
    // one for two or three bytes, two for four. That is why callers can size the buffer by the
    // byte count and cut it to the returned length.
    char16_t *d = out;
    qsizetype i = 0;
    while (i < n) {
#ifdef __SSE2__
        // Runs of plain ASCII (most of a record) are widened 16 bytes at a time up to the first byte
        // that needs a look: a non-ASCII byte or, in data, a mark. Output never outgrows the input,
        // so the 16 units fit even where fewer are kept.
        if (n - i >= 16 && p[i] < 0x80) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            // The mask takes the top bit of each byte, so a set bit marks a byte outside ASCII at
            // that index.
            unsigned special = unsigned(_mm_movemask_epi8(v));
            if (data) {
                __m128i marks = _mm_cmpeq_epi8(v, _mm_set1_epi8(char(kDelimiter)));
                marks = _mm_or_si128(marks, _mm_cmpeq_epi8(v, _mm_set1_epi8(char(kFieldEnd))));
                marks = _mm_or_si128(marks, _mm_cmpeq_epi8(v, _mm_set1_epi8(char(kRecordEnd))));
                marks = _mm_or_si128(marks, _mm_cmpeq_epi8(v, _mm_set1_epi8('$')));
                marks = _mm_or_si128(marks, _mm_cmpeq_epi8(v, _mm_set1_epi8('%')));
                special |= unsigned(_mm_movemask_epi8(marks));
            }
            const __m128i zero = _mm_setzero_si128();
            // Interleaving with zero bytes turns each ASCII byte into a little-endian 16-bit unit.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(d + 8), _mm_unpackhi_epi8(v, zero));
            // The lowest set bit is the number of plain bytes before the first special one. With
            // "$" at index 5 both positions move on by 5, the code below handles the "$", and the
            // units already stored beyond it are overwritten.
            const int plain = special ? __builtin_ctz(special) : 16;
            i += plain;
            d += plain;
            if (plain == 16)
                continue;
        }
#endif
        const unsigned char b = p[i];
        if (b < 0x80) {
            *d++ = data ? dataChar(b) : char16_t(b);
            ++i;
            continue;
        }
        int need;
        char32_t cp;
        // The range for the second byte is narrower after some lead bytes: E0 and F0 raise the
        // lower end to shut out overlong forms, ED lowers the upper end to shut out surrogates,
        // and F4 lowers it to stay within U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        // C0 and C1 could only begin overlong forms, so they fall through to the bad-byte branch.
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1; cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2; cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3; cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            *d++ = kReplacement;
            ++bad;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        int got = 0;
        while (got < need && j < n && p[j] >= lo && p[j] <= hi) {
            // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 130, then 8364,
            // which is U+20AC.
            cp = (cp << 6) | (p[j] & 0x3F);
            ++j;
            ++got;
            // The special range held for the second byte only; later ones may be anything from 80
            // to BF.
            lo = 0x80;
            hi = 0xBF;
        }
        if (got < need) {
            // The valid start of a cut sequence is one bad sequence; what broke it is read afresh.
            *d++ = kReplacement;
            ++bad;
            // E2 82 41 gives one U+FFFD and then "A". As j is at least i + 1, the loop moves
            // forward even when no continuation byte matched.
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            *d++ = QChar::highSurrogate(cp);
            *d++ = QChar::lowSurrogate(cp);
        } else {
            *d++ = char16_t(cp);
        }
        i = j;
    }
    return d - out;
}

// One unit of the leader or a tag: these positions hold single units, so a byte outside ASCII
// is no character of its own.
inline char16_t singleUnit(unsigned char b, qsizetype &bad)
{
    if (b < 0x80)
        return visibleMark(b);
    ++bad;
    return kReplacement;
}
inline char16_t singleUnit(char16_t c, qsizetype &) { return visibleMark(c); }

// Offsets into the input. The tag is read from the directory; begin and end bound the field data,
// end excluded, and are already clamped to the input.
struct Entry {
    qsizetype tag;
    qsizetype begin;
    qsizetype end;
};

// decodeData writes one field at the output position and returns the units written. It must not
// write more units than it was given, because the output buffer is sized from the input lengths.
template <typename Unit, typename DecodeData>
Parsed parseWith(const Unit *p, qsizetype n, DecodeData decodeData)
{
    Parsed result;
    // The leader takes 24 units, and positions up to 18 are read below without a further check.
    if (n < 24) {
        result.status = MarcStatus::Unreadable;
        return result;
    }
    const qint64 recordLength = number(p, 5);
    const qint64 base = number(p + 12, 5);
    if (recordLength < 0 || base < 0) {
        result.status = MarcStatus::Unreadable;
        return result;
    }
    // The stated length is only compared. All reading goes by n, the size really given.
    bool damaged = recordLength != n;
    qint64 directoryEnd = base - 1; // the directory terminator stands at base - 1
    // A base of 0 would put the directory end at -1; setting it to 24 leaves no entries, and only
    // the leader line is produced.
    if (directoryEnd < 24) {
        damaged = true;
        directoryEnd = 24;
    }
    if (directoryEnd > n) {
        // The base lies: the directory ends at its terminator, or at the end of what was given.
        damaged = true;
        directoryEnd = n;
        for (qsizetype i = 24; i < n; ++i)
            if (p[i] == Unit(kFieldEnd)) {
                directoryEnd = i;
                break;
            }
    }
    if ((directoryEnd - 24) % 12 != 0)
        damaged = true; // the partial last entry is dropped
    // directoryEnd now lies between 24 and n, so each whole entry is inside the input. A base of
    // 61 gives (60 - 24) / 12 = 3 entries.
    const qsizetype entryCount = qsizetype((directoryEnd - 24) / 12);

    QVarLengthArray<Entry, 64> entries;
    entries.reserve(entryCount);
    qsizetype bound = 10; // "000" + 5 + CR LF
    for (qsizetype e = 0; e < entryCount; ++e) {
        const Unit *entry = p + 24 + 12 * e;
        const qint64 length = number(entry + 3, 4);
        const qint64 start = number(entry + 7, 5);
        if (length < 0 || start < 0) {
            result.status = MarcStatus::Unreadable;
            return result;
        }
        qint64 begin = base + start;
        qint64 end = begin + length;
        // Clamping both ends keeps the part of the field that exists. A field starting beyond the
        // input becomes an empty range and still yields a line with its tag.
        if (begin > n || end > n) {
            damaged = true;
            begin = qMin<qint64>(begin, n);
            end = qMin<qint64>(end, n);
        }
        // Every field ends on its terminator: a length that misses it has cut the field wrong.
        if (end <= begin || p[end - 1] != Unit(kFieldEnd))
            damaged = true;
        entries.append(Entry{24 + 12 * e, qsizetype(begin), qsizetype(end)});
        // Tag and CR LF take 5 units. Each entry is counted by itself, so fields that overlap in
        // the record still fit in the output.
        bound += 5 + (end - begin);
    }

    result.text = QString(bound, Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(result.text.data());
    char16_t *d = out;
    qsizetype &bad = result.badSequences;
    *d++ = u'0';
    *d++ = u'0';
    *d++ = u'0';
    // These are the leader positions that the text keeps. buildIso puts them back in the same
    // places and computes or fills in the rest.
    for (int pos : {5, 6, 7, 17, 18})
        *d++ = singleUnit(p[pos], bad);
    *d++ = u'\r';
    *d++ = u'\n';
    for (const Entry &e : entries) {
        for (int k = 0; k < 3; ++k)
            *d++ = singleUnit(p[e.tag + k], bad);
        d += decodeData(p + e.begin, e.end - e.begin, d, bad);
        *d++ = u'\r';
        *d++ = u'\n';
    }
    result.text.truncate(d - out);
    result.status = damaged ? MarcStatus::Damaged : MarcStatus::Ok;
    return result;
}

} // namespace

// Control marks and "$" pass through unchanged here; the caller decides what becomes of them. The
// bad count is optional.
QString decodeUtf8(QByteArrayView bytes, qsizetype *badSequences)
{
    QString out(bytes.size(), Qt::Uninitialized);
    qsizetype bad = 0;
    const qsizetype n = utf8Into(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                                 reinterpret_cast<char16_t *>(out.data()), bad, false);
    out.truncate(n);
    if (badSequences)
        *badSequences = bad;
    return out;
}

// Units are copied one for one with their marks mapped, so nothing is decoded and the bad count
// stays 0.
Parsed parseIso(QStringView units)
{
    return parseWith(units.utf16(), units.size(),
                     [](const char16_t *p, qsizetype n, char16_t *d, qsizetype &) {
                         for (qsizetype i = 0; i < n; ++i)
                             d[i] = dataChar(p[i]);
                         return n;
                     });
}

Parsed parseIso(QByteArrayView bytes, MarcEncoding encoding)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    if (encoding == MarcEncoding::Utf8)
        return parseWith(p, bytes.size(), [](const unsigned char *f, qsizetype n, char16_t *d, qsizetype &bad) {
            return utf8Into(f, n, d, bad, true);
        });
    return parseWith(p, bytes.size(), [](const unsigned char *f, qsizetype n, char16_t *d, qsizetype &bad) {
        const qsizetype written = cp949DecodeInto(QByteArrayView(f, n), d, bad);
        // Marks are mapped after decoding, in a second pass. It can run in place because dataChar
        // returns one unit for each unit.
        for (qsizetype i = 0; i < written; ++i)
            d[i] = dataChar(d[i]);
        return written;
    });
}

namespace {

// A line's place in the text, its line break left out.
struct Line {
    qsizetype begin;
    qsizetype length;
};

// Lines end at CR LF, a lone CR or a lone LF.
template <typename F>
void forEachLine(QStringView text, F &&f)
{
    // Empty lines are passed on too: "a", CR LF, CR LF, "b" gives "a", "" and "b". A break at the
    // very end adds no further line. The callback returns false to stop.
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == u'\r' || p[i] == u'\n') {
            if (!f(Line{start, i - start}))
                return;
            // The LF of a pair is stepped over, or it would count as another, empty line.
            if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        f(Line{start, n - start});
}

bool isBlank(QStringView s)
{
    // Everything up to U+0020 counts as blank, control characters included; wider spaces such as
    // U+3000 do not.
    for (QChar c : s)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

} // namespace

Built buildIso(QStringView text, Counting counting)
{
    // The directory stands before the data and needs every field's size, so fields are collected
    // and measured first and written afterwards. They keep the order of the text; nothing is
    // sorted here.
    Built result;
    const bool bytes = counting == Counting::Cp949Bytes;
    QStringView leader;
    struct Field {
        qsizetype begin;      // tag
        qsizetype length;     // content units as given
        bool dropRecordEnd;   // last field: its final "&" goes
        bool addTerminator;   // no final "%": one is added
        qint64 size;          // counted length of the field as written
    };
    QVarLengthArray<Field, 64> fields;
    forEachLine(text, [&](Line l) {
        const QStringView line = text.mid(l.begin, l.length);
        // The leader line may stand anywhere, and the last one wins. It never becomes a field of
        // its own.
        if (line.startsWith(u"000")) {
            leader = line.mid(3);
            return true;
        }
        // A tag with nothing after it makes no field.
        if (line.size() < 4 || isBlank(line))
            return true;
        fields.append(Field{l.begin, l.length - 3, false, false, 0});
        return true;
    });

    qint64 total = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        Field &f = fields[i];
        QStringView content = text.mid(f.begin + 3, f.length);
        // The record mark has to go before the terminator is looked for. "  $aBook%&" is cut to 9
        // units ending in "%", so none is added; "  $aBook" has 8 and gets one, and both count 9.
        if (i == fields.size() - 1 && content.endsWith(u'&')) {
            f.dropRecordEnd = true;
            content.chop(1);
        }
        f.addTerminator = !content.endsWith(u'%');
        // Counting the visible marks gives the right size, because "$" and "%" take one unit or
        // byte, just like the control characters that replace them.
        f.size = (bytes ? cp949Length(content, &result.substitutions) : content.size()) + (f.addTerminator ? 1 : 0);
        if (f.size > 9999) {
            result.status = MarcStatus::TooLong;
            return result;
        }
        total += f.size;
    }
    const qint64 n = fields.size();
    // 26 is the leader's 24 plus the directory terminator and the record terminator. One field of
    // size 9 gives 9 + 12 + 26 = 47.
    const qint64 recordLength = total + 12 * n + 26;
    if (recordLength > 99999) {
        result.status = MarcStatus::TooLong;
        return result;
    }

    // Room is needed in UTF-16 units, whatever unit the sizes above were counted in. One spare
    // unit per field covers an added terminator, and the surplus is cut off at the end.
    qsizetype units = 24 + 12 * n + 2;
    for (const Field &f : fields)
        units += f.length + 1;
    result.record = QString(units, Qt::Uninitialized);
    char16_t *const out = reinterpret_cast<char16_t *>(result.record.data());
    char16_t *d = out;
    // Leader and directory positions hold one unit each; in byte-counted records a character
    // outside ASCII would take more than one byte and shift every position after it.
    auto fixedUnit = [&](QChar c) -> char16_t {
        if (bytes && c.unicode() >= 0x80) {
            ++result.substitutions;
            return u'?';
        }
        return c.unicode();
    };
    auto putNumber = [&d](qint64 value, int width) {
        // Digits are filled in from the right, so 47 in five places becomes "00047". A value too
        // wide would lose its leading digits; the limits checked above keep that from happening.
        for (int k = width - 1; k >= 0; --k) {
            d[k] = char16_t(u'0' + value % 10);
            value /= 10;
        }
        d += width;
    };
    // A short or absent leader line is filled up with spaces, so the positions after it do not
    // shift.
    auto leaderChar = [&](int k) -> char16_t { return k < leader.size() ? fixedUnit(leader[k]) : u' '; };
    putNumber(recordLength, 5);
    for (int k = 0; k < 3; ++k)
        *d++ = leaderChar(k);
    // Looping over a string literal also visits its closing null, which must not enter the record.
    for (char16_t c : u"  22")
        if (c)
            *d++ = c;
    // Data begins after the leader, the directory and its terminator: one field gives 12 + 25 =
    // 37.
    putNumber(12 * n + 25, 5);
    *d++ = leaderChar(3);
    *d++ = leaderChar(4);
    for (char16_t c : u" 4500")
        if (c)
            *d++ = c;
    qint64 start = 0;
    for (const Field &f : fields) {
        for (int k = 0; k < 3; ++k)
            *d++ = fixedUnit(text[f.begin + k]);
        putNumber(f.size, 4);
        putNumber(start, 5);
        // Starts are relative to the base address and follow the counted sizes: fields of 9 and 20
        // start at 0 and 9.
        start += f.size;
    }
    *d++ = kFieldEnd;
    for (const Field &f : fields) {
        const char16_t *c = text.utf16() + f.begin + 3;
        const qsizetype len = f.length - (f.dropRecordEnd ? 1 : 0);
        // An "&" other than the dropped one is copied as data, and so are the full-width signs
        // that the parser wrote.
        for (qsizetype k = 0; k < len; ++k)
            *d++ = c[k] == u'$' ? kDelimiter : c[k] == u'%' ? kFieldEnd : c[k];
        if (f.addTerminator)
            *d++ = kFieldEnd;
    }
    *d++ = kRecordEnd;
    result.record.truncate(d - out);
    return result;
}

namespace {

// The first line of `tag`, or a null view.
QStringView firstLineOf(QStringView marcText, QStringView tag)
{
    // The search ends at the first match, so a repeated tag is answered from its first line only.
    // Callers recognise a missing tag by the null view.
    QStringView found;
    bool seen = false;
    forEachLine(marcText, [&](Line l) {
        const QStringView line = marcText.mid(l.begin, l.length);
        if (line.left(3) == tag) {
            found = line;
            seen = true;
            return false;
        }
        return true;
    });
    return seen ? found : QStringView();
}

} // namespace

QString wholeField(QStringView marcText, QStringView tag, bool lOffSub)
{
    const QStringView line = firstLineOf(marcText, tag);
    if (line.isNull())
        return QString();
    if (!lOffSub)
        return line.toString();
    // The line itself shows which set of marks it uses: one control delimiter is enough to select
    // the control characters.
    const bool control = line.contains(QChar(kDelimiter));
    const QChar delimiter = control ? QChar(kDelimiter) : QChar(u'$');
    const QChar terminator = control ? QChar(kFieldEnd) : QChar(u'%');
    QString out;
    // Starts after the tag and two indicators. "24510$aBook$bCase%" gives " Book Case", with a
    // space for each delimiter and code.
    for (qsizetype i = 5; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == terminator)
            break;
        if (c == delimiter) {
            out.append(QLatin1Char(' '));
            ++i; // the code after the delimiter
            continue;
        }
        out.append(c);
    }
    return out;
}

QString subfieldValue(QStringView marcText, QStringView tag, QStringView sSub, bool lStdSub)
{
    if (sSub.size() != 1)
        return QString();
    // If this line lacks the subfield, later lines of the same tag are not tried.
    const QStringView line = firstLineOf(marcText, tag);
    if (line.isNull())
        return QString();
    return subfieldValueOfLine(line, tag, sSub, lStdSub);
}

QString subfieldValueOfLine(QStringView line, QStringView tag, QStringView sSub, bool lStdSub)
{
    if (sSub.size() != 1)
        return QString();
    const QChar code = sSub[0];
    const QChar delimiter = lStdSub ? QChar(kDelimiter) : QChar(u'$');
    const QChar terminator = lStdSub ? QChar(kFieldEnd) : QChar(u'%');
    const QChar recordEnd = lStdSub ? QChar(kRecordEnd) : QChar(u'&');
    const QChar needle[2] = {delimiter, code};
    // The loop below starts on this delimiter, so its first step consumes the code and clears
    // `first`.
    const qsizetype at = line.indexOf(QStringView(needle, 2));
    if (at < 0)
        return QString();

    // Cleaning depends on the field: commas survive only in subfields a and b of 300, while
    // slashes, colons and semicolons are removed there as well.
    const bool t300 = tag == u"300" && (code == u'a' || code == u'b');
    const bool t245 = tag == u"245";
    const bool bar = tag == u"650" || tag == u"653";
    const bool date260 = tag == u"260" && code == u'c';
    const bool isbn020 = tag == u"020" && (code == u'a' || code == u'z');
    auto dropped = [t300](QChar c) {
        const char16_t u = c.unicode();
        return u == u'/' || u == u':' || u == u';' || (!t300 && u == u',');
    };

    // Written through a pointer into room for the whole rest of the line (no character adds more
    // than one): an append per character costs several times the copy.
    QString out(line.size() - at, Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(out.data());
    char16_t *d = begin;
    const char16_t *const p = line.utf16();
    const char16_t code16 = code.unicode(), delimiter16 = delimiter.unicode(), terminator16 = terminator.unicode();
    bool first = true;
    for (qsizetype i = at; i < line.size(); ++i) {
        const char16_t c = p[i];
        // The terminator is skipped, not taken as the end, so an "&" behind it can reach the
        // output; the chop after the loop removes it.
        if (c == terminator16)
            continue;
        if (c == delimiter16) {
            const char16_t next = i + 1 < line.size() ? p[i + 1] : u'\0';
            if (i + 1 < line.size() && next == code16) {
                // Repeats of the code that follow each other are joined: "$aCats$aDogs" in a 650
                // line gives "Cats|Dogs". A different code in between ends the value.
                if (!first && bar)
                    *d++ = u'|';
                first = false;
                ++i;
                continue;
            }
            // A title runs on through subfields b and x, with only the delimiter and code left
            // out: "$aBook :$bCase /$cX" read for a gives "Book Case " before c stops it.
            if (i + 1 < line.size() && t245 && (next == u'b' || next == u'x')) {
                ++i;
                continue;
            }
            break;
        }
        // Only digits and hyphens of the date remain, so "c2001." gives "2001".
        if (date260) {
            if ((c >= u'0' && c <= u'9') || c == u'-')
                *d++ = c;
            continue;
        }
        // The number ends at the first character that is no ASCII letter or digit: "8912345678
        // (v.1)" gives "8912345678".
        if (isbn020) {
            if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
                *d++ = c;
                continue;
            }
            break;
        }
        if (!dropped(QChar(c)))
            *d++ = c;
    }
    out.truncate(d - begin);
    if (out.endsWith(recordEnd))
        out.chop(1);
    return out;
}

} // namespace marc_detail
} // namespace mossbank

using namespace mossbank;
using namespace mossbank::marc_detail;

TMARC::TMARC(const QString &cStr) : TMARC(cStr, Counting::Utf16Units) {}

TMARC::TMARC(const QString &cStr, Counting counting)
{
    if (cStr.isEmpty())
        return;
    if (LooksLikeIsoRecord(cStr)) {
        // The input is kept unchanged as the record, even if parsing finds it damaged or
        // unreadable.
        FMarcStr = cStr;
        Parsed parsed = parseIso(cStr);
        FRawMarc = std::move(parsed.text);
        FStatus = parsed.status;
        FSubstitutions = parsed.badSequences;
        return;
    }
    // buildIso expects visible marks, so the conversion has to come first. If the text proves too
    // long, this form remains and the record is empty.
    FRawMarc = MarcDelimToVisible(cStr);
    Built built = buildIso(FRawMarc, counting);
    FMarcStr = std::move(built.record);
    FStatus = built.status;
    FSubstitutions = built.substitutions;
}

QString TMARC::GetTagItem(const QString &Tag, bool lOffSub) const
{
    return wholeField(FRawMarc, Tag, lOffSub);
}

QString TMARC::GetTagItem(const QString &Tag, const QString &sSub, bool lStdSub) const
{
    return subfieldValue(FRawMarc, Tag, sSub, lStdSub);
}

ATMARC::ATMARC(const QString &cStr) : TMARC(cStr, Counting::Cp949Bytes) {}

RTMARC::RTMARC(const QByteArray &cStr, MarcEncoding encoding)
{
    if (cStr.isEmpty())
        return;
    if (LooksLikeIsoRecord(cStr)) {
        FMarcStr = cStr;
        Parsed parsed = parseIso(cStr, encoding);
        FRawMarc = std::move(parsed.text);
        FStatus = parsed.status;
        FSubstitutions = parsed.badSequences;
        return;
    }
    qsizetype bad = 0;
    const QString text = encoding == MarcEncoding::Utf8 ? decodeUtf8(cStr, &bad) : cp949Decode(cStr, &bad);
    FRawMarc = MarcDelimToVisible(text);
    // CP949 bytes are counted whichever encoding came in, because the finished record is encoded
    // to CP949 below.
    Built built = buildIso(FRawMarc, Counting::Cp949Bytes);
    FStatus = built.status;
    // Losses from both steps are added up: bytes that could not be decoded and characters that
    // could not be counted as they are.
    FSubstitutions = bad + built.substitutions;
    // A build that failed has no record to encode, so the bytes stay empty and the status tells
    // why.
    if (built.status == MarcStatus::Ok)
        FMarcStr = cp949Encode(built.record);
}

QString RTMARC::GetTagItem(const QString &Tag, bool lOffSub) const
{
    return wholeField(FRawMarc, Tag, lOffSub);
}

QString RTMARC::GetTagItem(const QString &Tag, const QString &sSub, bool lStdSub) const
{
    return subfieldValue(FRawMarc, Tag, sSub, lStdSub);
}
