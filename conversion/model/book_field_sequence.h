#pragma once
// The variable fields of a book record, 020 to 950, in their one order, for the builders that write
// them: the BOOKDATA builder and the sheet's two book layouts. A builder says where each value
// stands (a column number, -1 where its source has none) and the few points in which its source
// reads differently; the lines are written here only, so both builders keep one field order.
#include "conversion/model/record_builder_frame.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

namespace mossbank {

// A row's texts by column number, as stored; a column out of range (or -1) reads empty.
class BookFieldSource {
public:
    BookFieldSource(const QString *cells, qsizetype count) : m_cells(cells), m_count(count) {}
    explicit BookFieldSource(const QStringList &cells) : m_cells(cells.constData()), m_count(cells.size()) {}

    QStringView raw(int c) const { return c >= 0 && c < m_count ? QStringView(m_cells[c]) : QStringView(); }
    bool has(int c) const { return !isEmptyValue(raw(c)); }
    // Trimmed, made safe for a line.
    QString value(int c) const;
    // As stored, made safe for a line.
    QString stored(int c) const;
    // A list column's values, each trimmed and made safe.
    QStringList list(int c) const;

private:
    const QString *m_cells;
    qsizetype m_count;
};

// Where a source keeps each value of the fields 020 to 950. Columns of a format the source does
// not write (the KORMARC sheet's subjects, say) are -1.
struct BookFieldColumns {
    MarcFormat format = MarcFormat::Kormarc;
    // How the source reads a few values (the sheet's own ways).
    bool currencyAsStored = false;   // USMARC 020 $c currency untrimmed
    bool unknownPriceWhenBlank = false; // 9501 also for a price of blanks
    bool wonPriceTrimmed = false;    // KORMARC 9500: only with a price, that price trimmed

    int isbn = -1, isbnAddition = -1, setIsbns = -1, furtherIsbns = -1;
    int price = -1, currency = -1, setPrice = -1, unknownPrice = -1;
    int issn = -1, mapCode = -1;
    int language = -1, originalLanguage = -1;
    int cataloguingAgency = -1, modifyingAgency = -1;
    int holding = -1, holdingCode = -1, volume = -1;
    std::array<int, 4> lc{-1, -1, -1, -1}; // 050 00, 04, " 4", " 0"
    int kdc = -1, kdcEdition = -1;
    int ddc = -1, ddc00 = -1, ddc04 = -1, ddcEdition = -1;
    int callNumber = -1, authorMark = -1;
    std::array<int, 4> names{-1, -1, -1, -1}; // 700: main entry (its first is 100), co-authors, 0B, 1B
    int uniformTitle = -1;
    // 245. KORMARC: title, else title20; USMARC: the first of usTitles gives the text and, after
    // title, the indicators.
    int title = -1, title20 = -1;
    std::array<int, 9> usTitles{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int equalTitle = -1, otherTitle = -1, titleAddition = -1, part = -1, responsibility = -1;
    int coAuthors = -1, translators = -1;
    int subtitle = -1, variantI = -1, variantA = -1;
    std::array<int, 9> variantTitles{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int edition = -1, scale = -1;
    int place = -1, publisher = -1, year = -1;
    int pages = -1, illustration = -1, size = -1, accompanying = -1;
    int series440 = -1, series440Alt = -1, series440Number = -1, series440Part = -1, series440Volume = -1;
    int series490 = -1, series490Untraced = -1, series490Traced = -1;
    std::array<int, 3> generalNotes{-1, -1, -1};
    int thesis = -1, thesis1 = -1, degreeAgency = -1, major = -1, degreeYear = -1;
    int bibliography = -1, contents = -1, contents00 = -1;
    std::array<int, 5> furtherNotes{-1, -1, -1, -1, -1}; // 521, 525, 534, 536, 586
    int person10 = -1, person14 = -1;
    std::array<int, 4> corporateSubjects{-1, -1, -1, -1}; // 61010, 61020, "610 4", 61110
    int uniformSubject = -1;
    int topic0 = -1, topic4 = -1, geographic0 = -1, geographic4 = -1;
    int keywords = -1;
    int corporateName = -1;
    int addedTitle = -1, addedTitle2 = -1;
    std::array<int, 4> localFields{-1, -1, -1, -1}; // 90010, "910 0", 940, 949
};

// Appends the lines of the fields 020 to 950 in their order, the agency line 040 of the options
// between 034 and 041. `shownIsbns` (when given) receives the further ISBNs as cut from a list.
void appendBookFields(const BookFieldSource &r, const BookFieldColumns &k, const BuilderOptions &options,
                      QStringList &out, QStringList *shownIsbns = nullptr);

} // namespace mossbank
