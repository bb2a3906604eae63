/*
 * Records receipts, corrects book data and adds order lines, one line at a time. A receipt or
 * correction gives updateOrderLine() the line's key, the new values and the column values it must
 * still find, so a result of 0 means that something no longer fits. After a receipt that matched
 * nothing, read() fetches the stored line and missReason() words the cause. Before add(),
 * lockShownLines() has to run in the same transaction, because its locks last only until that
 * transaction ends.
 */
#include "supply/model/receipt_store.h"

#include "core/string_helpers.h"
#include "platform/sql_statement.h"
#include "supply/model/line_writes.h"
#include "supply/model/order_book.h"
#include "supply/model/order_line.h"
#include "supply/model/order_upload_rules.h"

#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace mossbank {

// The empty odipgo is a fixed condition and is not taken from `seen`. When two windows have loaded
// the same open line, the first receipt fills odipgo and the second finds it filled and returns 0,
// so the first date and amount stand.
int ReceiptStore::receive(const OrderLine &seen, const QString &officeCode, const QDateTime &at, qint64 amount)
{
    // Not received yet, as every receipt starts from, and the book the scan was matched with.
    return updateOrderLine(m_db, ownLineKey(seen.idx, seen.odkey, officeCode),
                           {{QStringLiteral("odipgo"), QVariant(at)}, {QStringLiteral("odipgoamount"), amount}},
                           SeenValues{{QStringLiteral("odipgo"), momentValue(QDateTime())}} + seenOf(seen, shownBookColumns()));
}

// Looks the line up without an office condition, so missReason() has to compare the office itself.
std::optional<OrderLine> ReceiptStore::read(qint64 idx)
{
    SqlStatement find(m_db, lineSelectAll() + QString::fromLatin1(OrderBook::kRowAddressByIdx));
    find.bind(QStringLiteral(":IDX"), idx).exec();
    if (!find.next())
        return std::nullopt;
    return readLine(find.query());
}

// The order of the tests decides what the user is told. The office comes first, so nothing about
// another company's line is shown. The receipt comes before the book, so a line both received and
// corrected meanwhile is reported as received.
QString ReceiptStore::missReason(const std::optional<OrderLine> &now, const OrderLine &seen, const QString &officeCode)
{
    if (!now || now->officeCode != officeCode)
        return QStringLiteral("해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨).");
    if (now->received.isValid())
        return QStringLiteral("이미 입고된 도서입니다 (입고 %1, 수량 %2).")
            .arg(dateTimeCell(now->received))
            .arg(now->receivedAmount);
    if (!sameColumns(*now, seen, shownBookColumns()))
        return QStringLiteral("다른 사용자가 도서정보를 수정한 주문도서입니다 (ISBN %1, 서명 %2, 가격 %3).")
            .arg(now->isbn, now->title)
            .arg(now->price);
    return {};
}

// Compares the full set of book columns, where receive() compares only the ones shown with a scan.
// A change to the author alone therefore stops a correction but not a receipt.
int ReceiptStore::correct(const OrderLine &seen, const QString &officeCode, const BookCorrection &book)
{
    return updateOrderLine(m_db, ownLineKey(seen.idx, seen.odkey, officeCode),
                           {{QStringLiteral("odisbn"), orderIsbnText(book.isbn)},
                            {QStringLiteral("odtitle"), book.title},
                            {QStringLiteral("odauthor"), book.author},
                            {QStringLiteral("odpub"), book.pub},
                            {QStringLiteral("odpubdate"), book.pubdate},
                            {QStringLiteral("odprice"), book.price}},
                           seenOf(seen, bookColumns()));
}

// A QString counts UTF-16 units, so a character outside the BMP has size 2 there but is one UCS-4
// value. "A" followed by such a character gives 2 here, where size() gives 3.
int columnLength(const QString &text)
{
    return int(text.toUcs4().size());
}

// The pattern decides the form and the conversion decides the range. Once a comma is used, the
// grouping must be right throughout: "12,000" gives 12000, while "1,2000" and "12000,000" are
// refused.
std::optional<qint64> correctionPrice(const QString &typed)
{
    // Whole won, grouped by thousands or not: "12000", "12,000", "+12000".
    static const QRegularExpression whole(QStringLiteral("^\\+?(\\d{1,3}(,\\d{3})+|\\d{1,10})$"));
    const QString t = typed.trimmed();
    if (!whole.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = QString(t).remove(QLatin1Char(',')).toLongLong(&ok);
    // Ten digits pass the pattern but may exceed the column's range: "2147483647" is accepted and
    // "2147483648" is not. A grouped number has no length limit in the pattern, so one too long
    // for 64 bits is caught by `ok`.
    if (!ok || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

QList<qint64> ReceiptStore::lockShownLines(const QString &odkey, const QString &officeCode, const QList<qint64> &shown)
{
    // Every line of the list, locked: a delete by the list's name waits for this transaction.
    SqlStatement find(m_db, QStringLiteral("select idx from OrderDetailMng where odkey = :ODKEY and odofficecode = :ODOFFICECODE"
                                           " for update"));
    find.bind(QStringLiteral(":ODKEY"), odkey.trimmed()).bind(QStringLiteral(":ODOFFICECODE"), officeCode).exec();
    QSet<qint64> there;
    while (find.next())
        there.insert(find.value(0).toLongLong());
    QList<qint64> gone;
    for (qint64 idx : shown)
        if (!there.contains(idx))
            gone.append(idx);
    return gone;
}

// Only title, author and publisher are cut here. The other texts are just trimmed, so the caller
// must already have kept them within AddedLineLimits. The receipt and shipment dates are not in
// the column list and take the column defaults.
qint64 ReceiptStore::add(const OrderLine &l, const QDateTime &at, const QString &userId, const QString &officeCode)
{
    SqlStatement insert(m_db, QStringLiteral(
        "insert into OrderDetailMng (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, odsuseonum, odtitle, odauthor,"
        " odpub, odpubdate, odprice, odamount, odemergency, odbaljuamount, odipgoamount, odchulgoamount, odid, odofficecode )"
        " values (:ODKEY, :ODLISTNAME, :ODREGDATE, :ODISBN, :ODJUMUNCOM, :ODBALJUCOM, :ODSUSEONUM, :ODTITLE, :ODAUTHOR,"
        " :ODPUB, :ODPUBDATE, :ODPRICE, :ODAMOUNT, :ODEMERGENCY, :ODBALJUAMOUNT, :ODIPGOAMOUNT, :ODCHULGOAMOUNT, :ODID, :ODOFFICECODE )"));
    insert.bind(QStringLiteral(":ODKEY"), l.odkey.trimmed())
        .bind(QStringLiteral(":ODLISTNAME"), l.listName.trimmed())
        .bind(QStringLiteral(":ODREGDATE"), at)
        .bind(QStringLiteral(":ODISBN"), orderIsbnText(l.isbn))
        .bind(QStringLiteral(":ODJUMUNCOM"), l.jumuncom.trimmed())
        .bind(QStringLiteral(":ODBALJUCOM"), l.supplier[0].trimmed())
        .bind(QStringLiteral(":ODSUSEONUM"), l.suseonum.trimmed())
        .bind(QStringLiteral(":ODTITLE"), StrLeftWhole(l.title.trimmed(), 200))
        .bind(QStringLiteral(":ODAUTHOR"), StrLeftWhole(l.author.trimmed(), 100))
        .bind(QStringLiteral(":ODPUB"), StrLeftWhole(l.pub.trimmed(), 50))
        .bind(QStringLiteral(":ODPUBDATE"), l.pubdate.trimmed())
        .bind(QStringLiteral(":ODPRICE"), l.price)
        .bind(QStringLiteral(":ODAMOUNT"), l.amount)
        .bind(QStringLiteral(":ODEMERGENCY"), QStringLiteral(""))
        .bind(QStringLiteral(":ODBALJUAMOUNT"), 0)
        .bind(QStringLiteral(":ODIPGOAMOUNT"), 0)
        .bind(QStringLiteral(":ODCHULGOAMOUNT"), 0)
        .bind(QStringLiteral(":ODID"), userId)
        .bind(QStringLiteral(":ODOFFICECODE"), officeCode)
        .exec();
    // Has to be read from the statement that did the insert. It becomes 0 if the driver reports no
    // id.
    return insert.lastInsertId().toLongLong();
}

} // namespace mossbank
