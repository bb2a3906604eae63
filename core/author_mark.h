#pragma once
// Author marks (the second line of a call number, 090 $b): the table lookups and the composer.
// Core reads no database itself: the tables are reached through `AuthorCodeSource`, which the
// platform implements on the shared connection. Nothing here throws or shows a message; every
// failure comes back as a status with the driver's message for the caller to report.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace mossbank {

// The author-mark tables on the server, each with the columns `gubun` (key) and `code`.
enum class AuthorCodeTable {
    LeeJaeShul2,
    LeeJaeShul5,
    LeeJaeShul6,
    JangIlSe,
    Cutter,
    Orient,
    FirstChar,
};

// The server table's name: one of a fixed list, so it may be written into a statement.
QString authorCodeTableName(AuthorCodeTable table);

// The table of an item index of the author-mark combos (0..5); false for any other index.
bool authorCodeTableOfIndex(int index, AuthorCodeTable *table);

struct AuthorCodeLookup {
    bool ok = true;
    QString code;  // empty when no row answers (a NULL code reads as empty)
    QString error; // the driver's message when !ok
};

class AuthorCodeSource {
public:
    virtual ~AuthorCodeSource() = default;
    // The code of the row whose gubun equals `key`.
    virtual AuthorCodeLookup codeOf(AuthorCodeTable table, const QString &key) = 0;
    // The code of the nearest row in gubun order: the row equal to `name`, else the last row
    // below it, else the first row. An empty name or an empty table gives an empty code.
    virtual AuthorCodeLookup nearestCode(AuthorCodeTable table, const QString &name) = 0;
};

AuthorCodeLookup JangAuthorCode(AuthorCodeSource &source, const QString &name);
AuthorCodeLookup OrientAuthorCode(AuthorCodeSource &source, const QString &name);
// The code comes back trimmed.
AuthorCodeLookup CutterAuthorCode(AuthorCodeSource &source, const QString &name);

// The work-mark letter of a character that the first-character table lacks: a digit becomes the
// initial consonant of its Korean reading, a Hangul syllable its own initial consonant (까 -> ㄲ),
// a blank the empty text, anything else itself. `c` is one code point (one or two UTF-16 units).
QString authorMarkFallbackLetter(const QString &c);

// The first-character table's code for `c` when it has a non-empty one, else the fallback.
AuthorCodeLookup firstCharAuthorCode(AuthorCodeSource &source, const QString &c);

// Code point `index` (from 0) of a text as a string (a surrogate pair stays whole), "" beyond the end.
QString codePointAt(QStringView text, int index);

// Which callers' rules the composer follows.
enum class AuthorMarkForm {
    List,   // MARC list and record builders: 700, 710, 711 added entries, chosen syllable form
    Editor, // record editors: only 700 added entries, names keep inner blanks, phoneme work mark
};

// The author name of a record before cleaning: the first of its 100, 110, 111 $a values, its first
// added entry (700, 710, 711; only 700 in the editor form) and its 900 $a values, in record order,
// that begins with an ASCII letter for Cutter-Sanborn, with anything else for the other tables.
QString authorMarkName(const QString &marcText, AuthorCodeTable table, AuthorMarkForm form);

// The name as the table wants it: "$", "%", "&" and "," gone, no leading blanks; without any blank for the
// Korean tables of the list form; for Cutter-Sanborn cut to surname, blank and first initial.
QString cleanAuthorName(const QString &name, AuthorCodeTable table, AuthorMarkForm form);

// The title for the work mark from a 245 $a value: "$", "%" and "&" removed, trimmed, "," removed,
// a leading bracketed qualifier skipped.
QString authorMarkTitle(const QString &title245a);

// Writes the mark into 090 $b of the lines: the value of the first $b is replaced (a "&" inside
// it, left by an older mark, with it); without $b,
// "$b" + mark goes before the first $c, else before the trailing "%"/"&" marks; without 090 the
// line "090  $b" + mark + "%" goes before the first field with a higher tag.
void writeAuthorMarkLine(QStringList &lines, const QString &mark);
// The same on MARC text; the result has CR LF after every line.
QString writeAuthorMark(const QString &marcText, const QString &mark);

enum class AuthorMarkStatus {
    Made,         // mark composed and written into 090 $b
    NoMark,       // nothing to compose (no table, or Cutter-Sanborn without a Latin name): unchanged
    NoAuthorName, // Jang Il-se or oriental table without a usable author name: unchanged, message set
    LookupFailed, // the Jang Il-se or oriental lookup failed: record unchanged, message set
    Error,        // another table read failed: record unchanged, message set
};

struct AuthorMarkOptions {
    AuthorMarkForm form = AuthorMarkForm::List;
    int syllableChoice = 0;       // 0 initial consonant, 1 whole syllable (list form only)
    QStringList *trace = nullptr; // editor form: statements and code of the 5th-table lookup
};

struct AuthorMarkResult {
    AuthorMarkStatus status = AuthorMarkStatus::NoMark;
    QString mark;     // never holds "$", "%" or "&"
    QString marcText; // the record with the mark in 090 $b; the input unchanged unless Made
    QString message;
};

// Composes the author mark of one record (MARC text) with the table of combo index `tableIndex`.
AuthorMarkResult MakeAuthorMark(AuthorCodeSource &source, const QString &marcText, int tableIndex,
                                const AuthorMarkOptions &options = {});

// The composing half of MakeAuthorMark, for callers that pick the name and title themselves: `name`
// as cleanAuthorName leaves it, `title` as authorMarkTitle does (both NFC). The result's marcText
// stays empty.
AuthorMarkResult ComposeAuthorMark(AuthorCodeSource &source, const QString &name, const QString &title, int tableIndex,
                                   const AuthorMarkOptions &options = {});

// Lookup failures of a batch of marks, shown in one box at the end: each message once, in the
// order they came, then the rows it stopped.
class AuthorMarkFailures {
public:
    void add(const QString &message, const QString &row);
    bool isEmpty() const { return m_messages.isEmpty(); }
    const QStringList &messages() const { return m_messages; }
    // "" when there were none.
    QString report() const;

private:
    QStringList m_messages;
    QHash<QString, QStringList> m_rows;
};

} // namespace mossbank
