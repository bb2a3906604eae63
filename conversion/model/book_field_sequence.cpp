/*
 * Turns the cells of one book row into lines of MARC text, each a tag with its indicators followed
 * by subfields. appendBookFields goes through the fields once and appends to the caller's list, so
 * the order of its statements is the order of the output. BookFieldSource delivers cells trimmed
 * or as stored, BookFieldColumns says which column holds what, and Writer leaves out what is not
 * given. The format decides between some tags, indicators and punctuation.
 */
#include "conversion/model/book_field_sequence.h"

namespace mossbank {

QString BookFieldSource::value(int c) const
{
    // Most cells need no trimming: they are then shared, not copied.
    const QStringView v = raw(c);
    // Only the first and last characters matter: "New York" takes the short way, " New York" is
    // trimmed first. Everything up to U+0020 counts as blank here, tabs included.
    if (!v.isEmpty() && v.front().unicode() > 0x20 && v.back().unicode() > 0x20)
        return escapeValue(m_cells[c]);
    return escapeValue(trimmedValue(v));
}

// Keeps blanks at both ends but still escapes the text. A column outside the row, such as -1,
// gives an empty string.
QString BookFieldSource::stored(int c) const
{
    return c >= 0 && c < m_count ? escapeValue(m_cells[c]) : QString();
}

QStringList BookFieldSource::list(int c) const
{
    if (!has(c)) // listValues gives nothing for a blank value either
        return {};
    // Split before escaping, so the separators are looked for in the raw value.
    QStringList parts = listValues(raw(c));
    for (QString &p : parts)
        p = escapeValue(p);
    return parts;
}

namespace {

// One record's lines being written from a source.
class Writer {
public:
    Writer(const BookFieldSource &r, QStringList &out) : r(r), m_out(out) {}

    void line(QStringView start, const QString &data) { appendLine(m_out, start, data); }
    // start + trimmed value, when the column is given.
    void simple(QStringView start, int c)
    {
        if (r.has(c))
            line(start, r.value(c));
    }
    // start + the value as stored, when the column is given.
    void asStored(QStringView start, int c)
    {
        if (r.has(c))
            line(start, r.stored(c));
    }
    // For lines put together from several columns: if none was given, `w` is empty and no bare tag
    // is written.
    void working(QStringView start, const QString &w)
    {
        if (!w.isEmpty())
            line(start, w);
    }
    // A blank column drops the subfield together with its punctuation and closing text, so a
    // missing size leaves no stray " cm".
    void sub(QString &w, QStringView mark, QChar code, int c, QStringView after = {}) const
    {
        if (r.has(c))
            appendSubfield(w, mark, code, r.value(c), after);
    }
    void each(QStringView start, int c)
    {
        for (const QString &v : r.list(c))
            line(start, v);
    }
    QStringList &out() { return m_out; }

    const BookFieldSource &r;

private:
    QStringList &m_out;
};

// Price, addition and set ISBNs hang on the book's own ISBN: without it none of them is written
// here. The further ISBNs stand outside that block and need only their own column.
void isbnLines(Writer &o, const BookFieldColumns &k, bool us, QStringList *shownIsbns)
{
    const BookFieldSource &r = o.r;
    if (r.has(k.isbn)) {
        QString w = QStringLiteral("$a") + r.value(k.isbn);
        o.sub(w, u"", u'g', k.isbnAddition);
        // KORMARC prices carry the won sign; USMARC's currency stands before the amount.
        if (r.has(k.price)) {
            // With the price 15000, KORMARC continues the line with " :$c\15000"; USMARC with
            // currency USD and price 20 continues it with " :$cUSD20".
            w += QStringLiteral(" :$c");
            if (!us)
                w += QLatin1Char('\\');
            else
                w += k.currencyAsStored ? r.stored(k.currency) : r.value(k.currency);
            w += r.value(k.price);
        }
        o.line(u"020  ", w);
        const QString label = us ? QStringLiteral("(set)") : QStringLiteral("(세트)");
        for (const QString &v : r.list(k.setIsbns))
            o.line(u"0201 $a", v + label);
    }
    if (r.has(k.furtherIsbns)) {
        const QStringList shown = appendFurtherIsbnLines(o.out(), r.value(k.furtherIsbns));
        if (shownIsbns)
            *shownIsbns << shown;
    }
}

// `tag` doubles as the sign that a title was found: without one no 245 is written, even if a
// volume or an author is given.
void titleLine(Writer &o, const BookFieldColumns &k, bool us)
{
    const BookFieldSource &r = o.r;
    QString w;
    QString tag;
    if (!us) {
        if (r.has(k.title)) {
            w = QStringLiteral("$a") + r.value(k.title);
            tag = QStringLiteral("24500");
        } else if (r.has(k.title20)) {
            w = QStringLiteral("$a") + r.value(k.title20);
            tag = QStringLiteral("24520");
        }
    } else {
        // The indicators come from the first column given, the title's own first; the text from
        // the first of the indicator columns, else the title.
        static constexpr const char16_t *kTags[] = {u"24500", u"24502", u"24503", u"24504", u"24510",
                                                    u"24512", u"24513", u"24514", u"24515"};
        if (r.has(k.title)) {
            w = QStringLiteral("$a") + r.value(k.title);
            tag = QStringLiteral("24500");
        }
        // kTags runs parallel to usTitles. With only entry 3 given, the line is 24504 with its
        // text; with a title as well, it stays 24500 but still takes the text of entry 3.
        for (int i = 0; i < 9; ++i) {
            if (!r.has(k.usTitles[i]))
                continue;
            w = QStringLiteral("$a") + r.value(k.usTitles[i]);
            if (tag.isEmpty())
                tag = QString::fromUtf16(kTags[i]);
            break;
        }
    }
    if (tag.isEmpty())
        return;
    o.sub(w, u" =", u'x', k.equalTitle);
    o.sub(w, u" :", u'b', k.otherTitle);
    if (!us) {
        o.sub(w, u" :", u'c', k.titleAddition);
        o.sub(w, u".", u'n', k.volume);
        o.sub(w, u",", u'p', k.part);
        o.sub(w, u" /", u'd', k.responsibility);
        // Co-author A and translators B and C give ",$eA;$eB,$eC": the semicolon marks where the
        // translators begin.
        for (const QString &v : r.list(k.coAuthors))
            w += QStringLiteral(",$e") + v;
        const QStringList tr = r.list(k.translators);
        for (qsizetype i = 0; i < tr.size(); ++i)
            w += (i == 0 ? QStringLiteral(";$e") : QStringLiteral(",$e")) + tr.at(i);
    } else {
        o.sub(w, u".", u'n', k.volume);
        o.sub(w, u",", u'p', k.part);
        // titleAddition is $c in both formats, but follows a slash here and a colon in KORMARC,
        // where the slash belongs to the responsibility in $d.
        o.sub(w, u" /", u'c', k.titleAddition);
    }
    o.line(tag, w);
}

} // namespace

void appendBookFields(const BookFieldSource &r, const BookFieldColumns &k, const BuilderOptions &options,
                      QStringList &out, QStringList *shownIsbns)
{
    const bool us = k.format == MarcFormat::Usmarc;
    Writer o(r, out);

    isbnLines(o, k, us, shownIsbns);
    o.simple(u"022  $a", k.issn);
    o.simple(u"0341 $a", k.mapCode);
    const QString agency = options.agencyCode();
    if (!agency.isEmpty())
        o.line(u"040  $a", escapeValue(agency));
    // One string serves the composite lines below. It must be cleared before each, or the
    // subfields of one line would run into the next.
    QString w;
    o.sub(w, u"", u'a', k.language);
    o.sub(w, u"", u'h', k.originalLanguage);
    o.working(u"0411 ", w);
    w.clear();
    o.sub(w, u"", u'a', k.cataloguingAgency);
    o.sub(w, u"", u'c', k.modifyingAgency);
    o.working(u"040  ", w);
    w.clear();
    o.sub(w, u"", u'a', k.holding);
    o.sub(w, u"", u'v', k.volume);
    o.sub(w, u"", u'f', k.holdingCode);
    o.working(u"0490 ", w);

    o.simple(u"05000$a", k.lc[0]);
    o.simple(u"05004$a", k.lc[1]);
    o.simple(u"050 4$a", k.lc[2]);
    o.simple(u"050 0$a", k.lc[3]);
    // The number 813.7 without an edition gives "813.7$25", that is $2 with the default 5. An
    // edition without a number gives no line.
    if (r.has(k.kdc))
        o.line(u"056  $a", r.value(k.kdc) + QStringLiteral("$2") + (r.has(k.kdcEdition) ? r.value(k.kdcEdition) : QStringLiteral("5")));
    const QString ddcEdition = QStringLiteral("$2") + (r.has(k.ddcEdition) ? r.value(k.ddcEdition) : QStringLiteral("23"));
    if (r.has(k.ddc))
        o.line(u"082  $a", r.value(k.ddc) + ddcEdition);
    if (r.has(k.ddc00))
        o.line(u"08200$a", r.value(k.ddc00) + ddcEdition);
    if (r.has(k.ddc04))
        o.line(u"08204$a", r.value(k.ddc04) + ddcEdition);
    w.clear();
    o.sub(w, u"", u'a', k.callNumber);
    o.sub(w, u"", u'b', k.authorMark);
    o.sub(w, u"", u'c', k.volume);
    o.working(u"090  ", w);

    // Only the first name becomes the main entry; the 7001 lines further down take the whole
    // column, this name included.
    const QStringList mainEntry = r.list(k.names[0]);
    if (!mainEntry.isEmpty())
        o.line(u"1001 $a", mainEntry.first());
    o.simple(u"240 0$a", k.uniformTitle);
    titleLine(o, k, us);
    if (!us) {
        o.simple(u"2461 $i", k.subtitle);
    } else {
        w.clear();
        o.sub(w, u"", u'i', k.variantI);
        o.sub(w, u"", u'a', k.variantA);
        o.working(u"2461 ", w);
    }
    static constexpr const char16_t *kVariantTags[] = {u"24611$a", u"24612$a", u"24613$a", u"24614$a", u"24615$a",
                                                       u"24616$a", u"24617$a", u"24618$a", u"24619$a"};
    for (int i = 0; i < 9; ++i)
        o.simple(QStringView(kVariantTags[i]), k.variantTitles[size_t(i)]);
    o.simple(u"250  $a", k.edition);
    o.simple(u"255  $a", k.scale);

    w.clear();
    o.sub(w, u"", u'a', k.place);
    o.sub(w, u" :", u'b', k.publisher);
    o.sub(w, u",", u'c', k.year);
    o.working(u"260  ", w);
    w.clear();
    o.sub(w, u"", u'a', k.pages, u" p. ");
    o.sub(w, u" :", u'b', k.illustration);
    o.sub(w, u" ;", u'c', k.size, u" cm");
    o.sub(w, u" +", u'e', k.accompanying);
    o.working(u"300  ", w);

    if (!us) {
        w.clear();
        // The alternative title, if given, replaces the other. A number, part or volume alone
        // still produces a 44000 line.
        o.sub(w, u"", u'a', r.has(k.series440Alt) ? k.series440Alt : k.series440);
        o.sub(w, u" .", u'n', k.series440Number);
        o.sub(w, u",", u'p', k.series440Part);
        o.sub(w, u" ;", u'v', k.series440Volume);
        o.working(u"44000", w);
    }
    // `start` already ends in $a, so the title goes in bare. A volume without a series title gives
    // nothing here, unlike in 440 above.
    const auto series = [&](QStringView start, int title) {
        if (!r.has(title))
            return;
        QString s = r.value(title);
        o.sub(s, u" :", u'v', k.volume);
        o.line(start, s);
    };
    if (!us) {
        series(u"49000$a", k.series490);
    } else {
        series(u"4900 $a", k.series490Untraced);
        series(u"4901 $a", k.series490Traced);
    }

    for (int note : k.generalNotes)
        o.asStored(u"500  $a", note);
    // 502: KORMARC writes whatever part is given; USMARC needs the thesis note, whose column
    // gives the first indicator.
    w.clear();
    // In USMARC, both thesis columns given mean 5020 with the first, and thesis1 is not written;
    // thesis1 alone gives 5021. A degree year with neither gives no 502, while in KORMARC it does.
    const bool thesis0 = r.has(k.thesis);
    if (!us || thesis0 || r.has(k.thesis1)) {
        o.sub(w, u"", u'a', thesis0 || !us ? k.thesis : k.thesis1);
        o.sub(w, u"", u'b', k.degreeAgency);
        o.sub(w, u":", u'c', k.major);
        o.sub(w, u",", u'd', k.degreeYear);
        o.working(!us || thesis0 ? u"5020 " : u"5021 ", w);
    }
    o.asStored(u"504  $a", k.bibliography);
    if (r.has(k.contents00))
        o.asStored(u"50500$a", k.contents00);
    else
        o.asStored(u"5050 $a", k.contents);
    static constexpr const char16_t *kNoteTags[] = {u"521  $a", u"525  $a", u"534  $a", u"536  $a", u"586  $a"};
    for (int i = 0; i < 5; ++i)
        o.simple(QStringView(kNoteTags[i]), k.furtherNotes[size_t(i)]);

    // At most one of 60010 and 60014 is written, the first winning, and likewise with 650 0 and
    // 650 4 below; the two 651 columns are independent.
    if (r.has(k.person10))
        o.simple(u"60010$a", k.person10);
    else
        o.simple(u"60014$a", k.person14);
    o.simple(u"61010$a", k.corporateSubjects[0]);
    o.simple(u"61020$a", k.corporateSubjects[1]);
    o.simple(u"610 4$a", k.corporateSubjects[2]);
    o.simple(u"61110$a", k.corporateSubjects[3]);
    o.simple(us ? u"63000$a" : u"630  $a", k.uniformSubject);
    if (r.has(k.topic0))
        o.simple(u"650 0$a", k.topic0);
    else
        o.simple(u"650 4$a", k.topic4);
    o.simple(u"651 0$a", k.geographic0);
    o.simple(u"651 4$a", k.geographic4);
    if (r.has(k.keywords)) {
        const QString words = r.value(k.keywords);
        // "history | art" becomes "$ahistory $a art"; without a bar the value stays a single $a.
        if (!words.contains(QLatin1Char('|'))) {
            o.line(u"653  $a", words);
        } else {
            // The parts keep their blanks: only the whole value was trimmed.
            QString data;
            for (const QString &part : splitListValue(words))
                data += QStringLiteral("$a") + part;
            o.working(u"653  ", data); // a list of bars alone gives no line
        }
    }

    o.each(u"7001 $a", k.names[0]);
    o.each(u"7001 $a", k.names[1]);
    o.each(u"7000 $a", k.names[2]);
    o.each(u"7001 $a", k.names[3]);
    o.simple(us ? u"7102 $a" : u"710  $a", k.corporateName);
    o.simple(us ? u"7400 $a" : u"740  $a", k.addedTitle);
    o.simple(u"740 2$a", k.addedTitle2);
    static constexpr const char16_t *kLocalTags[] = {u"90010$a", u"910 0$a", u"940  $a", u"949  $a"};
    for (int i = 0; i < 4; ++i)
        o.simple(QStringView(kLocalTags[i]), k.localFields[size_t(i)]);

    // A cell of blanks alone gives the line when unknownPriceWhenBlank is set and none otherwise;
    // an empty cell gives none either way.
    if (k.unknownPriceWhenBlank ? !r.raw(k.unknownPrice).isEmpty() : r.has(k.unknownPrice))
        o.line(u"9501 $a가격불명$c", r.stored(k.unknownPrice));
    if (!us && k.wonPriceTrimmed) {
        // Won prices of the sheet: the price trimmed, the set price only beside it.
        if (r.has(k.price)) {
            w = QStringLiteral("$b\\") + r.value(k.price);
            // Price " 15000 " with set price 30000 gives "$b\15000$c30000".
            if (r.has(k.setPrice))
                w += QStringLiteral("$c") + r.stored(k.setPrice);
            o.line(u"9500 ", w);
        }
    } else if (!r.raw(k.price).isEmpty()) {
        // Prices as stored; a stored price of blanks still opens 9500 for the set price.
        w.clear();
        // A price cell of two blanks passes the test above but not this one, so with set price
        // 30000 the line holds just "$c30000". An entirely empty price cell drops the set price
        // too.
        if (r.has(k.price)) {
            w += QStringLiteral("$b");
            w += us ? r.stored(k.currency) : QStringLiteral("\\");
            w += r.stored(k.price);
        }
        if (r.has(k.setPrice))
            w += QStringLiteral("$c") + r.stored(k.setPrice);
        o.working(u"9500 ", w);
    }
}

} // namespace mossbank
