// The INFO_BOOK builder on rows held in memory, the clock pinned and the author-mark tables in a
// map: the lines of each kind, the 008 templates position by position, the 300 height rules, the
// author mark and the mends of "$", "%" and line breaks in values.
#include "conversion/model/info_book_record_builder.h"
#include "core/author_code_map.h"
#include "tests/conversion/bookdata_test_rows.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;

QString q(const char *text) { return QString::fromUtf8(text); }

// Every build runs with the pinned clock, so the 005 and the date in the 008 are the same on each
// run. `codes` starts empty for each test, and a test that needs author marks sets its entries
// first.
class InfoBookBuilder : public ::testing::Test {
protected:
    // Makes a new builder for each row, so nothing carries over from one row to the next except
    // what the test has put into `codes`.
    InfoBookBuild build(const InfoBookRow &row, bool add040 = false, const QString &agency = {})
    {
        BuilderOptions options = test::pinnedOptions();
        options.add040 = add040;
        options.agency = agency;
        return InfoBookRecordBuilder(options, codes).getRawMarc(row);
    }
    // For rows that must succeed. A failed build is reported with the builder's own message, and
    // the test goes on with whatever lines came back.
    QStringList lines(const InfoBookRow &row)
    {
        const InfoBookBuild b = build(row);
        EXPECT_TRUE(b.ok()) << (b.error ? b.error->message().toStdString() : std::string());
        return b.lines;
    }
    // The first line that starts with `start`, "" when none does.
    QString lineOf(const InfoBookRow &row, const QString &start)
    {
        for (const QString &l : lines(row))
            if (l.startsWith(start))
                return l;
        return {};
    }

    AuthorCodeMap codes;
};

// Shows what is written without any data: the 090 falls back to the mark "1" and the 300 keeps its
// empty frame. The 008 adds up to 40 positions: date 6, "s" 1, blanks 22, "000" 3, blanks 3, "kor"
// 3, blanks 2.
TEST_F(InfoBookBuilder, RowWithOnlyNumberAndKindGivesTheBareRecord)
{
    EXPECT_EQ(lines({{"IBNO", q("7")}, {"T_000_A_TYPE2", q("1")}}),
              QStringList({q("000nam a"), q("0017%"), q("00520150317093015%"),
                           q("008150317s") + QString(22, QLatin1Char(' ')) + q("000   kor  %"), q("090  $b1%"), q("300   ;$c%")}));
}

// The kind picks the language and decides how the place is read: "서울" gives "ulk" for kind 1 but
// blanks for kind 2. An empty kind behaves like kind 1, while "5" and "99" get neither place nor
// language. A note with "색인" sets position 31 to 1 for the Korean rows, as in "001", and leaves
// the row of kind 2 at "000".
TEST_F(InfoBookBuilder, EachKindHasItsTemplateOfFortyPositions)
{
    struct Case {
        const char *kind, *place, *note;
        const char *expected; // the 40 positions
    } cases[] = {
        {"1", "경기 파주", "색인 있음", "150317s2012    ggk           001   kor  "},
        {"1", "경기", "", "150317s2012                  000   kor  "},
        {"1", "서울", "", "150317s2012    ulk           000   kor  "},
        {"2", "UK", "색인", "150317s2012    enk           000 0 eng  "},
        {"2", "usa", "", "150317s2012    usa           000 0 eng  "},
        {"2", "서울", "", "150317s2012                  000 0 eng  "},
        {"3", "北京", "", "150317s2012    cc            000 0 chi  "},
        {"4", "東京", "", "150317s2012    ja            000 0 jpn  "},
        {"6", "Berlin", "", "150317s2012    ge            000 0 ger  "},
        {"", "부산", "색인", "150317s2012    bnk           001   kor  "},
        {"5", "서울", "", "150317s2012                  000        "},
        {"99", "서울", "", "150317s2012                  000        "},
    };
    for (const Case &c : cases) {
        const QString line = lineOf({{"T_000_A_TYPE2", q(c.kind)}, {"T_260_A_PUBL", q(c.place)}, {"T_260_C_ISSUED", q("2012")},
                                     {"T_500_A_GENERAL_NOTE_3", q(c.note)}},
                                    q("008"));
        EXPECT_EQ(line, q("008") + q(c.expected) + q("%")) << c.kind << " " << c.place;
        // Tag 3, positions 40 and end mark 1. Checked apart from the text, so a miscounted blank
        // in the expected column shows up too.
        EXPECT_EQ(line.size(), 44) << c.kind;
    }
}

// 255, 245, 105 and 188 are taken as tenths of a centimetre, while "025" and "1000" pass through
// as 25 and 1000. The size code counts only when the height is empty: height 188 with code 8 gives
// 19 cm, not 10. Codes are matched as text, so "7" gives 30 cm and "07" nothing; in "ABC257" the
// digits at the end are used, 25.7 giving 26.
TEST_F(InfoBookBuilder, HeightsAndSizeCodes)
{
    struct Case {
        const char *high, *pan, *size;
    } cases[] = {
        {"255", "", " ;$c26 cm"},  {"245", "", " ;$c24 cm"},  {"025", "", " ;$c25 cm"}, {"1000", "", " ;$c1000 cm"},
        {"105", "", " ;$c10 cm"},  {"", "8", " ;$c10 cm"},   {"", "15", " ;$c12 cm"},  {"", "7", " ;$c30 cm"},
        {"", "1", " ;$c21 cm"},    {"", "11", " ;$c26 cm"},  {"", "ABC257", " ;$c26 cm"}, {"", "6", " ;$c"},
        {"", "07", " ;$c"},        {"", "", " ;$c"},         {"188", "8", " ;$c19 cm"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineOf({{"T_000_A_TYPE2", q("1")}, {"T_300_C_SZ_HIGH", q(c.high)}, {"T_000_A_PAN", q(c.pan)}}, q("300")),
                  q("300  ") + q(c.size) + q("%"))
            << c.high << "/" << c.pan;
    // A half goes to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. The first value
    // tells this rule from ordinary rounding, which would give 13.
    EXPECT_EQ(tenthsRoundedHalfEven(125), 12);
    EXPECT_EQ(tenthsRoundedHalfEven(135), 14);
}

// A size that can't be read fails the whole row instead of leaving the 300 empty. The error names
// the column and gives the value as it stood, with its leading blank, so the cell can be found; no
// lines of a half-built record are returned.
TEST_F(InfoBookBuilder, UnreadableSizeNamesColumnAndValue)
{
    struct Case {
        const char *high, *pan, *column, *value;
    } cases[] = {
        {" 24cm", "", "T_300_C_SZ_HIGH", " 24cm"},
        {"", "A4x", "T_000_A_PAN", "A4x"},
    };
    for (const Case &c : cases) {
        const InfoBookBuild b = build({{"T_000_A_TYPE2", q("1")}, {"T_300_C_SZ_HIGH", q(c.high)}, {"T_000_A_PAN", q(c.pan)}});
        ASSERT_FALSE(b.ok()) << c.column;
        EXPECT_EQ(b.error->column, q(c.column));
        EXPECT_EQ(b.error->value, q(c.value));
        EXPECT_TRUE(b.error->message().contains(q(c.column)));
        EXPECT_TRUE(b.lines.isEmpty());
    }
}

// The expected lines stand in the order of their text, not of the row's columns. That is why the
// set ISBNs are spread around the book's own: "9788937460880$" comes before "9788937460880|"
// because "$" sorts before "|".
TEST_F(InfoBookBuilder, FieldsOfAKoreanBook)
{
    // The mark "박12ㅌ" is made from three parts: the first character of the name, the number found
    // for its second character "경", and the entry found for the first character "토" of the title.
    codes.set(AuthorCodeTable::LeeJaeShul5, q("경"), q("12"));
    codes.set(AuthorCodeTable::FirstChar, q("토"), q("ㅌ"));
    const InfoBookRow row{
        {"IBNO", q("12")},
        {"T_000_A_TYPE2", q("1")},
        {"T_020_A_ISBN", q("9788937460883")},
        {"T_020_A_ISBN_BK", q("04810")},
        {"T_020_A_ISBN_ST", q("9788937460880|9788937460890")},
        {"T_056_A_CALL", q("813.6")},
        {"T_082_A_CALL", q("895.7")},
        {"T_100_A_AUTH", q("박경리")},
        {"T_110_A_AGENCY", q("국립도서관")},
        {"T_110_B_SUBAGENCY", q("자료과")},
        {"T_245_A_TITLE", q("토지")},
        {"T_245_X_EQUALITY_TITLE", q("Land")},
        {"T_245_D_AUTH", q("박경리")},
        {"T_245_E_AUTH_A", q("김철수, 이영희")},
        {"T_260_A_PUBL", q("경기 파주")},
        {"T_260_B_PUBL", q("마로니에북스")},
        {"T_300_A_PAGE", q("420")},
        {"T_300_B_INSET", q("삽도")},
        {"T_440_A_TITLE", q("한국문학")},
        {"T_440_V_VOL", q("3")},
        {"T_500_A_GENERAL_NOTE_1", q(" 색인 수록 ")},
        {"T_507_A_AUTH", q("원저자")},
        {"T_507_T_TITLE", q("원서명")},
        {"T_505_A_CONTENTS_NOTE", q("1부\r\n2부")},
        {"T_6XX_A_SUBJ", q("소설, 성장")},
        {"T_700_A_AUTH", q("홍길동")},
        {"T_700_A_PERSONALNAME_2", q("김번역")},
        {"T_700_E_ROLE_2", q("역")},
        {"T_710_E_ROLE_1", q("편")},
        {"T_950_B_PRIC", q("  ")},
    };
    // Some lines come from less obvious input. No year is given, so the 008 has four blanks there.
    // Each set ISBN gets a 020 of its own besides the joined one marked "(세트)". A role without a
    // name still makes a 710. The price of two blanks counts as a value and gives a 950. After the
    // comma in "소설, 성장" the blank is kept.
    EXPECT_EQ(lines(row), QStringList({
                              q("000nam a"),
                              q("00112%"),
                              q("00520150317093015%"),
                              q("008150317s        ggk           001   kor  %"),
                              q("020  $a9788937460880$g04810%"),
                              q("020  $a9788937460880|9788937460890$g04810(세트)%"),
                              q("020  $a9788937460883$g04810%"),
                              q("020  $a9788937460890$g04810%"),
                              q("056  $a813.6$25%"),
                              q("082  $a895.7$221%"),
                              q("090  $b박12ㅌ%"),
                              q("1001 $a박경리%"),
                              q("110  $a.국립도서관$b.자료과%"),
                              q("24510$a토지=$xLand /$d박경리$e김철수 ;$e이영희 ;%"),
                              q("260  $a경기 파주 :$b마로니에북스,%"),
                              q("300  $a420 p.  :$b삽도 ;$c%"),
                              q("44000$a한국문학 ;$v3%"),
                              q("50000$a 색인 수록 .%"),
                              q("505  $a1부|2부.%"),
                              q("50710$a원저자%"),
                              q("50710$t원서명.%"),
                              q("653  $a소설$a 성장%"),
                              q("700  $a홍길동%"),
                              q("7001 $a김번역,$e역.%"),
                              q("710  ,$e편.%"),
                              q("9500 $b\\  %"),
                          }));
}

// Kind 2 differs from the Korean record in its indicators, as in 08200, and in putting the author
// in `$c` instead of `$d`. "McEwan, Ian" is split at the comma into two 700 lines, and the blank
// after the comma is dropped.
TEST_F(InfoBookBuilder, WesternBookTakesItsTagPartsAndSkipsEastAsianLines)
{
    const InfoBookRow row{
        {"T_000_A_TYPE2", q("2")},
        {"T_082_A_CALL", q("823")},
        {"T_245_A_TITLE", q("Atonement")},
        {"T_245_C_ETC_TITLE", q("a novel")},
        {"T_245_D_AUTH", q("Ian McEwan")},
        {"T_440_A_TITLE", q("Vintage")},
        {"T_490_A_TITLE", q("Classics")},
        {"T_500_A_COMM", q("Reprint")},
        {"T_505_A_CONTENTS_NOTE", q("Part one")},
        {"T_507_A_AUTH", q("x")},
        {"T_6XX_A_SUBJ", q("Fiction")},
        {"T_950_B_PRIC", q("12")},
        {"T_700_A_AUTH", q("McEwan, Ian")},
    };
    const QStringList l = lines(row);
    for (const char *expected : {"08200$a823$221%", "24500$aAtonement /$cIan McEwan%", "440  $aVintage%", "4900 $aClassics%",
                                 "500  $aReprint.%", "5050 $aPart one.%", "700  $aMcEwan%", "700  $aIan%"})
        EXPECT_TRUE(l.contains(q(expected))) << expected << "\n" << l.join(q("\n")).toStdString();
    // The row does hold values for these three tags, so their absence comes from the kind and not
    // from missing data.
    for (const char *absent : {"507", "653", "950"})
        for (const QString &line : l)
            EXPECT_FALSE(line.startsWith(q(absent))) << line.toStdString();
}

// With kind "5" the title and the 504 are still written, but the author is left out of the 245,
// and the contents note and the 082 are dropped although the row has them.
TEST_F(InfoBookBuilder, RowWithoutKnownKindGetsOnlyTheCommonFields)
{
    const QStringList l = lines({{"T_000_A_TYPE2", q("5")}, {"T_245_A_TITLE", q("제목")}, {"T_245_D_AUTH", q("저자")},
                                 {"T_505_A_CONTENTS_NOTE", q("내용")}, {"T_082_A_CALL", q("1")}, {"T_504_A_BIBLIOGRAPHY_NOTE", q("참고")}});
    EXPECT_TRUE(l.contains(q("24500$a제목%")));
    EXPECT_TRUE(l.contains(q("504  $a참고.%")));
    for (const QString &line : l)
        EXPECT_FALSE(line.startsWith(q("505")) || line.startsWith(q("082"))) << line.toStdString();
}

// The code is trimmed before it is judged, so " KV011 " is written as "KV011" and a code of blanks
// counts as none.
TEST_F(InfoBookBuilder, AgencyLineOnlyWhenTickedWithACode)
{
    struct Case {
        bool tick;
        const char *agency;
        const char *expected;
    } cases[] = {{true, " KV011 ", "040  $aKV011%"}, {false, "KV011", ""}, {true, "  ", ""}};
    for (const Case &c : cases) {
        const InfoBookBuild b = build({{"T_000_A_TYPE2", q("1")}}, c.tick, q(c.agency));
        // Stays null when there is no 040. Qt treats a null and an empty string as equal, so it
        // matches the empty expectation.
        QString got;
        for (const QString &l : b.lines)
            if (l.startsWith(q("040")))
                got = l;
        EXPECT_EQ(got, q(c.expected)) << c.agency;
    }
}

// Each part of the mark has its own fallback. Without a number for the second character "1" is
// used, and without an entry for the title its first character stands for itself: "한강" and "채식"
// give "한1채". With neither name nor title the mark is "1" alone. A mark already in the row is
// taken as it is, without a lookup result in it.
TEST_F(InfoBookBuilder, AuthorMarkFromNameAndTitle)
{
    codes.set(AuthorCodeTable::LeeJaeShul5, q("경"), q("12"));
    codes.set(AuthorCodeTable::FirstChar, q("토"), q("ㅌ"));
    codes.set(AuthorCodeTable::FirstChar, q("A"), q("a"));
    struct Case {
        const char *name, *title, *code, *mark;
    } cases[] = {
        {"박경리", "토지", "", "박12ㅌ"},
        {" 박경리 ", "7년의 밤", "", "박127"},    // no digit rule: the digit itself
        {"박경리", "Alpha", "", "박12a"},
        {"한강", "채식", "", "한1채"},              // no number: "1"
        {"", "", "", "1"},
        {"박경리", "토지", "813-7", "813-7"},      // the row's own mark wins
    };
    for (const Case &c : cases)
        EXPECT_EQ(lineOf({{"T_245_D_AUTH", q(c.name)}, {"T_245_A_TITLE", q(c.title)}, {"T_090_B_AUTHORCODE", q(c.code)},
                          {"T_090_A_KDCDDC", q("813.6")}},
                         q("090")),
                  q("090  $a813.6$b") + q(c.mark) + q("%"))
            << c.name << "/" << c.title;

    // Set after the cases above, which need working lookups. A failed lookup must not pass for a
    // missing entry, which would quietly give the number "1"; it fails the build and points to the
    // author's name.
    codes.failWith(q("server has gone away"));
    const InfoBookBuild failed = build({{"T_245_D_AUTH", q("박경리")}});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error->column, q("T_245_D_AUTH"));
    EXPECT_EQ(failed.error->value, q("박경리"));
}

// "$" and "%" delimit subfields and lines, so in a value they are replaced by their full-width
// forms U+FF04 and U+FF05. "\n" and a lone "\r" each become "|", which keeps a field on one line;
// the ASCII "%" at the end is the line's own mark.
TEST_F(InfoBookBuilder, MarksAndLineBreaksInValuesStayData)
{
    const QStringList l = lines({{"T_000_A_TYPE2", q("1")}, {"T_245_A_TITLE", q("100$ 할인%\n특가")}, {"T_650_A_SUBJECT", q("a\rb")},
                                 {"T_260_C_ISSUED", q("2015")}});
    EXPECT_TRUE(l.contains(q("24500$a100\uFF04 할인\uFF05|특가%"))) << l.join(q("\n")).toStdString();
    EXPECT_TRUE(l.contains(q("650  $aa|b%")));
    EXPECT_TRUE(l.contains(q("260  $c2015.%")));
}

} // namespace
