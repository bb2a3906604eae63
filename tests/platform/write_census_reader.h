#pragma once
// The census reader: every statement of a source file that writes rows already stored (UPDATE,
// DELETE, INSERT ... SELECT, upserts), wherever its text sits (one literal, several, a constant
// joined at its use, a table named through %1 or a variable), and every call of a shared write
// function. Comments never count; texts that only read like SQL ("update ok!") do not match.
#include <QList>
#include <QString>

namespace mossbank::test {

struct FoundWrite {
    QString file;
    int line = 0;
    QString function; // the enclosing function, "Class::name"; empty at file scope (SQL files)
    QString what;     // "update MARCTEXT", "delete from %1", "insert select T", "upsert T", "call insertNumbered"
    QString region;   // the code from the write to the next write of its function (or the function's end)
};

// `path` names the file in what is found; `.sql` files are read as SQL, others as C++.
QList<FoundWrite> findWrites(const QString &path, const QString &text);

} // namespace mossbank::test
