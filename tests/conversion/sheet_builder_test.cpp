// The three sheet record builders with the clock pinned: per layout a table of cells and the field
// lines they give, the frame lines, the 008 templates, the mended faults, and a marker row per
// layout (each cell holds its own column number) against a whole record kept in a fixture file.
#include "conversion/model/sheet_record_builders.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace mossbank;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

QStringList qs(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << q(i);
    return out;
}

// One moment feeds all the stamps: 2025 in 001, 20250305093015 in 005 and 250305 in 008. Changing
// it changes the expected lines throughout, the fixture files included.
const QDateTime kNow(QDate(2025, 3, 5), QTime(9, 30, 15));

BuilderOptions options(MarcFormat format = MarcFormat::Kormarc)
{
    BuilderOptions o;
    o.format = format;
    o.clock = [] { return kNow; };
    return o;
}

QStringList rowCells(SheetLayout layout, const std::map<int, const char *> &cells)
{
    // The row starts with one empty string per column of the layout, and the map fills in the few
    // a case needs. A column number has to be below the layout's count.
    QStringList row(sheetColumnCount(layout));
    for (const auto &[c, text] : cells)
        row[c] = q(text);
    return row;
}

QStringList build(SheetLayout layout, const std::map<int, const char *> &cells, int row = 1,
                  QStringList *shown = nullptr, const BuilderOptions &o = options())
{
    // The output list starts with a stale line. The builder has to replace the contents and not
    // append to them, or the leader would no longer be at index 0 and the fixed indexes used below
    // would be off by one.
    QStringList out{q("left over")};
    buildSheetRecord(layout, rowCells(layout, cells), row, o, kNow, out, shown);
    return out;
}

// The lines after 008.
QStringList fieldLines(const QStringList &lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(QLatin1String("008")))
            return lines.mid(i + 1);
    // Without an 008 line the whole record comes back, so a case that expects no field lines fails
    // instead of passing on an empty list.
    return lines;
}

constexpr SheetLayout K = SheetLayout::KormarcBook;
constexpr SheetLayout U = SheetLayout::UsmarcBook;
constexpr SheetLayout E = SheetLayout::EBook;

TEST(SheetLayouts, ColumnCountsAndHeaderTexts)
{
    EXPECT_EQ(sheetColumnCount(K), 101);
    EXPECT_EQ(sheetColumnCount(U), 118);
    EXPECT_EQ(sheetColumnCount(E), 46);
    for (SheetLayout l : {K, U, E})
        EXPECT_EQ(sheetHeaders(l).first(), q("국가구분"));
    // Single headers far into each list are pinned by index, so a column added or lost before them
    // shows up even if the total count still agrees.
    EXPECT_EQ(sheetHeaders(K).at(70), q("주제명부출표목(600_14_a)"));
    EXPECT_EQ(sheetHeaders(U).at(79), q("주제명부풀표목(600_10_a)"));
    EXPECT_EQ(sheetHeaders(U).at(108), q("화폐단위(950_0B_b)"));
    EXPECT_EQ(sheetHeaders(E).at(38), q("전자적위치및접속(850_40_u)"));
    EXPECT_EQ(sheetHeaders(K).last(), q("업로드파일명"));
}

// The lines are an initializer_list, whose array lives as long as the table it is written in; that
// is why the cases sit in a constant of the whole file and are read by reference.
struct FieldCase {
    const char *name;
    SheetLayout layout;
    std::map<int, const char *> cells;
    std::initializer_list<const char *> lines; // after 008
};

// Each case fills a few cells and lists every line expected after 008, so an extra line fails as
// surely as a missing one, and the cases with unread columns expect none. One cell can feed
// several lines: column 28 of the KORMARC layout gives $v in 049, $c in 090 and, beside a title,
// $n in 245. Likewise column 90 gives both the $c of 020 and the $b of 950. A doubled backslash in
// a literal is one character in the line. Lines come in the builder's order, whatever the order of
// the cells.
const FieldCase kFieldCases[] = {
    // KORMARC book layout.
    {"KorMainIsbnWithAdditionPriceAndSets", K, {{2, "9788912345678"}, {3, "03810"}, {90, "15000"}, {91, "USD"}, {5, "111|222"}},
     {"020  $a9788912345678$g03810 :$c\\15000%", "0201 $a111(세트)%", "0201 $a222(세트)%", "9500 $b\\15000%"}},
    {"KorSetsNeedTheMainIsbn", K, {{5, "111"}, {4, "8978374620"}}, {"020  $a8978374620%"}},
    {"KorFurtherIsbnPairs", K, {{4, "9788978736173,88746|9788973847639,29384|8978374620"}},
     {"020  $a9788978736173$g88746%", "020  $a9788973847639$g29384%", "020  $a8978374620%"}},
    {"KorOnePairKeepsEmptyAddition", K, {{4, "9788978736173,"}}, {"020  $a9788978736173$g%"}},
    {"KorTitleAndResponsibility", K, {{21, "제목"}, {25, "갑"}, {26, "을|병"}, {27, "정|무"}},
     {"24500$a제목 /$d갑,$e을,$e병;$e정,$e무%"}},
    {"KorTitleParts", K, {{22, "제목"}, {29, "Title"}, {24, "부"}, {23, "잡"}, {28, "1"}, {30, "권"}},
     {"0490 $v1%", "090  $c1%", "24520$a제목 =$xTitle :$b부 :$c잡.$n1,$p권%"}},
    {"KorNoTitleNo245", K, {{24, "부"}}, {}},
    {"KorSeriesPrefersColumn51", K, {{50, "가"}, {51, "나"}, {54, "3"}}, {"44000$a나 ;$v3%"}},
    {"KorSeriesWithoutTitle", K, {{53, "편"}}, {"44000,$p편%"}},
    {"KorSeries490WithVolume", K, {{55, "총서"}, {28, "2"}}, {"0490 $v2%", "090  $c2%", "49000$a총서 :$v2%"}},
    {"KorKeywordsOneLineUntrimmed", K, {{76, " 동화| 어린이 |만화 "}}, {"653  $a동화$a 어린이 $a만화%"}},
    {"KorFirstAuthorIn100AndFirst700", K, {{77, "갑|을"}, {79, "병"}, {80, "정"}},
     {"1001 $a갑%", "7001 $a갑%", "7001 $a을%", "7000 $a병%", "7001 $a정%"}},
    {"KorNotesAsEntered", K, {{56, " 메모 "}, {63, " 참고 "}, {64, " 내용 "}},
     {"500  $a 메모 %", "504  $a 참고 %", "5050 $a 내용 %"}},
    {"KorBlankEstimatedPriceStillWritten", K, {{89, "  "}}, {"9501 $a가격불명$c  %"}},
    {"KorSetPriceAsEntered", K, {{90, "1"}, {92, " 3 "}}, {"9500 $b\\1$c 3 %"}},
    {"KorSheetAgencyAnd049", K, {{96, "A"}, {97, "B"}, {99, "F"}, {28, "2"}},
     {"040  $aA$cB%", "0490 $v2$fF%", "090  $c2%"}},
    {"KorPhysicalAndImprint", K, {{43, "서울"}, {45, "2015"}, {46, "245"}, {48, "23"}, {49, "CD"}},
     {"260  $a서울,$c2015%", "300  $a245 p.  ;$c23 cm +$eCD%"}},
    {"KorClassification", K, {{14, "813"}, {16, "895"}, {17, "22"}, {10, "PL"}, {13, "PZ"}},
     {"05000$aPL%", "050 0$aPZ%", "056  $a813$25%", "082  $a895$222%"}},
    {"KorVariantTitles", K, {{31, "i"}, {32, "a"}, {40, "z"}}, {"2461 $ii%", "24611$aa%", "24619$az%"}},
    {"KorUnreadColumns", K, {{70, "x"}, {75, "x"}, {88, "x"}, {91, "x"}, {93, "x"}, {100, "x"}}, {}},
    // USMARC book layout.
    {"UsColumn23DecidesIndicators28Text", U, {{23, "A"}, {28, "B"}}, {"24500$aB%"}},
    {"UsOnlyColumn28", U, {{28, "Sea"}, {33, "sub"}, {34, "by me"}}, {"24510$aSea :$bsub /$cby me%"}},
    {"UsColumn23Alone", U, {{23, "T"}}, {"24500$aT%"}},
    {"UsCurrencyBeforePrice", U, {{2, "1"}, {107, "15.00"}, {108, "USD"}},
     {"020  $a1 :$cUSD15.00%", "9500 $bUSD15.00%"}},
    {"UsNoCurrency", U, {{2, "1"}, {107, "15.00"}}, {"020  $a1 :$c15.00%", "9500 $b15.00%"}},
    {"UsBlankPriceWithSetPrice", U, {{107, "  "}, {109, " 9 "}}, {"9500 $c 9 %"}},
    {"Us490WithoutVolume", U, {{59, "A"}, {60, "B"}}, {"4900 $aA%", "4901 $aB%"}},
    {"Us490BothTakeVolume", U, {{59, "A"}, {60, "B"}, {35, "3"}},
     {"0490 $v3%", "090  $c3%", "4900 $aA :$v3%", "4901 $aB :$v3%"}},
    {"Us502FromColumn66", U, {{66, "Thesis"}, {68, "Dept"}}, {"5021 $aThesis:$cDept%"}},
    {"UsSetIsbns", U, {{2, "1"}, {5, "2"}}, {"020  $a1%", "0201 $a2(set)%"}},
    {"UsThreeDeweyLines", U, {{16, "1"}, {18, "2"}, {19, "3"}, {17, "22"}},
     {"082  $a1$222%", "08200$a2$222%", "08204$a3$222%"}},
    {"UsSubjectsPreferFirstColumn", U, {{79, "a"}, {80, "b"}, {88, "c"}, {86, "d"}},
     {"60010$aa%", "63000$ad%", "650 4$ac%"}},
    {"Us505Fallback", U, {{73, " x "}, {70, "r"}}, {"504  $ar%", "5050 $a x %"}},
    {"UsAuthorsOnlyAs700", U, {{92, "A|B"}, {93, "C"}, {94, "D"}, {95, "E"}, {97, "Corp"}, {99, "Other"}},
     {"1001 $aA%", "7001 $aA%", "7001 $aB%", "7001 $aC%", "7000 $aD%", "7001 $aE%", "7102 $aCorp%", "7400 $aOther%"}},
    {"UsUnreadColumns", U, {{37, "x"}, {58, "x"}, {64, "x"}, {71, "x"}, {85, "x"}, {96, "x"}, {98, "x"}, {100, "x"}, {105, "x"}, {117, "x"}}, {}},
    // E-book layout.
    {"EbPriceWithoutIsbn", E, {{39, "12000"}}, {"020  $c\\12000%", "9500 $b\\12000%"}},
    {"EbIsbnAndPrice", E, {{2, "9788978736173"}, {39, "12000"}, {40, " 할인 "}},
     {"020  $a9788978736173 :$c\\12000%", "9500 $b\\12000$c 할인 %"}},
    {"EbSetsWithoutMainIsbn", E, {{4, "1|2"}}, {"0201 $a1(세트)%", "0201 $a2(세트)%"}},
    {"EbVolumeAfterResponsibility", E, {{11, "제목"}, {15, "갑"}, {17, "정"}, {19, "상"}},
     {"090  $cv.상%", "24510$a제목 /$d갑;$e정.$n상%"}},
    {"EbNoTitleNo245", E, {{12, "부"}, {15, "갑"}}, {}},
    {"EbSummaryPercentFullWidth", E, {{32, " 할인 10% 적용 "}}, {"520  $a할인 10％ 적용%"}},
    {"EbAddedTitlesOneLineEach", E, {{37, "가|나"}}, {"740 0$a가%", "740 0$a나%"}},
    {"EbImprintWithoutBlanks", E, {{23, "서울"}, {24, "가나"}, {25, "2020"}, {26, "제작"}, {27, "3MB"}, {28, "컬러"}},
     {"260  $a서울:$b가나,$c2020:$f제작%", "300  $a3MB:$b컬러%"}},
    {"EbNamesAndLocation", E, {{13, "갑|을"}, {14, "단체"}, {34, "A"}, {35, "B"}, {36, "C"}, {38, "http://x"}},
     {"1001 $a갑%", "1101 $a단체%", "7001 $aA%", "7001 $aB%", "710  $aC%", "85040$uhttp://x%"}},
    {"EbUnreadColumns", E, {{1, "x"}, {41, "x"}, {42, "x"}, {43, "x"}, {44, "x"}, {45, "x"}}, {}},
    // Mended faults, all layouts.
    {"DollarInCurrencyStaysData", U, {{107, "15.00"}, {108, "$"}}, {"9500 $b\uFF0415.00%"}},
    {"DollarAndPercentInCells", K, {{21, "$100 50%"}, {56, "a$b"}}, {"24500$a\uFF04100 50\uFF05%", "500  $aa\uFF04b%"}},
    {"ApostropheDoesNotSwallowTheList", K, {{77, "O'Brien|Smith"}}, {"1001 $aO'Brien%", "7001 $aO'Brien%", "7001 $aSmith%"}},
    {"ApostropheInEbookList", E, {{34, "O'Brien|Smith"}}, {"7001 $aO'Brien%", "7001 $aSmith%"}},
    {"LineBreaksBecomeBars", K, {{56, "a\r\nb"}, {57, "c\nd"}, {58, "e\rf"}}, {"500  $aa|b%", "500  $ac|d%", "500  $ae|f%"}},
    {"LineBreakInEbookSummary", E, {{32, "a\nb"}}, {"520  $aa|b%"}},
};

TEST(SheetBuilders, FieldTable)
{
    for (const FieldCase &c : kFieldCases)
        EXPECT_EQ(fieldLines(build(c.layout, c.cells)), qs(c.lines)) << c.name;
}

TEST(SheetBuilders, FrameLinesPerLayout)
{
    // The 001 number is KMO, the year and the row number padded to six digits: row 7 gives
    // 2025000007. A longer row number is not cut, so 1234567 gives 20251234567. An empty column 1
    // gives ta in 007.
    EXPECT_EQ(build(K, {}, 7).mid(0, 4), qs({"000nam k", "001KMO2025000007%", "00520250305093015%", "007ta%"}));
    EXPECT_EQ(build(U, {{1, "ta"}}, 1234567).mid(0, 4),
              qs({"000nam a", "001KMO20251234567%", "00520250305093015%", "007ta%"}));
    EXPECT_EQ(build(K, {{1, "tb"}}).at(3), q("007tb%"));
    // E-books: leader, 005, 008 and nothing else for an empty row.
    const QStringList e = build(E, {{1, "tb"}});
    // Column 1 is filled here and still yields no 007 line, and there is no 001 either. The size
    // is asserted because the indexes below would otherwise reach past the list.
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e.at(0), q("000nmm k"));
    EXPECT_EQ(e.at(1), q("00520250305093015%"));
    EXPECT_TRUE(e.at(2).startsWith(QLatin1String("008")));
}

TEST(SheetBuilders, WindowAgencyLineForBooksOnly)
{
    BuilderOptions o = options();
    o.add040 = true;
    o.agency = q(" ABC ");
    const std::map<int, const char *> k{{7, "a"}, {8, "kor"}, {96, "X"}};
    // The agency from the options and the one in the sheet each give a 040 line, and neither
    // replaces the other. The first stands between 034 and 041, the second follows 041. The cells
    // for 034 and 041 are filled to show that order.
    EXPECT_EQ(fieldLines(build(K, k, 1, nullptr, o)), qs({"0341 $aa%", "040  $aABC%", "0411 $akor%", "040  $aX%"}));
    const std::map<int, const char *> u{{7, "a"}, {8, "eng"}, {113, "X"}};
    EXPECT_EQ(fieldLines(build(U, u, 1, nullptr, o)), qs({"0341 $aa%", "040  $aABC%", "0411 $aeng%", "040  $aX%"}));
    EXPECT_EQ(fieldLines(build(E, {}, 1, nullptr, o)), QStringList());
    // An agency of blanks is trimmed to nothing and drops its line even though add040 is still
    // set; the sheet's own 040 is not affected.
    o.agency = q("  ");
    EXPECT_EQ(fieldLines(build(K, k, 1, nullptr, o)), qs({"0341 $aa%", "0411 $akor%", "040  $aX%"}));
}

TEST(SheetBuilders, UsmarcHandsBackSeveralFurtherIsbnsToShow)
{
    // The further ISBNs are handed back when there are at least two, split at the bar with the
    // comma and addition left in: 111,1|222 gives 111,1 and 222. A single one is not handed back.
    QStringList shown;
    build(U, {{4, "111,1|222"}}, 1, &shown);
    EXPECT_EQ(shown, qs({"111,1", "222"}));
    // The list is shared by the three runs, so it is emptied in between; an entry left from the
    // run before would hide what this one does.
    shown.clear();
    build(U, {{4, "111,1"}}, 1, &shown);
    EXPECT_TRUE(shown.isEmpty());
    shown.clear();
    build(K, {{4, "111|222"}}, 1, &shown);
    EXPECT_TRUE(shown.isEmpty()) << "only the USMARC layout shows them";
}

TEST(SheetBuilders, Book008FromTheLayoutsColumns)
{
    // In the first case 부산 in column 43 gives bnk, 2015 is date 1, the text in column 47 sets the
    // illustration code a and 색인 있음 in column 63 sets the index flag 1. The USMARC layout takes
    // the same facts from other columns: place 51, date 53, illustration 55 and index 70. There UK
    // gives enk and Canada falls back to usa, and a missing date leaves four blanks.
    const struct {
        const char *name;
        SheetLayout layout;
        std::map<int, const char *> cells;
        const char *line;
    } cases[] = {
        {"KorPlaceDateInsetIndex", K, {{0, "1"}, {43, "부산"}, {45, "2015"}, {47, "삽화"}, {63, "색인 있음"}},
         "008250305s2015    bnka          001   kor  %"},
        {"KorDateNotFourLong", K, {{0, "1"}, {45, "2015-03-01"}}, "008250305s2015    ulk           000   kor  %"},
        {"KorEmptyKindIsKindOne", K, {{45, "2015"}}, "008250305s2015    ulk           000   kor  %"},
        {"UsPlaceUk", U, {{0, "1"}, {51, "UK"}, {53, "c2001"}, {70, "색인"}}, "008250305s2001    enk           001   kor  %"},
        {"UsPlaceOther", U, {{0, "2"}, {51, "Canada"}, {55, "삽도"}}, "008250305s        usaa          000 0 eng  %"},
    };
    for (const auto &c : cases) {
        const QStringList lines = build(c.layout, c.cells);
        // Book records open with leader, 001, 005 and 007, which puts 008 at index 4.
        EXPECT_EQ(lines.at(4), q(c.line)) << c.name;
        EXPECT_EQ(lines.at(4).size(), 44) << c.name;
    }
}

TEST(SheetBuilders, EveryEbook008Template)
{
    // The place in column 23 counts for kinds 1 and empty alone: kind 2 writes usa although the
    // cell says 부산, unlike the book line, which keeps the given place. The other listed kinds have
    // their own country code or, for 5 and 99, a blank one. The letters z, e and a stay at data
    // positions 22, 25 and 32 in every template.
    const struct {
        const char *kind;
        const char *line;
    } cases[] = {
        {"1", "008250305s2023    bnk    z  e      a  kor  %"}, {"", "008250305s2023    bnk    z  e      a  kor  %"},
        {"2", "008250305s2023    usa    z  e      a  eng  %"}, {"3", "008250305s2023    cc     z  e      a  chi  %"},
        {"4", "008250305s2023    ja     z  e      a  jpn  %"}, {"6", "008250305s2023    ge     z  e      a  ger  %"},
        {"7", "008250305s2023    ph     z  e      a  eng  %"}, {"8", "008250305s2023    mng    z  e      a  mon  %"},
        {"9", "008250305s2023    io     z  e      a  ind  %"}, {"10", "008250305s2023    cb     z  e      a  cam  %"},
        {"11", "008250305s2023    tha    z  e      a  tha  %"}, {"12", "008250305s2023    vm     z  e      a  vie  %"},
        {"5", "008250305s2023           z  e      a       %"}, {"99", "008250305s2023           z  e      a       %"},
    };
    for (const auto &c : cases) {
        const QString line = build(E, {{0, c.kind}, {23, "부산"}, {25, "2023"}}).at(2);
        EXPECT_EQ(line, q(c.line)) << c.kind;
        EXPECT_EQ(line.size(), 44) << c.kind;
    }
    // Without a place kind 1 falls back to ulk, and 2023-01 is cut to its first four digits.
    EXPECT_EQ(build(E, {{0, "1"}, {25, "2023-01"}}).at(2), q("008250305s2023    ulk    z  e      a  kor  %"));
}

// Each cell holds its own column number; the whole record is kept in a fixture file, so a shift
// among the columns shows as a changed line.
TEST(SheetBuilders, MarkerRowPerLayout)
{
    const struct {
        SheetLayout layout;
        const char *file;
    } cases[] = {{K, "kormarc_book"}, {U, "usmarc_book"}, {E, "ebook"}};
    for (const auto &c : cases) {
        QStringList cells;
        for (int i = 0; i < sheetColumnCount(c.layout); ++i)
            cells << QString::number(i);
        // Column 0 chooses the 008 template, so it holds a real kind instead of its own number.
        cells[0] = q("1");
        BuilderOptions o = options();
        o.add040 = true;
        o.agency = q("AGENCY");
        QStringList lines;
        buildSheetRecord(c.layout, cells, 3, o, kNow, lines);
        QFile f(QStringLiteral(MOSSBANK_SOURCE_DIR "/tests/conversion/fixtures/marker_%1.txt").arg(q(c.file)));
        // A fixture that cannot be opened ends the test here, and the layouts after it are then
        // not compared.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.file;
        // The file is opened without text translation and split at \n, so a fixture saved with
        // \r\n would leave a \r on its lines and fail. Skipping empty parts lets the file end with
        // a line break, but it also hides a blank line inside it.
        const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines, expected) << c.file;
    }
}

} // namespace
