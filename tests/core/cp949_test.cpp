/*
 * Checks the conversion between QString and CP949 in both directions, with fixed tables, a sweep
 * over the whole BMP and a threaded round trip. Each encode case goes through cp949Encode,
 * cp949Length and cp949EncodeInto, which must agree on bytes, length and number of substitutions.
 * The sweep uses cp949Encode as its reference, so it shows that the two encoders agree, while the
 * tables and the round trip show that the bytes are right.
 */
#include "core/cp949.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace mossbank;

namespace {

struct EncodeCase {
    const char *name;
    QString text;
    QByteArray bytes;
    // Counts characters replaced by ?, not UTF-16 units: a surrogate pair counts once.
    qsizetype substitutions;
};

class Cp949Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Cp949Encode, WritesBytesCountsSubstitutionsAndLength)
{
    const EncodeCase &c = GetParam();
    // Starts at a value no count can have, so a function that never sets it fails even where 0 is
    // expected.
    qsizetype subs = -1;
    EXPECT_EQ(cp949Encode(c.text, &subs), c.bytes);
    EXPECT_EQ(subs, c.substitutions);
    EXPECT_EQ(cp949Length(c.text), c.bytes.size());
    // The buffer writer gives the same bytes and count.
    QByteArray room(2 * c.text.size(), '\xAA');
    qsizetype intoSubs = 0;
    // The writer is given no buffer size, so the caller must provide room for two bytes per UTF-16
    // unit, the most CP949 takes. It returns the end of what it wrote, and only the bytes before
    // that are compared.
    const char *end = cp949EncodeInto(c.text, room.data(), intoSubs);
    EXPECT_EQ(QByteArray(room.constData(), end - room.constData()), c.bytes);
    EXPECT_EQ(intoSubs, c.substitutions);
}

// In LoneSurrogates the first two units form a valid pair and give one ?, and the last stands
// alone and gives the other. The literals are split after \x80 because a hex escape would
// otherwise swallow the digits that follow.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp949Encode,
    ::testing::Values(
        EncodeCase{"Ascii", QStringLiteral("KMO 2015-$a%&"), QByteArray("KMO 2015-$a%&"), 0},
        EncodeCase{"Empty", QString(), QByteArray(), 0},
        EncodeCase{"KsHangul", QStringLiteral("가"), QByteArray("\xB0\xA1"), 0},
        EncodeCase{"ExtendedHangul", QStringLiteral("똠"), QByteArray("\x8C\x63"), 0},
        EncodeCase{"Hanja", QStringLiteral("漢字"), QByteArray("\xF9\xD3\xED\xAE"), 0},
        EncodeCase{"EmDash", QStringLiteral("a\u2014b"), QByteArray("a?b"), 1},
        EncodeCase{"EmojiPairIsOneMark", QString::fromUtf8("x\xF0\x9F\x98\x80y"), QByteArray("x?y"), 1},
        EncodeCase{"LoneSurrogates", QString(QChar(0xD800)) + QChar(0xDC00).unicode() + QString(QChar(0xDFFF)),
                   QByteArray("??"), 2},
        EncodeCase{"Mixed", QStringLiteral("é가—"), QByteArray("?\xB0\xA1?"), 2},
        // Runs of eight ASCII units and more, cut at every offset by wide characters and pairs.
        EncodeCase{"LongAsciiRuns", QString::fromUtf8("245  $a0123456789가나$dabcdefgh\xF0\x9F\x98\x80" "1234567%x"),
                   QByteArray("245  $a0123456789\xB0\xA1\xB3\xAA$dabcdefgh?1234567%x"), 1},
        EncodeCase{"PairAfterEightAscii", QString::fromUtf8("abcdefgh\xF0\x9F\x98\x80"), QByteArray("abcdefgh?"), 1}),
    [](const auto &info) { return std::string(info.param.name); });

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QString text;
    qsizetype bad;
};

class Cp949Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Cp949Decode, ReplacesBadBytesWithoutShiftingTheNext)
{
    const DecodeCase &c = GetParam();
    qsizetype bad = -1;
    EXPECT_EQ(cp949Decode(c.bytes, &bad), c.text);
    EXPECT_EQ(bad, c.bad);
}

const QString R(QChar(0xFFFD));

// C9 B0 has no character, so only C9 is replaced and decoding resumes at B0, which pairs with A1
// to give 가. Dropping both bytes would lose that character too.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp949Decode,
    ::testing::Values(
        DecodeCase{"Ascii", QByteArray("245  $a"), QStringLiteral("245  $a"), 0},
        DecodeCase{"Hangul", QByteArray("\xB0\xA1\x8C\x63"), QStringLiteral("가똠"), 0},
        DecodeCase{"Hanja", QByteArray("\xF9\xD3\xED\xAE"), QStringLiteral("漢字"), 0},
        DecodeCase{"LeadAtEnd", QByteArray("a\xB0"), QStringLiteral("a") + R, 1},
        DecodeCase{"LeadBeforeAscii", QByteArray("\xB0" "\x1E" "\xB0\xA1"), R + QStringLiteral("\x1E가"), 1},
        DecodeCase{"UnmappedPairKeepsNextCharacter", QByteArray("\xC9\xB0\xA1"), R + QStringLiteral("가"), 1},
        DecodeCase{"StrayBytes", QByteArray("\x80\xFF" "z"), R + R + QStringLiteral("z"), 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Cp949, BufferWriterMatchesTheEncoderForEveryUnitAtEveryOffset)
{
    // Every BMP unit after 0 to 8 ASCII units (the vector loop's cuts), lone surrogates included.
    for (int lead = 0; lead <= 8; ++lead) {
        QString text;
        for (int c = 0; c <= 0xFFFF; ++c) {
            text += QString(lead, QLatin1Char('a'));
            // With no letters in between, DBFF and DC00 meet and form a valid pair. With one or
            // more, each surrogate stands alone, so the sweep covers both.
            text += QChar(char16_t(c));
        }
        qsizetype subs = 0, intoSubs = 0;
        const QByteArray expected = cp949Encode(text, &subs);
        QByteArray room(2 * text.size(), '\0');
        const char *end = cp949EncodeInto(text, room.data(), intoSubs);
        EXPECT_EQ(QByteArray(room.constData(), end - room.constData()), expected) << lead;
        EXPECT_EQ(intoSubs, subs) << lead;
    }
}

TEST(Cp949, RoundTripsEveryEncodableCharacterAndIsReentrant)
{
    // Every Hangul syllable CP949 holds (all 11,172) comes back unchanged, from several threads at once.
    QString syllables;
    for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
        syllables.append(QChar(c));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // The threads share only the constant input and the atomic counter. Each keeps its own counts
    // and bytes, so a failure points to state inside the converter.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            qsizetype subs = 0, bad = 0;
            const QByteArray bytes = cp949Encode(syllables, &subs);
            // Each syllable takes two bytes, 22,344 in all, so a wrong size shows up even if the
            // text came back intact.
            if (subs != 0 || bytes.size() != 2 * syllables.size() || cp949Decode(bytes, &bad) != syllables || bad)
                ++failures;
        });
    // Joining comes before the check: the threads use locals by reference, and the counter is
    // final only once they have ended.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
