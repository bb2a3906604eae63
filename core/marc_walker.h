#pragma once
// Cuts a MARC exchange file into records by their five-digit record lengths, in bytes (UTF-8 and
// CP949 files) or UTF-16 code units (UTF-16 files, after the byte-order mark).
//
// Line breaks between or after records are passed over: files joined by text tools often carry
// them, and stopping there would drop every later record. The walk ends at the end of the text,
// at a place without five ASCII digits, at a length under 26 (no record is shorter, and "00000"
// would never advance), or after a record that runs past the end (given truncated, as it lies).

#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <optional>

namespace mossbank {

struct MarcRecordSpan {
    qsizetype offset = 0;
    qsizetype length = 0;   // units present (less than the record length when truncated)
    bool truncated = false; // the record length runs past the end of the text
};

enum class MarcWalkEnd {
    EndOfText,  // only line breaks, if anything, followed the last record
    NotALength, // something other than a record followed
    TooShort,   // a record length under 26
    Truncated,  // the last record runs past the end
};

class MarcRecordWalker {
public:
    explicit MarcRecordWalker(QByteArrayView bytes);
    explicit MarcRecordWalker(QStringView units);

    // The next record, or no value once the walk has ended.
    std::optional<MarcRecordSpan> next();
    // Why the walk ended; meaningful after next() gave no value.
    MarcWalkEnd end() const { return m_end; }
    // Where the walk stands: after the last record given, or where it stopped.
    qsizetype offset() const { return m_offset; }

private:
    template <typename Unit>
    std::optional<MarcRecordSpan> step(const Unit *p);

    const void *m_data;
    qsizetype m_size;
    bool m_wide;
    qsizetype m_offset = 0;
    bool m_done = false;
    MarcWalkEnd m_end = MarcWalkEnd::EndOfText;
};

QList<MarcRecordSpan> MarcRecordSpans(QByteArrayView bytes, MarcWalkEnd *end = nullptr);
QList<MarcRecordSpan> MarcRecordSpans(QStringView units, MarcWalkEnd *end = nullptr);

} // namespace mossbank
