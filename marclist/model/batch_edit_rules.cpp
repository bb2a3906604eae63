/*
 * Rewrites the MARC text of batch rows in two families: edits of whole fields and subfields, and
 * edits of blanks, stops and punctuation. Both split the text into lines, change the list and
 * rejoin it through one helper that flags the row only when a line differs. Typed options are
 * normalised once at construction, and a check returns a refusal text or an empty string. That
 * check has to pass before rows are applied, since the edits index into the typed content and the
 * mark table without testing again. The DLS run also reads and writes grid cells.
 */
#include "marclist/model/batch_edit_rules.h"

#include "core/marc_record.h"
#include "core/marc_text_lines.h"
#include "core/string_helpers.h"
#include "marclist/model/marc_grid_columns.h"

namespace mossbank {

namespace {

const QString kDollar = QStringLiteral("$");

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A tag a line may be inserted under: three digits, not the leader's "000".
bool insertableTag(const QString &tag)
{
    return tag.size() == 3 && hasDigitTag(tag) && tag != u"000";
}

// 001..009 carry data straight after the tag: no indicators, no subfields.
bool isControlTag(QStringView tag)
{
    return tag.size() == 3 && tag[0] == u'0' && tag[1] == u'0' && isDigit(tag[2]) && tag[2] != u'0';
}

// Data follows the three tag characters directly in a control field and comes after two indicators
// elsewhere, so "24510$aTitle%" has its data at 5. A damaged line can be shorter than that, which
// is why callers clamp the result to the line's size.
qsizetype dataStart(QStringView tag)
{
    return isControlTag(tag) ? 3 : 5;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// A typed cell: trimmed, the editors' marks made MARC text.
QString cellText(const QString &cell)
{
    return DisplayToMarcText(StrTrim(cell));
}

// An indicator cell: empty stands for a blank; more than one character or a mark is refused.
bool indicatorOf(const QString &cell, QString &out)
{
    const QString t = cellText(cell);
    if (t.isEmpty()) {
        out = QStringLiteral(" ");
        return true;
    }
    if (t.size() != 1 || t == u"$" || t == u"%" || t == u"&" || hasLineBreak(t))
        return false;
    out = t;
    return true;
}

// The field a new line ends with its terminator, unless it was typed.
QString terminated(const QString &content)
{
    return content.endsWith(u'%') ? content : content + u'%';
}

// Tag "245" with indicators "10" and content "$aTitle" gives "24510$aTitle%". For a control tag
// the indicators are dropped, so "001" with "X" gives "001X%".
QString newLine(const QString &tag, const QString &indicators, const QString &content)
{
    return tag + (isControlTag(tag) ? QString() : indicators) + terminated(content);
}

// A line shorter than three characters yields a shorter left part and so matches no full tag.
bool tagIs(const QString &line, QStringView tag)
{
    return QStringView(line).left(3) == tag;
}

// "$" + code inside the data of a line (after tag and indicators).
SubfieldSpan subfieldInData(const QString &line, QChar code)
{
    // The search starts behind the indicators, so its offsets count from the data. Adding start
    // turns them back into positions in the whole line, which callers need for cutting and
    // replacing.
    const qsizetype start = qMin(dataStart(QStringView(line).left(3)), line.size());
    SubfieldSpan span = findSubfieldSpan(QStringView(line).mid(start), code);
    if (span.found()) {
        span.begin += start;
        span.end += start;
    }
    return span;
}

QString subfieldText(const QString &line, QChar code)
{
    const SubfieldSpan span = subfieldInData(line, code);
    return span.found() ? StrTrim(QStringView(line).mid(span.begin, span.end - span.begin)) : QString();
}

bool isIsbdMark(QChar c)
{
    switch (c.unicode()) {
    case u'.': case u',': case u':': case u';': case u'/': case u'=': case u'+':
        return true;
    default:
        return false;
    }
}

// The DLS class number: one line, no marks of its own.
QString dlsClassNumber(const QString &cell)
{
    QString k = StrTrim(cell);
    // The pair goes first, so that a Windows line break becomes one blank and not two. The
    // full-width signs below keep a typed "$" or "%" readable without it starting a subfield or
    // ending the field.
    k.replace(QLatin1String("\r\n"), QLatin1String(" "));
    k.replace(u'\r', u' ');
    k.replace(u'\n', u' ');
    k.replace(u'$', QChar(0xFF04));
    k.replace(u'%', QChar(0xFF05));
    return k;
}

} // namespace

bool editMarcLines(BatchItem &item, const std::function<void(QStringList &lines)> &edit)
{
    // The comparison is between line lists and not texts: a difference that splitting and joining
    // alone would make does not count as an edit, and such a row keeps its text untouched.
    const QStringList before = splitMarcLines(item.text);
    QStringList lines = before;
    edit(lines);
    if (lines == before)
        return false;
    item.text = joinMarcLines(lines);
    item.changed = true;
    return true;
}

// --- field-level edits ---

BatchTagEdit::BatchTagEdit(BatchTagOptions options) : m_options(std::move(options))
{
    m_sourceTag = cellText(m_options.source.tag);
    m_targetTag = cellText(m_options.target.tag);
    m_sourceContent = cellText(m_options.source.content);
    m_targetContent = cellText(m_options.target.content);
    // A refused indicator leaves its output as it was, and && skips the second cell after a
    // refusal. Without the clearing below, the source's characters could end up in the target's
    // indicators.
    QString a, b;
    m_sourceIndOk = indicatorOf(m_options.source.ind1, a) && indicatorOf(m_options.source.ind2, b);
    m_sourceInd = a + b;
    a.clear();
    b.clear();
    m_targetIndOk = indicatorOf(m_options.target.ind1, a) && indicatorOf(m_options.target.ind2, b);
    m_targetInd = a + b;
}

QString BatchTagEdit::check() const
{
    const BatchTagCells &src = m_options.source;
    const BatchTagCells &dst = m_options.target;
    const auto brokenCells = [](const BatchTagCells &c) {
        return hasLineBreak(cellText(c.tag)) || hasLineBreak(cellText(c.content));
    };
    switch (m_options.mode) {
    case BatchTagMode::None:
        return kBatchNoMode;
    case BatchTagMode::Add: {
        // These two tags may be added with an empty content cell; the new line is then just the
        // tag and its terminator, "001%".
        const bool anyContent = m_sourceTag == u"001" || m_sourceTag == u"008";
        if (m_sourceTag.isEmpty() || (m_sourceContent.isEmpty() && !anyContent) || !insertableTag(m_sourceTag)
            || brokenCells(src))
            return kBatchTagAddBad;
        return m_sourceIndOk ? QString() : kBatchIndicatorBad;
    }
    case BatchTagMode::Copy: {
        // The source subfield may be typed as "$a" or "a", both giving the code "a". The target
        // cell is stricter: it must be "$" and one character, because copying takes the code from
        // position 1 and puts the cell in front of the value of a new line.
        const QString code = QString(m_sourceContent).remove(u'$');
        if (m_sourceTag.size() != 3 || code.size() != 1 || brokenCells(src))
            return kBatchSourceBad;
        if (!insertableTag(m_targetTag) || m_targetContent.size() != 2 || !m_targetContent.startsWith(u'$')
            || brokenCells(dst))
            return kBatchTargetBad;
        return m_targetIndOk ? QString() : kBatchIndicatorBad;
    }
    case BatchTagMode::Modify:
        if (!insertableTag(m_sourceTag) || hasLineBreak(m_sourceTag))
            return kBatchSourceTagBad;
        if (!insertableTag(m_targetTag) || hasLineBreak(m_targetTag))
            return kBatchTargetTagBad;
        return m_targetIndOk ? QString() : kBatchIndicatorBad;
    case BatchTagMode::Delete:
        // A partial delete needs text to look for, while a full delete goes by the tag alone and
        // ignores the content cell. Indicators play no part in either, so they are not checked.
        if (m_options.partial) {
            if (m_sourceTag.size() != 3 || m_sourceContent.isEmpty() || brokenCells(src))
                return kBatchSourceBad;
        } else if (m_sourceTag.size() != 3 || hasLineBreak(m_sourceTag)) {
            return kBatchSourceTagBad;
        }
        return {};
    case BatchTagMode::Dls:
        return {};
    }
    return {};
}

QList<int> BatchTagEdit::columns() const
{
    // The order is a contract with the DLS code, which reads the KDC at index 0 and compares its
    // three results with indexes 1 to 3.
    if (m_options.mode == BatchTagMode::Dls)
        return {mgcKdc, mgcClassNo, mgcAuthorMark, mgcVolume};
    return {};
}

QString BatchTagEdit::checkRows(const std::vector<BatchItem> &items) const
{
    if (m_options.mode != BatchTagMode::Dls)
        return {};
    // One row without a KDC refuses the whole run before anything is edited. The empty test stands
    // first because first() must not be called on an empty list.
    for (const BatchItem &item : items)
        if (item.cells.isEmpty() || StrTrim(item.cells.first()).isEmpty())
            return kBatchNoKdc;
    return {};
}

QString BatchTagEdit::doneMessage() const
{
    switch (m_options.mode) {
    case BatchTagMode::Add: return QStringLiteral("일괄-태그 추가 완료");
    case BatchTagMode::Copy: return QStringLiteral("일괄-부분복사완료");
    case BatchTagMode::Modify: return QStringLiteral("일괄-부분수정완료");
    case BatchTagMode::Delete: return QStringLiteral("일괄-(부분)삭제완료");
    case BatchTagMode::Dls: return QStringLiteral("DLS 변환완료");
    case BatchTagMode::None: break;
    }
    return {};
}

void BatchTagEdit::apply(BatchItem &item) const
{
    switch (m_options.mode) {
    case BatchTagMode::Add:
        editMarcLines(item, [this](QStringList &lines) { add(lines); });
        break;
    case BatchTagMode::Copy: {
        // The source value is looked up in the whole record text, while the target is changed in
        // the split lines; both are therefore handed over.
        const QString text = item.text;
        editMarcLines(item, [&](QStringList &lines) { copy(text, lines); });
        break;
    }
    case BatchTagMode::Modify:
        editMarcLines(item, [this](QStringList &lines) { modify(lines); });
        break;
    case BatchTagMode::Delete:
        editMarcLines(item, [this](QStringList &lines) { remove(lines); });
        break;
    case BatchTagMode::Dls:
        dls(item);
        break;
    case BatchTagMode::None:
        break;
    }
}

void BatchTagEdit::add(QStringList &lines) const
{
    // No test for a line with the same tag is made here, so adding does not depend on whether the
    // record already has that field.
    insertLineByTag(lines, newLine(m_sourceTag, m_sourceInd, m_sourceContent), kBatchLineOrder);
}

void BatchTagEdit::copy(const QString &text, QStringList &lines) const
{
    // There are three outcomes once a value is found. The first target line holding the subfield
    // gets the new value; with no line of the target tag a new one is inserted, as "246  $aTitle%"
    // for blank indicators; and when the tag is present but the subfield is not, the record stays
    // unchanged.
    const QString code = QString(m_sourceContent).remove(u'$');
    const QString value = StrTrim(subfieldValue(text, m_sourceTag, code, false));
    if (value.isEmpty())
        return;
    const QChar target = m_targetContent.at(1);
    bool hasTag = false;
    for (QString &line : lines) {
        if (!tagIs(line, m_targetTag))
            continue;
        hasTag = true;
        const SubfieldSpan span = subfieldInData(line, target);
        if (!span.found())
            continue;
        // Only the target subfield's own value is replaced: the rest of the line stays as it was.
        line.replace(span.begin, span.end - span.begin, value);
        return;
    }
    if (!hasTag)
        insertLineByTag(lines, newLine(m_targetTag, m_targetInd, m_targetContent + value), kBatchLineOrder);
}

void BatchTagEdit::modify(QStringList &lines) const
{
    // A record that already has a line of the target tag is left alone for these three, so the
    // move cannot give it a second one. Other target tags may repeat.
    const bool oneOnly = m_targetTag == u"100" || m_targetTag == u"110" || m_targetTag == u"111";
    if (oneOnly)
        for (const QString &line : std::as_const(lines))
            if (tagIs(line, m_targetTag))
                return;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!tagIs(lines[i], m_sourceTag))
            continue;
        // The source tag decides how much is dropped in front and the target tag what is put
        // there. Moving "7001 $aName%" to 100 with indicators "1" and blank keeps "$aName%" and
        // gives "1001 $aName%".
        const QString body = lines[i].mid(qMin(dataStart(m_sourceTag), lines[i].size()));
        const QString moved = m_targetTag + (isControlTag(m_targetTag) ? QString() : m_targetInd) + body;
        // The line is taken out before it goes in at its new tag's place. The loop has to end
        // here, as the index no longer fits the list; later lines of the source tag stay as they
        // are.
        lines.removeAt(i);
        insertLineByTag(lines, moved, kBatchLineOrder);
        return;
    }
}

void BatchTagEdit::remove(QStringList &lines) const
{
    if (!m_options.partial) {
        // Walking backwards keeps the indexes of the lines still to be visited valid after a
        // removal.
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (tagIs(lines[i], m_sourceTag))
                lines.removeAt(i);
        return;
    }
    // The cut runs from the typed text to the next "$", so "$b" alone removes that subfield with
    // its value. In "24510$aTitle $bSub /$dKim%" the cut stops before " /" and also takes the
    // blank in front of "$b", leaving "24510$aTitle /$dKim%".
    const QString &part = m_sourceContent;
    const qsizetype start = dataStart(m_sourceTag);
    for (QString &line : lines) {
        if (!tagIs(line, m_sourceTag))
            continue;
        qsizetype m;
        // Each pass cuts at least the match itself, so the loop ends.
        while ((m = line.indexOf(part, qMin(start, line.size()))) >= 0) {
            const qsizetype after = m + part.size();
            qsizetype end = line.indexOf(u'$', after);
            if (end < 0) {
                // The typed text may itself include the terminator, and the content end then lies
                // before the match's end; qMax keeps the cut from being shorter than the match.
                end = qMax(after, fieldContentEnd(line)); // the last subfield: up to the terminator
            } else {
                // The next subfield keeps the mark that stands before it (" /$d").
                qsizetype k = end;
                // k steps back over blanks, then one mark, then the blanks before that mark. It
                // does not pass the end of the match, so a mark that was typed as part of the text
                // is removed with it.
                while (k > after && line[k - 1] == u' ')
                    --k;
                if (k > after && isIsbdMark(line[k - 1])) {
                    --k;
                    while (k > after && line[k - 1] == u' ')
                        --k;
                    end = k;
                }
            }
            // The kept mark brings its own blanks: those before the cut would double them.
            if (end < line.size() && line[end] == u' ')
                while (m > start && line[m - 1] == u' ')
                    --m;
            line.remove(m, end - m);
        }
    }
}

// With class number 813.7, "090  $a810$bK12$c2%" is first reduced to "090  $c2%" and then becomes
// "090  $a813.7$c2%". The author mark is gone and the volume stays, and the cells are set to
// match.
void BatchTagEdit::dls(BatchItem &item) const
{
    const QString k = dlsClassNumber(item.cells.value(0));
    editMarcLines(item, [&](QStringList &lines) {
        for (const QStringView tag : {QStringView(u"001"), QStringView(u"007"), QStringView(u"090")}) {
            for (qsizetype i = lines.size() - 1; i >= 0; --i) {
                if (!tagIs(lines[i], tag))
                    continue;
                // Only a 090 line with a "$c" survives, and it keeps its tag, indicators and
                // everything from "$c" on. Lines of 001 and 007, and a 090 without a volume, are
                // removed whole.
                const qsizetype c = tag == u"090" ? lines[i].indexOf(QLatin1String("$c"), 5) : -1;
                if (c >= 0)
                    lines[i] = lines[i].left(5) + lines[i].mid(c);
                else
                    lines.removeAt(i);
            }
        }
        bool has090 = false;
        // The scan stops at the first tag of 090 or above and so counts on the numbered lines
        // being in ascending order. Lines without a digit tag are passed over.
        for (const QString &line : std::as_const(lines)) {
            if (!hasDigitTag(line))
                continue;
            const int cmp = QStringView(line).left(3).compare(u"090");
            if (cmp >= 0) {
                has090 = cmp == 0;
                break;
            }
        }
        if (!has090)
            insertLineByTag(lines, QStringLiteral("090  $a%"), kBatchLineOrder);
        for (QString &line : lines) {
            if (!tagIs(line, u"090"))
                continue;
            // The line inserted above already has an empty "$a", and the number goes right behind
            // it: "090  $a%" becomes "090  $a813.7%". A line cut down to its "$c" has none, so
            // "$a" and the number are put in front. Only the first 090 line is filled.
            const qsizetype a = line.indexOf(QLatin1String("$a"), qMin<qsizetype>(5, line.size()));
            if (a >= 0)
                line.insert(a + 2, k);
            else
                line.insert(qMin<qsizetype>(5, line.size()), QStringLiteral("$a") + k);
            break;
        }
    });
    // The call-number cells follow the 090 line as it now is.
    QString classNo = k, authorMark, volume;
    for (const QString &line : splitMarcLines(item.text)) {
        if (tagIs(line, u"090")) {
            authorMark = subfieldText(line, u'b');
            volume = subfieldText(line, u'c');
            break;
        }
    }
    const std::pair<int, QString> cells[] = {{mgcClassNo, classNo}, {mgcAuthorMark, authorMark}, {mgcVolume, volume}};
    // The offset of one skips the KDC at index 0. A cell is written only when its value differs,
    // and that flags the row even if its MARC text came out the same.
    for (int i = 0; i < 3; ++i) {
        if (item.cells.value(i + 1) != cells[i].second) {
            item.cellWrites.append(cells[i]);
            item.changed = true;
        }
    }
}

// --- spacing and punctuation ---

namespace {

// The option's mark number indexes this table, and the check's upper bound of 7 is its length;
// both have to change together.
const QString kMarks[] = {QStringLiteral(","), QStringLiteral("."), QStringLiteral(":"), QStringLiteral(";"),
                          QStringLiteral("/"), QStringLiteral("+"), QStringLiteral("=")};

// The tag of a line for these runs: its first three characters once blanks are trimmed.
QStringView spacingTag(const QString &line)
{
    QStringView v(line);
    while (!v.isEmpty() && v.front().unicode() <= 0x20)
        v = v.mid(1);
    v = v.left(3);
    while (!v.isEmpty() && v.back().unicode() <= 0x20)
        v.chop(1);
    return v;
}

// A closing bracket counts as the end of a number so that a bracketed page count such as "[250]p"
// is recognised.
bool endsNumber(QChar c)
{
    return isDigit(c) || c == u']';
}

// A page or size unit of 300: the unit right after a number ("250p") or one blank after it
// ("250 p"), not the start of a word ("maps", "pamphlet"). `dotted`: followed by ".".
struct UnitHit {
    qsizetype at;   // the unit's first character
    bool spaced;    // one blank between number and unit
};

// In "maps, 250 p." the first "p" is refused because a letter follows, and the second is a spaced
// hit since a blank and a digit stand before it. A plain search finds dotted units as well, as a
// "." is not a letter; the dotted search finds nothing else.
QList<UnitHit> unitHits(const QString &line, const QString &unit, bool dotted)
{
    QList<UnitHit> hits;
    for (qsizetype i = line.indexOf(unit); i >= 0; i = line.indexOf(unit, i + unit.size())) {
        const qsizetype next = i + unit.size();
        if (dotted) {
            if (next >= line.size() || line[next] != u'.')
                continue;
        } else if (next < line.size() && isAsciiLetter(line[next])) {
            continue;
        }
        if (i >= 1 && endsNumber(line[i - 1]))
            hits.append({i, false});
        else if (i >= 2 && line[i - 1] == u' ' && endsNumber(line[i - 2]))
            hits.append({i, true});
    }
    return hits;
}

bool anyHit(const QList<UnitHit> &hits, bool spaced)
{
    for (const UnitHit &h : hits)
        if (h.spaced == spaced)
            return true;
    return false;
}

// Removes (from the right, so positions hold) the hits of one form with their blank and dot.
void removeHits(QString &line, const QList<UnitHit> &hits, bool spaced, qsizetype length)
{
    for (qsizetype n = hits.size() - 1; n >= 0; --n)
        if (hits[n].spaced == spaced)
            line.remove(hits[n].at - (spaced ? 1 : 0), length + (spaced ? 1 : 0));
}

void spaceUnit(QString &line, const QString &unit, bool space)
{
    const QList<UnitHit> hits = unitHits(line, unit, false);
    // Adding is all or nothing: one unit already spaced leaves the line alone, otherwise "250p"
    // becomes "250 p" at every hit. Removing has no such guard and closes up just the spaced hits.
    // Both go from the right so that earlier positions hold.
    if (space) {
        if (!anyHit(hits, false) || anyHit(hits, true))
            return;
        for (qsizetype n = hits.size() - 1; n >= 0; --n)
            line.insert(hits[n].at, u' ');
    } else {
        for (qsizetype n = hits.size() - 1; n >= 0; --n)
            if (hits[n].spaced)
                line.remove(hits[n].at - 1, 1);
    }
}

// Drops the first form of the unit the line holds: " p.", " p", "p.", "p" (cm: " cm", "cm").
void deleteUnit(QString &line, const QString &unit, bool withDot)
{
    const QList<UnitHit> dotted = withDot ? unitHits(line, unit, true) : QList<UnitHit>();
    const QList<UnitHit> plain = unitHits(line, unit, false);
    // Within each spacing the dotted form is tried before the plain one, because a plain hit also
    // matches "p." and would leave the stop behind. One form is dropped per call: "250 p., 30p"
    // becomes "250, 30p".
    if (anyHit(dotted, true))
        removeHits(line, dotted, true, unit.size() + 1);
    else if (anyHit(plain, true))
        removeHits(line, plain, true, unit.size());
    else if (anyHit(dotted, false))
        removeHits(line, dotted, false, unit.size() + 1);
    else if (anyHit(plain, false))
        removeHits(line, plain, false, unit.size());
}

// "." after the first page (or volume) unit of a line that has none dotted.
void stopUnit(QString &line, const QString &unit)
{
    if (!unitHits(line, unit, true).isEmpty())
        return;
    const QList<UnitHit> hits = unitHits(line, unit, false);
    if (!hits.isEmpty())
        line.insert(hits.first().at + unit.size(), u'.');
}

// The mark that stands before the "$" at `at`, blanks passed over; null when none.
QChar markBefore(const QString &line, qsizetype at)
{
    qsizetype k = at;
    while (k > 0 && line[k - 1] == u' ')
        --k;
    return k > 0 ? line[k - 1] : QChar();
}

// Every "$" + code of the line except the line's first subfield (nothing stands before that one).
QList<qsizetype> laterSubfields(const QString &line, QChar code)
{
    QList<qsizetype> at;
    // The first "$" of the line is left out whatever its code, so a field that opens with the
    // wanted subfield gets no mark between indicators and data.
    const qsizetype first = line.indexOf(u'$');
    const QChar needle[2] = {QChar(u'$'), code};
    const QStringView n(needle, 2);
    for (qsizetype i = line.indexOf(n); i >= 0; i = line.indexOf(n, i + 2))
        if (i != first)
            at.append(i);
    return at;
}

void addPair(QString &line, QChar mark, QChar code)
{
    // With ":" and "b", "24510$aTitle$bSub%" becomes "24510$aTitle:$bSub%". If even one of these
    // subfields already has the mark, none is added to the others. Inserting from the last
    // position back keeps the earlier ones right.
    const QList<qsizetype> at = laterSubfields(line, code);
    for (qsizetype i : at)
        if (markBefore(line, i) == mark) // " : $b" written by the blanks run counts too
            return;
    for (qsizetype n = at.size() - 1; n >= 0; --n)
        line.insert(at[n], mark);
}

struct PairList {
    const char16_t *tag;
    const char16_t *pairs; // mark, code, mark, code ...
};
// Each string is read two characters at a time: ":b;c+e" puts ":" before $b, ";" before $c and "+"
// before $e. Its length must be even, or the reading loop would step over the terminating null.
constexpr PairList kPairs[] = {
    {u"020", u":c"},
    {u"100", u"=h,c,d,e,g"},
    {u"110", u".b"},
    {u"245", u"=x:b:c.n,p/d"},
    {u"250", u"/b"},
    {u"260", u":b,c"},
    {u"300", u":b;c+e"},
    {u"440", u".n,p,x;v"},
    {u"700", u",d"},
    {u"710", u".b"},
};

void punctuate(QString &line)
{
    const QStringView tag = spacingTag(line);
    for (const PairList &p : kPairs) {
        if (tag != QStringView(p.tag))
            continue;
        for (const char16_t *c = p.pairs; *c; c += 2)
            addPair(line, QChar(c[0]), QChar(c[1]));
        if (tag == u"245") {
            // Every later "$e" gets ";" unless ";" or "," stands before it.
            const QList<qsizetype> at = laterSubfields(line, u'e');
            // Unlike the pairs above, each "$e" is judged by itself, so one that already has a
            // mark does not keep the others from getting theirs.
            for (qsizetype n = at.size() - 1; n >= 0; --n) {
                const QChar before = markBefore(line, at[n]);
                if (before != u';' && before != u',')
                    line.insert(at[n], u';');
            }
        }
        return;
    }
}

} // namespace

BatchSpacingEdit::BatchSpacingEdit(BatchSpacingOptions options)
    : m_options(std::move(options)), m_tag(StrTrim(m_options.tag))
{
}

QString BatchSpacingEdit::check() const
{
    // Only these two runs depend on a typed or chosen value; the others act on fixed tags or do
    // nothing when their switches are off.
    if (m_options.run == BatchSpacingRun::MarkBlanks && (m_options.mark < 0 || m_options.mark >= 7))
        return kBatchNoMark;
    if (m_options.run == BatchSpacingRun::FullStop && m_tag.size() != 3)
        return kBatchBadTag;
    return {};
}

void BatchSpacingEdit::applyLine(QString &line) const
{
    const BatchSpacingOptions &o = m_options;
    switch (o.run) {
    case BatchSpacingRun::MarkBlanks: {
        const QString &m = kMarks[o.mark];
        const QString joined = m + kDollar, after = m + QStringLiteral(" $"), before = u' ' + m + kDollar;
        // The guards look at the whole line: one spaced mark keeps the line as it is.
        if (o.removeBlanks) {
            // The blank after the mark has to go first. " : $" then becomes " :$", which the
            // second step can find and reduce to ":$"; in the other order the second pattern would
            // not yet be in the line.
            if (o.blankAfter && line.contains(after))
                line = StrReplaceAll(line, after, joined);
            if (o.blankBefore && line.contains(before))
                line = StrReplaceAll(line, before, joined);
        } else {
            // The blank before comes first when adding: "Title:$b" becomes "Title :$b", which
            // still holds ":$" for the next step to turn into "Title : $b". Adding the blank after
            // the mark first would break up ":$", and the other blank would not be added.
            if (o.blankBefore && !line.contains(before) && line.contains(joined))
                line = StrReplaceAll(line, joined, before);
            if (o.blankAfter && !line.contains(after) && line.contains(joined))
                line = StrReplaceAll(line, joined, after);
        }
        break;
    }
    case BatchSpacingRun::FullStop: {
        if (spacingTag(line) != m_tag)
            break;
        // The stop belongs at the end of the content, in front of the terminator, so "Title%"
        // becomes "Title.%". A line already in the wanted state is not touched, and removing takes
        // off one stop only.
        const qsizetype end = fieldContentEnd(line);
        const bool stopped = end > 0 && line[end - 1] == u'.';
        if (o.addStop && !stopped)
            line.insert(end, u'.');
        else if (!o.addStop && stopped)
            line.remove(end - 1, 1);
        break;
    }
    case BatchSpacingRun::Units300:
        if (spacingTag(line) != u"300")
            break;
        spaceUnit(line, QStringLiteral("p"), o.spaceUnits);
        spaceUnit(line, QStringLiteral("cm"), o.spaceUnits);
        break;
    case BatchSpacingRun::Spacing653: {
        if (spacingTag(line) != u"653" || o.spacing653 == 0)
            break;
        const QString t = StrTrim(line);
        // Seven characters cover the tag, the indicators and the first "$a", which keeps that
        // first subfield out of the spacing. For choice 1, "653  $aA$aB%" splits into "653  $a"
        // and "A$aB%" and comes out as "653  $aA $aB%".
        const QString head = StrLeftWhole(t, 7);
        QString body = t.mid(head.size());
        if (o.spacing653 == 1) {
            body = StrReplaceAll(body, QStringLiteral("  $a"), QStringLiteral(" $a"));
            body = StrReplaceAll(body, QStringLiteral("$a"), QStringLiteral(" $a"));
        } else {
            // Two passes are needed, since the first closes up two blanks and the second the
            // single ones that remain.
            body = StrReplaceAll(body, QStringLiteral("  $a"), QStringLiteral("$a"));
            body = StrReplaceAll(body, QStringLiteral(" $a"), QStringLiteral("$a"));
        }
        line = head + body;
        break;
    }
    case BatchSpacingRun::DeleteUnits300:
        if (spacingTag(line) != u"300")
            break;
        if (o.deletePage)
            deleteUnit(line, QStringLiteral("p"), true);
        // The size unit is dropped without looking for a stop, so "23 cm." becomes "23." while
        // "250 p." loses its stop with the unit.
        if (o.deleteSize)
            deleteUnit(line, QStringLiteral("cm"), false);
        break;
    case BatchSpacingRun::Punctuation:
        if (o.punctuation)
            punctuate(line);
        break;
    }
}

void BatchSpacingEdit::apply(BatchItem &item) const
{
    editMarcLines(item, [this](QStringList &lines) {
        if (m_options.run == BatchSpacingRun::Punctuation && m_options.unitStop300) {
            // Only the first 300 line gets its stops, one for pages and one for volumes, whereas
            // the run below goes over every line and each case picks out its own tag.
            for (QString &line : lines) {
                if (spacingTag(line) == u"300") {
                    stopUnit(line, QStringLiteral("p"));
                    stopUnit(line, QStringLiteral("v"));
                    break;
                }
            }
        }
        for (QString &line : lines)
            applyLine(line);
    });
}

} // namespace mossbank
