/*
 * Turns one sheet row into the text lines of one MARC record. buildSheetRecord picks the layout:
 * both book layouts share buildBookSheetRecord, which writes the control lines from a small column
 * table and leaves the data fields to appendBookFields with a larger one, while the e-book layout
 * writes its fields here, one after another. Cells are read by number through Cells, which makes
 * values fit for a MARC line. Each builder empties the output list first and runs closeLines last,
 * since line breaks inside values are still there until then.
 */
#include "conversion/model/sheet_record_builders.h"

#include "conversion/model/book_field_sequence.h"

#include <array>

namespace mossbank {

namespace {

const QString kBackslash = QStringLiteral("\\");

// A row's cells read the sheet way: c(i) trimmed, entered(i) as it stands; both made safe.
class Cells {
public:
    // Keeps a reference, not a copy: the row's list must outlive this object and stay unchanged
    // while a view from raw() is in use.
    explicit Cells(const QStringList &cells) : m_cells(cells) {}

    // A column past the end of a short row reads as an empty cell, so callers need no length
    // check. A negative column is not caught.
    QStringView raw(int c) const { return c < m_cells.size() ? QStringView(m_cells.at(c)) : QStringView(); }
    bool has(int c) const { return !isEmptyValue(raw(c)); }
    QString trimmed(int c) const { return trimmedValue(raw(c)); }
    QString c(int i) const { return escapeValue(trimmed(i)); }
    QString entered(int c) const { return escapeValue(raw(c).toString()); }
    // A list column's values, each trimmed.
    QStringList list(int c) const
    {
        QStringList parts = listValues(raw(c));
        for (QString &p : parts)
            p = escapeValue(p);
        return parts;
    }
    // A list column's values untrimmed (the cell's text itself trimmed).
    QStringList untrimmedList(int c) const
    {
        // Only a text with "|" is split, and its parts keep their blanks: "a | b" gives "a " and "
        // b". Without "|" the text stays one value even when it has line breaks, which closeLines
        // later turns into "|".
        const QString text = trimmed(c);
        QStringList parts;
        if (!text.contains(QLatin1Char('|'))) {
            if (!text.isEmpty())
                parts << text;
        } else {
            parts = splitListValue(text);
        }
        for (QString &p : parts)
            p = escapeValue(p);
        return parts;
    }
    QString first(int c) const
    {
        const QStringList values = list(c);
        return values.isEmpty() ? QString() : values.first();
    }

    // Line helpers: each writes only when its condition holds.
    void simple(QStringList &out, QStringView start, int col) const
    {
        if (has(col))
            appendLine(out, start, c(col));
    }
    void sub(QString &w, QStringView mark, QChar code, int col, QStringView after = {}) const
    {
        // An empty cell adds neither the subfield nor its mark, so the text never ends in a mark
        // that has nothing after it.
        if (has(col))
            appendSubfield(w, mark, code, c(col), after);
    }
    void eachValue(QStringList &out, QStringView start, int col) const
    {
        for (const QString &v : list(col))
            appendLine(out, start, v);
    }
    // "653  $a" + value, several values in one line, untrimmed.
    void keywords(QStringList &out, int col) const
    {
        if (!has(col))
            return;
        QString w;
        // "a| b" becomes "653  $aa$a b%": each value opens its own $a and keeps its leading blank.
        for (const QString &v : untrimmedList(col))
            w += QStringLiteral("$a") + v;
        // A cell with only "|" passes the test above but yields no values; without this check it
        // would leave an empty 653 line.
        if (!w.isEmpty())
            appendLine(out, u"653  ", w);
    }
    // ",$e" co-authors, then ";$e" first translator and ",$e" the others.
    void responsibility(QString &w, int coAuthors, int translators) const
    {
        // Co-authors "A|B" and translators "C|D" give ",$eA,$eB;$eC,$eD". Every name brings its
        // own mark in front, so this has to follow the subfield with the main responsibility.
        for (const QString &v : list(coAuthors))
            w += QStringLiteral(",$e") + v;
        const QStringList tr = list(translators);
        for (qsizetype i = 0; i < tr.size(); ++i)
            w += (i == 0 ? QStringLiteral(";$e") : QStringLiteral(",$e")) + tr.at(i);
    }

private:
    const QStringList &m_cells;
};

// For fields put together from several optional cells: when none of them held a value, no line is
// written.
void working(QStringList &out, QStringView start, const QString &w)
{
    if (!w.isEmpty())
        appendLine(out, start, w);
}

// Leader, 001, 005, 007 and 008 of a book record.
void bookFrame(const Cells &r, MarcFormat format, int row, const QDateTime &now, int place, int date1,
               int illustration, const std::array<int, 4> &notes, QStringList &out)
{
    out << leaderLine(format);
    out << sheetControlNumber(now, row);
    out << line005(now);
    out << (r.has(1) ? QStringLiteral("007") + r.c(1) + QLatin1Char('%') : QStringLiteral("007ta%"));
    Fixed008 f;
    f.kind = r.trimmed(0);
    // Position-bound values are cut to size before they go in: "c2015" becomes "2015" and a text
    // without four digits becomes four blanks, so the 008 line keeps its length.
    f.date1 = date1For008(r.trimmed(date1));
    f.place = placeCode(format, r.trimmed(place));
    f.illustration = illustrationCode(r.trimmed(illustration));
    QStringList noteTexts;
    for (int n : notes)
        noteTexts << r.trimmed(n);
    // One of the four texts holding the index word is enough to set the flag; make008Line uses it
    // for kind 1 only.
    f.indexFlag = indexFlagOf(noteTexts);
    out << make008Line(f, now);
}

void setIsbns(const Cells &r, int col, QStringView label, QStringList &out)
{
    // The label joins each value, not the list: "X|Y" with "(세트)" gives two lines, "0201 $aX(세트)%"
    // and "0201 $aY(세트)%".
    for (const QString &v : r.list(col))
        appendLine(out, u"0201 $a", v + label.toString());
}

QString withEdition(const Cells &r, int value, int edition, QStringView fallback)
{
    // With "813.7" and a blank edition cell, the fallback "5" gives "813.7$25", where the 2 is the
    // subfield code and the 5 the edition.
    return r.c(value) + QStringLiteral("$2") + (r.has(edition) ? r.c(edition) : fallback.toString());
}

// "9500 $b\" + the price, "$c" + the set price as entered: a price in won names no currency.
void wonPriceLine(const Cells &r, int price, int setPrice, QStringList &out)
{
    // The set price depends on the price: without a price the whole line is left out. Prices
    // "12000" and " 30000" give "9500 $b\12000$c 30000%", the second keeping its blank.
    if (!r.has(price))
        return;
    QString w = QStringLiteral("$b") + kBackslash + r.c(price);
    if (r.has(setPrice))
        w += QStringLiteral("$c") + r.entered(setPrice);
    appendLine(out, u"9500 ", w);
}

} // namespace

QString sheetControlNumber(const QDateTime &now, int row)
{
    // Row 12 in 2024 gives "001KMO2024000012%". The number rests on year and row alone, so the
    // same row built again that year gets the same one; a row above 999999 makes it longer.
    return QStringLiteral("001KMO") + now.toString(QStringLiteral("yyyy"))
        + QStringLiteral("%1").arg(row, 6, 10, QLatin1Char('0')) + QLatin1Char('%');
}

QString ebook008Line(QStringView kind, QStringView date1, QStringView placeText, const QDateTime &now)
{
    // These 17 characters fill positions 18 to 34. Before them come 6 for the day, "s", 4 for the
    // date, 4 blanks and 3 for the country; after them 3 for the language and 2 blanks, 40 in all.
    // A change in length would shift the language code.
    static const QString fixedPart = QStringLiteral("    z  e      a  ");
    struct Template {
        const char16_t *kind;
        const char16_t *country;
        const char16_t *language;
    };
    // Copied from the e-book sheet's own table ("" country: the place code).
    static constexpr Template kTemplates[] = {
        {u"1", u"", u"kor"},     {u"2", u"usa", u"eng"}, {u"3", u"cc ", u"chi"},  {u"4", u"ja ", u"jpn"},
        {u"6", u"ge ", u"ger"},  {u"7", u"ph ", u"eng"}, {u"8", u"mng", u"mon"},  {u"9", u"io ", u"ind"},
        {u"10", u"cb ", u"cam"}, {u"11", u"tha", u"tha"}, {u"12", u"vm ", u"vie"},
    };
    // Kinds are compared as exact text, so the caller passes the cell trimmed. A code outside the
    // table, such as "5", keeps the three blanks set below for country and language, and the line
    // its full length.
    const QStringView k = kind.isEmpty() ? QStringView(u"1") : kind;
    QString country = QStringLiteral("   ");
    QString language = QStringLiteral("   ");
    for (const Template &t : kTemplates) {
        if (k == QStringView(t.kind)) {
            country = *t.country ? QString::fromUtf16(t.country) : kormarcPlaceCode(placeText);
            language = QString::fromUtf16(t.language);
        }
    }
    return QStringLiteral("008") + now.toString(QStringLiteral("yyMMdd")) + QLatin1Char('s') + date1For008(date1)
        + QStringLiteral("    ") + country + fixedPart + language + QStringLiteral("  %");
}

namespace {

// Where a book layout keeps the values of its control fields (layout column numbers).
struct BookFrameColumns {
    MarcFormat format;
    int place, date1, illustration;
    std::array<int, 4> indexNotes; // the texts whose "색인" sets the 008 index flag
};

// Place, date and illustration must name the same columns as place, year and illustration in
// sheetBookColumns, or 008 and the data fields would disagree. The four note columns are its three
// general notes and the bibliography.
const BookFrameColumns kKormarcFrame = {MarcFormat::Kormarc, 43, 45, 47, {56, 57, 58, 63}};
const BookFrameColumns kUsmarcFrame = {MarcFormat::Usmarc, 51, 53, 55, {61, 62, 63, 70}};

// Where each book layout keeps the values of the fields 020 to 950 (layout column numbers).
BookFieldColumns sheetBookColumns(MarcFormat format)
{
    BookFieldColumns k;
    k.format = format;
    k.currencyAsStored = true;
    k.unknownPriceWhenBlank = true;
    k.wonPriceTrimmed = true;
    k.isbn = 2;
    k.isbnAddition = 3;
    k.furtherIsbns = 4;
    k.setIsbns = 5;
    k.issn = 6;
    k.mapCode = 7;
    k.language = 8;
    k.originalLanguage = 9;
    k.lc = {10, 11, 12, 13};
    k.kdc = 14;
    k.kdcEdition = 15;
    k.ddc = 16;
    k.ddcEdition = 17;
    // Columns 2 to 17 are shared by both book layouts. From 18 on they part: USMARC has two more
    // DDC columns there, so the call number is 18 in one and 20 in the other. Fields only one
    // layout has are set only in its branch.
    if (format == MarcFormat::Kormarc) {
        k.callNumber = 18;
        k.authorMark = 19;
        k.uniformTitle = 20;
        k.title = 21;
        k.title20 = 22;
        k.titleAddition = 23;
        k.otherTitle = 24;
        k.responsibility = 25;
        k.coAuthors = 26;
        k.translators = 27;
        k.volume = 28;
        k.equalTitle = 29;
        k.part = 30;
        k.subtitle = 31;
        // i runs from 0 to 8, so the nine variant titles take columns 32 to 40 and the edition
        // follows at 41.
        for (int i = 0; i < 9; ++i)
            k.variantTitles[size_t(i)] = 32 + i;
        k.edition = 41;
        k.scale = 42;
        k.place = 43;
        k.publisher = 44;
        k.year = 45;
        k.pages = 46;
        k.illustration = 47;
        k.size = 48;
        k.accompanying = 49;
        k.series440 = 50;
        k.series440Alt = 51;
        k.series440Number = 52;
        k.series440Part = 53;
        k.series440Volume = 54;
        k.series490 = 55;
        k.generalNotes = {56, 57, 58};
        k.thesis = 59;
        k.degreeAgency = 60;
        k.major = 61;
        k.degreeYear = 62;
        k.bibliography = 63;
        k.contents = 64;
        k.furtherNotes = {65, 66, 67, 68, 69};
        k.keywords = 76;
        k.names = {77, 78, 79, 80};
        k.corporateName = 81;
        k.addedTitle = 82;
        k.addedTitle2 = 83;
        k.localFields = {84, 85, 86, 87};
        k.unknownPrice = 89;
        k.price = 90;
        k.setPrice = 92;
        k.cataloguingAgency = 96;
        k.modifyingAgency = 97;
        k.holding = 98;
        k.holdingCode = 99;
    } else {
        k.ddc00 = 18;
        k.ddc04 = 19;
        k.callNumber = 20;
        k.authorMark = 21;
        k.uniformTitle = 22;
        k.title = 23;
        for (int i = 0; i < 9; ++i)
            k.usTitles[size_t(i)] = 24 + i;
        k.otherTitle = 33;
        k.titleAddition = 34;
        k.volume = 35;
        k.part = 36;
        k.variantI = 38;
        k.variantA = 39;
        for (int i = 0; i < 9; ++i)
            k.variantTitles[size_t(i)] = 40 + i;
        k.edition = 49;
        k.scale = 50;
        k.place = 51;
        k.publisher = 52;
        k.year = 53;
        k.pages = 54;
        k.illustration = 55;
        k.size = 56;
        k.accompanying = 57;
        k.series490Untraced = 59;
        k.series490Traced = 60;
        k.generalNotes = {61, 62, 63};
        k.thesis = 65;
        k.thesis1 = 66;
        k.degreeAgency = 67;
        k.major = 68;
        k.degreeYear = 69;
        k.bibliography = 70;
        k.contents00 = 72;
        k.contents = 73;
        k.furtherNotes = {74, 75, 76, 77, 78};
        k.person10 = 79;
        k.person14 = 80;
        k.corporateSubjects = {81, 82, 83, 84};
        k.uniformSubject = 86;
        k.topic0 = 87;
        k.topic4 = 88;
        k.geographic0 = 89;
        k.geographic4 = 90;
        k.keywords = 91;
        k.names = {92, 93, 94, 95};
        k.corporateName = 97;
        k.addedTitle = 99;
        k.localFields = {101, 102, 103, 104};
        k.unknownPrice = 106;
        k.price = 107;
        k.currency = 108;
        k.setPrice = 109;
        k.cataloguingAgency = 113;
        k.modifyingAgency = 114;
        k.holding = 115;
        k.holdingCode = 116;
    }
    return k;
}

void buildBookSheetRecord(const BookFrameColumns &k, const QStringList &cells, int row, const BuilderOptions &options,
                          const QDateTime &now, QStringList &out, QStringList *shownIsbns)
{
    // Both tables are built on the first call and then shared by all records; they are const, so
    // later calls only read them.
    static const BookFieldColumns kKormarc = sheetBookColumns(MarcFormat::Kormarc);
    static const BookFieldColumns kUsmarc = sheetBookColumns(MarcFormat::Usmarc);
    out.clear();
    const Cells r(cells);
    bookFrame(r, k.format, row, now, k.place, k.date1, k.illustration, k.indexNotes, out);
    appendBookFields(BookFieldSource(cells), k.format == MarcFormat::Usmarc ? kUsmarc : kKormarc, options, out,
                     shownIsbns);
    // Has to come after all fields are in: escapeValue leaves CR and LF alone, and a break left
    // inside a value would split its line for a record reader.
    closeLines(out);
}

} // namespace

void buildKormarcSheetRecord(const QStringList &cells, int row, const BuilderOptions &options,
                             const QDateTime &now, QStringList &out)
{
    // No list is passed for the cut ISBNs, as only the USMARC builder hands them back to its
    // caller.
    buildBookSheetRecord(kKormarcFrame, cells, row, options, now, out, nullptr);
}

void buildUsmarcSheetRecord(const QStringList &cells, int row, const BuilderOptions &options,
                            const QDateTime &now, QStringList &out, QStringList *shownIsbns)
{
    buildBookSheetRecord(kUsmarcFrame, cells, row, options, now, out, shownIsbns);
}

void buildEbookSheetRecord(const QStringList &cells, const QDateTime &now, QStringList &out)
{
    out.clear();
    const Cells r(cells);
    // The e-book record opens with 000, 005 and 008 only: it has no 001 or 007 line, which is why
    // this builder takes no row number.
    out << QStringLiteral("000nmm k") << line005(now)
        << ebook008Line(r.trimmed(0), r.trimmed(25), r.trimmed(23), now);

    // Either the ISBN or the price is enough for the line. "X" and "15000" give "020  $aX
    // :$c\15000%"; with the price alone it opens at "$c" without " :". The addition in column 3 is
    // read only along with an ISBN.
    if (r.has(2) || r.has(39)) {
        QString w;
        if (r.has(2)) {
            w = QStringLiteral("$a") + r.c(2);
            r.sub(w, u"", u'g', 3);
        }
        if (r.has(39))
            w += (w.isEmpty() ? QString() : QStringLiteral(" :")) + QStringLiteral("$c") + kBackslash + r.c(39);
        appendLine(out, u"020  ", w);
    }
    setIsbns(r, 4, u"(세트)", out);
    QString w;
    r.sub(w, u"", u'l', 5);
    r.sub(w, u"", u'f', 6);
    working(out, u"0490 ", w);
    if (r.has(7))
        appendLine(out, u"056  $a", withEdition(r, 7, 8, u"5"));
    w.clear();
    r.sub(w, u"", u'a', 9);
    r.sub(w, u"", u'b', 10);
    // Column 19 is used twice: "2" gives "$cv.2" here and ".$n2" in the 245 line.
    if (r.has(19))
        w += QStringLiteral("$cv.") + r.c(19);
    working(out, u"090  ", w);
    // The main entry takes one name, so just the first value of a list goes in; "A|B" gives "1001
    // $aA%".
    if (r.has(13))
        appendLine(out, u"1001 $a", r.first(13));
    if (r.has(14))
        appendLine(out, u"1101 $a", r.first(14));
    // Without a title the whole 245 line is left out, names and volume included. The calls follow
    // the order of the subfields: title "T", author "A", co-author "B" and volume "2" give
    // "24510$aT /$dA,$eB.$n2%".
    if (r.has(11)) {
        w = QStringLiteral("$a") + r.c(11);
        r.sub(w, u" :", u'b', 12);
        r.sub(w, u"", u'h', 18);
        r.sub(w, u" /", u'd', 15);
        r.responsibility(w, 16, 17);
        r.sub(w, u".", u'n', 19);
        r.sub(w, u":", u'p', 20);
        appendLine(out, u"24510", w);
    }
    r.simple(out, u"250  $a", 21);
    r.simple(out, u"256  $a", 22);
    // The working text is shared by several fields and must be emptied before each one, or the
    // subfields of the field before would be written again.
    w.clear();
    r.sub(w, u"", u'a', 23);
    r.sub(w, u":", u'b', 24);
    r.sub(w, u",", u'c', 25);
    r.sub(w, u":", u'f', 26);
    working(out, u"260  ", w);
    w.clear();
    r.sub(w, u"", u'a', 27);
    r.sub(w, u":", u'b', 28);
    working(out, u"300  ", w);
    w.clear();
    r.sub(w, u"", u'a', 29);
    r.sub(w, u" ;", u'v', 30);
    working(out, u"44000", w);
    r.simple(out, u"516  $a", 31);
    if (r.has(32)) {
        QString summary = r.raw(32).toString();
        summary.replace(QLatin1Char('%'), QChar(0xFF05));
        appendLine(out, u"520  $a", escapeValue(trimmedValue(summary)));
    }
    r.keywords(out, 33);
    // Columns 34 and 35 give one 7001 line per value, those of 34 first: "A|B" and "C" make three
    // lines.
    r.eachValue(out, u"7001 $a", 34);
    r.eachValue(out, u"7001 $a", 35);
    r.simple(out, u"710  $a", 36);
    r.eachValue(out, u"740 0$a", 37);
    r.simple(out, u"85040$u", 38);
    // The price of column 39 appears a second time here, after its $c in the 020 line.
    wonPriceLine(r, 39, 40, out);
    closeLines(out);
}

void buildSheetRecord(SheetLayout layout, const QStringList &cells, int row, const BuilderOptions &options,
                      const QDateTime &now, QStringList &aMrc, QStringList *shownIsbns)
{
    // Only the USMARC branch passes shownIsbns on. The other two leave that list untouched, so a
    // caller that reuses it may still find an earlier record's values there.
    switch (layout) {
    case SheetLayout::KormarcBook:
        buildKormarcSheetRecord(cells, row, options, now, aMrc);
        return;
    case SheetLayout::UsmarcBook:
        buildUsmarcSheetRecord(cells, row, options, now, aMrc, shownIsbns);
        return;
    case SheetLayout::EBook:
        buildEbookSheetRecord(cells, now, aMrc);
        return;
    }
}

} // namespace mossbank
