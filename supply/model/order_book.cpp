/*
 * Supplies the SQL fragments, date bounds and fixed lists that order queries are put together
 * from. scopeCondition and bindScope belong together and must get the same masterOffice flag.
 * Column names are inserted into the text as given, while values are left to binding.
 */
#include "supply/model/order_book.h"

#include "platform/sql_statement.h"

namespace mossbank::OrderBook {

QString scopeCondition(bool masterOffice)
{
    return masterOffice ? QStringLiteral(" where 1=1 ") : QStringLiteral(" where odofficecode = :ODOFFICECODE ");
}

void bindScope(SqlStatement &statement, bool masterOffice, const QString &officeCode)
{
    // The master scope contains no :ODOFFICECODE, so there is nothing to bind.
    if (!masterOffice)
        statement.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
}

QString pendingDate(const QString &column)
{
    return QStringLiteral("(%1 is null)").arg(column);
}

QString pendingText(const QString &column)
{
    // The parentheses matter once this is joined with " and ": without them the "or" would let
    // rows past the scope and the other conditions.
    return QStringLiteral("(%1 is null or %1 = '')").arg(column);
}

QString dayRangeFrom(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QString dayRangeTo(const QDate &day)
{
    // With dayRangeFrom on the same day this spans 00:00:00 to 23:59:59, so a one-day filter
    // covers that day.
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

QStringList storeNames()
{
    return {QStringLiteral("인터파크"), QStringLiteral("교보문고"), QStringLiteral("예스24"), QStringLiteral("알라딘"),
            QStringLiteral("반디"),     QStringLiteral("영풍"),     QStringLiteral("기타(중고)"), QStringLiteral("북센"),
            QStringLiteral("출협"),     QStringLiteral("북플러스"), QStringLiteral("현매")};
}

bool isCashPurchase(const QString &supplier)
{
    // The prefix ends in an underscore, so the bare "현매" of storeNames() is not matched, only
    // names that continue after it.
    return supplier.startsWith(QString::fromUtf8(kCashPurchasePrefix));
}

QStringList reasonNames()
{
    return {QString(),           QStringLiteral("품절"), QStringLiteral("절판"),    QStringLiteral("미간"),
            QStringLiteral("주문제작"), QStringLiteral("보류"), QStringLiteral("주문취소")};
}

QString sumOf(const QString &column)
{
    return QStringLiteral("CAST(SUM(%1) AS SIGNED)").arg(column);
}

} // namespace mossbank::OrderBook
