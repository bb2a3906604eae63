// The widget-free rules of the store actions: cell edits written into MARC text, the line sort,
// the title key, the detail search's summary and the insert values.
#include "core/marc_line_sort.h"
#include "marclist/model/apply_record.h"
#include "marclist/model/marc_edit_rules.h"
#include "marclist/model/marc_grid_columns.h"
#include "marclist/model/store_search.h"
#include "tests/support/print_to.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;

QString q(const char *text)
{
    // Decodes the literals as UTF-8, so the Korean text reaches the rules as real characters; a
    // Latin-1 conversion would turn each syllable into several.
    return QString::fromUtf8(text);
}

// The one line of `tag` in a text ("" when none).
QString lineOf(const QString &text, const QString &tag)
{
    // Splits on CRLF alone, so a result that still held bare "\n" would stay one long line and its
    // later tags would not be found. The first line with the prefix wins.
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(tag))
            return line;
    // A null QString compares equal to "", which is how the cases below express a field that is
    // gone.
    return {};
}

// One edit and the single line it should leave. `sub` is one blank for the 008 cases, as a control
// field has no subfields.
struct EditCase {
    const char *before; // one line, or several joined by "\n"
    const char *tag;
    const char *sub;
    const char *value;
    const char *tagAfter;
    const char *after; // the line of tagAfter afterwards ("" when gone)
};

TEST(StoreEditRules, CellEditsWriteSubfieldsWithTheirPunctuation)
{
    // A mark before "$" belongs to the subfield it introduces. Emptying $b in "$a254 p. :$b삽화
    // ;$c23 cm" takes " :" away with it and gives "$a254 p. ;$c23 cm", while emptying $a leaves "
    // :" standing before $b. The bare cell value gains its fixed text on the way: 24 becomes "24
    // cm", 312 "312 p.", volume 2 "v.2" and a price a leading backslash. A rewritten 020 price
    // also loses the blank before its colon.
    const EditCase cases[] = {
        // Worked examples.
        {"300  $a254 p. :$b삽화 ;$c23 cm%", "300", "c", "24", "300", "300  $a254 p. :$b삽화 ;$c24 cm%"},
        {"300  $a254 p. :$b삽화 ;$c23 cm%", "300", "a", "312", "300", "300  $a312 p. :$b삽화 ;$c23 cm%"},
        {"300  $a254 p. :$b삽화 ;$c23 cm%", "300", "a", "", "300", "300  :$b삽화 ;$c23 cm%"},
        {"300  $a254 p. :$b삽화 ;$c23 cm%", "300", "b", "", "300", "300  $a254 p. ;$c23 cm%"},
        {"300  $a254 p. ;$c23 cm%", "300", "b", "천연색삽화", "300", "300  $a254 p. :$b천연색삽화 ;$c23 cm%"},
        {"020  $a9788912345678%", "020", "c", "15000", "020", "020  $a9788912345678:$c\\15000%"},
        {"020  $a9788912345678%", "950", "b", "15000", "950", "9500 $b\\15000%"},
        {"090  $a813.6$b가12%", "090", "c", "2", "090", "090  $a813.6$b가12$cv.2%"},
        {"090  $a813.6$b가12$cv.2%", "090", "b", "나34", "090", "090  $a813.6$b나34$cv.2%"},
        {"44000$a문학총서 ;$v제3권%", "440", "v", "제4권", "440", "44000$a문학총서 ;$v제4권%"},
        {"24510$a한국사.$n제1권,$p고대 /$d지은이%", "245", "n", "제2권", "245", "24510$a한국사.$n제2권,$p고대 /$d지은이%"},
        {"24510$a한국사.$n제1권,$p고대 /$d지은이%", "245", "p", "중세", "245", "24510$a한국사.$n제1권,$p중세 /$d지은이%"},
        {"24510$a한국사.$n제1권,$p고대 /$d지은이%", "245", "p", "", "245", "24510$a한국사.$n제1권 /$d지은이%"},
        {"24510$a한국사 /$d지은이%", "245", "n", "제3권", "245", "24510$a한국사$n제3권 /$d지은이%"},
        {"020  $a9788912345678 :$c\\12000%", "020", "c", "", "020", "020  $a9788912345678%"},
        // Later subfields survive a value cut "to its end"; its introducing mark stays.
        {"300  $a254 p. :$b삽화 ;$c23 cm +$e CD 1매%", "300", "c", "24", "300", "300  $a254 p. :$b삽화 ;$c24 cm +$e CD 1매%"},
        {"44000$a총서 ;$v3,$x1234-5678%", "440", "v", "4", "440", "44000$a총서 ;$v4,$x1234-5678%"},
        // Removing the only subfield removes the field; control fields stay.
        {"056  $a813.6%", "056", "a", "", "056", ""},
        {"090  $a813.6%", "090", "a", "", "090", ""},
        // New fields.
        {"245  $a제목%", "440", "a", "총서", "440", "44000$a총서%"},
        {"245  $a제목%", "082", "a", "895.7", "082", "082  $a895.7%"},
        {"245  $a제목%", "300", "c", "23", "300", "300  ;$c23 cm%"},
        // Typed "$" and "%" are data (full-width); a typed price mark is never doubled.
        {"056  $a813.6%", "056", "a", "813.6%$26", "056", "056  $a813.6％＄26%"},
        {"44000$a총서 ;$v3%", "440", "v", "$5", "440", "44000$a총서 ;$v＄5%"},
        {"020  $a9788912345678%", "020", "c", "\\15000", "020", "020  $a9788912345678:$c\\15000%"},
        {"020  $a9788912345678 :$c\\12000%", "020", "c", "₩15000", "020", "020  $a9788912345678:$c\\15000%"},
        {"950 0$b\\12000%", "950", "b", "₩ 15000", "950", "950 0$b\\15000%"},
        {"245  $a제목%", "950", "b", "￦15000", "950", "9500 $b\\15000%"},
        // No 008 line or a short one: illustration edits change nothing.
        {"245  $a제목%", "008", " ", "삽화", "008", ""},
        {"008short%", "008", " ", "삽화", "008", "008short%"},
    };
    for (const EditCase &c : cases) {
        // The leading line is joined with a bare "\n" on purpose, to show that the edit accepts
        // either line ending.
        const QString before = QStringLiteral("000nam k\n") + q(c.before);
        const QString after = MarcEditText(before, q(c.tag), q(c.sub), q(c.value));
        EXPECT_EQ(lineOf(after, q(c.tagAfter)), q(c.after)) << c.before << " | " << c.tag << c.sub << "=" << c.value;
        // Holds for the cases that change nothing too: the text still comes back with CRLF endings
        // and its first line in place.
        EXPECT_TRUE(after.startsWith(QStringLiteral("000nam k\r\n"))) << c.before;
    }
}

TEST(StoreEditRules, IllustrationCodesGoInto008)
{
    // 008/18-21 are the line's characters 21..24.
    const QString blank8 = QStringLiteral("008200101s2010    ulk") + QString(11, u' ') + QStringLiteral("000 f kor  %");
    // The three tag characters shift position 18 to index 21. `codes` must be exactly four
    // characters, or everything behind them moves; the copy keeps `blank8` intact for the next
    // case.
    const auto with = [&](const char *codes) { return QString(blank8).replace(21, 4, QString::fromLatin1(codes)); };
    // The words replace the old codes and are not added to them: "ab  " with 인물사진 becomes "co  ",
    // one word giving two codes. Codes come out in letter order, not typing order, and are padded
    // with blanks to four. A word without a code, such as 그림, clears all four positions.
    const struct {
        const char *before;
        const char *words;
        const char *codes;
    } cases[] = {
        {"    ", "삽화, 지도, 초상화", "abc "},
        {"ab  ", "인물사진", "co  "},
        {"ab  ", "", "    "},
        {"    ", "악보 사진 만화집 채색장식 견본", "glop"},
        {"abcd", "그림", "    "},
    };
    for (const auto &c : cases) {
        const QString after = MarcEditText(QStringLiteral("000nam k\n") + with(c.before), QStringLiteral("008"),
                                           QStringLiteral(" "), q(c.words));
        // Comparing the whole line also proves that no position outside the four was touched.
        EXPECT_EQ(lineOf(after, QStringLiteral("008")), with(c.codes)) << c.words;
    }
}

TEST(StoreEditRules, ColumnsChooseTheirWrites)
{
    // By column number, whatever the header says (page 1 names the series columns by tag).
    const auto writes = [](int column) {
        // Flattens each write to tag, subfield and source column, so "300a15" means that 300 $a
        // takes the value of column 15. The literal numbers also pin the column order: moving a
        // column in the grid fails here.
        QStringList out;
        for (const MarcCellWrite &w : marcCellWrites(column))
            out << QString::fromLatin1(w.tag) + QString::fromLatin1(w.sub) + QString::number(w.valueColumn);
        return out;
    };
    // A column may feed two fields: the price goes to 020 $c and 950 $b, the part number to 245 $n
    // and 090 $c. Columns with no write, and the column count used as an index, must give an empty
    // list.
    const struct {
        int column;
        QStringList writes;
    } cases[] = {
        {mgcKdc, {QStringLiteral("056a10")}},
        {mgcDdc, {QStringLiteral("082a11")}},
        {mgcClassNo, {QStringLiteral("090a12")}},
        {mgcAuthorMark, {QStringLiteral("090b13")}},
        {mgcVolume, {QStringLiteral("090c14")}},
        {mgcPages, {QStringLiteral("300a15")}},
        {mgcIllus, {QStringLiteral("300b16"), QStringLiteral("008 16")}},
        {mgcSize, {QStringLiteral("300c17")}},
        {mgcPrice, {QStringLiteral("020c18"), QStringLiteral("950b18")}},
        {mgcSeriesTitle, {QStringLiteral("440a19")}},
        {mgcSeriesNo, {QStringLiteral("440v20")}},
        {mgcPartNo, {QStringLiteral("245n23"), QStringLiteral("090c23")}},
        {mgcPartTitle, {QStringLiteral("245p24")}},
        {mgcTitle, {}},
        {mgcMarc, {}},
        {mgcIsbn, {}},
        {mgcCheck, {}},
        {kMarcGridColCount, {}},
    };
    // List equality includes the order of the writes.
    for (const auto &c : cases)
        EXPECT_EQ(writes(c.column), c.writes) << c.column;
}

TEST(StoreEditRules, LinesSortInTagOrderWithoutBlankLines)
{
    // Mixes both line endings, an empty line and one of blanks only. The two 650 lines trade
    // places, so lines with the same tag are ordered by the rest of their text and do not keep
    // their input order.
    const QString sorted = SortMarcText(q("245  $a나%\n\n   \n020  $a1%\r\n000nam k\n650 1$a역사%\n650 1$A가%\n082  $a1%"));
    EXPECT_EQ(sorted, q("000nam k\r\n020  $a1%\r\n082  $a1%\r\n245  $a나%\r\n650 1$A가%\r\n650 1$a역사%\r\n"));
    // Sorting twice must change nothing, otherwise applying an unchanged record again would alter
    // its text.
    EXPECT_EQ(SortMarcText(sorted), sorted);
    // Empty input gives no stray line ending.
    EXPECT_EQ(SortMarcText(QString()), QString());
}

TEST(StoreEditRules, TitleKey)
{
    // Blanks and punctuation drop out and a-z is raised, so titles that differ only in these share
    // one key.
    EXPECT_EQ(MakeIndexTitle(QStringLiteral("The Art of Data: 2nd ed.")), QStringLiteral("THEARTOFDATA2NDED"));
    EXPECT_EQ(MakeIndexTitle(q("한국·사 (상) [개정판] {a|b} \\x_y%z+w=v")), q("한국사상개정판ABXYZWV"));
    // é stays in lower case, where QString::toUpper would have made it É.
    EXPECT_EQ(MakeIndexTitle(q("é?!@#$^&*~`'\"<>/;,")), q("é"));
}

TEST(StoreSearchRules, DetailSummary)
{
    // The fields are filled by position: ISBN first, title second, year fifth, then the first and
    // last work date. With both an ISBN and a title the summary names only the title, and a range
    // without a start date shows only its end.
    const struct {
        DetailSearchFields fields;
        const char *text;
    } cases[] = {
        {{{}, {}, {}, {}, QStringLiteral("2015")}, "출판년도 2015  1,234건"},
        {{QStringLiteral("123"), QStringLiteral("토지")}, "서명 토지  1,234건"},
        {{{}, {}, {}, {}, {}, QStringLiteral("20150101"), QStringLiteral("20151231")}, "작업일 20150101부터 20151231까지  1,234건"},
        {{{}, {}, {}, {}, {}, {}, QStringLiteral("20151231")}, "작업일 20151231까지  1,234건"},
        {{QStringLiteral("8912345678")}, "ISBN: 8912345678  1,234건"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detailResultText(c.fields, 1234), q(c.text));
    // Terms made of blanks count as not entered, so no query is built from them.
    EXPECT_TRUE(detailQuery({QStringLiteral("  "), QStringLiteral(" ")}).isEmpty());
    // Entries are trimmed and blank ones dropped, but duplicates stay: the batch search gives a
    // repeated ISBN its rows again at its place in the list.
    EXPECT_EQ(batchIsbns({QStringLiteral(" a "), QString(), QStringLiteral("  "), QStringLiteral("a")}),
              (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
}

TEST(StoreApplyRules, InsertValuesAndStoreNumbers)
{
    const QString korean = SortMarcText(q("000nam k\n020  $a8912345672%\n24510$a토지 /$d박경리 지음$c박경리%\n260  $b솔,$c2010%"));
    // The ten-digit 8912345672 is stored in its 13-digit form: 978 goes in front, the old check
    // digit 2 is dropped and a new one, 9, is computed.
    MarcTextValues v = insertValues(korean);
    EXPECT_EQ(v.isbn, QStringLiteral("9788912345679"));
    EXPECT_EQ(v.gubun, QStringLiteral("1"));
    // This record has both $d and $c and the author comes from $d; the next record has both as
    // well and takes $c.
    EXPECT_EQ(v.author, q("박경리 지음"));
    // The MARC text is stored exactly as passed in, so the caller has to sort it first.
    EXPECT_EQ(v.marc, korean);
    // An update writes the ISBN as the row shows it.
    EXPECT_EQ(updateValues(korean, QStringLiteral("8912345672")).isbn, QStringLiteral("8912345672"));

    const QString other = q("000nam\r\n020  $a0306406152%\r\n24510$aData /$dSmith$cby J. Smith%\r\n");
    // Unlike the first record, this one gets class "2", and its author comes from $c.
    v = insertValues(other);
    EXPECT_EQ(v.gubun, QStringLiteral("2"));
    EXPECT_EQ(v.author, QStringLiteral("by J. Smith"));
    EXPECT_EQ(updateValues(other, QStringLiteral("0306406152")).author, QStringLiteral("by J. Smith"));

    // A ten-character ISBN that does not convert stays as typed (never "0"); no class: no insert.
    v = insertValues(q("020  $a12345abcde%\r\n"));
    EXPECT_EQ(v.isbn, QStringLiteral("12345abcde"));
    // With no 020 line there is nothing to take a class from.
    EXPECT_TRUE(insertValues(q("24510$a제목%\r\n")).gubun.isEmpty());

    const QString longTitle(450, QChar(u'가'));
    v = insertValues(QStringLiteral("24510$a") + longTitle + QStringLiteral("%\r\n"));
    // The limit counts UTF-16 units, not bytes: 450 syllables are cut to 400, although each takes
    // three bytes in UTF-8.
    EXPECT_EQ(v.title.size(), 400);
    // The title key has the same limit as the title.
    EXPECT_EQ(v.ititle.size(), 400);

    // Surrounding blanks are ignored.
    EXPECT_EQ(storeNumberOf(QStringLiteral(" 1234 ")).kind, StoreNumber::Number);
    EXPECT_EQ(storeNumberOf(QStringLiteral("1234")).no, 1234);
    // Zero and blank both mean that the row has no store number yet, which lets an apply insert
    // it.
    EXPECT_EQ(storeNumberOf(QStringLiteral("0")).kind, StoreNumber::None);
    EXPECT_EQ(storeNumberOf(QStringLiteral(" ")).kind, StoreNumber::None);
    // Invalid is kept apart from None so that a mistyped number is refused with a message and does
    // not insert a second record.
    EXPECT_EQ(storeNumberOf(QStringLiteral("12a")).kind, StoreNumber::Invalid);
    EXPECT_EQ(storeNumberOf(QStringLiteral("-3")).kind, StoreNumber::Invalid);
}

} // namespace

// A stored record is another book than the one seen only where both are keyed and the keys differ:
// 020 $a read whole through the one key, a record without one keyed by its row's ISBN column.
TEST(StoreApplyRules, AnotherBookByTheWholeIsbn)
{
    // An empty `isbn` leaves out the 020 line altogether, which is what sends the key to the
    // column. The price behind $a checks that reading the ISBN stops at the next subfield, and the
    // closing "%" survives arg() because no digit follows it.
    const auto record = [](const char *isbn) {
        QStringList lines{q("000nam k"), q("24510$a제목%")};
        if (*isbn)
            lines.insert(1, q("020  $a%1 :$c15000%").arg(q(isbn)));
        return lines.join(QStringLiteral("\r\n"));
    };
    // Both sides are reduced to one key before they are compared, so 89-1234-567-2 equals
    // 9788912345679. The column counts only when 020 is missing: where 020 holds
    // 978-89-7654-321-9, a column still showing the old ISBN does not hide the change. Text
    // without an ISBN, such as ISBN미상, gives no key, so it never makes another book, yet it is
    // still shown as the name.
    const struct {
        const char *seen, *seenColumn, *now, *nowColumn;
        bool another;
        const char *named; // the ISBN the question or refusal names
    } cases[] = {
        {"9788912345679", "", "978-89-1234-567-9", "", false, "9788912345679"},
        {"978-89-1234-567-9", "", "978-89-7654-321-9", "", true, "9788976543219"},
        {"89-1234-567-2", "", "ISBN 9788912345679 (pbk.)", "", false, "9788912345679"},
        {"9788912345679", "", "", "9788976543219", true, "9788976543219"},
        {"9788912345679", "", "", "8912345672", false, "9788912345679"},
        {"", "9788912345679", "978-89-7654-321-9", "9788912345679", true, "9788976543219"},
        {"", "", "9788976543219", "", false, "9788976543219"},
        {"ISBN미상", "", "9788976543219", "", false, "9788976543219"},
        {"9788912345679", "", "", "", false, ""},
        {"9788912345679", "", "ISBN미상", "", false, "ISBN미상"},
        {"upc 012345678905", "", "UPC 012345678905", "", false, "UPC012345678905"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.seen) + " / " + c.now + " " + c.nowColumn);
        // The record as the page read it goes first, the one stored now second.
        EXPECT_EQ(holdsAnotherBook(record(c.seen), q(c.seenColumn), record(c.now), q(c.nowColumn)), c.another);
        // The name comes from the stored side alone and is also needed where `another` is false,
        // since the question about a changed record shows it too.
        EXPECT_EQ(storedBookIsbn(record(c.now), q(c.nowColumn)), q(c.named));
    }
}
