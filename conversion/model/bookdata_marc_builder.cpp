#include "conversion/model/bookdata_marc_builder.h"

namespace mossbank {

using namespace bookdata;

namespace {

// One record being built: the row, the format and the lines appended so far.
class Record {
public:
    Record(const BookDataRow &row, MarcFormat format, QStringList &out)
        : m_row(row), m_kormarc(format == MarcFormat::Kormarc), m_out(out)
    {
    }

    bool kormarc() const { return m_kormarc; }
    bool has(Column c) const { return !isEmptyValue(m_row[c]); }
    bool hasStored(Column c) const { return !m_row[c].isEmpty(); }
    // Trimmed, made safe for a line.
    QString value(Column c) const { return escapeValue(trimmedValue(m_row[c])); }
    // As stored, made safe for a line.
    QString stored(Column c) const { return escapeValue(m_row[c]); }
    QStringList list(Column c) const
    {
        QStringList parts = listValues(m_row[c]);
        for (QString &p : parts)
            p = escapeValue(p);
        return parts;
    }

    void line(QStringView start, const QString &data) { appendLine(m_out, start, data); }
    void appendFurtherIsbns(const QString &text) { appendFurtherIsbnLines(m_out, text); }
    // start + trimmed value, when it is not empty.
    void simple(QStringView start, Column c)
    {
        if (has(c))
            line(start, value(c));
    }
    // start + value as stored, when its trimmed text is not empty.
    void asStored(QStringView start, Column c)
    {
        if (has(c))
            line(start, stored(c));
    }
    // start + working text, when the text is not empty.
    void working(QStringView start, const QString &text)
    {
        if (!text.isEmpty())
            line(start, text);
    }
    // A subfield with its mark, only when the column is not empty.
    void sub(QString &text, QStringView mark, QChar code, Column c, QStringView after = {}) const
    {
        if (has(c))
            appendSubfield(text, mark, code, value(c), after);
    }

private:
    const BookDataRow &m_row;
    bool m_kormarc;
    QStringList &m_out;
};

void isbnLines(Record &r, MarcFormat format)
{
    const bool k = r.kormarc();
    if (r.has(T_020_A_ISBN)) {
        QString w = QStringLiteral("$a") + r.value(T_020_A_ISBN);
        r.sub(w, u"", u'g', T_020_G_ISBN);
        if (r.has(T_950_0B_B_PRICE)) {
            w += QStringLiteral(" :$c");
            if (k)
                w += QLatin1Char('\\');
            else
                w += r.value(T_950_0B_B_PRICE_BK);
            w += r.value(T_950_0B_B_PRICE);
        }
        r.line(u"020  ", w);
        if (r.has(T_020_A_ISBN_ST)) {
            const QString label = format == MarcFormat::Kormarc ? QStringLiteral("(세트)") : QStringLiteral("(set)");
            for (const QString &isbn : r.list(T_020_A_ISBN_ST))
                r.line(u"0201 $a", isbn + label);
        }
    }
    if (r.has(T_020_A_ISBN_ETC))
        r.appendFurtherIsbns(r.value(T_020_A_ISBN_ETC));
}

void titleLine(Record &r)
{
    const bool k = r.kormarc();
    QString w;
    if (r.has(T_245_A_TITLE))
        w = QStringLiteral("$a") + r.value(T_245_A_TITLE);
    else if (r.has(T_245_20_A_TITLE))
        w = QStringLiteral("$a") + r.value(T_245_20_A_TITLE);

    static constexpr Column kUsTitles[] = {T_245_00_A_TITLE, T_245_02_A_TITLE, T_245_03_A_TITLE,
                                           T_245_04_A_TITLE, T_245_10_A_TITLE, T_245_12_A_TITLE,
                                           T_245_13_A_TITLE, T_245_14_A_TITLE, T_245_15_A_TITLE};
    static constexpr const char16_t *kUsTags[] = {u"24500", u"24502", u"24503", u"24504", u"24510",
                                                  u"24512", u"24513", u"24514", u"24515"};
    QString tag;
    if (k) {
        if (r.has(T_245_A_TITLE))
            tag = QStringLiteral("24500");
        else if (r.has(T_245_20_A_TITLE))
            tag = QStringLiteral("24520");
    } else {
        if (r.has(T_245_A_TITLE))
            tag = QStringLiteral("24500");
        for (int i = 0; i < 9; ++i) {
            if (!r.has(kUsTitles[i]))
                continue;
            w = QStringLiteral("$a") + r.value(kUsTitles[i]);
            if (tag.isEmpty())
                tag = QString::fromUtf16(kUsTags[i]);
            break;
        }
    }

    r.sub(w, u" =", u'x', T_245_X_EQUALITY_TITLE);
    r.sub(w, u" :", u'b', T_245_B_TITLE);
    if (k) {
        r.sub(w, u" :", u'c', T_245_C_ETC_TITLE);
        r.sub(w, u".", u'n', T_245_N_VOLNUM);
        r.sub(w, u",", u'p', T_245_P_VOL_TITLE);
        r.sub(w, u" /", u'd', T_245_D_AUTH);
    } else {
        r.sub(w, u".", u'n', T_245_N_VOLNUM);
        r.sub(w, u",", u'p', T_245_P_VOL_TITLE);
        r.sub(w, u" /", u'c', T_245_C_ETC_TITLE);
    }
    if (w.isEmpty() || tag.isEmpty())
        return;
    if (k) {
        for (const QString &name : r.list(T_245_E_AUTH))
            w += QStringLiteral(",$e") + name;
        const QStringList cnames = r.list(T_245_E_CAUTH);
        for (qsizetype i = 0; i < cnames.size(); ++i)
            w += (i == 0 ? QStringLiteral(";$e") : QStringLiteral(",$e")) + cnames.at(i);
    }
    r.line(tag, w);
}

void dissertationLine(Record &r)
{
    const bool k = r.kormarc();
    QString w;
    if (k)
        r.sub(w, u"", u'a', T_502_A_THESIS);
    else if (r.has(T_502_0B_A_THESIS))
        r.sub(w, u"", u'a', T_502_0B_A_THESIS);
    else
        r.sub(w, u"", u'a', T_502_1B_A_THESIS);
    r.sub(w, u"", u'b', T_502_B_DEGREE_AGENCY);
    r.sub(w, u":", u'c', T_502_C_MAJOR);
    r.sub(w, u",", u'd', T_502_D_DEGREE_YEAR);
    if (w.isEmpty())
        return;
    if (k || r.has(T_502_0B_A_THESIS))
        r.line(u"5020 ", w);
    else if (r.has(T_502_1B_A_THESIS))
        r.line(u"5021 ", w);
}

} // namespace

void BookDataMarcBuilder::getRawMarc(const BookDataRow &row, QStringList &aMrc, int nSrchno) const
{
    Q_UNUSED(nSrchno); // the row is the one built, whatever number the caller passes
    build(row, aMrc, m_options.now());
}

void BookDataMarcBuilder::build(const BookDataRow &row, QStringList &aMrc, const QDateTime &now) const
{
    const qsizetype first = aMrc.size();
    const MarcFormat format = m_options.format;
    Record r(row, format, aMrc);
    const bool k = r.kormarc();

    aMrc << leaderLine(format);
    r.simple(u"001", BNO);
    aMrc << line005(now);
    r.simple(u"007", T_007_TYPE);

    Fixed008 f;
    f.kind = trimmedValue(row[T_000_A_TYPE2]);
    f.date1 = r.has(T_260_C_PUBYEAR) ? trimmedValue(row[T_260_C_PUBYEAR]) : QStringLiteral("    ");
    f.place = placeCode(format, trimmedValue(row[T_260_A_PUB_LOCATION]));
    f.illustration = illustrationCode(row[T_300_B_INSET]);
    f.indexFlag = indexFlagOf({row[T_500_A_GENERAL_NOTE_1], row[T_500_A_GENERAL_NOTE_2], row[T_500_A_GENERAL_NOTE_3],
                               row[T_504_A_BIBLIOGRAPHY_NOTE]});
    aMrc << make008Line(f, now);

    isbnLines(r, format);
    r.simple(u"022  $a", T_022_A_ISSN);
    r.simple(u"0341 $a", T_034_A_MAPCODE);
    const QString agency = m_options.agencyCode();
    if (!agency.isEmpty())
        r.line(u"040  $a", escapeValue(agency));

    QString w;
    r.sub(w, u"", u'a', T_041_A_LANG);
    r.sub(w, u"", u'h', T_041_H_LANG);
    r.working(u"0411 ", w);
    w.clear();
    r.sub(w, u"", u'a', T_040_A_REG_DEPART);
    r.sub(w, u"", u'c', T_040_C_MOD_DEPART);
    r.working(u"040  ", w);
    w.clear();
    r.sub(w, u"", u'a', T_049_A_REG_NUM);
    r.sub(w, u"", u'v', T_245_N_VOLNUM);
    r.sub(w, u"", u'f', T_049_F_CODE);
    r.working(u"0490 ", w);

    r.simple(u"05000$a", T_050_00_A_DDC);
    r.simple(u"05004$a", T_050_04_A_DDC);
    r.simple(u"050 4$a", T_050_B4_A_DDC);
    r.simple(u"050 0$a", T_050_B0_A_DDC);
    if (r.has(T_056_A_CALL))
        r.line(u"056  $a", r.value(T_056_A_CALL) + QStringLiteral("$2")
                               + (r.has(T_056_A_CALL_PC) ? r.value(T_056_A_CALL_PC) : QStringLiteral("5")));
    const QString ddcEdition =
        QStringLiteral("$2") + (r.has(T_082_A_CALL_PC) ? r.value(T_082_A_CALL_PC) : QStringLiteral("23"));
    if (r.has(T_082_A_CALL))
        r.line(u"082  $a", r.value(T_082_A_CALL) + ddcEdition);
    if (r.has(T_082_00_A_CALL))
        r.line(u"08200$a", r.value(T_082_00_A_CALL) + ddcEdition);
    if (r.has(T_082_04_A_CALL))
        r.line(u"08204$a", r.value(T_082_04_A_CALL) + ddcEdition);
    w.clear();
    r.sub(w, u"", u'a', T_090_A_LIBCODE);
    r.sub(w, u"", u'b', T_090_B_AUTHOR_CODE);
    r.sub(w, u"", u'c', T_245_N_VOLNUM);
    r.working(u"090  ", w);

    const QStringList authors = r.list(T_700_A_AUTHNAME);
    if (!authors.isEmpty())
        r.line(u"1001 $a", authors.first());
    r.simple(u"240 0$a", T_240_A_UNITY_TITLE);
    titleLine(r);
    if (k) {
        r.simple(u"2461 $i", T_246_I_SUBTITLE);
    } else {
        w.clear();
        r.sub(w, u"", u'i', T_246_1B_I_TITLE);
        r.sub(w, u"", u'a', T_246_1B_A_TITLE);
        r.working(u"2461 ", w);
    }
    static constexpr Column k246[] = {T_246_11_A_TITLE, T_246_12_A_TITLE, T_246_13_A_TITLE,
                                      T_246_14_A_TITLE, T_246_15_A_TITLE, T_246_16_A_TITLE,
                                      T_246_17_A_TITLE, T_246_18_A_TITLE, T_246_19_A_TITLE};
    for (int i = 0; i < 9; ++i)
        r.simple(QStringLiteral("2461%1$a").arg(i + 1), k246[i]);
    r.simple(u"250  $a", T_250_A_EDIT);
    r.simple(u"255  $a", T_255_A_SCALE);

    w.clear();
    r.sub(w, u"", u'a', T_260_A_PUB_LOCATION);
    r.sub(w, u" :", u'b', T_260_B_PUBLICATION);
    r.sub(w, u",", u'c', T_260_C_PUBYEAR);
    r.working(u"260  ", w);
    w.clear();
    r.sub(w, u"", u'a', T_300_A_PAGE, u" p. ");
    r.sub(w, u" :", u'b', T_300_B_INSET);
    r.sub(w, u" ;", u'c', T_300_C_SZ_HIGH, u" cm");
    r.sub(w, u" +", u'e', T_300_E_DATA2);
    r.working(u"300  ", w);

    if (k) {
        w.clear();
        r.sub(w, u"", u'a', r.has(T_440_10_A_TITLE) ? T_440_10_A_TITLE : T_440_A_TITLE);
        r.sub(w, u" .", u'n', T_440_N_VOL_NUM);
        r.sub(w, u",", u'p', T_440_P_PYUN_TITLE);
        r.sub(w, u" ;", u'v', T_440_V_VOL);
        r.working(u"44000", w);
    }
    const auto series = [&](QStringView start, Column title) {
        if (!r.has(title))
            return;
        QString s = r.value(title);
        r.sub(s, u" :", u'v', T_245_N_VOLNUM);
        r.line(start, s);
    };
    if (k) {
        series(u"49000$a", T_490_A_TITLE);
    } else {
        series(u"4900 $a", T_490_0B_A_TITLE);
        series(u"4901 $a", T_490_1B_A_TITLE);
    }

    r.asStored(u"500  $a", T_500_A_GENERAL_NOTE_1);
    r.asStored(u"500  $a", T_500_A_GENERAL_NOTE_2);
    r.asStored(u"500  $a", T_500_A_GENERAL_NOTE_3);
    dissertationLine(r);
    r.asStored(u"504  $a", T_504_A_BIBLIOGRAPHY_NOTE);
    if (k)
        r.asStored(u"5050 $a", T_505_A_CONTENTS_NOTE);
    else if (r.has(T_505_00_A_CONTENTS_NOTE))
        r.asStored(u"50500$a", T_505_00_A_CONTENTS_NOTE);
    else
        r.asStored(u"5050 $a", T_505_0B_A_CONTENTS_NOTE);
    r.simple(u"521  $a", T_521_A_READERSHIP);
    r.simple(u"525  $a", T_525_A_BUROK);
    r.simple(u"534  $a", T_534_A_ORIGIN_JUGI);
    r.simple(u"536  $a", T_536_A_FUNDINFORM_JUGI);
    r.simple(u"586  $a", T_586_A_PRIZE_JUGI);

    if (r.has(T_600_10_A_SUBJECT_PERSONNAME))
        r.simple(u"60010$a", T_600_10_A_SUBJECT_PERSONNAME);
    else
        r.simple(u"60014$a", T_600_14_A_SUBJECT_PERSONNAME);
    r.simple(u"61010$a", T_610_10_A_SUBJECT_ORGANICNAME);
    r.simple(u"61020$a", T_610_20_A_SUBJECT_ORGANICNAME);
    r.simple(u"610 4$a", T_610_B4_A_SUBJECT_ORGANICNAME);
    r.simple(u"61110$a", T_611_10_A_SUBJECT_ORGANICNAME);
    if (k)
        r.simple(u"630  $a", T_630_A_UNITY_TITLE);
    else
        r.simple(u"63000$a", T_630_00_A_UNITY_TITLE);
    if (r.has(T_650_B0_A_SUBJECT_TITLE))
        r.simple(u"650 0$a", T_650_B0_A_SUBJECT_TITLE);
    else
        r.simple(u"650 4$a", T_650_B4_A_SUBJECT_TITLE);
    r.simple(u"651 0$a", T_651_B0_A_SUBJECT_LANDNAME);
    r.simple(u"651 4$a", T_651_B4_A_SUBJECT_LANDNAME);
    if (r.has(T_653_A_TOPICWORD)) {
        const QString words = r.value(T_653_A_TOPICWORD);
        if (!words.contains(QLatin1Char('|'))) {
            r.line(u"653  $a", words);
        } else {
            // The parts keep their blanks: only the whole value was trimmed.
            QString data;
            for (const QString &part : splitListValue(words))
                data += QStringLiteral("$a") + part;
            r.working(u"653  ", data); // a list of bars alone gives no line
        }
    }

    for (const QString &name : authors)
        r.line(u"7001 $a", name);
    for (const QString &name : r.list(T_700_A_CAUTHNAME))
        r.line(u"7001 $a", name);
    for (const QString &name : r.list(T_700_0B_A_AUTHNAME))
        r.line(u"7000 $a", name);
    for (const QString &name : r.list(T_700_1B_A_AUTHNAME))
        r.line(u"7001 $a", name);
    if (k) {
        r.simple(u"710  $a", T_710_A_CORPORATENAME);
        r.simple(u"740  $a", T_740_A_TITLE);
        r.simple(u"740 2$a", T_740_B2_A_TITLE);
    } else {
        r.simple(u"7102 $a", T_710_2B_A_CORPORATENAME);
        r.simple(u"7400 $a", T_740_0B_A_TITLE);
    }
    r.simple(u"90010$a", T_900_10_A_AUTHOR_NAME);
    r.simple(u"910 0$a", T_910_B0_A_ORGANIC_NAME);
    r.simple(u"940  $a", T_940_A_TITLE);
    r.simple(u"949  $a", T_949_A_TITLE);

    // Prices are written as stored. A stored price of blanks still opens 9500 for the set price.
    if (r.has(T_950_1B_C_ASSUME_PRICE))
        r.line(u"9501 $a가격불명$c", r.stored(T_950_1B_C_ASSUME_PRICE));
    if (r.hasStored(T_950_0B_B_PRICE)) {
        w.clear();
        if (r.has(T_950_0B_B_PRICE)) {
            w += QStringLiteral("$b");
            w += k ? QStringLiteral("\\") : r.stored(T_950_0B_B_PRICE_BK);
            w += r.stored(T_950_0B_B_PRICE);
        }
        if (r.has(T_950_0B_C_SET_PRICE))
            w += QStringLiteral("$c") + r.stored(T_950_0B_C_SET_PRICE);
        r.working(u"9500 ", w);
    }

    closeLines(aMrc, first);
}

} // namespace mossbank
