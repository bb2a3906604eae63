/*
 * Keeps numbered record lists and one unnumbered scratch copy per user as rows of the same table,
 * told apart by whether LISTNUM is null. Saving and removing a list take the office's lock, open a
 * transaction, and shift the other numbers to keep them dense. The scratch methods use no lock and
 * are keyed by the trimmed user id. Both save paths parse every number cell before they write, and
 * both readers hand rows to a callback one at a time.
 */
#include "marclist/model/work_list_store.h"

#include "marclist/model/marc_text_store.h"
#include "marclist/model/store_values.h"
#include "platform/bulk_insert.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"

namespace mossbank {

namespace {

QString text(const QString &value)
{
    return notNullText(value);
}

// UTF-8 texts go to the server as the bytes of a bound text; '' stays '', never NULL.
QByteArray text(const QByteArray &value)
{
    return value.isNull() ? QByteArray("", 0) : value;
}

// Turns the parser's empty result into an exception that names the row and column, so the callers
// can loop without checks. emptyIsZero is handed on to the parser: it is set for Sno and left off
// for No.
qint64 numberCell(const QString &text, int row, const QString &column, bool emptyIsZero)
{
    if (const std::optional<qint64> n = intColumnValue(text, emptyIsZero))
        return *n;
    throw WorkListBadNumber(row, column, text);
}

} // namespace

// The column and the cell text go in by a single arg call, so a cell that itself contains "%3" is
// shown as it is and not expanded.
WorkListBadNumber::WorkListBadNumber(int row, const QString &column, const QString &text)
    : std::runtime_error(QStringLiteral("%1번째 행의 %2 값이 숫자가 아닙니다: \"%3\"").arg(row).arg(column, text).toStdString()),
      m_row(row)
{
}

// The answer holds only while the office's lock is held. saveUtf8 therefore asks again under the
// lock, whatever an earlier call from outside returned.
bool WorkListStore::nameTaken(const QString &office, const QString &name)
{
    SqlStatement q(m_db, QStringLiteral("select 1 from MARCTEMP where LISTNAME = :LISTNAME and OFFICECODE = :OfficeCode"
                                        " and LISTNUM is not null limit 1"));
    q.bind(QStringLiteral(":LISTNAME"), name).bind(QStringLiteral(":OfficeCode"), office).exec();
    return q.next();
}

WorkListStore::SaveResult WorkListStore::save(const QString &office, const QString &userId, const QString &name,
                                              QDate date, const QList<WorkListRecord> &records)
{
    QList<WorkListRecordUtf8> utf8;
    utf8.reserve(records.size());
    // The two numbers stay texts here because saveUtf8 parses and reports them.
    for (const WorkListRecord &r : records)
        utf8.append({r.num, r.sno, r.isbn.toUtf8(), r.srhIsbn.toUtf8(), r.marc.toUtf8()});
    return saveUtf8(office, userId, name, date, utf8);
}

WorkListStore::SaveResult WorkListStore::saveUtf8(const QString &office, const QString &userId, const QString &name,
                                                  QDate date, const QList<WorkListRecordUtf8> &records)
{
    // Every number checked first: a bad cell stops the save before anything is written.
    QList<std::pair<qint64, qint64>> numbers;
    numbers.reserve(records.size());
    for (int i = 0; i < records.size(); ++i)
        numbers.append({numberCell(records.at(i).num, i + 1, QStringLiteral("No"), false),
                        numberCell(records.at(i).sno, i + 1, QStringLiteral("Sno"), true)});

    // The lock is declared before the transaction, so it is destroyed after it: the transaction
    // has ended before the next saver gets in, and that saver's max(LISTNUM) counts the rows
    // written here.
    SqlNamedLock lock(m_db, lockName(office), m_lockSeconds);
    SqlTransaction t(m_db);
    if (nameTaken(office, name))
        return {SaveOutcome::NameTaken, 0};

    SqlStatement max(m_db, QStringLiteral("select max(LISTNUM) as max_listnum from MARCTEMP where OFFICECODE = :OfficeCode"));
    max.bind(QStringLiteral(":OfficeCode"), office).exec();
    // max() over no rows still returns one row holding NULL, which toInt makes 0, so an office's
    // first list gets number 1.
    const int largest = max.next() ? max.value(0).toInt() : 0;
    int listNum = largest + 1;
    // With 12 lists the new one is 13. With 50, list 1 is deleted, 2 to 50 become 1 to 49 and the
    // new list takes 50. The delete has to run before the shift, or it would hit the old list 2.
    if (largest >= kMaxLists) {
        SqlStatement drop(m_db, QStringLiteral("delete from MARCTEMP where OFFICECODE = :OfficeCode and LISTNUM = 1"));
        drop.bind(QStringLiteral(":OfficeCode"), office).exec();
        SqlStatement shift(m_db, QStringLiteral("update MARCTEMP set LISTNUM = LISTNUM - 1 where OFFICECODE = :OfficeCode"
                                                " and LISTNUM > 1"));
        shift.bind(QStringLiteral(":OfficeCode"), office).exec();
        listNum = kMaxLists;
    }

    // The MARC text leads each row: a row is tried as literals only until its first long value,
    // and the texts every row shares are made UTF-8 once (a null office stays NULL).
    const QVariant regDate = date.toString(QStringLiteral("yyyyMMdd")).toUtf8();
    const QVariant user = text(userId).toUtf8();
    const QVariant officeCode = office.toUtf8();
    const QVariant listName = name.toUtf8();
    BulkInsert insert(m_db, QStringLiteral("MARCTEMP"),
                      {QStringLiteral("MARCFILE"), QStringLiteral("NUM"), QStringLiteral("SNO"), QStringLiteral("ISBN"),
                       QStringLiteral("SRH_ISBN"), QStringLiteral("REGDATE"), QStringLiteral("USERID"),
                       QStringLiteral("OFFICECODE"), QStringLiteral("LISTNAME"), QStringLiteral("LISTNUM")});
    for (int i = 0; i < records.size(); ++i) {
        const WorkListRecordUtf8 &r = records.at(i);
        // The values must stand in the order of the column list above; numbers.at(i) belongs to
        // records.at(i).
        insert.add({text(r.marc), numbers.at(i).first, numbers.at(i).second, text(r.isbn), text(r.srhIsbn), regDate, user,
                    officeCode, listName, listNum});
    }
    // Rows still held by the bulk insert have to be sent before the commit to be part of the
    // transaction.
    insert.flush();
    t.commit();
    return {SaveOutcome::Saved, listNum};
}

QList<WorkListInfo> WorkListStore::lists(const QString &office, bool allOffices)
{
    // Grouped on the index of (OFFICECODE, LISTNUM, LISTNAME, REGDATE, USERID): MARCFILE is never read.
    QString sql = QStringLiteral("select LISTNAME, LISTNUM, REGDATE, USERID, OFFICECODE, count(*) as cnt from MARCTEMP"
                                 " where LISTNUM is not null");
    if (!allOffices)
        sql += QStringLiteral(" and OFFICECODE = :OfficeCode");
    // One list gives one line because saveUtf8 writes the same name, number, date, user and office
    // on each of its rows.
    sql += QStringLiteral(" group by OFFICECODE, LISTNUM, LISTNAME, REGDATE, USERID order by LISTNUM desc, OFFICECODE");
    SqlStatement q(m_db, sql);
    if (!allOffices)
        q.bind(QStringLiteral(":OfficeCode"), office);
    q.exec();
    QList<WorkListInfo> out;
    while (q.next()) {
        WorkListInfo i;
        i.listName = q.value(0).toString();
        i.listNum = q.value(1).toInt();
        i.regDate = q.value(2).toString();
        i.userId = q.value(3).toString();
        i.officeCode = q.value(4).toString();
        i.count = q.value(5).toLongLong();
        out << i;
    }
    return out;
}

qint64 WorkListStore::read(const QString &office, int listNum, const QString &name,
                           const std::function<void(WorkListRow &&)> &row)
{
    SqlStatement q(m_db, QStringLiteral("select NUM, SNO, ISBN, SRH_ISBN, MARCFILE from MARCTEMP where OFFICECODE = :OfficeCode"
                                        " and LISTNUM = :LISTNUM and LISTNAME = :LISTNAME order by id"));
    q.bind(QStringLiteral(":OfficeCode"), office).bind(QStringLiteral(":LISTNUM"), listNum).bind(QStringLiteral(":LISTNAME"), name);
    // Has to be set before exec. It lets the driver drop rows already passed, so a long list need
    // not be held in memory at once.
    q.query().setForwardOnly(true);
    q.exec();
    qint64 n = 0;
    while (q.next()) {
        WorkListRow r;
        r.num = q.value(0).toLongLong();
        r.sno = q.value(1).toLongLong();
        r.isbn = q.value(2).toString();
        r.srhIsbn = q.value(3).toString();
        r.marc = marcFileText(q.value(4));
        row(std::move(r));
        ++n;
    }
    return n;
}

bool WorkListStore::remove(const QString &office, int listNum, const QString &name)
{
    SqlNamedLock lock(m_db, lockName(office), m_lockSeconds);
    SqlTransaction t(m_db);
    SqlStatement del(m_db, QStringLiteral("delete from MARCTEMP where OFFICECODE = :OfficeCode and LISTNUM = :LISTNUM"
                                          " and LISTNAME = :LISTNAME"));
    del.bind(QStringLiteral(":OfficeCode"), office).bind(QStringLiteral(":LISTNUM"), listNum).bind(QStringLiteral(":LISTNAME"), name);
    del.exec();
    // Returning before the shift matters: a stale number or name would otherwise renumber lists
    // although none was deleted. Leaving without a commit is harmless, as no row has changed.
    if (del.rowsAffected() <= 0)
        return false;
    // Removing list 3 of 5 turns 4 and 5 into 3 and 4, which closes the gap.
    SqlStatement shift(m_db, QStringLiteral("update MARCTEMP set LISTNUM = LISTNUM - 1 where OFFICECODE = :OfficeCode"
                                            " and LISTNUM > :LISTNUM"));
    shift.bind(QStringLiteral(":OfficeCode"), office).bind(QStringLiteral(":LISTNUM"), listNum).exec();
    t.commit();
    return true;
}

namespace {

// The scratch copy's columns for grid columns 1-15 (from 9 on the names do not match the headers).
const QStringList kScratchNames = {QStringLiteral("NO"),        QStringLiteral("ISBN"),   QStringLiteral("GUBUN"),
                                   QStringLiteral("TITLE"),     QStringLiteral("AUTHOR"), QStringLiteral("PUBLISHER"),
                                   QStringLiteral("PUBYEAR"),   QStringLiteral("MARCFILE"), QStringLiteral("FILELEN"),
                                   QStringLiteral("DDC"),       QStringLiteral("KDC"),    QStringLiteral("LAN1"),
                                   QStringLiteral("LAN2"),      QStringLiteral("PAGE"),   QStringLiteral("TOTTITLE")};

} // namespace

void WorkListStore::saveScratch(const QString &userId, QDate date, const QList<QStringList> &rows)
{
    // A blank or absent first cell becomes a typed null and is stored as NULL, not 0. Any other
    // text must parse, and it is checked while the old copy is still in place.
    QList<QVariant> numbers;
    numbers.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QString cell = rows.at(i).value(0);
        numbers << (cell.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::LongLong))
                                             : QVariant(numberCell(cell, i + 1, QStringLiteral("No"), false)));
    }
    const QString user = userId.trimmed();
    SqlTransaction t(m_db);
    // The null test spares the user's numbered lists, which carry the same USERID.
    SqlStatement drop(m_db, QStringLiteral("delete from MARCTEMP where USERID = :USERID and LISTNUM is null"));
    drop.bind(QStringLiteral(":USERID"), user).exec();
    QStringList columns = kScratchNames;
    // These two names come last because each row's values end with regDate and user.
    columns << QStringLiteral("REGDATE") << QStringLiteral("USERID");
    BulkInsert insert(m_db, QStringLiteral("MARCTEMP"), columns);
    const QString regDate = date.toString(QStringLiteral("yyyyMMdd"));
    for (int i = 0; i < rows.size(); ++i) {
        QVariantList values{numbers.at(i)};
        for (int c = 1; c < kScratchColumns; ++c)
            values << text(rows.at(i).value(c));
        values << regDate << user;
        insert.add(values);
    }
    insert.flush();
    t.commit();
}

qint64 WorkListStore::readScratch(const QString &userId, const std::function<void(QStringList &&)> &row)
{
    // The select is built from the same name list as the insert, so result column c is the cell
    // that saveScratch stored from index c.
    SqlStatement q(m_db, QStringLiteral("select %1 from MARCTEMP where USERID = :USERID and LISTNUM is null order by NO, id")
                             .arg(kScratchNames.join(QStringLiteral(", "))));
    q.bind(QStringLiteral(":USERID"), userId.trimmed()).exec();
    qint64 n = 0;
    while (q.next()) {
        QStringList cells;
        // NULL comes back as an empty text, so a blank number is still blank after a save and a
        // read.
        cells << (q.value(0).isNull() ? QString() : QString::number(q.value(0).toLongLong()));
        // Index 7 is MARCFILE, counting NO as 0; it is converted by marcFileText just as in read.
        for (int c = 1; c < kScratchColumns; ++c)
            cells << (c == 7 ? marcFileText(q.value(c)) : q.value(c).toString());
        row(std::move(cells));
        ++n;
    }
    return n;
}

} // namespace mossbank
