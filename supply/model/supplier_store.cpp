/*
 * Reads and writes the supplier register, in a short form for picking a supplier and in a full
 * form for editing one. The full rows keep NULL and empty text apart, because update() compares
 * the row as loaded with the row as stored before it writes. A caller loads an entry with
 * registerRows() or find(), edits a copy and gives both to update(). Unless `anyOffice` is set,
 * those three calls are limited to the rows of the given office.
 */
#include "supply/model/supplier_store.h"

#include "platform/sql_statement.h"
#include "platform/write_while_seen.h"

namespace mossbank {

QList<Supplier> SupplierStore::all()
{
    SqlStatement find(m_db, QStringLiteral("select no, baljucom, checkcachebuy from BALJUCOM order by no"));
    find.exec();
    QList<Supplier> suppliers;
    // Just a lower-case "y" counts as a cash-purchase supplier; NULL, an empty text or "Y" gives
    // false.
    while (find.next())
        suppliers.append({find.value(0).toLongLong(), find.value(1).toString(),
                          find.value(2).toString() == QLatin1String("y")});
    return suppliers;
}

QStringList SupplierStore::names()
{
    // Reads the whole register on each call and keeps duplicate names, so the positions match
    // those of all().
    QStringList names;
    for (const Supplier &s : all())
        names.append(s.name);
    return names;
}

namespace {

// entryOf() reads these columns by position, so a column inserted here shifts the numbers there.
// The trailing blanks let a condition be appended directly.
const QString kEntryColumns = QStringLiteral("select no, baljucom, checkcachebuy, tel, fax, operator, email, banknumber, "
                                             "comment,discountpercent from BALJUCOM  ");

// A column's text: NULL as a null text, '' as an empty one, so a save compares each as read.
QString textAt(const SqlStatement &find, int column)
{
    const QVariant value = find.value(column);
    if (value.isNull())
        return {};
    // A value that is not NULL may still convert to a null text; it is made empty here so that a
    // null text stands for NULL alone.
    const QString text = value.toString();
    return text.isNull() ? QStringLiteral("") : text;
}

SupplierEntry entryOf(const SqlStatement &find)
{
    // The indexes follow kEntryColumns: 0 is `no`, 1 is baljucom and so on to 9, discountpercent.
    SupplierEntry e;
    e.no = find.value(0).toLongLong();
    e.baljucom = textAt(find, 1);
    e.checkcachebuy = textAt(find, 2);
    e.tel = textAt(find, 3);
    e.fax = textAt(find, 4);
    e.operatorName = textAt(find, 5);
    e.email = textAt(find, 6);
    e.banknumber = textAt(find, 7);
    e.comment = textAt(find, 8);
    e.discountpercent = textAt(find, 9);
    return e;
}

// The columns the register writes, with the entry's texts.
ColumnValues columnsOf(const SupplierEntry &e)
{
    // update() uses this list for the new values and for the seen ones, so each column written is
    // also compared. `no` and officecode are left out, which keeps an update from changing them.
    return {{QStringLiteral("baljucom"), e.baljucom},     {QStringLiteral("checkcachebuy"), e.checkcachebuy},
            {QStringLiteral("tel"), e.tel},               {QStringLiteral("fax"), e.fax},
            {QStringLiteral("operator"), e.operatorName}, {QStringLiteral("email"), e.email},
            {QStringLiteral("banknumber"), e.banknumber}, {QStringLiteral("comment"), e.comment},
            {QStringLiteral("discountpercent"), e.discountpercent}};
}

RowKey entryKey(qint64 no, const QString &officeCode, bool anyOffice)
{
    // With `anyOffice` the number alone addresses the row; otherwise another office's row matches
    // nothing, just like a missing one.
    RowKey key{{QStringLiteral("no"), no}};
    if (!anyOffice)
        key.append({QStringLiteral("officecode"), officeCode});
    return key;
}

void bindValues(SqlStatement &s, const SupplierEntry &e)
{
    // The names must match the placeholders of the insert below; a new column needs an entry here,
    // in columnsOf() and in both column lists.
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
    QString sql = kEntryColumns;
    if (!anyOffice)
        sql += QStringLiteral(" where officecode = :OFFICECODE");
    sql += QStringLiteral(" order by no");
    SqlStatement find(m_db, sql);
    // The placeholder exists under this same test, so text and binding have to agree.
    if (!anyOffice)
        find.bind(QStringLiteral("OFFICECODE"), officeCode);
    find.exec();
    QList<SupplierEntry> rows;
    while (find.next())
        rows.append(entryOf(find));
    return rows;
}

std::optional<SupplierEntry> SupplierStore::find(qint64 no, const QString &officeCode, bool anyOffice)
{
    const RowKey key = entryKey(no, officeCode, anyOffice);
    // No seen values are given, so the key is the whole condition. It must be passed unchanged to
    // the binding call as well.
    SqlStatement find(m_db, kEntryColumns + QStringLiteral("where ") + exactlySeenCondition(key, {}));
    bindExactlySeen(find, key, {});
    find.exec();
    if (!find.next())
        return std::nullopt;
    return entryOf(find);
}

int SupplierStore::update(const SupplierEntry &entry, const QString &officeCode, bool anyOffice,
                          const SupplierEntry &seen)
{
    // The row is addressed by entry.no, and seen.no is not used. If two users load a row and the
    // first saves a new tel, the second save matches 0 rows even if it changes just the fax.
    SeenValues seenColumns;
    for (const auto &[column, text] : columnsOf(seen))
        seenColumns.append({column, QVariant(text)}); // a NULL as read matches only NULL
    WriteValues values;
    for (const auto &[column, text] : columnsOf(entry))
        values.append({column, textParam(text)});
    return updateWhileExactlySeen(m_db, QStringLiteral("BALJUCOM"), entryKey(entry.no, officeCode, anyOffice), values,
                                  seenColumns);
}

qint64 SupplierStore::insert(const SupplierEntry &entry, const QString &officeCode)
{
    SqlStatement s(m_db, QStringLiteral("insert into BALJUCOM ( baljucom, checkcachebuy, tel, fax, operator, email, "
                                        "banknumber, comment,discountpercent,officecode) "
                                        " values (:BALJUCOM, :CHECKCACHEBUY, :TEL, :FAX, :OPERATOR, :EMAIL, "
                                        ":BANKNUMBER, :COMMENT,:DISCOUNTPERCENT, :OFFICECODE)"));
    bindValues(s, entry);
    // Bound apart from the rest because an entry carries no office. Its `no` is not used either,
    // as the database assigns the number.
    s.bind(QStringLiteral("OFFICECODE"), officeCode);
    s.exec();
    // Taken from the statement that ran the insert, so it has to follow exec().
    return s.lastInsertId().toLongLong();
}

} // namespace mossbank
