#pragma once
// The record builder of the book-data table: one BOOKDATA row into the lines of one KORMARC or USMARC
// record (leader, 001, 005, 007, 008, then the variable fields from 020 to 950 in a fixed order).
// It composes text only: no statement, no box, no state between rows, and no value makes it throw.
#include "conversion/model/bookdata_columns.h"
#include "conversion/model/record_builder_frame.h"

#include <QDateTime>
#include <QStringList>

namespace mossbank {

class BookDataMarcBuilder {
public:
    explicit BookDataMarcBuilder(BuilderOptions options) : m_options(std::move(options)) {}

    // Appends the record's lines to `aMrc` (which it does not empty), the clock read once.
    // `nSrchno` is the row's number as the caller knows it; the row itself is what is built.
    void getRawMarc(const BookDataRow &row, QStringList &aMrc, int nSrchno = 0) const;
    // The same at a given time (005 and 008 of one record share it).
    void build(const BookDataRow &row, QStringList &aMrc, const QDateTime &now) const;

    const BuilderOptions &options() const { return m_options; }

private:
    BuilderOptions m_options;
};

} // namespace mossbank
