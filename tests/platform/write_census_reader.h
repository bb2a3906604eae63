#pragma once
// The census reader: every statement of a source file that writes rows already stored (UPDATE,
// DELETE, INSERT ... SELECT, upserts, REPLACE with or without INTO, a DELETE of several tables),
// wherever its text sits (one literal, several, a text grown with += over statements, a constant
// of the file or of a header it includes joined at its use, a table named through %1, a variable
// or with its database, a SET clause held in a variable), and every call of a shared write
// function, a pointer or std::function taken of one included. Comments never count; texts that
// only read like SQL ("update ok!") do not match.
#include <QList>
#include <QString>
#include <functional>

namespace mossbank::test {

struct FoundWrite {
    QString file;
    int line = 0;
    QString function; // the enclosing function, "Class::name"; empty at file scope (SQL files)
    QString what;     // "update MARCTEXT", "delete from %1", "insert select T", "upsert T", "call insertNumbered"
    QString region;   // the code from the write to the next write of its function (or the function's end)
};

// `path` names the file in what is found; `.sql` files are read as SQL, others as C++. `readFile`
// gives the text of a file by its path from the source root (empty when there is none): the
// constants of the headers a file includes are read through it.
QList<FoundWrite> findWrites(const QString &path, const QString &text,
                             const std::function<QString(const QString &path)> &readFile = {});

} // namespace mossbank::test
