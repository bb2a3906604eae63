#include "supply/model/pubdate_key.h"

namespace mossbank::PubDateKey {

QString rangeCondition(const QString &column, const QString &name)
{
    // A day key in the range, a month key ("yyyymm00") of a month the range touches, or a year key
    // ("yyyy0000") of a year it touches.
    return QStringLiteral("(%1 between :%2FROM and :%2TO or (%1 between :%2MONTHFROM and :%2MONTHTO and right(%1, 2) = '00')"
                          " or (%1 between :%2YEARFROM and :%2YEARTO and right(%1, 4) = '0000'))")
        .arg(column, name);
}

QList<QPair<QString, QVariant>> rangeValues(const QString &name, const QDate &from, const QDate &to)
{
    const QString colon = QStringLiteral(":") + name;
    return {{colon + QStringLiteral("FROM"), from.toString(QStringLiteral("yyyyMMdd"))},
            {colon + QStringLiteral("TO"), to.toString(QStringLiteral("yyyyMMdd"))},
            {colon + QStringLiteral("MONTHFROM"), from.toString(QStringLiteral("yyyyMM")) + QStringLiteral("00")},
            {colon + QStringLiteral("MONTHTO"), to.toString(QStringLiteral("yyyyMM")) + QStringLiteral("00")},
            {colon + QStringLiteral("YEARFROM"), from.toString(QStringLiteral("yyyy")) + QStringLiteral("0000")},
            {colon + QStringLiteral("YEARTO"), to.toString(QStringLiteral("yyyy")) + QStringLiteral("0000")}};
}

} // namespace mossbank::PubDateKey
