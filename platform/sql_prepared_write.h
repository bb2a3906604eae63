#pragma once
// A write run as a server-side prepared statement: its text is parsed once however often it runs,
// and its values travel apart from it, never lexed (most of the server's time on long texts).
// Writes only: nothing is read through it, so no date-time depends on the client library's point
// release. Implemented beside SqlStatement, the one place that binds values on the server.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace mossbank {

class SqlPreparedWrite {
public:
    // `sql` holds "?" marks. Throws SqlError when the server refuses the statement.
    SqlPreparedWrite(const QSqlDatabase &db, const QString &sql);
    // Runs it with one value per mark, in order, each sent as it is given; throws SqlError.
    void exec(const QVariantList &values);

private:
    QSqlDatabase m_db;
    QSqlQuery m_query;
    qsizetype m_bound = 0; // marks bound one by one so far (the later runs replace the list whole)
};

} // namespace mossbank
