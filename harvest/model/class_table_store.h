#pragma once
// KDC_TABLE and DDC_TABLE: class numbers and their captions, read only. Rows come in the order the
// server returns them; the lists show them so.
#include <QSqlDatabase>
#include <QStringList>

namespace mossbank {

enum class ClassScheme { Kdc, Ddc };

class ClassTableStore {
public:
    explicit ClassTableStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Class lines of the rows whose code begins with `prefix` (typed "%" and "_" are plain text);
    // an empty prefix gives every row.
    QStringList linesWithPrefix(ClassScheme scheme, const QString &prefix) const;
    // Class lines of the rows whose caption holds `term` anywhere or whose code begins with it.
    QStringList search(ClassScheme scheme, const QString &term) const;

    // "CODE  CONTENTS", as every list shows a class.
    static QString classLine(const QString &code, const QString &contents);
    // The code a list line stands for: its first three characters.
    static QString codeOfLine(const QString &line);

private:
    QStringList lines(const QString &sql, const QString &term) const;
    QSqlDatabase m_db;
};

} // namespace mossbank
