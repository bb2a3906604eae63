/*
 * Counts the BOOKDATA rows a filter admits and hands them out page by page in BNO order. count()
 * checks the columns, fixes the upper end and rewinds the paging; nextPage() then moves m_after
 * forward until a page comes back empty, and calls count() itself if nobody has. The filter is
 * turned into conditions, bound values and readable text by three methods that test the same
 * fields and must stay in step. The ISBN lookup ignores the filter and the paging state, and keeps
 * its own cache of match keys.
 */
#include "conversion/model/bookdata_selection.h"

#include "core/isbn.h"
#include "platform/sql_statement.h"

#include <QSqlRecord>
#include <limits>

namespace mossbank {

BookDataSelection::BookDataSelection(QSqlDatabase db, BookDataFilter filter)
    : m_db(std::move(db)), m_filter(std::move(filter))
{
}

// Each condition added here needs its placeholder bound under the same test in bindFilter and
// written out in countText. The two paging placeholders are the exception: nextPage binds them
// itself. With no condition at all the result is empty, so the statement has no "where".
QString BookDataSelection::where(bool paged) const
{
    QStringList parts;
    if (!m_filter.kind.isEmpty())
        parts << QStringLiteral("T_000_A_TYPE2 = :kind");
    // This bound is exclusive and the next one inclusive: afterBno 100 starts at 101, lowBno 100
    // at 100. If both are set, the tighter one decides.
    if (m_filter.afterBno)
        parts << QStringLiteral("BNO > :afterBno");
    if (m_filter.lowBno)
        parts << QStringLiteral("BNO >= :lowBno");
    if (m_filter.highBno)
        parts << QStringLiteral("BNO <= :highBno");
    if (m_filter.firstDay)
        parts << QStringLiteral("DATE_IN >= :firstDay");
    if (m_filter.lastDay)
        parts << QStringLiteral("DATE_IN < :dayAfterLast"); // the last day whole
    // A set but empty file name is still a condition here, unlike an empty kind, which means no
    // condition.
    if (m_filter.uploadFile)
        parts << QStringLiteral("Upload_filename = :uploadFile");
    if (paged) {
        parts << QStringLiteral("BNO > :after");
        parts << QStringLiteral("BNO <= :upper");
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
}

void BookDataSelection::bindFilter(SqlStatement &q) const
{
    if (!m_filter.kind.isEmpty())
        q.bind(QStringLiteral(":kind"), m_filter.kind);
    if (m_filter.afterBno)
        q.bind(QStringLiteral(":afterBno"), *m_filter.afterBno);
    if (m_filter.lowBno)
        q.bind(QStringLiteral(":lowBno"), *m_filter.lowBno);
    if (m_filter.highBno)
        q.bind(QStringLiteral(":highBno"), *m_filter.highBno);
    if (m_filter.firstDay)
        q.bind(QStringLiteral(":firstDay"), m_filter.firstDay->toString(QStringLiteral("yyyy-MM-dd")));
    // For a last day of 2024-03-31 this binds 2024-04-01, and the "<" keeps a row stamped 23:59 on
    // the 31st.
    if (m_filter.lastDay)
        q.bind(QStringLiteral(":dayAfterLast"), m_filter.lastDay->addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    if (m_filter.uploadFile)
        q.bind(QStringLiteral(":uploadFile"), *m_filter.uploadFile);
}

// Can be called again: it takes a new upper end and the pages start over. If a column is missing
// it throws before the total and the paging state are touched.
qint64 BookDataSelection::count()
{
    // The builder's columns are checked before anything is counted or written.
    SqlStatement probe = SqlStatement::run(m_db, QStringLiteral("select * from BOOKDATA limit 0"));
    BookDataColumns columns(probe.query().record());
    if (!columns.isComplete())
        throw BookDataColumnsMissing(columns.missing());

    // Count and largest BNO come from one statement, so they describe the same set of rows.
    SqlStatement q(m_db, QStringLiteral("select count(*) as ncnt, max(BNO) as maxbno from BOOKDATA") + where(false));
    bindFilter(q);
    q.exec();
    m_total = 0;
    m_upper.reset();
    if (q.next()) {
        m_total = q.value(0).toLongLong();
        // max(BNO) over no rows is NULL. m_upper then stays unset, which nextPage takes as an
        // empty selection.
        if (!q.value(1).isNull())
            m_upper = q.value(1).toLongLong();
    }
    m_counted = true;
    m_after.reset();
    return m_total;
}

namespace {

// A statement with its values written in, for the run's messages only (never sent).
QString shown(const QString &sql, const QList<std::pair<QString, QVariant>> &values)
{
    QString out = sql;
    for (const auto &[name, value] : values)
        out.replace(name, sqlLiteral(value));
    return out;
}

} // namespace

QString BookDataSelection::countText() const
{
    QList<std::pair<QString, QVariant>> values;
    if (!m_filter.kind.isEmpty())
        values.append({QStringLiteral(":kind"), m_filter.kind});
    if (m_filter.afterBno)
        values.append({QStringLiteral(":afterBno"), *m_filter.afterBno});
    if (m_filter.lowBno)
        values.append({QStringLiteral(":lowBno"), *m_filter.lowBno});
    if (m_filter.highBno)
        values.append({QStringLiteral(":highBno"), *m_filter.highBno});
    if (m_filter.firstDay)
        values.append({QStringLiteral(":firstDay"), m_filter.firstDay->toString(QStringLiteral("yyyy-MM-dd"))});
    if (m_filter.lastDay)
        values.append({QStringLiteral(":dayAfterLast"), m_filter.lastDay->addDays(1).toString(QStringLiteral("yyyy-MM-dd"))});
    if (m_filter.uploadFile)
        values.append({QStringLiteral(":uploadFile"), *m_filter.uploadFile});
    return shown(QStringLiteral("select count(*) as ncnt from BOOKDATA") + where(false), values);
}

QString BookDataSelection::selectionText() const
{
    // Swaps the head of countText's statement for a plain select. The text searched for must match
    // the one countText uses letter for letter, or the count statement would be shown instead.
    QString text = countText();
    text.replace(QStringLiteral("select count(*) as ncnt from BOOKDATA"), QStringLiteral("select * from BOOKDATA"));
    return text + QStringLiteral("\r\n ORDER BY BNO");
}

// Pages by key, not by offset. With BNOs 5, 8 and 9 and two rows a page, the calls give 5 and 8
// (m_after 8), then 9, then false with an empty page.
bool BookDataSelection::nextPage(int rows, QList<BookDataRow> &page)
{
    page.clear();
    if (!m_counted)
        count();
    if (!m_upper)
        return false;
    // A limit of 0 would give an empty page, which reads as the end of the selection, so at least
    // one row is asked for.
    SqlStatement q(m_db, QStringLiteral("select * from BOOKDATA") + where(true) +
                             QStringLiteral(" order by BNO limit %1").arg(qMax(1, rows)));
    bindFilter(q);
    // Before the first page the lowest 64-bit number stands in for the last BNO read, so the
    // condition holds back no ordinary row.
    q.bind(QStringLiteral(":after"), m_after.value_or(std::numeric_limits<qint64>::min()));
    q.bind(QStringLiteral(":upper"), *m_upper);
    q.exec();
    const QSqlRecord record = q.query().record();
    if (!m_columns) {
        m_columns.emplace(record);
        if (!m_columns->isComplete())
            throw BookDataColumnsMissing(m_columns->missing());
    }
    while (q.next())
        m_columns->read(q.query(), page.emplaceBack());
    if (page.isEmpty())
        return false;
    // Relies on "order by BNO": the last row of the page has its largest number.
    m_after = page.last()[bookdata::BNO].toLongLong();
    return true;
}

std::optional<BookDataRow> BookDataSelection::latestForIsbn(const QStringList &forms, const QString &key)
{
    // "in ()" without names is not valid SQL. This return comes before the key is looked at, so a
    // key without forms finds nothing.
    if (forms.isEmpty())
        return std::nullopt;
    QStringList names;
    for (int i = 0; i < forms.size(); ++i)
        names << QStringLiteral(":f%1").arg(i);
    SqlStatement q(m_db, QStringLiteral("select * from BOOKDATA where T_020_A_ISBN in (%1) order by BNO desc limit 1")
                             .arg(names.join(QStringLiteral(", "))));
    for (int i = 0; i < forms.size(); ++i)
        q.bind(names.at(i), forms.at(i));
    q.exec();
    std::optional<BookDataRow> found;
    if (q.next()) {
        BookDataColumns columns(q.query().record());
        found = columns.read(q.query().record());
    }
    if (key.isEmpty())
        return found;
    // Filled once and then kept: rows stored later are not seen through their key until
    // loadTypedKeys is called again.
    if (!m_typedKeys)
        loadTypedKeys();
    const qint64 typedBno = m_typedKeys->value(key, 0);
    // 0 means no typed row has this key. Otherwise the larger BNO wins: with 120 found by form and
    // 95 by key, row 120 is returned; with 300 by key, row 300 is fetched below.
    if (typedBno == 0 || (found && (*found)[bookdata::BNO].toLongLong() >= typedBno))
        return found;
    SqlStatement one(m_db, QStringLiteral("select * from BOOKDATA where BNO = :bno"));
    one.bind(QStringLiteral(":bno"), typedBno).exec();
    // The row may have been deleted since the keys were read; the match by form is then the
    // answer.
    if (!one.next())
        return found;
    BookDataColumns columns(one.query().record());
    return columns.read(one.query().record());
}

void BookDataSelection::loadTypedKeys()
{
    // Few rows hold anything but a 978/979 ISBN-13; their keys are made here, not by the server
    // (an ISBN-10 with a wrong check character, two ISBNs written together among them).
    m_typedKeys.emplace();
    SqlStatement typed = SqlStatement::run(
        m_db, QStringLiteral("select BNO, T_020_A_ISBN from BOOKDATA where T_020_A_ISBN not regexp '^97[89][0-9]{10}$'"));
    while (typed.next()) {
        const QString k = IsbnMatchKey(typed.value(1).toString());
        const qint64 bno = typed.value(0).toLongLong();
        // Rows arrive in no fixed order, so the larger BNO is kept: 72 and 40 with the same key
        // leave 72 either way round.
        if (!k.isEmpty() && bno > m_typedKeys->value(k, 0))
            m_typedKeys->insert(k, bno);
    }
}

QStringList BookDataSelection::uploadFiles(QSqlDatabase db)
{
    SqlStatement q = SqlStatement::run(db, QStringLiteral("select Upload_filename from BOOKDATA where Upload_filename is not null"
                                                          " group by Upload_filename order by max(DATE_IN) desc"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace mossbank
