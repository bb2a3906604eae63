#include "conversion/model/sheet_record_builders.h"

#include <array>

namespace mossbank {

namespace {

const QString kBackslash = QStringLiteral("\\");

// A row's cells read the sheet way: c(i) trimmed, entered(i) as it stands; both made safe.
class Cells {
public:
    explicit Cells(const QStringList &cells) : m_cells(cells) {}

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
    void asEntered(QStringList &out, QStringView start, int col) const
    {
        if (has(col))
            appendLine(out, start, entered(col));
    }
    void sub(QString &w, QStringView mark, QChar code, int col, QStringView after = {}) const
    {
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
        for (const QString &v : untrimmedList(col))
            w += QStringLiteral("$a") + v;
        if (!w.isEmpty())
            appendLine(out, u"653  ", w);
    }
    // ",$e" co-authors, then ";$e" first translator and ",$e" the others.
    void responsibility(QString &w, int coAuthors, int translators) const
    {
        for (const QString &v : list(coAuthors))
            w += QStringLiteral(",$e") + v;
        const QStringList tr = list(translators);
        for (qsizetype i = 0; i < tr.size(); ++i)
            w += (i == 0 ? QStringLiteral(";$e") : QStringLiteral(",$e")) + tr.at(i);
    }

private:
    const QStringList &m_cells;
};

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
    f.date1 = date1For008(r.trimmed(date1));
    f.place = placeCode(format, r.trimmed(place));
    f.illustration = illustrationCode(r.trimmed(illustration));
    QStringList noteTexts;
    for (int n : notes)
        noteTexts << r.trimmed(n);
    f.indexFlag = indexFlagOf(noteTexts);
    out << make008Line(f, now);
}

void agencyLine(const BuilderOptions &options, QStringList &out)
{
    const QString code = options.agencyCode();
    if (!code.isEmpty())
        appendLine(out, u"040  $a", escapeValue(code));
}

void setIsbns(const Cells &r, int col, QStringView label, QStringList &out)
{
    for (const QString &v : r.list(col))
        appendLine(out, u"0201 $a", v + label.toString());
}

void lcLines(const Cells &r, QStringList &out)
{
    r.simple(out, u"05000$a", 10);
    r.simple(out, u"05004$a", 11);
    r.simple(out, u"050 4$a", 12);
    r.simple(out, u"050 0$a", 13);
}

QString withEdition(const Cells &r, int value, int edition, QStringView fallback)
{
    return r.c(value) + QStringLiteral("$2") + (r.has(edition) ? r.c(edition) : fallback.toString());
}

// "9500 $b\" + the price, "$c" + the set price as entered: a price in won names no currency.
void wonPriceLine(const Cells &r, int price, int setPrice, QStringList &out)
{
    if (!r.has(price))
        return;
    QString w = QStringLiteral("$b") + kBackslash + r.c(price);
    if (r.has(setPrice))
        w += QStringLiteral("$c") + r.entered(setPrice);
    appendLine(out, u"9500 ", w);
}

void subjectAndAuthorTail(const Cells &r, int first700, QStringList &out)
{
    r.eachValue(out, u"7001 $a", first700);
    r.eachValue(out, u"7001 $a", first700 + 1);
    r.eachValue(out, u"7000 $a", first700 + 2);
    r.eachValue(out, u"7001 $a", first700 + 3);
}

} // namespace

QString sheetControlNumber(const QDateTime &now, int row)
{
    return QStringLiteral("001KMO") + now.toString(QStringLiteral("yyyy"))
        + QStringLiteral("%1").arg(row, 6, 10, QLatin1Char('0')) + QLatin1Char('%');
}

QString ebook008Line(QStringView kind, QStringView date1, QStringView placeText, const QDateTime &now)
{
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

// Where a book layout keeps its values (layout column numbers). Both book layouts write one line
// sequence from these; the few fields a flavour writes its own way follow the format.
struct BookColumns {
    MarcFormat format;
    const char16_t *setLabel;
    int place, date1, illustration;
    std::array<int, 4> indexNotes;         // the texts whose "색인" sets the 008 index flag
    int price;           // 020 $c, 950 $b
    int holding040;      // 040 $a, then $c
    int holding049;      // 049 $a, then (one on) $f
    int volume;          // 049 $v, 090 $c, 245 $n, 490 $v
    int callNumber;      // 090 $a, then $b
    int mainEntry;       // 100 $a (first value), then with the three next columns the 700 lines
    int uniformTitle;    // 240
    int variantTitles;   // nine 246 1x $a columns
    int edition;         // 250, then 255
    int publication;     // 260 $a $b $c
    int physical;        // 300 $a $b $c $e
    int generalNotes;    // three 500 columns
    int bibliography;    // 504
    int furtherNotes;    // 521, 525, 534, 536, 586
    int keywords;        // 653
    int corporateName;   // 710
    int localFields;     // 900, 910, 940, 949
    int unknownPrice;    // 950 "가격불명"
};

const BookColumns kKormarcColumns = {MarcFormat::Kormarc, u"(세트)", 43, 45, 47, {56, 57, 58, 63}, 90, 96, 98, 28, 18,
                                     77, 20, 32, 41, 43, 46, 56, 63, 65, 76, 81, 84, 89};
const BookColumns kUsmarcColumns = {MarcFormat::Usmarc, u"(set)", 51, 53, 55, {61, 62, 63, 70}, 107, 113, 115, 35, 20,
                                    92, 22, 40, 49, 51, 54, 61, 70, 74, 91, 97, 101, 106};

void kormarcTitle(const Cells &r, QStringList &out)
{
    if (!r.has(21) && !r.has(22))
        return;
    QString w = QStringLiteral("$a") + (r.has(21) ? r.c(21) : r.c(22));
    r.sub(w, u" =", u'x', 29);
    r.sub(w, u" :", u'b', 24);
    r.sub(w, u" :", u'c', 23);
    r.sub(w, u".", u'n', 28);
    r.sub(w, u",", u'p', 30);
    r.sub(w, u" /", u'd', 25);
    r.responsibility(w, 26, 27);
    appendLine(out, r.has(21) ? u"24500" : u"24520", w);
}

void usmarcTitle(const Cells &r, QStringList &out)
{
    // Columns 24-32 give the text (23 only when all are empty); 23 first gives the indicators.
    static constexpr const char16_t *kIndicators[] = {u"24500", u"24500", u"24502", u"24503", u"24504",
                                                      u"24510", u"24512", u"24513", u"24514", u"24515"};
    int textColumn = 23;
    for (int col = 24; col <= 32; ++col) {
        if (r.has(col)) {
            textColumn = col;
            break;
        }
    }
    int indicatorColumn = -1;
    for (int col = 23; col <= 32; ++col) {
        if (r.has(col)) {
            indicatorColumn = col;
            break;
        }
    }
    if (indicatorColumn < 0)
        return;
    QString w = QStringLiteral("$a") + r.c(textColumn);
    r.sub(w, u" :", u'b', 33);
    r.sub(w, u".", u'n', 35);
    r.sub(w, u",", u'p', 36);
    r.sub(w, u" /", u'c', 34);
    appendLine(out, QStringView(kIndicators[indicatorColumn - 23]), w);
}

void usmarcSubjects(const Cells &r, QStringList &out)
{
    if (r.has(79))
        r.simple(out, u"60010$a", 79);
    else
        r.simple(out, u"60014$a", 80);
    r.simple(out, u"61010$a", 81);
    r.simple(out, u"61020$a", 82);
    r.simple(out, u"610 4$a", 83);
    r.simple(out, u"61110$a", 84);
    r.simple(out, u"63000$a", 86);
    if (r.has(87))
        r.simple(out, u"650 0$a", 87);
    else
        r.simple(out, u"650 4$a", 88);
    r.simple(out, u"651 0$a", 89);
    r.simple(out, u"651 4$a", 90);
}

void buildBookSheetRecord(const BookColumns &k, const QStringList &cells, int row, const BuilderOptions &options,
                          const QDateTime &now, QStringList &out, QStringList *shownIsbns)
{
    const bool us = k.format == MarcFormat::Usmarc;
    out.clear();
    const Cells r(cells);
    bookFrame(r, k.format, row, now, k.place, k.date1, k.illustration, k.indexNotes, out);

    if (r.has(2)) {
        QString w = QStringLiteral("$a") + r.c(2);
        r.sub(w, u"", u'g', 3);
        // KORMARC prices carry no currency; USMARC's stands before the price as entered.
        if (r.has(k.price))
            w += QStringLiteral(" :$c") + (us ? r.entered(k.price + 1) : kBackslash) + r.c(k.price);
        appendLine(out, u"020  ", w);
        setIsbns(r, 5, QStringView(k.setLabel), out);
    }
    if (r.has(4)) {
        const QStringList shown = appendFurtherIsbnLines(out, r.c(4));
        if (shownIsbns)
            *shownIsbns << shown;
    }
    r.simple(out, u"022  $a", 6);
    r.simple(out, u"0341 $a", 7);
    agencyLine(options, out);
    QString w;
    r.sub(w, u"", u'a', 8);
    r.sub(w, u"", u'h', 9);
    working(out, u"0411 ", w);
    w.clear();
    r.sub(w, u"", u'a', k.holding040);
    r.sub(w, u"", u'c', k.holding040 + 1);
    working(out, u"040  ", w);
    w.clear();
    r.sub(w, u"", u'a', k.holding049);
    r.sub(w, u"", u'v', k.volume);
    r.sub(w, u"", u'f', k.holding049 + 1);
    working(out, u"0490 ", w);
    lcLines(r, out);
    if (r.has(14))
        appendLine(out, u"056  $a", withEdition(r, 14, 15, u"5"));
    if (r.has(16))
        appendLine(out, u"082  $a", withEdition(r, 16, 17, u"23"));
    if (us) {
        if (r.has(18))
            appendLine(out, u"08200$a", withEdition(r, 18, 17, u"23"));
        if (r.has(19))
            appendLine(out, u"08204$a", withEdition(r, 19, 17, u"23"));
    }
    w.clear();
    r.sub(w, u"", u'a', k.callNumber);
    r.sub(w, u"", u'b', k.callNumber + 1);
    r.sub(w, u"", u'c', k.volume);
    working(out, u"090  ", w);
    if (r.has(k.mainEntry))
        appendLine(out, u"1001 $a", r.first(k.mainEntry));
    r.simple(out, u"240 0$a", k.uniformTitle);

    if (us)
        usmarcTitle(r, out);
    else
        kormarcTitle(r, out);
    if (us) {
        w.clear();
        r.sub(w, u"", u'i', 38);
        r.sub(w, u"", u'a', 39);
        working(out, u"2461 ", w);
    } else {
        r.simple(out, u"2461 $i", 31);
    }
    for (int i = 1; i <= 9; ++i)
        r.simple(out, QStringLiteral("2461%1$a").arg(i), k.variantTitles + i - 1);
    r.simple(out, u"250  $a", k.edition);
    r.simple(out, u"255  $a", k.edition + 1);
    w.clear();
    r.sub(w, u"", u'a', k.publication);
    r.sub(w, u" :", u'b', k.publication + 1);
    r.sub(w, u",", u'c', k.publication + 2);
    working(out, u"260  ", w);
    w.clear();
    r.sub(w, u"", u'a', k.physical, u" p. ");
    r.sub(w, u" :", u'b', k.physical + 1);
    r.sub(w, u" ;", u'c', k.physical + 2, u" cm");
    r.sub(w, u" +", u'e', k.physical + 3);
    working(out, u"300  ", w);
    if (us) {
        for (auto [col, start] : {std::pair{59, u"4900 $a"}, std::pair{60, u"4901 $a"}}) {
            if (!r.has(col))
                continue;
            w = r.c(col);
            r.sub(w, u" :", u'v', k.volume);
            appendLine(out, start, w);
        }
    } else {
        w.clear();
        r.sub(w, u"", u'a', r.has(51) ? 51 : 50);
        r.sub(w, u" .", u'n', 52);
        r.sub(w, u",", u'p', 53);
        r.sub(w, u" ;", u'v', 54);
        working(out, u"44000", w);
        if (r.has(55)) {
            w = QStringLiteral("$a") + r.c(55);
            r.sub(w, u" :", u'v', k.volume);
            appendLine(out, u"49000", w);
        }
    }
    for (int i = 0; i < 3; ++i)
        r.asEntered(out, u"500  $a", k.generalNotes + i);
    if (us) {
        if (r.has(65) || r.has(66)) {
            w = QStringLiteral("$a") + r.c(r.has(65) ? 65 : 66);
            r.sub(w, u"", u'b', 67);
            r.sub(w, u":", u'c', 68);
            r.sub(w, u",", u'd', 69);
            appendLine(out, r.has(65) ? u"5020 " : u"5021 ", w);
        }
    } else {
        w.clear();
        r.sub(w, u"", u'a', 59);
        r.sub(w, u"", u'b', 60);
        r.sub(w, u":", u'c', 61);
        r.sub(w, u",", u'd', 62);
        working(out, u"5020 ", w);
    }
    r.asEntered(out, u"504  $a", k.bibliography);
    if (!us)
        r.asEntered(out, u"5050 $a", 64);
    else if (r.has(72))
        r.asEntered(out, u"50500$a", 72);
    else
        r.asEntered(out, u"5050 $a", 73);
    int note = k.furtherNotes;
    for (const char16_t *start : {u"521  $a", u"525  $a", u"534  $a", u"536  $a", u"586  $a"})
        r.simple(out, QStringView(start), note++);
    if (us)
        usmarcSubjects(r, out);
    r.keywords(out, k.keywords);
    subjectAndAuthorTail(r, k.mainEntry, out);
    r.simple(out, us ? u"7102 $a" : u"710  $a", k.corporateName);
    if (us) {
        r.simple(out, u"7400 $a", 99);
    } else {
        r.simple(out, u"740  $a", 82);
        r.simple(out, u"740 2$a", 83);
    }
    int local = k.localFields;
    for (const char16_t *start : {u"90010$a", u"910 0$a", u"940  $a", u"949  $a"})
        r.simple(out, QStringView(start), local++);
    if (!r.raw(k.unknownPrice).isEmpty())
        appendLine(out, u"9501 $a가격불명$c", r.entered(k.unknownPrice));
    // The price line: KORMARC's has no currency and the set price only with a price; USMARC's
    // currency and price stand as entered.
    if (us) {
        if (!r.raw(k.price).isEmpty()) {
            w.clear();
            if (r.has(k.price))
                w = QStringLiteral("$b") + r.entered(k.price + 1) + r.entered(k.price);
            if (r.has(k.price + 2))
                w += QStringLiteral("$c") + r.entered(k.price + 2);
            working(out, u"9500 ", w);
        }
    } else {
        wonPriceLine(r, k.price, k.price + 2, out);
    }
    closeLines(out);
}

} // namespace

void buildKormarcSheetRecord(const QStringList &cells, int row, const BuilderOptions &options,
                             const QDateTime &now, QStringList &out)
{
    buildBookSheetRecord(kKormarcColumns, cells, row, options, now, out, nullptr);
}

void buildUsmarcSheetRecord(const QStringList &cells, int row, const BuilderOptions &options,
                            const QDateTime &now, QStringList &out, QStringList *shownIsbns)
{
    buildBookSheetRecord(kUsmarcColumns, cells, row, options, now, out, shownIsbns);
}

void buildEbookSheetRecord(const QStringList &cells, const QDateTime &now, QStringList &out)
{
    out.clear();
    const Cells r(cells);
    out << QStringLiteral("000nmm k") << line005(now)
        << ebook008Line(r.trimmed(0), r.trimmed(25), r.trimmed(23), now);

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
    if (r.has(19))
        w += QStringLiteral("$cv.") + r.c(19);
    working(out, u"090  ", w);
    if (r.has(13))
        appendLine(out, u"1001 $a", r.first(13));
    if (r.has(14))
        appendLine(out, u"1101 $a", r.first(14));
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
    r.eachValue(out, u"7001 $a", 34);
    r.eachValue(out, u"7001 $a", 35);
    r.simple(out, u"710  $a", 36);
    r.eachValue(out, u"740 0$a", 37);
    r.simple(out, u"85040$u", 38);
    wonPriceLine(r, 39, 40, out);
    closeLines(out);
}

void buildSheetRecord(SheetLayout layout, const QStringList &cells, int row, const BuilderOptions &options,
                      const QDateTime &now, QStringList &aMrc, QStringList *shownIsbns)
{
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
