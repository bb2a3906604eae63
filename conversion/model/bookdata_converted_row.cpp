#include "conversion/model/bookdata_converted_row.h"

#include "core/isbn.h"
#include "core/marc_text_lines.h"
#include "core/string_helpers.h"
#include "marclist/model/apply_record.h"

namespace mossbank {

using namespace bookdata;

namespace {

// A NULL column is written as "", never bound as NULL (a null QString would be).
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

BookDataConvertedRow BookDataConvertedRow::convert(const BookDataRow &row, const BookDataMarcBuilder &builder)
{
    BookDataConvertedRow out;
    const QString isbn = trimmedValue(row[T_020_A_ISBN]);
    // The key drops every kind of space, dash and full-width form; "" for none (blank, or "0": a
    // sheet's way of saying none).
    const QString key = IsbnMatchKey(isbn);
    if (key.isEmpty())
        return out;
    out.convertible = true;
    out.lookupForms = lookupFormsOf(isbn);

    const QDateTime now = builder.options().now();
    builder.build(row, out.lines, now);

    MarcTextValues &v = out.values;
    v.isbn = key;
    v.title = text(StrLeftWhole(row[T_245_A_TITLE], kStoreTitleLength));
    v.ititle = text(StrLeftWhole(row[T_245_A_ITITL], kStoreTitleLength));
    v.author = text(StrLeftWhole(row[T_245_D_AUTH], kStoreNameLength));
    v.publisher = text(StrLeftWhole(row[T_260_B_PUBLICATION], kStoreNameLength));
    // A date of blanks counts as given, as the store has always taken it.
    v.pubYear = text(row[T_966_A_PUBDATE].isEmpty() ? row[T_260_C_PUBYEAR] : row[T_966_A_PUBDATE]);
    // Trimmed: "10 " would not fit the store's two-character kind.
    v.gubun = text(trimmedValue(row[T_000_A_TYPE2]));
    v.marc = joinMarcLines(out.lines);
    out.isoExcess = isoRecordExcess(out.lines);
    out.isbnEtc = text(trimmedValue(row[T_020_A_ISBN_ETC]));
    out.regDate = dayStamp(now);
    return out;
}

QStringList BookDataConvertedRow::lookupFormsOf(const QString &isbn)
{
    QStringList forms = isbnForms(isbn);
    if (!forms.contains(isbn, Qt::CaseInsensitive))
        forms.insert(1, isbn);
    return forms;
}

} // namespace mossbank
