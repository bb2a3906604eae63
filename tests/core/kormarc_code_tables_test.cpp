// The compiled-in KORMARC code tables against what the catalogue lists (kormarc_listed_codes.h, kept
// apart from the data file): codes in order, listed meanings to the code point, the two views' blank
// codes and wordings, and every meaning filled from a public list naming its source.
#include "core/kormarc_code_tables.h"
#include "tests/core/kormarc_listed_codes.h"

#include <QSet>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace mossbank;
using namespace Qt::StringLiterals;

// The shared tables that the tests below read; only the malformed-data test builds its own from
// text.
const KormarcCodeTables &tables()
{
    return KormarcCodeTables::instance();
}

// Joins the codes in row order, so one string comparison finds a missing, added or moved code. The
// blank is spelled out because a bare space would be lost among the separators.
QString codeList(const QList<KormarcCode> &rows)
{
    QStringList codes;
    for (const KormarcCode &r : rows)
        codes << (r.code == u" " ? u"(blank)"_s : r.code);
    return codes.join(u", ");
}

// Leaves out the source, so rows compare equal to the listed pairs whatever their source says.
listed::Rows pairs(const QList<KormarcCode> &rows)
{
    listed::Rows out;
    for (const KormarcCode &r : rows)
        out.emplace_back(r.code, r.meaning);
    return out;
}

// Gives the first match or null. The pointer leads into the list passed in, so it may be used only
// while that list lives: keep the list in a local, or use the result within the same expression.
const KormarcCode *find(const QList<KormarcCode> &rows, const QString &code)
{
    for (const KormarcCode &r : rows)
        if (r.code == code)
            return &r;
    return nullptr;
}

// Display columns of a text: Hangul and CJK take two.
int displayWidth(QStringView text)
{
    // Counts UTF-16 units, with everything from U+1100, where the Hangul Jamo begin, as two
    // columns: "ab대" is 1 + 1 + 2 = 4. A surrogate pair would count as four.
    int w = 0;
    for (QChar c : text)
        w += c.unicode() >= 0x1100 ? 2 : 1;
    return w;
}

TEST(KormarcCodeTables, LargeTablesHoldTheListedCodesInOrder)
{
    // The code lists are held by reference, so each entry has to name an object that outlives the
    // loop, as the listed constants do.
    const struct {
        KormarcPosition position;
        const QString &codes;
        qsizetype count;
    } cases[] = {
        {KormarcPosition::F008_15, listed::kCountryCodes, 593},
        {KormarcPosition::F008_35, listed::kLanguageCodes, 374},
        {KormarcPosition::F008_26, listed::kUniversityCodes, 315},
        {KormarcPosition::F008_38, listed::kAgencyCodes, 284},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(tables().pickerCaption(c.position).toStdString());
        const QList<KormarcCode> rows = tables().pickerRows(c.position);
        EXPECT_EQ(rows.size(), c.count);
        EXPECT_EQ(codeList(rows), c.codes);
        // codeList() writes the blank as "(blank)", so the stored code itself is checked here to
        // be one space.
        EXPECT_EQ(rows.first().code, u" "_s) << "the blank code comes first";
    }
}

TEST(KormarcCodeTables, SmallTablesAreTheListedOnesWhole)
{
    // These tables are compared as whole lists, so an extra row or a changed order fails just as a
    // changed meaning does.
    const struct {
        KormarcPosition position;
        const listed::Rows &rows;
        QString caption;
    } cases[] = {
        {KormarcPosition::Leader05, listed::kLeader05, u"레코드상태"_s},
        {KormarcPosition::Leader06, listed::kLeader06, u"레코드형태"_s},
        {KormarcPosition::Leader07, listed::kLeader07, u"서지수준"_s},
        {KormarcPosition::Leader17, listed::kLeader17, u"입력 수준"_s},
        {KormarcPosition::Leader18, listed::kLeader18, u"기술 형식"_s},
        {KormarcPosition::Leader19, listed::kLeader19, u"연관레코드"_s},
        {KormarcPosition::F008_06, listed::k008_06, u"발행년유형"_s},
        {KormarcPosition::F008_18, listed::k008_18, u"삽도표시"_s},
        {KormarcPosition::F008_22, listed::k008_22, u"대상자수준"_s},
        {KormarcPosition::F008_23, listed::k008_23, u"자료식별"_s},
        {KormarcPosition::F008_24, listed::k008_24, u"내용형식"_s},
        {KormarcPosition::F008_28, listed::k008_28, u"수정레코드"_s},
        {KormarcPosition::F008_29, listed::k008_29, u"회의간행물"_s},
        {KormarcPosition::F008_30, listed::k008_30, u"기념논문집"_s},
        {KormarcPosition::F008_31, listed::k008_31, u"색인"_s},
        {KormarcPosition::F008_32, listed::k008_32, u"목록전거"_s},
        {KormarcPosition::F008_33, listed::k008_33, u"문학형식"_s},
        {KormarcPosition::F008_34, listed::k008_34, u"전기"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        EXPECT_EQ(tables().pickerCaption(c.position), c.caption);
        EXPECT_EQ(pairs(tables().pickerRows(c.position)), c.rows);
    }
    // One that is easy to get wrong: the Chinese characters stay.
    EXPECT_EQ(find(tables().pickerRows(KormarcPosition::F008_18), u"i"_s)->meaning, u"紋章(가문의 문장)"_s);
}

TEST(KormarcCodeTables, ListedMeaningsOfTheLargeTablesWinVerbatim)
{
    // The university table is left to the next test, because its meanings carry padding and a
    // region besides the name.
    const struct {
        KormarcPosition position;
        const listed::Rows &meanings;
    } cases[] = {
        {KormarcPosition::F008_15, listed::kCountryMeanings},
        {KormarcPosition::F008_35, listed::kLanguageMeanings},
        {KormarcPosition::F008_38, listed::kAgencyMeanings},
    };
    for (const auto &c : cases) {
        const QList<KormarcCode> rows = tables().pickerRows(c.position);
        // Walks the listed meanings and not the rows, so a code the catalogue lists without a
        // meaning may be filled from elsewhere without failing here.
        for (const auto &[code, meaning] : c.meanings) {
            SCOPED_TRACE(code.toStdString());
            const KormarcCode *row = find(rows, code);
            // Ends the test on a missing code, since the lines below read through the pointer.
            ASSERT_TRUE(row);
            EXPECT_EQ(row->meaning, meaning);
            EXPECT_TRUE(row->source.isEmpty()) << "a listed row is the catalogue's own";
        }
    }
    // Both tell apart from an ISO name of the same three letters.
    EXPECT_EQ(find(tables().pickerRows(KormarcPosition::F008_15), u"tjk"_s)->meaning, u"대전"_s);
    // ISO 3166-1 uses these three letters for Germany, so a fill that replaced listed meanings
    // would show up in this row.
    EXPECT_EQ(find(tables().pickerRows(KormarcPosition::F008_15), u"deu"_s)->meaning, u"Dealware"_s);
    EXPECT_EQ(find(tables().pickerRows(KormarcPosition::F008_38), u"ZC"_s)->meaning, u"시·도선거관리위원회"_s);
}

TEST(KormarcCodeTables, UniversityMeaningsLineTheirRegionsUp)
{
    const QList<KormarcCode> rows = tables().pickerRows(KormarcPosition::F008_26);
    // Negative until the first row sets it; each later row has to start its region in that same
    // column.
    int regionColumn = -1;
    for (std::size_t i = 0; i < listed::kUniversityNames.size(); ++i) {
        // Names and regions are paired by index, so both listed arrays have to keep the same
        // order, and the regions must be at least as many as the names.
        const auto &[code, name] = listed::kUniversityNames[i];
        const QString &region = listed::kUniversityRegions[i].second;
        SCOPED_TRACE(code.toStdString());
        const KormarcCode *row = find(rows, code);
        ASSERT_TRUE(row);
        ASSERT_TRUE(row->meaning.startsWith(name));
        ASSERT_TRUE(row->meaning.endsWith(region));
        // What is left between name and region: a meaning of 12 characters with a name of 5 and a
        // region of 2 leaves a gap of 5.
        const QString gap = row->meaning.mid(name.size(), row->meaning.size() - name.size() - region.size());
        EXPECT_FALSE(gap.isEmpty());
        // Compared with as many plain spaces, so a tab or an ideographic space in the padding
        // fails.
        EXPECT_EQ(gap, QString(gap.size(), u' '));
        // The full width less the region's width is the column where the region starts. Four
        // Hangul syllables and six spaces give 8 + 6 = 14, and so do five syllables and four
        // spaces, which is why the gaps differ in length.
        const int column = displayWidth(row->meaning) - displayWidth(region);
        if (regionColumn < 0)
            regionColumn = column;
        EXPECT_EQ(column, regionColumn);
    }
}

TEST(KormarcCodeTables, FilledMeaningsNameAListedSourceAndLeaveTwoLetterCountriesAlone)
{
    const QStringList sources = tables().sources();
    EXPECT_TRUE(sources.contains(u"iso-codes 4.15 ISO 639-2"_s));
    EXPECT_TRUE(sources.contains(u"iso-codes 4.15 ISO 3166-1"_s));
    int filled = 0;
    // The cast relies on the positions being numbered from 0 without gaps. Every table is visited,
    // so a source that turns up in a table other than the two allowed below is found too.
    for (int p = 0; p < kKormarcPositionCount; ++p) {
        const auto position = KormarcPosition(p);
        for (const KormarcCode &row : tables().pickerRows(position)) {
            SCOPED_TRACE(row.code.toStdString());
            // An empty source means the row was not filled from a public list, so it may lack a
            // meaning as well.
            if (row.source.isEmpty())
                continue;
            ++filled;
            EXPECT_TRUE(sources.contains(row.source)) << row.source.toStdString();
            EXPECT_FALSE(row.meaning.isEmpty());
            EXPECT_TRUE(position == KormarcPosition::F008_15 || position == KormarcPosition::F008_35);
            EXPECT_EQ(row.code.size(), 3) << "only three-letter codes match an ISO list";
        }
    }
    // Without this the loop would also pass when no row had a source at all.
    EXPECT_GT(filled, 0);
    // "at" is Australia and "au" Austria in the catalogue's list, the other way round in ISO.
    for (const char *code : {"at", "au", "gw", "sz"})
        EXPECT_TRUE(find(tables().pickerRows(KormarcPosition::F008_15), QString::fromLatin1(code))->meaning.isEmpty())
            << code;
}

TEST(KormarcCodeTables, BatchViewShowsItsOwnWordingsAndTheBlankAsAWord)
{
    // Column 6 is missing here because its list is long; it is checked below by its size, its two
    // ends and one row.
    const struct {
        int column;
        const listed::Rows &rows;
    } cases[] = {
        {0, listed::kBatch0}, {1, listed::kBatch1}, {2, listed::kBatch2}, {3, listed::kBatch3},
        {4, listed::kBatch4}, {5, listed::kBatch5}, {7, listed::kBatch7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(pairs(tables().batchRows(c.column)), c.rows);
    }
    const QList<KormarcCode> country = tables().batchRows(6);
    ASSERT_EQ(country.size(), 593);
    // Compares the whole struct, so unlike pairs() it also requires an empty source.
    EXPECT_EQ(country.first(), (KormarcCode{u"공백"_s, u"발행국 미상"_s, {}}));
    EXPECT_EQ(country.last().code, u"zwe"_s);
    // The same code has a meaning in the picker, so the two views cannot share one set of
    // wordings.
    EXPECT_TRUE(find(country, u"gnb"_s)->meaning.isEmpty()) << "the batch list leaves gnb without a meaning";
    EXPECT_EQ(find(tables().pickerRows(KormarcPosition::F008_15), u"gnb"_s)->meaning, u"Guinea"_s);
    // The blank is a word in the batch lists only; nowhere a bare space there, nowhere the word in a picker.
    for (int col = 0; col < KormarcCodeTables::kBatchColumns; ++col)
        for (const KormarcCode &r : tables().batchRows(col))
            EXPECT_NE(r.code.trimmed(), QString()) << col;
    // The word for the blank must not be found as a code in a picker, where the blank is a real
    // space.
    for (int p = 0; p < kKormarcPositionCount; ++p)
        EXPECT_EQ(find(tables().pickerRows(KormarcPosition(p)), KormarcCodeTables::kBlankKey), nullptr) << p;
    // A column on either side of the range gives an empty list, whereas a picker position without
    // a table throws.
    EXPECT_TRUE(tables().batchRows(8).isEmpty());
    EXPECT_TRUE(tables().batchRows(-1).isEmpty());
}

TEST(KormarcCodeTables, MalformedDataIsRefused)
{
    // A table line needs a key and a caption after "@table", and a row needs a table before it and
    // at least a code and a meaning, parted by tabs; four fields are too many.
    const struct {
        const char *name;
        QString text;
    } cases[] = {
        {"row before a table", u"a\tb\n"_s},
        {"row without a meaning", u"@table\tx\ty\nab\n"_s},
        {"row of four fields", u"@table\tx\ty\na\tb\tc\td\n"_s},
        {"table without caption", u"@table\tx\n"_s},
    };
    for (const auto &c : cases)
        EXPECT_THROW(KormarcCodeTables::fromText(c.text), std::runtime_error) << c.name;
    // Comment and empty lines are skipped, and the carriage returns do not end up in the meaning.
    // The code of the last row is a single space, so trimming the line before splitting it would
    // lose the code.
    const KormarcCodeTables t = KormarcCodeTables::fromText(u"# c\r\n\r\n@table\tleader-05\t캡\r\n \t빈\r\n"_s);
    EXPECT_EQ(t.pickerRows(KormarcPosition::Leader05), (QList<KormarcCode>{{u" "_s, u"빈"_s, {}}}));
    // Leaving a table out is no error while parsing; it shows only when that position is asked
    // for.
    EXPECT_THROW(t.pickerRows(KormarcPosition::Leader06), std::runtime_error);
}

} // namespace
