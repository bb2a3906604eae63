#include "supply/model/purchase_attempt_store.h"

#include "platform/sql_statement.h"
#include "supply/model/order_book.h"

#include <stdexcept>

namespace mossbank {

namespace {

void checkAttempt(int n)
{
    if (n < 1 || n > 3)
        throw std::invalid_argument("purchase attempt out of range");
}

QString numbered(const char *first, const char *base, int n)
{
    checkAttempt(n);
    return n == 1 ? QString::fromLatin1(first) : QString::fromLatin1(base) + QString::number(n);
}

// The driver reads NULL as a null value; keep the two apart for the null-safe comparison.
QVariant textOrNull(const QString &text)
{
    return text.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QVariant dateOrNull(const QDateTime &at)
{
    return at.isValid() ? QVariant(at) : QVariant(QMetaType(QMetaType::QDateTime));
}

} // namespace

QString PurchaseAttemptStore::supplierColumn(int n) { return numbered("odbaljucom", "odbaljucom", n); }
QString PurchaseAttemptStore::dateColumn(int n) { return numbered("odbalju", "odbalju", n); }
QString PurchaseAttemptStore::reasonColumn(int n) { checkAttempt(n); return QStringLiteral("odcause%1").arg(n); }
QString PurchaseAttemptStore::memoColumn(int n) { checkAttempt(n); return QStringLiteral("odcausememo%1").arg(n); }

int PurchaseAttemptStore::write(int n, const QString &assignments, const AttemptLine &line, const AttemptSeen &seen,
                                const QString &officeCode, bool anyOffice,
                                const std::function<void(SqlStatement &)> &bindValues)
{
    QString sql = QStringLiteral("update OrderDetailMng set ") + assignments
        + QString::fromLatin1(anyOffice ? OrderBook::kRowAddressAnyOffice : OrderBook::kRowAddress)
        + QStringLiteral(" and %1 <=> :SEENCOM and %2 <=> :SEENDATE").arg(supplierColumn(n), dateColumn(n));
    if (n == 1)
        sql += QStringLiteral(" and odbaljunum <=> :SEENNUM");
    SqlStatement update(m_db, sql);
    update.bind(QStringLiteral(":ODKEY"), line.odkey).bind(QStringLiteral(":IDX"), line.idx);
    if (!anyOffice)
        update.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
    update.bind(QStringLiteral(":SEENCOM"), textOrNull(seen.supplier));
    update.bind(QStringLiteral(":SEENDATE"), dateOrNull(seen.placed));
    if (n == 1)
        update.bind(QStringLiteral(":SEENNUM"), textOrNull(seen.orderNumber));
    bindValues(update);
    update.exec();
    return update.rowsAffected();
}

int PurchaseAttemptStore::place(int n, const AttemptLine &line, const AttemptSeen &seen, const QString &officeCode,
                                const QDateTime &at, const QString &supplier, const QString &orderNumber)
{
    QString set = QStringLiteral("%1 = :ODBALJU, %2 = :ODBALJUCOM").arg(dateColumn(n), supplierColumn(n));
    const bool withNumber = n == 1 && !orderNumber.isEmpty();
    if (withNumber)
        set += QStringLiteral(", odbaljunum = :ODBALJUNO");
    return write(n, set, line, seen, officeCode, false, [&](SqlStatement &s) {
        s.bind(QStringLiteral(":ODBALJU"), dateOrNull(at)).bind(QStringLiteral(":ODBALJUCOM"), supplier);
        if (withNumber)
            s.bind(QStringLiteral(":ODBALJUNO"), orderNumber);
    });
}

int PurchaseAttemptStore::setSupplier(int n, const AttemptLine &line, const AttemptSeen &seen,
                                      const QString &officeCode, const QDateTime &at, const QString &supplier)
{
    return place(n, line, seen, officeCode, at, supplier);
}

int PurchaseAttemptStore::setSupplierOnly(int n, const AttemptLine &line, const AttemptSeen &seen,
                                          const QString &officeCode, const QString &supplier)
{
    return write(n, QStringLiteral("%1 = :ODBALJUCOM").arg(supplierColumn(n)), line, seen, officeCode, false,
                 [&](SqlStatement &s) { s.bind(QStringLiteral(":ODBALJUCOM"), supplier); });
}

int PurchaseAttemptStore::cancel(int n, const AttemptLine &line, const AttemptSeen &seen, const QString &officeCode,
                                 bool anyOffice)
{
    return write(n, QStringLiteral("%1 = NULL, %2 = ''").arg(dateColumn(n), supplierColumn(n)), line, seen,
                 officeCode, anyOffice, [](SqlStatement &) {});
}

int PurchaseAttemptStore::saveReason(int n, const AttemptLine &line, const AttemptSeen &seen,
                                     const QString &officeCode, const QString &reason, const QString &memo,
                                     const QString &supplier)
{
    const QString set = QStringLiteral("%1 = :ODCAUSE, %2 = :ODCAUSEMEMO, %3 = :ODBALJUCOM")
                            .arg(reasonColumn(n), memoColumn(n), supplierColumn(n));
    return write(n, set, line, seen, officeCode, false, [&](SqlStatement &s) {
        s.bind(QStringLiteral(":ODCAUSE"), reason)
            .bind(QStringLiteral(":ODCAUSEMEMO"), memo)
            .bind(QStringLiteral(":ODBALJUCOM"), supplier);
    });
}

std::optional<OrderLine> PurchaseAttemptStore::read(const AttemptLine &line, const QString &officeCode, bool anyOffice)
{
    SqlStatement find(m_db, lineSelectAll()
                                + QString::fromLatin1(anyOffice ? OrderBook::kRowAddressAnyOffice : OrderBook::kRowAddress));
    find.bind(QStringLiteral(":ODKEY"), line.odkey).bind(QStringLiteral(":IDX"), line.idx);
    if (!anyOffice)
        find.bind(QStringLiteral(":ODOFFICECODE"), officeCode);
    find.exec();
    if (!find.next())
        return std::nullopt;
    return readLine(find.query());
}

} // namespace mossbank
