#pragma once
// What every order-book window shares: how a write addresses its line, which lines a user lists,
// when a step is still pending, the day range of a date filter and the fixed lists. Values are
// always bound; these are only statement fragments and texts.
#include <QDate>
#include <QString>
#include <QStringList>

namespace mossbank {

class SqlStatement;

namespace OrderBook {

// A write on one line of the own company.
inline constexpr char kRowAddress[] = " where odkey = :ODKEY and odofficecode = :ODOFFICECODE and idx = :IDX ";
// A line read by its number alone (the line dialogs, after a write matched nothing).
inline constexpr char kRowAddressByIdx[] = " where idx = :IDX ";
// A master user cancelling a purchase attempt on any company's line.
inline constexpr char kRowAddressAnyOffice[] = " where odkey = :ODKEY and idx = :IDX ";

// The opening condition of a list: every company for a master user (" where 1=1 "), else the own
// office (bind :ODOFFICECODE with scopeOffice()). Further conditions start with " and ".
QString scopeCondition(bool masterOffice);
// Binds the own office when the scope asks for it.
void bindScope(SqlStatement &statement, bool masterOffice, const QString &officeCode);

// "(col is null)": a step is pending while its column is empty. DATETIME columns are compared
// with NULL only (an empty text against a filled DATETIME is an error on a strict server); text
// columns also with ''.
QString pendingDate(const QString &column);
QString pendingText(const QString &column);

// Bounds of a day filter, both inclusive: the first day from 00:00:00, the last to 23:59:59.
QString dayRangeFrom(const QDate &day);
QString dayRangeTo(const QDate &day);

// The outside stores offered before the register's names arrive; "현매" stands for every
// cash-purchase supplier.
QStringList storeNames();
inline constexpr char kCashPurchase[] = "현매";
inline constexpr char kCashPurchasePrefix[] = "현매_";
bool isCashPurchase(const QString &supplier);

// The out-of-stock reasons, the empty item (no reason) first.
QStringList reasonNames();

// Sums of INT columns come back as DECIMAL: cast them so that every driver hands a whole number.
QString sumOf(const QString &column);

} // namespace OrderBook
} // namespace mossbank
