#pragma once
// The book-data table BOOKDATA as the record builder and the conversion rows read it: the columns
// they need, resolved once per selection against the result's record, and one row's values by
// column index. Widget-free; no SQL is sent from here.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace mossbank {

// Every column read: the row number, the kind code, 007, the 121 columns of the field mapping, then
// the two the conversion rows add (the index title and the publication date of the store).
#define MOSSBANK_BOOKDATA_COLUMNS(X) \
    X(BNO) X(T_000_A_TYPE2) X(T_007_TYPE) \
    X(T_020_A_ISBN) X(T_020_G_ISBN) X(T_020_A_ISBN_ST) \
    X(T_020_A_ISBN_ETC) X(T_022_A_ISSN) X(T_034_A_MAPCODE) \
    X(T_040_A_REG_DEPART) X(T_040_C_MOD_DEPART) X(T_041_A_LANG) \
    X(T_041_H_LANG) X(T_049_A_REG_NUM) X(T_049_F_CODE) \
    X(T_050_00_A_DDC) X(T_050_04_A_DDC) X(T_050_B4_A_DDC) \
    X(T_050_B0_A_DDC) X(T_056_A_CALL) X(T_056_A_CALL_PC) \
    X(T_082_A_CALL) X(T_082_00_A_CALL) X(T_082_04_A_CALL) \
    X(T_082_A_CALL_PC) X(T_090_A_LIBCODE) X(T_090_B_AUTHOR_CODE) \
    X(T_240_A_UNITY_TITLE) X(T_245_A_TITLE) X(T_245_20_A_TITLE) \
    X(T_245_00_A_TITLE) X(T_245_02_A_TITLE) X(T_245_03_A_TITLE) \
    X(T_245_04_A_TITLE) X(T_245_10_A_TITLE) X(T_245_12_A_TITLE) \
    X(T_245_13_A_TITLE) X(T_245_14_A_TITLE) X(T_245_15_A_TITLE) \
    X(T_245_X_EQUALITY_TITLE) X(T_245_B_TITLE) X(T_245_C_ETC_TITLE) \
    X(T_245_N_VOLNUM) X(T_245_P_VOL_TITLE) X(T_245_D_AUTH) \
    X(T_245_E_AUTH) X(T_245_E_CAUTH) X(T_246_I_SUBTITLE) \
    X(T_246_1B_I_TITLE) X(T_246_1B_A_TITLE) X(T_246_11_A_TITLE) \
    X(T_246_12_A_TITLE) X(T_246_13_A_TITLE) X(T_246_14_A_TITLE) \
    X(T_246_15_A_TITLE) X(T_246_16_A_TITLE) X(T_246_17_A_TITLE) \
    X(T_246_18_A_TITLE) X(T_246_19_A_TITLE) X(T_250_A_EDIT) \
    X(T_255_A_SCALE) X(T_260_A_PUB_LOCATION) X(T_260_B_PUBLICATION) \
    X(T_260_C_PUBYEAR) X(T_300_A_PAGE) X(T_300_B_INSET) \
    X(T_300_C_SZ_HIGH) X(T_300_E_DATA2) X(T_440_A_TITLE) \
    X(T_440_10_A_TITLE) X(T_440_N_VOL_NUM) X(T_440_P_PYUN_TITLE) \
    X(T_440_V_VOL) X(T_490_A_TITLE) X(T_490_0B_A_TITLE) \
    X(T_490_1B_A_TITLE) X(T_500_A_GENERAL_NOTE_1) X(T_500_A_GENERAL_NOTE_2) \
    X(T_500_A_GENERAL_NOTE_3) X(T_502_A_THESIS) X(T_502_0B_A_THESIS) \
    X(T_502_1B_A_THESIS) X(T_502_B_DEGREE_AGENCY) X(T_502_C_MAJOR) \
    X(T_502_D_DEGREE_YEAR) X(T_504_A_BIBLIOGRAPHY_NOTE) X(T_505_A_CONTENTS_NOTE) \
    X(T_505_00_A_CONTENTS_NOTE) X(T_505_0B_A_CONTENTS_NOTE) X(T_521_A_READERSHIP) \
    X(T_525_A_BUROK) X(T_534_A_ORIGIN_JUGI) X(T_536_A_FUNDINFORM_JUGI) \
    X(T_586_A_PRIZE_JUGI) X(T_600_10_A_SUBJECT_PERSONNAME) X(T_600_14_A_SUBJECT_PERSONNAME) \
    X(T_610_10_A_SUBJECT_ORGANICNAME) X(T_610_20_A_SUBJECT_ORGANICNAME) X(T_610_B4_A_SUBJECT_ORGANICNAME) \
    X(T_611_10_A_SUBJECT_ORGANICNAME) X(T_630_A_UNITY_TITLE) X(T_630_00_A_UNITY_TITLE) \
    X(T_650_B0_A_SUBJECT_TITLE) X(T_650_B4_A_SUBJECT_TITLE) X(T_651_B0_A_SUBJECT_LANDNAME) \
    X(T_651_B4_A_SUBJECT_LANDNAME) X(T_653_A_TOPICWORD) X(T_700_A_AUTHNAME) \
    X(T_700_A_CAUTHNAME) X(T_700_0B_A_AUTHNAME) X(T_700_1B_A_AUTHNAME) \
    X(T_710_A_CORPORATENAME) X(T_710_2B_A_CORPORATENAME) X(T_740_A_TITLE) \
    X(T_740_B2_A_TITLE) X(T_740_0B_A_TITLE) X(T_900_10_A_AUTHOR_NAME) \
    X(T_910_B0_A_ORGANIC_NAME) X(T_940_A_TITLE) X(T_949_A_TITLE) \
    X(T_950_0B_B_PRICE) X(T_950_0B_B_PRICE_BK) X(T_950_0B_C_SET_PRICE) \
    X(T_950_1B_C_ASSUME_PRICE) X(T_245_A_ITITL) X(T_966_A_PUBDATE)

namespace bookdata {
#define MOSSBANK_BOOKDATA_ENUM(name) name,
enum Column : int { MOSSBANK_BOOKDATA_COLUMNS(MOSSBANK_BOOKDATA_ENUM) kColumnCount };
#undef MOSSBANK_BOOKDATA_ENUM
} // namespace bookdata

// The column's name as BOOKDATA spells it.
QString bookDataColumnName(bookdata::Column column);

// One row's values as read (untrimmed); NULL is the empty text.
class BookDataRow {
public:
    const QString &operator[](bookdata::Column column) const { return m_values[column]; }
    // The texts in column order (kColumnCount of them).
    const QString *data() const { return m_values.data(); }
    void set(bookdata::Column column, const QString &value) { m_values[column] = value; }
    // Every column empty again (a row object reused for the next row).
    void clear();

private:
    std::array<QString, bookdata::kColumnCount> m_values;
};

// Where each column stands in a selection's result. Resolve it once, before the first row: a
// column the table lacks is named here, not found missing row by row.
class BookDataColumns {
public:
    explicit BookDataColumns(const QSqlRecord &record);

    bool isComplete() const { return m_missing.isEmpty(); }
    // Names of the columns the result lacks, in column order.
    const QStringList &missing() const { return m_missing; }
    // "BOOKDATA에 없는 열: " and the names, for the run's log; empty when nothing is missing.
    QString missingMessage() const;

    // The row the result stands on; `badSequences` (when given) grows by the number of U+FFFD
    // written for bytes that were not UTF-8. Missing columns read as empty.
    BookDataRow read(const QSqlRecord &record, qsizetype *badSequences = nullptr) const;
    void read(const QSqlRecord &record, BookDataRow &row, qsizetype *badSequences = nullptr) const;
    // The same from the row a query stands on, without copying the whole result record (its
    // field descriptions are rebuilt at every call: most of a large selection's reading time).
    void read(const QSqlQuery &query, BookDataRow &row, qsizetype *badSequences = nullptr) const;

private:
    std::array<int, bookdata::kColumnCount> m_index{};
    QStringList m_missing;
};

// A driver value as text: bytes decoded as UTF-8 (bad sequences counted), NULL as "".
QString bookDataText(const QVariant &value, qsizetype *badSequences = nullptr);

} // namespace mossbank
