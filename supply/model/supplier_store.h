#pragma once
#include <QList>
#include <optional>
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
    // Writes the row `entry.no` (the key as loaded); the company's own unless `anyOffice`, and only
    // while every column it writes is as `seen` (the row as loaded). The owner never changes.
    // Returns the rows matched (0: gone, another company's, or changed by another user meanwhile).
    int update(const SupplierEntry &entry, const QString &officeCode, bool anyOffice, const SupplierEntry &seen);
    // The row `no` as registerRows reads it, within the same scope; none when gone or not in scope.
    std::optional<SupplierEntry> find(qint64 no, const QString &officeCode, bool anyOffice);
    // Adds a row owned by `officeCode`; returns its new `no`.
    qint64 insert(const SupplierEntry &entry, const QString &officeCode);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
