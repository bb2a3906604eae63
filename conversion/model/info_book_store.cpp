/*
 * Runs the SELECTs on INFO_BOOK for the creation window and for the duplicate count. Both searches
 * return the same nine columns as grid rows, and the IBNO of such a row is what row() takes to
 * load the complete record for the builder. InfoBookStore keeps only its connection between calls,
 * while InfoBookIsbnPrefixCount also keeps its statements and the older ISBN texts, so one object
 * should serve a whole list.
 */
#include "conversion/model/info_book_store.h"

#include "platform/sql_statement.h"

#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>

namespace mossbank {

namespace {

// The order must match InfoBookGridColumn from kIbIbno on: result column c lands in grid column
// kIbIbno + c. A column added here also needs the enum, the titles and the literal 9 in the loops
// changed. IBNO stays first because searchByIsbns sorts on cell 0.
const QString kRowColumns = QStringLiteral(
    "IBNO, T_000_A_TYPE2, T_020_A_ISBN, T_245_A_TITLE, T_245_D_AUTH, T_260_B_PUBL, T_260_C_ISSUED, "
    "T_966_A_ISSUED_EXT, T_245_A_ITITL");

// Appends the statement's rows to the chunk, in the grid's column order (Sn left for the grid).
void readRows(SqlStatement &q, GridChunk &rows)
{
    while (q.next()) {
        const int r = rows.addRow();
        for (int c = 0; c < 9; ++c)
            rows.setCell(kIbIbno + c, r, q.value(c).toString());
    }
}

} // namespace

QStringList infoBookGridTitles()
{
    return {QStringLiteral("Sn"),    QStringLiteral("Ibno"),      QStringLiteral("Gubun"),   QStringLiteral("Isbn"),
            QStringLiteral("Title"), QStringLiteral("Author"),    QStringLiteral("Publisher"), QStringLiteral("pubyear"),
            QStringLiteral("Pubdate"), QStringLiteral("ITITL")};
}

// The codes skip 5, so a code can't be worked out from its position in the box.
const QList<InfoBookKind> &infoBookKinds()
{
    static const QList<InfoBookKind> kinds{
        {QString::fromUtf8("국내도서"), QStringLiteral("1")}, {QString::fromUtf8("영미도서"), QStringLiteral("2")},
        {QString::fromUtf8("중국도서"), QStringLiteral("3")}, {QString::fromUtf8("일본도서"), QStringLiteral("4")},
        {QString::fromUtf8("독일도서"), QStringLiteral("6")},
    };
    return kinds;
}

InfoBookSearch InfoBookStore::searchByDate(const QString &kindCode, const QDate &from, const QDate &to) const
{
    // The end date counts whole: a book registered at 17:30 on the last day is found.
    const QString where = QStringLiteral(" from INFO_BOOK where T_000_A_TYPE2 = :KIND and DATE_IN >= :D1 and DATE_IN < :D2");
    const QDateTime d1(from, QTime(0, 0));
    // The upper bound is exclusive: for a `to` of 31 March, D2 is 1 April 00:00, and a row stamped
    // exactly then is left out.
    const QDateTime d2(to.addDays(1), QTime(0, 0));
    InfoBookSearch result;
    // The count and the rows share one condition and the same binds; if only one changes, the
    // total no longer matches the grid.
    SqlStatement count(m_db, QStringLiteral("select count(*)") + where);
    count.bind(QStringLiteral("KIND"), kindCode).bind(QStringLiteral("D1"), d1).bind(QStringLiteral("D2"), d2).exec();
    if (count.next())
        result.count = count.value(0).toLongLong();
    SqlStatement rows(m_db, QStringLiteral("select ") + kRowColumns + where + QStringLiteral(" order by IBNO"));
    rows.bind(QStringLiteral("KIND"), kindCode).bind(QStringLiteral("D1"), d1).bind(QStringLiteral("D2"), d2).exec();
    readRows(rows, result.rows);
    return result;
}

InfoBookSearch InfoBookStore::searchByIsbns(const QStringList &isbns) const
{
    QStringList unique = isbns;
    unique.removeDuplicates();
    std::vector<QStringList> found;
    // 450 distinct ISBNs run as batches of 200, 200 and 50; an empty list runs no statement and
    // gives a count of 0.
    for (qsizetype start = 0; start < unique.size(); start += kIsbnBatch) {
        const QStringList batch = unique.mid(start, kIsbnBatch);
        QStringList names;
        for (qsizetype i = 0; i < batch.size(); ++i)
            names << QStringLiteral(":I%1").arg(i);
        SqlStatement q(m_db, QStringLiteral("select ") + kRowColumns
                                 + QStringLiteral(" from INFO_BOOK where T_020_A_ISBN in (%1)").arg(names.join(u',')));
        for (qsizetype i = 0; i < batch.size(); ++i)
            q.bind(names[i], batch[i]);
        q.exec();
        // Rows wait here as text until the last batch is done. The sort then compares IBNO as a
        // number, since as text "10" would come before "9".
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 9; ++c)
                cells << q.value(c).toString();
            found.push_back(std::move(cells));
        }
    }
    // One list across the batches, in IBNO order as the date search.
    std::stable_sort(found.begin(), found.end(),
                     [](const QStringList &a, const QStringList &b) { return a[0].toLongLong() < b[0].toLongLong(); });
    InfoBookSearch result;
    for (const QStringList &cells : found) {
        const int r = result.rows.addRow();
        for (int c = 0; c < 9; ++c)
            result.rows.setCell(kIbIbno + c, r, cells[c]);
    }
    result.count = result.rows.size();
    return result;
}

std::optional<InfoBookRow> InfoBookStore::row(qint64 ibno) const
{
    SqlStatement q(m_db, QStringLiteral("select * from INFO_BOOK where IBNO = :IBNO"));
    q.bind(QStringLiteral("IBNO"), ibno).exec();
    if (!q.next())
        return std::nullopt;
    InfoBookRow row;
    const QSqlRecord record = q.query().record();
    // Names are raised to upper case because InfoBookRow finds a column by its exact spelling, and
    // a driver may report another case.
    for (int i = 0; i < record.count(); ++i)
        row.set(record.fieldName(i).toUpper(), q.value(i).toString());
    return row;
}

InfoBookIsbnPrefixCount::InfoBookIsbnPrefixCount(QSqlDatabase db) : m_db(std::move(db)) {}

// Defined here because unique_ptr needs the complete SqlStatement type to delete it, and the
// header only declares that class.
InfoBookIsbnPrefixCount::~InfoBookIsbnPrefixCount() = default;

qint64 InfoBookIsbnPrefixCount::count(const QString &isbn, const QString &other)
{
    static const QString head = QStringLiteral("SELECT count(*) as cnt FROM INFO_BOOK where (t_020_a_isbn like :ISBN)");
    SqlStatement *q = nullptr;
    if (other.isEmpty()) {
        if (!m_one)
            m_one = std::make_unique<SqlStatement>(m_db, head);
        q = m_one.get();
    } else {
        if (!m_both)
            m_both = std::make_unique<SqlStatement>(m_db, head + QStringLiteral(" or (t_020_a_isbn like :OTHER)"));
        q = m_both.get();
        q->bind(QStringLiteral(":OTHER"), likeEscape(other) + QLatin1Char('%'));
    }
    q->bind(QStringLiteral(":ISBN"), likeEscape(isbn) + QLatin1Char('%'));
    q->exec();
    const qint64 n = q->next() ? q->value(0).toLongLong() : 0;
    // A prefix hit ends the search, so a list without a miss never pays for reading the older
    // texts.
    if (n != 0)
        return n;
    if (!m_older)
        m_older = OlderIsbnTexts::read(m_db, QStringLiteral("INFO_BOOK"), QStringLiteral("T_020_A_ISBN"));
    // Rows of the book stored under another text (a wrong check character among them), counted
    // as rows, not as texts.
    const QStringList texts = m_older->with({}, isbn);
    // Without this return the condition would become "in ()", which standard SQL rejects.
    if (texts.isEmpty())
        return 0;
    QStringList names;
    for (int i = 0; i < texts.size(); ++i)
        names << QStringLiteral(":t%1").arg(i);
    // Built anew on each call, unlike the two kept statements, because the number of names follows
    // the number of texts.
    SqlStatement older(m_db, QStringLiteral("SELECT count(*) FROM INFO_BOOK where T_020_A_ISBN in (%1)").arg(names.join(u',')));
    for (int i = 0; i < texts.size(); ++i)
        older.bind(names.at(i), texts.at(i));
    older.exec();
    return older.next() ? older.value(0).toLongLong() : 0;
}

} // namespace mossbank
