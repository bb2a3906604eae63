// Filling a record-grid row: record values against the caller's, kept cells, bad records.
#include "core/marc_record.h"
#include "marclist/marc_grid_row.h"
#include "platform/widgets/grid.h"
#include "tests/marclist/marclist_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using mossbank::test::sampleMarc;

// One fill and what must stand in the row afterwards. A column left out of expected is not
// compared, so each case lists just the cells its point depends on.
struct FillCase {
    const char *name;
    QString marc;
    MarcGridSource source;
    QList<std::pair<int, QString>> expected;
};

// Takes the row first, while Grid::cell takes the column first; the swap happens here.
QString field(const Grid &g, int row, int col)
{
    return g.cell(col, row);
}

TEST(MarcListFill, CellsComeFromTheRecordOrTheCaller)
{
    const QString marc = sampleMarc(QStringLiteral("9788937460449"), QStringLiteral("광장"));
    MarcGridSource caller;
    // The blanks around the number, the ISBN and the title are deliberate: " 7 " has to reach the
    // cell as "7". No registration number is set here, so that cell must still come from the
    // record.
    caller.no = QStringLiteral(" 7 ");
    caller.sno = QStringLiteral("1234");
    caller.isbn = QStringLiteral(" 8937460440 ");
    caller.searchIsbn = QStringLiteral("89-374-6044-0");
    caller.title = QStringLiteral("  저장된 서명 ");
    caller.author = QStringLiteral("저장된 저자");
    caller.publisher = QStringLiteral("저장된 출판사");
    caller.pubYear = QStringLiteral("1999");
    caller.origin = QStringLiteral("2");

    // In the record the title is "광장 :" in $a and "부제 /" in $b; the cell joins both without the
    // punctuation, giving "광장 부제". The origin follows the ISBN: 97889 gives "1", 9780 gives "2",
    // and a record without an ISBN leaves it empty. The caller's "2" beats the "1" that the same
    // record gives on its own.
    const FillCase cases[] = {
        {"FromTheRecord", marc, {},
         {{mgcNo, ""}, {mgcSno, ""}, {mgcIsbn, "9788937460449"}, {mgcSearchIsbn, ""}, {mgcRegNo, "EM0012345"},
          {mgcTitle, "광장 부제"}, {mgcAuthor, "최인훈 지음"}, {mgcPublisher, "민음사"}, {mgcPubYear, "2010"},
          {mgcKdc, "813.6"}, {mgcDdc, "895.734"}, {mgcClassNo, "813.6"}, {mgcAuthorMark, "최69ㄱ"},
          {mgcVolume, "2"}, {mgcPages, "250"}, {mgcIllus, "삽화"}, {mgcSize, "23"}, {mgcPrice, "15000"},
          {mgcSeriesTitle, "세계문학전집"}, {mgcSeriesNo, "12"}, {mgcMarc, marc}, {mgcOrigin, "1"},
          {mgcPartNo, "제2권"}, {mgcPartTitle, "광장편"}, {mgcDone, ""}}},
        {"CallerValuesWinAndAreTrimmed", marc, caller,
         {{mgcNo, "7"}, {mgcSno, "1234"}, {mgcIsbn, "8937460440"}, {mgcSearchIsbn, "89-374-6044-0"},
          {mgcTitle, "저장된 서명"}, {mgcAuthor, "저장된 저자"}, {mgcPublisher, "저장된 출판사"},
          {mgcPubYear, "1999"}, {mgcOrigin, "2"}, {mgcRegNo, "EM0012345"}, {mgcMarc, marc}}},
        {"No020", sampleMarc({}, QStringLiteral("무제")), {},
         {{mgcIsbn, ""}, {mgcOrigin, ""}, {mgcTitle, "무제 부제"}}},
        {"ForeignIsbn", sampleMarc(QStringLiteral("9780140449136"), QStringLiteral("Odyssey")), {},
         {{mgcIsbn, "9780140449136"}, {mgcOrigin, "2"}}},
        // Typed with hyphens, spaces or as its ten-character form: the whole book's one key, as
        // every writer stores it (not the digits up to the first hyphen).
        {"HyphenTypedIsbn", sampleMarc(QStringLiteral("978-89-374-6044-9"), QStringLiteral("광장")), {},
         {{mgcIsbn, "9788937460449"}, {mgcOrigin, "1"}}},
        {"TenCharacterIsbnWithSpaces", sampleMarc(QStringLiteral("89 374 6044 0"), QStringLiteral("광장")), {},
         {{mgcIsbn, "9788937460449"}, {mgcOrigin, "1"}}},
        // No ISBN there: the text every writer stores for it, never the record model's cut.
        {"NoIsbnInTheSubfield", sampleMarc(QStringLiteral("ABC123 (세트)"), QStringLiteral("광장")), {},
         {{mgcIsbn, "ABC123(세트)"}, {mgcOrigin, ""}}},
        {"Empty", QString(), {},
         {{mgcIsbn, ""}, {mgcTitle, ""}, {mgcMarc, ""}, {mgcOrigin, ""}, {mgcPrice, ""}}},
        {"Unparsable", QStringLiteral("이것은 마크가 아닙니다 $a%&"), {},
         {{mgcIsbn, ""}, {mgcTitle, ""}, {mgcMarc, "이것은 마크가 아닙니다 $a%&"}, {mgcOrigin, ""}}},
    };
    for (const FillCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The grid ends at mgcDone, so the fill has to work without any column after it.
        Grid grid(mgcDone + 1);
        FillMarcGridRow(grid, 1, c.marc, c.source);
        // Row 1 did not exist before the fill: row 0 is the header and the fill adds the row it
        // was asked for. The loop below reads that row, so a wrong count ends the test here.
        ASSERT_EQ(grid.rowCount(), 2);
        EXPECT_FALSE(grid.isChecked(1));
        for (const auto &[col, text] : c.expected)
            EXPECT_EQ(field(grid, 1, col), text) << "column " << col;
    }
}

TEST(MarcListFill, AnExistingRowKeepsTickNumbersAndPageColumns)
{
    Grid grid(kMarcGridColCount);
    grid.insertRow(1);
    grid.setChecked(1, true);
    grid.setCell(mgcNo, 1, QStringLiteral("3"));
    grid.setCell(mgcSno, 1, QStringLiteral("77"));
    grid.setCell(mgcSearchIsbn, 1, QStringLiteral("8937460440"));
    // A finished mark from earlier work, which the fill below has to clear because the row then
    // holds another record.
    grid.setCell(mgcDone, 1, QStringLiteral("O"));
    grid.setCell(mgcFirstRegId, 1, QStringLiteral("kim"));
    grid.setCell(mgcModifyDate, 1, QStringLiteral("20240101"));

    // No caller values are passed. On a row that already exists, the number, the sno and the
    // searched ISBN then stay as they were instead of turning empty.
    FillMarcGridRow(grid, 1, sampleMarc(QStringLiteral("9788937460449"), QStringLiteral("새 서명")));
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_TRUE(grid.isChecked(1));
    EXPECT_EQ(grid.cell(mgcNo, 1), QStringLiteral("3"));
    EXPECT_EQ(grid.cell(mgcSno, 1), QStringLiteral("77"));
    EXPECT_EQ(grid.cell(mgcSearchIsbn, 1), QStringLiteral("8937460440"));
    EXPECT_EQ(grid.cell(mgcTitle, 1), QStringLiteral("새 서명 부제"));
    EXPECT_EQ(grid.cell(mgcDone, 1), QString());
    EXPECT_EQ(grid.cell(mgcFirstRegId, 1), QStringLiteral("kim"));
    EXPECT_EQ(grid.cell(mgcModifyDate, 1), QStringLiteral("20240101"));
}

TEST(MarcListFill, AChunkAndAParsedRecordFillAsTheGridDoes)
{
    const QString marc = sampleMarc(QStringLiteral("9788937460449"), QStringLiteral("광장"));
    const TMARC parsed(TMARC(marc).MarcStr()); // read back from its exchange form

    Grid direct(mgcDone + 1);
    FillMarcGridRow(direct, 1, marc);
    Grid chunked(mgcDone + 1);
    // The chunk is filled with rows counted from 1, as in a grid, and is moved into its grid in
    // one step. With only the header there, its rows 1 and 2 become grid rows 1 and 2.
    GridChunk chunk = chunked.newChunk();
    FillMarcGridRow(chunk, 1, parsed, {.no = QStringLiteral("1")});
    FillMarcGridRow(chunk, 2, marc);
    chunked.appendRows(std::move(chunk));

    ASSERT_EQ(chunked.rowCount(), 3);
    EXPECT_EQ(chunked.cell(mgcNo, 1), QStringLiteral("1"));
    // Starts at mgcIsbn because row 1 was given the number "1", which the direct fill was not.
    for (int col = mgcIsbn; col <= mgcDone; ++col) {
        // The record text is compared separately below: a row filled from a parsed record stores
        // RawMarc(), a row filled from text stores that text unchanged.
        if (col == mgcMarc)
            continue;
        EXPECT_EQ(chunked.cell(col, 1), direct.cell(col, 1)) << "column " << col;
        EXPECT_EQ(chunked.cell(col, 2), direct.cell(col, 1)) << "column " << col;
    }
    EXPECT_EQ(chunked.cell(mgcMarc, 1), parsed.RawMarc());
    EXPECT_EQ(chunked.cell(mgcMarc, 2), marc);
}

} // namespace
