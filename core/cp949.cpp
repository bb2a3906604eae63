/*
 * Converts between UTF-16 text and CP949 bytes by table lookup. The first call in either direction
 * builds the shared tables from iconv, and later calls only read them. Encoding writes one "?" for
 * each character without a code, decoding one U+FFFD for each byte it can't use, and both count
 * these for the caller, so bad input never stops a conversion. The forms that write into a
 * caller's buffer don't check its size: encoding needs up to two bytes per UTF-16 unit, decoding
 * up to one unit per byte.
 */
#include "core/cp949.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mossbank {
namespace {

// Two-byte codes: lead 0x81..0xFE, trail 0x41..0xFE.
constexpr int kLeadFirst = 0x81;
constexpr int kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x41;
constexpr int kTrailLast = 0xFE;
constexpr int kTrailCount = kTrailLast - kTrailFirst + 1;

// The mapping is read once from iconv into tables: a call per character would cost more than the
// whole rest of a record parse, and shared read-only tables need no per-thread converter.
struct Cp949Tables {
    std::array<char16_t, 256> single{};    // non-ASCII single bytes; 0 = none
    std::array<bool, 256> lead{};          // byte that starts a two-byte code
    std::unique_ptr<char16_t[]> pair;      // (lead, trail) -> code point; 0 = none
    std::unique_ptr<quint16[]> encode;     // BMP code point -> code (< 0x100: one byte); 0 = none

    // Both arrays start zeroed, and the loops below skip what iconv rejects, so an entry never
    // written reads as "none".
    Cp949Tables()
        : pair(new char16_t[(kLeadLast - kLeadFirst + 1) * kTrailCount]()),
          encode(new quint16[0x10000]())
    {
        iconv_t dec = iconv_open("UTF-16LE", "CP949");
        iconv_t enc = iconv_open("CP949", "UTF-16LE");
        // Ends the program, so no caller meets empty tables that would turn all non-ASCII text
        // into "?".
        if (dec == iconv_t(-1) || enc == iconv_t(-1))
            qFatal("iconv has no CP949 converter");

        // Returns 1 with `out` set, -1 when the bytes are only the start of a longer code, 0 when
        // they don't give exactly one UTF-16 unit.
        auto decode = [dec](const unsigned char *in, size_t n, char16_t &out) -> int {
            // Resets the converter, so a failed attempt leaves no state behind for the next one.
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
            char buf[8];
            char *src = reinterpret_cast<char *>(const_cast<unsigned char *>(in));
            char *dst = buf;
            size_t inLeft = n, outLeft = sizeof buf;
            if (iconv(dec, &src, &inLeft, &dst, &outLeft) == size_t(-1))
                return errno == EINVAL ? -1 : 0;
            if (dst - buf != 2 || inLeft != 0)
                return 0;
            out = char16_t(quint8(buf[0]) | (quint8(buf[1]) << 8));
            return 1;
        };

        // Must run before the pair loop, which visits only the bytes marked here as leads. A lead
        // shows itself by iconv calling it incomplete on its own.
        for (int b = 0x80; b <= 0xFF; ++b) {
            const unsigned char in[1] = {static_cast<unsigned char>(b)};
            char16_t c = 0;
            const int r = decode(in, 1, c);
            if (r == 1)
                single[b] = c;
            else if (r == -1 && b >= kLeadFirst && b <= kLeadLast)
                lead[b] = true;
        }
        for (int l = kLeadFirst; l <= kLeadLast; ++l) {
            if (!lead[l])
                continue;
            for (int t = kTrailFirst; t <= kTrailLast; ++t) {
                const unsigned char in[2] = {static_cast<unsigned char>(l), static_cast<unsigned char>(t)};
                char16_t c = 0;
                // Rows of 190 trails: lead 0xB0, trail 0xA1 lands at 47 * 190 + 96 = 9026.
                if (decode(in, 2, c) == 1 && c != 0xFFFD)
                    pair[(l - kLeadFirst) * kTrailCount + (t - kTrailFirst)] = c;
            }
        }
        // ASCII gets no entries, because the encoders copy units below 0x80 before they look here.
        for (int cp = 0x80; cp <= 0xFFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            iconv(enc, nullptr, nullptr, nullptr, nullptr);
            char in[2] = {char(cp & 0xFF), char(cp >> 8)};
            char buf[8];
            char *src = in, *dst = buf;
            size_t inLeft = 2, outLeft = sizeof buf;
            if (iconv(enc, &src, &inLeft, &dst, &outLeft) == size_t(-1))
                continue;
            const auto n = dst - buf;
            // A result that begins with an ASCII byte is not stored; that character stays 0 and is
            // encoded as "?".
            if (n == 1 && quint8(buf[0]) >= 0x80)
                encode[cp] = quint8(buf[0]);
            else if (n == 2 && quint8(buf[0]) >= 0x80)
                encode[cp] = quint16((quint8(buf[0]) << 8) | quint8(buf[1]));
        }
        iconv_close(dec);
        iconv_close(enc);
    }
};

const Cp949Tables &tables()
{
    // C++ initializes a local static once even when several threads arrive together; the others
    // wait until the tables are complete.
    static const Cp949Tables t;
    return t;
}

// Walks the code points of `text`, giving each one's code (0 for an unencodable one).
template <typename Sink>
qsizetype encodeWith(QStringView text, Sink &&sink)
{
    const Cp949Tables &t = tables();
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype substitutions = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x80) {
            sink(quint16(c), 1);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            ++i; // no CP949 code lies outside the BMP: the pair is one "?"
            sink(quint16('?'), 1);
            ++substitutions;
            continue;
        }
        // A surrogate that reaches this point has no partner, so it counts as one unencodable
        // character.
        const quint16 code = (c >= 0xD800 && c <= 0xDFFF) ? 0 : t.encode[c];
        if (code == 0) {
            sink(quint16('?'), 1);
            ++substitutions;
        } else {
            sink(code, code < 0x100 ? 1 : 2);
        }
    }
    return substitutions;
}

} // namespace

// Keeps what `out` already holds and returns the number of "?" written. Space is taken for the
// worst case and cut back afterwards: "A가" reserves 4 bytes and uses 3.
qsizetype cp949Append(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + 2 * text.size());
    char *d = out.data() + start;
    const qsizetype subs = encodeWith(text, [&d](quint16 code, int bytes) {
        if (bytes == 2)
            *d++ = char(code >> 8);
        *d++ = char(code & 0xFF);
    });
    out.truncate(d - out.constData());
    return subs;
}

// Returns the position after the last byte written, without a terminating zero. `substitutions` is
// added to, not reset, so one counter can serve several calls.
char *cp949EncodeInto(QStringView text, char *out, qsizetype &substitutions)
{
    const Cp949Tables &t = tables();
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    char *d = out;
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = p[i];
        if (c < 0x80) {
#ifdef __SSE2__
            // Runs of ASCII (tags, digits, punctuation, Latin words) go eight units at a time.
            while (n - i >= 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
                // Leaves a unit nonzero exactly when it is 0x80 or above; eight zero units give
                // the full mask 0xFFFF.
                const __m128i high = _mm_and_si128(v, _mm_set1_epi16(short(0xFF80)));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
                    break;
                _mm_storel_epi64(reinterpret_cast<__m128i *>(d), _mm_packus_epi16(v, v));
                d += 8;
                i += 8;
            }
            // The run may have moved `i` to the end or onto a non-ASCII unit, so the outer loop
            // must test again before anything is copied.
            if (i == n || p[i] >= 0x80)
                continue;
#endif
            *d++ = char(p[i]);
            ++i;
            continue;
        }
        // As encodeWith: a surrogate pair is one "?", a lone surrogate too.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            *d++ = '?';
            ++substitutions;
            i += 2;
            continue;
        }
        const quint16 code = (c >= 0xD800 && c <= 0xDFFF) ? 0 : t.encode[c];
        if (code == 0) {
            *d++ = '?';
            ++substitutions;
        } else if (code < 0x100) {
            *d++ = char(code);
        } else {
            *d++ = char(code >> 8);
            *d++ = char(code & 0xFF);
        }
        ++i;
    }
    return d;
}

// Overwrites `*substitutions`, where cp949Length adds to it.
QByteArray cp949Encode(QStringView text, qsizetype *substitutions)
{
    QByteArray out;
    const qsizetype subs = cp949Append(out, text);
    if (substitutions)
        *substitutions = subs;
    return out;
}

// The byte count cp949Encode would produce, without building the bytes. Pure ASCII returns early,
// needs no tables and leaves `*substitutions` untouched.
qsizetype cp949Length(QStringView text, qsizetype *substitutions)
{
    qsizetype length = 0;
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && p[i] < 0x80)
        ++i;
    if (i == n)
        return n;
    length = i;
    // The skipped prefix is all ASCII, so the cut can't split a surrogate pair.
    const qsizetype subs = encodeWith(text.mid(i), [&length](quint16, int bytes) { length += bytes; });
    if (substitutions)
        *substitutions += subs;
    return length;
}

// Returns the units written and adds to `badSequences`. Bytes B0 20 give U+FFFD and a blank: 0x20
// is no trail byte, so it is read again as a character of its own.
qsizetype cp949DecodeInto(QByteArrayView bytes, char16_t *out, qsizetype &badSequences)
{
    const Cp949Tables &t = tables();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    char16_t *d = out;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *d++ = b;
        } else if (t.single[b]) {
            *d++ = t.single[b];
        } else if (t.lead[b] && i + 1 < n && p[i + 1] >= kTrailFirst && p[i + 1] <= kTrailLast
                   && t.pair[(b - kLeadFirst) * kTrailCount + (p[i + 1] - kTrailFirst)]) {
            *d++ = t.pair[(b - kLeadFirst) * kTrailCount + (p[i + 1] - kTrailFirst)];
            ++i;
        } else {
            // Only the bad byte goes: the one after it may begin the next character.
            *d++ = 0xFFFD;
            ++badSequences;
        }
    }
    return d - out;
}

QString cp949Decode(QByteArrayView bytes, qsizetype *badSequences)
{
    // No byte yields more than one unit, so the input size is enough; the unfilled rest is cut off
    // below.
    QString out(bytes.size(), Qt::Uninitialized);
    qsizetype bad = 0;
    const qsizetype n = cp949DecodeInto(bytes, reinterpret_cast<char16_t *>(out.data()), bad);
    out.truncate(n);
    if (badSequences)
        *badSequences = bad;
    return out;
}

} // namespace mossbank
