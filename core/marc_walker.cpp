/*
 * Walks a buffer from front to back and gives each record as an offset and a length. next() picks
 * step or recover by mode and casts the untyped pointer back to the unit type that m_wide stands
 * for, so the same templates serve bytes and UTF-16. Both move m_offset past the span they give,
 * and once m_done is set every later call gives no value. The walker keeps a pointer, not a copy,
 * so the text must outlive it.
 */
#include "core/marc_walker.h"

#include <cstring>

namespace mossbank {

MarcRecordWalker::MarcRecordWalker(QByteArrayView bytes, MarcWalkMode mode)
    : m_data(bytes.data()), m_size(bytes.size()), m_wide(false), m_mode(mode)
{
}

MarcRecordWalker::MarcRecordWalker(QStringView units, MarcWalkMode mode)
    : m_data(units.utf16()), m_size(units.size()), m_wide(true), m_mode(mode)
{
}

namespace {

template <typename Unit>
bool isGap(Unit c)
{
    return c == Unit('\r') || c == Unit('\n') || c == Unit(0x1A) || c == Unit(' ') || c == Unit('\t');
}

// The value of five ASCII digits at `p`, or -1.
template <typename Unit>
qsizetype fiveDigits(const Unit *p, qsizetype at, qsizetype size)
{
    if (size - at < 5)
        return -1;
    qsizetype value = 0;
    for (int i = 0; i < 5; ++i) {
        const Unit c = p[at + i];
        if (c < Unit('0') || c > Unit('9'))
            return -1;
        value = value * 10 + (c - Unit('0'));
    }
    return value;
}

// The first record terminator in [from, to), or -1.
qsizetype findTerminator(const unsigned char *p, qsizetype from, qsizetype to)
{
    if (from >= to)
        return -1;
    const void *hit = memchr(p + from, 0x1D, size_t(to - from));
    return hit ? static_cast<const unsigned char *>(hit) - p : -1;
}

qsizetype findTerminator(const char16_t *p, qsizetype from, qsizetype to)
{
    if (from >= to)
        return -1;
    const qsizetype i = QStringView(p + from, to - from).indexOf(QChar(0x1D));
    return i < 0 ? -1 : from + i;
}

} // namespace

template <typename Unit>
std::optional<MarcRecordSpan> MarcRecordWalker::recover(const Unit *p)
{
    while (m_offset < m_size && isGap(p[m_offset]))
        ++m_offset;
    if (m_offset >= m_size) {
        m_done = true;
        m_end = MarcWalkEnd::EndOfText;
        return std::nullopt;
    }
    MarcRecordSpan span;
    span.offset = m_offset;
    const qsizetype length = fiveDigits(p, m_offset, m_size);
    span.hasLength = length >= 0;
    // Without five digits length is -1, which fails here and leads to the search for a terminator
    // below.
    if (length >= 26 && length <= m_size - m_offset) {
        const qsizetype last = m_offset + length - 1;
        // The first terminator has to be the last unit. A length of 40 on a record whose 1D is its
        // 30th unit fails, and the record is cut after 30 units below.
        const qsizetype terminator = findTerminator(p, m_offset, last + 1);
        bool sound = terminator == last;
        if (terminator < 0) {
            qsizetype after = last + 1;
            // With no terminator inside, what follows decides: a length of 30 holds if, after any
            // gap, five digits or the end of the text come next.
            while (after < m_size && isGap(p[after]))
                ++after;
            sound = after >= m_size || fiveDigits(p, after, m_size) >= 0;
        }
        if (sound) {
            span.length = length;
            m_offset += length;
            return span;
        }
    }
    const qsizetype terminator = findTerminator(p, m_offset, m_size);
    // The terminator belongs to the span, so end is at least one unit past m_offset and the walk
    // always advances.
    const qsizetype end = terminator < 0 ? m_size : terminator + 1;
    span.length = end - m_offset;
    span.damaged = true;
    // True when the digits claim more than was found, such as 99999 with 500 units left.
    span.truncated = length > span.length;
    m_offset = end;
    return span;
}

template <typename Unit>
std::optional<MarcRecordSpan> MarcRecordWalker::step(const Unit *p)
{
    // The strict walk passes over line breaks only; a blank or 1A here ends it as NotALength.
    while (m_offset < m_size && (p[m_offset] == Unit('\r') || p[m_offset] == Unit('\n')))
        ++m_offset;
    auto stop = [this](MarcWalkEnd why) {
        m_done = true;
        m_end = why;
        return std::nullopt;
    };
    if (m_offset >= m_size)
        return stop(MarcWalkEnd::EndOfText);
    if (m_size - m_offset < 5)
        return stop(MarcWalkEnd::NotALength);
    qsizetype length = 0;
    for (int i = 0; i < 5; ++i) {
        const Unit c = p[m_offset + i];
        if (c < Unit('0') || c > Unit('9'))
            return stop(MarcWalkEnd::NotALength);
        length = length * 10 + (c - Unit('0'));
    }
    if (length < 26)
        return stop(MarcWalkEnd::TooShort);
    MarcRecordSpan span;
    span.offset = m_offset;
    // The rest is still given as a record. Setting m_done now keeps the reason as Truncated, where
    // another step would find the end and report EndOfText.
    if (length > m_size - m_offset) {
        span.length = m_size - m_offset;
        span.truncated = true;
        m_offset = m_size;
        m_done = true;
        m_end = MarcWalkEnd::Truncated;
        return span;
    }
    span.length = length;
    m_offset += length;
    return span;
}

std::optional<MarcRecordSpan> MarcRecordWalker::next()
{
    if (m_done)
        return std::nullopt;
    if (m_mode == MarcWalkMode::Recover)
        return m_wide ? recover(static_cast<const char16_t *>(m_data))
                      : recover(static_cast<const unsigned char *>(m_data));
    return m_wide ? step(static_cast<const char16_t *>(m_data))
                  : step(static_cast<const unsigned char *>(m_data));
}

namespace {
template <typename View>
QList<MarcRecordSpan> spans(View v, MarcWalkEnd *end, MarcWalkMode mode)
{
    MarcRecordWalker walker(v, mode);
    QList<MarcRecordSpan> out;
    while (auto s = walker.next())
        out.append(*s);
    // Read after the loop, since the reason is final only once next() has given no value.
    if (end)
        *end = walker.end();
    return out;
}
} // namespace

QList<MarcRecordSpan> MarcRecordSpans(QByteArrayView bytes, MarcWalkEnd *end, MarcWalkMode mode)
{
    return spans(bytes, end, mode);
}
QList<MarcRecordSpan> MarcRecordSpans(QStringView units, MarcWalkEnd *end, MarcWalkMode mode)
{
    return spans(units, end, mode);
}

} // namespace mossbank
