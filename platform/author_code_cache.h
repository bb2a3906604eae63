#pragma once
// The author-mark tables for one run: each table a lookup needs is read once, whole, on the first
// lookup into it, and every later answer comes from memory. A run therefore sees the tables as they
// were when it first touched them. Keys are compared as the server compares its `gubun` column:
// code point order for the binary tables, case- and accent-blind for the Cutter table (its
// utf8mb4_general_ci), trailing blanks ignored in both.
#include "core/author_code_map.h"
#include "core/author_mark.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace mossbank {

class AuthorCodeCache : public AuthorCodeSource {
public:
    // `connectionName`: a connection added with addMysqlConnection (opened when closed).
    explicit AuthorCodeCache(QString connectionName);

    AuthorCodeLookup codeOf(AuthorCodeTable table, const QString &key) override;
    AuthorCodeLookup nearestCode(AuthorCodeTable table, const QString &name) override;

    // The text whose plain order and equality are the table column's collation order and equality.
    static QString collationKey(AuthorCodeTable table, const QString &text);

private:
    // The driver's message when the table could not be read ("" when it was read).
    QString load(AuthorCodeTable table);

    QString m_connection;
    AuthorCodeMap m_map;
    QSet<int> m_loaded;
    QHash<int, QString> m_errors;
};

} // namespace mossbank
