#include "supply/model/line_cells.h"

#include "platform/sql_statement.h"

namespace mossbank {

QString lineCellText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime)
        return dateTimeCellText(sqlDateTime(value));
    return value.toString();
}

QDateTime wholeSeconds(const QDateTime &at)
{
    QDateTime cut = at;
    cut.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    return cut;
}

QString dateTimeCellText(const QDateTime &at)
{
    return at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QString lineSelect(const QStringList &columns, const QString &rest)
{
    return QStringLiteral("select ") + columns.join(QStringLiteral(", "))
        + QStringLiteral(", idx as k_idx, odkey as k_odkey, odisbn as k_isbn, odchulgo as k_chulgo, "
                         "odpaymentdate as k_paid from OrderDetailMng ")
        + rest;
}

QList<ShownLine> readLines(SqlStatement &statement, const QStringList &columns)
{
    QList<ShownLine> lines;
    const int n = int(columns.size());
    while (statement.next()) {
        ShownLine line;
        line.cells.reserve(n);
        for (int i = 0; i < n; ++i)
            line.cells.append(lineCellText(statement.value(i)));
        line.idx = statement.value(n).toLongLong();
        line.odkey = statement.value(n + 1).toString();
        line.isbn = statement.value(n + 2).toString();
        line.shipped = sqlDateTime(statement.value(n + 3));
        line.paid = sqlDateTime(statement.value(n + 4));
        lines.append(std::move(line));
    }
    return lines;
}

} // namespace mossbank
