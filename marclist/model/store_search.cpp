/*
 * Turns the detail search's typed fields into a store query and into the label shown with the
 * result count, and cleans the lines of a batch list. The functions keep no state and trim what
 * they are given, so a field of blanks counts as empty.
 */
#include "marclist/model/store_search.h"

#include "core/isbn.h"
#include "core/text_helpers.h"

namespace mossbank {

MarcTextQuery detailQuery(const DetailSearchFields &f)
{
    MarcTextQuery q;
    // A blank ISBN field leaves the query's list of forms untouched instead of deriving forms from
    // nothing.
    if (!f.isbn.trimmed().isEmpty())
        q.isbns = isbnForms(f.isbn);
    q.title = f.title.trimmed();
    q.author = f.author.trimmed();
    q.publisher = f.publisher.trimmed();
    q.pubYear = f.year.trimmed();
    q.fromDate = f.fromDate.trimmed();
    q.toDate = f.toDate.trimmed();
    return q;
}

QString detailSummary(const DetailSearchFields &f)
{
    QString text;
    // Assigns rather than appends, so the order of the calls below decides which filled field the
    // label names.
    const auto set = [&](const QString &value, const QString &prefix, const QString &suffix = {}) {
        if (!value.trimmed().isEmpty())
            text = prefix + value.trimmed() + suffix;
    };
    set(f.isbn, QStringLiteral("ISBN: "));
    set(f.title, QStringLiteral("서명 "));
    set(f.author, QStringLiteral("저자 "));
    set(f.publisher, QStringLiteral("출판사 "));
    set(f.year, QStringLiteral("출판년도 "));
    set(f.fromDate, QStringLiteral("작업일 "), QStringLiteral("부터 "));
    // Handled apart from set() because it must extend a from-date's text into a range; alone it
    // needs its own "작업일 " in front.
    const QString to = f.toDate.trimmed();
    if (!to.isEmpty())
        text = text.isEmpty() ? QStringLiteral("작업일 ") + to + QStringLiteral("까지") : text + to + QStringLiteral("까지");
    return text;
}

QString detailResultText(const DetailSearchFields &fields, qint64 count)
{
    return detailSummary(fields) + QStringLiteral("  ") + FormatThousands(QString::number(count)) + QStringLiteral("건");
}

QStringList batchIsbns(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

} // namespace mossbank
