/*
 * Reads query results into rows of text indexed by column. A BookDataColumns maps each enum column
 * to its position in one result, and its read overloads copy values through that map, so it fits
 * only results with the same column order.
 */
#include "conversion/model/bookdata_columns.h"

#include "core/marc_record.h"

#include <QSqlField>

namespace mossbank {

namespace {

#define MOSSBANK_BOOKDATA_NAME(name) QStringLiteral(#name),
// The names and the Column enum expand from one macro list, so a Column value indexes its own
// name.
const std::array<QString, bookdata::kColumnCount> &columnNames()
{
    static const std::array<QString, bookdata::kColumnCount> names{MOSSBANK_BOOKDATA_COLUMNS(MOSSBANK_BOOKDATA_NAME)};
    return names;
}
#undef MOSSBANK_BOOKDATA_NAME

} // namespace

QString bookDataColumnName(bookdata::Column column)
{
    return columnNames()[column];
}

void BookDataRow::clear()
{
    for (QString &v : m_values)
        v.clear();
}

QString bookDataText(const QVariant &value, qsizetype *badSequences)
{
    if (value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::QByteArray) {
        // Counted per value, then added: the caller's counter runs on across columns and rows and
        // is not reset here.
        qsizetype bad = 0;
        QString text = marc_detail::decodeUtf8(value.toByteArray(), &bad);
        if (badSequences)
            *badSequences += bad;
        return text;
    }
    return value.toString();
}

BookDataColumns::BookDataColumns(const QSqlRecord &record)
{
    const auto &names = columnNames();
    for (int c = 0; c < bookdata::kColumnCount; ++c) {
        m_index[c] = record.indexOf(names[c]); // case-insensitive, as the server treats names
        // The -1 stays in m_index, where readRow turns it into an empty text.
        if (m_index[c] < 0)
            m_missing << names[c];
    }
}

QString BookDataColumns::missingMessage() const
{
    if (m_missing.isEmpty())
        return QString();
    return QStringLiteral("BOOKDATA에 없는 열: ") + m_missing.join(QStringLiteral(", "));
}

namespace {
// One row from anything with value(int): a record, or the row a query stands on.
template <class Source>
void readRow(const std::array<int, bookdata::kColumnCount> &index, const Source &source, BookDataRow &row,
             qsizetype *badSequences)
{
    // Sets every column, missing ones included, so a reused row keeps nothing of the row before.
    for (int c = 0; c < bookdata::kColumnCount; ++c) {
        const int i = index[size_t(c)];
        row.set(bookdata::Column(c), i < 0 ? QString() : bookDataText(source.value(i), badSequences));
    }
}
} // namespace

void BookDataColumns::read(const QSqlRecord &record, BookDataRow &row, qsizetype *badSequences) const
{
    readRow(m_index, record, row, badSequences);
}

// The query must stand on a row; otherwise value() gives invalid variants and every column reads
// empty, without an error.
void BookDataColumns::read(const QSqlQuery &query, BookDataRow &row, qsizetype *badSequences) const
{
    readRow(m_index, query, row, badSequences);
}

BookDataRow BookDataColumns::read(const QSqlRecord &record, qsizetype *badSequences) const
{
    BookDataRow row;
    read(record, row, badSequences);
    return row;
}

} // namespace mossbank
