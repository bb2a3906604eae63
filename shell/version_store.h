#pragma once
// The server's VERSION rows, one per tool, read by the updater before every start.
#include <QSqlDatabase>
#include <QString>

namespace mossbank {

class VersionStore {
public:
    explicit VersionStore(QSqlDatabase db) : m_db(std::move(db)) {}
    // The tool's version text, empty when it has no row. Throws SqlError.
    QString read(const QString &target);
    // Sets the tool's version; returns the rows matched (0: the tool has no row). Throws SqlError.
    int update(const QString &target, const QString &version);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
