#pragma once
// The server's VERSION rows, one per tool, read by the updater before every start.
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace mossbank {

class VersionStore {
public:
    explicit VersionStore(QSqlDatabase db) : m_db(std::move(db)) {}
    // The tool's version text, empty when it has no row. Throws SqlError.
    QString read(const QString &target);
    // The tool's version text; none when it has no row. Throws SqlError.
    std::optional<QString> find(const QString &target);
    // Sets the tool's version while the stored text is still `seen`; returns the rows matched (0: the
    // tool has no row, or another user set its version since it was read). Throws SqlError.
    int update(const QString &target, const QString &version, const QString &seen);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
