/*
 * Turns one book-data row into the text lines of one MARC record. The control lines and the 008
 * values are worked out here, while the variable fields are left to appendBookFields, which gets a
 * map saying which column feeds which field. bookDataColumns makes one such map for each of the
 * two formats, and both are kept for the life of the program. getRawMarc reads the clock and hands
 * over to build, which appends to the caller's list and closes the added lines as its last step.
 */
#include "conversion/model/bookdata_marc_builder.h"

#include "conversion/model/book_field_sequence.h"

namespace mossbank {

using namespace bookdata;

namespace {

// The BOOKDATA columns of each field; a format's own columns are set only for it.
BookFieldColumns bookDataColumns(MarcFormat format)
{
    // Columns that serve both formats are set first; the branch on this flag further down sets
    // those that differ. A member set in neither place keeps the default BookFieldColumns gives
    // it.
    const bool us = format == MarcFormat::Usmarc;
    BookFieldColumns k;
    k.format = format;
    k.isbn = T_020_A_ISBN;
    k.isbnAddition = T_020_G_ISBN;
    k.setIsbns = T_020_A_ISBN_ST;
    k.furtherIsbns = T_020_A_ISBN_ETC;
    k.price = T_950_0B_B_PRICE;
    k.currency = T_950_0B_B_PRICE_BK;
    k.setPrice = T_950_0B_C_SET_PRICE;
    k.unknownPrice = T_950_1B_C_ASSUME_PRICE;
    k.issn = T_022_A_ISSN;
    k.mapCode = T_034_A_MAPCODE;
    k.language = T_041_A_LANG;
    k.originalLanguage = T_041_H_LANG;
    k.cataloguingAgency = T_040_A_REG_DEPART;
    k.modifyingAgency = T_040_C_MOD_DEPART;
    k.holding = T_049_A_REG_NUM;
    k.holdingCode = T_049_F_CODE;
    k.volume = T_245_N_VOLNUM;
    k.lc = {T_050_00_A_DDC, T_050_04_A_DDC, T_050_B4_A_DDC, T_050_B0_A_DDC};
    k.kdc = T_056_A_CALL;
    k.kdcEdition = T_056_A_CALL_PC;
    k.ddc = T_082_A_CALL;
    k.ddc00 = T_082_00_A_CALL;
    k.ddc04 = T_082_04_A_CALL;
    k.ddcEdition = T_082_A_CALL_PC;
    k.callNumber = T_090_A_LIBCODE;
    k.authorMark = T_090_B_AUTHOR_CODE;
    k.names = {T_700_A_AUTHNAME, T_700_A_CAUTHNAME, T_700_0B_A_AUTHNAME, T_700_1B_A_AUTHNAME};
    k.uniformTitle = T_240_A_UNITY_TITLE;
    k.title = T_245_A_TITLE;
    k.equalTitle = T_245_X_EQUALITY_TITLE;
    k.otherTitle = T_245_B_TITLE;
    k.titleAddition = T_245_C_ETC_TITLE;
    k.part = T_245_P_VOL_TITLE;
    k.variantTitles = {T_246_11_A_TITLE, T_246_12_A_TITLE, T_246_13_A_TITLE, T_246_14_A_TITLE, T_246_15_A_TITLE,
                       T_246_16_A_TITLE, T_246_17_A_TITLE, T_246_18_A_TITLE, T_246_19_A_TITLE};
    k.edition = T_250_A_EDIT;
    k.scale = T_255_A_SCALE;
    k.place = T_260_A_PUB_LOCATION;
    k.publisher = T_260_B_PUBLICATION;
    k.year = T_260_C_PUBYEAR;
    k.pages = T_300_A_PAGE;
    k.illustration = T_300_B_INSET;
    k.size = T_300_C_SZ_HIGH;
    k.accompanying = T_300_E_DATA2;
    k.generalNotes = {T_500_A_GENERAL_NOTE_1, T_500_A_GENERAL_NOTE_2, T_500_A_GENERAL_NOTE_3};
    k.degreeAgency = T_502_B_DEGREE_AGENCY;
    k.major = T_502_C_MAJOR;
    k.degreeYear = T_502_D_DEGREE_YEAR;
    k.bibliography = T_504_A_BIBLIOGRAPHY_NOTE;
    k.furtherNotes = {T_521_A_READERSHIP, T_525_A_BUROK, T_534_A_ORIGIN_JUGI, T_536_A_FUNDINFORM_JUGI,
                      T_586_A_PRIZE_JUGI};
    k.person10 = T_600_10_A_SUBJECT_PERSONNAME;
    k.person14 = T_600_14_A_SUBJECT_PERSONNAME;
    k.corporateSubjects = {T_610_10_A_SUBJECT_ORGANICNAME, T_610_20_A_SUBJECT_ORGANICNAME,
                           T_610_B4_A_SUBJECT_ORGANICNAME, T_611_10_A_SUBJECT_ORGANICNAME};
    k.topic0 = T_650_B0_A_SUBJECT_TITLE;
    k.topic4 = T_650_B4_A_SUBJECT_TITLE;
    k.geographic0 = T_651_B0_A_SUBJECT_LANDNAME;
    k.geographic4 = T_651_B4_A_SUBJECT_LANDNAME;
    k.keywords = T_653_A_TOPICWORD;
    k.localFields = {T_900_10_A_AUTHOR_NAME, T_910_B0_A_ORGANIC_NAME, T_940_A_TITLE, T_949_A_TITLE};
    // Thesis, contents, uniform subject, corporate name and added title are set in both branches
    // from different columns: contents is T_505_A_CONTENTS_NOTE here and T_505_0B_A_CONTENTS_NOTE
    // for USMARC. Check both branches when changing one of them.
    if (!us) {
        k.title20 = T_245_20_A_TITLE;
        k.responsibility = T_245_D_AUTH;
        k.coAuthors = T_245_E_AUTH;
        k.translators = T_245_E_CAUTH;
        k.subtitle = T_246_I_SUBTITLE;
        k.series440 = T_440_A_TITLE;
        k.series440Alt = T_440_10_A_TITLE;
        k.series440Number = T_440_N_VOL_NUM;
        k.series440Part = T_440_P_PYUN_TITLE;
        k.series440Volume = T_440_V_VOL;
        k.series490 = T_490_A_TITLE;
        k.thesis = T_502_A_THESIS;
        k.contents = T_505_A_CONTENTS_NOTE;
        k.uniformSubject = T_630_A_UNITY_TITLE;
        k.corporateName = T_710_A_CORPORATENAME;
        k.addedTitle = T_740_A_TITLE;
        k.addedTitle2 = T_740_B2_A_TITLE;
    } else {
        k.usTitles = {T_245_00_A_TITLE, T_245_02_A_TITLE, T_245_03_A_TITLE, T_245_04_A_TITLE, T_245_10_A_TITLE,
                      T_245_12_A_TITLE, T_245_13_A_TITLE, T_245_14_A_TITLE, T_245_15_A_TITLE};
        k.variantI = T_246_1B_I_TITLE;
        k.variantA = T_246_1B_A_TITLE;
        k.series490Untraced = T_490_0B_A_TITLE;
        k.series490Traced = T_490_1B_A_TITLE;
        k.thesis = T_502_0B_A_THESIS;
        k.thesis1 = T_502_1B_A_THESIS;
        k.contents = T_505_0B_A_CONTENTS_NOTE;
        k.contents00 = T_505_00_A_CONTENTS_NOTE;
        k.uniformSubject = T_630_00_A_UNITY_TITLE;
        k.corporateName = T_710_2B_A_CORPORATENAME;
        k.addedTitle = T_740_0B_A_TITLE;
    }
    return k;
}

} // namespace

// A caller that needs the record's time for something else, as BookDataConvertedRow::convert does
// for its regDate, reads the clock itself and calls build, so that both carry the same day even
// around midnight.
void BookDataMarcBuilder::getRawMarc(const BookDataRow &row, QStringList &aMrc, int nSrchno) const
{
    Q_UNUSED(nSrchno); // the row is the one built, whatever number the caller passes
    build(row, aMrc, m_options.now());
}

void BookDataMarcBuilder::build(const BookDataRow &row, QStringList &aMrc, const QDateTime &now) const
{
    // The list may already hold lines. With 12 in it, `first` is 12, the index of this record's
    // leader, and closeLines is told to start there.
    const qsizetype first = aMrc.size();
    const MarcFormat format = m_options.format;
    const BookFieldSource r(row.data(), kColumnCount);

    // The appends below set the order of the record's lines; no sort follows in this method. 001
    // and 007 depend on their columns, while the leader, 005 and 008 are written for any row.
    aMrc << leaderLine(format);
    if (r.has(BNO))
        appendLine(aMrc, u"001", r.value(BNO));
    aMrc << line005(now);
    if (r.has(T_007_TYPE))
        appendLine(aMrc, u"007", r.value(T_007_TYPE));

    Fixed008 f;
    f.kind = trimmedValue(row[T_000_A_TYPE2]);
    // Four blanks stand in for a missing year, so that the fixed-width 008 keeps its four date
    // positions.
    f.date1 = r.has(T_260_C_PUBYEAR) ? trimmedValue(row[T_260_C_PUBYEAR]) : QStringLiteral("    ");
    f.place = placeCode(format, trimmedValue(row[T_260_A_PUB_LOCATION]));
    f.illustration = illustrationCode(row[T_300_B_INSET]);
    f.indexFlag = indexFlagOf({row[T_500_A_GENERAL_NOTE_1], row[T_500_A_GENERAL_NOTE_2], row[T_500_A_GENERAL_NOTE_3],
                               row[T_504_A_BIBLIOGRAPHY_NOTE]});
    aMrc << make008Line(f, now);

    // Both maps are built at the first call, whichever format is asked for, and are read-only
    // afterwards, so later rows reuse them.
    static const BookFieldColumns kKormarc = bookDataColumns(MarcFormat::Kormarc);
    static const BookFieldColumns kUsmarc = bookDataColumns(MarcFormat::Usmarc);
    appendBookFields(r, format == MarcFormat::Kormarc ? kKormarc : kUsmarc,
                     m_options, aMrc);

    // Has to follow the last append, or the lines added after it would be left unclosed.
    closeLines(aMrc, first);
}

} // namespace mossbank
