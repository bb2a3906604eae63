#pragma once
// The record builder of INFO_BOOK: one row into the sorted lines of one record, for the individual
// creation window. No widget, no statement: the author marks come through an AuthorCodeSource
// (the server's tables in the window, a map in tests and benchmarks).
//
// Unlike the BOOKDATA builder, its marks follow their values (260, the 245 $e statements, the full
// stops of 500-507, the roles of 700/710), 090 and 300 are always written, and the lines end sorted
// by their whole text ignoring case.
#include "conversion/model/record_builder_frame.h"
#include "core/author_mark.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace mossbank {

// An INFO_BOOK row: column name (as the table spells it) to its text; NULL and missing read as "".
class InfoBookRow {
public:
    InfoBookRow() = default;
    InfoBookRow(std::initializer_list<std::pair<const char *, QString>> values);

    void set(const QString &column, const QString &text) { m_values.insert(column, text); }
    // The text as stored.
    QString raw(const QString &column) const { return m_values.value(column); }
    // The trimmed text (the frame's trim).
    QString value(const QString &column) const { return trimmedValue(raw(column)); }
    bool given(const QString &column) const { return !isEmptyValue(raw(column)); }

private:
    QHash<QString, QString> m_values;
};

// The 77 book-data columns of INFO_BOOK besides IBNO and DATE_IN, in table order.
const QStringList &infoBookColumns();

// A value the builder cannot read: the column and its text as stored.
struct InfoBookBuildError {
    QString column;
    QString value;
    QString message() const;
};

struct InfoBookBuild {
    QStringList lines;                        // sorted; empty when the build failed
    std::optional<InfoBookBuildError> error;
    bool ok() const { return !error.has_value(); }
};

// The place code of a Korean place name: the 18 names compared whole, no match "   ".
QString infoBookKormarcPlace(QStringView place);
// "usa"/"USA" -> "usa", "uk"/"UK" -> "enk", anything else "   ".
QString infoBookUsmarcPlace(QStringView place);
// Centimetres of a size code of one or two characters; nullopt when the table lacks it.
std::optional<int> infoBookSizeCodeCm(QStringView code);
// n / 10 to the nearest whole number, halves to the even neighbour (105 -> 10, 125 -> 12).
qint64 tenthsRoundedHalfEven(qint64 n);

class InfoBookRecordBuilder {
public:
    // options: the format is not read (every record gets "000nam a"); add040/agency are the 040
    // tick and its box; the clock is read once per record for 005 and 008.
    InfoBookRecordBuilder(BuilderOptions options, AuthorCodeSource &authorCodes)
        : m_options(std::move(options)), m_codes(authorCodes) {}

    // `nSrchno` is the row's IBNO as the caller knows it; the row itself is what is built.
    InfoBookBuild getRawMarc(const InfoBookRow &row, int nSrchno = 0) const;
    InfoBookBuild build(const InfoBookRow &row, const QDateTime &now) const;

    // 090 $b for a row without an author code: initial of 245 $d + its Lee Jae-chul 5 number (or
    // "1") + the first-character mark of the title (or that character).
    std::optional<QString> authorMark(const InfoBookRow &row, InfoBookBuildError *error) const;

private:
    BuilderOptions m_options;
    AuthorCodeSource &m_codes;
};

} // namespace mossbank
