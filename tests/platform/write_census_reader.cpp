/*
 * Finds the places in C++ or SQL source text that change database rows, and returns each with its
 * path, line, enclosing function, kind of write and surrounding code. C++ text is first lexed into
 * a blanked copy of the same length plus its literals, then cut into pieces at ';', '{' and '}';
 * the literals of a piece are joined into SQL and searched with patterns. Further passes cover
 * statements grown with "+=" and uses of the shared write functions. SQL scripts are cut into
 * statements and go through the same patterns. Everything rests on offsets: an offset in a blanked
 * copy must mean the same place in the original text. Plain INSERTs are not reported, only those
 * that upsert or select.
 */
#include "tests/platform/write_census_reader.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>

namespace mossbank::test {

namespace {

struct Literal {
    int start = 0; // the opening quote
    int end = 0;   // past the closing quote
    // As spelled in the source: an escape stays two characters, so that positions in an ordinary
    // literal can be counted from its opening quote.
    QString text;
};

// The file with comments blanked and literal contents blanked (newlines kept, so offsets and lines
// stay), and the literals themselves.
struct Lexed {
    // Same length as the file. Code that searches for braces, names or calls uses this copy, so
    // words inside comments and literals cannot match.
    QString code;
    // In file order, which joinLiterals relies on when it walks the gaps between them.
    QList<Literal> literals;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// One pass over the text. Decisions are read from the untouched text and only the copy is blanked,
// so blanking never affects what is recognised next.
Lexed lexCpp(const QString &text)
{
    Lexed out;
    out.code = text;
    QString &code = out.code;
    const int n = text.size();
    auto blank = [&](int from, int to) {
        for (int i = from; i < to && i < n; ++i)
            if (code[i] != u'\n')
                code[i] = u' ';
    };
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            // The newline itself stays outside the comment. A comment on the last line has none
            // and runs to the end of the text.
            int e = text.indexOf(u'\n', i);
            if (e < 0)
                e = n;
            blank(i, e);
            i = e;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            int e = text.indexOf(QStringLiteral("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            blank(i, e);
            i = e;
        } else if (c == u'"') {
            // A raw literal: R"delim( ... )delim".
            if (i > 0 && text[i - 1] == u'R' && (i < 2 || !isWordChar(text[i - 2]) || text[i - 2] == u'u' || text[i - 2] == u'8' || text[i - 2] == u'L')) {
                // Escapes mean nothing in a raw literal, so the end is found by its delimiter
                // alone. For R"x(ab)x" the quote is at 1 and the parenthesis at 3; the closing
                // text )x" is found at 6, so the end is 9 and the content is the two characters
                // from 4.
                const int open = text.indexOf(u'(', i);
                const QString delim = text.mid(i + 1, open - i - 1);
                const QString close = u')' + delim + u'"';
                int e = text.indexOf(close, open);
                e = e < 0 ? n : e + close.size();
                out.literals.append({i, e, text.mid(open + 1, e - close.size() - open - 1)});
                // The two quotes stay; the delimiter and its parentheses go, so they cannot upset
                // the parenthesis counts made later.
                blank(i + 1, e - 1);
                i = e;
                continue;
            }
            int j = i + 1;
            QString body;
            // Stopping at a newline keeps a stray quote, as in a preprocessor message, from
            // swallowing the rest of the file.
            while (j < n && text[j] != u'"' && text[j] != u'\n') {
                // Both characters are taken together, so an escaped quote does not end the
                // literal.
                if (text[j] == u'\\' && j + 1 < n) {
                    body += text.mid(j, 2);
                    j += 2;
                    continue;
                }
                body += text[j++];
            }
            const int e = qMin(j + 1, n);
            out.literals.append({i, e, body});
            blank(i + 1, e - 1);
            i = e;
        } else if (c == u'\'') {
            // A digit separator (1'000) or a character literal.
            int t = i;
            // The word before the quote decides. In 1'000 it starts with a digit, so only the
            // quote is stepped over; in u'a' it starts with a letter, so a character literal
            // follows.
            while (t > 0 && isWordChar(text[t - 1]))
                --t;
            if (t < i && text[t].isDigit()) {
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < n && text[j] != u'\'' && text[j] != u'\n')
                j += text[j] == u'\\' ? 2 : 1;
            // A character literal is blanked but not recorded, since it is not statement text.
            // Left in place, a '{' or ';' in quotes would be taken for a brace or a cut point.
            blank(i + 1, j);
            i = qMin(j + 1, n);
        } else {
            ++i;
        }
    }
    return out;
}

// SQL: "--" and "/* */" comments blanked; quoted texts stay.
QString lexSql(const QString &text)
{
    // Characters are replaced one for one and newlines are kept, so positions found in the result
    // hold for the original script.
    QString code = text;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            // Quoted text is data, never a statement.
            int j = i + 1;
            // A doubled quote needs no case of its own: 'a''b' reads as two quoted runs side by
            // side, and both are blanked.
            while (j < n && text[j] != c)
                j += text[j] == u'\\' ? 2 : 1;
            // The contents of single and double quotes are blanked and the marks kept. Backtick
            // contents stay readable, because they are names the table patterns have to match.
            for (int k = i + 1; k < j && k < n; ++k)
                if (code[k] != u'\n' && c != u'`')
                    code[k] = u' ';
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            int e = text.indexOf(u'\n', i);
            e = e < 0 ? n : e;
            for (int k = i; k < e; ++k)
                code[k] = u' ';
            i = e;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            int e = text.indexOf(QStringLiteral("*/"), i + 2);
            e = e < 0 ? n : e + 2;
            for (int k = i; k < e; ++k)
                if (code[k] != u'\n')
                    code[k] = u' ';
            i = e;
        } else {
            ++i;
        }
    }
    return code;
}

// Lines count from 1. Newlines survive lexing, so the offset may come from the original text or
// from its blanked copy.
int lineOf(const QString &text, int offset)
{
    return int(QStringView(text).left(offset).count(u'\n')) + 1;
}

// Each function body of the file: [open brace, close brace) and its name, "Class::name" as its
// definition writes it. A lambda or a block inside a function belongs to that function.
struct FunctionSpan {
    int begin = 0;
    // Past the closing brace. Until that brace is seen it is the end of the text, so an unclosed
    // body reaches to the end of the file.
    int end = 0;
    QString name;
};

// Decides at each '{' from the header before it, the text since the last ';', '{' or '}'. A header
// with a parenthesis and a usable name in front opens a function; a namespace or class has no
// parenthesis and is only put on the stack, so methods written inside it are still found.
QList<FunctionSpan> functionsOf(const QString &code)
{
    static const QRegularExpression nameBeforeParen(QStringLiteral("((?:\\w+\\s*::\\s*)*~?\\w+)\\s*$"));
    static const QRegularExpression notFunctions(QStringLiteral("^(if|for|while|switch|catch|return)$"));
    QList<FunctionSpan> spans;
    struct Open {
        bool function;
        int index;
    };
    QList<Open> stack;
    int functionDepth = 0; // open braces inside the current function, the body's own included
    int last = 0;          // past the last ';', '{' or '}'
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'{') {
            bool isFunction = false;
            QString name;
            // Inside a function no header is examined, which is why lambdas, loops and local types
            // do not get spans of their own.
            if (functionDepth == 0) {
                const QString header = code.mid(last, i - last);
                int depth = 0;
                int paren = -1;
                for (int k = 0; k < header.size(); ++k) {
                    // Only the first outermost parenthesis counts. In "Foo::Foo(int a) : x(a)"
                    // that gives Foo::Foo and not the initialiser x.
                    if (header[k] == u'(' && depth++ == 0 && paren < 0)
                        paren = k;
                    else if (header[k] == u')')
                        --depth;
                }
                if (paren >= 0) {
                    const QString before = header.left(paren);
                    // For a lambda held in a variable, as in "const auto add = [](int a) {", the
                    // name is what stands before the '=', here add.
                    const int eq = before.indexOf(u'=');
                    const auto m = nameBeforeParen.match(eq >= 0 ? before.left(eq) : before);
                    if (m.hasMatch() && !notFunctions.match(m.captured(1)).hasMatch()) {
                        isFunction = true;
                        // Spaces around "::" are dropped, so that "A :: f" and "A::f" give the
                        // same name.
                        name = m.captured(1).remove(QRegularExpression(QStringLiteral("\\s+")));
                    }
                }
            }
            if (isFunction) {
                spans.append({i, int(code.size()), name});
                stack.append({true, int(spans.size()) - 1});
                functionDepth = 1;
            } else {
                // Plain braces go on the stack as well. Without them the first inner '}' would be
                // taken for the end of the function.
                stack.append({false, -1});
                if (functionDepth > 0)
                    ++functionDepth;
            }
            last = i + 1;
        } else if (c == u'}') {
            // A closing brace with nothing open is passed over.
            if (!stack.isEmpty()) {
                const Open top = stack.takeLast();
                if (top.function) {
                    spans[top.index].end = i + 1;
                    functionDepth = 0;
                } else if (functionDepth > 0) {
                    --functionDepth;
                }
            }
            last = i + 1;
        } else if (c == u';') {
            last = i + 1;
        }
    }
    return spans;
}

// Both ends are strict. A piece that starts just after the '{' is inside, and one that starts just
// after the '}' is outside. The pointer leads into the list passed in, so it is valid only while
// that list lives unchanged, and callers compare pointers to tell whether two offsets share a
// function.
const FunctionSpan *functionAt(const QList<FunctionSpan> &spans, int offset)
{
    for (const FunctionSpan &f : spans)
        if (offset > f.begin && offset < f.end)
            return &f;
    return nullptr;
}

// A write found in SQL text: its kind with table, and where the keyword is in that text.
struct SqlWrite {
    // An offset in the searched SQL, not in the file. The callers translate it.
    int at = 0;
    QString what;
};

QList<SqlWrite> writesInSql(const QString &sql)
{
    // A table, also named with its database ("db.T", "`db`.`T`").
    static const QString name = QStringLiteral("(?:[A-Za-z_][A-Za-z0-9_$]*|%[0-9a-z]+|`[^`]+`)");
    // Besides plain and backtick names this takes placeholders: %1 from a text completed with arg,
    // and the %v that joinLiterals puts in for a variable. Such a write is reported as "update
    // %v".
    static const QString table = QStringLiteral("((?:") + name + QStringLiteral("\\s*\\.\\s*)?") + name + QStringLiteral(")");
    // The word alone proves little, so the name must be followed by a space, comma, parenthesis or
    // the end, and the loop below also asks for a SET.
    static const QRegularExpression update(
        QStringLiteral("\\bupdate\\s+(?:low_priority\\s+|ignore\\s+)*") + table + QStringLiteral("(?=[\\s,)]|$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression set(QStringLiteral("\\bset\\b"), QRegularExpression::CaseInsensitiveOption);
    // A SET clause held in a variable: the table followed by what the code names.
    static const QRegularExpression heldSet(QStringLiteral("^\\s*%v\\b"));
    // Matched against the text before the word, up to its very end. It rules out "select ... for
    // update" and "on duplicate key update", where no UPDATE statement starts.
    static const QRegularExpression notAnUpdate(QStringLiteral("\\b(for|key|lock\\s+in\\s+share\\s+mode|share)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QString mods = QStringLiteral("(?:low_priority\\s+|quick\\s+|ignore\\s+)*");
    static const QRegularExpression remove(QStringLiteral("\\bdelete\\s+") + mods + QStringLiteral("from\\s+") + table,
                                           QRegularExpression::CaseInsensitiveOption);
    // The tables a DELETE of several names before FROM ("delete a, b from A a join B b"), or
    // between FROM and USING ("delete from A, B using A join B").
    static const QString target = QStringLiteral("(?:") + name + QStringLiteral("\\s*\\.\\s*)?") + name + QStringLiteral("(?:\\.\\*)?");
    static const QString targets = QStringLiteral("(") + target + QStringLiteral("(?:\\s*,\\s*") + target + QStringLiteral(")*)");
    static const QRegularExpression removeNamed(QStringLiteral("\\bdelete\\s+") + mods + targets + QStringLiteral("\\s+from\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression removeUsing(QStringLiteral("\\bdelete\\s+") + mods + QStringLiteral("from\\s+") + targets +
                                                    QStringLiteral("\\s+using\\s+"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression clauseEnd(QStringLiteral("\\b(where|order|limit)\\b|;"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression insert(QStringLiteral("\\binsert\\s+(?:low_priority\\s+|ignore\\s+)*into\\s+") + table,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression select(QStringLiteral("\\bselect\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upsert(QStringLiteral("\\bon\\s+duplicate\\s+key\\s+update\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // REPLACE with INTO, or without it before the column list or the values.
    static const QRegularExpression replace(QStringLiteral("\\breplace\\s+(?:low_priority\\s+|delayed\\s+)*(?:into\\s+") + table +
                                                QStringLiteral("|") + table +
                                                QStringLiteral("(?=\\s*(?:\\(|\\b(?:values?|select|set)\\b)))"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Each kind of statement is collected in a pass of its own, so the list is out of order until
    // the sort at the end.
    QList<SqlWrite> found;
    for (auto it = update.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (notAnUpdate.match(sql.left(m.capturedStart())).hasMatch())
            continue;
        // Either a SET follows somewhere, or the clause comes from a variable: "update T " +
        // clause is joined to "update T" and then %v, which heldSet accepts.
        if (set.match(sql, m.capturedEnd()).hasMatch() || heldSet.match(sql.mid(m.capturedEnd())).hasMatch())
            found.append({int(m.capturedStart()), QStringLiteral("update ") + m.captured(1)});
    }
    // Several tables: each target by the table its alias stands for in the clause after it.
    const auto tablesOf = [&](const QString &list, int clauseFrom) {
        // Aliases are looked up only as far as WHERE, ORDER, LIMIT or ';'. Later words are
        // conditions and name no new tables.
        int clauseTo = int(sql.size());
        if (const auto e = clauseEnd.match(sql, clauseFrom); e.hasMatch())
            clauseTo = int(e.capturedStart());
        const QString clause = sql.mid(clauseFrom, clauseTo - clauseFrom);
        QStringList out;
        for (QString t : list.split(u',')) {
            t = t.trimmed();
            if (t.endsWith(QStringLiteral(".*")))
                t.chop(2);
            // Looks for a name followed by the target, with or without AS. In "delete o, l from
            // Orders o join Lines l" the target o is found behind Orders and l behind Lines, so
            // both tables are reported by their real names. The target is escaped because it may
            // hold '$' or a dot.
            const QRegularExpression aliased(QStringLiteral("(") + target + QStringLiteral(")\\s+(?:as\\s+)?") +
                                                 QRegularExpression::escape(t) + QStringLiteral("(?![\\w.$])"),
                                             QRegularExpression::CaseInsensitiveOption);
            static const QRegularExpression keyword(
                QStringLiteral("^(join|inner|left|right|outer|cross|straight_join|natural|on|and|or|using|from|as|where)$"),
                QRegularExpression::CaseInsensitiveOption);
            // Stays as written when the clause gives it no alias. In "delete b from a join b on
            // ..." the word before b is join, a keyword, so the match is dropped and b is the
            // table itself.
            QString named = t;
            for (auto a = aliased.globalMatch(clause); a.hasNext();) {
                const auto m = a.next();
                if (!keyword.match(m.captured(1)).hasMatch()) {
                    named = m.captured(1);
                    break;
                }
            }
            out << named;
        }
        return out;
    };
    // Where the deletes with a target list start. "delete from A, B using ..." also fits the
    // one-table pattern, which would report A a second time.
    QList<int> severalAt;
    static const QRegularExpression modifier(QStringLiteral("^(low_priority|quick|ignore)$"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = removeNamed.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (modifier.match(m.captured(1).trimmed()).hasMatch())
            continue; // "delete ignore from T": one table
        // All targets of one statement share its position, so later steps see several writes at
        // the same offset.
        severalAt << int(m.capturedStart());
        for (const QString &t : tablesOf(m.captured(1), int(m.capturedEnd())))
            found.append({int(m.capturedStart()), QStringLiteral("delete from ") + t});
    }
    for (auto it = removeUsing.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        severalAt << int(m.capturedStart());
        for (const QString &t : tablesOf(m.captured(1), int(m.capturedEnd())))
            found.append({int(m.capturedStart()), QStringLiteral("delete from ") + t});
    }
    for (auto it = remove.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        if (!severalAt.contains(int(m.capturedStart())))
            found.append({int(m.capturedStart()), QStringLiteral("delete from ") + m.captured(1)});
    }
    for (auto it = insert.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        // Up to the next insert, if any: the statement this one is.
        const auto next = insert.match(sql, m.capturedEnd());
        // Ends at the next INSERT, so that a SELECT or upsert clause of a later statement is not
        // credited to this one. The length -1 means up to the end.
        const QString rest = sql.mid(m.capturedEnd(), next.hasMatch() ? next.capturedStart() - m.capturedEnd() : -1);
        // The upsert is tested first: an "insert ... select ... on duplicate key update" counts as
        // an upsert. An INSERT with neither is not added.
        if (upsert.match(rest).hasMatch())
            found.append({int(m.capturedStart()), QStringLiteral("upsert ") + m.captured(1)});
        else if (select.match(rest).hasMatch())
            found.append({int(m.capturedStart()), QStringLiteral("insert select ") + m.captured(1)});
    }
    for (auto it = replace.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        // Group 1 is filled by the form with INTO and group 2 by the form without, so just one of
        // them holds the table.
        found.append({int(m.capturedStart()), QStringLiteral("upsert ") + (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1))});
    }
    // Stable, so the targets of one DELETE keep the order in which the statement lists them.
    std::stable_sort(found.begin(), found.end(), [](const SqlWrite &a, const SqlWrite &b) { return a.at < b.at; });
    return found;
}

// The statement text of a piece of code: its literals joined, each piece of code between two of them
// that names something read as "%v" (a table given by a variable), a file-scope constant holding a
// write read as its text. `offsets` holds the file offset of each character.
struct Joined {
    QString sql;
    // Must stay as long as the SQL: whatever adds characters there adds as many entries here.
    QList<int> offsets;
};

// Rebuilds the statement from a range of code. For "update " + table + " set x = 1" the gap
// between the literals names table, so the result holds update, %v, then the SET, and the pattern
// sees a complete statement.
Joined joinLiterals(const Lexed &lexed, int from, int to, const QHash<QString, QString> &constants)
{
    static const QRegularExpression names(QStringLiteral("\\b[A-Za-z_]\\w*\\b"));
    static const QRegularExpression wrappers(
        QStringLiteral("^(QStringLiteral|QLatin1String|QLatin1StringView|QString|QStringView|QByteArray|fromLatin1|fromUtf8|u8|u|L|R|"
                       "QLatin1Char|arg|static_cast|std|string)$"));
    Joined out;
    // Gives one offset to a whole run of characters, for text that does not stand in the file at
    // that place, such as a constant's value or a filler.
    auto append = [&](const QString &text, int offset) {
        out.sql += text;
        for (int k = 0; k < text.size(); ++k)
            out.offsets.append(offset);
    };
    auto between = [&](int a, int b) {
        const QString piece = lexed.code.mid(a, b - a);
        bool named = false;
        for (auto it = names.globalMatch(piece); it.hasNext();) {
            const auto m = it.next();
            const QString name = m.captured(0);
            // The constant's text takes the offset of the name, so a write in it is reported where
            // it is used.
            if (constants.contains(name)) {
                append(QStringLiteral(" "), a + int(m.capturedStart()));
                append(constants.value(name), a + int(m.capturedStart()));
                // Forgets the names in front, such as the variable being assigned. Only a name
                // after the constant still adds %v behind its text.
                named = false;
            } else if (!wrappers.match(name).hasMatch()) {
                // Wrappers such as QStringLiteral or arg say nothing about the statement and do
                // not count as a variable.
                named = true;
            }
        }
        append(named ? QStringLiteral(" %v ") : QStringLiteral(" "), b);
    };
    int at = from;
    for (const Literal &l : lexed.literals) {
        if (l.start < from || l.start >= to)
            continue;
        between(at, l.start);
        // Done character by character, since here each one has its own place in the file.
        for (int k = 0; k < l.text.size(); ++k) {
            out.sql += l.text[k];
            out.offsets.append(l.start + 1 + k);
        }
        at = l.end;
    }
    // The code after the last literal matters too: in "update T " + clause it is the only sign of
    // the SET clause.
    between(at, to);
    return out;
}

// Cut points of the code: ';', '{' and '}'.
QList<QPair<int, int>> pieces(const QString &code)
{
    // Ranges leave out the cut character, and the last one runs to the end of the text. This has
    // to be given blanked code: a ';' inside a literal would otherwise split its statement.
    QList<QPair<int, int>> out;
    int last = 0;
    for (int i = 0; i < code.size(); ++i)
        if (code[i] == u';' || code[i] == u'{' || code[i] == u'}') {
            out.append({last, i});
            last = i + 1;
        }
    out.append({last, int(code.size())});
    return out;
}

const QStringList &writeFunctions()
{
    // Joined with '|' into the patterns of findCppWrites, so entries must be plain identifiers. A
    // shared function is noticed only if it is listed here.
    static const QStringList names{
        QStringLiteral("updateOrderLine"),        QStringLiteral("deleteOrderLine"),
        QStringLiteral("updateWhileSeen"),        QStringLiteral("deleteWhileSeen"),
        QStringLiteral("updateWhileExactlySeen"), QStringLiteral("deleteWhileExactlySeen"),
        QStringLiteral("insertNumbered"),
    };
    return names;
}

// Constants at file or class scope holding a write ("kSet = \"update T set ...\""): their uses are
// the writes. `constantPieces` gets the pieces that define them.
QHash<QString, QString> constantsOf(const Lexed &lexed, const QList<FunctionSpan> &functions,
                                    QList<QPair<int, int>> *constantPieces = nullptr)
{
    // Tried on the code in front of the first literal and tied to its end, so the name has to
    // stand directly before the '='. Both 'kSet[] = "' and 'kSet = QStringLiteral("' give kSet.
    static const QRegularExpression constantName(QStringLiteral(
        "\\b(\\w+)\\s*(?:\\[\\s*\\])?\\s*=\\s*(?:(?:QStringLiteral|QLatin1String|QString)\\s*\\(\\s*)?$"));
    QHash<QString, QString> constants;
    for (const auto &[from, to] : pieces(lexed.code)) {
        // Variables inside functions are left to the piece and chain passes of findCppWrites.
        if (functionAt(functions, from))
            continue;
        // No constants are passed in, so a constant built from another one shows that other as %v.
        const Joined joined = joinLiterals(lexed, from, to, {});
        // Constants without a write are not kept. Where they are used, their names read as %v like
        // any variable.
        if (writesInSql(joined.sql).isEmpty())
            continue;
        int firstQuote = to;
        for (const Literal &l : lexed.literals)
            if (l.start >= from && l.start < to) {
                firstQuote = l.start;
                break;
            }
        if (const auto m = constantName.match(lexed.code.mid(from, firstQuote - from)); m.hasMatch()) {
            constants.insert(m.captured(1), joined.sql);
            // Lets the caller skip the definition, so the write is counted at its uses only.
            if (constantPieces)
                constantPieces->append({from, to});
        }
    }
    return constants;
}

// The write constants of the headers a file includes, and of the headers they include, by the
// include's path from the source root or from the including file's folder.
void addIncludedConstants(const QString &path, const QString &text, const std::function<QString(const QString &)> &readFile,
                          QSet<QString> &visited, QHash<QString, QString> &constants)
{
    // Applied to the original text, because the path is itself a literal and would be blank in the
    // lexed code.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    // A header's own constants, read once per run.
    static QHash<QString, QHash<QString, QString>> cache;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        // The folder with its slash: "a/b/c.cpp" gives "a/b/", and a path without a slash gives
        // nothing.
        const QString dir = path.contains(u'/') ? path.section(u'/', 0, -2) + u'/' : QString();
        for (const QString &candidate : {name, dir + name}) {
            // A header already visited has given its constants to this same table. This also ends
            // include cycles, since the starting file is in the set from the beginning.
            if (visited.contains(candidate))
                break;
            const QString header = readFile(candidate);
            // Empty text stands for a header not found at that path, so the next candidate is
            // tried.
            if (header.isEmpty())
                continue;
            // Marked before the recursion. Two headers that include each other would otherwise
            // never finish.
            visited.insert(candidate);
            if (!cache.contains(candidate)) {
                const Lexed lexed = lexCpp(header);
                cache.insert(candidate, constantsOf(lexed, functionsOf(lexed.code)));
            }
            // Included headers go first, so this header's own constants replace theirs when a name
            // occurs in both.
            addIncludedConstants(candidate, header, readFile, visited, constants);
            const QHash<QString, QString> &own = cache.value(candidate);
            for (auto c = own.cbegin(); c != own.cend(); ++c)
                constants.insert(c.key(), c.value());
            break;
        }
    }
}

// Gathers writes in four passes (single pieces, texts grown by "+=", functions taken without a
// call, and direct calls), then sorts them by offset and gives each its stretch of code.
QList<FoundWrite> findCppWrites(const QString &path, const QString &text, const std::function<QString(const QString &)> &readFile)
{
    const Lexed lexed = lexCpp(text);
    const QList<FunctionSpan> functions = functionsOf(lexed.code);
    struct At {
        int offset;
        QString what;
    };
    QList<At> writes;
    // The passes overlap: a grown text can hold a write its first piece already showed. The same
    // kind and table at the same offset is kept once.
    const auto add = [&](int offset, const QString &what) {
        for (const At &w : writes)
            if (w.offset == offset && w.what == what)
                return;
        writes.append({offset, what});
    };

    QHash<QString, QString> constants;
    // With no readFile, constants from headers stay unknown and read as %v.
    if (readFile) {
        QSet<QString> visited{path};
        addIncludedConstants(path, text, readFile, visited, constants);
    }
    QList<QPair<int, int>> constantPieces;
    // The file's own constants go in after those of its headers and win on equal names.
    const QHash<QString, QString> own = constantsOf(lexed, functions, &constantPieces);
    for (auto c = own.cbegin(); c != own.cend(); ++c)
        constants.insert(c.key(), c.value());
    for (const auto &[from, to] : pieces(lexed.code)) {
        if (constantPieces.contains(QPair<int, int>{from, to}))
            continue;
        const Joined joined = joinLiterals(lexed, from, to, constants);
        // Turns the position in the joined SQL back into a file offset.
        for (const SqlWrite &w : writesInSql(joined.sql))
            add(joined.offsets.value(w.at, from), w.what);
    }

    // A text grown over statements ("sql = ...; sql += ...;"): the writes of the whole text, where
    // its first piece is.
    {
        // The lookahead keeps "a == b" from reading as an assignment.
        static const QRegularExpression assign(QStringLiteral("(\\w+)\\s*(\\+=|=)(?!=)"));
        struct Chain {
            Joined text;
            bool grown = false;
        };
        QHash<QString, Chain> chains;
        const auto flush = [&](const Chain &c) {
            // A text that never grew was already searched in full by the pass over pieces.
            if (!c.grown)
                return;
            for (const SqlWrite &w : writesInSql(c.text.sql))
                add(c.text.offsets.value(w.at), w.what);
        };
        for (const auto &[from, to] : pieces(lexed.code)) {
            const FunctionSpan *f = functionAt(functions, from);
            if (!f)
                continue;
            const auto m = assign.match(lexed.code.mid(from, to - from));
            if (!m.hasMatch())
                continue;
            // The body's offset is part of the key, so variables of one name in two functions, or
            // in two overloads, do not mix.
            const QString key = f->name + QString::number(f->begin) + u'|' + m.captured(1);
            const Joined rhs = joinLiterals(lexed, from + int(m.capturedEnd()), to, constants);
            Chain &c = chains[key];
            if (m.captured(2) == QLatin1String("=")) {
                // A plain assignment starts a new statement, so the old text is searched before it
                // is replaced. With 'sql = "update T "; sql += "set a = 1";' neither piece is a
                // write alone, but the grown text gives "update T" at the first literal.
                flush(c);
                c = Chain{rhs, false};
            } else {
                c.text.sql += rhs.sql;
                c.text.offsets += rhs.offsets;
                c.grown = true;
            }
        }
        // The hash has no fixed order; the sort below puts these writes in place.
        for (const Chain &c : chains)
            flush(c);
    }

    // A pointer or std::function taken of a shared write function: each is a write through it.
    {
        static const QRegularExpression taken(QStringLiteral("\\b(") + writeFunctions().join(u'|') +
                                              QStringLiteral(")\\b(?!\\s*\\()"));
        // A using or friend declaration names the function without passing it on, so it is not a
        // write.
        static const QRegularExpression notTaken(QStringLiteral("(^|[;{}])\\s*(using|friend)\\b[^;{}]*$"));
        for (auto it = taken.globalMatch(lexed.code); it.hasNext();) {
            const auto m = it.next();
            if (notTaken.match(lexed.code.left(m.capturedStart())).hasMatch())
                continue;
            add(int(m.capturedStart()), QStringLiteral("call ") + m.captured(1));
        }
    }

    // Calls of the shared write functions (not their declarations and definitions).
    static const QRegularExpression call(QStringLiteral("\\b(") + writeFunctions().join(u'|') + QStringLiteral(")\\s*\\("));
    static const QRegularExpression qualifier(QStringLiteral("(?:\\w+\\s*::\\s*)+$"));
    static const QRegularExpression precedingWord(QStringLiteral("(\\w+)\\s*$"));
    static const QRegularExpression tableArgument(
        QStringLiteral("^\\s*(?:QStringLiteral|QLatin1String)?\\s*\\(?\\s*\"([A-Za-z_]\\w*)\"\\s*\\)?\\s*$"));
    for (auto it = call.globalMatch(lexed.code); it.hasNext();) {
        const auto m = it.next();
        QString before = lexed.code.left(m.capturedStart());
        // The qualifier is removed first, so the test looks at what stands before "ns::name" as a
        // whole.
        if (const auto q = qualifier.match(before); q.hasMatch())
            before.truncate(q.capturedStart());
        const QString trimmed = before.trimmed();
        bool declaration = false;
        if (!trimmed.isEmpty()) {
            const QChar p = trimmed.back();
            if (p == u'&' || p == u'*' || p == u'>')
                declaration = true;
            else if (isWordChar(p)) {
                // A word in front is normally a return type, as in "bool updateOrderLine(", which
                // marks a declaration. After return, else or co_return the name is a call.
                const QString word = precedingWord.match(trimmed).captured(1);
                declaration = word != QStringLiteral("return") && word != QStringLiteral("else") &&
                              word != QStringLiteral("co_return");
            }
        }
        if (declaration)
            continue;
        // The table, when the call's second argument names it in a literal.
        QString what = QStringLiteral("call ") + m.captured(1);
        int depth = 0;
        int comma = -1;
        // Starts on the call's own parenthesis, which brings the depth to 1. Commas in nested
        // calls or braces lie deeper and do not split the arguments.
        for (int k = int(m.capturedEnd()) - 1; k < lexed.code.size(); ++k) {
            const QChar ch = lexed.code[k];
            if (ch == u'(' || ch == u'{' || ch == u'[')
                ++depth;
            else if (ch == u')' || ch == u'}' || ch == u']') {
                if (--depth == 0) {
                    // Here the closing parenthesis ends the second argument; in the branch below a
                    // second comma does. The argument is read from the original text, as the
                    // literal is blank in the lexed code. With (db, "T", id) the result is "call
                    // updateOrderLine T"; an argument that is no plain literal adds nothing.
                    if (comma >= 0)
                        if (const auto t = tableArgument.match(text.mid(comma, k - comma)); t.hasMatch())
                            what += u' ' + t.captured(1);
                    break;
                }
            } else if (ch == u',' && depth == 1) {
                if (comma >= 0) {
                    if (const auto t = tableArgument.match(text.mid(comma, k - comma)); t.hasMatch())
                        what += u' ' + t.captured(1);
                    break;
                }
                comma = k + 1;
            }
        }
        writes.append({int(m.capturedStart()), what});
    }

    std::stable_sort(writes.begin(), writes.end(), [](const At &a, const At &b) { return a.offset < b.offset; });
    QList<FoundWrite> out;
    for (int k = 0; k < writes.size(); ++k) {
        const At &w = writes.at(k);
        const FunctionSpan *f = functionAt(functions, w.offset);
        // A write's code runs to the end of its function, or to the end of the file outside one,
        // unless another write comes first.
        int end = f ? f->end : int(lexed.code.size());
        // Writes at the same offset are passed over, so the targets of one DELETE all get the same
        // stretch. Writes in other functions do not cut it short.
        for (int j = k + 1; j < writes.size(); ++j)
            if (writes.at(j).offset > w.offset && functionAt(functions, writes.at(j).offset) == f) {
                end = qMin(end, writes.at(j).offset);
                break;
            }
        out.append({path, lineOf(text, w.offset), f ? f->name : QString(), w.what, lexed.code.mid(w.offset, end - w.offset)});
    }
    return out;
}

QList<FoundWrite> findSqlWrites(const QString &path, const QString &text)
{
    // Used to find statements and keywords. The original text is still needed for lines and for
    // the quoted statements below.
    const QString code = lexSql(text);
    QList<FoundWrite> out;
    int from = 0;
    // Statements end at ';' outside quoted text.
    QChar quote;
    // Goes one step past the end, where a made-up ';' closes a last statement that has none.
    for (int i = 0; i <= code.size(); ++i) {
        const QChar c = i < code.size() ? code[i] : QChar(u';');
        // Single and double quoted contents are already blank, but a backtick name may still hold
        // a ';' that must not end the statement.
        if (!quote.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            continue;
        }
        if (c != u';')
            continue;
        // The blanked text without its ';'. It goes out with each write found in it.
        const QString statement = code.mid(from, i - from);
        for (const SqlWrite &w : writesInSql(statement))
            out.append({path, lineOf(text, from + w.at), QString(), w.what, statement});
        // A statement held in a quoted text for EXECUTE IMMEDIATE or PREPARE runs as any other.
        static const QRegularExpression held(QStringLiteral("^\\s*(SET\\s+@|PREPARE\\s+\\w+\\s+FROM\\b|EXECUTE\\s+IMMEDIATE\\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Comments are blank by now, so one in front of the SET or PREPARE does not hide it from
        // the pattern.
        if (held.match(statement).hasMatch()) {
            // Opening quotes are looked for in the blanked script, while the contents are taken
            // from the original. Only single-quoted text is read.
            for (int q = from; q < i; ++q) {
                if (code[q] != u'\'') // a quote in a comment opens nothing
                    continue;
                // The quoted text, '' and \' read as the quote they stand for; each kept at its place.
                QString inner(i - q, u' ');
                int j = q + 1;
                for (; j < i; ++j) {
                    if ((text[j] == u'\'' && j + 1 < i && text[j + 1] == u'\'') || text[j] == u'\\') {
                        // The character meant goes to the first of the two places and the second
                        // stays a space. ''x'' becomes quote, space, x, quote, space, so later
                        // characters do not shift.
                        inner[j - q] = text[j + 1];
                        ++j;
                    } else if (text[j] == u'\'') {
                        break;
                    } else {
                        inner[j - q] = text[j];
                    }
                }
                // Lexed again as a script of its own, so quoted data and comments within the held
                // statement cannot look like writes.
                const QString heldSql = lexSql(inner.left(j - q));
                // Index 0 of the inner text is the opening quote, so the quote's offset plus the
                // position gives the place in the file, also when the text spans lines.
                for (const SqlWrite &w : writesInSql(heldSql))
                    out.append({path, lineOf(text, q + w.at), QString(), w.what, heldSql});
                // Continues from the closing quote, so a statement put together from several
                // quoted parts has each part searched by itself.
                q = j;
            }
        }
        from = i + 1;
    }
    return out;
}

} // namespace

// The ending of the path alone decides, in any case, so "schema.SQL" is read as a script and every
// other path as C++. readFile is used only for C++ includes and may be empty.
QList<FoundWrite> findWrites(const QString &path, const QString &text, const std::function<QString(const QString &)> &readFile)
{
    return path.endsWith(QStringLiteral(".sql"), Qt::CaseInsensitive) ? findSqlWrites(path, text)
                                                                       : findCppWrites(path, text, readFile);
}

} // namespace mossbank::test
