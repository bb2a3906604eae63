#pragma once
// The ANSI code page of the Korean sites: CP949 (Unified Hangul Code), as glibc's iconv defines it.
// Encoding writes one "?" for each code point CP949 cannot hold (a surrogate pair is one code point,
// a lone surrogate one too); decoding writes one U+FFFD for each bad byte sequence and resumes at the
// next byte that can start a character, so a bad byte never swallows what follows it.
// Both directions are reentrant: they read tables built once from iconv and shared read-only.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace mossbank {

// Bytes of `text` in CP949. `substitutions` (when given) receives the number of "?" written for
// code points CP949 lacks.
QByteArray cp949Encode(QStringView text, qsizetype *substitutions = nullptr);

// Appends the CP949 bytes of `text` to `out`; returns the number of substitutions.
qsizetype cp949Append(QByteArray &out, QStringView text);

// Writes the CP949 bytes of `text` at `out`, which has room for 2 * text.size() bytes; returns the
// end of what was written. `substitutions` is increased by the number of "?" written. For writers
// that place many pieces into one buffer without a resize per piece.
char *cp949EncodeInto(QStringView text, char *out, qsizetype &substitutions);

// The number of bytes cp949Encode would produce for `text`; `substitutions` is increased by the
// number of "?" it would write.
qsizetype cp949Length(QStringView text, qsizetype *substitutions = nullptr);

// Text of CP949 `bytes`. `badSequences` (when given) receives the number of U+FFFD written for
// bytes that form no CP949 character.
QString cp949Decode(QByteArrayView bytes, qsizetype *badSequences = nullptr);

// Decodes `bytes` into `out` (room for bytes.size() code units is required); returns the number of
// code units written. `badSequences` is increased by the number of U+FFFD written.
qsizetype cp949DecodeInto(QByteArrayView bytes, char16_t *out, qsizetype &badSequences);

} // namespace mossbank
