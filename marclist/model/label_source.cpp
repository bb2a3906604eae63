/*
 * Turns MARC records into the text values of the label grid and searches the store for such
 * records. File records and store records go through the same template, which differs only in
 * where it may take the author from. SearchLabelRows() builds one of two queries by the chosen
 * source, binds it in a matching branch, and passes each decoded record's values to the caller's
 * callback. A standard exception on the way ends the search and comes back as text in the outcome.
 */
#include "marclist/model/label_source.h"

#include "core/isbn.h"

#include "platform/sql_statement.h"

#include <exception>

namespace mossbank {

QStringList LabelGridHeaders()
{
    // The order must follow label_col: twelve texts, the first empty for the tick column.
    return {QString(), QStringLiteral("No"), QStringLiteral("ISBN"), QStringLiteral("도서명"), QStringLiteral("저자"),
            QStringLiteral("출판사"), QStringLiteral("별치기호(049$f)"), QStringLiteral("분류번호(090$a)"),
            QStringLiteral("저자기호(090$b)"), QStringLiteral("권차번호(090$c)"), QStringLiteral("복본(049$c)"),
            QStringLiteral("등록번호(049$l)")};
}

namespace {

// Works for any record type with GetTagItem() and RawMarc(). The ten values begin at column Isbn,
// so a value's index is its column less 2: RegNo is column 11 and value 9.
template <class Record>
QStringList labelValues(const Record &r, bool authorFromC)
{
    auto item = [&](const char *tag, const char *code) {
        return r.GetTagItem(QLatin1String(tag), QLatin1String(code), false).trimmed();
    };
    QString author = item("245", "d");
    if (author.isEmpty() && authorFromC)
        author = item("245", "c");
    // The label's ISBN is shown whole as typed: the record model's value stops at the first hyphen.
    return {Marc020Shown(r.RawMarc(), u'a'), item("245", "a"), author,        item("260", "b"), item("049", "f"),
            item("090", "a"), item("090", "b"), item("090", "c"), item("049", "c"), item("049", "l")};
}

} // namespace

QStringList LabelValuesFromFile(const MarcFileRecord &record)
{
    // The generic lambda is compiled for each record type the variant can hold, so a new type must
    // offer the same two methods.
    return std::visit([](const auto &r) { return labelValues(r, true); }, record);
}

QStringList LabelValuesFromStore(const TMARC &record)
{
    return labelValues(record, false);
}

LabelSearchOutcome SearchLabelRows(const QSqlDatabase &db, const LabelSearchQuery &query,
                                   const std::function<void(int no, const QStringList &values)> &row)
{
    LabelSearchOutcome out;
    const bool byName = !query.name.trimmed().isEmpty();
    QString sql;
    // Both queries name the record column MARCFILE, which lets one loop read either. The left join
    // also returns projects without a record; their null text has no bytes and is dropped by the
    // length test.
    if (query.source == LabelSearchQuery::Source::Projects) {
        // regdate is a date-time: the to-day counts up to its last second, so the bound is the next
        // day's start. Ordered as the projects and their records were written.
        sql = QStringLiteral("select A.regdate, B.marctext as MARCFILE from projectMng A"
                             " left join project_tmpMarc B on A.projectCode = B.projectcode and B.marctext <> ''"
                             " where A.regdate >= :dateFrom and A.regdate < :dateAfter and A.companycode = :office");
        if (byName)
            sql += QStringLiteral(" and A.ProjectName like :name");
        sql += QStringLiteral(" order by A.regdate, A.projectCode, B.id");
    } else {
        // Here the bounds are bound as yyyyMMdd text. With a fixed width, text order is date
        // order, and "between" includes both days.
        sql = QStringLiteral("select MARCFILE, REGDATE from MARCTEMP"
                             " where REGDATE between :dateFrom and :dateTo and OFFICECODE = :office");
        if (byName)
            sql += QStringLiteral(" and LISTNAME like :name");
        sql += QStringLiteral(" order by id");
    }
    try {
        SqlStatement q(db, sql);
        if (query.source == LabelSearchQuery::Source::Projects) {
            q.bind(QStringLiteral(":dateFrom"), QDateTime(query.from, QTime(0, 0)))
                .bind(QStringLiteral(":dateAfter"), QDateTime(query.to.addDays(1), QTime(0, 0)));
        } else {
            q.bind(QStringLiteral(":dateFrom"), query.from.toString(QStringLiteral("yyyyMMdd")))
                .bind(QStringLiteral(":dateTo"), query.to.toString(QStringLiteral("yyyyMMdd")));
        }
        q.bind(QStringLiteral(":office"), query.office);
        // Bound under the same test that added the parameter to the SQL.
        if (byName)
            q.bind(QStringLiteral(":name"), QStringLiteral("%") + likeEscape(query.name.trimmed()) + QStringLiteral("%"));
        q.exec();
        while (q.next()) {
            const QVariant v = q.value(QStringLiteral("MARCFILE"));
            // The column may arrive as bytes or as text; both become UTF-8, so the limit below
            // counts bytes. A Hangul syllable counts as three.
            const QByteArray bytes = v.userType() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            if (bytes.size() < kLabelMinRecordBytes)
                continue;
            const TMARC record(marc_detail::decodeUtf8(bytes));
            // The count goes up only after the callback returns, so a record whose callback throws
            // is not counted.
            row(out.rows + 1, LabelValuesFromStore(record));
            ++out.rows;
        }
    } catch (const std::exception &e) {
        out.error = QString::fromUtf8(e.what());
        // failed() tests for a non-empty text, so an exception without a message needs one here to
        // count as an error.
        if (out.error.isEmpty())
            out.error = QStringLiteral("unknown error");
    }
    return out;
}

} // namespace mossbank
