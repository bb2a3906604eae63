#pragma once
// Author-mark tables held in memory: for builders run without a server (benchmarks, rule tests).
// Keys compare exactly; nearestCode follows the server tables' gubun order.
#include "core/author_mark.h"

#include <QMap>

namespace mossbank {

class AuthorCodeMap : public AuthorCodeSource {
public:
    void set(AuthorCodeTable table, const QString &key, const QString &code) { m_tables[int(table)].insert(key, code); }
    // Every lookup answers with the driver error `error` (a server gone away) when it is not empty.
    void failWith(const QString &error) { m_error = error; }

    AuthorCodeLookup codeOf(AuthorCodeTable table, const QString &key) override
    {
        if (!m_error.isEmpty())
            return {false, {}, m_error};
        return {true, m_tables.value(int(table)).value(key), {}};
    }
    AuthorCodeLookup nearestCode(AuthorCodeTable table, const QString &name) override
    {
        if (!m_error.isEmpty())
            return {false, {}, m_error};
        const QMap<QString, QString> rows = m_tables.value(int(table));
        if (name.isEmpty() || rows.isEmpty())
            return {};
        auto it = rows.upperBound(name);
        if (it == rows.begin())
            return {true, it.value(), {}};
        return {true, std::prev(it).value(), {}};
    }

private:
    QMap<int, QMap<QString, QString>> m_tables;
    QString m_error;
};

} // namespace mossbank
