#include "core/author_mark.h"

#include "core/marc_record.h"
#include "core/marc_text_lines.h"
#include "core/string_helpers.h"

namespace mossbank {

namespace {

constexpr AuthorCodeTable kComboTables[] = {
    AuthorCodeTable::LeeJaeShul2, AuthorCodeTable::LeeJaeShul5, AuthorCodeTable::LeeJaeShul6,
    AuthorCodeTable::JangIlSe,    AuthorCodeTable::Cutter,      AuthorCodeTable::Orient,
};

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// Cutter-Sanborn wants a Latin name, the Korean tables any other.
bool qualifies(QChar c, bool cutter)
{
    return isAsciiLetter(c) == cutter;
}

// The name an added-entry line gives: the text after its first "$a" up to the next "$" or the
// field's trailing marks; "" when the line has no "$a", nothing after it, or a first character
// of the wrong kind.
QString addedEntryName(const QString &line, bool cutter)
{
    const qsizetype at = line.indexOf(u"$a");
    if (at < 0)
        return QString();
    const qsizetype begin = at + 2;
    const qsizetype end = fieldContentEnd(line);
    if (begin >= end || !qualifies(line[begin], cutter))
        return QString();
    const qsizetype next = line.indexOf(u'$', begin);
    const qsizetype stop = next >= 0 && next < end ? next : end;
    return line.mid(begin, stop - begin);
}

// "$", "%" and "&" are MARC text's own marks: inside 090 $b they would end the subfield, the
// field or the record, and every later run would find a shorter old mark and add to the line.
bool isMarcMark(QChar c)
{
    return c == u'$' || c == u'%' || c == u'&';
}

QString withoutMarcMarks(QString s)
{
    s.removeIf(isMarcMark);
    return s;
}

// The old value of 090 $b: up to the next "$" or "%", or a "&" that ends the line. A "&" inside
// the field is a leftover of an older mark and goes with it.
SubfieldSpan oldMarkSpan(QStringView line)
{
    SubfieldSpan span = findSubfieldSpan(line, u'b');
    if (!span.found())
        return span;
    qsizetype end = span.begin;
    while (end < line.size() && line[end] != u'$' && line[end] != u'%' && !(line[end] == u'&' && end + 1 == line.size()))
        ++end;
    span.end = end;
    return span;
}

QString chooseName(const TMARC &record, const QStringList &lines, bool cutter, bool editor)
{
    bool addedSeen = false;
    for (const QString &line : lines) {
        const QStringView tag = QStringView(line).left(3);
        if (tag == u"100" || tag == u"110" || tag == u"111") {
            const QString value = StrTrim(record.GetTagItem(tag.toString(), QStringLiteral("a"), false));
            if (!value.isEmpty() && qualifies(value[0], cutter))
                return value;
        } else if (tag == u"700" || (!editor && (tag == u"710" || tag == u"711"))) {
            // Only the first added entry speaks for the work.
            if (addedSeen)
                continue;
            addedSeen = true;
            const QString name = addedEntryName(line, cutter);
            if (!name.isEmpty())
                return name;
        } else if (tag == u"900") {
            const QString name = addedEntryName(line, cutter);
            if (!name.isEmpty())
                return name;
        }
    }
    return QString();
}

} // namespace

QString authorCodeTableName(AuthorCodeTable table)
{
    switch (table) {
    case AuthorCodeTable::LeeJaeShul2:
        return QStringLiteral("LEEJAESHUL2_AUTHORCODE");
    case AuthorCodeTable::LeeJaeShul5:
        return QStringLiteral("LEEJAESHUL5_AUTHORCODE");
    case AuthorCodeTable::LeeJaeShul6:
        return QStringLiteral("LEEJAESHUL6_AUTHORCODE");
    case AuthorCodeTable::JangIlSe:
        return QStringLiteral("JANGILSE_AUTHORCODE");
    case AuthorCodeTable::Cutter:
        return QStringLiteral("CARTER_AUTHORCODE");
    case AuthorCodeTable::Orient:
        return QStringLiteral("ORIENT_AUTHORCODE");
    case AuthorCodeTable::FirstChar:
        return QStringLiteral("FIRST_CHAR_AUTHORCODE");
    }
    return QString();
}

bool authorCodeTableOfIndex(int index, AuthorCodeTable *table)
{
    if (index < 0 || index >= int(std::size(kComboTables)))
        return false;
    *table = kComboTables[index];
    return true;
}

AuthorCodeLookup JangAuthorCode(AuthorCodeSource &source, const QString &name)
{
    return source.nearestCode(AuthorCodeTable::JangIlSe, name);
}

AuthorCodeLookup OrientAuthorCode(AuthorCodeSource &source, const QString &name)
{
    return source.nearestCode(AuthorCodeTable::Orient, name);
}

AuthorCodeLookup CutterAuthorCode(AuthorCodeSource &source, const QString &name)
{
    AuthorCodeLookup lookup = source.nearestCode(AuthorCodeTable::Cutter, name);
    lookup.code = StrTrim(lookup.code);
    return lookup;
}

QString codePointAt(QStringView text, int index)
{
    qsizetype i = 0;
    for (int n = 0; i < text.size(); ++n) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (n == index)
            return text.mid(i, width).toString();
        i += width;
    }
    return QString();
}

QString authorMarkFallbackLetter(const QString &c)
{
    const QString t = StrTrim(c);
    if (t.size() != 1)
        return t;
    const char16_t u = t[0].unicode();
    if (u >= u'0' && u <= u'9') {
        // Initial consonant of the digit's Korean reading (영, 일, 이, 삼, 사, 오, 육, 칠, 팔, 구).
        static constexpr char16_t kDigits[] = u"ㅇㅇㅇㅅㅅㅇㅇㅊㅍㄱ";
        return QString(QChar(kDigits[u - u'0']));
    }
    if (u >= 0xAC00 && u <= 0xD7A3) {
        // A syllable stands for its initial consonant, as the table's own rows do.
        static constexpr char16_t kInitials[] = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
        return QString(QChar(kInitials[(u - 0xAC00) / 588]));
    }
    return t;
}

AuthorCodeLookup firstCharAuthorCode(AuthorCodeSource &source, const QString &c)
{
    if (c.isEmpty())
        return {};
    AuthorCodeLookup lookup = source.codeOf(AuthorCodeTable::FirstChar, c);
    if (!lookup.ok)
        return lookup;
    if (lookup.code.isEmpty())
        lookup.code = authorMarkFallbackLetter(c);
    return lookup;
}

QString authorMarkName(const QString &marcText, AuthorCodeTable table, AuthorMarkForm form)
{
    return chooseName(TMARC(marcText), splitMarcLines(marcText), table == AuthorCodeTable::Cutter,
                      form == AuthorMarkForm::Editor);
}

QString cleanAuthorName(const QString &name, AuthorCodeTable table, AuthorMarkForm form)
{
    QString s = withoutMarcMarks(name);
    s = StrTrimLeadingChar(s, u' ');
    s.remove(u',');
    if (table == AuthorCodeTable::Cutter) {
        // Surname, one blank and the first initial.
        const qsizetype blank = s.indexOf(u' ');
        if (blank >= 0)
            s = s.left(blank + 1) + codePointAt(QStringView(s).mid(blank + 1), 0);
    } else if (form == AuthorMarkForm::List) {
        s.remove(u' ');
    }
    return s;
}

QString authorMarkTitle(const QString &title245a)
{
    QString s = StrTrim(withoutMarcMarks(title245a));
    s.remove(u',');
    if (s.startsWith(u'(')) {
        const qsizetype close = s.indexOf(u')');
        if (close >= 0)
            s = StrTrim(QStringView(s).mid(close + 1));
    }
    return s;
}

void writeAuthorMarkLine(QStringList &lines, const QString &mark)
{
    for (QString &line : lines) {
        if (!line.startsWith(u"090"))
            continue;
        const SubfieldSpan b = oldMarkSpan(line);
        if (b.found()) {
            // Only the old value goes: $a and $c keep every character.
            line.replace(b.begin, b.end - b.begin, mark);
        } else {
            const qsizetype c = line.indexOf(u"$c");
            line.insert(c >= 0 ? c : fieldContentEnd(line), QStringLiteral("$b") + mark);
        }
        return;
    }
    const qsizetype at = insertLineByTag(lines, QStringLiteral("090  $b") + mark + u'%');
    // A new last field takes over the record end.
    if (at > 0 && at == lines.size() - 1 && lines[at - 1].endsWith(u'&')) {
        lines[at - 1].chop(1);
        lines[at].append(u'&');
    }
}

QString writeAuthorMark(const QString &marcText, const QString &mark)
{
    QStringList lines = splitMarcLines(marcText);
    writeAuthorMarkLine(lines, mark);
    return joinMarcLines(lines);
}

AuthorMarkResult MakeAuthorMark(AuthorCodeSource &source, const QString &marcText, int tableIndex,
                                const AuthorMarkOptions &options)
{
    AuthorCodeTable table;
    if (!authorCodeTableOfIndex(tableIndex, &table)) {
        AuthorMarkResult result;
        result.marcText = marcText;
        return result;
    }

    const bool cutter = table == AuthorCodeTable::Cutter;
    const bool editor = options.form == AuthorMarkForm::Editor;
    const TMARC record(marcText);
    const QStringList lines = splitMarcLines(marcText);

    // Whole code points of the composed form: a decomposed syllable must not yield a lone jamo.
    const QString name = cleanAuthorName(chooseName(record, lines, cutter, editor).normalized(QString::NormalizationForm_C),
                                         table, options.form);
    const QString title = authorMarkTitle(
        record.GetTagItem(QStringLiteral("245"), QStringLiteral("a"), false).normalized(QString::NormalizationForm_C));
    AuthorMarkResult result = ComposeAuthorMark(source, name, title, tableIndex, options);
    result.marcText = result.status == AuthorMarkStatus::Made ? writeAuthorMark(marcText, result.mark) : marcText;
    return result;
}

AuthorMarkResult ComposeAuthorMark(AuthorCodeSource &source, const QString &name, const QString &title, int tableIndex,
                                   const AuthorMarkOptions &options)
{
    AuthorMarkResult result;
    AuthorCodeTable table;
    if (!authorCodeTableOfIndex(tableIndex, &table))
        return result;
    const bool cutter = table == AuthorCodeTable::Cutter;
    const bool editor = options.form == AuthorMarkForm::Editor;
    const QString a1 = codePointAt(name, 0);
    const QString a2 = codePointAt(name, 1);
    const QString t1 = codePointAt(title, 0);

    if (cutter && name.isEmpty())
        return result;
    // The Jang Il-se and oriental marks are read for the whole name: without one there is nothing
    // to look up, and a work mark alone would pass for an author mark.
    if ((table == AuthorCodeTable::JangIlSe || table == AuthorCodeTable::Orient) && name.isEmpty()) {
        result.status = AuthorMarkStatus::NoAuthorName;
        result.message = QStringLiteral("저자명이 없어 저자기호를 만들 수 없습니다.");
        return result;
    }

    const bool softFailure = table == AuthorCodeTable::JangIlSe || table == AuthorCodeTable::Orient;
    auto fail = [&](const AuthorCodeLookup &lookup) {
        result.status = softFailure ? AuthorMarkStatus::LookupFailed : AuthorMarkStatus::Error;
        result.message = lookup.error;
        return result;
    };

    QString work;
    if (!cutter) {
        if (!editor && options.syllableChoice == 1) {
            work = t1;
        } else {
            const AuthorCodeLookup w = firstCharAuthorCode(source, t1);
            if (!w.ok)
                return fail(w);
            work = w.code;
        }
    }

    QString mark;
    switch (table) {
    case AuthorCodeTable::LeeJaeShul2:
    case AuthorCodeTable::LeeJaeShul5:
    case AuthorCodeTable::LeeJaeShul6: {
        const AuthorCodeLookup number = source.codeOf(table, a2);
        if (!number.ok)
            return fail(number);
        if (options.trace && table == AuthorCodeTable::LeeJaeShul5) {
            // The statements as a reader would type them; the executed ones bind the keys.
            options.trace->append(QStringLiteral("select * from %1 where gubun = '%2'").arg(authorCodeTableName(table), a2));
            options.trace->append(number.code);
            options.trace->append(QStringLiteral("select gubun, code from FIRST_CHAR_AUTHORCODE where gubun = '%1'").arg(t1));
        }
        mark = a1 + (number.code.isEmpty() ? QStringLiteral("1") : number.code) + work;
        break;
    }
    case AuthorCodeTable::JangIlSe: {
        const AuthorCodeLookup first = firstCharAuthorCode(source, a1);
        if (!first.ok)
            return fail(first);
        const AuthorCodeLookup number = JangAuthorCode(source, name);
        if (!number.ok)
            return fail(number);
        mark = first.code + number.code + work;
        break;
    }
    case AuthorCodeTable::Cutter: {
        const AuthorCodeLookup number = CutterAuthorCode(source, name);
        if (!number.ok)
            return fail(number);
        mark = a1.toUpper() + number.code + t1;
        break;
    }
    case AuthorCodeTable::Orient: {
        const AuthorCodeLookup number = OrientAuthorCode(source, name);
        if (!number.ok)
            return fail(number);
        mark = a1 + number.code + work;
        break;
    }
    case AuthorCodeTable::FirstChar:
        return result;
    }

    // Table codes are data too: none of MARC text's marks may reach the line.
    mark = withoutMarcMarks(mark);
    result.status = AuthorMarkStatus::Made;
    result.mark = mark;
    return result;
}

void AuthorMarkFailures::add(const QString &message, const QString &row)
{
    if (!m_rows.contains(message))
        m_messages << message;
    m_rows[message] << row;
}

QString AuthorMarkFailures::report() const
{
    QStringList parts;
    for (const QString &message : m_messages)
        parts << message + QStringLiteral("\n(") + m_rows.value(message).join(QStringLiteral(", ")) + u')';
    return parts.join(u'\n');
}

} // namespace mossbank
