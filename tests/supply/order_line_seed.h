#pragma once
// Order lines seeded for the shipping and payment tests: a line's columns by name (the rest as the
// upload leaves them), and a second connection for two users at once.
#include "platform/db_settings.h"
#include "platform/sql_statement.h"

#include <QSqlDatabase>
#include <QVariantMap>

namespace mossbank::test {

inline qint64 seedLine(const QSqlDatabase &db, QVariantMap columns)
{
    const QVariantMap defaults{{"odkey", "od26-1201-100000001"}, {"odlistname", "12월 도서관"},
                               {"odregdate", QDateTime(QDate(2026, 12, 1), QTime(10, 0))},
                               {"odisbn", "9788983972187"}, {"odjumuncom", "서울도서관"}, {"odtitle", "책"},
                               {"odofficecode", "A01"}, {"odprice", 0}, {"odamount", 0}};
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (!columns.contains(it.key()))
            columns.insert(it.key(), it.value());
    }
    QStringList names, marks;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names.append(it.key());
        marks.append(QLatin1Char(':') + it.key());
    }
    SqlStatement insert(db, QStringLiteral("insert into OrderDetailMng (%1) values (%2)")
                                .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        insert.bind(QLatin1Char(':') + it.key(), it.value());
    insert.exec();
    return insert.lastInsertId().toLongLong();
}

inline QDateTime at(int day, int h = 0, int m = 0, int s = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(h, m, s));
}

// Another user's connection to the test server; closed with the object.
class SecondConnection {
public:
    SecondConnection() : m_db(addMysqlConnection(QStringLiteral("second-user"), DbSettings::fromEnvironment()))
    {
        ensureOpen(m_db);
    }
    ~SecondConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("second-user"));
    }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
};

} // namespace mossbank::test
