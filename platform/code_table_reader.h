#pragma once
// Reads a (gubun, code) table whole, ordered by gubun, afresh at every call: the author-mark tables.
#include <QList>
#include <QPair>
#include <QString>

namespace mossbank {

struct CodeRow {
    QString gubun;
    QString code;
};

class CodeTableReader {
public:
    CodeTableReader(QString connectionName, QString table);
    // All rows by gubun; throws SqlError when the server cannot answer.
    QList<CodeRow> rows() const;
    const QString &table() const { return m_table; }
    // How many times the table was read (nothing is read before the first lookup).
    int reads() const { return m_reads; }

private:
    QString m_connection;
    QString m_table;
    mutable int m_reads = 0;
};

} // namespace mossbank
