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

namespace {

void bindValues(SqlStatement &s, const SupplierEntry &e)
{
    s.bind(QStringLiteral("BALJUCOM"), e.baljucom)
        .bind(QStringLiteral("CHECKCACHEBUY"), e.checkcachebuy)
        .bind(QStringLiteral("TEL"), e.tel)
        .bind(QStringLiteral("FAX"), e.fax)
        .bind(QStringLiteral("OPERATOR"), e.operatorName)
        .bind(QStringLiteral("EMAIL"), e.email)
        .bind(QStringLiteral("BANKNUMBER"), e.banknumber)
        .bind(QStringLiteral("COMMENT"), e.comment)
        .bind(QStringLiteral("DISCOUNTPERCENT"), e.discountpercent);
}

} // namespace

QList<SupplierEntry> SupplierStore::registerRows(const QString &officeCode, bool anyOffice)
{
    QString sql = QStringLiteral("select no, baljucom, checkcachebuy, tel, fax, operator, email, banknumber, "
                                 "comment,discountpercent from BALJUCOM  ");
    if (!anyOffice)
        sql += QStringLiteral(" where officecode = :OFFICECODE");
    sql += QStringLiteral(" order by no");
    SqlStatement find(m_db, sql);
    if (!anyOffice)
        find.bind(QStringLiteral("OFFICECODE"), officeCode);
    find.exec();
    QList<SupplierEntry> rows;
    while (find.next()) {
        SupplierEntry e;
        e.no = find.value(0).toLongLong();
        e.baljucom = find.value(1).toString();
        e.checkcachebuy = find.value(2).toString();
        e.tel = find.value(3).toString();
        e.fax = find.value(4).toString();
        e.operatorName = find.value(5).toString();
        e.email = find.value(6).toString();
        e.banknumber = find.value(7).toString();
        e.comment = find.value(8).toString();
        e.discountpercent = find.value(9).toString();
        rows.append(e);
    }
    return rows;
}

int SupplierStore::update(const SupplierEntry &entry, const QString &officeCode, bool anyOffice)
{
    QString sql = QStringLiteral("update BALJUCOM set baljucom=:BALJUCOM, checkcachebuy=:CHECKCACHEBUY, tel=:TEL,"
                                 " fax=:FAX, operator=:OPERATOR, email=:EMAIL, banknumber=:BANKNUMBER, comment=:COMMENT,"
                                 " discountpercent=:DISCOUNTPERCENT"
                                 " where no = :NO ");
    if (!anyOffice)
        sql += QStringLiteral(" and officecode = :OFFICECODE");
    SqlStatement s(m_db, sql);
    bindValues(s, entry);
    s.bind(QStringLiteral("NO"), entry.no);
    if (!anyOffice)
        s.bind(QStringLiteral("OFFICECODE"), officeCode);
    s.exec();
    return s.rowsAffected();
}

qint64 SupplierStore::insert(const SupplierEntry &entry, const QString &officeCode)
{
    SqlStatement s(m_db, QStringLiteral("insert into BALJUCOM ( baljucom, checkcachebuy, tel, fax, operator, email, "
                                        "banknumber, comment,discountpercent,officecode) "
                                        " values (:BALJUCOM, :CHECKCACHEBUY, :TEL, :FAX, :OPERATOR, :EMAIL, "
                                        ":BANKNUMBER, :COMMENT,:DISCOUNTPERCENT, :OFFICECODE)"));
    bindValues(s, entry);
    s.bind(QStringLiteral("OFFICECODE"), officeCode);
    s.exec();
    return s.lastInsertId().toLongLong();
}

} // namespace mossbank
