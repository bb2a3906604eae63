#pragma once
// The stock search: order lines by any combination of ISBN (both forms), title, publisher,
// ordering library and four day ranges, in the scope of the user's company, read only.
#include "supply/model/order_line.h"

#include <QDate>
#include <QStringList>

#include <optional>

namespace mossbank {

struct DayRange {
    QDate from, to;
};

// A condition is used when it is set; texts are taken trimmed.
struct StockConditions {
    QStringList isbnForms; // the typed ISBN and its other form
    std::optional<QString> title, publisher;
    std::optional<DayRange> published, placed, shipped, received;
    std::optional<QString> library;
};

class StockSearchStore {
public:
    explicit StockSearchStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // The statement: scope, then ISBN, title, publisher, publication, attempt 1, shipping,
    // receiving and library, " order by idx".
    static LineQuery query(const StockConditions &c, bool masterOffice, const QString &officeCode);

    QList<OrderLine> search(const StockConditions &c, bool masterOffice, const QString &officeCode,
                                LineFetchTimes *times = nullptr);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
