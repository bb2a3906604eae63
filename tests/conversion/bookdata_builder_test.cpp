// The BOOKDATA record builder with its clock pinned: the worked example byte for byte, the field
// table's edge cases in both formats (as the lines after 008), the 008 line from a row, empty
// values, the mended faults, and every built text through the ISO 2709 record and back.
#include "conversion/model/bookdata_marc_builder.h"
#include "core/marc_record.h"
#include "core/marc_text_lines.h"
#include "tests/conversion/bookdata_test_rows.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using namespace mossbank::bookdata;
using mossbank::test::bookDataRow;
using mossbank::test::BookDataField;
using mossbank::test::buildLines;
using mossbank::test::pinnedOptions;

// The literals hold Hangul, Hanja and an emoji, so their bytes must be read as UTF-8 for a
// comparison with the builder's QStrings to mean anything.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Takes plain character pointers so the case tables can store bare literals. The conversion to
// QString happens only when a case is compared.
QStringList qs(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << q(i);
    return out;
}

// The lines after 008: the variable fields.
QStringList fieldLines(const QStringList &lines)
{
    // The first line beginning with 008 is the boundary. When it is also the last line, mid() is
    // asked for a position equal to the size and gives an empty list, which is what a case with no
    // variable fields expects.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(QLatin1String("008")))
            return lines.mid(i + 1);
    // Without an 008 the whole list comes back, so a comparison against variable fields also shows
    // the control lines. ControlLines relies on this too: its prefix length then becomes zero.
    return lines;
}

TEST(BookDataBuilder, WorkedExampleByteForByte)
{
    const QStringList lines = buildLines(test::workedExampleRow(), pinnedOptions());
    // Every line but the first ends in a percent sign. The pinned clock shows twice, as
    // 20150317093015 in 005 and as 150317 at the start of 008. The two blanks before the colon in
    // 300 have different sources: one closes the page text "245 p. ", the other belongs to the
    // mark that introduces $b.
    const QStringList expected = qs({"000nam k", "0011234%", "00520150317093015%", "007ta%",
                                     "008150317s2015    ulka          000   kor  %",
                                     "020  $a9788912345678$g03810 :$c\\15000%", "056  $a813.7$25%",
                                     "082  $a895.734$223%", "090  $a813.7$b홍16바%", "1001 $a홍길동%",
                                     "24500$a바다 이야기 /$d홍길동 지음%", "260  $a서울 :$b가나출판,$c2015%",
                                     "300  $a245 p.  :$b삽화 ;$c23 cm%", "7001 $a홍길동%", "9500 $b\\15000%"});
    EXPECT_EQ(lines, expected);
    // The joined text ends every line with CR LF, the last one included, so a join that only
    // separates the lines would fail here.
    EXPECT_EQ(joinMarcLines(lines), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TEST(BookDataBuilder, AppendsToTheCallersListAndReadsTheClockOncePerRecord)
{
    // The list starts with a line of its own, because the builder must add to what it is given.
    // Clearing or replacing the list would lose "before" from the expected result.
    QStringList lines{q("before")};
    int readings = 0;
    BuilderOptions o = pinnedOptions();
    // The lambda holds a reference to the counter, so the counter is declared before the options
    // and outlives them. The time is one second before midnight, where two separate readings of a
    // real clock could give 005 and 008 different dates. Both must come from the one reading
    // counted below.
    o.clock = [&readings] {
        ++readings;
        return QDateTime(QDate(2015, 3, 17), QTime(23, 59, 59));
    };
    // A row without any column still yields three lines: 000, 005 and 008. There is no 001 or 007,
    // since those depend on values in the row.
    BookDataMarcBuilder(o).getRawMarc(bookDataRow({}), lines, 99);
    EXPECT_EQ(lines, qs({"before", "000nam k", "00520150317235959%",
                         "008150317s        ulk           000   kor  %"}));
    EXPECT_EQ(readings, 1);
}

// Must stay an aggregate. Brace initialisation makes the arrays behind both initializer lists live
// as long as the object holding them. A constructor taking the lists, or a copy that outlives the
// original, would leave them pointing at arrays that are gone.
struct FieldCase {
    const char *name;
    MarcFormat format;
    // Only the columns named here are set. A null pointer as the value stands for a NULL column,
    // which the price cases tell apart from a blank one.
    std::initializer_list<BookDataField> fields;
    std::initializer_list<const char *> lines; // after 008
};

// Short names keep each table row readable. The same two constants drive the loops that run one
// row through both formats.
constexpr MarcFormat K = MarcFormat::Kormarc;
constexpr MarcFormat U = MarcFormat::Usmarc;

// Expected lines follow the builder's order, not the order in which a case names its columns:
// SeriesKormarc sets the volume last, yet 049 and 090 come first. A separator mark is written with
// the subfield it introduces. In KormarcPrices the price 15000 gains a backslash and becomes "
// :$c" plus that text in 020, while 950 opens with the same price and needs no mark. Dollar and
// percent signs inside values turn into their full-width forms, because the plain ones open
// subfields and end lines. An empty expected list means that nothing may follow 008.
const FieldCase kFieldCases[] = {
    {"KormarcPrices", K, {{T_020_A_ISBN, "9788912345678"}, {T_020_G_ISBN, "03810"}, {T_950_0B_B_PRICE, "15000"}},
     {"020  $a9788912345678$g03810 :$c\\15000%", "9500 $b\\15000%"}},
    {"UsmarcPrices", U,
     {{T_020_A_ISBN, "9788912345678"}, {T_020_G_ISBN, "03810"}, {T_950_0B_B_PRICE_BK, "US"},
      {T_950_0B_B_PRICE, "25.00"}},
     {"020  $a9788912345678$g03810 :$cUS25.00%", "9500 $bUS25.00%"}},
    {"PriceTrimmedIn020StoredIn950", K, {{T_020_A_ISBN, "89"}, {T_950_0B_B_PRICE, " 15000 "}},
     {"020  $a89 :$c\\15000%", "9500 $b\\ 15000 %"}},
    {"SetIsbnsKormarc", K, {{T_020_A_ISBN, "9788912345678"}, {T_020_A_ISBN_ST, "9788900000001| 9788900000002"}},
     {"020  $a9788912345678%", "0201 $a9788900000001(세트)%", "0201 $a9788900000002(세트)%"}},
    {"SetIsbnUsmarc", U, {{T_020_A_ISBN, "9788912345678"}, {T_020_A_ISBN_ST, "9788900000001"}},
     {"020  $a9788912345678%", "0201 $a9788900000001(set)%"}},
    {"NoIsbnNoSetLinesButOtherIsbns", K,
     {{T_020_A_ISBN, "  "}, {T_020_A_ISBN_ST, "9788900000001"}, {T_020_A_ISBN_ETC, "8912345678,03810|8998765432"}},
     {"020  $a8912345678$g03810%", "020  $a8998765432%"}},
    {"OtherIsbnWithCode", K, {{T_020_A_ISBN_ETC, "8912345678,03810"}}, {"020  $a8912345678$g03810%"}},
    {"OtherIsbnEmptyCodeKeepsG", K, {{T_020_A_ISBN_ETC, "8912345678,"}}, {"020  $a8912345678$g%"}},
    {"OtherIsbnAlone", K, {{T_020_A_ISBN_ETC, " 8912345678 "}}, {"020  $a8912345678%"}},
    {"OtherIsbnsListWithEmptyCode", K, {{T_020_A_ISBN_ETC, "8912345678,|8998765432, 03810 "}},
     {"020  $a8912345678%", "020  $a8998765432$g03810%"}},
    {"CallNumberEditions", K,
     {{T_056_A_CALL, "813.7"}, {T_082_04_A_CALL, "895.734"}, {T_050_00_A_DDC, "PL1"}, {T_050_B0_A_DDC, "PL2"}},
     {"05000$aPL1%", "050 0$aPL2%", "056  $a813.7$25%", "08204$a895.734$223%"}},
    {"DdcEditionFromTheFirst082", U,
     {{T_056_A_CALL, "813.7"}, {T_056_A_CALL_PC, "6"}, {T_082_A_CALL, "895"}, {T_082_00_A_CALL, "895.7"},
      {T_082_A_CALL_PC, "22"}},
     {"056  $a813.7$26%", "082  $a895$222%", "08200$a895.7$222%"}},
    {"VolumeFeeds049And090", K, {{T_245_N_VOLNUM, "제2권"}, {T_040_A_REG_DEPART, "ABC"}},
     {"040  $aABC%", "0490 $v제2권%", "090  $c제2권%"}},
    {"LanguagesAndAgencies", U,
     {{T_041_H_LANG, "eng"}, {T_040_C_MOD_DEPART, "XYZ"}, {T_049_A_REG_NUM, "EM1"}, {T_049_F_CODE, "BK"}},
     {"0411 $heng%", "040  $cXYZ%", "0490 $aEM1$fBK%"}},
    {"KormarcTitleFrom20", K, {{T_245_20_A_TITLE, "제목"}}, {"24520$a제목%"}},
    {"KormarcIgnoresIndicatorTitles", K, {{T_245_10_A_TITLE, "제목"}}, {}},
    {"UsmarcTitleFrom10", U, {{T_245_10_A_TITLE, "Title"}}, {"24510$aTitle%"}},
    {"UsmarcIgnores20", U, {{T_245_20_A_TITLE, "Title"}}, {}},
    {"UsmarcIndicatorsFromTitleFirst", U,
     {{T_245_A_TITLE, "Plain"}, {T_245_14_A_TITLE, "The sea"}, {T_245_04_A_TITLE, "The land"}},
     {"24500$aThe land%"}},
    {"KormarcTitleStatement", K,
     {{T_245_A_TITLE, "바다 이야기"}, {T_245_B_TITLE, "동화"}, {T_245_D_AUTH, "홍길동 지음"},
      {T_245_E_CAUTH, "김철수 옮김|이영희 그림"}},
     {"24500$a바다 이야기 :$b동화 /$d홍길동 지음;$e김철수 옮김,$e이영희 그림%"}},
    {"KormarcTitleAllParts", K,
     {{T_245_A_TITLE, "가"}, {T_245_X_EQUALITY_TITLE, "A"}, {T_245_B_TITLE, "나"}, {T_245_C_ETC_TITLE, "다"},
      {T_245_N_VOLNUM, "1"}, {T_245_P_VOL_TITLE, "라"}, {T_245_D_AUTH, "마"}, {T_245_E_AUTH, "바|사"},
      {T_245_E_CAUTH, "아"}},
     {"0490 $v1%", "090  $c1%", "24500$a가 =$xA :$b나 :$c다.$n1,$p라 /$d마,$e바,$e사;$e아%"}},
    {"UsmarcTitleAllParts", U,
     {{T_245_00_A_TITLE, "A"}, {T_245_X_EQUALITY_TITLE, "B"}, {T_245_B_TITLE, "C"}, {T_245_C_ETC_TITLE, "D"},
      {T_245_N_VOLNUM, "1"}, {T_245_P_VOL_TITLE, "E"}, {T_245_D_AUTH, "F"}, {T_245_E_AUTH, "G"}},
     {"0490 $v1%", "090  $c1%", "24500$aA =$xB :$bC.$n1,$pE /$cD%"}},
    {"NoTitleNoNamesIn245", K, {{T_245_B_TITLE, "나"}, {T_245_E_AUTH, "바"}}, {}},
    {"MarkOpensAFieldWithoutItsFirstSubfield", K, {{T_260_B_PUBLICATION, "가나출판"}, {T_260_C_PUBYEAR, "c2015"}},
     {"260   :$b가나출판,$cc2015%"}},
    {"PagesAlone", K, {{T_300_A_PAGE, "245"}}, {"300  $a245 p. %"}},
    {"PagesAndSize", K, {{T_300_A_PAGE, "245"}, {T_300_C_SZ_HIGH, "23"}}, {"300  $a245 p.  ;$c23 cm%"}},
    {"SizeAndMaterial", K, {{T_300_C_SZ_HIGH, "23"}, {T_300_E_DATA2, "CD 1장"}}, {"300   ;$c23 cm +$eCD 1장%"}},
    {"SeriesKormarc", K,
     {{T_440_A_TITLE, "첫째"}, {T_440_10_A_TITLE, "둘째"}, {T_440_N_VOL_NUM, "1"}, {T_440_P_PYUN_TITLE, "편"},
      {T_440_V_VOL, "3"}, {T_490_A_TITLE, "총서"}, {T_245_N_VOLNUM, "2"}},
     {"0490 $v2%", "090  $c2%", "44000$a둘째 .$n1,$p편 ;$v3%", "49000$a총서 :$v2%"}},
    {"SeriesUsmarc", U,
     {{T_440_A_TITLE, "첫째"}, {T_490_A_TITLE, "총서"}, {T_490_0B_A_TITLE, "S0"}, {T_490_1B_A_TITLE, "S1"}},
     {"4900 $aS0%", "4901 $aS1%"}},
    {"NotesAsStored", K,
     {{T_500_A_GENERAL_NOTE_1, " 색인 있음 "}, {T_500_A_GENERAL_NOTE_3, "  "}, {T_504_A_BIBLIOGRAPHY_NOTE, "참고 "},
      {T_505_A_CONTENTS_NOTE, " 1. 가"}},
     {"500  $a 색인 있음 %", "504  $a참고 %", "5050 $a 1. 가%"}},
    {"DissertationKormarc", K,
     {{T_502_A_THESIS, "학위논문(석사)"}, {T_502_B_DEGREE_AGENCY, "한국대학교"}, {T_502_C_MAJOR, "국문학"},
      {T_502_D_DEGREE_YEAR, "2010"}},
     {"5020 $a학위논문(석사)$b한국대학교:$c국문학,$d2010%"}},
    {"DissertationUsmarcSecondColumn", U, {{T_502_A_THESIS, "K"}, {T_502_1B_A_THESIS, "Thesis"}},
     {"5021 $aThesis%"}},
    {"DissertationUsmarcWithoutThesis", U, {{T_502_B_DEGREE_AGENCY, "Univ"}}, {}},
    {"ContentsUsmarc", U, {{T_505_00_A_CONTENTS_NOTE, " a"}, {T_505_0B_A_CONTENTS_NOTE, "b"}}, {"50500$a a%"}},
    {"ContentsUsmarcElse", U, {{T_505_A_CONTENTS_NOTE, "k"}, {T_505_0B_A_CONTENTS_NOTE, "b"}}, {"5050 $ab%"}},
    {"ElsePairsWriteOneLine", K,
     {{T_600_10_A_SUBJECT_PERSONNAME, "가"}, {T_600_14_A_SUBJECT_PERSONNAME, "나"}, {T_650_B0_A_SUBJECT_TITLE, "다"},
      {T_650_B4_A_SUBJECT_TITLE, "라"}},
     {"60010$a가%", "650 0$a다%"}},
    {"ElsePairsSecondColumn", K, {{T_600_14_A_SUBJECT_PERSONNAME, "나"}, {T_650_B4_A_SUBJECT_TITLE, "라"}},
     {"60014$a나%", "650 4$a라%"}},
    {"KeywordsKeepBlanksAroundBars", K, {{T_653_A_TOPICWORD, " 소설 | 성장 "}}, {"653  $a소설 $a 성장%"}},
    {"KeywordAlone", K, {{T_653_A_TOPICWORD, " 소설 "}}, {"653  $a소설%"}},
    {"AuthorsFeed100And700", K, {{T_700_A_AUTHNAME, "홍길동|김철수"}},
     {"1001 $a홍길동%", "7001 $a홍길동%", "7001 $a김철수%"}},
    {"FourNameColumnsInOrderRepeatsKept", K,
     {{T_700_A_AUTHNAME, "가"}, {T_700_A_CAUTHNAME, "나|가"}, {T_700_0B_A_AUTHNAME, "다"},
      {T_700_1B_A_AUTHNAME, "O'Brien, Pat|Smith, John"}},
     {"1001 $a가%", "7001 $a가%", "7001 $a나%", "7001 $a가%", "7000 $a다%", "7001 $aO'Brien, Pat%",
      "7001 $aSmith, John%"}},
    {"NotAListColumnKeepsItsBar", K, {{T_250_A_EDIT, "개정판|2판"}}, {"250  $a개정판|2판%"}},
    {"KormarcOnlyColumns", K,
     {{T_246_I_SUBTITLE, "부"}, {T_246_1B_I_TITLE, "x"}, {T_630_A_UNITY_TITLE, "통일"}, {T_630_00_A_UNITY_TITLE, "x"},
      {T_710_A_CORPORATENAME, "단체"}, {T_710_2B_A_CORPORATENAME, "x"}, {T_740_A_TITLE, "가"},
      {T_740_B2_A_TITLE, "나"}, {T_740_0B_A_TITLE, "x"}},
     {"2461 $i부%", "630  $a통일%", "710  $a단체%", "740  $a가%", "740 2$a나%"}},
    {"UsmarcOnlyColumns", U,
     {{T_246_I_SUBTITLE, "x"}, {T_246_1B_I_TITLE, "Cover"}, {T_246_1B_A_TITLE, "Sea"}, {T_630_A_UNITY_TITLE, "x"},
      {T_630_00_A_UNITY_TITLE, "Bible"}, {T_710_A_CORPORATENAME, "x"}, {T_710_2B_A_CORPORATENAME, "Corp"},
      {T_740_A_TITLE, "x"}, {T_740_B2_A_TITLE, "x"}, {T_740_0B_A_TITLE, "Other"}},
     {"2461 $iCover$aSea%", "63000$aBible%", "7102 $aCorp%", "7400 $aOther%"}},
    {"VariantTitlesInColumnOrder", K, {{T_246_11_A_TITLE, "하나"}, {T_246_15_A_TITLE, "다섯"}, {T_246_19_A_TITLE, "아홉"}},
     {"24611$a하나%", "24615$a다섯%", "24619$a아홉%"}},
    {"SimpleFieldsInOrder", K,
     {{T_022_A_ISSN, "1234-5678"}, {T_034_A_MAPCODE, "a"}, {T_240_A_UNITY_TITLE, "통일"}, {T_255_A_SCALE, "1:5000"},
      {T_521_A_READERSHIP, "독자"}, {T_525_A_BUROK, "부록"}, {T_534_A_ORIGIN_JUGI, "원본"},
      {T_536_A_FUNDINFORM_JUGI, "기금"}, {T_586_A_PRIZE_JUGI, "수상"}, {T_610_10_A_SUBJECT_ORGANICNAME, "a"},
      {T_610_20_A_SUBJECT_ORGANICNAME, "b"}, {T_610_B4_A_SUBJECT_ORGANICNAME, "c"},
      {T_611_10_A_SUBJECT_ORGANICNAME, "d"}, {T_651_B0_A_SUBJECT_LANDNAME, "e"}, {T_651_B4_A_SUBJECT_LANDNAME, "f"},
      {T_900_10_A_AUTHOR_NAME, "g"}, {T_910_B0_A_ORGANIC_NAME, "h"}, {T_940_A_TITLE, "i"}, {T_949_A_TITLE, "j"}},
     {"022  $a1234-5678%", "0341 $aa%", "240 0$a통일%", "255  $a1:5000%", "521  $a독자%", "525  $a부록%",
      "534  $a원본%", "536  $a기금%", "586  $a수상%", "61010$aa%", "61020$ab%", "610 4$ac%", "61110$ad%",
      "651 0$ae%", "651 4$af%", "90010$ag%", "910 0$ah%", "940  $ai%", "949  $aj%"}},
    {"BlankEmptyAndNullColumnsWriteNothing", K,
     {{T_020_A_ISBN, " "}, {T_020_A_ISBN_ETC, "\r\n"}, {T_041_A_LANG, ""}, {T_090_A_LIBCODE, nullptr},
      {T_245_A_TITLE, "\t"}, {T_500_A_GENERAL_NOTE_1, "  "}, {T_653_A_TOPICWORD, " | "}, {T_700_A_AUTHNAME, " |"},
      {T_260_B_PUBLICATION, "\x1F"}},
     {}},
    {"BlankListPartsDropped", K, {{T_700_A_AUTHNAME, "|홍길동| |"}, {T_653_A_TOPICWORD, "가|  |나"}},
     {"1001 $a홍길동%", "653  $a가$a나%", "7001 $a홍길동%"}},
    // Empty, blank and NULL prices.
    {"BlankPriceStillOpens9500ForTheSetPrice", K, {{T_950_0B_B_PRICE, "   "}, {T_950_0B_C_SET_PRICE, "30000"}},
     {"9500 $c30000%"}},
    {"EmptyPriceNo9500", K, {{T_950_0B_B_PRICE, ""}, {T_950_0B_C_SET_PRICE, "30000"}}, {}},
    {"NullPriceNo9500", K, {{T_950_0B_B_PRICE, nullptr}, {T_950_0B_C_SET_PRICE, "30000"}}, {}},
    {"BlankPriceAndSetPriceNoLine", U, {{T_950_0B_B_PRICE, " "}, {T_950_0B_C_SET_PRICE, " "}}, {}},
    {"AssumedPriceBefore9500", U,
     {{T_950_1B_C_ASSUME_PRICE, " 1000"}, {T_950_0B_B_PRICE, "5"}, {T_950_0B_B_PRICE_BK, " $"}},
     {"9501 $a가격불명$c 1000%", "9500 $b \uFF045%"}},
    {"BlankAssumedPriceNoLine", K, {{T_950_1B_C_ASSUME_PRICE, "  "}}, {}},
    // Mended faults.
    {"DollarAndPercentNeverOpenASubfield", K, {{T_245_A_TITLE, "$100의 비밀 50%"}, {T_500_A_GENERAL_NOTE_1, "a$bc"}},
     {"24500$a\uFF04100의 비밀 50\uFF05%", "500  $aa\uFF04bc%"}},
    {"IsoMarksBecomeBlanks", K, {{T_245_A_TITLE, "a\x1D" "b\x1E" "c\x1F" "d"}}, {"24500$aa b c d%"}},
    {"LineBreaksInsideValuesBecomeBars", K,
     {{T_500_A_GENERAL_NOTE_1, "a\r\nb"}, {T_500_A_GENERAL_NOTE_2, "c\rd"}, {T_500_A_GENERAL_NOTE_3, "e\nf"}},
     {"500  $aa|b%", "500  $ac|d%", "500  $ae|f%"}},
    {"ApostropheDoesNotSwallowTheList", K, {{T_245_A_TITLE, "T"}, {T_245_E_CAUTH, "O'Brien, Pat|Smith, John"}},
     {"24500$aT;$eO'Brien, Pat,$eSmith, John%"}},
};

// One column can feed several fields. A volume number in 245 $n also writes 049 $v and 090 $c,
// even when there is no title and so no 245. The first name in the 700 column becomes the 100 line
// and is still repeated as a 700. Changing one such column therefore moves expectations in several
// cases.
TEST(BookDataBuilder, FieldTable)
{
    // Taken by reference, so the initializer lists are read from the static table itself.
    for (const FieldCase &c : kFieldCases) {
        const QStringList lines = buildLines(bookDataRow(c.fields), pinnedOptions(c.format));
        // The comparison is exact, so an extra line, a lost blank or a changed order fails the
        // case named in the message. Close neighbours in the table pin differences that are easy
        // to flatten: a single other ISBN with an empty code keeps a bare $g, but the same entry
        // inside a barred list drops it. A price of blanks still opens 950 for the set price,
        // while an empty or NULL price suppresses the line.
        EXPECT_EQ(fieldLines(lines), qs(c.lines)) << c.name;
    }
}

TEST(BookDataBuilder, AgencyLineFromTheWindowBeforeTheRowsOwn)
{
    // The map code and the language serve as landmarks. The window's 040 has to land between 034
    // and 041, while the row's own 040 comes after 041, so the two stay distinguishable by place
    // as well as by value.
    const BookDataRow row = bookDataRow({{T_034_A_MAPCODE, "a"}, {T_041_A_LANG, "kor"}, {T_040_A_REG_DEPART, "XYZ"}});
    for (MarcFormat format : {K, U}) {
        BuilderOptions o = pinnedOptions(format);
        o.add040 = true;
        o.agency = q("ABC");
        EXPECT_EQ(fieldLines(buildLines(row, o)), qs({"0341 $aa%", "040  $aABC%", "0411 $akor%", "040  $aXYZ%"}));
        // A blank agency writes no line even though add040 is still on. The row's own 040 is
        // unaffected.
        o.agency = q("  ");
        EXPECT_EQ(fieldLines(buildLines(row, o)), qs({"0341 $aa%", "0411 $akor%", "040  $aXYZ%"}));
        // The agency is restored before the switch goes off, so the missing line can only be due
        // to add040. With the blank agency left in place this last check would prove nothing.
        o.agency = q("ABC");
        o.add040 = false;
        EXPECT_EQ(fieldLines(buildLines(row, o)), qs({"0341 $aa%", "0411 $akor%", "040  $aXYZ%"}));
    }
}

TEST(BookDataBuilder, ControlLines)
{
    // These cases pin how 008 is worked out. In Kind1Busan the place gives bnk, the illustration
    // note puts an a right after it, and the index note turns 000 into 001. Places match as whole
    // names only, so the longer name for Busan falls back to ulk, and England falls back to usa
    // where UK gives enk. An empty kind behaves as kind 1, whereas 5 and 99 leave country and
    // language blank. A year of 2015-2016 contributes just 2015.
    const struct {
        const char *name;
        MarcFormat format;
        std::initializer_list<BookDataField> fields;
        std::initializer_list<const char *> lines; // up to and with 008
    } cases[] = {
        {"AllEmptyKormarc", K, {}, {"000nam k", "00520150317093015%", "008150317s        ulk           000   kor  %"}},
        {"AllBlankOrNullUsmarc", U, {{BNO, " "}, {T_007_TYPE, nullptr}, {T_000_A_TYPE2, ""}},
         {"000nam a", "00520150317093015%", "008150317s        usa           000   kor  %"}},
        {"NumberAnd007Trimmed", K, {{BNO, " 77 "}, {T_007_TYPE, " ta "}, {T_000_A_TYPE2, " 3 "}},
         {"000nam k", "00177%", "00520150317093015%", "007ta%", "008150317s        cc            000 0 chi  %"}},
        {"Kind1Busan", K,
         {{T_000_A_TYPE2, "1"}, {T_260_A_PUB_LOCATION, "부산"}, {T_260_C_PUBYEAR, "2015"}, {T_300_B_INSET, "삽화"},
          {T_500_A_GENERAL_NOTE_1, "색인 있음"}},
         {"000nam k", "00520150317093015%", "008150317s2015    bnka          001   kor  %"}},
        {"WholeNamesOnly", K, {{T_000_A_TYPE2, "1"}, {T_260_A_PUB_LOCATION, "부산광역시"}},
         {"000nam k", "00520150317093015%", "008150317s        ulk           000   kor  %"}},
        {"IndexFlagFromTheBibliographyNote", K, {{T_000_A_TYPE2, "1"}, {T_504_A_BIBLIOGRAPHY_NOTE, "참고문헌과 색인"},
                                                 {T_300_B_INSET, "삽도 있음"}},
         {"000nam k", "00520150317093015%", "008150317s        ulka          001   kor  %"}},
        {"UsmarcUk", U, {{T_000_A_TYPE2, "2"}, {T_260_A_PUB_LOCATION, "UK"}},
         {"000nam a", "00520150317093015%", "008150317s        enk           000 0 eng  %"}},
        {"UsmarcEngland", U, {{T_000_A_TYPE2, "2"}, {T_260_A_PUB_LOCATION, "England"}},
         {"000nam a", "00520150317093015%", "008150317s        usa           000 0 eng  %"}},
        {"KormarcKind2UsesTheKoreanTable", K, {{T_000_A_TYPE2, "2"}, {T_260_A_PUB_LOCATION, "London"}},
         {"000nam k", "00520150317093015%", "008150317s        ulk           000 0 eng  %"}},
        {"EmptyKindWorkedOutAsKind1", K,
         {{T_260_A_PUB_LOCATION, "대구"}, {T_260_C_PUBYEAR, "2001"}, {T_500_A_GENERAL_NOTE_2, "색인"}},
         {"000nam k", "00520150317093015%", "008150317s2001    tgk           001   kor  %"}},
        {"NonBookHasBlankCountryAndLanguage", K, {{T_000_A_TYPE2, "5"}, {T_260_C_PUBYEAR, "2001"}},
         {"000nam k", "00520150317093015%", "008150317s2001                  000        %"}},
        {"UnknownKindLikewise", K, {{T_000_A_TYPE2, "99"}},
         {"000nam k", "00520150317093015%", "008150317s                      000        %"}},
        {"Date1NotOfFourCharacters", K, {{T_000_A_TYPE2, "1"}, {T_260_C_PUBYEAR, "2015-2016"}},
         {"000nam k", "00520150317093015%", "008150317s2015    ulk           000   kor  %"}},
    };
    for (const auto &c : cases) {
        const QStringList lines = buildLines(bookDataRow(c.fields), pinnedOptions(c.format));
        const QStringList expected = qs(c.lines);
        // The prefix length is the total minus the lines after 008. With five lines in all and two
        // after 008, the first three are compared. If 008 were missing, the length would be zero
        // and the case would fail instead of passing on a partial match.
        EXPECT_EQ(lines.mid(0, lines.size() - fieldLines(lines).size()), expected) << c.name;
    }
    // A row of blanks and NULLs gives nothing after 008.
    EXPECT_EQ(buildLines(bookDataRow({{BNO, " "}, {T_007_TYPE, nullptr}, {T_245_A_TITLE, "\t"}}), pinnedOptions(U)).size(), 3);
    // 260 $c keeps the value that 008 could not take whole.
    const QStringList lines = buildLines(bookDataRow({{T_260_C_PUBYEAR, "2015-2016"}}), pinnedOptions());
    // last() finds the 260 because the year is the only column set, so no other field can follow
    // it.
    EXPECT_EQ(lines.last(), q("260  ,$c2015-2016%")); // the mark travels with $c
}

// A generated row: Hangul, Hanja, an emoji, marks, line breaks and lists in random columns.
BookDataRow generatedRow(QRandomGenerator &rng)
{
    // The pieces are chosen to collide with the format: subfield and line-end signs, list bars,
    // commas, quotes, all three kinds of line break and a record terminator. The literal with the
    // x1D escape can stay in one part because y is not a hex digit. In the table the same escape
    // is followed by b, which would be read as part of the number, so that literal is split.
    static const char *pieces[] = {"바다", "똠방각하", "漢字", "📚", "O'Brien, Pat", "$5", "50%", "R&D", "a\r\nb",
                                   "c\rd", "e\nf", "소설 | 성장", "'a|b'|c", "  ", "9788912345678", "03810",
                                   "\t탭", "x\x1Dy", "2015", "c2015", "서울", "부산", "UK", ",", "|", "&"};
    BookDataRow row;
    // Walks the columns by index, which needs the Column values to run from 0 to kColumnCount - 1
    // without gaps.
    for (int c = 0; c < kColumnCount; ++c) {
        // Sets about one column in four, so that rows vary in which fields are present and the
        // marks between subfields meet many combinations of missing neighbours.
        if (rng.bounded(4) != 0)
            continue;
        QString value;
        // One to three pieces are joined without a separator. Values can therefore begin or end
        // with a bar, hold several empty list parts, or consist of blanks alone.
        const int n = 1 + int(rng.bounded(3));
        for (int i = 0; i < n; ++i)
            value += q(pieces[rng.bounded(int(std::size(pieces)))]);
        row.set(Column(c), value);
    }
    return row;
}

TEST(BookDataBuilder, EveryBuiltTextSurvivesTheIsoRecord)
{
    // A fixed seed makes every run produce the same rows, so a failure can be repeated. Adding a
    // piece or another call on the generator shifts all rows drawn after it.
    QRandomGenerator rng(20150317);
    QList<BookDataRow> rows{test::workedExampleRow()};
    for (const FieldCase &c : kFieldCases)
        rows << bookDataRow(c.fields);
    // Generated rows only fill up what the worked example and the table leave of the 1000. New
    // table cases replace generated ones and leave the total as it is, as long as the table stays
    // below that size.
    while (rows.size() < 1000)
        rows << generatedRow(rng);
    int checked = 0;
    for (const BookDataRow &row : rows) {
        // Each row is built in both formats, whatever format its table case was written for, which
        // also exercises columns the other format ignores.
        for (MarcFormat format : {K, U}) {
            const QString text = joinMarcLines(buildLines(row, pinnedOptions(format)));
            const TMARC record(text);
            // Stops the whole test at the first text that does not parse, since the conversion
            // below needs a good record. The text is printed because a generated row has no name
            // to report.
            ASSERT_EQ(record.status(), MarcStatus::Ok) << text.toStdString();
            // The second record is read from the ISO 2709 form of the first. Getting the identical
            // text back requires that no value still holds a character that either notation uses
            // as a delimiter, so this also checks the builder's replacements on arbitrary
            // mixtures.
            const TMARC back(record.MarcStr());
            EXPECT_EQ(back.RawMarc(), text);
            EXPECT_EQ(back.status(), MarcStatus::Ok);
            ++checked;
        }
    }
    // 1000 rows in two formats give 2000 round trips. The count guards against a loop that
    // silently covers fewer rows, and it also fails if the table ever outgrows the 1000.
    EXPECT_EQ(checked, 2000);
}

} // namespace
