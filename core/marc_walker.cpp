#include "core/marc_walker.h"

namespace mossbank {

MarcRecordWalker::MarcRecordWalker(QByteArrayView bytes)
    : m_data(bytes.data()), m_size(bytes.size()), m_wide(false)
{
}

MarcRecordWalker::MarcRecordWalker(QStringView units)
    : m_data(units.utf16()), m_size(units.size()), m_wide(true)
{
}

template <typename Unit>
std::optional<MarcRecordSpan> MarcRecordWalker::step(const Unit *p)
{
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
    return m_wide ? step(static_cast<const char16_t *>(m_data))
                  : step(static_cast<const unsigned char *>(m_data));
}

namespace {
template <typename View>
QList<MarcRecordSpan> spans(View v, MarcWalkEnd *end)
{
    MarcRecordWalker walker(v);
    QList<MarcRecordSpan> out;
    while (auto s = walker.next())
        out.append(*s);
    if (end)
        *end = walker.end();
    return out;
}
} // namespace

QList<MarcRecordSpan> MarcRecordSpans(QByteArrayView bytes, MarcWalkEnd *end) { return spans(bytes, end); }
QList<MarcRecordSpan> MarcRecordSpans(QStringView units, MarcWalkEnd *end) { return spans(units, end); }

} // namespace mossbank
