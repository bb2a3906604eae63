/*
 * Feeds MarcRecordSpans files glued together from two small records and checks where each record
 * is cut, whether it is flagged as truncated and why the walk stopped. A table row holds a lambda
 * that builds the file, the expected spans and the expected end, and the single test body runs one
 * row at a time. Rows that reach the end of the text with at least one span are walked again as a
 * QString, so lengths are covered both in bytes and in UTF-16 units.
 */
#include "core/marc_record.h"
#include "core/marc_walker.h"

#include <gtest/gtest.h>

using namespace mossbank;

namespace {

struct WalkCase {
    const char *name;
    std::function<QByteArray(const QByteArray &a, const QByteArray &b)> file;
    // A length of 0 means the full size of the record at that position, a for index 0 and b after
    // it. Other values are compared as they stand, like the 40 bytes of the Truncated row.
    std::vector<std::pair<qsizetype, bool>> spans; // lengths and truncated flags
    MarcWalkEnd end;
};

class MarcWalk : public ::testing::TestWithParam<WalkCase> {};

QByteArray record(const char *title)
{
    return RTMARC(QStringLiteral("000nam k\r\n245  $a%1%").arg(QString::fromUtf8(title)).toUtf8(), MarcEncoding::Utf8)
        .MarcStr();
}

TEST_P(MarcWalk, CutsRecordsByTheirLengths)
{
    const QByteArray a = record("제목"), b = record("둘째 서명");
    const WalkCase &c = GetParam();
    const QByteArray file = c.file(a, b);
    MarcWalkEnd end{};
    const QList<MarcRecordSpan> spans = MarcRecordSpans(file, &end);
    // Must be fatal, because the loop below indexes c.spans by the position in spans.
    ASSERT_EQ(spans.size(), qsizetype(c.spans.size()));
    for (qsizetype i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].length, c.spans[i].first == 0 ? (i == 0 ? a.size() : b.size()) : c.spans[i].first);
        EXPECT_EQ(spans[i].truncated, c.spans[i].second);
        EXPECT_LE(spans[i].offset + spans[i].length, file.size());
    }
    EXPECT_EQ(end, c.end);
    // The same walk in UTF-16 code units over the same records built with TMARC.
    if (c.end == MarcWalkEnd::EndOfText && !spans.isEmpty()) {
        const QString wa = TMARC(RTMARC(a, MarcEncoding::Cp949).RawMarc()).MarcStr();
        const QString wb = TMARC(RTMARC(b, MarcEncoding::Cp949).RawMarc()).MarcStr();
        // Running the lambda on "A" and "B" keeps the separators of the row, then each letter is
        // swapped for its wide record. The second replace also scans wa, so neither the separators
        // nor the first record may contain a capital B.
        const QString wide = QString::fromLatin1(c.file("A", "B")).replace(u'A', wa).replace(u'B', wb);
        const QList<MarcRecordSpan> units = MarcRecordSpans(wide, &end);
        ASSERT_EQ(units.size(), spans.size());
        EXPECT_EQ(units[0].length, wa.size());
        EXPECT_EQ(TMARC(wide.mid(units.back().offset, units.back().length)).RawMarc(),
                  RTMARC(file.mid(spans.back().offset, spans.back().length), MarcEncoding::Cp949).RawMarc());
    }
}

// A zero or too small length ends the walk without a span of its own, while a cut record still
// yields a span holding the bytes that are there.
INSTANTIATE_TEST_SUITE_P(
    Table, MarcWalk,
    ::testing::Values(
        WalkCase{"BackToBack", [](auto a, auto b) { return a + b; }, {{0, false}, {0, false}}, MarcWalkEnd::EndOfText},
        WalkCase{"CrLfAfter", [](auto a, auto b) { return a + b + "\r\n"; }, {{0, false}, {0, false}},
                 MarcWalkEnd::EndOfText},
        WalkCase{"CrLfBetween", [](auto a, auto b) { return a + "\r\n" + b + "\n"; }, {{0, false}, {0, false}},
                 MarcWalkEnd::EndOfText},
        WalkCase{"Empty", [](auto, auto) { return QByteArray(); }, {}, MarcWalkEnd::EndOfText},
        WalkCase{"ZeroLengthEndsTheWalk", [](auto a, auto b) { return a + "00000" + b; }, {{0, false}},
                 MarcWalkEnd::TooShort},
        WalkCase{"LengthUnderRecordMinimum", [](auto a, auto) { return a + "00025nam"; }, {{0, false}},
                 MarcWalkEnd::TooShort},
        WalkCase{"Truncated", [](auto a, auto b) { return a + b.left(40); }, {{0, false}, {40, true}},
                 MarcWalkEnd::Truncated},
        WalkCase{"GarbageAfter", [](auto a, auto) { return a + "\x1Aend"; }, {{0, false}}, MarcWalkEnd::NotALength},
        WalkCase{"ShortTail", [](auto a, auto) { return a + "123"; }, {{0, false}}, MarcWalkEnd::NotALength},
        WalkCase{"FullWidthDigits", [](auto, auto) { return QStringLiteral("０００３０nam").toUtf8(); }, {},
                 MarcWalkEnd::NotALength}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
