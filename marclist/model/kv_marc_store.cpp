/*
 * Searches and deletes MARC records in the tables MARCFILE and MARCSCH over one named database
 * connection, which connection() opens and sets up when it is needed. A search builds its SQL text
 * with named parameters and then binds the values under the same tests, so text and binds must
 * change together. The ISBN searches end in the private isbnSearchMany(), which sends one
 * statement for the forms of several typed ISBNs and deals the rows back to them. Deleting runs
 * one transaction per record and compares the stored text with the text the caller read.
 */
#include "marclist/model/kv_marc_store.h"

#include "core/isbn.h"
#include "marclist/model/older_isbn_texts.h"
#include "platform/sql_error.h"
#include "platform/sql_statement.h"
#include "platform/write_while_seen.h"
#include "platform/sql_transaction.h"

#include <QHash>

#include <algorithm>
#include <QSqlError>

namespace mossbank {

namespace {

// A variable set to an empty text counts as unset, so it cannot blank out a fallback.
QString env(const char *name, const QString &fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : QString::fromUtf8(value);
}

const QString kSelectDetail = QStringLiteral("SELECT A.NO , A.ISBN, A.MARCFILE ");
const QString kFromDetail = QStringLiteral(" FROM MARCFILE A ");
// True for every row, so each condition added later can start with AND, whichever of them comes
// first.
const QString kWhereDetail = QStringLiteral(" where 1=1  ");
// isbnRow() reads these columns by position, from 0 for A.NO to 6 for A.MARCFILE; a new order here
// needs the same change there.
const QString kSelectIsbn =
    QStringLiteral("select A.NO , A.ISBN, B.TITLE, B.AUTHOR, B.PUBLISHER, B.PUBYEAR, A.MARCFILE from MARCFILE A  ");
// The left join keeps a record without a MARCSCH row; its title, author, publisher and year are
// then null and read as empty.
const QString kJoinIsbn = QStringLiteral(" left join MARCSCH B  on A.NO=B.NO  ");
// Must stay the character named in the ESCAPE '!' clauses of detailStatement().
constexpr QChar kLikeEscape = QLatin1Char('!');

// ":ISBN0, :ISBN1" for `forms` parameters named `prefix` + number.
QString parameterList(const QString &prefix, int forms)
{
    // No forms give an empty list, and "in ()" is not valid SQL, so callers drop the condition or
    // the query in that case.
    QStringList names;
    for (int i = 0; i < forms; ++i)
        names << u':' + prefix + QString::number(i);
    return names.join(QStringLiteral(", "));
}

QString contains(const QString &typed)
{
    // The outer wildcards go on after the escaping, or they would be escaped themselves.
    return u'%' + likeEscape(typed, kLikeEscape) + u'%';
}

KvRow isbnRow(const SqlStatement &s, const QString &typed)
{
    KvRow r;
    r.no = s.value(0).toLongLong();
    r.isbn = s.value(1).toString();
    r.srhIsbn = typed;
    r.title = s.value(2).toString();
    r.author = s.value(3).toString();
    r.publisher = s.value(4).toString();
    r.pubYear = s.value(5).toString();
    r.marc = s.value(6).toString();
    return r;
}

// The server compares ISBNs without letter case or trailing blanks.
QString isbnKey(const QString &isbn)
{
    return isbn.trimmed().toUpper();
}

// The texts older versions stored for a book ("978-89-…", "…(pbk.)"), read with the server's own
// pattern match: a store on another driver is looked up by the forms alone.
OlderIsbnTexts olderTexts(const QSqlDatabase &db)
{
    return isMysqlFamily(db) ? OlderIsbnTexts::read(db, QStringLiteral("MARCFILE")) : OlderIsbnTexts();
}

} // namespace

KvSettings KvSettings::fromEnvironment()
{
    const DbSettings main = DbSettings::fromEnvironment();
    KvSettings s;
    s.driver = env("MOSSBANK_KV_DRIVER", QStringLiteral("QMYSQL"));
    // Starts as a copy of the main settings, so a field that is not set below keeps the main
    // connection's value.
    s.db = main;
    s.db.host = env("MOSSBANK_KV_HOST", main.host);
    s.db.port = env("MOSSBANK_KV_PORT", QString::number(main.port)).toInt();
    s.db.name = env("MOSSBANK_KV_NAME", main.name + QStringLiteral("_second"));
    s.db.user = env("MOSSBANK_KV_USER", QStringLiteral("tolbrin"));
    s.db.password = env("MOSSBANK_KV_PASSWORD", main.password);
    return s;
}

bool KvDetailFields::isEmpty() const
{
    // `foreign` is not looked at: it picks one of two GUBUN values and so cannot be left empty.
    for (const QString *f : {&isbn, &title, &author, &publisher, &pubYear, &workDate, &workDateTo})
        if (!f->trimmed().isEmpty())
            return false;
    return true;
}

KvMarcStore::KvMarcStore(const KvSettings &settings)
    : m_db(addSqlConnection(settings.driver, kConnectionName, settings.db))
{
}

KvMarcStore::~KvMarcStore()
{
    // Qt wants no handle on a connection left when it is removed, so the member is closed and
    // replaced by an empty one first. Copies handed out by connection() must be gone by then too.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnectionName);
}

QSqlDatabase KvMarcStore::connection()
{
    // An open connection already has its session settings; they are sent once per opening.
    if (m_db.isOpen())
        return m_db;
    ensureOpen(m_db);
    if (isMysqlFamily(m_db)) {
        // When a setting fails the connection is closed again. Left open, the next call would
        // return it at the test above without the settings.
        try {
            // The statements are written for Oracle; MariaDB reads them so in this mode.
            SqlStatement::run(m_db, QStringLiteral("SET SESSION sql_mode = 'ORACLE'"));
            // Each statement sees what other sessions have committed by its start, so the count in
            // deletePairs() is not taken from an older snapshot.
            SqlStatement::run(m_db, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        } catch (...) {
            m_db.close();
            throw;
        }
    }
    return m_db;
}

QString KvMarcStore::detailStatement(const KvDetailFields &f, int isbnForms)
{
    QString sql = kSelectDetail + kFromDetail + kWhereDetail;
    if (isbnForms > 0)
        sql += QStringLiteral(" AND A.ISBN in (%1) ").arg(parameterList(QStringLiteral("ISBN"), isbnForms));
    if (!f.title.trimmed().isEmpty())
        sql += QStringLiteral(" AND A.ITITLE like :ITITLE ESCAPE '!' ");
    if (!f.author.trimmed().isEmpty())
        sql += QStringLiteral(" AND A.AUTHOR like :AUTHOR ESCAPE '!' ");
    if (!f.publisher.trimmed().isEmpty())
        sql += QStringLiteral(" AND A.PUBLISHER like :PUBLISHER ESCAPE '!' ");
    if (!f.pubYear.trimmed().isEmpty())
        sql += QStringLiteral(" AND A.PUBYEAR = :PUBYEAR ");
    if (!f.workDate.trimmed().isEmpty())
        sql += QStringLiteral(" AND A.REGDATE like :REGDATE ESCAPE '!' ");
    sql += QStringLiteral(" AND A.GUBUN = :GUBUN ");
    // ROWNUM counts rows as they pass the other conditions. Without an ORDER BY, which 19 of a
    // larger result are listed is up to the server.
    sql += QStringLiteral(" AND ROWNUM <= %1").arg(kDetailCap);
    return sql;
}

KvDetailResult KvMarcStore::detailSearch(const KvDetailFields &f)
{
    const QString typedIsbn = f.isbn.trimmed().toUpper();
    // A typed ISBN that gives no form at all (only blanks) adds no condition.
    const QStringList forms = typedIsbn.isEmpty() ? QStringList() : olderTexts(connection()).lookupForms(typedIsbn);
    KvDetailResult result;
    result.statement = detailStatement(f, int(forms.size()));
    SqlStatement s(connection(), result.statement);
    for (int i = 0; i < forms.size(); ++i)
        s.bind(QStringLiteral("ISBN%1").arg(i), forms[i]);
    if (!f.title.trimmed().isEmpty())
        s.bind(QStringLiteral("ITITLE"), contains(f.title.trimmed()));
    if (!f.author.trimmed().isEmpty())
        s.bind(QStringLiteral("AUTHOR"), contains(f.author.trimmed()));
    if (!f.publisher.trimmed().isEmpty())
        s.bind(QStringLiteral("PUBLISHER"), contains(f.publisher.trimmed()));
    if (!f.pubYear.trimmed().isEmpty())
        s.bind(QStringLiteral("PUBYEAR"), f.pubYear.trimmed());
    // The wildcard stands only at the end, so the typed date is a prefix: a year and month find
    // every REGDATE that begins with them.
    if (!f.workDate.trimmed().isEmpty())
        s.bind(QStringLiteral("REGDATE"), likeEscape(f.workDate.trimmed(), kLikeEscape) + u'%');
    s.bind(QStringLiteral("GUBUN"), f.foreign ? QStringLiteral("2") : QStringLiteral("1"));
    s.exec();
    // The size is tested first, so no further row is fetched once the cap is reached.
    while (result.rows.size() < kDetailCap && s.next()) {
        KvRow r;
        r.no = s.value(0).toLongLong();
        r.isbn = s.value(1).toString();
        // Without a typed ISBN the record's own ISBN stands in, so the field is filled either way.
        r.srhIsbn = typedIsbn.isEmpty() ? r.isbn : typedIsbn;
        r.marc = s.value(2).toString();
        result.rows.append(std::move(r));
    }
    return result;
}

QString KvMarcStore::isbnStatement(int forms)
{
    return kSelectIsbn + kJoinIsbn +
           QStringLiteral(" where A.ISBN in (%1)").arg(parameterList(QStringLiteral("ISBN"), forms));
}

QList<KvRow> KvMarcStore::isbnSearch(const QString &typedIsbn)
{
    // For a single ISBN an empty result already says "not found", so the flag is dropped.
    QList<bool> found;
    return isbnSearchMany({typedIsbn}, found);
}

QList<KvRow> KvMarcStore::isbnSearchMany(const QStringList &typedIsbns, QList<bool> &found)
{
    return isbnSearchMany(typedIsbns, found, olderTexts(connection()));
}

QList<KvRow> KvMarcStore::isbnSearchMany(const QStringList &typedIsbns, QList<bool> &found, const OlderIsbnTexts &older)
{
    // Sized before the early return below, so a caller can index it by line even when nothing was
    // searched.
    found = QList<bool>(typedIsbns.size(), false);
    QStringList typed;
    QList<QStringList> formsOf;
    QStringList all;
    for (const QString &t : typedIsbns) {
        typed << t.trimmed().toUpper();
        // A blank line gets an empty list of forms instead of being skipped; typed, formsOf and
        // found must share the same index.
        formsOf << (typed.last().isEmpty() ? QStringList() : older.lookupForms(typed.last()));
        for (const QString &f : std::as_const(formsOf.last()))
            if (!all.contains(f))
                all << f;
    }
    QList<KvRow> out;
    if (all.isEmpty())
        return out;
    SqlStatement s(connection(), isbnStatement(int(all.size())));
    for (int i = 0; i < all.size(); ++i)
        s.bind(QStringLiteral("ISBN%1").arg(i), all[i]);
    s.exec();
    // The rows of each stored ISBN in the server's order; each line then takes those of its forms.
    QList<KvRow> rows;
    QHash<QString, QList<int>> rowsOfIsbn;
    while (s.next()) {
        // The searched ISBN stays empty here because one stored row may answer several lines.
        rows.append(isbnRow(s, QString()));
        rowsOfIsbn[isbnKey(rows.last().isbn)].append(int(rows.size() - 1));
    }
    for (int line = 0; line < typed.size(); ++line) {
        QList<int> picks;
        // Two forms that differ only in letter case share one key. Without this check their rows
        // would be picked twice.
        QStringList keys;
        for (const QString &f : std::as_const(formsOf[line]))
            if (!keys.contains(isbnKey(f)))
                keys << isbnKey(f);
        for (const QString &k : std::as_const(keys))
            picks += rowsOfIsbn.value(k);
        // Picks are grouped by form; sorting the row numbers brings back the server's order. Rows
        // 0 and 3 of one form and row 1 of another arrive as 0, 3, 1 and leave as 0, 1, 3.
        std::sort(picks.begin(), picks.end());
        for (int i : std::as_const(picks)) {
            // Copied, not moved out of rows: the same ISBN typed on two lines needs the row twice.
            KvRow r = rows[i];
            r.srhIsbn = typed[line];
            out.append(std::move(r));
        }
        found[line] = !picks.isEmpty();
    }
    return out;
}

void KvMarcStore::isbnSearchLines(const QStringList &typedIsbns, const IsbnSink &sink, int perStatement)
{
    // Read once for the whole list.
    const OlderIsbnTexts older = olderTexts(connection());
    // With 120 lines and 50 per statement the parts hold 50, 50 and 20 lines, and the sink is told
    // 50, 100 and 120. perStatement must be at least 1, as an empty part would not advance the
    // count.
    int done = 0;
    while (done < typedIsbns.size()) {
        const QStringList part = typedIsbns.mid(done, perStatement);
        QList<bool> found;
        QList<KvRow> rows = isbnSearchMany(part, found, older);
        QStringList missing;
        for (int i = 0; i < part.size(); ++i)
            if (!found[i])
                missing << part[i].trimmed().toUpper();
        done += int(part.size());
        if (sink(std::move(rows), std::move(missing), done))
            return;
    }
}

KvDeleteResult KvMarcStore::deletePairs(const QList<QPair<int, qint64>> &rows, const QStringList &seen)
{
    // Checked before anything is deleted, since the two lists are matched by index alone.
    if (seen.size() != rows.size())
        throw SqlUsageError(QStringLiteral("%1 records seen for %2 rows to delete").arg(seen.size()).arg(rows.size()));
    KvDeleteResult result;
    QSqlDatabase db = connection();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = rows.at(i).first;
        const qint64 no = rows.at(i).second;
        try {
            // -1: the record is there but no longer the text the row was read with.
            const int matched = inTransaction(db, [&] {
                // The seen text is part of the delete's own condition, so no other session can
                // change the record between a check and the delete.
                const SeenValues seenRecord{{QStringLiteral("MARCFILE"), QVariant(seen.at(i))}};
                SqlStatement file(db, QStringLiteral("delete from MARCFILE WHERE NO=:SNO and ") + exactlySeenCondition(db, {}, seenRecord));
                file.bind(QStringLiteral("SNO"), no);
                bindExactlySeen(file, db, {}, seenRecord);
                file.exec();
                // No match has two causes. If the number still exists, the text has changed, and
                // returning here leaves the MARCSCH row in place as well.
                if (file.rowsAffected() == 0) {
                    SqlStatement still(db, QStringLiteral("select count(*) from MARCFILE WHERE NO=:SNO"));
                    still.bind(QStringLiteral("SNO"), no).exec();
                    if (still.next() && still.value(0).toLongLong() > 0)
                        return -1;
                }
                // Also runs when the MARCFILE row is already gone, to clear a leftover MARCSCH
                // row. That gives 0 + 1 = 1 and counts as deleted; 0 + 0 makes the row a gone one.
                SqlStatement sch(db, QStringLiteral("delete from MARCSCH WHERE NO=:SNO"));
                sch.bind(QStringLiteral("SNO"), no).exec();
                return file.rowsAffected() + sch.rowsAffected();
            });
            // The count is of pairs, not table rows: 1 or 2 rows removed both add one.
            if (matched < 0)
                result.changedRows.append(row);
            else if (matched > 0)
                ++result.deleted;
            else
                result.goneRows.append(row);
        } catch (const SqlError &e) {
            // Grid rows need to be numbered from 1, because 0 in failedRow means that nothing
            // failed.
            result.failedRow = row;
            result.error = e.message();
            break;
        }
    }
    return result;
}

} // namespace mossbank
