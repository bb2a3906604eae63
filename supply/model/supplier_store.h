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

// A register row as the supplier windows show and save it; every field the text as stored or typed.
struct SupplierEntry {
    qint64 no = 0;
    QString baljucom, checkcachebuy, tel, fax, operatorName, email, banknumber, comment, discountpercent;
};

class SupplierStore {
public:
    explicit SupplierStore(QSqlDatabase db) : m_db(std::move(db)) {}
    // Every company's suppliers in register order.
    QList<Supplier> all();
    QStringList names();

    // The register's rows: the company's own unless `anyOffice` (a master user), in `no` order.
    QList<SupplierEntry> registerRows(const QString &officeCode, bool anyOffice);
    // Writes the row `entry.no` (the key as loaded); the company's own unless `anyOffice`. The
    // owner never changes. Returns the rows matched (0: gone, or another company's).
    int update(const SupplierEntry &entry, const QString &officeCode, bool anyOffice);
    // Adds a row owned by `officeCode`; returns its new `no`.
    qint64 insert(const SupplierEntry &entry, const QString &officeCode);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
