#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace mossbank {

// The supplier register (BALJUCOM) as the order windows read it.
struct Supplier {
    qint64 no = 0;
    QString name;
    bool cashPurchase = false;
};

class SupplierStore {
public:
    explicit SupplierStore(QSqlDatabase db) : m_db(std::move(db)) {}
    // Every company's suppliers in register order.
    QList<Supplier> all();
    QStringList names();

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
