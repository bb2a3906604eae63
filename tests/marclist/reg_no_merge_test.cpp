// The registration-number merge without a window: the line edits as a table of (settings, record
// before, sheet line, record after), the setting checks, the sheet-to-row matching, and the whole
// merge over a page's rows (cells, "처리여부", merging twice).
#include "core/marc_text_lines.h"
#include "marclist/model/marc_grid_columns.h"
#include "marclist/model/reg_no_merge.h"
#include "tests/support/print_to.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;

// Reads the literal as UTF-8, so Korean text in the tables arrives intact.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Splitting keeps empty parts, so an empty text gives a record of one empty line and not a record
// without lines.
QStringList lines(const char *text)
{
    return q(text).split(u'\n');
}

// The code comes before the indicators here, so that most cases can leave the indicators out; the
// structure itself stores them the other way round. "b" stands for a blank: the default gives "049
// ", while "0" and "b" give "0490 ".
RegNoField field(const char *tag, const char *code, const char *ind1 = "b", const char *ind2 = "b")
{
    return {q(tag), q(ind1), q(ind2), q(code)};
}

// An empty tag switches that edit off, whatever value the sheet line carries.
const RegNoField kOff = field("", "");

RegNoSettings settings(RegNoField reg, RegNoField acq, RegNoField shelf)
{
    RegNoSettings s;
    s.reg = reg;
    s.acq = acq;
    s.shelf = shelf;
    return s;
}

// The arguments follow how often the cases need them, while the structure holds ISBN, acquisition
// number, price, registration number and shelving code. The ISBN stays empty because editLines
// applies the line it is given without matching it.
RegNoSheetLine sheet(const char *regNo, const char *acq = "", const char *shelf = "", const char *price = "")
{
    return {QString(), q(acq), q(price), q(regNo), q(shelf)};
}

// The two texts are whole records with one field per line, so a case also shows that the lines
// around the edit stay as they were.
struct EditCase {
    const char *name;
    RegNoSettings settings;
    const char *before;
    RegNoSheetLine line;
    const char *after;
};

TEST(RegNoMerge, EditsLinesAsTheWindowDoes)
{
    // Each of these turns on one edit, so a case shows that edit alone. The price has no tag
    // setting: it is written to 020 and 950 whenever the sheet line has one, even with all tags
    // off.
    const RegNoSettings reg = settings(field("049", "l"), kOff, kOff);
    const RegNoSettings shelf = settings(kOff, kOff, field("049", "f"));
    const RegNoSettings acq = settings(kOff, field("049", "c"), kOff);
    const RegNoSettings acq001 = settings(kOff, field("001", ""), kOff);
    const RegNoSettings off = settings(kOff, kOff, kOff);
    // A new line goes before the first line with a greater tag: 049 lands between 001 and 245. In
    // the last case the registration number replaces OLD, the acquisition number goes in front of
    // it after the indicators, the shelving code is added at the end, and the price adds 020
    // before and 950 after the line. "\\2000" in the source is a single backslash and 2000.
    const EditCase cases[] = {
        {"new 049 in tag order", reg, "001X%\n24510$a제목%", sheet("EM001"), "001X%\n049  $lEM001%\n24510$a제목%"},
        {"new 049 with typed indicators", settings(field("049", "l", "0", "b"), kOff, kOff), "24510$a제목%",
         sheet("EM001"), "0490 $lEM001%\n24510$a제목%"},
        {"existing line keeps its indicators", reg, "04910$fJR%", sheet("EM001"), "04910$lEM001$fJR%"},
        {"every old $l goes, the new one where the first was", reg, "049  $lA$c1$lB%", sheet("EM002"),
         "049  $lEM002$c1%"},
        {"only the first line of the tag", reg, "049  $lA%\n049  $lB%", sheet("EM3"), "049  $lEM3%\n049  $lB%"},
        {"049 under five characters gets blank indicators", reg, "049%", sheet("EM1"), "049  $lEM1%"},
        {"a damaged tag is never greater", reg, "001X%\nABCdamaged\n24510$a제목%", sheet("EM1"),
         "001X%\nABCdamaged\n049  $lEM1%\n24510$a제목%"},
        {"new line after the last when none is greater", reg, "001X%\n020  $a1%", sheet("EM1"),
         "001X%\n020  $a1%\n049  $lEM1%"},
        {"shelving code before the field's end with %&", shelf, "049  $lEM1%&", sheet("", "", "JR"),
         "049  $lEM1$fJR%&"},
        {"shelving code on a line without %", shelf, "049  $lEM1", sheet("", "", "JR"), "049  $lEM1$fJR"},
        {"shelving code keeps later subfields", shelf, "049  $fOLD$c2%", sheet("", "", "JR"), "049  $fJR$c2%"},
        {"acquisition number replaces the first only", acq, "049  $cOLD$lEM1$cKEEP%", sheet("", "A9"),
         "049  $cA9$lEM1$cKEEP%"},
        {"acquisition number after the indicators", acq, "049  $lEM1%", sheet("", "A9"), "049  $cA9$lEM1%"},
        {"acquisition number as 001", acq001, "001OLD%\n245  $a제목%", sheet("", "A9"), "001A9%\n245  $a제목%"},
        {"acquisition 001 added", acq001, "24510$a제목%", sheet("", "A9"), "001A9%\n24510$a제목%"},
        {"price keeps subfields after 020 $c", off, "020  $a97889:$c\\1000$g13%\n950 0$b\\1000%",
         sheet("", "", "", "\\2000"), "020  $a97889:$c\\2000$g13%\n950 0$b\\2000%"},
        {"price into 020 without $c and 950 without $b", off, "020  $a97889%\n950 0$cUSD%",
         sheet("", "", "", "\\2000"), "020  $a97889:$c\\2000%\n950 0$b\\2000$cUSD%"},
        {"950 $c before $b", off, "950 0$cUSD$b\\1000%", sheet("", "", "", "\\2000"),
         "020  :$c\\2000%\n950 0$cUSD$b\\2000%"},
        {"950 $b before $c", off, "950 0$b\\1000$cUSD%", sheet("", "", "", "\\2000"),
         "020  :$c\\2000%\n950 0$b\\2000$cUSD%"},
        {"price lines added", off, "001X%\n24510$a제목%", sheet("", "", "", "\\2000"),
         "001X%\n020  :$c\\2000%\n24510$a제목%\n9500 $b\\2000%"},
        {"sheet marks turn full-width", off, "950 0$b1%", sheet("", "", "", "$25.00 50%"),
         "020  :$c＄25.00 50％%\n950 0$b＄25.00 50％%"},
        {"line breaks turn blank", reg, "049  $lA%", sheet("EM\n1\r\n2"), "049  $lEM 1  2%"},
        {"an empty value skips its edit", reg, "049  $lA%", sheet("  "), "049  $lA%"},
        {"tag boxes empty: only the price", off, "049  $lA%", sheet("EM1", "A1", "JR"), "049  $lA%"},
        {"all four in order", settings(field("049", "l"), field("049", "c"), field("049", "f")), "049  $lOLD%",
         sheet("EM1", "A1", "JR", "\\9"), "020  :$c\\9%\n049  $cA1$lEM1$fJR%\n9500 $b\\9%"},
    };
    for (const EditCase &c : cases) {
        QStringList record = lines(c.before);
        // The record is edited in place, and a new merge is built for each case because the
        // settings belong to the merge.
        RegNoMerge(c.settings).editLines(record, c.line);
        EXPECT_EQ(record.join(u'\n'), q(c.after)) << c.name;
    }
}

TEST(RegNoMerge, ChecksTheSettings)
{
    // An empty message means that the settings are accepted. A tag is either empty or three digits
    // other than 000. A code is required with 049 but not with 001, which has no subfields, and a
    // code of one blank counts as missing.
    const struct {
        RegNoSettings settings;
        QString message;
    } cases[] = {
        {settings(kOff, kOff, kOff), QString()},
        {settings(field("049", "l"), field("001", ""), field("049", "f")), QString()},
        {settings(field("49", "l"), kOff, kOff), kRegNoRegTagBad},
        {settings(field("04a", "l"), kOff, kOff), kRegNoRegTagBad},
        {settings(field("000", "l"), kOff, kOff), kRegNoRegTagBad},
        {settings(kOff, field("0490", "c"), kOff), kRegNoAcqTagBad},
        {settings(kOff, kOff, field("4 9", "f")), kRegNoShelfTagBad},
        {settings(field("049", ""), kOff, kOff), kRegNoRegCodeMissing},
        {settings(kOff, field("049", ""), kOff), kRegNoAcqCodeMissing},
        {settings(kOff, kOff, field("049", " ")), kRegNoShelfCodeMissing},
        // the tag checks come before the code checks
        {settings(field("049", ""), kOff, field("49", "f")), kRegNoShelfTagBad},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RegNoMerge::check(c.settings), c.message);
}

TEST(RegNoMerge, MatchesSheetLinesToRows)
{
    // expected has one entry for each sheet line: the index of its row, counted from 0, or -1. A
    // row is used up by its first match, so of three equal lines the first takes row 0, the second
    // row 2 and the third finds nothing. The two ISBN forms share nine digits: 8983972181 gives
    // 978, then 898397218, then a new check digit, 7.
    const struct {
        const char *name;
        QStringList rows;
        QStringList sheetIsbns;
        std::vector<int> expected;
    } cases[] = {
        {"13 on the sheet, 10 in the row", {"8983972181"}, {"9788983972187"}, {0}},
        {"10 on the sheet, 13 in the row", {"9788983972187"}, {"8983972181"}, {0}},
        {"1119 and 9781119 both ways", {"1119111110", "9781119111115"}, {"9781119111115", "1119111110"}, {0, 1}},
        {"979 has no ten-digit pair", {"9791155555552"}, {"1155555552"}, {-1}},
        {"three lines for two copies", {"8983972181", "x", "9788983972187"},
         {"9788983972187", "9788983972187", "9788983972187"}, {0, 2, -1}},
        {"empty ISBN in the sheet", {"", "8983972181"}, {"", " "}, {-1, -1}},
        {"empty ISBN in the row", {""}, {"9788983972187"}, {-1}},
        {"a failed conversion matches nothing", {"0", "12345678XY"}, {"0"}, {-1}},
        {"hyphens match only the same text", {"978-89-8397-218-7", "9788983972187"},
         {"978-89-8397-218-7", "978-89-8397-218-7"}, {0, -1}},
    };
    for (const auto &c : cases) {
        std::vector<RegNoSheetLine> sheetLines;
        // Only the ISBN is filled in, since the matching does not depend on the values to be
        // written.
        for (const QString &isbn : c.sheetIsbns)
            sheetLines.push_back({isbn, {}, {}, {}, {}});
        EXPECT_EQ(RegNoMerge::matchLines(c.rows, sheetLines), c.expected) << c.name;
    }
}

// The cells have to stand in the order of kRegNoColumns: ISBN, finished mark, registration number,
// price. The second-run test uses that list to find a cell's place.
BatchItem row(const char *isbn, const char *done, const char *text, const char *regNo = "", const char *price = "")
{
    BatchItem item;
    item.text = joinMarcLines(lines(text));
    item.cells = {q(isbn), q(done), q(regNo), q(price)};
    return item;
}

// Tells a cell that was not written from one written as empty. The difference matters for the
// finished mark, which is cleared by writing an empty text.
QString cellOf(const BatchItem &item, int column)
{
    for (const auto &[col, text] : item.cellWrites)
        if (col == column)
            return text;
    return QStringLiteral("<none>");
}

TEST(RegNoMerge, RunsOverAPageAndTwiceIsOnce)
{
    const RegNoMerge merge(settings(field("049", "l"), kOff, kOff));
    // The first and third rows carry the same ISBN, but the sheet has only one line for it. The
    // third therefore stays unmatched and shows what happens to an old "O".
    std::vector<BatchItem> items = {
        row("9788983972187", "O", "020  $a9788983972187:$c\\1000%\n24510$a가%\n950 0$b\\1000%", "OLD", "\\1000"),
        row("1119111110", "", "24510$a나%"),
        row("9788983972187", "O", "24510$a다%"),
    };
    // The first line has the ten-digit form of an ISBN that the rows hold with thirteen, the
    // second has no ISBN, and the third has the thirteen-digit form of the second row's. Hence the
    // result 0, -1, 1.
    const std::vector<RegNoSheetLine> sheetLines = {{q("8983972181"), {}, q("\\2000"), q("000123"), {}},
                                                    {q(""), {}, {}, q("EM9"), {}},
                                                    {q("9781119111115"), {}, {}, q("EM2"), {}}};
    // The merge changes the items it is given. It works on a copy, so that items still holds the
    // text from before for the comparison below.
    std::vector<BatchItem> first = items;
    EXPECT_EQ(merge.run(first, sheetLines), (std::vector<int>{0, -1, 1}));

    EXPECT_EQ(first[0].text, joinMarcLines(lines("020  $a9788983972187:$c\\2000%\n049  $l000123%\n24510$a가%\n"
                                                 "950 0$b\\2000%")));
    // The registration number keeps its leading zeros, because it is handled as text throughout.
    EXPECT_EQ(cellOf(first[0], mgcRegNo), q("000123"));
    EXPECT_EQ(cellOf(first[0], mgcPrice), q("\\2000"));
    EXPECT_EQ(cellOf(first[0], mgcDone), QStringLiteral("<none>")); // already "O"
    EXPECT_EQ(cellOf(first[1], mgcDone), q("O"));
    EXPECT_EQ(cellOf(first[1], mgcPrice), QStringLiteral("<none>"));
    // a row no line reached loses its old mark and keeps its text
    EXPECT_EQ(cellOf(first[2], mgcDone), QString());
    EXPECT_EQ(first[2].text, items[2].text);

    // Twice: the second run over the rows as the first left them changes no text.
    std::vector<BatchItem> again = first;
    // Does what the page does after a merge: the cell writes become the cells, and the marks of
    // the first run are removed. Any mark found later must then come from the second run.
    for (BatchItem &item : again) {
        for (const auto &[col, text] : item.cellWrites)
            item.cells[kRegNoColumns.indexOf(col)] = text;
        item.cellWrites.clear();
        item.changed = false;
    }
    // Kept because the second run also works in place and would otherwise leave nothing to compare
    // with.
    const std::vector<BatchItem> before = again;
    merge.run(again, sheetLines);
    for (std::size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].text, before[i].text) << i;
        // Writing the same values again must not count as a change either, or repeating a merge
        // would report rows as edited.
        EXPECT_FALSE(again[i].changed) << i;
    }
}

TEST(RegNoMerge, OddRecordTextIsEditedAsLines)
{
    // All three edits are on, with two of them sharing the tag 049, so each odd text passes
    // through every step, the price included.
    const RegNoMerge merge(settings(field("049", "l"), field("090", "q"), field("049", "f")));
    // Records that are empty, hold only an end mark, or stop within the tag or before the
    // indicators. None may break the edits, and the registration number must still end up in the
    // record.
    for (const char *text : {"", "%", "$", "04", "049$l", "090$q%&", "\n\n"}) {
        QStringList record = q(text).split(u'\n');
        merge.editLines(record, sheet("EM1", "A1", "JR", "\\1"));
        EXPECT_TRUE(record.join(u'\n').contains(q("EM1"))) << text;
    }
}

} // namespace
