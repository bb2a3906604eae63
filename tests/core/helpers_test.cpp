/*
 * Pins how the string and text helpers treat awkward input: counts out of range, characters
 * outside ASCII, stray markup, malformed dates and empty patterns. Several tests walk a table of
 * inputs with expected results and stream or trace the input, so that a failure names its row. The
 * tests share no state and can run in any order. Qt holds a null QString equal to an empty one, so
 * an expected QString() does not tell the two apart.
 */
#include "core/string_helpers.h"
#include "core/text_helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace mossbank;

namespace {

TEST(StringHelpers, CutsCountFromOneAndNeverRaise)
{
    const QString abc = QStringLiteral("abc");
    // A count past the end gives the whole text and one below 1 gives none: 2 takes "ab" from the
    // left and "bc" from the right. The two qint64 limits catch a count that is narrowed or
    // negated before it is checked.
    struct { qint64 n; const char *left, *right; } cuts[] = {
        {5, "abc", "abc"}, {3, "abc", "abc"}, {2, "ab", "bc"}, {0, "", ""}, {-1, "", ""},
        {std::numeric_limits<qint64>::min(), "", ""}, {std::numeric_limits<qint64>::max(), "abc", "abc"}};
    for (const auto &c : cuts) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(StrLeft(abc, c.n), QString::fromLatin1(c.left));   // QString::left(-1) is the whole text
        EXPECT_EQ(StrRight(abc, c.n), QString::fromLatin1(c.right)); // QString::right(-1) too
    }
    const QString abcdef = QStringLiteral("abcdef");
    // Positions start at 1, so 3 skips two characters and gives "cdef". Anything below 1 reads
    // from the start, and 7, one past the last of six, gives nothing. Subtracting 1 from the
    // smallest qint64 would overflow, so the lower bound has to be tested first.
    struct { qint64 n; const char *from; } froms[] = {
        {6, "f"}, {7, ""}, {0, "abcdef"}, {1, "abcdef"}, {-5, "abcdef"}, {3, "cdef"},
        {std::numeric_limits<qint64>::min(), "abcdef"}, {std::numeric_limits<qint64>::max(), ""}};
    for (const auto &c : froms)
        EXPECT_EQ(StrFrom(abcdef, c.n), QString::fromLatin1(c.from)) << c.n;
}

TEST(StringHelpers, WholeCharacterCutNeverSplitsASurrogatePair)
{
    // This code point lies above U+FFFF and takes two UTF-16 units, so the units of the text are
    // a, b, high half, low half, c.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString text = QStringLiteral("ab") + emoji + QStringLiteral("c"); // 5 units
    // A limit of 3 would end between the halves, so the cut falls back to the two units of "ab",
    // while 4 takes the pair whole.
    const struct { qsizetype max; QString want; } cases[] = {
        {10, text}, {5, text}, {4, QStringLiteral("ab") + emoji}, {3, QStringLiteral("ab")},
        {2, QStringLiteral("ab")}, {0, QString()}, {-1, QString()}};
    for (const auto &c : cases)
        EXPECT_EQ(StrLeftWhole(text, c.max), c.want) << c.max;
}

TEST(StringHelpers, TrimsDigitsAndMarks)
{
    EXPECT_EQ(StrTrimLeadingChar(QStringLiteral("0012"), u'0'), QStringLiteral("12"));
    EXPECT_EQ(StrTrimLeadingChar(QStringLiteral("000"), u'0'), QString());
    EXPECT_EQ(StrTrimLeadingChar(QStringLiteral("1200"), u'0'), QStringLiteral("1200"));
    // Empty text passes, so a caller that needs at least one digit has to test for emptiness
    // itself.
    EXPECT_TRUE(IsAllDigits(QStringView()));
    EXPECT_TRUE(IsAllDigits(QStringLiteral("0123456789")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("12a")));
    EXPECT_FALSE(IsAllDigits(QStringLiteral("１２"))); // full-width digits are digits to QChar::isDigit
    EXPECT_FALSE(IsAllDigits(QStringLiteral("١٢")));
    // The literal is split after \x1F because a hex escape takes in every hex digit that follows,
    // and b is one.
    EXPECT_EQ(MarcDelimToVisible(QStringLiteral("a\x1F" "b\x1E\x1D")), QStringLiteral("a$b%&"));
    EXPECT_EQ(DisplayToMarcText(QStringLiteral("24510▼a제목▲\r\n7001 ▼a김↔")), QStringLiteral("24510$a제목%\r\n7001 $a김&"));
    EXPECT_EQ(StrTrim(QStringLiteral("\t\r\n x y \x01")), QStringLiteral("x y"));
    EXPECT_EQ(StrTrim(QStringLiteral("\u00A0x\u3000")), QStringLiteral("\u00A0x\u3000")); // unlike trimmed()
}

// A trimmed string over a buffer it does not own (a record read in place) outlives the buffer's
// contents; one that owns its characters is given back shared.
TEST(StringHelpers, TrimOfABorrowedBufferIsItsOwn)
{
    char16_t buffer[] = u"ISBN 1";
    // fromRawData() makes no copy, so the string reads the array itself; the length 6 leaves out
    // the closing zero.
    const QString borrowed = QString::fromRawData(reinterpret_cast<const QChar *>(buffer), 6);
    const QString trimmed = StrTrim(borrowed);
    // A result that still pointed into the array would now read "ISBN 2".
    buffer[5] = u'2';
    EXPECT_EQ(trimmed, QStringLiteral("ISBN 1"));
    // toLower() has letters to change here, so its result has an allocation of its own instead of
    // the literal's static data. Equal data pointers then show that nothing was copied.
    const QString owned = QStringLiteral("ISBN 1").toLower();
    EXPECT_EQ(StrTrim(owned).constData(), owned.constData());
}

TEST(StringHelpers, ReplaceAllNeverSearchesInsertedText)
{
    // The search goes on behind the inserted text, so turning "a" into "aa" comes to an end.
    // Matches are taken from the left without overlap: in "aaa" the first two become "b" and the
    // third stays.
    struct { const char *text, *pattern, *replacement, *result; } cases[] = {
        {"banana", "a", "aa", "baanaanaa"}, {"aaa", "aa", "b", "ba"}, {"abc", "", "x", "abc"},
        {"abc", "d", "x", "abc"},           {"a-b-c", "-", "", "abc"}, {"ABC", "b", "x", "ABC"},
        {"", "a", "b", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(StrReplaceAll(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern),
                                QString::fromLatin1(c.replacement)),
                  QString::fromLatin1(c.result))
            << c.text << " " << c.pattern;
}

TEST(TextHelpers, StripTags)
{
    // A "<" opens a tag only when a ">" follows, and the tag runs to the first such ">",
    // swallowing a further "<" on the way. A stray ">" becomes a space while a "<" still follows,
    // and stays after the last one: "<b>x>y<c" gives "x y<c", but "<b>x>y" gives "x>y".
    struct { const char *in, *out; } cases[] = {
        {"<b>bold</b> text", "bold text"}, {"a < b", "a < b"},      {"x>y<b>z", "x yz"},
        {"<b>x>y", "x>y"},                 {"<a <b>c", "c"},         {"<b>x>y<c", "x y<c"},
        {"plain", "plain"},                {"", ""},
        {"a>b<i>c</i>", "a bc"},           {"a<b>c>d", "ac>d"},      {"x>y<z", "x y<z"},
        {"x<y", "x<y"},                    {"<<a>", ""},             {"<p>Hello<br/>World</p>", "HelloWorld"}};
    for (const auto &c : cases)
        EXPECT_EQ(StripTags(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // Each ">" has the "<" behind it and becomes one space, and the unclosed "<" stays, so the
    // length does not change.
    EXPECT_EQ(StripTags(QString(100000, u'>') + u'<').size(), 100001); // linear, one pass
}

TEST(TextHelpers, MonthsAndHttpDates)
{
    EXPECT_EQ(MonthNumber(QStringLiteral("may")), 5);
    EXPECT_EQ(MonthNumber(QStringLiteral("DEC")), 12);
    EXPECT_EQ(MonthNumber(QStringLiteral("January")), 0);
    EXPECT_EQ(MonthNumber(QStringLiteral("ｍay")), 0);
    // An unknown month name or the year 0 gives this value, while the malformed texts below give
    // an empty optional. A caller that checks only has_value() takes the first kind for a real
    // date.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    EXPECT_EQ(ParseHttpDate(QStringLiteral("Tue, 15 Nov 1994 08:12:31 GMT")),
              QDateTime(QDate(1994, 11, 15), QTime(8, 12, 31)));
    EXPECT_EQ(ParseHttpDate(QStringLiteral("Tue, 15 Foo 1994 08:12:31 GMT")), zero);
    EXPECT_EQ(ParseHttpDate(QStringLiteral("Tue, 15 Nov 0 08:12:31 GMT")), zero);
    for (const char *bad : {"no comma here", "Tue, 15 Nov", "Tue, 31 Feb 1994 08:12:31", "Tue, x Nov 1994 08:12:31",
                            "Tue, 15 Nov 1994 25:00:00", "Tue, 15 Nov 1994 08-12-31", ""})
        EXPECT_FALSE(ParseHttpDate(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(TextHelpers, FileNamesNumbersImagesAndReplacements)
{
    // Only the last extension goes, and only when its dot comes after the last slash or backslash;
    // the dot in "v1.2" belongs to a directory.
    EXPECT_EQ(FileNameWithoutExt(QStringLiteral("a.txt.b.txt")), QStringLiteral("a.txt.b"));
    EXPECT_EQ(FileNameWithoutExt(QStringLiteral("/data/x.mrc/list.mrc")), QStringLiteral("/data/x.mrc/list"));
    EXPECT_EQ(FileNameWithoutExt(QStringLiteral("/data/v1.2/list")), QStringLiteral("/data/v1.2/list"));
    EXPECT_EQ(FileNameWithoutExt(QStringLiteral("C:\\v1.2\\list")), QStringLiteral("C:\\v1.2\\list"));

    // The sign is not counted into a group of three, and text that is no plain whole number comes
    // back unchanged.
    EXPECT_EQ(FormatThousands(QStringLiteral("1234567")), QStringLiteral("1,234,567"));
    EXPECT_EQ(FormatThousands(QStringLiteral("1,234")), QStringLiteral("1,234"));
    EXPECT_EQ(FormatThousands(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(FormatThousands(QStringLiteral("-1234")), QStringLiteral("-1,234"));
    EXPECT_EQ(FormatThousands(QString()), QStringLiteral("0"));
    EXPECT_EQ(FormatThousands(QStringLiteral("12.5")), QStringLiteral("12.5"));
    EXPECT_EQ(FormatThousands(QStringLiteral("abc")), QStringLiteral("abc"));

    const QString host = QStringLiteral("img.bn.example");
    EXPECT_EQ(ExtractBnImagePath(QStringLiteral("<img src=\"http://img.bn.example/images/12345678/87654321.JPG\">"), host),
              QStringLiteral("img.bn.example/images/12345678/87654321.JPG"));
    // The host is matched literally, so its dots do not stand for any character as they would in a
    // regular expression.
    EXPECT_EQ(ExtractBnImagePath(QStringLiteral("imgXbnXexample/images/12345678/87654321.JPG"), host), QString());
    EXPECT_EQ(ExtractBnImagePath(QStringLiteral("img.bn.example/images/1234567８/87654321.JPG"), host), QString());
    EXPECT_EQ(ExtractBnImagePath(QStringLiteral("img.bn.example/images/12345678/87654321.jpg"), host), QString());

    EXPECT_EQ(MultiReplace(QStringLiteral("a&amp;b&lt;"), {QStringLiteral("&amp;"), QStringLiteral("&lt;")},
                           {QStringLiteral("&"), QStringLiteral("<")}),
              QStringLiteral("a&b<"));
    // The pairs run one after another over the whole text, "ab" to "bb" to "cc", so their order
    // matters: with the two pairs swapped the result would be "bc".
    EXPECT_EQ(MultiReplace(QStringLiteral("ab"), {QStringLiteral("a"), QStringLiteral("b")},
                           {QStringLiteral("b"), QStringLiteral("c")}),
              QStringLiteral("cc")); // later patterns see earlier replacements
    EXPECT_EQ(MultiReplace(QStringLiteral("AbA"), {QStringLiteral("a")}, {QStringLiteral("x")}, Qt::CaseInsensitive),
              QStringLiteral("xbx"));
    EXPECT_EQ(MultiReplace(QStringLiteral("ab"), {QString()}, {QStringLiteral("x")}), QStringLiteral("ab"));
    // Caught by hand because the message is checked too; ADD_FAILURE() is reached only when
    // nothing was thrown.
    try {
        MultiReplace(QStringLiteral("ab"), {QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x")});
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Pattern array lengths differ");
    }
    EXPECT_EQ(DigitsOnly(QStringLiteral("HY-00１2a3")), QStringLiteral("0023"));
}

} // namespace
