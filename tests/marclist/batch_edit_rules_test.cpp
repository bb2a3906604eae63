// The batch edits' rules without a window: each field-level mode and each spacing run as a table
// of (record before, options, record after), the input checks, and the edits that must give the
// same record when run twice.
#include "core/marc_text_lines.h"
#include "marclist/model/batch_edit_rules.h"
#include "marclist/model/marc_grid_columns.h"
#include "tests/support/print_to.h"

#include <gtest/gtest.h>

namespace {

using namespace mossbank;

// Source literals are read as UTF-8, which the Korean text and the emoji in the tables need.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Lines given with "\n" as the rules write them: CR LF after each.
QString rec(const char *lines)
{
    // split() keeps empty parts, so a blank line inside a case survives; the case with damaged
    // lines depends on that.
    return joinMarcLines(q(lines).split(u'\n'));
}

// Gives Copy, partial Delete and Dls something to do: a class number in 056 beside an empty 090
// $a, a price after ":$c" in 020, and a 001 line that Dls takes out.
const char *const kRecord = "000nam k\n"
                            "001KMO1%\n"
                            "020  $a9788983972187$g13750:$c\\50000%\n"
                            "056  $a813.6$24%\n"
                            "090  $a$b%\n"
                            "24510$a제목 :$b부제 /$d저자%\n"
                            "653  $a한국문학$a아동%\n"
                            "653  $a시%\n"
                            "700 1$a김철수%\n"
                            "950 0$b\\15000%";

// The arguments come in the order of use, with content before the indicators, while BatchTagCells
// holds tag, first indicator, second indicator, content. The return line does the reordering.
BatchTagCells cells(const char *tag, const char *content = "", const char *ind1 = "", const char *ind2 = "")
{
    return {q(tag), q(ind1), q(ind2), q(content)};
}

// One row of the mode table. Add and Delete leave target empty, and partial narrows a Delete from
// whole lines to a part of the line.
struct TagCase {
    const char *name;
    BatchTagMode mode;
    bool partial;
    BatchTagCells source, target;
    const char *before;
    const char *after; // nullptr: unchanged, byte for byte
};

// Checks that the options are accepted, then applies the edit to a single item. The text comes
// back as the result; a caller that also needs the changed flag passes out.
QString runTag(const BatchTagOptions &o, const QString &text, QStringList cellsIn = {}, BatchItem *out = nullptr)
{
    const BatchTagEdit edit(o);
    EXPECT_EQ(edit.check(), QString());
    BatchItem item;
    item.text = text;
    item.cells = cellsIn;
    edit.apply(item);
    if (out)
        *out = item;
    return item.text;
}

TEST(BatchTagEdit, ModesTurnEachRecordAsExpected)
{
    // Input may be loosely typed: ▼ stands for $, an empty indicator becomes a blank and a missing
    // % is added, so tag 653 with "▼a시" gives "653  $a시%". Control fields take no indicators, so
    // 008 drops the given 1 and 2. A partial delete searches only after the indicators and stops
    // before the next $ or the closing %: "24" in "24510$a제목 :$b24권%" leaves the tag alone and
    // removes "24권".
    const TagCase cases[] = {
        // Add: at the place of its tag, after lines of the same tag, at the end when none is greater.
        {"add before greater tag", BatchTagMode::Add, false, cells("500", "$a주기", "", ""), {},
         "000nam k\n24510$a제목%\n700 1$a김%", "000nam k\n24510$a제목%\n500  $a주기%\n700 1$a김%"},
        {"add second line of a tag", BatchTagMode::Add, false, cells("653", "▼a시", " ", ""), {},
         "000nam k\n653  $a소설%\n700 1$a김%", "000nam k\n653  $a소설%\n653  $a시%\n700 1$a김%"},
        {"add appends", BatchTagMode::Add, false, cells("999", "$a끝%", "1", "2"), {}, "000nam k\n24510$a제목%",
         "000nam k\n24510$a제목%\n99912$a끝%"},
        {"add greater first line appends", BatchTagMode::Add, false, cells("100", "$a김"), {},
         "24510$a제목%\n700 1$a이%", "24510$a제목%\n700 1$a이%\n100  $a김%"},
        {"add passes over damaged lines", BatchTagMode::Add, false, cells("500", "$a주기"), {},
         "000nam k\n\nx1\n24510$a제목%\n700 1$a김%", "000nam k\n\nx1\n24510$a제목%\n500  $a주기%\n700 1$a김%"},
        {"add control field without indicators", BatchTagMode::Add, false, cells("008", "200101s2020", "1", "2"), {},
         "000nam k\n001KMO1%\n24510$a제목%", "000nam k\n001KMO1%\n008200101s2020%\n24510$a제목%"},
        {"add 001 with no content", BatchTagMode::Add, false, cells("001"), {}, "000nam k\n001KMO1%\n24510$a제목%",
         "000nam k\n001KMO1%\n001%\n24510$a제목%"},
        {"add moves the record end", BatchTagMode::Add, false, cells("999", "$a끝"), {}, "000nam k\n950 0$b15000%&",
         "000nam k\n950 0$b15000%\n999  $a끝%&"},
        {"add keeps U+3000 and an emoji", BatchTagMode::Add, false, cells("500", " $a가\u3000나😀\u3000 "), {},
         "000nam k\n700 1$a김%", "000nam k\n500  $a가\u3000나😀\u3000%\n700 1$a김%"},
        // Copy: the target subfield's value is replaced, nothing else in the line.
        {"copy into an empty subfield", BatchTagMode::Copy, true, cells("056", "$a"), cells("090", "$a"),
         "056  $a813.6$24%\n090  $a$b%\n24510$a제목%", "056  $a813.6$24%\n090  $a813.6$b%\n24510$a제목%"},
        {"copy replaces only the old value", BatchTagMode::Copy, true, cells("056", "$a"), cells("090", "$a"),
         "056  $a813.6$24%\n090  $a1$b김12ㄱ%", "056  $a813.6$24%\n090  $a813.6$b김12ㄱ%"},
        {"copy adds a missing target line", BatchTagMode::Copy, true, cells("056", "$a"), cells("090", "$a", "1"),
         "056  $a813.6$24%\n24510$a제목%", "056  $a813.6$24%\n0901 $a813.6%\n24510$a제목%"},
        {"copy of an empty source", BatchTagMode::Copy, true, cells("056", "$a"), cells("090", "$a"),
         "056  $b1%\n090  $a$b%", nullptr},
        {"copy where no target line has it", BatchTagMode::Copy, true, cells("056", "$a"), cells("090", "$a"),
         "056  $a813.6%\n090  $b김%", nullptr},
        // Modify: the first line of the tag moves; control fields keep their data.
        {"modify moves the first line", BatchTagMode::Modify, true, cells("653"), cells("920", "", "1", "2"),
         "000nam k\n653  $a한국문학$a시%\n653  $a소설%\n950 0$b1%",
         "000nam k\n653  $a소설%\n92012$a한국문학$a시%\n950 0$b1%"},
        {"modify into a present 100", BatchTagMode::Modify, true, cells("700"), cells("100", "", "1"),
         "100 1$a김%\n700 1$a이%", nullptr},
        {"modify a control field", BatchTagMode::Modify, true, cells("001"), cells("003", "", "1", "2"),
         "000nam k\n001KMO1%\n24510$a제목%", "000nam k\n003KMO1%\n24510$a제목%"},
        {"modify a missing tag", BatchTagMode::Modify, true, cells("653"), cells("920"), "24510$a제목%", nullptr},
        // Delete: whole lines, or a part up to the next subfield's mark.
        {"delete every line of a tag", BatchTagMode::Delete, false, cells("082"), {},
         "082  $a1%\n24510$a제목%\n082  $a2%", "24510$a제목%"},
        {"partial delete keeps the colon", BatchTagMode::Delete, true, cells("020", "$c"), {},
         "020  $a9788983972187$g13750:$c\\50000%", "020  $a9788983972187$g13750:%"},
        {"partial delete with the colon", BatchTagMode::Delete, true, cells("020", ":$c"), {},
         "020  $a9788983972187$g13750:$c\\50000%", "020  $a9788983972187$g13750%"},
        {"partial delete keeps the next mark", BatchTagMode::Delete, true, cells("245", " :$b"), {},
         "24510$a제목 :$b부제 /$d저자%", "24510$a제목 /$d저자%"},
        {"partial delete skips tag and indicators", BatchTagMode::Delete, true, cells("245", "24"), {},
         "24510$a제목 :$b24권%", "24510$a제목 :$b%"},
        {"partial delete without an end", BatchTagMode::Delete, true, cells("500", "$b"), {},
         "500  $a주기$b끝", "500  $a주기"},
        {"partial delete in every line", BatchTagMode::Delete, true, cells("653", "$a아동"), {},
         "653  $a한국문학$a아동%\n653  $a아동$a시%", "653  $a한국문학%\n653  $a시%"},
    };
    for (const TagCase &c : cases) {
        SCOPED_TRACE(c.name);
        BatchTagOptions o;
        o.mode = c.mode;
        o.partial = c.partial;
        o.source = c.source;
        o.target = c.target;
        // Both sides go through rec, so they have the same CR LF line ends.
        const QString before = rec(c.before);
        BatchItem item;
        const QString after = runTag(o, before, {}, &item);
        EXPECT_EQ(after, c.after ? rec(c.after) : before);
        // The flag must agree with the text: a null after means that the edit also reports no
        // change.
        EXPECT_EQ(item.changed, c.after != nullptr);
    }
}

TEST(BatchTagEdit, UnchangedRecordsKeepTheirLineEnds)
{
    // A record with lone LFs that an edit leaves alone comes back byte for byte.
    const QString lf = q("000nam k\n24510$a제목%\n700 1$a김%");
    // The record above has no 653 and no 082, so neither edit finds a line to work on. It is not
    // built with rec, which would already have turned the lone LFs into CR LF.
    BatchTagOptions modify;
    modify.mode = BatchTagMode::Modify;
    modify.source = cells("653");
    modify.target = cells("920");
    BatchTagOptions del;
    del.mode = BatchTagMode::Delete;
    del.source = cells("082");
    // If an edit split and joined the lines before finding out that nothing matches, the text
    // would come back with CR LF and fail here.
    for (const BatchTagOptions &o : {modify, del}) {
        BatchItem item;
        EXPECT_EQ(runTag(o, lf, {}, &item), lf);
        EXPECT_FALSE(item.changed);
    }
}

TEST(BatchTagEdit, DlsPreparesTheCallNumber)
{
    // In the first case 001 and 007 go, 090 loses its $b mark and keeps $c2, and the cells become
    // 813.6, empty and 2. In the second the KDC is trimmed and a new 090 is placed after 056. In
    // the third "8$1%", a line break and "3" become "8＄1％ 3", because a plain $ or % would be read
    // as a subfield or field mark.
    struct {
        const char *name;
        const char *before;
        const char *kdc;
        const char *after;
        QStringList cellsAfter; // class number, author mark, volume
    } cases[] = {
        {"090 with volume", "000nam k\n001KMO1%\n007ta%\n056  $a813.6$24%\n090  $a813.6$b김12ㄱ$c2%\n24510$a제목%",
         "813.6", "000nam k\n056  $a813.6$24%\n090  $a813.6$c2%\n24510$a제목%", {q("813.6"), QString(), q("2")}},
        {"no 090", "000nam k\n056  $a813.6$24%\n24510$a제목%", " 813.6 ",
         "000nam k\n056  $a813.6$24%\n090  $a813.6%\n24510$a제목%", {q("813.6"), QString(), QString()}},
        {"marks in the KDC", "000nam k\n24510$a제목%", "8$1%\n3", "000nam k\n090  $a8＄1％ 3%\n24510$a제목%",
         {q("8＄1％ 3"), QString(), QString()}},
    };
    BatchTagOptions o;
    o.mode = BatchTagMode::Dls;
    const BatchTagEdit edit(o);
    // This order fixes what item.cells means: index 0 is the KDC, followed by class number, author
    // mark and volume.
    EXPECT_EQ(edit.columns(), (QList<int>{mgcKdc, mgcClassNo, mgcAuthorMark, mgcVolume}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BatchItem item;
        item.text = rec(c.before);
        // The last three cells are stale on purpose. Where the record has no $c, the volume cell
        // must end up empty and not keep its 2, so the values have to come from the record.
        item.cells = {q(c.kdc), q("old"), q("김12ㄱ"), q("2")};
        edit.apply(item);
        EXPECT_EQ(item.text, rec(c.after));
        // Dropping the KDC leaves three cells starting at the class number. A write for a column
        // then lands at its distance from mgcClassNo, which needs the three columns to be numbered
        // in a row. A cell without a write keeps its old value.
        QStringList cellsNow = item.cells.mid(1);
        for (const auto &[col, text] : item.cellWrites)
            cellsNow[col - mgcClassNo] = text;
        EXPECT_EQ(cellsNow, c.cellsAfter);
    }
}

TEST(BatchTagEdit, CopyDeleteAndDlsTwiceEqualOnce)
{
    BatchTagOptions copy;
    copy.mode = BatchTagMode::Copy;
    copy.source = cells("056", "$a");
    copy.target = cells("090", "$a");
    BatchTagOptions del;
    del.mode = BatchTagMode::Delete;
    del.partial = true;
    del.source = cells("020", ":$c");
    BatchTagOptions dls;
    dls.mode = BatchTagMode::Dls;
    // Add is not among these, since a second run would insert its line again.
    for (const BatchTagOptions &o : {copy, del, dls}) {
        const QStringList cellsIn = {q("813.6"), q(""), q(""), q("")};
        BatchItem once;
        const QString first = runTag(o, rec(kRecord), cellsIn, &once);
        EXPECT_TRUE(once.changed);
        BatchItem twice;
        EXPECT_EQ(runTag(o, first, cellsIn, &twice), first);
        // The text must stay the same for the three modes, but only Copy and Delete must also
        // report no change; Dls may still set the flag on its second run.
        EXPECT_FALSE(twice.changed && o.mode != BatchTagMode::Dls);
    }
}

TEST(BatchTagEdit, InputChecksGiveTheModesMessages)
{
    // Add needs a tag of three digits other than 000, and content without a line break, though 001
    // may be empty. An indicator is at most one character and none of $, ▼, % or &, which have a
    // meaning in the record. Delete on 020 without content is refused when partial, as there is
    // nothing to look for, and accepted for whole lines.
    const struct {
        BatchTagMode mode;
        bool partial;
        BatchTagCells source, target;
        QString message;
    } cases[] = {
        {BatchTagMode::None, false, {}, {}, kBatchNoMode},
        {BatchTagMode::Add, false, cells(""), {}, kBatchTagAddBad},
        {BatchTagMode::Add, false, cells("245"), {}, kBatchTagAddBad},
        {BatchTagMode::Add, false, cells("24", "$a제목"), {}, kBatchTagAddBad},
        {BatchTagMode::Add, false, cells("000", "$a제목"), {}, kBatchTagAddBad},
        {BatchTagMode::Add, false, cells("2a5", "$a제목"), {}, kBatchTagAddBad},
        {BatchTagMode::Add, false, cells("500", "$a가\n나"), {}, kBatchTagAddBad},
        {BatchTagMode::Add, false, cells("500", "$a가", "12"), {}, kBatchIndicatorBad},
        {BatchTagMode::Add, false, cells("500", "$a가", "", "$"), {}, kBatchIndicatorBad},
        {BatchTagMode::Add, false, cells("500", "$a가", "▼"), {}, kBatchIndicatorBad},
        {BatchTagMode::Add, false, cells("500", "$a가", "", "%"), {}, kBatchIndicatorBad},
        {BatchTagMode::Add, false, cells("001"), {}, QString()},
        {BatchTagMode::Copy, true, cells("056"), cells("090", "$a"), kBatchSourceBad},
        {BatchTagMode::Copy, true, cells("056", "$a"), cells("090"), kBatchTargetBad},
        {BatchTagMode::Copy, true, cells("056", "$a"), cells("09", "$a"), kBatchTargetBad},
        {BatchTagMode::Copy, true, cells("056", "$a"), cells("090", "$a", "&"), kBatchIndicatorBad},
        {BatchTagMode::Modify, true, cells("65"), cells("920"), kBatchSourceTagBad},
        {BatchTagMode::Modify, true, cells("653"), cells(""), kBatchTargetTagBad},
        {BatchTagMode::Modify, true, cells("653"), cells("920", "", "ab"), kBatchIndicatorBad},
        {BatchTagMode::Delete, true, cells("020"), {}, kBatchSourceBad},
        {BatchTagMode::Delete, false, cells("0200"), {}, kBatchSourceTagBad},
        {BatchTagMode::Delete, false, cells("020"), {}, QString()},
        {BatchTagMode::Dls, false, {}, {}, QString()},
    };
    for (const auto &c : cases) {
        BatchTagOptions o;
        o.mode = c.mode;
        o.partial = c.partial;
        o.source = c.source;
        o.target = c.target;
        // These rows have no name, so the source cells identify a failing one.
        SCOPED_TRACE(c.source.tag.toStdString() + "/" + c.source.content.toStdString() + "/" + c.source.ind1.toStdString());
        // Calls check() directly, because runTag expects the options to be accepted.
        EXPECT_EQ(BatchTagEdit(o).check(), c.message);
    }
    BatchTagOptions dls;
    dls.mode = BatchTagMode::Dls;
    // One ticked row without a KDC refuses the run for the rest too: 813.6 beside a lone blank
    // gives kBatchNoKdc, and filling the second cell clears it.
    std::vector<BatchItem> items(2);
    items[0].cells = {q("813.6")};
    items[1].cells = {q(" ")};
    EXPECT_EQ(BatchTagEdit(dls).checkRows(items), kBatchNoKdc);
    items[1].cells = {q("700")};
    EXPECT_EQ(BatchTagEdit(dls).checkRows(items), QString());
}

// One row of the spacing table; the options come from the small builders below, which set just the
// fields their run uses.
struct SpacingCase {
    const char *name;
    BatchSpacingOptions options;
    const char *before;
    const char *after; // nullptr: unchanged
};

// mark is an index into the list of marks: in the cases 2 is the colon and 4 the slash, and -1
// means that none is chosen. With remove set, the before and after flags say on which sides blanks
// are taken out and not put in.
BatchSpacingOptions marks(int mark, bool remove, bool before, bool after)
{
    BatchSpacingOptions o;
    o.run = BatchSpacingRun::MarkBlanks;
    o.mark = mark;
    o.removeBlanks = remove;
    o.blankBefore = before;
    o.blankAfter = after;
    return o;
}

// The tag is passed on as typed, blanks included, because trimming it is the edit's task and is
// tested through " 245 ".
BatchSpacingOptions stop(const char *tag, bool add)
{
    BatchSpacingOptions o;
    o.run = BatchSpacingRun::FullStop;
    o.tag = q(tag);
    o.addStop = add;
    return o;
}

// True puts a blank between number and unit, as in "250p." to "250 p."; false takes it out again.
BatchSpacingOptions units(bool space)
{
    BatchSpacingOptions o;
    o.run = BatchSpacingRun::Units300;
    o.spaceUnits = space;
    return o;
}

// 1 adds a blank before the second and later $a, 2 takes those blanks out, and 0 leaves the line
// as it is.
BatchSpacingOptions list653(int how)
{
    BatchSpacingOptions o;
    o.run = BatchSpacingRun::Spacing653;
    o.spacing653 = how;
    return o;
}

// The two flags are independent: with page alone, "250p" becomes "250" and the size is left as it
// stands.
BatchSpacingOptions dropUnits(bool page, bool size)
{
    BatchSpacingOptions o;
    o.run = BatchSpacingRun::DeleteUnits300;
    o.deletePage = page;
    o.deleteSize = size;
    return o;
}

// marks puts separators before subfields, and stop300 adds a full stop to a unit in 300. Either
// works without the other.
BatchSpacingOptions punctuation(bool marks, bool stop300)
{
    BatchSpacingOptions o;
    o.run = BatchSpacingRun::Punctuation;
    o.punctuation = marks;
    o.unitStop300 = stop300;
    return o;
}

// The counterpart of runTag for spacing edits: the options must pass check() before the edit is
// applied, and changed is filled only when asked for.
QString runSpacing(const BatchSpacingOptions &o, const QString &text, bool *changed = nullptr)
{
    const BatchSpacingEdit edit(o);
    EXPECT_EQ(edit.check(), QString());
    BatchItem item;
    item.text = text;
    edit.apply(item);
    if (changed)
        *changed = item.changed;
    return item.text;
}

TEST(BatchSpacingEdit, RunsTurnEachRecordAsExpected)
{
    // A line that already has one spaced mark or unit is left whole, so "[12] p, 250p" keeps its
    // unspaced 250p. The 653 run has no such guard and adds another blank when repeated. Units
    // count only after a number, which keeps "maps" and "plans" intact. The unit stop goes in
    // where another subfield follows: "250 p$b" gives "250 p.:$b" with marks on, while a closing
    // "3 v%" or "25 cm%" stays.
    const SpacingCase cases[] = {
        {"blanks round a colon", marks(2, false, true, true), "245  $a제목:$b부제%", "245  $a제목 : $b부제%"},
        {"blanks taken out", marks(2, true, true, true), "245  $a제목 : $b부제%", "245  $a제목:$b부제%"},
        {"one spaced mark guards the line", marks(2, false, true, false), "245  $a제목 :$b부제:$c저자%", nullptr},
        {"blank before a slash on every tag", marks(4, false, true, false), "24510$a제목/$d저자%\n250  $a2판/$b김%",
         "24510$a제목 /$d저자%\n250  $a2판 /$b김%"},
        {"stop added", stop(" 245 ", true), "24510$a제목%\n500  $a주기%", "24510$a제목.%\n500  $a주기%"},
        {"stop already there", stop("245", true), "24510$a제목.%", nullptr},
        {"stop before %&", stop("245", true), "24510$a제목%&", "24510$a제목.%&"},
        {"stop without a terminator", stop("245", true), "24510$a제목", "24510$a제목."},
        {"one stop removed", stop("245", false), "24510$a제목..%", "24510$a제목.%"},
        {"stop removed before %&", stop("245", false), "24510$a제목.%&", "24510$a제목%&"},
        {"units spaced", units(true), "300  $a250p.:$b삽도;$c25cm%", "300  $a250 p.:$b삽도;$c25 cm%"},
        {"units joined", units(false), "300  $a250 p.:$b삽도;$c25 cm%", "300  $a250p.:$b삽도;$c25cm%"},
        {"units after a bracket", units(true), "300  $a[12]p, 250p%", "300  $a[12] p, 250 p%"},
        {"a spaced unit guards the line", units(true), "300  $a[12] p, 250p%", nullptr},
        {"USMARC words kept", units(true), "300  $axii, 345p. :$bmaps, plans ;$c24cm.%",
         "300  $axii, 345 p. :$bmaps, plans ;$c24 cm.%"},
        {"USMARC words kept when joined", units(false), "300  $axii, 345 p. :$bmaps ;$c24 cm.%",
         "300  $axii, 345p. :$bmaps ;$c24cm.%"},
        {"other tags untouched", units(true), "245  $a250p%", nullptr},
        {"653 spaced", list653(1), "653  $a한국문학$a아동$a순수%", "653  $a한국문학 $a아동 $a순수%"},
        {"653 spaced again", list653(1), "653  $a한국문학 $a아동 $a순수%", "653  $a한국문학  $a아동  $a순수%"},
        {"653 joined", list653(2), "653  $a한국문학  $a아동 $a순수%", "653  $a한국문학$a아동$a순수%"},
        {"653 neither", list653(0), "653  $a한국문학$a아동%", nullptr},
        {"653 with U+3000", list653(1), "653  $a한\u3000국$a😀%", "653  $a한\u3000국 $a😀%"},
        {"both units dropped", dropUnits(true, true), "300  $a250 p. :$b삽도;$c25 cm%", "300  $a250 :$b삽도;$c25%"},
        {"page unit dropped", dropUnits(true, false), "300  $a250p :$b삽도%", "300  $a250 :$b삽도%"},
        {"USMARC page unit dropped", dropUnits(true, true), "300  $a345 p. :$bmaps ;$c24 cm.%",
         "300  $a345 :$bmaps ;$c24.%"},
        {"marks put in", punctuation(true, false),
         "245  $a제목$b부제$d저자$e역자%\n260  $a서울$b출판사$c2015%\n300  $a250 p$b삽도$c25 cm%",
         "245  $a제목:$b부제/$d저자;$e역자%\n260  $a서울:$b출판사,$c2015%\n300  $a250 p:$b삽도;$c25 cm%"},
        {"marks and unit stop", punctuation(true, true), "300  $a250 p$b삽도$c25 cm%\n300  $a3 v%",
         "300  $a250 p.:$b삽도;$c25 cm%\n300  $a3 v%"},
        {"unit stop on a USMARC 300", punctuation(false, true), "300  $a2 v$bmaps$c24 cm%",
         "300  $a2 v.$bmaps$c24 cm%"},
        {"spaced marks are not doubled", punctuation(true, false), "245  $a제목 : $b부제 / $d저자 ; $e역자%", nullptr},
        {"no mark before a second $d", punctuation(true, false), "245  $a제목 /$d저자$d역자%", nullptr},
        {"U+3000 is no blank", punctuation(true, false), "245  $a제목\u3000$b부제%", "245  $a제목\u3000:$b부제%"},
    };
    for (const SpacingCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = rec(c.before);
        bool changed = false;
        // An unchanged case is compared with its own input, so stray rewriting of line ends would
        // fail as well.
        EXPECT_EQ(runSpacing(c.options, before, &changed), c.after ? rec(c.after) : before);
        EXPECT_EQ(changed, c.after != nullptr);
    }
}

// The two runs are used one after the other. The punctuation run has to recognise " : " before $b
// as a mark already there, or the title would end in two colons.
TEST(BatchSpacingEdit, BlanksRunThenPunctuationDoesNotDoubleMarks)
{
    QString text = rec("245  $a제목:$b부제%");
    text = runSpacing(marks(2, false, true, true), text);
    EXPECT_EQ(text, rec("245  $a제목 : $b부제%"));
    // Starts as true, so the check below passes only if the run really reported no change.
    bool changed = true;
    EXPECT_EQ(runSpacing(punctuation(true, false), text, &changed), text);
    EXPECT_FALSE(changed);
}

TEST(BatchSpacingEdit, InputChecks)
{
    EXPECT_EQ(BatchSpacingEdit(marks(-1, false, true, true)).check(), kBatchNoMark);
    // Too short, too long, empty and blank only. Blanks are trimmed before the length counts, so
    // two blanks are refused while " 245" below is accepted.
    for (const char *tag : {"24", "2450", "", "  "})
        EXPECT_EQ(BatchSpacingEdit(stop(tag, true)).check(), kBatchBadTag) << tag;
    EXPECT_EQ(BatchSpacingEdit(stop(" 245", true)).check(), QString());
}

} // namespace
