/*
 * Stores projects with their list lines and records, finds them by name, and replaces a project's
 * records as a whole set. Registering and saving both parse every typed number before their
 * transaction opens, so a bad one is reported with nothing written. Records are read back together
 * with a stamp (row count and largest id) that the caller hands to the next save. The save goes
 * through only while the stored rows still give that stamp, and returns a new one for the save
 * after it.
 */
#include "marclist/model/project_store.h"

#include "core/isbn.h"
#include "marclist/model/marc_text_store.h"
#include "marclist/model/store_values.h"
#include "platform/bulk_insert.h"
#include "platform/sql_error.h"
#include "platform/sql_named_lock.h"
#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"

namespace mossbank {

namespace {

QString text(const QString &value)
{
    return notNullText(value);
}

// Throws ProjectBadNumber when intColumnValue yields no number; `row` counts from 1, as the
// message shows it.
qint64 number(const QString &what, int row, const QString &text, bool emptyIsZero)
{
    if (const std::optional<qint64> n = intColumnValue(text, emptyIsZero))
        return *n;
    throw ProjectBadNumber(what, row, text);
}

// The order here is the order of the values insertRecords adds: a new column needs its value at
// the same place there.
const QStringList kRecordColumns = {
    QStringLiteral("no"),         QStringLiteral("projectcode"), QStringLiteral("isbn"),      QStringLiteral("title"),
    QStringLiteral("author"),     QStringLiteral("publisher"),   QStringLiteral("pubyear"),   QStringLiteral("marctext"),
    QStringLiteral("firstregid"), QStringLiteral("firstregdate"), QStringLiteral("modifyid"), QStringLiteral("modifydate"),
    QStringLiteral("sno")};

// `numbers` must be recordNumbers(records), as entry i is taken for record i. Opens no
// transaction: the caller's makes these rows stand or fall with its other writes. The
// first-registration and the modification columns take the same user and time.
void insertRecords(const QSqlDatabase &db, const QString &code, const QList<ProjectRecord> &records,
                   const QList<std::pair<qint64, qint64>> &numbers, const QString &userId, const QDateTime &now)
{
    BulkInsert insert(db, QStringLiteral("project_tmpMarc"), kRecordColumns);
    for (int i = 0; i < records.size(); ++i) {
        const ProjectRecord &r = records.at(i);
        insert.add({numbers.at(i).first, code, text(IsbnStoredText(r.isbn)), text(r.title.trimmed()), text(r.author.trimmed()),
                    text(r.publisher.trimmed()), text(r.pubYear.trimmed()), text(r.marc.trimmed()), text(userId), now, text(userId), now,
                    numbers.at(i).second});
    }
    // Sent before returning, so the stamp or commit that follows in the caller comes after the
    // rows.
    insert.flush();
}

// Each record's (No, Sno) pair in list order. An empty Sno is accepted as 0, which readRecords
// joins to no store row: No "7" with an empty Sno gives {7, 0}.
QList<std::pair<qint64, qint64>> recordNumbers(const QList<ProjectRecord> &records)
{
    QList<std::pair<qint64, qint64>> out;
    out.reserve(records.size());
    for (int i = 0; i < records.size(); ++i)
        out.append({number(QStringLiteral("No"), i + 1, records.at(i).no, false),
                    number(QStringLiteral("Sno"), i + 1, records.at(i).sno, true)});
    return out;
}

} // namespace

// The row goes in first and the other two in one call, so a typed text such as "%3" is shown as
// typed instead of being filled in.
ProjectBadNumber::ProjectBadNumber(const QString &what, int row, const QString &text)
    : std::runtime_error(QStringLiteral("%1번째 행의 %2 값이 숫자가 아닙니다: \"%3\"").arg(row).arg(what, text).toStdString()),
      m_row(row)
{
}

// An early answer only: another user may take the code before registerProject runs, which then
// throws ProjectCodeTaken itself.
bool ProjectStore::codeTaken(const QString &code)
{
    SqlStatement q(m_db, QStringLiteral("select 1 from projectMng where projectCode = :code"));
    q.bind(QStringLiteral(":code"), code).exec();
    return q.next();
}

// Writes the project, its list lines and its records in one transaction and returns the project's
// number. Throws ProjectBadNumber before any statement is sent, and ProjectCodeTaken when the code
// exists already.
qint64 ProjectStore::registerProject(const QString &code, const QString &name, const QString &userId,
                                     const QString &company, const QDateTime &now, const QList<ProjectExcelLine> &lines,
                                     const QList<ProjectRecord> &records)
{
    QList<qint64> lineNumbers;
    lineNumbers.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i)
        lineNumbers << number(QStringLiteral("no"), i + 1, lines.at(i).no, false);
    const QList<std::pair<qint64, qint64>> numbers = recordNumbers(records);

    // Held to the commit: the next registration reads the largest number after this one is in.
    SqlNamedLock numbering(m_db, numberingLockName(QStringLiteral("projectMng")));
    // Declared after the lock, so it is destroyed first: on an exception too, the transaction ends
    // before the next registration can get the numbering lock.
    SqlTransaction t(m_db);
    const qint64 no = insertNumbered(m_db, QStringLiteral("projectMng"), QStringLiteral("no"), [&](qint64 n) {
        SqlStatement q(m_db, QStringLiteral("insert into projectMng (no, projectCode, ProjectName, regManager, regdate,"
                                            " completeYn, nappumYn, companycode) values (:no, :code, :name, :manager,"
                                            " :regdate, '', '', :company)"));
        q.bind(QStringLiteral(":no"), n)
            .bind(QStringLiteral(":code"), code)
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":manager"), userId)
            .bind(QStringLiteral(":regdate"), now)
            .bind(QStringLiteral(":company"), company);
        // The clashing key is told by its name in the server's message. If the index on the code
        // were renamed without "projectCode" in it, a taken code would pass for a taken number.
        try {
            q.exec();
        } catch (const SqlError &e) {
            // Two keys may clash: a taken number is tried again, a taken code is the caller's.
            if (e.isDuplicateKey() && e.message().contains(QLatin1String("projectCode"), Qt::CaseInsensitive))
                throw ProjectCodeTaken(code);
            throw;
        }
    });

    // The ISBN is kept here as typed, only trimmed, while the records' ISBNs go through
    // IsbnStoredText.
    BulkInsert excel(m_db, QStringLiteral("project_excel"),
                     {QStringLiteral("no"), QStringLiteral("projectcode"), QStringLiteral("isbn"), QStringLiteral("title"),
                      QStringLiteral("author"), QStringLiteral("publisher"), QStringLiteral("pubyear"),
                      QStringLiteral("price"), QStringLiteral("unit")});
    for (int i = 0; i < lines.size(); ++i) {
        const ProjectExcelLine &l = lines.at(i);
        excel.add({lineNumbers.at(i), code, text(l.isbn.trimmed()), text(l.title.trimmed()), text(l.author.trimmed()),
                   text(l.publisher.trimmed()), text(l.pubYear.trimmed()), text(l.price.trimmed()), text(l.unit.trimmed())});
    }
    excel.flush();
    insertRecords(m_db, code, records, numbers, userId, now);
    t.commit();
    return no;
}

// Projects whose name contains `part`, by number. An empty `part` becomes "%%" and matches every
// name that is not null; without `company`, every company's projects are searched.
QList<ProjectInfo> ProjectStore::find(const QString &part, const std::optional<QString> &company)
{
    QString sql = QStringLiteral("select no, projectCode, ProjectName from projectMng where ProjectName like :name");
    if (company)
        sql += QStringLiteral(" and companycode = :company");
    sql += QStringLiteral(" order by no");
    SqlStatement q(m_db, sql);
    q.bind(QStringLiteral(":name"), QString(u'%' + likeEscape(part) + u'%'));
    if (company)
        q.bind(QStringLiteral(":company"), *company);
    q.exec();
    QList<ProjectInfo> out;
    while (q.next())
        out << ProjectInfo{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
    return out;
}

// Read back by row id, not by the typed number, which may repeat or be out of order.
QList<ProjectExcelLine> ProjectStore::excelLines(const QString &code)
{
    SqlStatement q(m_db, QStringLiteral("select no, isbn, title, author, publisher, pubyear, price, unit from project_excel"
                                        " where projectcode = :code order by id"));
    q.bind(QStringLiteral(":code"), code).exec();
    QList<ProjectExcelLine> out;
    while (q.next()) {
        ProjectExcelLine l;
        // toLongLong() turns NULL into 0, so a missing number is kept apart as an empty text.
        l.no = q.value(0).isNull() ? QString() : QString::number(q.value(0).toLongLong());
        l.isbn = q.value(1).toString();
        l.title = q.value(2).toString();
        l.author = q.value(3).toString();
        l.publisher = q.value(4).toString();
        l.pubYear = q.value(5).toString();
        l.price = q.value(6).toString();
        l.unit = q.value(7).toString();
        out << l;
    }
    return out;
}

// Hands over the rows one by one and builds the stamp from those same rows, so it describes
// exactly what the caller was given. The test on sno sits in the join condition: in the where
// clause it would drop records without a store row.
ProjectStamp ProjectStore::readRecords(const QString &code, const std::function<void(ProjectRecordRow &&)> &row)
{
    SqlStatement q(m_db, QStringLiteral("select p.id, p.no, p.sno, p.isbn, p.title, p.author, p.publisher, p.pubyear, p.marctext,"
                                        " p.firstregid, p.firstregdate, p.modifyid, p.modifydate, m.NO, m.MARCFILE"
                                        " from project_tmpMarc p left join MARCTEXT m on p.sno > 0 and m.NO = p.sno"
                                        " where p.projectcode = :code order by p.id"));
    q.bind(QStringLiteral(":code"), code);
    // Must be set before exec(); it spares Qt from caching rows already passed, which matters with
    // whole records in each.
    q.query().setForwardOnly(true);
    q.exec();
    ProjectStamp s;
    while (q.next()) {
        s.maxId = qMax(s.maxId, q.value(0).toLongLong());
        ++s.count;
        ProjectRecordRow r;
        r.no = q.value(1).toLongLong();
        r.sno = q.value(2).toLongLong();
        r.isbn = q.value(3).toString();
        r.title = q.value(4).toString();
        r.author = q.value(5).toString();
        r.publisher = q.value(6).toString();
        r.pubYear = q.value(7).toString();
        r.marc = marcFileText(q.value(8));
        r.firstRegId = q.value(9).toString();
        r.firstRegDate = sqlDateTime(q.value(10));
        r.modifyId = q.value(11).toString();
        r.modifyDate = sqlDateTime(q.value(12));
        // NO, not MARCFILE, tells whether a store row was joined, since an existing row may hold a
        // null record.
        if (!q.value(13).isNull())
            r.storeMarc = marcFileText(q.value(14));
        row(std::move(r));
    }
    return s;
}

// Both values are needed: rows 11, 12 and 15 give count 3 and largest id 15, and a save of three
// other records keeps the count but brings new ids. This works because saveRecords replaces rows
// instead of updating them in place.
ProjectStamp ProjectStore::stamp(const QString &code)
{
    SqlStatement q(m_db, QStringLiteral("select count(*), coalesce(max(id), 0) from project_tmpMarc where projectcode = :code"));
    q.bind(QStringLiteral(":code"), code).exec();
    ProjectStamp s;
    if (q.next())
        s = {q.value(0).toLongLong(), q.value(1).toLongLong()};
    return s;
}

// `records` is the project's whole new set: a stored row not in it is gone afterwards. `expected`
// is the stamp from readRecords or from the last save. The outcomes NoProject and ChangedByOther
// return before anything is written, with an empty stamp.
ProjectStore::SaveResult ProjectStore::saveRecords(const QString &code, const QList<ProjectRecord> &records,
                                                   const QString &userId, const QDateTime &now,
                                                   const ProjectStamp &expected)
{
    const QList<std::pair<qint64, qint64>> numbers = recordNumbers(records);
    SqlTransaction t(m_db);
    // The project's row locked: a second saver waits here until this save is committed, then
    // sees its rows.
    SqlStatement lock(m_db, QStringLiteral("select no from projectMng where projectCode = :code for update"));
    lock.bind(QStringLiteral(":code"), code).exec();
    if (!lock.next())
        return {SaveOutcome::NoProject, {}};
    // Compared only once the project's row is locked; earlier, another save could commit between
    // this check and the delete.
    if (stamp(code) != expected)
        return {SaveOutcome::ChangedByOther, {}};
    SqlStatement del(m_db, QStringLiteral("delete from project_tmpMarc where projectcode = :code"));
    del.bind(QStringLiteral(":code"), code).exec();
    insertRecords(m_db, code, records, numbers, userId, now);
    // Taken before the commit, while the lock is still held. Read afterwards, it could already
    // count another user's save, and the caller's next save would overwrite that unnoticed.
    const ProjectStamp after = stamp(code);
    t.commit();
    return {SaveOutcome::Saved, after};
}

} // namespace mossbank
