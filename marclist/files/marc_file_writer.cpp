/*
 * Turns ticked grid rows into the bytes of an exchange file or a proof sheet, then takes them
 * through the save dialog, the overwrite question and the write. Both save functions build the
 * complete output in a MarcOutput first and hand it to writeChosen, so the disk is not touched
 * before a name is chosen. For an exchange file a cell that already holds an ISO record passes
 * through the record classes, while tagged text goes through ExchangeRecordWriter, which appends
 * to the same buffer. Rows that give no output are collected by number and named in the closing
 * box.
 */
#include "marclist/files/marc_file_writer.h"

#include "core/cp949.h"
#include "core/marc_record.h"
#include "marclist/files/bulk_memory.h"
#include "marclist/files/marc_file_reader.h"
#include "platform/safe_file.h"

#include <QFileInfo>
#include <QVarLengthArray>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <QStringList>

namespace mossbank {

namespace {

// This one test decides the byte-order mark, the unit in which record lengths are counted and
// whether characters can be lost to "?".
bool isWide(int item)
{
    return item == MarcFileUnicode || item == MarcFileUtf16;
}

void appendUtf16Le(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + 2 * text.size());
    // Taken after the resize, which may move the buffer. The low byte is written first by hand, so
    // the result does not depend on the machine's byte order: U+AC00 becomes 00 AC.
    uchar *d = reinterpret_cast<uchar *>(out.data()) + at;
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        d[2 * i] = uchar(s[i] & 0xFF);
        d[2 * i + 1] = uchar(s[i] >> 8);
    }
}

// Only the CP949 path can substitute. A row is listed once however many of its characters became
// "?", while the total counts them all.
void appendText(MarcOutput &out, int item, QStringView text, int row)
{
    if (isWide(item)) {
        appendUtf16Le(out.data, text);
        return;
    }
    const qsizetype subs = cp949Append(out.data, text);
    if (subs > 0) {
        out.substitutions += subs;
        out.substitutionRows.append(row);
    }
}

QByteArray bomFor(int item)
{
    return isWide(item) ? QByteArrayLiteral("\xFF\xFE") : QByteArray();
}

} // namespace

// Each kind of problem adds a line with its count and grid rows. RowList cuts long lists, so the
// count can be larger than the number of rows shown.
QString MarcOutput::notes() const
{
    QStringList lines;
    if (substitutions > 0)
        lines.append(QStringLiteral("CP949로 저장할 수 없는 문자 %1개를 '?'로 저장했습니다 (행: %2)")
                         .arg(substitutions)
                         .arg(RowList(substitutionRows)));
    if (!tooLongRows.isEmpty())
        lines.append(QStringLiteral("길이 제한을 넘는 레코드 %1건은 저장하지 않았습니다 (행: %2)")
                         .arg(tooLongRows.size())
                         .arg(RowList(tooLongRows)));
    if (!noRecordRows.isEmpty())
        lines.append(QStringLiteral("레코드를 만들 수 없는 행 %1건은 저장하지 않았습니다 (행: %2)")
                         .arg(noRecordRows.size())
                         .arg(RowList(noRecordRows)));
    return lines.join(u'\n');
}

namespace {

// Room for the whole output at once: CP949 takes at most 2 bytes per code unit, UTF-16 exactly 2.
void reserveFor(MarcOutput &out, const QList<MarcOutRow> &rows, qsizetype extraPerRow)
{
    qsizetype units = 0;
    for (const MarcOutRow &r : rows)
        units += r.marcText.size() + extraPerRow;
    // The leading 2 is the byte-order mark: three rows of 100 units with 512 extra reserve 2 + 2 *
    // 1836 = 3674 bytes. The advice below needs the buffer's address, so it has to follow the
    // reserve.
    out.data.reserve(2 + 2 * units);
    AdviseHugePages(out.data.data(), out.data.capacity());
}

} // namespace

namespace {

constexpr char16_t kDelimiter = 0x1F;
constexpr char16_t kFieldEnd = 0x1E;
constexpr char16_t kRecordEnd = 0x1D;

// A unit as MARC text shows it: the ISO marks are read as "$", "%" and "&".
constexpr char16_t visible(char16_t c)
{
    return c == kDelimiter ? u'$' : c == kFieldEnd ? u'%' : c == kRecordEnd ? u'&' : c;
}

// A data unit as the record holds it: "$" and "%" (shown or not) are the delimiter and the field
// end, a record end inside a field stays "&".
constexpr char16_t dataUnit(char16_t c)
{
    const char16_t v = visible(c);
    return v == u'$' ? kDelimiter : v == u'%' ? kFieldEnd : v;
}

// The same mapping on CP949 bytes: none of these bytes occurs inside a two-byte code (leads are
// 0x81 and up, trails 0x41 and up), so the encoded bytes can be mapped one by one.
struct DataByteMap {
    unsigned char to[256];
    constexpr DataByteMap() : to()
    {
        for (int b = 0; b < 256; ++b)
            to[b] = (b < 0x80) ? (unsigned char)dataUnit(char16_t(b)) : (unsigned char)b;
    }
};
constexpr DataByteMap kDataBytes;

#ifdef __SSE2__
// dataUnit on eight UTF-16 units or, with `bytes`, on sixteen bytes of CP949.
inline __m128i dataUnits(__m128i v, bool bytes)
{
    const auto eq = [bytes](__m128i a, char16_t u) {
        return bytes ? _mm_cmpeq_epi8(a, _mm_set1_epi8(char(u))) : _mm_cmpeq_epi16(a, _mm_set1_epi16(short(u)));
    };
    const auto splat = [bytes](char16_t u) { return bytes ? _mm_set1_epi8(char(u)) : _mm_set1_epi16(short(u)); };
    const __m128i delimiter = _mm_or_si128(eq(v, u'$'), eq(v, kDelimiter));
    const __m128i fieldEnd = _mm_or_si128(eq(v, u'%'), eq(v, kFieldEnd));
    const __m128i recordEnd = eq(v, kRecordEnd);
    const __m128i any = _mm_or_si128(_mm_or_si128(delimiter, fieldEnd), recordEnd);
    // A block without marks goes back unchanged. Otherwise the matching lanes are cleared first,
    // so that OR can put the replacement in; no lane matches more than one of the three masks.
    if (_mm_movemask_epi8(any) == 0)
        return v;
    v = _mm_andnot_si128(any, v);
    v = _mm_or_si128(v, _mm_and_si128(delimiter, splat(kDelimiter)));
    v = _mm_or_si128(v, _mm_and_si128(fieldEnd, splat(kFieldEnd)));
    return _mm_or_si128(v, _mm_and_si128(recordEnd, splat(u'&')));
}
#endif

// The ISO marks count as text here, because visible() turns them into "$", "%" and "&", all above
// 0x20. Blanks and other control characters do not.
bool isBlankVisible(QStringView s)
{
    for (QChar c : s)
        if (visible(c.unicode()) > 0x20)
            return false;
    return true;
}

bool isWhitespaceOnly(QStringView s)
{
    for (QChar c : s)
        if (!c.isSpace())
            return false;
    return true;
}

// A field as positions in the text given to write, not as a copy, so it is valid only during that
// call. The length leaves out the three-unit tag: "245$a" gives 2.
struct FieldLine {
    qsizetype begin;   // the tag
    qsizetype length;  // units after the tag
};

enum class Built { Ok, TooLong, NoRecord };

// Writes the ISO record of MARC text straight into `out` (encoded once, lengths taken from the
// bytes or units written): the record TMARC (UTF-16) or ATMARC (CP949) builds from the text,
// encoded as the file holds it. Nothing is left in `out` unless the record is Ok.
class ExchangeRecordWriter {
public:
    ExchangeRecordWriter(QByteArray &out, bool wide) : m_out(out), m_wide(wide) {}

    Built write(QStringView text, qsizetype &substitutions)
    {
        m_fields.clear();
        QStringView leader;
        const char16_t *p = text.utf16();
        const qsizetype n = text.size();
        // A line starting with "000" supplies the leader, and the last such line wins. Any other
        // line needs a tag and at least one unit of content, so "245" alone is dropped.
        auto line = [&](qsizetype begin, qsizetype length) {
            const QStringView l(p + begin, length);
            if (l.startsWith(u"000"))
                leader = l.mid(3);
            else if (l.size() >= 4 && !isBlankVisible(l))
                m_fields.append(FieldLine{begin, length - 3});
        };
        qsizetype start = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] == u'\r' || p[i] == u'\n') {
                line(start, i - start);
                if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                    ++i;
                start = i + 1;
            }
        }
        // Text that does not end in a line break still has its last line pending here.
        if (start < n)
            line(start, n - start);

        const qsizetype fieldCount = m_fields.size();
        const qsizetype unitSize = m_wide ? 2 : 1;
        const qsizetype recordAt = m_out.size();
        // Leader 24, directory 12 a field, and the field end that closes the directory. The body
        // is written behind this gap first, because the directory needs the encoded size of each
        // field; the gap is filled once those are known.
        const qsizetype headUnits = 24 + 12 * fieldCount + 1;
        qsizetype room = headUnits + 1;
        for (const FieldLine &f : m_fields)
            room += f.length + 1;
        // CP949 takes at most two bytes a unit, UTF-16 exactly two.
        m_out.resize(recordAt + 2 * room);
        // From here on `base`, `d` and `fieldAt` point into the buffer, so `m_out` must not grow
        // before the final truncate. The resize above covers the worst case.
        char *const base = m_out.data() + recordAt;
        char *d = base + headUnits * unitSize;

        m_sizes.resize(fieldCount);
        qsizetype subs = 0;
        qint64 total = 0;
        for (qsizetype k = 0; k < fieldCount; ++k) {
            const FieldLine &f = m_fields[k];
            QStringView content(p + f.begin + 3, f.length);
            // A "&" closing the last field is the record's own end mark, written separately below.
            // Kept, it would become data and be counted in the field's size.
            if (k == fieldCount - 1 && !content.isEmpty() && visible(content.back().unicode()) == u'&')
                content.chop(1);
            // A closing "%" is turned into the field end by the mapping, so a second one would
            // leave an empty field behind it. Content "00$aX%" is therefore written as six units,
            // and "00$aX" also becomes six through the added terminator.
            const bool addTerminator = content.isEmpty() || visible(content.back().unicode()) != u'%';
            char *const fieldAt = d;
            if (m_wide) {
                const char16_t *c = content.utf16();
                qsizetype j = 0;
#ifdef __SSE2__
                // Eight units at a time, stored as they lie in memory (x86 is little-endian).
                for (; j + 8 <= content.size(); j += 8, d += 16)
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(d),
                                     dataUnits(_mm_loadu_si128(reinterpret_cast<const __m128i *>(c + j)), false));
#endif
                for (; j < content.size(); ++j) {
                    const char16_t u = dataUnit(c[j]);
                    *d++ = char(u & 0xFF);
                    *d++ = char(u >> 8);
                }
            } else {
                d = cp949EncodeInto(content, d, subs);
                // The marks are mapped in place after encoding: each mapped byte stays one byte,
                // so the field keeps its encoded size.
                unsigned char *b = reinterpret_cast<unsigned char *>(fieldAt);
                unsigned char *const e = reinterpret_cast<unsigned char *>(d);
#ifdef __SSE2__
                for (; b + 16 <= e; b += 16)
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(b),
                                     dataUnits(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b)), true));
#endif
                for (; b != e; ++b)
                    *b = kDataBytes.to[*b];
            }
            if (addTerminator)
                d = put(d, kFieldEnd);
            // Counted in bytes for CP949 and in code units for UTF-16, terminator included. The
            // directory has four digits for it, hence the limit of 9999.
            const qint64 size = (d - fieldAt) / unitSize;
            if (size > 9999)
                return drop(recordAt, Built::TooLong);
            m_sizes[k] = size;
            total += size;
        }
        // The 26 is the leader's 24 plus the directory's field end and the record end. One field
        // of six units gives 6 + 12 + 26 = 44. The leader has five digits for this number.
        const qint64 recordLength = total + 12 * fieldCount + 26;
        if (recordLength > 99999)
            return drop(recordAt, Built::TooLong);
        d = put(d, kRecordEnd);
        const qsizetype end = recordAt + (d - base);

        // Leader and directory hold one unit a position: outside ASCII a byte-counted record
        // would shift, so such a unit is written "?".
        auto fixed = [&](QChar c) -> char16_t {
            const char16_t v = visible(c.unicode());
            return (!m_wide && v >= 0x80) ? u'?' : v;
        };
        auto leaderUnit = [&](int k) -> char16_t { return k < leader.size() ? fixed(leader[k]) : u' '; };
        // The record status must be a small letter. Text without a "000" line yields a blank here
        // and so no record; the body already written is then cut off again.
        const char16_t first = leaderUnit(0);
        if (first < u'a' || first > u'z')
            return drop(recordAt, Built::NoRecord);
        // The leader is filled strictly from left to right, 24 units in all. With "000nam c" and
        // one field of six units it reads "00044nam  2200037 c 4500", where 37 is the base address
        // 12 + 25, the position of the first field's data.
        char *h = base;
        h = putNumber(h, recordLength, 5);
        for (int k = 0; k < 3; ++k)
            h = put(h, leaderUnit(k));
        for (char16_t c : {u' ', u' ', u'2', u'2'})
            h = put(h, c);
        h = putNumber(h, 12 * fieldCount + 25, 5);
        h = put(h, leaderUnit(3));
        h = put(h, leaderUnit(4));
        for (char16_t c : {u' ', u'4', u'5', u'0', u'0'})
            h = put(h, c);
        // Directory offsets count from the base address, not from the record's start: fields of 6
        // and 10 units get 00000 and 00006. The entries must follow the order in which the bodies
        // were written.
        qint64 at = 0;
        for (qsizetype k = 0; k < fieldCount; ++k) {
            for (int t = 0; t < 3; ++t)
                h = put(h, fixed(text[m_fields[k].begin + t]));
            h = putNumber(h, m_sizes[k], 4);
            h = putNumber(h, at, 5);
            at += m_sizes[k];
        }
        put(h, kFieldEnd);
        // Cuts off the unused part of the worst-case room, so the next record starts directly
        // behind this one.
        m_out.truncate(end);
        // Added only on success, so a dropped record reports no substitutions.
        substitutions += subs;
        return Built::Ok;
    }

private:
    // Writes one unit in the file's width. In CP949 mode only the low byte is kept, so callers
    // must pass ASCII, which `fixed` ensures for leader and tag units.
    char *put(char *d, char16_t u) const
    {
        *d++ = char(u & 0xFF);
        if (m_wide)
            *d++ = char(u >> 8);
        return d;
    }
    // Fills the digits from the right with leading zeros: 44 in width 5 gives "00044". Digits
    // beyond the width would be lost without notice, which is why write checks both length limits
    // first.
    char *putNumber(char *d, qint64 value, int width) const
    {
        for (int k = width - 1; k >= 0; --k) {
            put(d + k * (m_wide ? 2 : 1), char16_t(u'0' + value % 10));
            value /= 10;
        }
        return d + width * (m_wide ? 2 : 1);
    }
    // Restores the buffer to where this record began; the records before it stay untouched.
    Built drop(qsizetype recordAt, Built why)
    {
        m_out.truncate(recordAt);
        return why;
    }

    QByteArray &m_out;
    bool m_wide;
    QVarLengthArray<FieldLine, 64> m_fields;
    QVarLengthArray<qint64, 64> m_sizes;
};

} // namespace

// A row that gives no record is noted under its grid number and skipped, and the following rows
// are still written.
MarcOutput BuildMarcExchangeFile(const QList<MarcOutRow> &rows, int fileTypeItem)
{
    MarcOutput out;
    reserveFor(out, rows, 512); // leader and directory: about 7 units more per field than the text
    out.data.append(bomFor(fileTypeItem));
    ExchangeRecordWriter writer(out.data, isWide(fileTypeItem));
    for (const MarcOutRow &r : rows) {
        if (isWhitespaceOnly(r.marcText)) {
            out.noRecordRows.append(r.row);
            continue;
        }
        if (LooksLikeIsoRecord(r.marcText)) {
            // A cell holding an ISO record is written as read, once the record classes find it whole.
            const TMARC record = isWide(fileTypeItem) ? TMARC(r.marcText) : ATMARC(r.marcText);
            if (record.status() != MarcStatus::Ok || record.MarcStr().isEmpty()) {
                out.noRecordRows.append(r.row);
                continue;
            }
            appendText(out, fileTypeItem, record.MarcStr(), r.row);
            ++out.written;
            continue;
        }
        // Starts at zero for each row, so a non-zero count afterwards belongs to this row alone.
        qsizetype subs = 0;
        switch (writer.write(r.marcText, subs)) {
        case Built::Ok:
            ++out.written;
            if (subs > 0) {
                out.substitutions += subs;
                out.substitutionRows.append(r.row);
            }
            break;
        case Built::TooLong:
            out.tooLongRows.append(r.row);
            break;
        case Built::NoRecord:
            out.noRecordRows.append(r.row);
            break;
        }
    }
    return out;
}

// At most one mark of each kind comes off, the record end first because it stands behind the "%".
// "title%&" with the end mark "]" gives "title]", while "title%%" keeps one "%".
QString ProofSheetEntry(const QString &marcText, const QString &endMark)
{
    QString text = marcText.trimmed();
    // Only the marks are removed: a record-end mark the editors left, then the "%" of the last field.
    if (text.endsWith(u'&') || text.endsWith(QChar(0x2194)))
        text.chop(1);
    if (text.endsWith(u'%'))
        text.chop(1);
    return text + endMark;
}

MarcOutput BuildProofSheet(const QList<MarcOutRow> &rows, int fileTypeItem, const QString &endMark)
{
    MarcOutput out;
    reserveFor(out, rows, 4 + endMark.size());
    out.data.append(bomFor(fileTypeItem));
    for (const MarcOutRow &r : rows) {
        appendText(out, fileTypeItem, QString(QStringLiteral("\r\n\r\n") + ProofSheetEntry(r.marcText, endMark)), r.row);
        ++out.written;
    }
    return out;
}

// An empty extension leaves the name alone. With "mrc", "list" becomes "list.mrc" and "list.txt"
// stays, unless `alwaysAppend` is set, which gives "list.txt.mrc".
QString MarcOutputFileName(const QString &chosen, const MarcSaveNaming &naming)
{
    if (naming.extension.isEmpty())
        return chosen;
    if (naming.alwaysAppend)
        return chosen + u'.' + naming.extension;
    if (QFileInfo(chosen).suffix().isEmpty())
        return chosen + u'.' + naming.extension;
    return chosen;
}

QString marc_save_text::fileType(int item)
{
    switch (item) {
    case MarcFileAnsi:
        return QStringLiteral("저장 파일 타입은 Ansi 입니다.");
    case MarcFileUnicode:
        return QStringLiteral("저장 파일 타입은 Unicode 입니다.");
    default:
        return QStringLiteral("저장 파일 타입은 UTF16 입니다.");
    }
}

namespace {

// Steps after the output is built: dialog, name, overwrite question, write, the closing box.
bool writeChosen(const MarcOutput &out, const MarcSaveNaming &naming, const QString &existsQuestion,
                 MarcSavePrompts &prompts)
{
    const QString chosen = prompts.saveFileName(naming.caption, naming.filter);
    if (chosen.isEmpty())
        return false;
    // The overwrite question must use the name after the extension is added, since that is the
    // file the write replaces.
    const QString path = MarcOutputFileName(chosen, naming);
    if (QFileInfo::exists(path) && !prompts.askYesNo(existsQuestion))
        return false;
    // A failed write throws, so the closing box below appears only once the file is in place.
    writeFileAtomically(path, out.data);
    const QString notes = out.notes();
    prompts.message(notes.isEmpty() ? marc_save_text::done() : marc_save_text::done() + u'\n' + notes);
    return true;
}

} // namespace

// The file type is announced before anything is built. False means that no row was ticked, the
// dialog was cancelled or overwriting was refused.
bool SaveMarcFile(const QList<MarcOutRow> &ticked, int fileTypeItem, const MarcSaveNaming &naming,
                  MarcSavePrompts &prompts)
{
    if (ticked.isEmpty()) {
        prompts.message(marc_save_text::noneTicked());
        return false;
    }
    prompts.message(marc_save_text::fileType(fileTypeItem));
    const MarcOutput out = BuildMarcExchangeFile(ticked, fileTypeItem);
    return writeChosen(out, naming, marc_save_text::exchangeExists(), prompts);
}

bool SaveProofSheet(const QList<MarcOutRow> &ticked, int fileTypeItem, const MarcSaveNaming &naming,
                    const QString &endMark, MarcSavePrompts &prompts)
{
    if (ticked.isEmpty()) {
        prompts.message(marc_save_text::noneTicked());
        return false;
    }
    const MarcOutput out = BuildProofSheet(ticked, fileTypeItem, endMark);
    return writeChosen(out, naming, marc_save_text::proofExists(), prompts);
}

} // namespace mossbank
