#pragma once
// New-book orders between offices (BookOrder): every statement on the table is here. An order run
// is written by the caller inside one transaction, its number reserved in CLOCK_KEYS first.
#include "supply/model/new_book_rules.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <optional>

namespace mossbank {

struct BookOrderRow {
    qint64 idx = 0;
    QString orderno, isbn, title, author, pub, pubdate;
    qint64 price = 0, orderamount = 0;
    QString orderofficecode, nappumofficecode, status;
    QDateTime regdate;
};

// The order view's filters; an unset one adds no condition. Texts are taken trimmed.
struct BookOrderFilter {
    std::optional<QString> isbn, title, author, pub;
    std::optional<QDate> from, to; // "주문일자", whole days
    std::optional<QString> nappum;
};

class BookOrderStore {
public:
    static inline const QString kStatusOrdered = QStringLiteral("주문");

    explicit BookOrderStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Every line of one run under `orderno`, ordered by `ordererOffice` to `nappumOffice`, status
    // "주문", one `regdate`. `progress(done)` is called as statements go out (no events). Throws SqlError.
    void insertOrder(const QString &orderno, const QDateTime &regdate, const QString &ordererOffice,
                     const QString &nappumOffice, const QList<NewBookRules::NewBookOrderLine> &lines,
                     const std::function<void(int done)> &progress = {});

    // The lines a level lists under the filters, by idx.
    QList<BookOrderRow> search(NewBookRules::OrderScope scope, const QString &officeCode,
                               const BookOrderFilter &filter) const;

    // The ordering offices a level may pick, ascending: every office for "all", else those of the
    // orders the own office delivers.
    QStringList orderingOffices(NewBookRules::OrderScope scope, const QString &officeCode) const;

    // The lines of the picked ordering offices, by idx; unless "all", only those the own office delivers.
    QList<BookOrderRow> byOrderingOffices(const QStringList &offices, NewBookRules::OrderScope scope,
                                          const QString &officeCode) const;

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
