#include "supply/model/supplier_store.h"

#include "platform/sql_statement.h"

namespace mossbank {

QList<Supplier> SupplierStore::all()
{
    SqlStatement find(m_db, QStringLiteral("select no, baljucom, checkcachebuy from BALJUCOM order by no"));
    find.exec();
    QList<Supplier> suppliers;
    while (find.next())
        suppliers.append({find.value(0).toLongLong(), find.value(1).toString(),
                          find.value(2).toString() == QLatin1String("y")});
    return suppliers;
}

QStringList SupplierStore::names()
{
    QStringList names;
    for (const Supplier &s : all())
        names.append(s.name);
    return names;
}

} // namespace mossbank
