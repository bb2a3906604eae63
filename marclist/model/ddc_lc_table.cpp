/*
 * Searches the DDC, LC and subject table with one LIKE query and returns the hits as text rows.
 */
#include "marclist/model/ddc_lc_table.h"

#include "platform/sql_statement.h"

namespace mossbank {

QList<DdcLcRow> DdcLcTable::search(Field field, const QString &text)
{
    const QString column = field == Ddc ? QStringLiteral("DDC") : field == Lc ? QStringLiteral("LC") : QStringLiteral("SUBJECT");
    const QString pattern = (field == Subject ? QStringLiteral("%") : QString()) + likeEscape(text) + u'%';
    // A column name can't be bound, so one of three literals goes into the SQL; the typed text is
    // bound.
    SqlStatement q(m_db, QStringLiteral("select NO, DDC, LC, SUBJECT from CONVERT_DDC_LC   where %1 like :pattern order by NO")
                             .arg(column));
    q.bind(QStringLiteral(":pattern"), pattern).exec();
    QList<DdcLcRow> rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return rows;
}

} // namespace mossbank
