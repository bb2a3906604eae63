// What one book-data row becomes in the MARC store: convertible or not, the ISBN forms looked up,
// the values written with their cuts, and the record's MARC text.
#include "conversion/model/bookdata_converted_row.h"
#include "core/marc_text_lines.h"
#include "marclist/model/apply_record.h"
#include "tests/conversion/bookdata_test_rows.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using namespace mossbank::bookdata;
using mossbank::test::bookDataRow;
using mossbank::test::pinnedOptions;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Makes a new builder for each call with the clock pinned, so a result depends on the row and the
// format alone.
BookDataConvertedRow convert(const BookDataRow &row, MarcFormat format = MarcFormat::Kormarc)
{
    return BookDataConvertedRow::convert(row, BookDataMarcBuilder(pinnedOptions(format)));
}

TEST(BookDataConvertedRowTest, IsbnDecidesAndGivesTheLookupForms)
{
    // Forms are compared in order. 9788912345678 gives 8912345672: the 978 and the last digit go,
    // and the check digit of the short form is worked out anew. 8912345672 in turn gives
    // 9788912345679, so the first ISBN is stored with the last digit it came with, 8, and not with
    // the computed 9. A 979 number has no short form, and a text that does not convert is looked
    // up and stored as it stands.
    const struct {
        const char *name;
        const char *isbn; // nullptr: NULL
        bool convertible;
        QStringList forms;
        const char *stored = ""; // the ISBN stored: the match key (an ISBN-10 as its ISBN-13)
    } cases[] = {
        {"Thirteen", "9788912345678", true, {q("9788912345678"), q("8912345672")}, "9788912345678"},
        {"TenTrimmed", " 8912345672 ", true, {q("8912345672"), q("9788912345679")}, "9788912345679"},
        {"Thirteen979HasNoOtherForm", "9791112345678", true, {q("9791112345678")}, "9791112345678"},
        {"Twelve", "978891234567", true, {q("978891234567")}, "978891234567"},
        {"TenThatDoesNotConvert", "89123X5671", true, {q("89123X5671")}, "89123X5671"},
        {"Hyphens", "978-89-12345-67-9", true, {q("978-89-12345-67-9"), q("9788912345679"), q("8912345672")}, "9788912345679"},
        // The text as an earlier run stored it is looked for as well.
        {"NoBreakSpace", "9788912345679\u00a0", true, {q("9788912345679"), q("9788912345679\u00a0"), q("8912345672")}, "9788912345679"},
        {"IdeographicSpaces", "\u30009788912345679\u3000", true,
         {q("9788912345679"), q("\u30009788912345679\u3000"), q("8912345672")}, "9788912345679"},
        {"FullWidth", "９７８８９１２３４５６７９", true, {q("９７８８９１２３４５６７９"), q("9788912345679"), q("8912345672")}, "9788912345679"},
        {"ZeroIsNoIsbn", "0", false, {}},
        {"ZeroTrimmed", " 0 ", false, {}},
        {"Blank", "   ", false, {}},
        {"WhiteSpaceOnly", "\u00a0\u3000\ufeff", false, {}},
        {"Empty", "", false, {}},
        {"Null", nullptr, false, {}},
    };
    for (const auto &c : cases) {
        // Kind and title are the same in each case, so the ISBN alone decides. A nullptr ISBN
        // reaches the row as a null QString.
        const BookDataConvertedRow r =
            convert(bookDataRow({{T_020_A_ISBN, c.isbn}, {T_245_A_TITLE, "제목"}, {T_000_A_TYPE2, "1"}}));
        EXPECT_EQ(r.convertible, c.convertible) << c.name;
        EXPECT_EQ(r.lookupForms, c.forms) << c.name;
        // An empty form in a lookup would match records stored with an empty ISBN, so none may be
        // in the list.
        for (const QString &form : r.lookupForms)
            EXPECT_FALSE(form.isEmpty()) << c.name;
        // Rows that do not convert leave c.stored at its default, which is not compared for them.
        if (!c.convertible) {
            EXPECT_TRUE(r.values.marc.isEmpty()) << c.name; // nothing built
            EXPECT_TRUE(r.lines.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(r.values.isbn, q(c.stored)) << c.name;
        }
    }
}

TEST(BookDataConvertedRowTest, ValuesAsTheStoreTakesThem)
{
    // The cuts count UTF-16 units, and this emoji takes two of them, a surrogate pair.
    const QString emoji = q("📚");
    const QString title401 = QString(401, QLatin1Char('t'));
    const QString titleEmojiAcross = QString(399, QLatin1Char('a')) + emoji; // 401 units, the cut falls inside
    // 99 + 2 = 101 units, one over the author's 100. A cut at exactly 100 would keep half of the
    // pair, so 99 units are expected below.
    const QString name99Emoji = QString(99, QLatin1Char('n')) + emoji;
    BookDataRow row = bookDataRow({{T_020_A_ISBN, " 9788912345678 "}, {T_020_A_ISBN_ETC, " 8912345678,03810 "},
                                   {T_000_A_TYPE2, "10 "}, {T_245_A_ITITL, " 바다이야기 "},
                                   {T_260_C_PUBYEAR, "2015"}, {T_966_A_PUBDATE, nullptr}});
    // These values are set one by one because they are QStrings, while the pairs of bookDataRow
    // take const char *.
    row.set(T_245_A_TITLE, title401);
    row.set(T_245_D_AUTH, name99Emoji);
    // 101 units: the x is the first one past the publisher's 100 and is dropped.
    row.set(T_260_B_PUBLICATION, QString(100, QLatin1Char('p')) + q("x"));

    const BookDataConvertedRow r = convert(row);
    ASSERT_TRUE(r.convertible);
    EXPECT_EQ(r.values.isbn, q("9788912345678"));
    EXPECT_EQ(r.isbnEtc, q("8912345678,03810"));
    EXPECT_EQ(r.values.gubun, q("10"));
    EXPECT_EQ(r.values.title, title401.left(kStoreTitleLength));
    EXPECT_EQ(r.values.ititle, q(" 바다이야기 ")); // as read
    EXPECT_EQ(r.values.author, QString(99, QLatin1Char('n'))); // never half an emoji
    EXPECT_EQ(r.values.publisher, QString(100, QLatin1Char('p')));
    EXPECT_EQ(r.values.pubYear, q("2015"));
    // The day of the pinned clock as yyyyMMdd, not a value of the row.
    EXPECT_EQ(r.regDate, q("20150317"));
    // The record keeps the whole title.
    EXPECT_TRUE(r.values.marc.contains(QStringLiteral("24500$a") + title401 + QStringLiteral(" /$d")));

    // 399 + 2 = 401 units against a limit of 400: unit 400 is the first half of the emoji, so the
    // cut moves back to 399.
    row.set(T_245_A_TITLE, titleEmojiAcross);
    EXPECT_EQ(convert(row).values.title, QString(399, QLatin1Char('a')));
    // 398 + 2 = 400 units fit exactly, so the emoji stays whole.
    row.set(T_245_A_TITLE, QString(398, QLatin1Char('a')) + emoji);
    EXPECT_EQ(convert(row).values.title, QString(398, QLatin1Char('a')) + emoji);
}

TEST(BookDataConvertedRowTest, PublicationYear)
{
    // The date is taken unless it is null or empty. Blanks are not trimmed before that test, so a
    // date of two blanks hides the year, and the value taken is stored with its blanks.
    const struct {
        const char *name;
        const char *pubDate;
        const char *pubYear;
        const char *stored;
    } cases[] = {
        {"DateWins", "2015.03", "2015", "2015.03"},
        {"BlanksCountAsGiven", "  ", "2015", "  "},
        {"EmptyDateTakesTheYear", "", " 2015 ", " 2015 "},
        {"NullDateTakesTheYear", nullptr, "2015", "2015"},
        {"BothNull", nullptr, nullptr, ""},
    };
    for (const auto &c : cases) {
        // The ISBN 89 is not a full number, but it is neither blank nor 0, which is enough for the
        // row to convert.
        const BookDataConvertedRow r = convert(
            bookDataRow({{T_020_A_ISBN, "89"}, {T_966_A_PUBDATE, c.pubDate}, {T_260_C_PUBYEAR, c.pubYear}}));
        EXPECT_EQ(r.values.pubYear, q(c.stored)) << c.name;
    }
}

TEST(BookDataConvertedRowTest, NullColumnsGiveEmptyTextsAndTheRecordIsItsLines)
{
    for (MarcFormat format : {MarcFormat::Kormarc, MarcFormat::Usmarc}) {
        const BookDataConvertedRow r = convert(bookDataRow({{T_020_A_ISBN, "89"}}), format);
        ASSERT_TRUE(r.convertible);
        for (const QString *v : {&r.values.title, &r.values.ititle, &r.values.author, &r.values.publisher,
                                 &r.values.pubYear, &r.values.gubun, &r.isbnEtc}) {
            EXPECT_TRUE(v->isEmpty());
            // isEmpty() is true for a null QString as well, so isNull() is needed to tell the two
            // apart: Qt SQL binds a null QString as NULL.
            EXPECT_FALSE(v->isNull()); // bound as "", never as NULL
        }
        // The stored text is the joined lines, so what holds for r.lines holds for the record too.
        EXPECT_EQ(r.values.marc, joinMarcLines(r.lines));
        EXPECT_TRUE(r.values.marc.endsWith(QStringLiteral("%\r\n")));
        EXPECT_FALSE(r.values.marc.contains(QLatin1Char('&')));
        EXPECT_EQ(r.lines.first(), format == MarcFormat::Kormarc ? q("000nam k") : q("000nam a"));
        // Field 005, then the pinned 2015-03-17 09:30:15 as fourteen digits, then the % that ends
        // a line.
        EXPECT_EQ(r.lines.at(1), q("00520150317093015%"));
    }
}

} // namespace
