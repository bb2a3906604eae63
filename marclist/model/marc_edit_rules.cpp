/*
 * Applies the edit of one grid cell to a MARC record held as text and keeps the punctuation
 * between subfields in order. MarcEditText() splits the record into field lines, takes the first
 * line with the tag, and replaces, removes or inserts the subfield, or appends a new field; then
 * it drops emptied fields, sorts and joins. The helpers choose their punctuation by a key such as
 * "300$b". Subfield positions hold only until the line changes, so replacing first puts a place
 * mark where the old value was. marcCellWrites() tells which subfields a grid column writes.
 */
#include "marclist/model/marc_edit_rules.h"

#include "core/marc_line_sort.h"
#include "core/marc_text_lines.h"
#include "marclist/model/marc_grid_columns.h"

#include <QList>

namespace mossbank {

namespace {

// A line begins with a tag of three characters and two indicators, so its data starts at index 5.
constexpr qsizetype kDataStart = 5;
// Stands for the old value's place while the rest of the line is tidied.
const QChar kPlace(0xE000);
// The marks that introduce the next subfield; a value cut "to its end" leaves them in place.
const QString kTrailingMarks = QStringLiteral(":;+,./= ");

// A typed "$" or "%" would end the subfield or the field at the next read: data carries the
// full-width forms, as the record core writes them.
QString asFieldData(QString v)
{
    v.replace(u'$', QChar(0xFF04));
    v.replace(u'%', QChar(0xFF05));
    return v;
}

// A price is written "\" + amount: a typed won or backslash mark is dropped first, so the mark
// never doubles.
QString priceAmount(const QString &v)
{
    // The blank is among the marks, so a mark followed by a blank goes as a whole. A value made up
    // of marks alone becomes empty, and MarcEditText() then treats the edit as a removal.
    static const QString marks = QStringLiteral("\\\u20A9\uFFE6\uFF3C ");
    qsizetype from = 0;
    while (from < v.size() && marks.contains(v[from]))
        ++from;
    return v.mid(from);
}

bool allDigits(const QString &v)
{
    // An empty text is not a number; otherwise volume() would turn it into a bare "v.".
    if (v.isEmpty())
        return false;
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A plain number gets the prefix, so "3" becomes "v.3"; "v.3" or a word stays as typed.
QString volume(const QString &v)
{
    return allDigits(v) ? QStringLiteral("v.") + v : v;
}

qsizetype terminatorAt(const QString &line)
{
    return fieldContentEnd(line);
}

bool has(const QString &line, const char *mark)
{
    return line.contains(QLatin1String(mark));
}

// The end of a value cut "to the terminator": at the next "$" the marks that introduce it stay
// (a later subfield is never swallowed).
qsizetype cutEnd(const QString &line, const SubfieldSpan &s)
{
    // For a value "\9000 :" followed by "$" the end moves back over the colon and the blank,
    // leaving "\9000" to be cut. The loop stops at the value's begin, so a value of marks alone is
    // not cut into its subfield code.
    qsizetype end = s.end;
    if (end < line.size() && line[end] == u'$')
        while (end > s.begin && kTrailingMarks.contains(line[end - 1]))
            --end;
    return end;
}

bool followedBySubfield(const QString &line, const SubfieldSpan &s)
{
    return s.end < line.size() && line[s.end] == u'$';
}

// Replaces [from, to) by the place mark.
void markPlace(QString &line, qsizetype from, qsizetype to)
{
    line.replace(from, to - from, kPlace);
}

void fill(QString &line, const QString &text)
{
    line.replace(kPlace, text);
}

void replaceAll(QString &line, const char *from, const char *to)
{
    line.replace(QLatin1String(from), QString::fromUtf8(to));
}

void insertBefore(QString &line, qsizetype at, const QString &text)
{
    line.insert(at, text);
}

// The tidying replacements work on the whole line. In the 300 and 440 $v branches the new value is
// filled in after them, so a colon, semicolon or "cm" typed by the user is not stripped.
void replaceValue(QString &line, const QString &tag, QChar code, const SubfieldSpan &s, const QString &v)
{
    const QString key = tag + u'$' + code;
    // Drops the colons of the field and sets a single one before $c. With 12000 typed,
    // "$a8912345678 :$c\9000" becomes "$a8912345678:$c\12000".
    if (key == QLatin1String("020$c")) {
        markPlace(line, s.begin, cutEnd(line, s));
        fill(line, u'\\' + v);
        replaceAll(line, " :", "");
        replaceAll(line, ":", "");
        replaceAll(line, "$c", ":$c");
    } else if (key == QLatin1String("950$b")) {
        markPlace(line, s.begin, cutEnd(line, s));
        fill(line, u'\\' + v);
    } else if (key == QLatin1String("090$a") || key == QLatin1String("090$b")) {
        markPlace(line, s.begin, s.end);
        fill(line, v);
    } else if (key == QLatin1String("090$c")) {
        markPlace(line, s.begin, s.end);
        fill(line, volume(v));
    } else if (key == QLatin1String("300$a")) {
        // With $b or $c in the field the value's last character is the mark that introduces the
        // next subfield, so it stays. With 250 typed, "$a210 p. :$b" is cut to "$a", the mark and
        // ":$b", then filled to "$a250 p. :$b". The size test keeps an empty value from being cut
        // backwards.
        const bool keepLast = has(line, "$b") || has(line, "$c");
        markPlace(line, s.begin, keepLast && s.end > s.begin ? s.end - 1 : s.end);
        replaceAll(line, "p. ", "");
        replaceAll(line, "p.", "");
        fill(line, v + QStringLiteral(" p. "));
    } else if (key == QLatin1String("300$b")) {
        // The ";" before $c stays while the colons are rebuilt. "$a210 p. :$b삽화 ;$c23 cm" with 지도
        // typed first loses its colon, gets ":" before $b, and ends as "$a210 p. :$b지도 ;$c23 cm".
        const bool keepLast = has(line, "$c");
        markPlace(line, s.begin, keepLast && s.end > s.begin ? s.end - 1 : s.end);
        replaceAll(line, " :", " ");
        replaceAll(line, ":", " ");
        replaceAll(line, "$b", ":$b");
        fill(line, v + u' ');
    } else if (key == QLatin1String("300$c")) {
        // The semicolon is taken out and set again right before $c, so it is there once whether or
        // not the line had it: "삽화 ;$c23 cm" with 25 typed gives "삽화 ;$c25 cm".
        markPlace(line, s.begin, cutEnd(line, s));
        replaceAll(line, " ;", " ");
        replaceAll(line, ";", " ");
        replaceAll(line, " cm", "");
        replaceAll(line, "cm", "");
        replaceAll(line, "$c", ";$c");
        fill(line, v + QStringLiteral(" cm"));
    } else if (key == QLatin1String("440$a")) {
        // The last character before the next subfield, the ";" in "$a총서 ;$v3", stays, and the
        // blank in front of it comes with the new value.
        const bool keepLast = followedBySubfield(line, s);
        markPlace(line, s.begin, keepLast && s.end > s.begin ? s.end - 1 : s.end);
        fill(line, v + u' ');
    } else if (key == QLatin1String("440$v")) {
        markPlace(line, s.begin, cutEnd(line, s));
        replaceAll(line, " ;", " ");
        replaceAll(line, ";", " ");
        replaceAll(line, "$v", ";$v");
        fill(line, v);
    } else if (key == QLatin1String("245$n")) {
        // The mark after the number depends on what follows. Before $p a comma stays, so "$n1,$p"
        // becomes "$n2,$p". Before $d or $c, with no $p in the field, a slash stays and gets its
        // blank back, so "$n1 /$d" becomes "$n2 /$d".
        qsizetype end = s.end;
        bool slashStayed = false;
        const bool beforeP = line.mid(s.end, 2) == QLatin1String("$p");
        if (beforeP) {
            if (end > s.begin && line[end - 1] == u',')
                --end;
        } else if (!has(line, "$p") && (has(line, "$d") || has(line, "$c")) && end > s.begin && line[end - 1] == u'/') {
            --end;
            slashStayed = true;
        }
        markPlace(line, s.begin, end);
        fill(line, slashStayed ? v + u' ' : v);
    } else if (key == QLatin1String("245$p")) {
        // With $d or $c in the field the last character, the slash of " /$d", is left and the new
        // value brings the blank before it.
        const bool dc = has(line, "$d") || has(line, "$c");
        markPlace(line, s.begin, dc && s.end > s.begin ? s.end - 1 : s.end);
        fill(line, dc ? v + u' ' : v);
    } else {
        markPlace(line, s.begin, s.end);
        fill(line, v);
    }
}

void removeValue(QString &line, const QString &tag, QChar code, const SubfieldSpan &s)
{
    const QString key = tag + u'$' + code;
    // The span begins after "$" and the code, so removing from two characters earlier takes the
    // whole subfield.
    const qsizetype open = s.begin - 2; // the "$"
    // The colon that introduced the price would be left hanging: "$a8912345678 :$c\9000" is first
    // cut to "$a8912345678 :" and then tidied to "$a8912345678".
    if (key == QLatin1String("020$c")) {
        line.remove(open, cutEnd(line, s) - open);
        replaceAll(line, " :", "");
        replaceAll(line, ":", "");
    } else if (key == QLatin1String("950$b")) {
        line.remove(open, cutEnd(line, s) - open);
    } else if (key == QLatin1String("300$a")) {
        // The mark before the next subfield stays, so "300  $a210 p. :$b삽화" becomes "300  :$b삽화",
        // the same shape newField() writes for a lone $b.
        const bool keepLast = has(line, "$b") || has(line, "$c");
        const qsizetype end = keepLast && s.end > s.begin ? s.end - 1 : s.end;
        line.remove(open, end - open);
        replaceAll(line, "p. ", "");
        replaceAll(line, "p.", "");
    } else if (key == QLatin1String("300$b")) {
        // Keeps the ";" of $c and drops the colon of $b: "$a210 p. :$b삽화 ;$c23 cm" passes through
        // "$a210 p. :;$c23 cm" to "$a210 p. ;$c23 cm".
        const qsizetype end = has(line, "$c") && s.end > s.begin ? s.end - 1 : s.end;
        line.remove(open, end - open);
        replaceAll(line, " :", " ");
        replaceAll(line, ":", " ");
    } else if (key == QLatin1String("300$c")) {
        line.remove(open, cutEnd(line, s) - open);
        replaceAll(line, " ;", "");
        replaceAll(line, ";", "");
        replaceAll(line, " cm", "");
        replaceAll(line, "cm", "");
    } else if (key == QLatin1String("440$a") || key == QLatin1String("440$v")) {
        // Semicolons are cleared only when $v goes. When $a goes, the ";" still introduces $v, and
        // "44000$a총서 ;$v3" becomes "44000;$v3".
        const qsizetype end = followedBySubfield(line, s) && s.end > s.begin ? s.end - 1 : s.end;
        line.remove(open, end - open);
        if (code == u'v') {
            replaceAll(line, " ;", "");
            replaceAll(line, ";", "");
        }
    } else if (key == QLatin1String("245$n")) {
        // The cut stops two characters short of $d, or of $c when there is no $d, which keeps the
        // " /" in front of it: "$a제목$n1 /$d" becomes "$a제목 /$d".
        qsizetype stop = line.indexOf(QLatin1String("$d"));
        if (stop < 0)
            stop = line.indexOf(QLatin1String("$c"));
        if (stop >= 0 && stop - 2 > open)
            line.remove(open, stop - 2 - open);
    } else if (key == QLatin1String("245$p")) {
        // Takes the comma before $p as well and leaves the last two characters, the " /".
        // "$n1,$p상권 /$d" becomes "$n1 /$d". A $p at the very start of the data has no comma to
        // take.
        if (has(line, "$d") || has(line, "$c")) {
            const qsizetype from = open > kDataStart ? open - 1 : open;
            const qsizetype end = s.end - 2 > s.begin ? s.end - 2 : s.begin;
            line.remove(from, end - from);
        }
    } else {
        line.remove(open, s.end - open);
    }
}

// True when a subfield was inserted (245 $n and $p have places only beside $p, $d or $c).
void insertValue(QString &line, const QString &tag, QChar code, const QString &v)
{
    const QString key = tag + u'$' + code;
    // Both places are worked out before the line changes. The lower bound by the line's size keeps
    // the insert inside a line shorter than its indicators.
    const qsizetype term = terminatorAt(line);
    const qsizetype start = qMin<qsizetype>(kDataStart, line.size());
    // Inserts at the first mark of the list that the line contains and then stops; when none is
    // there the line stays as it was.
    const auto firstOf = [&](std::initializer_list<std::pair<const char *, QString>> places) {
        for (const auto &[mark, text] : places) {
            const qsizetype at = line.indexOf(QLatin1String(mark));
            if (at >= 0) {
                line.insert(at, text);
                return;
            }
        }
    };
    if (key == QLatin1String("950$b")) {
        insertBefore(line, start, QStringLiteral("$b\\") + v);
    } else if (key == QLatin1String("020$c")) {
        insertBefore(line, term, QStringLiteral(":$c\\") + v);
    } else if (key == QLatin1String("090$b")) {
        // Keeps the order $a, $b, $c: before $c if there is one, else at the end after $a, else
        // first in the field.
        const qsizetype c = line.indexOf(QLatin1String("$c"));
        insertBefore(line, c >= 0 ? c : (has(line, "$a") ? term : start), QStringLiteral("$b") + v);
    } else if (key == QLatin1String("090$c")) {
        insertBefore(line, term, QStringLiteral("$c") + volume(v));
    } else if (key == QLatin1String("300$a")) {
        insertBefore(line, start, QStringLiteral("$a") + v + QStringLiteral(" p. "));
    } else if (key == QLatin1String("300$b")) {
        // One character before $c is the ";" that introduces it, so the new subfield goes in front
        // of that: "$a210 p. ;$c23 cm" becomes "$a210 p. :$b삽화 ;$c23 cm".
        const qsizetype c = line.indexOf(QLatin1String("$c"));
        if (c > 0)
            insertBefore(line, c - 1, QStringLiteral(":$b") + v + u' ');
        else
            insertBefore(line, term, QStringLiteral(":$b") + v);
    } else if (key == QLatin1String("300$c")) {
        insertBefore(line, term, QStringLiteral(" ;$c") + v + QStringLiteral(" cm"));
    } else if (key == QLatin1String("440$a")) {
        // The blank is added only when another subfield follows, to part the title from its mark:
        // "44000;$v3" becomes "44000$a총서 ;$v3".
        insertBefore(line, start, QStringLiteral("$a") + v + (has(line, "$") ? QStringLiteral(" ") : QString()));
    } else if (key == QLatin1String("440$v")) {
        insertBefore(line, term, QStringLiteral(";$v") + v);
    } else if (key == QLatin1String("245$n")) {
        const QString n = QStringLiteral("$n") + v;
        // " /$d" must be tried before "/$d", which is found inside it and would put the text
        // between blank and slash. Where the line has no blank before the slash, the inserted text
        // brings one, so both end as "$n2 /$d".
        firstOf({{"$p", n}, {" /$d", n}, {"/$d", n + u' '}, {" /$c", n}, {"/$c", n + u' '}});
    } else if (key == QLatin1String("245$p")) {
        const QString p = QStringLiteral(",$p") + v;
        firstOf({{" /$d", p}, {"/$d", p + u' '}, {" /$c", p}, {"/$c", p + u' '}});
    } else {
        insertBefore(line, start, u'$' + code + v);
    }
}

QString newField(const QString &tag, QChar code, const QString &v)
{
    // Every line written here has a tag and two indicators, then the data from index 5, and ends
    // with "%". A mark such as the ":" before $b is written even when $b stands alone, so a $a
    // inserted later at index 5 lands in front of it.
    const QString key = tag + u'$' + code;
    if (key == QLatin1String("950$b"))
        return QStringLiteral("9500 $b\\") + v + u'%';
    if (key == QLatin1String("020$c"))
        return QStringLiteral("020  :$c\\") + v + u'%';
    if (key == QLatin1String("090$c"))
        return QStringLiteral("090  $c") + volume(v) + u'%';
    if (key == QLatin1String("300$a"))
        return QStringLiteral("300  $a") + v + QStringLiteral(" p. %");
    if (key == QLatin1String("300$b"))
        return QStringLiteral("300  :$b") + v + QStringLiteral(" %");
    if (key == QLatin1String("300$c"))
        return QStringLiteral("300  ;$c") + v + QStringLiteral(" cm%");
    if (key == QLatin1String("440$a"))
        return QStringLiteral("44000$a") + v + u'%';
    if (key == QLatin1String("440$v"))
        return QStringLiteral("44000;$v") + v + u'%';
    return tag + QStringLiteral("  $") + code + v + u'%';
}

// 008/18-21 are the line's characters 21..24 (tag of three, no indicators).
void writeIllustrations(QString &line, const QString &v)
{
    constexpr qsizetype at = 21;
    if (line.size() < at + 4)
        return; // a short 008 stays as written
    // Exactly four characters replace four; any other length would shift the positions behind them
    // in the 008.
    line.replace(at, 4, v.isEmpty() ? QStringLiteral("    ") : illustrationCodes(v));
}

bool isEmptyDataField(const QString &line)
{
    // Fields below 020 carry no subfields and must not be taken for empty. A line whose tag is not
    // three digits is kept too; toInt() alone would also accept a sign or a blank there.
    if (line.contains(u'$') || line.size() < 3)
        return false;
    bool ok = false;
    const int tag = line.left(3).toInt(&ok);
    return ok && line[0].isDigit() && line[1].isDigit() && line[2].isDigit() && tag >= 20;
}

} // namespace

// Codes come out in the order of the table, not of the words, and each row adds its code at most
// once. "지도, 삽화" gives "ab" and two blanks. Words are looked for anywhere in the text, so 인물사진
// gives "c" and, through 사진, also "o".
QString illustrationCodes(const QString &words)
{
    static const struct {
        char code;
        QStringList words;
    } table[] = {
        {'a', {QStringLiteral("삽도"), QStringLiteral("삽화")}},
        {'b', {QStringLiteral("지도")}},
        {'c', {QStringLiteral("초상화"), QStringLiteral("인물사진")}},
        {'d', {QStringLiteral("차트"), QStringLiteral("도표")}},
        {'e', {QStringLiteral("설계도")}},
        {'f', {QStringLiteral("도판")}},
        {'g', {QStringLiteral("악보")}},
        {'h', {QStringLiteral("복제"), QStringLiteral("영인물")}},
        {'i', {QStringLiteral("문장")}},
        {'j', {QStringLiteral("연대표"), QStringLiteral("연보"), QStringLiteral("가계도")}},
        {'k', {QStringLiteral("서식"), QStringLiteral("양식")}},
        {'l', {QStringLiteral("견본")}},
        {'m', {QStringLiteral("음반"), QStringLiteral("녹음자료")}},
        {'n', {QStringLiteral("수표")}},
        {'o', {QStringLiteral("사진")}},
        {'p', {QStringLiteral("채색장식")}},
        {'t', {QStringLiteral("만화집")}},
    };
    QString codes;
    for (const auto &row : table)
        for (const QString &w : row.words)
            if (words.contains(w)) {
                codes += QLatin1Char(row.code);
                break;
            }
    // Fills up with blanks or cuts to four: words for a, b, d, g and o give "abdg".
    return codes.leftJustified(4, u' ', true);
}

QString MarcEditText(const QString &marcText, const QString &tag, const QString &sub, const QString &value)
{
    const QChar code = sub.isEmpty() ? QChar(u' ') : sub[0];
    QString v = asFieldData(value.trimmed());
    // Runs before the tests for an empty value below, which must see the price without its mark.
    if ((tag == QLatin1String("020") && code == u'c') || (tag == QLatin1String("950") && code == u'b'))
        v = priceAmount(v);
    QStringList lines = splitMarcLines(marcText);
    // Only the first field with the tag is edited; later repeats stay as they are.
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].left(3) == tag) {
            found = i;
            break;
        }
    if (found >= 0) {
        QString line = lines[found];
        // The 008 has no subfields, so it is written by position, and an empty value blanks its
        // four places.
        if (tag == QLatin1String("008")) {
            writeIllustrations(line, v);
        } else {
            // The span and the value decide: both present replaces, a span alone removes, a value
            // alone inserts, and neither leaves the line unchanged.
            const SubfieldSpan s = findSubfieldSpan(line, code);
            if (s.found() && !v.isEmpty())
                replaceValue(line, tag, code, s, v);
            else if (s.found())
                removeValue(line, tag, code, s);
            else if (!v.isEmpty())
                insertValue(line, tag, code, v);
        }
        lines[found] = line;
    } else if (!v.isEmpty() && tag != QLatin1String("008")) {
        // A record without 008 gets none from an illustration edit.
        lines << newField(tag, code, v);
    }
    // Removing its last subfield leaves a field such as "9500 %", which goes here. The test covers
    // the whole record, so other fields without a subfield go as well.
    lines.removeIf(isEmptyDataField);
    // A new field was appended at the end and gets its place by this sort.
    return joinMarcLines(sortMarcLines(lines));
}

// Each entry names a tag and subfield in the form MarcEditText() takes, with the column it belongs
// to. A column that writes nothing gives an empty list.
QList<MarcCellWrite> marcCellWrites(int column)
{
    switch (column) {
    case mgcKdc: return {{"056", "a", mgcKdc}};
    case mgcDdc: return {{"082", "a", mgcDdc}};
    case mgcClassNo: return {{"090", "a", mgcClassNo}};
    case mgcAuthorMark: return {{"090", "b", mgcAuthorMark}};
    case mgcVolume: return {{"090", "c", mgcVolume}};
    case mgcPages: return {{"300", "a", mgcPages}};
    // The words go to 300 $b as typed, and MarcEditText() turns the same words into codes for the
    // 008, which has no subfield and so gets a blank.
    case mgcIllus: return {{"300", "b", mgcIllus}, {"008", " ", mgcIllus}};
    case mgcSize: return {{"300", "c", mgcSize}};
    case mgcPrice: return {{"020", "c", mgcPrice}, {"950", "b", mgcPrice}};
    // The series columns write 440 on every page, as the grid's hint promises.
    case mgcSeriesTitle: return {{"440", "a", mgcSeriesTitle}};
    case mgcSeriesNo: return {{"440", "v", mgcSeriesNo}};
    // The same number takes two shapes: "3" is written as $n3 in 245 and as $cv.3 in 090.
    case mgcPartNo: return {{"245", "n", mgcPartNo}, {"090", "c", mgcPartNo}};
    case mgcPartTitle: return {{"245", "p", mgcPartTitle}};
    default: return {};
    }
}

} // namespace mossbank
