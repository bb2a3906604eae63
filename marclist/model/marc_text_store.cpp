#include "marclist/model/marc_text_store.h"

#include "marclist/model/marc_text_numbering.h"

#include "platform/bulk_insert.h"
#include "platform/db_settings.h"
#include "platform/sql_error.h"
#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"
#include "platform/sql_transaction.h"
#include "platform/sql_worker_pool.h"
#include "platform/write_while_seen.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMetaType>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <random>

namespace mossbank {

namespace {

// The ISBN column's length.
constexpr int kIsbnLength = 100;

const QString kColumns = QStringLiteral("m.NO, m.GUBUN, m.ISBN, m.TITLE, m.AUTHOR, m.PUBLISHER, m.PUBYEAR, m.MARCFILE");

// The record as a user last saw it, compared exactly (NULL apart from '', in binary).
SeenValues seenMarc(const QString &seen)
{
    return {{QStringLiteral("MARCFILE"), QVariant(seen)}};
}

MarcTextRow readRow(SqlStatement &q)
{
    MarcTextRow r;
    r.no = q.value(0).toLongLong();
    r.gubun = q.value(1).toString();
    r.isbn = q.value(2).toString();
    r.title = q.value(3).toString();
    r.author = q.value(4).toString();
    r.publisher = q.value(5).toString();
    r.pubYear = q.value(6).toString();
    r.marc = marcFileText(q.value(7));
    return r;
}

// " and ..." conditions of a detail query and their values.
struct Conditions {
    QString sql;
    QList<std::pair<QString, QString>> values;
};

Conditions conditionsOf(const MarcTextQuery &query)
{
    Conditions c;
    if (!query.isbns.isEmpty()) {
        QStringList names;
        for (int i = 0; i < query.isbns.size(); ++i) {
            names << QStringLiteral(":isbn%1").arg(i);
            c.values.append({names.last(), query.isbns.at(i)});
        }
        c.sql += QStringLiteral(" and m.ISBN in (%1)").arg(names.join(QStringLiteral(", ")));
    }
    const auto contains = [&](const QString &column, const QString &name, const QString &value) {
        if (value.isEmpty())
            return;
        c.sql += QStringLiteral(" and m.%1 like :%2").arg(column, name);
        c.values.append({u':' + name, u'%' + likeEscape(value) + u'%'});
    };
    contains(QStringLiteral("TITLE"), QStringLiteral("title"), query.title);
    contains(QStringLiteral("AUTHOR"), QStringLiteral("author"), query.author);
    contains(QStringLiteral("PUBLISHER"), QStringLiteral("publisher"), query.publisher);
    if (!query.pubYear.isEmpty()) {
        c.sql += QStringLiteral(" and m.PUBYEAR = :pubyear");
        c.values.append({QStringLiteral(":pubyear"), query.pubYear});
    }
    if (!query.fromDate.isEmpty()) {
        c.sql += QStringLiteral(" and m.REGDATE >= :fromdate");
        c.values.append({QStringLiteral(":fromdate"), query.fromDate});
    }
    if (!query.toDate.isEmpty()) {
        // The whole of the last day: REGDATE holds the time of day after the date.
        c.sql += QStringLiteral(" and m.REGDATE <= :todate");
        c.values.append({QStringLiteral(":todate"), query.toDate + QStringLiteral("999999")});
    }
    return c;
}

void bindAll(SqlStatement &q, const Conditions &c)
{
    for (const auto &[name, value] : c.values)
        q.bind(name, value);
}

} // namespace

QString marcFileText(const QVariant &value)
{
    // NULL stays a null text and '' an empty one: a record read as NULL was read with NULL.
    if (value.isNull())
        return QString();
    QString text = value.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    if (text.isNull())
        text = QStringLiteral("");
    return text;
}

bool sameMarcFile(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

bool MarcTextQuery::isEmpty() const
{
    return isbns.isEmpty() && title.isEmpty() && author.isEmpty() && publisher.isEmpty() && pubYear.isEmpty()
        && fromDate.isEmpty() && toDate.isEmpty();
}

namespace {

// Key ranges a contains-search's index is cut into, each scanned on a connection of its own.
constexpr int kRanges = 4;
// Rows read to place the cuts, and how long the cuts are kept.
constexpr int kBoundSamples = 512;
constexpr qint64 kBoundsLifeMs = 10 * 60 * 1000;

struct FieldIndex {
    const char *column;
    const char *index;
};

FieldIndex fieldIndex(MarcTextStore::SearchField field)
{
    switch (field) {
    case MarcTextStore::SearchField::Author:
        return {"AUTHOR", "idx_MARCTEXT_AUTHOR_REGDATE"};
    case MarcTextStore::SearchField::Publisher:
        return {"PUBLISHER", "idx_MARCTEXT_PUBLISHER_REGDATE"};
    case MarcTextStore::SearchField::Title:
        break;
    }
    return {"TITLE", "idx_MARCTEXT_TITLE_REGDATE"};
}

struct KeptBounds {
    QStringList values;
    QElapsedTimer age;
};
QMutex boundsMutex;
QHash<QString, KeptBounds> keptBounds; // by server, database and column

// Values of the column at even steps through a sample of the rows sorted by the server in the
// column's own collation: cuts that leave about as many index entries in each range.
QStringList readBounds(const QSqlDatabase &db, const QString &column)
{
    SqlStatement span = SqlStatement::run(db, QStringLiteral("SELECT min(NO), max(NO) FROM MARCTEXT"));
    if (!span.next() || span.value(0).isNull())
        return {};
    const qint64 lo = span.value(0).toLongLong(), hi = span.value(1).toLongLong();
    // Numbers drawn at random, not at even steps: a store's values may repeat with the numbers
    // (every seventh row alike), and even steps would then see one value only.
    std::mt19937_64 draw(0x5eed);
    std::uniform_int_distribution<qint64> pick(lo, hi);
    QStringList numbers;
    for (int i = 0; i < kBoundSamples; ++i)
        numbers << QString::number(pick(draw));
    SqlStatement q = SqlStatement::run(db, QStringLiteral("SELECT m.%1 FROM MARCTEXT m WHERE m.NO in (%2) and m.%1 is not null ORDER BY m.%1")
                                               .arg(column, numbers.join(u',')));
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    if (values.size() < kRanges)
        return {};
    QStringList bounds;
    for (int i = 1; i < kRanges; ++i)
        bounds << values.at(values.size() * i / kRanges);
    return bounds;
}

// One range's matches: how many, and the newest `limit` of them by NO.
struct RangeResult {
    qint64 matches = 0;
    QStringList numbers;
};

// The matches' (NO, REGDATE) gathered from the index first, then sorted keeping only the newest
// `limit` (a bounded queue) while SQL_CALC_FOUND_ROWS counts them all: one pass, no second scan for
// the count. Sorted in the table itself instead, the server reads the records, not the index.
// `forced` is forcedIndex()'s text, or empty.
RangeResult scanMatches(const QSqlDatabase &db, const Conditions &c, const QString &forced, const QString &range,
                        const QList<std::pair<QString, QString>> &rangeValues, int limit)
{
    SqlStatement n(db, QStringLiteral("SELECT SQL_CALC_FOUND_ROWS k.NO FROM (SELECT m.NO, m.REGDATE FROM MARCTEXT m %1"
                                      " where 1=1 %2 %3 LIMIT 18446744073709551615) k order by k.REGDATE desc, k.NO desc limit %4")
                           .arg(forced, range, c.sql)
                           .arg(qMax(0, limit)));
    bindAll(n, c);
    for (const auto &[name, value] : rangeValues)
        n.bind(name, value);
    n.exec();
    RangeResult r;
    while (n.next())
        r.numbers << QString::number(n.value(0).toLongLong());
    SqlStatement found = SqlStatement::run(db, QStringLiteral("SELECT FOUND_ROWS()"));
    r.matches = found.next() ? found.value(0).toLongLong() : 0;
    return r;
}

// Statements may go to the worker pool's connections: those do not see this one's open transaction.
bool canReadBeside(const QSqlDatabase &db)
{
    return isMysqlFamily(db) && !SqlTransaction::active();
}

qint64 countRows(const QSqlDatabase &db)
{
    SqlStatement q = SqlStatement::run(db, QStringLiteral("SELECT count(*) as cnt  FROM MARCTEXT "));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// Key ranges of a column cut at `bounds` ("" conditions when there are none): every non-null
// value falls in exactly one; NULL falls in the first when `withNull`.
struct Range {
    QString sql;
    QList<std::pair<QString, QString>> values;
};
QList<Range> rangesOf(const QString &column, const QStringList &bounds, bool withNull)
{
    QList<Range> ranges;
    for (int i = 0; i <= bounds.size(); ++i) {
        Range r;
        if (i > 0) {
            r.sql += QStringLiteral(" and %1 >= :rangelo").arg(column);
            r.values.append({QStringLiteral(":rangelo"), bounds.at(i - 1)});
        }
        if (i < bounds.size()) {
            r.sql += withNull && i == 0 ? QStringLiteral(" and (%1 < :rangehi or %1 is null)").arg(column)
                                        : QStringLiteral(" and %1 < :rangehi").arg(column);
            r.values.append({QStringLiteral(":rangehi"), bounds.at(i)});
        }
        ranges.append(r);
    }
    return ranges;
}

// The indexes MARCTEXT has, as the server lists them; kept a minute, so that a store another
// program has just brought up to date is used as such soon after. No statement names an index
// this has not seen: a store made before one would fail with error 1176. An index dropped within
// the minute fails so all the same: the list is then read again (forgetIndexes).
constexpr qint64 kIndexesLifeMs = 60 * 1000;
struct KeptIndexes {
    QSet<QString> names;
    QElapsedTimer age;
};
QMutex indexesMutex;
QHash<QString, KeptIndexes> keptIndexes; // by server and database

QString indexesKey(const QSqlDatabase &db)
{
    return QStringList{db.hostName(), QString::number(db.port()), db.databaseName()}.join(QChar(0));
}

void forgetIndexes(const QSqlDatabase &db)
{
    QMutexLocker lock(&indexesMutex);
    keptIndexes.remove(indexesKey(db));
}

// Error 1176: a statement named an index the table does not have.
constexpr int kNoSuchIndex = 1176;

QSet<QString> storeIndexes(const QSqlDatabase &db)
{
    const QString key = indexesKey(db);
    {
        QMutexLocker lock(&indexesMutex);
        const auto it = keptIndexes.constFind(key);
        if (it != keptIndexes.cend() && it->age.isValid() && it->age.elapsed() < kIndexesLifeMs)
            return it->names;
    }
    KeptIndexes kept;
    SqlStatement q = SqlStatement::run(db, QStringLiteral("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS"
                                                          " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'MARCTEXT'"));
    while (q.next())
        kept.names.insert(q.value(0).toString().toLower());
    kept.age.start();
    QMutexLocker lock(&indexesMutex);
    keptIndexes.insert(key, kept);
    return kept.names;
}

// "FORCE INDEX (name)" when the store has that index, else nothing (the server chooses).
QString forcedIndex(const QSet<QString> &indexes, const QString &name)
{
    return indexes.contains(name.toLower()) ? QStringLiteral("FORCE INDEX (%1)").arg(name) : QString();
}

qint64 countRange(const QSqlDatabase &db, const Range &range, const QString &forced)
{
    SqlStatement q(db, QStringLiteral("SELECT count(*) FROM MARCTEXT m %1 where 1=1 ").arg(forced) + range.sql);
    for (const auto &[name, value] : range.values)
        q.bind(name, value);
    q.exec();
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

qint64 MarcTextStore::countAll()
{
    return countRows(m_db);
}

QStringList MarcTextStore::searchBounds(SearchField field)
{
    return boundsOf(QString::fromLatin1(fieldIndex(field).column));
}

QStringList MarcTextStore::boundsOf(const QString &column)
{
    const QString key = QStringList{m_db.hostName(), QString::number(m_db.port()), m_db.databaseName(), column}.join(QChar(0));
    {
        QMutexLocker lock(&boundsMutex);
        const auto it = keptBounds.constFind(key);
        if (it != keptBounds.cend() && it->age.isValid() && it->age.elapsed() < kBoundsLifeMs)
            return it->values;
    }
    KeptBounds kept;
    kept.values = readBounds(m_db, column);
    kept.age.start();
    QMutexLocker lock(&boundsMutex);
    keptBounds.insert(key, kept);
    return kept.values;
}

MarcTextStore::Page MarcTextStore::searchPage(const MarcTextQuery &query, int limit, bool countStore)
{
    for (int attempt = 0;; ++attempt) {
        try {
            return searchPageOnce(query, limit, countStore);
        } catch (const SqlError &e) {
            // An index the kept list still names was dropped meanwhile: ask the server again.
            if (attempt > 0 || e.code() != kNoSuchIndex)
                throw;
            forgetIndexes(m_db);
        }
    }
}

MarcTextStore::Page MarcTextStore::searchPageOnce(const MarcTextQuery &query, int limit, bool countStore)
{
    const Conditions c = conditionsOf(query);
    // The first contains-field's index holds everything its condition, the dates and the order
    // read; the other fields are tested on the rows it matches. An ISBN or a year leaves the
    // choice to the server.
    const QString fields[] = {query.title, query.author, query.publisher};
    const SearchField kinds[] = {SearchField::Title, SearchField::Author, SearchField::Publisher};
    std::optional<SearchField> field;
    for (int i = 2; i >= 0; --i)
        if (!fields[i].isEmpty())
            field = kinds[i];
    // A store made before a field's index is searched as the server chooses, in one statement.
    const QSet<QString> indexes = storeIndexes(m_db);
    const bool onIndex = field && query.isbns.isEmpty() && query.pubYear.isEmpty()
                      && indexes.contains(QString::fromLatin1(fieldIndex(*field).index).toLower());
    const QString forced = onIndex ? forcedIndex(indexes, QString::fromLatin1(fieldIndex(*field).index)) : QString();
    // Connections beside this one only while the server has room for them (the ranges, the counts).
    const bool beside = canReadBeside(m_db)
                     && SqlWorkerPool::hasRoom(m_db, (onIndex ? kRanges : 1) + (countStore ? kRanges : 0));

    Page page;
    QStringList numbers;
    if (!beside) {
        if (countStore)
            page.storeRows = countRows(m_db);
        const RangeResult r = scanMatches(m_db, c, forced, QString(), {}, limit);
        page.matches = r.matches;
        numbers = r.numbers;
    } else {
        // Cut into key ranges of the index (NULL never matches LIKE): one server thread scans each.
        const QList<Range> ranges = onIndex ? rangesOf(QStringLiteral("m.") + QString::fromLatin1(fieldIndex(*field).column),
                                                       searchBounds(*field), false)
                                            : QList<Range>{Range{}};
        std::vector<RangeResult> results(std::size_t(ranges.size()));
        std::vector<SqlWorkerPool::Job> jobs;
        for (qsizetype i = 0; i < ranges.size(); ++i)
            jobs.push_back([&, i](QSqlDatabase &db) {
                results[std::size_t(i)] = scanMatches(db, c, forced, ranges.at(i).sql, ranges.at(i).values, limit);
            });
        // The store's count, as long as one search range alone, is cut the same way on the REGDATE index.
        const QList<Range> countRanges = countStore ? rangesOf(QStringLiteral("m.REGDATE"), boundsOf(QStringLiteral("REGDATE")), true)
                                                    : QList<Range>();
        std::vector<qint64> counts(std::size_t(countRanges.size()));
        const QString countIndex = forcedIndex(indexes, QStringLiteral("idx_MARCTEXT_REGDATE"));
        for (qsizetype i = 0; i < countRanges.size(); ++i)
            jobs.push_back([&, i](QSqlDatabase &db) { counts[std::size_t(i)] = countRange(db, countRanges.at(i), countIndex); });
        SqlWorkerPool::forDatabase(m_db).run(jobs, m_db);
        if (countStore)
            page.storeRows = std::accumulate(counts.begin(), counts.end(), qint64(0));
        for (const RangeResult &r : results) {
            page.matches += r.matches;
            numbers += r.numbers;
        }
    }
    // Each range is read at its own moment: a row whose value moved between ranges meanwhile may
    // come from two of them. It is shown once.
    numbers.removeDuplicates();
    if (numbers.isEmpty() || limit <= 0)
        return page;
    // Each range's newest; the newest of those in the same order, and only the shown rows read whole.
    SqlStatement q = SqlStatement::run(
        m_db, QStringLiteral("SELECT %1 FROM MARCTEXT m JOIN (SELECT NO FROM MARCTEXT FORCE INDEX (PRIMARY) WHERE NO in (%2)"
                             " ORDER BY REGDATE desc, NO desc LIMIT %3) n ON n.NO = m.NO order by m.REGDATE desc, m.NO desc")
                  .arg(kColumns, numbers.join(u','))
                  .arg(limit));
    while (q.next())
        page.rows << readRow(q);
    return page;
}

namespace {

// Connections the batch ISBN search reads its statements on at once.
constexpr int kIsbnReaders = 4;

// One statement of the batch ISBN search: the rows stored under the forms of entries first..last-1,
// by entry, then NO.
void readIsbnBatch(const QSqlDatabase &db, const QList<QStringList> &forms, int first, int last, const QString &company,
                   const std::function<void(int, MarcTextRow &&)> &row)
{
    // A derived table of (position, form) rows joined to the store: one statement per batch,
    // every typed form bound, each matched through the ISBN index as its own query would be.
    QStringList parts;
    QList<std::pair<QString, QVariant>> values;
    for (int i = first; i < last; ++i) {
        for (const QString &form : forms.at(i)) {
            if (form.size() > kIsbnLength)
                continue; // longer than any stored ISBN
            // Typed explicitly: a derived column would take the type of its first row's value.
            const int k = int(values.size());
            parts << QStringLiteral("SELECT CAST(%1 AS SIGNED) AS pos, CAST(:f%2 AS CHAR(%3)) COLLATE utf8mb4_general_ci AS isbn")
                         .arg(i)
                         .arg(k)
                         .arg(kIsbnLength);
            values.append({QStringLiteral(":f%1").arg(k), form});
        }
    }
    if (parts.isEmpty())
        return;
    QString sql = QStringLiteral("SELECT %1, q.pos FROM (%2) q JOIN MARCTEXT m ON m.ISBN = q.isbn")
                      .arg(kColumns, parts.join(QStringLiteral(" UNION ALL ")));
    if (!company.isEmpty())
        sql += QStringLiteral(" WHERE m.COMPANY = :company");
    sql += QStringLiteral(" ORDER BY q.pos, m.NO");
    SqlStatement q(db, sql);
    for (const auto &[name, value] : values)
        q.bind(name, value);
    if (!company.isEmpty())
        q.bind(QStringLiteral(":company"), company);
    q.exec();
    // Two of an entry's texts the column's collation holds equal ("…9" and an older "…9 ") meet
    // the same row: it is given once.
    int lastPos = -1;
    qint64 lastNo = 0;
    while (q.next()) {
        const int pos = q.value(8).toInt();
        MarcTextRow r = readRow(q);
        if (pos == lastPos && r.no == lastNo)
            continue;
        lastPos = pos;
        lastNo = r.no;
        row(pos, std::move(r));
    }
}

} // namespace

void MarcTextStore::searchIsbnForms(const QList<QStringList> &forms, const QString &company,
                                    const std::function<void(int, MarcTextRow &&)> &row, int batchSize)
{
    batchSize = qMax(1, batchSize);
    const int batches = int((forms.size() + batchSize - 1) / batchSize);
    const auto range = [&](int b) { return std::pair<int, int>(b * batchSize, qMin<int>(int(forms.size()), (b + 1) * batchSize)); };
    if (batches < 2 || !canReadBeside(m_db) || !SqlWorkerPool::hasRoom(m_db, qMin(kIsbnReaders, batches))) {
        for (int b = 0; b < batches; ++b)
            readIsbnBatch(m_db, forms, range(b).first, range(b).second, company, row);
        return;
    }
    // Most of a long list's time is the server finding each batch's rows one after another: the
    // statements run on several connections at once, the rows then handed over in list order.
    struct Batch {
        QList<std::pair<int, MarcTextRow>> rows;
        bool done = false;
    };
    std::vector<Batch> read(static_cast<std::size_t>(batches));
    std::vector<SqlWorkerPool::Job> jobs;
    for (int r = 0; r < qMin(kIsbnReaders, batches); ++r)
        jobs.push_back([&, r](QSqlDatabase &db) {
            for (int b = r; b < batches; b += kIsbnReaders) {
                Batch &batch = read[std::size_t(b)];
                if (batch.done)
                    continue; // read before the connection was lost
                batch.rows.clear(); // a read the lost connection cut short
                readIsbnBatch(db, forms, range(b).first, range(b).second, company,
                              [&](int entry, MarcTextRow &&found) { batch.rows.append({entry, std::move(found)}); });
                batch.done = true;
            }
        });
    std::exception_ptr failed;
    try {
        SqlWorkerPool::forDatabase(m_db).run(jobs, m_db);
    } catch (...) {
        failed = std::current_exception();
    }
    // The rows of the batches read before the first one that failed, as one connection gives them.
    for (Batch &batch : read) {
        if (!batch.done)
            break;
        for (auto &[entry, found] : batch.rows)
            row(entry, std::move(found));
    }
    if (failed)
        std::rethrow_exception(failed);
}

int MarcTextStore::update(qint64 no, const MarcTextValues &v, const QString &editDate,
                          const std::optional<QString> &company, const QString &seen)
{
    QString sql = QStringLiteral(
        "update MARCTEXT set  ISBN = :isbn, TITLE = :title, ITITLE = :ititle, AUTHOR = :author, PUBLISHER = :publisher,"
        " PUBYEAR = :pubyear, MARCFILE = :marcdata, EDITDATE = :editdate where No=:no ");
    if (company)
        sql += QStringLiteral(" and COMPANY=:userCom");
    sql += QStringLiteral(" and ") + exactlySeenCondition({}, seenMarc(seen));
    SqlStatement q(m_db, sql);
    q.bind(QStringLiteral(":isbn"), v.isbn)
        .bind(QStringLiteral(":title"), v.title)
        .bind(QStringLiteral(":ititle"), v.ititle)
        .bind(QStringLiteral(":author"), v.author)
        .bind(QStringLiteral(":publisher"), v.publisher)
        .bind(QStringLiteral(":pubyear"), v.pubYear)
        .bind(QStringLiteral(":marcdata"), v.marc)
        .bind(QStringLiteral(":editdate"), editDate)
        .bind(QStringLiteral(":no"), no);
    if (company)
        q.bind(QStringLiteral(":userCom"), *company);
    bindExactlySeen(q, {}, seenMarc(seen));
    q.exec();
    return q.rowsAffected();
}

namespace {
// The values every new MARCTEXT row takes, whoever owns it.
SqlStatement &bindInsertValues(SqlStatement &q, qint64 no, const MarcTextValues &v, const QString &regDate)
{
    return q.bind(QStringLiteral(":NO"), no)
            .bind(QStringLiteral(":ISBN"), v.isbn)
            .bind(QStringLiteral(":TITLE"), v.title)
            .bind(QStringLiteral(":ITITLE"), v.ititle)
            .bind(QStringLiteral(":AUTHOR"), v.author)
            .bind(QStringLiteral(":PUBLISHER"), v.publisher)
            .bind(QStringLiteral(":PUBYEAR"), v.pubYear)
            .bind(QStringLiteral(":REGDATE"), regDate)
            .bind(QStringLiteral(":GUBUN"), v.gubun)
            .bind(QStringLiteral(":MARCFILE"), v.marc);
}

// The values an editor's save writes over a stored record (its ISBN aside).
SqlStatement &bindEditValues(SqlStatement &q, const MarcTextValues &v, const QString &editDate)
{
    return q.bind(QStringLiteral(":TITLE"), v.title)
        .bind(QStringLiteral(":ITITLE"), v.ititle)
        .bind(QStringLiteral(":AUTHOR"), v.author)
        .bind(QStringLiteral(":PUBLISHER"), v.publisher)
        .bind(QStringLiteral(":PUBYEAR"), v.pubYear)
        .bind(QStringLiteral(":EDITDATE"), editDate)
        .bind(QStringLiteral(":GUBUN"), v.gubun)
        .bind(QStringLiteral(":MARCFILE"), v.marc);
}
} // namespace

qint64 MarcTextStore::insert(const MarcTextValues &v, const QString &regDate, const QString &company)
{
    qint64 no = 0;
    MarcTextNumbering::run(m_db, [&](MarcTextNumbering &numbering) {
        no = numbering.take();
        SqlStatement q(m_db, QStringLiteral(
                                 "insert into MARCTEXT (NO,ISBN,TITLE,ITITLE,AUTHOR,PUBLISHER,PUBYEAR,REGDATE, GUBUN, MARCFILE,COMPANY )"
                                 " values (:NO, :ISBN,  :TITLE, :ITITLE, :AUTHOR, :PUBLISHER, :PUBYEAR, :REGDATE, :GUBUN, :MARCFILE,:COMPANY)"));
        bindInsertValues(q, no, v, regDate).bind(QStringLiteral(":COMPANY"), company).exec();
    });
    return no;
}

std::optional<MarcTextRow> MarcTextStore::read(qint64 no, QString *company)
{
    SqlStatement q(m_db, QStringLiteral("SELECT %1, m.COMPANY FROM MARCTEXT m where m.NO = :no").arg(kColumns));
    q.bind(QStringLiteral(":no"), no).exec();
    if (!q.next())
        return std::nullopt;
    if (company)
        *company = q.value(8).toString();
    return readRow(q);
}

int MarcTextStore::remove(qint64 no, const QString &company, const QString &seen)
{
    // The number is kept as given in the delete's own transaction: no numbering finds the row gone
    // and the mark not yet raised, so the number never names another book.
    return inTransaction(m_db, [&] {
        SqlStatement q(m_db, QStringLiteral("delete from MARCTEXT where NO = :SNO and COMPANY = :COMPANY and ")
                                 + exactlySeenCondition({}, seenMarc(seen)));
        q.bind(QStringLiteral(":SNO"), no).bind(QStringLiteral(":COMPANY"), company);
        bindExactlySeen(q, {}, seenMarc(seen));
        q.exec();
        const int deleted = q.rowsAffected();
        if (deleted > 0)
            keepHighestGiven(m_db, QStringLiteral("MARCTEXT"), no);
        return deleted;
    });
}

namespace {

// ":f0, :f1, ..." for the forms, bound by bindForms.
QString formNames(const QStringList &forms)
{
    QStringList names;
    for (int i = 0; i < forms.size(); ++i)
        names << QStringLiteral(":f%1").arg(i);
    return names.join(QStringLiteral(", "));
}

void bindForms(SqlStatement &q, const QStringList &forms)
{
    for (int i = 0; i < forms.size(); ++i)
        q.bind(QStringLiteral(":f%1").arg(i), forms.at(i));
}

} // namespace

qint64 MarcTextStore::countIsbnForms(const QStringList &forms)
{
    if (forms.isEmpty())
        return 0;
    SqlStatement q(m_db, QStringLiteral(" select count(*) dupcnt from MARCTEXT where ISBN in (%1)").arg(formNames(forms)));
    bindForms(q, forms);
    q.exec();
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 MarcTextStore::insertUnowned(const MarcTextValues &v, const QString &regDate)
{
    // No forms: nothing to count, the row is always inserted.
    return insertUnownedIfAbsent({}, v, regDate);
}

qint64 MarcTextStore::insertUnownedIfAbsent(const QStringList &forms, const MarcTextValues &v, const QString &regDate)
{
    qint64 no = 0;
    MarcTextNumbering::run(m_db, [&](MarcTextNumbering &numbering) {
        no = 0; // a redone attempt counts afresh
        if (countIsbnForms(forms) > 0)
            return;
        no = numbering.take();
        SqlStatement q(m_db, QStringLiteral(
                                 "insert into MARCTEXT (NO,ISBN,TITLE,ITITLE,AUTHOR,PUBLISHER,PUBYEAR,REGDATE, GUBUN, MARCFILE )"
                                 " values (:NO, :ISBN,  :TITLE, :ITITLE, :AUTHOR, :PUBLISHER, :PUBYEAR, :REGDATE, :GUBUN, :MARCFILE)"));
        bindInsertValues(q, no, v, regDate).exec();
    });
    return no;
}

int MarcTextStore::updateIsbnForms(const QStringList &forms, const MarcTextValues &v, const QString &editDate)
{
    if (forms.isEmpty())
        return 0;
    SqlStatement q(m_db, QStringLiteral("update MARCTEXT set TITLE = :TITLE, ITITLE = :ITITLE, AUTHOR = :AUTHOR,"
                                        " PUBLISHER = :PUBLISHER, PUBYEAR = :PUBYEAR, EDITDATE = :EDITDATE, GUBUN = :GUBUN,"
                                        " MARCFILE = :MARCFILE where ISBN in (%1)")
                             .arg(formNames(forms)));
    bindEditValues(q, v, editDate);
    bindForms(q, forms);
    q.exec();
    return q.rowsAffected();
}

int MarcTextStore::updateEdited(qint64 no, const MarcTextValues &v, const QString &editDate, const QStringList &companies,
                                const QString &seen)
{
    if (companies.isEmpty())
        return 0;
    QStringList names;
    for (int i = 0; i < companies.size(); ++i)
        names << QStringLiteral(":com%1").arg(i);
    QString sql = QStringLiteral("update MARCTEXT set MARCFILE = :MARCFILE , EDITDATE = :EDITDATE, GUBUN=:GUBUN,"
                                 " TITLE = :TITLE, ITITLE = :ITITLE, AUTHOR = :AUTHOR, PUBLISHER = :PUBLISHER, PUBYEAR = :PUBYEAR");
    if (!v.isbn.isEmpty())
        sql += QStringLiteral(", ISBN = :ISBN");
    sql += QStringLiteral(" where NO = :NO and COMPANY in ( %1)").arg(names.join(QStringLiteral(", ")));
    sql += QStringLiteral(" and ") + exactlySeenCondition({}, seenMarc(seen));
    SqlStatement q(m_db, sql);
    bindEditValues(q, v, editDate).bind(QStringLiteral(":NO"), no);
    if (!v.isbn.isEmpty())
        q.bind(QStringLiteral(":ISBN"), v.isbn);
    for (int i = 0; i < companies.size(); ++i)
        q.bind(names.at(i), companies.at(i));
    bindExactlySeen(q, {}, seenMarc(seen));
    q.exec();
    return q.rowsAffected();
}

qint64 MarcTextStore::maxNo()
{
    SqlStatement q = SqlStatement::run(m_db, QStringLiteral("select COALESCE(max(no),0) maxno from MARCTEXT"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

QSet<QString> MarcTextStore::presentIsbns(const QStringList &isbns, const QString &company, int batchSize)
{
    QStringList wanted;
    for (const QString &isbn : isbns)
        if (!isbn.trimmed().isEmpty() && isbn.size() <= kIsbnLength)
            wanted << isbn;
    wanted.removeDuplicates();
    QSet<QString> found;
    batchSize = qMax(1, batchSize);
    for (qsizetype first = 0; first < wanted.size(); first += batchSize) {
        const QStringList part = wanted.mid(first, batchSize);
        // The server says which asked texts it holds, comparing as the ISBN column does. It answers
        // by place: texts the column holds equal are each found, never one of them for all.
        QStringList asked;
        for (int i = 0; i < part.size(); ++i)
            asked << QStringLiteral("select %1 as i, :f%1 as k").arg(i);
        QString sql = QStringLiteral("select distinct w.i from (%1) w join MARCTEXT m on m.ISBN = w.k")
                          .arg(asked.join(QStringLiteral(" union all ")));
        if (!company.isEmpty())
            sql += QStringLiteral(" and m.COMPANY = :company");
        SqlStatement q(m_db, sql);
        bindForms(q, part);
        if (!company.isEmpty())
            q.bind(QStringLiteral(":company"), company);
        q.exec();
        while (q.next())
            found.insert(part.at(q.value(0).toInt()));
    }
    return found;
}

ColumnCollation MarcTextStore::isbnCollation()
{
    return ColumnCollation::of(m_db, QStringLiteral("MARCTEXT"), QStringLiteral("ISBN"));
}

namespace {

// A text of ASCII digits alone, or of digits and a closing capital X (an ISBN-10's check
// character): every collation holds it equal to itself alone among such texts.
bool digitsOnly(const QString &t)
{
    const qsizetype n = t.size();
    if (n == 0 || (n == 1 && t[0] == u'X'))
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (!(t[i] >= u'0' && t[i] <= u'9') && !(i == n - 1 && t[i] == u'X'))
            return false;
    return true;
}

// The digits (and closing X) a text would read as where a collation takes other forms of a digit
// (full-width ones) for the digit, "x" for "X" and passes over other marks: the one such text it
// may be equal to.
QString digitsWithin(const QString &t)
{
    QString out;
    for (QChar c : t)
        if (const int d = c.digitValue(); d >= 0 && d <= 9)
            out += QChar(u'0' + d);
    if (out.isEmpty())
        return out;
    qsizetype last = t.size() - 1;
    while (last >= 0 && t[last].isSpace())
        --last;
    if (last >= 0 && (t[last] == u'x' || t[last] == u'X' || t[last] == QChar(0xFF58) || t[last] == QChar(0xFF38)))
        out += u'X';
    return out;
}

// The weight given to a text of digits alone, apart from every server weight (hexadecimal digits).
QString digitsWeight(const QString &digits)
{
    return u'#' + digits;
}

} // namespace

QList<IsbnPresence> MarcTextStore::isbnPresence(const QStringList &texts, const QString &company,
                                                const ColumnCollation &collation, const QList<bool> &weighed,
                                                int batchSize)
{
    QList<IsbnPresence> out(texts.size());
    batchSize = qMax(1, batchSize);
    const QString ofCompany = company.isEmpty() ? QString() : QStringLiteral(" and m.COMPANY = :company");

    // Most texts are digits alone (an ISBN's key and its other form). Each is its own weight, the same
    // in every batch, and the server is only asked which it holds, as a plain indexed lookup.
    QList<int> digitAt, otherAt;
    for (int i = 0; i < texts.size(); ++i)
        (digitsOnly(texts.at(i)) ? digitAt : otherAt) << i;
    for (qsizetype first = 0; first < digitAt.size(); first += batchSize) {
        const QList<int> at = digitAt.mid(first, batchSize);
        QStringList part, asked;
        QHash<QString, QList<int>> placesOf;
        for (int i = 0; i < at.size(); ++i) {
            part << texts.at(at.at(i));
            placesOf[part.last()] << at.at(i);
            // The first text's collation is the whole column's: the others follow it, unconverted.
            // The server answers with the asked texts themselves (digits come back as sent): a
            // position beside each would make the statement half as long again.
            asked << (i == 0 ? QStringLiteral("select %1 as k").arg(collation.asColumn(QStringLiteral(":f0")))
                             : QStringLiteral("select :f%1").arg(i));
        }
        SqlStatement q(m_db, QStringLiteral("select distinct w.k from (%1) w join MARCTEXT m on m.ISBN = w.k%2")
                                 .arg(asked.join(QStringLiteral(" union all ")), ofCompany));
        bindForms(q, part);
        if (!company.isEmpty())
            q.bind(QStringLiteral(":company"), company);
        q.exec();
        for (int i : at) {
            out[i].weight = digitsWeight(texts.at(i));
            out[i].weighed = true;
        }
        while (q.next()) {
            const auto places = placesOf.constFind(q.value(0).toString());
            if (places == placesOf.constEnd())
                throw DbError(QStringLiteral("The ISBN lookup answered with a text it was not asked"));
            for (int i : *places)
                out[i].stored = true;
        }
    }

    // Any other text is weighed by the server. Each is asked beside the digits it may stand for: where
    // the column holds the two equal, the text takes that digits' weight, as it would in any batch.
    // Texts split over several statements are each weighed: a text alone in its statement may equal
    // one in another.
    const bool split = otherAt.size() > batchSize;
    for (qsizetype first = 0; first < otherAt.size(); first += batchSize) {
        const QList<int> at = otherAt.mid(first, batchSize);
        QStringList part; // the texts, then the digits some of them may stand for
        QList<bool> weigh;
        QHash<QString, int> digitsPlace;
        for (int i : at) {
            part << texts.at(i);
            weigh << (split || (i < weighed.size() && weighed.at(i)));
        }
        for (int i : at)
            if (const QString d = digitsWithin(texts.at(i)); !d.isEmpty() && !digitsPlace.contains(d)) {
                digitsPlace.insert(d, int(part.size()));
                part << d;
                weigh << false;
            }
        // Each text in the column's character set and collation, so the lookup and the grouping are
        // the column's, whatever the connection's. The server groups the texts as the column
        // compares them and answers only for those stored, those the column holds equal to another
        // asked text and those the caller wants weighed: most of a batch's texts are none of these.
        QStringList asked;
        for (qsizetype i = 0; i < part.size(); ++i)
            asked << QStringLiteral("select %1 as i, %2 as w, :f%1 as t").arg(i).arg(weigh.at(i) ? 1 : 0);
        // Each text is looked up by the ISBN index through a left join: an EXISTS here lets the
        // optimizer materialise the whole index for every batch once the store is large.
        const QString sql = QStringLiteral("select g.ids, hex(weight_string(g.k)), g.s from (select group_concat(distinct a.i) ids,"
                                           " count(distinct a.i) n, max(a.w) w, min(a.k) k, max(a.s) s from (select b.i, b.w, b.k,"
                                           " m.ISBN is not null as s from (select i, w, %1 as k from (%2) c) b left join MARCTEXT m"
                                           " on m.ISBN = b.k%3) a group by a.k) g where g.n > 1 or g.w = 1 or g.s")
                                .arg(collation.asColumn(QStringLiteral("c.t")), asked.join(QStringLiteral(" union all ")), ofCompany);
        SqlStatement q(m_db, sql);
        bindForms(q, part);
        if (!company.isEmpty())
            q.bind(QStringLiteral(":company"), company);
        q.exec();
        while (q.next()) {
            QList<int> places;
            for (QStringView place : q.value(0).toString().tokenize(u','))
                places << place.toInt();
            QString weight = q.value(1).toString();
            for (int p : places)
                if (p >= at.size())
                    weight = digitsWeight(part.at(p));
            const bool stored = q.value(2).toInt() != 0;
            for (int p : places) {
                if (p >= at.size())
                    continue;
                IsbnPresence &a = out[at.at(p)];
                a.weight = weight;
                a.weighed = true;
                // A blank text is never a stored book's.
                a.stored = stored && !part.at(p).trimmed().isEmpty();
            }
        }
    }
    return out;
}

int MarcTextStore::insertRows(qint64 firstNo, const QList<MarcTextValues> &rows, const QString &regDate,
                              const QString &company)
{
    BulkInsert bulk(m_db, QStringLiteral("MARCTEXT"),
                    {QStringLiteral("NO"), QStringLiteral("ISBN"), QStringLiteral("TITLE"), QStringLiteral("ITITLE"),
                     QStringLiteral("AUTHOR"), QStringLiteral("PUBLISHER"), QStringLiteral("PUBYEAR"),
                     QStringLiteral("REGDATE"), QStringLiteral("GUBUN"), QStringLiteral("MARCFILE"),
                     QStringLiteral("COMPANY")});
    qint64 no = firstNo;
    for (const MarcTextValues &v : rows)
        bulk.add({no++, v.isbn, v.title, v.ititle, v.author, v.publisher, v.pubYear, regDate, v.gubun, v.marc, company});
    bulk.flush();
    return bulk.statements();
}

namespace {

SqlStatement &bindOverwriteValues(SqlStatement &q, const MarcTextValues &v, const QString &regDate)
{
    return q.bind(QStringLiteral(":TITLE"), v.title)
        .bind(QStringLiteral(":ITITLE"), v.ititle)
        .bind(QStringLiteral(":AUTHOR"), v.author)
        .bind(QStringLiteral(":PUBLISHER"), v.publisher)
        .bind(QStringLiteral(":PUBYEAR"), v.pubYear)
        .bind(QStringLiteral(":REGDATE"), regDate)
        .bind(QStringLiteral(":MARCFILE"), v.marc);
}

const char *const kOverwriteSet = "update MARCTEXT set TITLE = :TITLE, ITITLE = :ITITLE, AUTHOR = :AUTHOR,"
                                  " PUBLISHER = :PUBLISHER, PUBYEAR = :PUBYEAR, REGDATE = :REGDATE,"
                                  " MARCFILE = :MARCFILE";

QString unownedRegisteredWhere(const QString &gubun)
{
    QString where = QStringLiteral(" where COMPANY is null and REGDATE >= :fromDay and REGDATE <= :toDay");
    if (!gubun.isEmpty())
        where += QStringLiteral(" and GUBUN = :gubun");
    return where;
}

void bindUnownedRegistered(SqlStatement &q, const QString &fromDay, const QString &toDay, const QString &gubun)
{
    // REGDATE may carry a time after the day: the last day is taken whole.
    q.bind(QStringLiteral(":fromDay"), fromDay).bind(QStringLiteral(":toDay"), toDay + QStringLiteral("999999"));
    if (!gubun.isEmpty())
        q.bind(QStringLiteral(":gubun"), gubun);
}

} // namespace

int MarcTextStore::insertBookDataRows(qint64 firstNo, const QList<MarcTextValues> &rows, const QStringList &isbnEtc,
                                      const QString &regDate)
{
    BulkInsert bulk(m_db, QStringLiteral("MARCTEXT"),
                    {QStringLiteral("NO"), QStringLiteral("ISBN"), QStringLiteral("ISBN_ETC"), QStringLiteral("TITLE"),
                     QStringLiteral("ITITLE"), QStringLiteral("AUTHOR"), QStringLiteral("PUBLISHER"),
                     QStringLiteral("PUBYEAR"), QStringLiteral("REGDATE"), QStringLiteral("GUBUN"),
                     QStringLiteral("MARCFILE")});
    qint64 no = firstNo;
    for (int i = 0; i < rows.size(); ++i) {
        const MarcTextValues &v = rows.at(i);
        bulk.add({no++, v.isbn, isbnEtc.value(i, QStringLiteral("")), v.title, v.ititle, v.author, v.publisher,
                  v.pubYear, regDate, v.gubun, v.marc});
    }
    bulk.flush();
    return bulk.statements();
}

int MarcTextStore::overwriteIsbnForms(const QStringList &forms, const MarcTextValues &v, const QString &regDate)
{
    if (forms.isEmpty())
        return 0;
    SqlStatement q(m_db, QString::fromLatin1(kOverwriteSet) + QStringLiteral(" where ISBN in (%1)").arg(formNames(forms)));
    bindOverwriteValues(q, v, regDate);
    bindForms(q, forms);
    q.exec();
    return q.rowsAffected();
}

int MarcTextStore::overwriteUnowned(const RegisteredRow &seenRow, const MarcTextValues &v, const QString &regDate)
{
    // The ISBN exactly as read: a record re-keyed to another book meanwhile is left, not given this
    // book's; the record's digest as read: one another user edited meanwhile is left too.
    const SeenValues seen{{QStringLiteral("ISBN"), QVariant(seenRow.isbn)}};
    SqlStatement q(m_db, QString::fromLatin1(kOverwriteSet) + QStringLiteral(" where NO = :NO and COMPANY is null and ")
                             + exactlySeenCondition({}, seen) + QStringLiteral(" and md5(MARCFILE) <=> :seenDigest"));
    bindOverwriteValues(q, v, regDate).bind(QStringLiteral(":NO"), seenRow.no);
    bindExactlySeen(q, {}, seen);
    q.bind(QStringLiteral(":seenDigest"), seenRow.marcDigest.isNull() ? QVariant(QMetaType(QMetaType::QString)) : seenRow.marcDigest);
    q.exec();
    return q.rowsAffected();
}

qint64 MarcTextStore::countUnownedRegistered(const QString &fromDay, const QString &toDay, const QString &gubun)
{
    SqlStatement q(m_db, QStringLiteral("select count(*) as ncnt from MARCTEXT") + unownedRegisteredWhere(gubun));
    bindUnownedRegistered(q, fromDay, toDay, gubun);
    q.exec();
    return q.next() ? q.value(0).toLongLong() : 0;
}

QString MarcTextStore::unownedRegisteredText(const QString &fromDay, const QString &toDay, const QString &gubun)
{
    QString text = QStringLiteral("select NO, ISBN from MARCTEXT") + unownedRegisteredWhere(gubun) + QStringLiteral(" order by NO");
    text.replace(QStringLiteral(":fromDay"), sqlLiteral(fromDay));
    text.replace(QStringLiteral(":toDay"), sqlLiteral(toDay + QStringLiteral("999999")));
    text.replace(QStringLiteral(":gubun"), sqlLiteral(gubun));
    return text;
}

namespace {
RegisteredRow registeredRow(SqlStatement &q)
{
    RegisteredRow r;
    r.no = q.value(0).toLongLong();
    r.isbn = q.value(1).toString();
    r.marcDigest = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toString());
    return r;
}
} // namespace

QList<RegisteredRow> MarcTextStore::unownedRegistered(const QString &fromDay, const QString &toDay, const QString &gubun)
{
    SqlStatement q(m_db, QStringLiteral("select NO, ISBN, md5(MARCFILE) from MARCTEXT") + unownedRegisteredWhere(gubun) +
                             QStringLiteral(" order by NO"));
    bindUnownedRegistered(q, fromDay, toDay, gubun);
    q.query().setForwardOnly(true);
    q.exec();
    QList<RegisteredRow> rows;
    while (q.next())
        rows << registeredRow(q);
    return rows;
}

std::optional<RegisteredRow> MarcTextStore::unownedRow(qint64 no)
{
    SqlStatement q(m_db, QStringLiteral("select NO, ISBN, md5(MARCFILE) from MARCTEXT where NO = :NO and COMPANY is null"));
    q.bind(QStringLiteral(":NO"), no).exec();
    if (!q.next())
        return std::nullopt;
    return registeredRow(q);
}

int MarcTextStore::updateCompanyIsbnFormsJoined(const QList<QStringList> &forms, const QList<MarcTextValues> &values,
                                                const QString &company, const QString &editDate,
                                                ColumnCollation collation, bool onePerWeight)
{
    QStringList listed;
    if (!onePerWeight) {
        for (const QStringList &entry : forms)
            listed << entry;
        listed.removeDuplicates();
    }
    if (std::all_of(forms.begin(), forms.end(), [](const QStringList &entry) { return entry.isEmpty(); }))
        return 0;
    int statements = 0;
    if (!collation.isValid()) {
        collation = isbnCollation();
        ++statements;
    }
    // One entry per form as the ISBN column compares them, the last lister's: the join must match
    // each stored row once. The server weighs the forms, so the grouping is the column's.
    QHash<QString, QString> weightOf;
    if (listed.size() > 1) {
        const QStringList weights = collation.weights(m_db, listed);
        statements += int((listed.size() + 499) / 500);
        for (qsizetype i = 0; i < listed.size(); ++i)
            weightOf.insert(listed.at(i), weights.at(i));
    }
    QHash<QString, int> lastOf;
    QStringList order;
    for (int i = 0; i < forms.size(); ++i)
        for (const QString &f : forms.at(i)) {
            const QString key = weightOf.value(f, f);
            if (!lastOf.contains(key))
                order << f;
            lastOf.insert(key, i);
        }
    // The session tables have the store's widths, and FORM the ISBN column's character set and
    // collation, so values and comparisons behave as in the store. A record's values go over once,
    // however many forms list it (an ISBN's two forms would send its MARC twice). They are emptied
    // before each use, so they need not take part in the transaction: MyISAM empties them at once,
    // where InnoDB ones pile up deleted rows batch after batch. Tables left by a call under another
    // collation are made afresh.
    if (m_overwriteCollation != collation.collation()) {
        SqlStatement::run(m_db, QStringLiteral("DROP TEMPORARY TABLE IF EXISTS MARCTEXT_OVERWRITE"));
        ++statements;
        m_overwriteCollation = collation.collation();
    }
    SqlStatement::run(m_db, QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS MARCTEXT_OVERWRITE ("
                                           " FORM VARCHAR(100) CHARACTER SET %1 COLLATE %2 NOT NULL PRIMARY KEY,"
                                           " ENTRY INT NOT NULL"
                                           ") ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci")
                                .arg(collation.charset(), collation.collation()));
    SqlStatement::run(m_db, QStringLiteral(
                                "CREATE TEMPORARY TABLE IF NOT EXISTS MARCTEXT_OVERWRITE_VALUES ("
                                " ENTRY INT NOT NULL PRIMARY KEY,"
                                " TITLE VARCHAR(400) NULL, ITITLE VARCHAR(400) NULL,"
                                " AUTHOR VARCHAR(100) NULL, PUBLISHER VARCHAR(100) NULL, PUBYEAR VARCHAR(100) NULL,"
                                " MARCFILE MEDIUMTEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL"
                                ") ENGINE=MyISAM DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"));
    SqlStatement::run(m_db, QStringLiteral("DELETE FROM MARCTEXT_OVERWRITE"));
    SqlStatement::run(m_db, QStringLiteral("DELETE FROM MARCTEXT_OVERWRITE_VALUES"));
    statements += 4;
    {
        BulkInsert bulk(m_db, QStringLiteral("MARCTEXT_OVERWRITE"), {QStringLiteral("FORM"), QStringLiteral("ENTRY")});
        QList<int> entries;
        for (const QString &f : order) {
            const int entry = lastOf.value(weightOf.value(f, f));
            bulk.add({f, entry});
            entries << entry;
        }
        bulk.flush();
        statements += bulk.statements();
        std::sort(entries.begin(), entries.end());
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        BulkInsert valuesBulk(m_db, QStringLiteral("MARCTEXT_OVERWRITE_VALUES"),
                              {QStringLiteral("ENTRY"), QStringLiteral("TITLE"), QStringLiteral("ITITLE"), QStringLiteral("AUTHOR"),
                               QStringLiteral("PUBLISHER"), QStringLiteral("PUBYEAR"), QStringLiteral("MARCFILE")});
        for (int entry : std::as_const(entries)) {
            const MarcTextValues &v = values.at(entry);
            valuesBulk.add({entry, v.title, v.ititle, v.author, v.publisher, v.pubYear, v.marc});
        }
        valuesBulk.flush();
        statements += valuesBulk.statements();
    }
    // The batch's few forms drive the join, each found through the ISBN index; the other way round
    // the server would walk every row the company holds for each batch.
    SqlStatement q(m_db, QStringLiteral("update MARCTEXT_OVERWRITE u straight_join MARCTEXT m"
                                        " on m.ISBN = u.FORM and m.COMPANY = :COMPANY"
                                        " straight_join MARCTEXT_OVERWRITE_VALUES v on v.ENTRY = u.ENTRY"
                                        " set m.TITLE = v.TITLE, m.ITITLE = v.ITITLE, m.AUTHOR = v.AUTHOR,"
                                        " m.PUBLISHER = v.PUBLISHER, m.PUBYEAR = v.PUBYEAR, m.EDITDATE = :EDITDATE,"
                                        " m.MARCFILE = v.MARCFILE"));
    q.bind(QStringLiteral(":EDITDATE"), editDate).bind(QStringLiteral(":COMPANY"), company);
    q.exec();
    return statements + 1;
}

} // namespace mossbank
