#pragma once
// Cuts a MARC exchange file into records by their five-digit record lengths, in bytes (UTF-8 and
// CP949 files) or UTF-16 code units (UTF-16 files, after the byte-order mark).
//
// Line breaks between or after records are passed over: files joined by text tools often carry
// them, and stopping there would drop every later record. The walk ends at the end of the text,
// at a place without five ASCII digits, at a length under 26 (no record is shorter, and "00000"
// would never advance), or after a record that runs past the end (given truncated, as it lies).
//
// The recovering walk (MarcWalkMode::Recover) reads a damaged file to its end instead: between
// records it passes over CR, LF, 1A and blanks; a record is taken by its length when that is at
// least 26, stays inside the text, has no record terminator before its last unit, and either ends
// on the terminator 1D or is followed by five digits or the end. Anything else runs to the next
// 1D (or the end) and is given as damaged, so one wrong length never loses the records after it.

#include <QByteArrayView>
#include <QList>
#include <QStringView>

#include <optional>

namespace mossbank {

struct MarcRecordSpan {
    qsizetype offset = 0;
    qsizetype length = 0;   // units present (less than the record length when truncated)
    bool truncated = false; // the record length runs past the end of the text
    bool damaged = false;   // recovering walk: not cut by a sound record length
    bool hasLength = true;  // recovering walk: the span starts with five digits
};

enum class MarcWalkMode { Strict, Recover };

enum class MarcWalkEnd {
    EndOfText,  // only line breaks, if anything, followed the last record
    NotALength, // something other than a record followed
    TooShort,   // a record length under 26
    Truncated,  // the last record runs past the end
};

class MarcRecordWalker {
public:
    explicit MarcRecordWalker(QByteArrayView bytes, MarcWalkMode mode = MarcWalkMode::Strict);
    explicit MarcRecordWalker(QStringView units, MarcWalkMode mode = MarcWalkMode::Strict);

    // The next record, or no value once the walk has ended.
    std::optional<MarcRecordSpan> next();
    // Why the walk ended; meaningful after next() gave no value.
    MarcWalkEnd end() const { return m_end; }
    // Where the walk stands: after the last record given, or where it stopped.
    qsizetype offset() const { return m_offset; }

private:
    template <typename Unit>
    std::optional<MarcRecordSpan> step(const Unit *p);
    template <typename Unit>
    std::optional<MarcRecordSpan> recover(const Unit *p);

    const void *m_data;
    qsizetype m_size;
    bool m_wide;
    MarcWalkMode m_mode;
    qsizetype m_offset = 0;
    bool m_done = false;
    MarcWalkEnd m_end = MarcWalkEnd::EndOfText;
};

QList<MarcRecordSpan> MarcRecordSpans(QByteArrayView bytes, MarcWalkEnd *end = nullptr,
                                      MarcWalkMode mode = MarcWalkMode::Strict);
QList<MarcRecordSpan> MarcRecordSpans(QStringView units, MarcWalkEnd *end = nullptr,
                                      MarcWalkMode mode = MarcWalkMode::Strict);

} // namespace mossbank
