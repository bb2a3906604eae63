// BOOKDATA on the test server: a row read through BookDataColumns gives back what was written,
// Hangul beyond the old code page, Hanja and emoji build unchanged over the utf8mb4 session, and
// a selection that lacks a column is named before any row is read.
#include "conversion/model/bookdata_converted_row.h"
#include "platform/sql_statement.h"
#include "tests/conversion/bookdata_test_rows.h"
#include "tests/support/test_database.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

using namespace mossbank;
using namespace mossbank::bookdata;

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

class BookDataDb : public mossbank::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base goes first: clearTables needs the connection it sets up. Each test then starts
        // from an empty BOOKDATA.
        DatabaseTest::SetUp();
        clearTables({QStringLiteral("BOOKDATA")});
    }

    // Writes one row with the given columns, a fixed file name and the server's current time.
    // Columns not in the map are left out of the statement and take the table's default.
    void insert(const QMap<Column, QString> &values)
    {
        QStringList names, params;
        // QMap iterates in key order, so names and placeholders line up one to one.
        for (auto it = values.begin(); it != values.end(); ++it) {
            names << bookDataColumnName(it.key());
            params << QLatin1Char(':') + bookDataColumnName(it.key());
        }
        SqlStatement s(db, QStringLiteral("INSERT INTO BOOKDATA (%1, DATE_IN, Upload_filename) VALUES (%2, NOW(), 'up.xlsx')")
                               .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
        for (auto it = values.begin(); it != values.end(); ++it)
            s.bind(bookDataColumnName(it.key()), it.value());
        s.exec();
    }
};

TEST_F(BookDataDb, RowReadThroughTheColumnsEqualsWhatWasWritten)
{
    // The emoji needs four bytes in UTF-8, which a session on three-byte utf8 could not carry, and
    // the ideographic space at the end shows whether anything trims the value.
    const QString rare = q("똠 漢字 李明 📚 \u3000");
    QMap<Column, QString> values{
        {BNO, q("42")},
        {T_000_A_TYPE2, q("1")},
        {T_020_A_ISBN, q("9788912345678")},
        {T_245_A_TITLE, rare},
        {T_245_A_ITITL, q(" 바다이야기 ")},
        {T_500_A_GENERAL_NOTE_1, q("a\r\nb")},
        {T_653_A_TOPICWORD, q("소설 | 성장")},
        {T_966_A_PUBDATE, q("  ")},
        {T_950_0B_B_PRICE, q("15000")},
    };
    insert(values);

    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT * FROM BOOKDATA WHERE BNO = 42")));
    // The columns are resolved from the record of the executed query, before next(), because the
    // field names are known without a row.
    const BookDataColumns columns(query.record());
    ASSERT_TRUE(columns.isComplete()) << columns.missingMessage().toStdString();
    ASSERT_TRUE(query.next());
    qsizetype bad = 0;
    const BookDataRow row = columns.read(query.record(), &bad);
    EXPECT_EQ(bad, 0);
    // Goes through every column, not just those written. For the others values.value() gives a
    // null QString, which compares equal to an empty one, so they must read back empty.
    for (int c = 0; c < kColumnCount; ++c)
        EXPECT_EQ(row[Column(c)], values.value(Column(c))) << bookDataColumnName(Column(c)).toStdString();

    const BookDataConvertedRow converted =
        BookDataConvertedRow::convert(row, BookDataMarcBuilder(test::pinnedOptions()));
    ASSERT_TRUE(converted.convertible);
    EXPECT_TRUE(converted.lines.contains(QStringLiteral("24500$a") + rare + QLatin1Char('%')));
    // The line break and the bar do not reach the record as written: a, CR LF, b becomes a|b.
    EXPECT_TRUE(converted.lines.contains(q("500  $aa|b%")));
    EXPECT_EQ(converted.values.title, rare);
    // The two blanks of the publication date count as given and are stored untrimmed.
    EXPECT_EQ(converted.values.pubYear, q("  "));

    // Nothing switched the session away from utf8mb4.
    for (const char *variable : {"character_set_client", "character_set_connection", "character_set_results"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT @@") + QLatin1String(variable)).toString(), q("utf8mb4")) << variable;
}

TEST_F(BookDataDb, AMissingColumnIsNamedBeforeTheFirstRow)
{
    insert({{BNO, q("1")}, {T_020_A_ISBN, q("89")}});
    QStringList names;
    // Selects all columns but two, so the query itself succeeds and the gap shows in its record
    // alone.
    for (int c = 0; c < kColumnCount; ++c)
        if (c != T_966_A_PUBDATE && c != T_041_H_LANG)
            names << bookDataColumnName(Column(c));
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT %1 FROM BOOKDATA").arg(names.join(QStringLiteral(", ")))));
    const BookDataColumns columns(query.record());
    EXPECT_FALSE(columns.isComplete());
    // The missing names come in column order, T_041 before T_966, and all of them are listed, not
    // just the first.
    EXPECT_EQ(columns.missing(), QStringList({q("T_041_H_LANG"), q("T_966_A_PUBDATE")}));
    EXPECT_TRUE(columns.missingMessage().contains(q("T_966_A_PUBDATE")));

    QSqlQuery whole(db);
    ASSERT_TRUE(whole.exec(QStringLiteral("SELECT * FROM BOOKDATA")));
    EXPECT_TRUE(BookDataColumns(whole.record()).isComplete()); // the schema has every column
    // The count covers the whole table, including fields such as DATE_IN that insert() adds by
    // hand. A column added to the schema changes this number.
    EXPECT_EQ(whole.record().count(), 128);
}

} // namespace
