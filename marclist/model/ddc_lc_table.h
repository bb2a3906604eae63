#pragma once
// The DDC / LC class / subject heading table, read only.
#include <QSqlDatabase>
#include <QString>
#include <QList>

namespace mossbank {

struct DdcLcRow {
    QString no, ddc, lc, subject;
};

class DdcLcTable {
public:
    enum Field { Ddc, Lc, Subject };
    explicit DdcLcTable(QSqlDatabase db) : m_db(std::move(db)) {}
    // DDC or LC starting with the text, or SUBJECT containing it (typed text matched literally),
    // by NO.
    QList<DdcLcRow> search(Field field, const QString &text);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
