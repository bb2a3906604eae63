/*
 * Turns the editor's boxes and memo into the text of one record, and a stored record back into
 * boxes and memo. AssembleRecordText builds the control lines from the boxes, merges them with the
 * memo's lines, sorts them and sets the end marks; loadRecordText takes the same positions apart
 * again. The entry date and the carried lines of a load belong in the input of the next assembly,
 * which does not read them from the boxes. The remaining functions supply blank field templates,
 * add a subject line and derive the values stored with a record.
 */
#include "editor/model/record_text.h"

#include "core/isbn.h"
#include "core/marc_display_text.h"
#include "core/marc_line_sort.h"
#include "core/marc_record.h"
#include "core/marc_text_lines.h"
#include "core/string_helpers.h"
#include "marclist/model/apply_record.h"

#include <algorithm>

namespace mossbank {

namespace {

// The 008 boxes in position order: how each is normalised and the width it must have (0: none),
// with the message of a wrong width.
enum class Norm { OneBlank, TrimmedOrBlanks, BlanksWhenEmpty, PadTrimmed };
struct FixedBox {
    const char *name;
    int width;
    Norm norm;
    const char *message;
};
// The order of the rows is the order of the characters in the 008: the widths add up to 34, which
// with the six characters of the entry date make 40. A null message leaves the width unchecked.
const FixedBox kFixedBoxes[] = {
    {"Edit20", 1, Norm::OneBlank, nullptr},                                       // 06
    {"Edit22", 4, Norm::TrimmedOrBlanks, "발행년은 반드시 4자리. 확인바람"},      // 07-10
    {"Edit3", 4, Norm::TrimmedOrBlanks, "발행년2는 반드시 4자리. 확인바람"},      // 11-14
    {"Edit10", 3, Norm::BlanksWhenEmpty, "발행국코드는 반드시 3자리. 확인바람"},  // 15-17
    {"Edit19", 4, Norm::PadTrimmed, "삽도표시는 반드시 4자리. 확인바람"},         // 18-21
    {"Edit23", 1, Norm::OneBlank, nullptr},                                       // 22
    {"Edit4", 1, Norm::OneBlank, nullptr},                                        // 23
    {"Edit9", 2, Norm::PadTrimmed, "내용형식은 반드시 2자리. 확인바람"},          // 24-25
    {"Edit18", 2, Norm::BlanksWhenEmpty, "대학부호는 반드시 2자리. 확인바람"},    // 26-27
    {"Edit13", 1, Norm::OneBlank, nullptr},                                       // 28
    {"Edit5", 1, Norm::OneBlank, nullptr},                                        // 29
    {"Edit8", 1, Norm::OneBlank, nullptr},                                        // 30
    {"Edit17", 1, Norm::OneBlank, nullptr},                                       // 31
    {"Edit14", 1, Norm::OneBlank, nullptr},                                       // 32
    {"Edit6", 1, Norm::OneBlank, nullptr},                                        // 33
    {"Edit7", 1, Norm::OneBlank, nullptr},                                        // 34
    {"Edit16", 3, Norm::BlanksWhenEmpty, "언어부호는 반드시 3자리. 확인바람"},    // 35-37
    {"Edit15", 2, Norm::BlanksWhenEmpty, "기관부호는 반드시 2자리. 확인바람"},    // 38-39
};

// Blank text becomes blanks of the full width in each kind. Otherwise, PadTrimmed with width 4
// makes "ab" into "ab" and two blanks; TrimmedOrBlanks makes " 199 " into "199", which then fails
// the check for 4; BlanksWhenEmpty keeps "ko " as typed, its trailing blank counting towards the
// width of 3.
QString normalised(const QString &text, const FixedBox &box)
{
    const QString trimmed = StrTrim(text);
    const QString blanks(box.width, u' ');
    switch (box.norm) {
    case Norm::OneBlank:
        return trimmed.isEmpty() ? QStringLiteral(" ") : text;
    case Norm::TrimmedOrBlanks:
        return trimmed.isEmpty() ? blanks : trimmed;
    case Norm::BlanksWhenEmpty:
        return trimmed.isEmpty() ? blanks : text;
    case Norm::PadTrimmed: // padded, never cut: a longer code fails the check
        return trimmed.isEmpty() ? blanks : trimmed.leftJustified(box.width, u' ', false);
    }
    return text;
}

QString tagOf(const QString &line)
{
    return line.left(3);
}

// The tags that assembly rebuilds from the boxes and the clock, which is why carriedLines leaves
// them out.
bool isControlTag(int tag)
{
    return tag == 0 || tag == 1 || tag == 5 || tag == 8;
}

QString yymmdd(const QDateTime &clock)
{
    return clock.toString(QStringLiteral("yyMMdd"));
}

// The first line of the tag, trimmed, without the tag; empty when there is none.
QString fieldData(const QStringList &lines, const QString &tag)
{
    for (const QString &line : lines) {
        const QString trimmed = StrTrim(line);
        // Trimmed before the match, so a leading blank does not hide the tag. "001A12%" gives
        // "A12%", with the mark still on it.
        if (trimmed.startsWith(tag))
            return trimmed.mid(3);
    }
    return {};
}

} // namespace

// Keeps two texts side by side: out.memo, the typed lines to show again, and work, the lines of
// the record. A refusal returns with a message and without recordText, so callers test recordText;
// the 008 boxes after the refused one are then still as typed.
AssemblyResult AssembleRecordText(const AssemblyInput &input)
{
    AssemblyResult out;
    out.boxes = input.boxes;

    // 1. Leader line: positions 05, 06, 07, 17, 18.
    QString leader = QStringLiteral("000");
    // An empty box still takes up its character, or the positions after it would shift: n, a, m,
    // empty, c gives "000nam c".
    for (const QString &name : kLeaderBoxes) {
        const QString trimmed = StrTrim(out.boxes.value(name));
        out.boxes[name] = trimmed.isEmpty() ? QStringLiteral(" ") : trimmed;
        leader += out.boxes[name];
    }
    // 2, 3. Control number (as typed) and the time of this save.
    const QString controlNumber = QStringLiteral("001") + out.boxes.value(QStringLiteral("Edit26")) + u'%';
    const QString transaction = QStringLiteral("005") + input.clock.toString(QStringLiteral("yyyyMMddHHmmss")) + u'%';

    // 4. The memo without its blank lines; the working list, each line trimmed (a leading blank
    // would make the tag unreadable).
    QStringList memoLines = splitMarcLines(input.memo);
    memoLines.erase(std::remove_if(memoLines.begin(), memoLines.end(), [](const QString &l) { return StrTrim(l).isEmpty(); }),
                    memoLines.end());
    // Set before the checks, so a refused record still gives the memo back.
    out.memo = joinMarcLines(memoLines);
    // A "$" or "%" typed in the memo is data: the user writes marks as "▼" and "▲".
    QString typed = out.memo;
    // The full-width signs stand in for the typed ones. This has to come before DisplayToMarcText,
    // or the "$" and "%" it makes from the user's marks would be replaced as well.
    typed.replace(u'$', QChar(0xFF04));
    typed.replace(u'%', QChar(0xFF05));
    QStringList work = splitMarcLines(DisplayToMarcText(typed));
    for (QString &line : work)
        line = StrTrim(line);

    // 5. 008: the day first entered, then positions 06-39, checked in position order.
    QString fixed = QStringLiteral("008") + input.dateEntered.value_or(yymmdd(input.clock));
    for (const FixedBox &box : kFixedBoxes) {
        const QString name = QString::fromLatin1(box.name);
        const QString text = normalised(out.boxes.value(name), box);
        out.boxes[name] = text;
        if (box.message && text.size() != box.width) {
            out.message = QString::fromUtf8(box.message);
            return out;
        }
        fixed += text;
    }
    fixed += u'%';

    // Comes after the box checks, so a wrong width is reported before a bad tag.
    if (const std::optional<QString> bad = firstUnnumberedLine(memoLines)) {
        out.message = QStringLiteral("태그가 숫자가 아닌 줄이 있습니다: ") + *bad;
        return out;
    }

    // 6. One typed line per control tag gives way to the boxes' line, the last one typed.
    for (const char *tag : {"000", "001", "005", "008"}) {
        const QString t = QString::fromLatin1(tag);
        for (qsizetype i = work.size() - 1; i >= 0; --i) {
            if (tagOf(work.at(i)) == t) {
                work.removeAt(i);
                break;
            }
        }
    }
    // 7, 8. The control lines, the carried fields, then tag order.
    work << leader << controlNumber << transaction << fixed;
    for (const QString &line : input.carried)
        work << StrTrim(line);
    // Stable, so lines that compare equal keep the order in which they were added.
    std::stable_sort(work.begin(), work.end(), marcLineLess);

    // 9. Field marks; 70x becomes 700; the record mark on the last line only.
    const qsizetype last = work.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        QString &line = work[i];
        if (line.isEmpty())
            continue;
        if (i != last)
            while (line.endsWith(u'&'))
                line.chop(1); // a record mark typed on a line the sort moved up
        // A copy from before the marks are added, so the tests see the line as it came. A middle
        // line "245  $aX" ends in "X%", a last line "653  $aX%" ends in "X%&", and the "000" line
        // gets no "%".
        const QString t = line;
        if (!t.startsWith(QLatin1String("000")) && i != last && !t.endsWith(u'%'))
            line += u'%';
        // Only the third digit changes, so the indicators and data of a 701 line are kept under
        // 700. The sort is already done, so the line stays where 701 put it.
        if (line.size() >= 3 && line.startsWith(QLatin1String("70")))
            line[2] = u'0';
        if (i == last && !t.endsWith(u'&'))
            line += u'&';
    }

    // 10, 11.
    out.recordText = joinMarcLines(work);
    // Without this the memo remains the typed text from step 4.
    if (input.displayMemo)
        out.memo = MarcTextToDisplay(*out.recordText);
    return out;
}

// Picks the lines with tags below 20 that the boxes do not supply: 007 and 012 are kept, 008 and
// 020 are not. Lines without a readable tag number are left out.
QStringList carriedLines(const QString &marcText)
{
    QStringList out;
    for (const QString &raw : splitMarcLines(marcText)) {
        const QString line = StrTrim(raw);
        const std::optional<int> tag = marcTagNumber(line);
        if (tag && *tag < 20 && !isControlTag(*tag))
            out << line;
    }
    return out;
}

LoadedRecord loadRecordText(const QString &storedText)
{
    LoadedRecord out;
    const TMARC record(storedText);
    // RawMarc can be empty; the stored text then stands in for it, for the fields and the memo
    // alike.
    const QString text = record.RawMarc().isEmpty() ? storedText : record.RawMarc();
    const QStringList lines = splitMarcLines(text);

    // Leader positions 05, 06, 07, 17, 18, 19 of the record's ISO 2709 form.
    const QString iso = record.MarcStr();
    const struct {
        const char *box;
        int pos;
    } leader[] = {{"Edit1", 5}, {"Edit12", 6}, {"Edit24", 7}, {"Edit21", 17}, {"Edit2", 18}, {"Edit25", 19}};
    // An ISO 2709 leader has 24 characters, so a shorter text has no leader to read; the boxes are
    // emptied here and filled by the fallback below.
    for (const auto &l : leader)
        out.boxes[QString::fromLatin1(l.box)] = iso.size() >= 24 ? iso.mid(l.pos, 1) : QString();
    if (iso.size() < 24) {
        // No ISO form (a record too long for one): the "000" line holds positions 05-07, 17, 18.
        for (const QString &raw : lines) {
            if (!raw.startsWith(QLatin1String("000")))
                continue;
            // The layout AssembleRecordText writes: the first box is character 3, right after the
            // tag, and the fifth is character 7.
            for (int i = 0; i < kLeaderBoxes.size(); ++i)
                out.boxes[kLeaderBoxes.at(i)] = raw.mid(3 + i, 1);
            break;
        }
    }

    // 008 after its tag: the boxes by position; 00-05 is the day first entered.
    QString f008 = fieldData(lines, QStringLiteral("008"));
    while (f008.endsWith(u'%') || f008.endsWith(u'&'))
        f008.chop(1); // the marks, wherever a short line puts them
    // Must match kFixedBoxes in names, positions and widths, or a record loaded and saved
    // untouched would come out changed. mid() past the end gives an empty string, so boxes wholly
    // beyond a short 008 are empty, and assembly fills them with blanks.
    const struct {
        const char *box;
        int pos, len;
    } fixed[] = {{"Edit20", 6, 1},  {"Edit22", 7, 4}, {"Edit3", 11, 4},  {"Edit10", 15, 3}, {"Edit19", 18, 4},
                 {"Edit23", 22, 1}, {"Edit4", 23, 1}, {"Edit9", 24, 2},  {"Edit18", 26, 2}, {"Edit13", 28, 1},
                 {"Edit5", 29, 1},  {"Edit8", 30, 1}, {"Edit17", 31, 1}, {"Edit14", 32, 1}, {"Edit6", 33, 1},
                 {"Edit7", 34, 1},  {"Edit16", 35, 3}, {"Edit15", 38, 2}};
    for (const auto &f : fixed)
        out.boxes[QString::fromLatin1(f.box)] = f008.mid(f.pos, f.len);
    // Shown as yy.mm.dd; without an 008 only the two dots are left.
    out.boxes[QStringLiteral("Edit27")] = f008.mid(0, 2) + u'.' + f008.mid(2, 2) + u'.' + f008.mid(4, 2);
    const QString entered = f008.left(6);
    // Unless there are six characters, all digits, the date stays unset and assembly falls back on
    // the day of its clock.
    if (entered.size() == 6 && IsAllDigits(entered))
        out.dateEntered = entered;

    // 001: only a trailing field mark goes.
    QString control = fieldData(lines, QStringLiteral("001"));
    // Assembly puts this mark back after the box's text; left in the box it would be doubled.
    if (control.endsWith(u'%'))
        control.chop(1);
    out.boxes[QStringLiteral("Edit26")] = control;

    // Of the yyyyMMddHHmmss that assembly writes into 005 only the day is shown, as yyyy.mm.dd.
    const QString f005 = fieldData(lines, QStringLiteral("005"));
    out.boxes[QStringLiteral("Edit28")] = f005.mid(0, 4) + u'.' + f005.mid(4, 2) + u'.' + f005.mid(6, 2);

    out.carried = carriedLines(text);
    out.memo = MarcTextToDisplay(text);
    return out;
}

namespace {
// NewOpened (18 lines)
const QStringList kNewOpened = {
    QStringLiteral("020  ▼a ▼g :▼c▲"),
    QStringLiteral("056  ▼a▼2▲"),
    QStringLiteral("08204▼a▼2▲"),
    QStringLiteral("100  ▼a,▼d▲"),
    QStringLiteral("110  ▼a.▼b▲"),
    QStringLiteral("24500▼a =▼x :▼b .▼n ,▼p /▼d ;▼e▲"),
    QStringLiteral("250  ▼a /▼b▲"),
    QStringLiteral("260  ▼a :▼b,▼c▲"),
    QStringLiteral("300  ▼a p.:▼b ;▼c cm. +▼e▲"),
    QStringLiteral("44000▼a ;▼v▲"),
    QStringLiteral("500  ▼a▲"),
    QStringLiteral("501  ▼a"),
    QStringLiteral("5020 ▼a--▼b :▼c,▼d▲"),
    QStringLiteral("504  ▼a▲"),
    QStringLiteral("50500▼a▲"),
    QStringLiteral("520  ▼a▲"),
    QStringLiteral("653  ▼a▲"),
    QStringLiteral("7001 ▼a,▼d &"),
};
// NewKormarc (18 lines)
const QStringList kNewKormarc = {
    QStringLiteral("020  ▼a ▼g :▼c▲"),
    QStringLiteral("056  ▼a▼2▲"),
    QStringLiteral("082  ▼a▼2▲"),
    QStringLiteral("100  ▼a,▼d.▲"),
    QStringLiteral("110  ▼a.▼b.▲"),
    QStringLiteral("245  ▼a =▼x :▼b .▼n ,▼p /▼d ;▼e.▲"),
    QStringLiteral("250  ▼a /▼b.▲"),
    QStringLiteral("260  ▼a :▼b,▼c.▲"),
    QStringLiteral("300  ▼a :▼b ;▼c +▼e.▲"),
    QStringLiteral("440  ▼a ;▼v▲"),
    QStringLiteral("500  ▼a.▲"),
    QStringLiteral("501  ▼a.▲"),
    QStringLiteral("502  ▼a--▼b :▼c,▼d.▲"),
    QStringLiteral("504  ▼a.▲"),
    QStringLiteral("505  ▼a.▲"),
    QStringLiteral("520  ▼a.▲"),
    QStringLiteral("653  ▼a▲"),
    QStringLiteral("700  ▼a,▼d.↔"),
};
// NewUsmarc (14 lines)
const QStringList kNewUsmarc = {
    QStringLiteral("020  ▼a▼g :▼c▲"),
    QStringLiteral("082  ▼a▼2▲"),
    QStringLiteral("100  ▼a,▼d.▲"),
    QStringLiteral("245  ▼a :▼b /▼c.▲"),
    QStringLiteral("250  ▼a /▼b.▲"),
    QStringLiteral("260  ▼a :▼b,▼c.▲"),
    QStringLiteral("300  ▼a :▼b ;▼c +▼e.▲"),
    QStringLiteral("440  ▼a.▼n,▼p,▼x ;▼v▲"),
    QStringLiteral("500  ▼a.▲"),
    QStringLiteral("502  ▼a--▼b :▼c,▼d.▲"),
    QStringLiteral("504  ▼a.▲"),
    QStringLiteral("520  ▼a.▲"),
    QStringLiteral("650  ▼a▼z▼x▲"),
    QStringLiteral("653  ▼a↔"),
};
// EditKormarc (18 lines)
const QStringList kEditKormarc = {
    QStringLiteral("020  ▼a ▼g :▼c"),
    QStringLiteral("056  ▼a▼2"),
    QStringLiteral("08204▼a▼2"),
    QStringLiteral("100  ▼a,▼d"),
    QStringLiteral("110  ▼a.▼b."),
    QStringLiteral("24500▼a =▼x :▼b .▼n ,▼p /▼d ;▼e"),
    QStringLiteral("250  ▼a /▼b"),
    QStringLiteral("260  ▼a :▼b,▼c"),
    QStringLiteral("300  ▼a p.:▼b ;▼c cm. +▼e.▲"),
    QStringLiteral("44000▼a ;▼v"),
    QStringLiteral("500  ▼a"),
    QStringLiteral("501  ▼a"),
    QStringLiteral("5020 ▼a--▼b :▼c,▼d"),
    QStringLiteral("504  ▼a"),
    QStringLiteral("50500▼a"),
    QStringLiteral("520  ▼a"),
    QStringLiteral("653  ▼a"),
    QStringLiteral("7001 ▼a,▼d &"),
};
// EditUsmarc (14 lines)
const QStringList kEditUsmarc = {
    QStringLiteral("020  ▼a▼g :▼c"),
    QStringLiteral("08204▼a▼2"),
    QStringLiteral("1001 ▼a,▼d."),
    QStringLiteral("24510▼a :▼b /▼c."),
    QStringLiteral("250  ▼a /▼b."),
    QStringLiteral("260  ▼a :▼b,▼c."),
    QStringLiteral("300  ▼a :▼b ;▼c +▼e."),
    QStringLiteral("440  ▼a.▼n,▼p,▼x ;▼v."),
    QStringLiteral("500  ▼a."),
    QStringLiteral("502  ▼a--▼b :▼c,▼d."),
    QStringLiteral("504  ▼a."),
    QStringLiteral("520  ▼a."),
    QStringLiteral("650 0▼a▼z▼x."),
    QStringLiteral("653  ▼a. &"),
};
} // namespace

// EditEmpty is the NewKormarc list with its last line ending in "▲" instead of "↔"; the change is
// made on a copy, so the shared list stays as it is. A value outside the cases gives an empty
// list.
QStringList editorTemplateLines(EditorTemplate which)
{
    switch (which) {
    case EditorTemplate::NewOpened:
        return kNewOpened;
    case EditorTemplate::NewKormarc:
        return kNewKormarc;
    case EditorTemplate::NewUsmarc:
        return kNewUsmarc;
    case EditorTemplate::EditEmpty: {
        QStringList lines = kNewKormarc;
        lines.last() = QStringLiteral("700  ▼a,▼d.▲");
        return lines;
    }
    case EditorTemplate::EditKormarc:
        return kEditKormarc;
    case EditorTemplate::EditUsmarc:
        return kEditUsmarc;
    }
    return {};
}

// Works on display text, with its "▼" and "▲". The line is added at the end and the sort moves it
// to its place; as the sort is stable, it lands below lines that compare equal. The subject "역사"
// becomes "650 1▼a역사▲".
QString memoWithSubject(const QString &memo, const QString &subject)
{
    QStringList lines = splitMarcLines(memo);
    lines << QStringLiteral("650 1▼a") + subject + QStringLiteral("▲");
    std::stable_sort(lines.begin(), lines.end(), marcLineLess);
    return joinMarcLines(lines);
}

QString editorIsbn(const QString &recordText)
{
    // The leading ISBN run of 020 $a as typed ("978-89-… (세트)", "89-…-X :").
    return IsbnOfRecord(recordText);
}

// The record is read by both classes, and one of them finding it too long is enough.
bool tooLongForExchange(const QString &recordText)
{
    return TMARC(recordText).status() == MarcStatus::TooLong || ATMARC(recordText).status() == MarcStatus::TooLong;
}

// Starts from the values of insertValues and then replaces the ISBN, the format code ("2" for
// USMARC, otherwise "1") and the author, so these assignments must follow that call.
MarcTextValues editorStoreValues(const QString &recordText, bool usmarc)
{
    MarcTextValues v = insertValues(recordText);
    v.isbn = editorIsbn(recordText);
    v.gubun = usmarc ? QStringLiteral("2") : QStringLiteral("1");
    const TMARC record(recordText);
    // The name comes from 245 $c for USMARC and from $d otherwise. It is trimmed before it is cut,
    // so leading blanks do not use up the allowed length.
    v.author = StrLeftWhole(record.GetTagItem(QStringLiteral("245"), usmarc ? QStringLiteral("c") : QStringLiteral("d"), false).trimmed(),
                            kStoreNameLength);
    return v;
}

} // namespace mossbank
