/*
 * Pairs sheet lines with record rows by ISBN, then writes each paired line's values into its
 * record. run() drives it: matchLines() gives a row per sheet line, run() turns that round into a
 * sheet line per row, and editLines() works on the record split into lines before the text is
 * joined and sorted again. Each value passes through sheetValue() first, then goes into the first
 * line of its tag or into a new line. The edit helpers count on the field settings being trimmed,
 * which the constructor does, and on check() having been asked beforehand.
 */
#include "marclist/model/reg_no_merge.h"

#include "core/isbn.h"
#include "core/marc_line_sort.h"
#include "core/marc_text_lines.h"

#include <QHash>

namespace mossbank {

namespace {

// New lines go before the first greater numeric tag; a damaged tag is never "greater".
constexpr LineOrder kRegNoLineOrder{true, false, true};

// Compares with '0' to '9' rather than asking isDigit(), which would also accept digits of other
// scripts.
bool isDigitTag(const QString &tag)
{
    if (tag.size() != 3)
        return false;
    for (QChar c : tag)
        if (c < u'0' || c > u'9')
            return false;
    return tag != QLatin1String("000");
}

// Only the first character counts: "1x" gives '1', while "", " " and "b" all give a blank.
QChar indicatorChar(const QString &typed)
{
    const QString t = typed.trimmed();
    return t.isEmpty() || t == QLatin1String("b") ? QChar(u' ') : t.at(0);
}

// The tag is compared with the line's first three characters, so a shorter line never matches a
// three-digit tag.
qsizetype firstLineOf(const QStringList &lines, const QString &tag)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (QStringView(lines[i]).left(3) == tag)
            return i;
    return -1;
}

// A line too short for its two indicators gets blank ones, so that "after the indicators" exists.
void padIndicators(QString &line)
{
    // With the content ending at 3, as in "049%", two blanks go in and the line becomes "049  %";
    // position 5 is then a valid place to insert.
    const qsizetype end = fieldContentEnd(line);
    if (end < 5)
        line.insert(end, QString(5 - end, u' '));
}

// Where a subfield's value that starts at `from` ends: at the next "$" or at the field's end.
qsizetype valueEnd(const QString &line, qsizetype from)
{
    const qsizetype content = fieldContentEnd(line);
    const qsizetype next = line.indexOf(u'$', from);
    // The max keeps the length that callers compute (end minus `from`) from going negative when
    // the content ends before `from`.
    return next >= 0 && next < content ? next : std::max(from, content);
}

// The first "$" + code within the field's content, -1 when none.
qsizetype findCode(const QString &line, QChar code)
{
    const QChar needle[2] = {QChar(u'$'), code};
    const qsizetype at = line.indexOf(QStringView(needle, 2));
    return at >= 0 && at < fieldContentEnd(line) ? at : -1;
}

// The line ends with exactly one "$" + code + value, where the first one was; without one the
// subfield goes in at `insertAt` (5: after the indicators; -1: before the field's end).
void putOnlySubfield(QString &line, QChar code, const QString &value, qsizetype insertAt)
{
    // Padding comes first because position 5 may lie past the end of a damaged line.
    padIndicators(line);
    const QString sub = QStringLiteral("$") + code + value;
    const qsizetype first = findCode(line, code);
    if (first < 0) {
        line.insert(insertAt < 0 ? fieldContentEnd(line) : insertAt, sub);
        return;
    }
    // Everything removed lies at or after `first`, so `first` is still the right place afterwards.
    // With code l and value D, "049  $lA$fB$lC%" loses "$lA", then "$lC", and ends as "049
    // $lD$fB%". The new subfield goes in only after the loop, which would otherwise find and
    // remove it too.
    for (qsizetype at = first; at >= 0; at = findCode(line, code))
        line.remove(at, valueEnd(line, at + 2) - at);
    line.insert(first, sub);
}

// The first "$" + code gets `value`; without one, `absent` goes in at `insertAt`.
void replaceFirstValue(QString &line, QChar code, const QString &value, const QString &absent, qsizetype insertAt)
{
    // Unlike putOnlySubfield(), later repeats of the subfield stay as they are. `absent` is a
    // whole piece of text rather than a value because the 020 price brings its own ":" before
    // "$c".
    padIndicators(line);
    const qsizetype first = findCode(line, code);
    if (first < 0) {
        line.insert(insertAt < 0 ? fieldContentEnd(line) : insertAt, absent);
        return;
    }
    const qsizetype begin = first + 2;
    line.replace(begin, valueEnd(line, begin) - begin, value);
}

// The code must not be empty, since at(0) is read; callers test that first. Tag 049, blank
// indicators, code l and value EM1 give "049  $lEM1%".
QString newLine(const RegNoField &field, const QString &value)
{
    return field.tag + indicatorChar(field.ind1) + indicatorChar(field.ind2) + u'$' + field.code.at(0) + value + u'%';
}

// Trims for itself because check() is handed settings that have not been through the constructor.
bool active(const RegNoField &field)
{
    return !field.tag.trimmed().isEmpty();
}

QString firstValue(const QStringList &lines, const QString &tag, QChar code)
{
    const qsizetype i = firstLineOf(lines, tag);
    if (i < 0)
        return {};
    const SubfieldSpan span = findSubfieldSpan(lines[i], code);
    return span.found() ? lines[i].mid(span.begin, span.end - span.begin) : QString();
}

} // namespace

// editLines() compares the tag with a line's first three characters and takes the code's first
// character, so a stray blank would match no line or become the code. Indicators are left alone,
// as indicatorChar() trims them.
RegNoMerge::RegNoMerge(RegNoSettings settings) : m_settings(std::move(settings))
{
    for (RegNoField *f : {&m_settings.reg, &m_settings.acq, &m_settings.shelf}) {
        f->tag = f->tag.trimmed();
        f->code = f->code.trimmed();
    }
}

QString RegNoMerge::check(const RegNoSettings &settings)
{
    const struct {
        const RegNoField &field;
        const QString &tagBad;
    } tags[] = {{settings.reg, kRegNoRegTagBad}, {settings.acq, kRegNoAcqTagBad}, {settings.shelf, kRegNoShelfTagBad}};
    // All three tags are judged before any code, so a bad shelving tag is reported ahead of a
    // missing registration code.
    for (const auto &t : tags)
        if (active(t.field) && !isDigitTag(t.field.tag.trimmed()))
            return t.tagBad;
    const struct {
        const RegNoField &field;
        const QString &codeMissing;
    } codes[] = {{settings.reg, kRegNoRegCodeMissing},
                 {settings.acq, kRegNoAcqCodeMissing},
                 {settings.shelf, kRegNoShelfCodeMissing}};
    for (const auto &c : codes) {
        if (!active(c.field) || !c.field.code.trimmed().isEmpty())
            continue;
        // The table holds references, so comparing addresses tells which setting this is. Only the
        // acquisition number may go without a code, because editLines() writes 001 as a whole line
        // without subfields.
        if (&c.field == &settings.acq && c.field.tag.trimmed() == QLatin1String("001"))
            continue;
        return c.codeMissing;
    }
    return {};
}

QString RegNoMerge::sheetValue(const QString &raw)
{
    QString v = raw.trimmed();
    // "$" starts a subfield and "%" ends a field in the line form, so either one inside a value
    // would split it; "A$5" becomes "A＄5". 0x1D to 0x1F are the MARC separators for record, field
    // and subfield. Replacement is one for one, so a CR LF pair leaves two blanks.
    for (QChar &c : v) {
        if (c == u'$')
            c = QChar(0xFF04);
        else if (c == u'%')
            c = QChar(0xFF05);
        else if (c == u'\r' || c == u'\n' || (c.unicode() >= 0x1D && c.unicode() <= 0x1F))
            c = u' ';
    }
    return v;
}

// An empty sheet value leaves what the record already has. The steps run in order on the same
// lines, so settings that share a tag share its line: with no 049 present, registration number EM1
// makes "049  $lEM1%", and shelving code R then turns it into "049  $lEM1$fR%".
void RegNoMerge::editLines(QStringList &lines, const RegNoSheetLine &sheet) const
{
    const RegNoField &reg = m_settings.reg;
    const QString regNo = sheetValue(sheet.regNo);
    if (active(reg) && !reg.code.isEmpty() && !regNo.isEmpty()) {
        const qsizetype i = firstLineOf(lines, reg.tag);
        if (i < 0)
            insertLineByTag(lines, newLine(reg, regNo), kRegNoLineOrder);
        else
            putOnlySubfield(lines[i], reg.code.at(0), regNo, 5);
    }

    const RegNoField &shelf = m_settings.shelf;
    const QString shelfCode = sheetValue(sheet.shelf);
    if (active(shelf) && !shelf.code.isEmpty() && !shelfCode.isEmpty()) {
        const qsizetype i = firstLineOf(lines, shelf.tag);
        if (i < 0)
            insertLineByTag(lines, newLine(shelf, shelfCode), kRegNoLineOrder);
        else
            putOnlySubfield(lines[i], shelf.code.at(0), shelfCode, -1);
    }

    const RegNoField &acq = m_settings.acq;
    const QString acqNo = sheetValue(sheet.acq);
    if (active(acq) && !acqNo.isEmpty()) {
        const qsizetype i = firstLineOf(lines, acq.tag);
        // 001 is a control field with neither indicators nor subfields, so the number replaces the
        // line's whole content.
        if (acq.tag == QLatin1String("001")) {
            const QString line = QStringLiteral("001") + acqNo + u'%';
            if (i < 0)
                insertLineByTag(lines, line, kRegNoLineOrder);
            else
                lines[i] = line;
        } else if (acq.code.isEmpty()) {
            // refused by check(); nothing to write without a code
        } else if (i < 0) {
            insertLineByTag(lines, newLine(acq, acqNo), kRegNoLineOrder);
        } else {
            const QChar code = acq.code.at(0);
            replaceFirstValue(lines[i], code, acqNo, QStringLiteral("$") + code + acqNo, 5);
        }
    }

    // The price goes to two places, 020 $c and 950 $b, each edited or created on its own. An
    // existing 020 gets ":$c" at its end, after the ISBN; an existing 950 gets "$b" right after
    // the indicators.
    const QString price = sheetValue(sheet.price);
    if (!price.isEmpty()) {
        const qsizetype isbnLine = firstLineOf(lines, QStringLiteral("020"));
        if (isbnLine < 0)
            insertLineByTag(lines, QStringLiteral("020  :$c") + price + u'%', kRegNoLineOrder);
        else
            replaceFirstValue(lines[isbnLine], u'c', price, QStringLiteral(":$c") + price, -1);
        const qsizetype priceLine = firstLineOf(lines, QStringLiteral("950"));
        if (priceLine < 0)
            insertLineByTag(lines, QStringLiteral("9500 $b") + price + u'%', kRegNoLineOrder);
        else
            replaceFirstValue(lines[priceLine], u'b', price, QStringLiteral("$b") + price, 5);
    }
}

std::vector<int> RegNoMerge::matchLines(const QStringList &isbns, const std::vector<RegNoSheetLine> &lines)
{
    // Each form of a row's ISBN leads to its rows in grid order; a cursor per form passes over the
    // rows already taken.
    struct Rows {
        std::vector<int> rows;
        std::size_t next = 0;
    };
    QHash<QString, Rows> index;
    index.reserve(isbns.size() * 2);
    // A cell holding just "0" counts as no ISBN; otherwise all such rows and lines would pair up
    // with one another.
    const auto usable = [](const QString &key) { return !key.trimmed().isEmpty() && key != QLatin1String("0"); };
    for (int i = 0; i < isbns.size(); ++i) {
        const QStringList forms = isbnForms(isbns.at(i));
        for (const QString &form : forms)
            if (usable(form))
                index[form].rows.push_back(i);
    }
    // A row can stand in the lists of several forms. Taking it through one form leaves it in the
    // others, so the mark is shared and each cursor skips marked rows.
    std::vector<char> taken(std::size_t(isbns.size()), 0);
    std::vector<int> out(lines.size(), -1);
    for (std::size_t s = 0; s < lines.size(); ++s) {
        const QString &key = lines[s].isbn;
        if (!usable(key))
            continue;
        // The sheet's ISBN is looked up as it stands, untrimmed.
        auto it = index.find(key);
        if (it == index.end())
            continue;
        Rows &r = it.value();
        while (r.next < r.rows.size() && taken[std::size_t(r.rows[r.next])])
            ++r.next;
        // The rows for this ISBN are used up. With two rows and three sheet lines of one ISBN, the
        // lines get the first row, the second row and -1.
        if (r.next == r.rows.size())
            continue;
        const int row = r.rows[r.next++];
        taken[std::size_t(row)] = 1;
        out[s] = row;
    }
    return out;
}

std::vector<int> RegNoMerge::run(std::vector<BatchItem> &items, const std::vector<RegNoSheetLine> &lines) const
{
    QStringList isbns;
    isbns.reserve(qsizetype(items.size()));
    // value(0) gives an empty text when a row has no cells, so positions in `isbns` stay equal to
    // positions in `items`.
    for (const BatchItem &item : items)
        isbns << item.cells.value(0);
    const std::vector<int> match = matchLines(isbns, lines);
    // No row is given to two sheet lines, so this reversal overwrites nothing.
    std::vector<int> lineOfItem(items.size(), -1);
    for (std::size_t s = 0; s < match.size(); ++s)
        if (match[s] >= 0)
            lineOfItem[std::size_t(match[s])] = int(s);

    for (std::size_t i = 0; i < items.size(); ++i) {
        BatchItem &item = items[i];
        // `column` is the grid's column, `index` the place in kRegNoColumns. Only a difference
        // from the cell as handed over is recorded.
        const auto setCell = [&item](int column, int index, const QString &value) {
            if (item.cells.value(index) != value) {
                item.cellWrites.append({column, value});
                item.changed = true;
            }
        };
        if (lineOfItem[i] < 0) {
            setCell(mgcDone, 1, QString());
            continue;
        }
        const RegNoSheetLine &sheet = lines[std::size_t(lineOfItem[i])];
        QStringList recordLines = splitMarcLines(item.text);
        editLines(recordLines, sheet);
        const QString text = SortMarcText(joinMarcLines(recordLines));
        // Compared after sorting, so a record whose lines merely changed order counts as changed
        // too.
        if (text != item.text) {
            item.text = text;
            item.changed = true;
        }
        setCell(mgcDone, 1, kRegNoMarkDone);
        const QString regNo = sheetValue(sheet.regNo);
        if (active(m_settings.reg) && !regNo.isEmpty())
            setCell(mgcRegNo, 2, regNo);
        // The cell shows what the record's first 950 $b now holds, read back from the edited
        // lines.
        if (!sheetValue(sheet.price).isEmpty())
            setCell(mgcPrice, 3, firstValue(recordLines, QStringLiteral("950"), u'b'));
    }
    return match;
}

} // namespace mossbank
