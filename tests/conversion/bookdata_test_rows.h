#pragma once
// Book-data rows for the builder tests: a row from (column, value) pairs, the options of a run with
// the clock pinned, and the worked example of a KORMARC conversion.
#include "conversion/model/bookdata_columns.h"
#include "conversion/model/bookdata_marc_builder.h"
#include "tests/support/print_to.h"

#include <QDateTime>
#include <initializer_list>
#include <utility>

namespace mossbank::test {

using BookDataField = std::pair<bookdata::Column, const char *>; // value as UTF-8; nullptr: NULL

inline BookDataRow bookDataRow(std::initializer_list<BookDataField> fields)
{
    BookDataRow row;
    for (const auto &[column, value] : fields)
        row.set(column, value ? QString::fromUtf8(value) : QString());
    return row;
}

inline QDateTime pinnedClock()
{
    return QDateTime(QDate(2015, 3, 17), QTime(9, 30, 15));
}

inline BuilderOptions pinnedOptions(MarcFormat format = MarcFormat::Kormarc)
{
    BuilderOptions o;
    o.format = format;
    o.clock = [] { return pinnedClock(); };
    return o;
}

inline QStringList buildLines(const BookDataRow &row, const BuilderOptions &options)
{
    QStringList lines;
    BookDataMarcBuilder(options).getRawMarc(row, lines, 0);
    return lines;
}

inline BookDataRow workedExampleRow()
{
    using namespace bookdata;
    return bookDataRow({{BNO, "1234"}, {T_000_A_TYPE2, "1"}, {T_007_TYPE, "ta"}, {T_020_A_ISBN, "9788912345678"},
                        {T_020_G_ISBN, "03810"}, {T_950_0B_B_PRICE, "15000"}, {T_056_A_CALL, "813.7"},
                        {T_082_A_CALL, "895.734"}, {T_090_A_LIBCODE, "813.7"}, {T_090_B_AUTHOR_CODE, "홍16바"},
                        {T_700_A_AUTHNAME, "홍길동"}, {T_245_A_TITLE, "바다 이야기"}, {T_245_D_AUTH, "홍길동 지음"},
                        {T_260_A_PUB_LOCATION, "서울"}, {T_260_B_PUBLICATION, "가나출판"}, {T_260_C_PUBYEAR, "2015"},
                        {T_300_A_PAGE, "245"}, {T_300_B_INSET, "삽화"}, {T_300_C_SZ_HIGH, "23"}});
}

} // namespace mossbank::test
