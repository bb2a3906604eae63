/*
 * Composes the lines of one MARC record from a row of named text columns. build() goes through the
 * fields in turn, letting a Composer test, escape and collect the values, and sorts the finished
 * lines at the end. The kind code puts a row into one of three groups, which decides some
 * indicators and whether certain fields are written at all. A value that cannot be converted (a
 * height, a size, or a character of the author mark) ends the build with an error naming its
 * column, and no lines are returned. The small lookups for places, sizes and rounding are plain
 * functions without state.
 */
#include "conversion/model/info_book_record_builder.h"

#include <algorithm>
#include <cmath>

namespace mossbank {

namespace {

// For literals with Korean text, which QLatin1String would garble.
QString u(const char *text) { return QString::fromUtf8(text); }

struct PlaceName {
    const char *name;
    const char *code;
};
// In the order they are compared.
constexpr PlaceName kPlaces[] = {
    {"서울", "ulk"},     {"부산", "bnk"},     {"대구", "tgk"},     {"인천", "ick"},
    {"광주", "kjk"},     {"대전", "tjk"},     {"경기도", "ggk"},   {"경기 파주", "ggk"},
    {"경기 부천", "ggk"}, {"경기 고양", "ggk"}, {"강원도", "gak"},   {"충청북도", "hbk"},
    {"충청남도", "hck"}, {"전라북도", "jbk"}, {"전라남도", "jnk"}, {"경상북도", "gbk"},
    {"경상남도", "gnk"}, {"제주도", "jjk"},
};

// A size code and its height in millimetres, which infoBookSizeCodeCm turns into whole
// centimetres.
struct SizeCode {
    const char *code;
    int millimetres;
};
// The codes are not continuous: "6" has no entry, so it counts as unknown. Two codes may share a
// height, as 11 and 13 do.
constexpr SizeCode kSizes[] = {
    {"1", 210}, {"2", 148}, {"3", 182}, {"4", 128}, {"5", 176}, {"7", 297}, {"8", 105}, {"9", 74},
    {"10", 364}, {"11", 257}, {"12", 91}, {"13", 257}, {"14", 152}, {"15", 125}, {"16", 103}, {"17", 171},
};

// None is a working case, not an error: such a row still gets a record, but without 082, 440, 490,
// 500, 505, 507, 653 and 950.
enum class Group { None, EastAsian, Western };

// The code is compared as exact text, so an empty kind, "5" or "01" falls to None.
Group groupOf(const QString &kind)
{
    if (kind == u"1" || kind == u"3" || kind == u"4")
        return Group::EastAsian;
    if (kind == u"2" || kind == u"6")
        return Group::Western;
    return Group::None;
}

// Composes the lines of one record; every value passes escapeValue on its way in.
class Composer {
public:
    Composer(const InfoBookRow &row) : r(row) {}

    bool given(const char *c) const { return r.given(QLatin1String(c)); }
    QString val(const char *c) const { return escapeValue(r.value(QLatin1String(c))); }
    QString raw(const char *c) const { return escapeValue(r.raw(QLatin1String(c))); }
    // prefix + value when the column is given.
    QString opt(const char *prefix, const char *c, const char *suffix = "") const
    {
        // The punctuation around a value goes with it: when the column is not given, prefix and
        // suffix vanish too. The prefix is read as Latin-1, so Korean text may stand in the suffix
        // but not in the prefix.
        return given(c) ? QLatin1String(prefix) + val(c) + QString::fromUtf8(suffix) : QString();
    }
    // Ends the text with "%". The leader, 005 and 008 come ready from their own functions and are
    // appended to `lines` directly, without this step.
    void line(const QString &text) { lines.append(text + QLatin1Char('%')); }

    // A reference, not a copy: the row has to outlive the Composer.
    const InfoBookRow &r;
    QStringList lines;
};

// The whole text must be an integer: "225" is read, while "22.5", "22cm" and an empty text give
// false and leave 0 in *n.
bool readNumber(const QString &text, qint64 *n)
{
    bool ok = false;
    *n = text.toLongLong(&ok);
    return ok;
}

} // namespace

InfoBookRow::InfoBookRow(std::initializer_list<std::pair<const char *, QString>> values)
{
    for (const auto &[column, text] : values)
        m_values.insert(QLatin1String(column), text);
}

// The list is split at single spaces, so each piece of the literal but the last must end with one.
// Without it two names would run together; a space after the last name would add an empty one.
const QStringList &infoBookColumns()
{
    static const QStringList columns = QStringLiteral(
        "T_000_A_TYPE2 T_000_A_PAN T_020_A_ISBN T_020_A_ISBN_BK T_020_A_ISBN_ST T_022_A_ISSN T_041_A_LANG "
        "T_041_H_LANG T_056_A_CALL T_056_A_CALL_PC T_082_A_CALL T_082_A_CALL_PC T_090_A_KDCDDC "
        "T_090_B_AUTHORCODE T_090_C_VOL T_100_A_AUTH T_110_A_AGENCY T_110_B_SUBAGENCY T_111_A_MEETINGNAME "
        "T_240_A_UNITY_TITLE T_245_A_TITLE T_245_X_EQUALITY_TITLE T_245_B_TITLE T_245_C_ETC_TITLE "
        "T_245_D_AUTH T_245_E_AUTH_A T_245_E_AUTH_B T_246_A_TITLE T_246_B_SUBTITLE T_250_A_EDIT T_260_A_PUBL "
        "T_260_B_PUBL T_260_C_ISSUED T_300_A_PAGE T_300_B_INSET T_300_C_SZ_HIGH T_300_E_DATA2 T_440_A_TITLE "
        "T_440_X_EQUALITY_SERIESTITLE T_440_V_VOL T_490_A_TITLE T_500_A_COMM T_500_A_GENERAL_NOTE_1 "
        "T_500_A_GENERAL_NOTE_2 T_500_A_GENERAL_NOTE_3 T_500_G_COVER_TITLE T_500_H_SIDE_TITLE "
        "T_500_K_ETC_TITLE T_504_A_BIBLIOGRAPHY_NOTE T_505_A_CONTENTS_NOTE T_507_A_AUTH T_507_T_TITLE "
        "T_521_A_READERSHIP T_650_A_SUBJECT T_6XX_A_SUBJ T_700_A_AUTH T_700_A_PERSONALNAME_1 T_700_E_ROLE_1 "
        "T_700_A_PERSONALNAME_2 T_700_E_ROLE_2 T_700_A_PERSONALNAME_3 T_700_E_ROLE_3 T_700_A_PERSONALNAME_4 "
        "T_700_E_ROLE_4 T_710_A_CORPORATENAME_1 T_710_E_ROLE_1 T_710_A_CORPORATENAME_2 T_710_E_ROLE_2 "
        "T_710_A_CORPORATENAME_3 T_710_E_ROLE_3 T_710_A_CORPORATENAME_4 T_710_E_ROLE_4 T_711_A_MEETINGNAME "
        "T_711_N_INNING T_950_B_PRIC T_245_A_ITITL T_966_A_ISSUED_EXT")
                                           .split(QLatin1Char(' '));
    return columns;
}

QString InfoBookBuildError::message() const
{
    // Both places are filled in one call, so a "%1" or "%2" inside the value itself is left as it
    // is.
    return u("%1 값을 MARC로 바꿀 수 없습니다: '%2'").arg(column, value);
}

// The name must match an entry whole: "서울" gives "ulk", while "서울시" gives three blanks, which keep
// the width of the place code in 008.
QString infoBookKormarcPlace(QStringView place)
{
    for (const PlaceName &p : kPlaces)
        if (place == QString::fromUtf8(p.name))
            return QLatin1String(p.code);
    return QStringLiteral("   ");
}

// Takes these four spellings as they stand; "Usa", for one, gives the three blanks.
QString infoBookUsmarcPlace(QStringView place)
{
    if (place == u"usa" || place == u"USA")
        return QStringLiteral("usa");
    if (place == u"uk" || place == u"UK")
        return QStringLiteral("enk");
    return QStringLiteral("   ");
}

// Code "5" is 176 mm and gives 18; code "15" is 125 mm and gives 12, because a half goes to the
// even number. An unknown code gives no value, and the caller decides what to write.
std::optional<int> infoBookSizeCodeCm(QStringView code)
{
    for (const SizeCode &s : kSizes)
        if (code == QLatin1String(s.code))
            return int(tenthsRoundedHalfEven(s.millimetres));
    return std::nullopt;
}

// Divides by ten and rounds, a half going to the even neighbour: 105 gives 10, 115 gives 12, 257
// gives 26 and -15 gives -2.
qint64 tenthsRoundedHalfEven(qint64 n)
{
    // Exact in integers: qRound would take 10.5 to 11.
    qint64 q = n / 10;
    const qint64 rest = n % 10; // same sign as n
    if (rest > 5 || (rest == 5 && (q % 2 != 0)))
        ++q;
    else if (rest < -5 || (rest == -5 && (q % 2 != 0)))
        --q;
    return q;
}

// Composes a mark from three parts: the first character of the name, a number looked up for its
// second character, and a mark looked up for the first character of the title. A failed lookup
// gives nullopt and, if `error` is not null, the column with its value as stored.
std::optional<QString> InfoBookRecordBuilder::authorMark(const InfoBookRow &row, InfoBookBuildError *error) const
{
    const QString nameColumn = QStringLiteral("T_245_D_AUTH");
    const QString titleColumn = QStringLiteral("T_245_A_TITLE");
    const QString name = row.value(nameColumn);
    const QString title = row.value(titleColumn);

    const AuthorCodeLookup number = m_codes.codeOf(AuthorCodeTable::LeeJaeShul5, codePointAt(name, 1));
    if (!number.ok) {
        if (error)
            *error = {nameColumn, row.raw(nameColumn)};
        return std::nullopt;
    }
    const QString first = codePointAt(title, 0);
    const AuthorCodeLookup titleMark = m_codes.codeOf(AuthorCodeTable::FirstChar, first);
    if (!titleMark.ok) {
        if (error)
            *error = {titleColumn, row.raw(titleColumn)};
        return std::nullopt;
    }
    // A lookup can succeed with an empty code, which is not a failure: the number then becomes "1"
    // and the title mark the title's own first character. For a name starting with 김, a number of
    // 12 and no title code for 한, the mark is 김12한.
    return codePointAt(name, 0) + (number.code.isEmpty() ? QStringLiteral("1") : number.code)
           + (titleMark.code.isEmpty() ? first : titleMark.code);
}

// The row number has no effect on the record; the time comes from the options' clock.
InfoBookBuild InfoBookRecordBuilder::getRawMarc(const InfoBookRow &row, int nSrchno) const
{
    Q_UNUSED(nSrchno);
    return build(row, m_options.now());
}

// The lines gather in the Composer and move to the result in the last step, so each early return
// with an error drops what was composed up to then.
InfoBookBuild InfoBookRecordBuilder::build(const InfoBookRow &row, const QDateTime &now) const
{
    InfoBookBuild result;
    Composer c(row);
    const QString kind = row.value(QStringLiteral("T_000_A_TYPE2"));
    const Group group = groupOf(kind);
    const bool east = group == Group::EastAsian;
    const bool west = group == Group::Western;
    // Whatever is not east gets the western part, so this may be used only where the group is
    // known to be one of the two, as the tests around its calls ensure.
    auto byKind = [&](const char *eastPart, const char *westPart) { return QLatin1String(east ? eastPart : westPart); };

    c.lines.append(leaderLine(MarcFormat::Usmarc));
    if (c.given("IBNO"))
        c.line(QStringLiteral("001") + c.val("IBNO"));
    c.lines.append(line005(now));

    // 008: an empty kind takes the kind-1 template with its values; other codes the frame's layout.
    Fixed008 f;
    f.kind = kind;
    f.date1 = row.value(QStringLiteral("T_260_C_ISSUED"));
    const QString place = row.value(QStringLiteral("T_260_A_PUBL"));
    // The test is on the kind and not on the group: kind 6 is Western but has its place looked up
    // among the Korean names.
    f.place = kind == u"2" ? infoBookUsmarcPlace(place) : infoBookKormarcPlace(place);
    f.indexFlag = indexFlagOf({row.value(QStringLiteral("T_500_A_GENERAL_NOTE_1")),
                               row.value(QStringLiteral("T_500_A_GENERAL_NOTE_2")),
                               row.value(QStringLiteral("T_500_A_GENERAL_NOTE_3"))});
    c.lines.append(make008Line(f, now));

    // 020, its set line and the set's parts.
    const QString bk = c.opt("$g", "T_020_A_ISBN_BK");
    // The line for the set, marked (세트), depends on the row having an ISBN of its own; the lines
    // for the parts of the set further down do not.
    if (c.given("T_020_A_ISBN")) {
        c.line(QStringLiteral("020  $a") + c.val("T_020_A_ISBN") + bk);
        if (c.given("T_020_A_ISBN_ST"))
            c.line(QStringLiteral("020  $a") + c.val("T_020_A_ISBN_ST") + QStringLiteral("$g") + c.val("T_020_A_ISBN_BK")
                   + u("(세트)"));
    }
    // A set value such as "A|B" lists several ISBNs, and each gets its own 020, A and then B. A
    // value without the bar has no parts to write here.
    if (c.given("T_020_A_ISBN_ST") && row.value(QStringLiteral("T_020_A_ISBN_ST")).contains(QLatin1Char('|')))
        for (const QString &part : splitListValue(row.value(QStringLiteral("T_020_A_ISBN_ST")), QLatin1Char('|')))
            c.line(QStringLiteral("020  $a") + escapeValue(trimmedValue(part)) + bk);

    if (c.given("T_022_A_ISSN"))
        c.line(QStringLiteral("022  $a") + c.val("T_022_A_ISSN"));
    // The agency comes from the options and not from the row; without one there is no 040.
    if (const QString agency = m_options.agencyCode(); !agency.isEmpty())
        c.line(QStringLiteral("040  $a") + escapeValue(agency));
    if (c.given("T_041_A_LANG") || c.given("T_041_H_LANG"))
        c.line(QStringLiteral("0411 ") + c.opt("$a", "T_041_A_LANG") + c.opt("$h", "T_041_H_LANG"));
    // $2 is written in any case and falls back to 5 when the edition column is not given; 082
    // below does the same with 21.
    if (c.given("T_056_A_CALL"))
        c.line(QStringLiteral("056  $a") + c.val("T_056_A_CALL") + QStringLiteral("$2")
               + (c.given("T_056_A_CALL_PC") ? c.val("T_056_A_CALL_PC") : QStringLiteral("5")));
    if ((east || west) && c.given("T_082_A_CALL"))
        c.line(byKind("082  ", "08200") + QStringLiteral("$a") + c.val("T_082_A_CALL") + QStringLiteral("$2")
               + (c.given("T_082_A_CALL_PC") ? c.val("T_082_A_CALL_PC") : QStringLiteral("21")));

    // 090, always.
    QString mark;
    // A mark in the row wins over a composed one. Composing is therefore tried, and can fail the
    // build, only for rows without a mark.
    if (c.given("T_090_B_AUTHORCODE")) {
        mark = c.val("T_090_B_AUTHORCODE");
    } else {
        InfoBookBuildError error;
        const std::optional<QString> composed = authorMark(row, &error);
        if (!composed) {
            result.error = error;
            return result;
        }
        // val() has already escaped the given mark, but authorMark returns plain text, so the
        // escaping is done here.
        mark = escapeValue(*composed);
    }
    c.line(QStringLiteral("090  ") + c.opt("$a", "T_090_A_KDCDDC") + QStringLiteral("$b") + mark + c.opt("$c", "T_090_C_VOL"));

    if (c.given("T_100_A_AUTH"))
        c.line(QStringLiteral("1001 $a") + c.val("T_100_A_AUTH"));
    if (c.given("T_110_A_AGENCY") || c.given("T_110_B_SUBAGENCY"))
        c.line(QStringLiteral("110  ") + c.opt("$a.", "T_110_A_AGENCY") + c.opt("$b.", "T_110_B_SUBAGENCY"));
    if (c.given("T_111_A_MEETINGNAME"))
        c.line(QStringLiteral("111  $a") + c.val("T_111_A_MEETINGNAME"));
    if (c.given("T_240_A_UNITY_TITLE"))
        c.line(QStringLiteral("240 0$a") + c.val("T_240_A_UNITY_TITLE"));

    // 245: the main part, then the statements of responsibility, each closed by " ;".
    QString main = c.opt("$a", "T_245_A_TITLE") + c.opt("=$x", "T_245_X_EQUALITY_TITLE") + c.opt(" :$b", "T_245_B_TITLE");
    // The author goes to $d for East Asian kinds and to $c for Western ones, which is why the
    // other title is left out of the latter. For other kinds neither is added.
    if (east)
        main += c.opt(" :$c", "T_245_C_ETC_TITLE") + c.opt(" /$d", "T_245_D_AUTH");
    else if (west)
        main += c.opt(" /$c", "T_245_D_AUTH");
    // Without a main part the whole 245 is left out, even if the columns for further authors hold
    // names.
    if (!main.isEmpty()) {
        QString statements;
        const QString authA = row.value(QStringLiteral("T_245_E_AUTH_A"));
        // "A, B" becomes "$eA ;$eB ;". T_245_E_AUTH_B below is not split: it goes in whole as one
        // $e.
        if (authA.contains(QLatin1Char(','))) {
            for (const QString &part : splitListValue(authA, QLatin1Char(',')))
                statements += QStringLiteral("$e") + escapeValue(trimmedValue(part)) + QStringLiteral(" ;");
        } else if (!authA.isEmpty()) {
            statements += QStringLiteral("$e") + escapeValue(authA) + QStringLiteral(" ;");
        }
        statements += c.opt("$e", "T_245_E_AUTH_B", " ;");
        // The first indicator is 1 when a 100 field was written above and 0 otherwise, so this
        // test must stay the same as the one for 100.
        c.line((c.given("T_100_A_AUTH") ? QStringLiteral("24510") : QStringLiteral("24500")) + main + statements);
    }
    if (c.given("T_246_A_TITLE") || c.given("T_246_B_SUBTITLE"))
        c.line(QStringLiteral("246  ") + c.opt("$a", "T_246_A_TITLE") + c.opt("$b", "T_246_B_SUBTITLE"));
    if (c.given("T_250_A_EDIT"))
        c.line(QStringLiteral("250  $a") + c.val("T_250_A_EDIT"));
    // Each part brings its own closing mark, as in "$a서울 :$b민음사,$c2020."; a missing part takes its
    // mark away with it.
    if (c.given("T_260_A_PUBL") || c.given("T_260_B_PUBL") || c.given("T_260_C_ISSUED"))
        c.line(QStringLiteral("260  ") + c.opt("$a", "T_260_A_PUBL", " :") + c.opt("$b", "T_260_B_PUBL", ",")
               + c.opt("$c", "T_260_C_ISSUED", "."));

    // 300, always; the height from the row, else from the size code, else an empty $c.
    QString size = QStringLiteral(" ;$c");
    if (c.given("T_300_C_SZ_HIGH")) {
        qint64 n = 0;
        const QString high = row.value(QStringLiteral("T_300_C_SZ_HIGH"));
        // A height that is not a whole number, such as "22.5", fails the build instead of being
        // written as it stands.
        if (!readNumber(high, &n)) {
            result.error = InfoBookBuildError{QStringLiteral("T_300_C_SZ_HIGH"), row.raw(QStringLiteral("T_300_C_SZ_HIGH"))};
            return result;
        }
        // Three digits are taken as millimetres, other lengths as centimetres: 225 gives 22 (a
        // half to even) and 23 stays 23. The digits of the number are counted, not those of the
        // text, so "023" is 23.
        size += QString::number(QString::number(n).size() == 3 ? tenthsRoundedHalfEven(n) : n) + QStringLiteral(" cm");
    } else if (c.given("T_000_A_PAN")) {
        const QString pan = row.value(QStringLiteral("T_000_A_PAN"));
        // One or two characters are a size code. A longer value is taken to end in the height in
        // millimetres: "152*225" is read as 225 and gives 22 cm.
        if (pan.size() <= 2) {
            // An unknown code is no error; $c just stays empty, as it does when neither column is
            // given.
            if (const std::optional<int> cm = infoBookSizeCodeCm(pan))
                size += QString::number(*cm) + QStringLiteral(" cm");
        } else {
            qint64 n = 0;
            if (!readNumber(pan.right(3), &n)) {
                result.error = InfoBookBuildError{QStringLiteral("T_000_A_PAN"), row.raw(QStringLiteral("T_000_A_PAN"))};
                return result;
            }
            size += QString::number(tenthsRoundedHalfEven(n)) + QStringLiteral(" cm");
        }
    }
    c.line(QStringLiteral("300  ") + c.opt("$a", "T_300_A_PAGE", " p. ") + c.opt(" :$b", "T_300_B_INSET") + size
           + c.opt(" +$e", "T_300_E_DATA2"));

    // The two groups write the same fields from here to the end of the block, but with different
    // indicators. A row of any other kind gets none of them, even if the columns are filled.
    if (east || west) {
        const QString series = c.opt("$a", "T_440_A_TITLE") + c.opt("=$x", "T_440_X_EQUALITY_SERIESTITLE")
                               + c.opt(" ;$v", "T_440_V_VOL");
        if (!series.isEmpty())
            c.line(byKind("44000", "440  ") + series);
        if (c.given("T_490_A_TITLE"))
            c.line(byKind("49010$a", "4900 $a") + c.val("T_490_A_TITLE"));
        if (c.given("T_500_A_COMM"))
            c.line(byKind("50000$a", "500  $a") + c.val("T_500_A_COMM") + QLatin1Char('.'));
        // The notes are tested with given() but written through raw(), so the stored text goes in,
        // with a full stop added.
        for (const char *note : {"T_500_A_GENERAL_NOTE_1", "T_500_A_GENERAL_NOTE_2", "T_500_A_GENERAL_NOTE_3"})
            if (c.given(note))
                c.line(byKind("50000$a", "500  $a") + c.raw(note) + QLatin1Char('.'));
        if (c.given("T_500_G_COVER_TITLE"))
            c.line(byKind("50010$g", "500  $g") + c.raw("T_500_G_COVER_TITLE") + QLatin1Char('.'));
        if (c.given("T_500_H_SIDE_TITLE"))
            c.line(byKind("50010$h", "500  $h") + c.raw("T_500_H_SIDE_TITLE") + QLatin1Char('.'));
        if (c.given("T_500_K_ETC_TITLE"))
            c.line(byKind("50010$k", "500  $k") + c.raw("T_500_K_ETC_TITLE") + QLatin1Char('.'));
    }
    if (c.given("T_504_A_BIBLIOGRAPHY_NOTE"))
        c.line(QStringLiteral("504  $a") + c.raw("T_504_A_BIBLIOGRAPHY_NOTE") + QLatin1Char('.'));
    if ((east || west) && c.given("T_505_A_CONTENTS_NOTE"))
        c.line(byKind("505  $a", "5050 $a") + c.raw("T_505_A_CONTENTS_NOTE") + QLatin1Char('.'));
    // Author and title of 507 become two separate lines, not two subfields of one.
    if (east && c.given("T_507_A_AUTH"))
        c.line(QStringLiteral("50710$a") + c.val("T_507_A_AUTH"));
    if (east && c.given("T_507_T_TITLE"))
        c.line(QStringLiteral("50710$t") + c.val("T_507_T_TITLE") + QLatin1Char('.'));
    if (c.given("T_521_A_READERSHIP"))
        c.line(QStringLiteral("521  $a") + c.val("T_521_A_READERSHIP"));
    if (c.given("T_650_A_SUBJECT"))
        c.line(QStringLiteral("650  $a") + c.raw("T_650_A_SUBJECT"));
    // The subjects share one line, "문학,소설" becoming "$a문학$a소설", whereas the names of 700 below get
    // a line each.
    if (east && c.given("T_6XX_A_SUBJ")) {
        QString subjects;
        for (const QString &part : splitListValue(row.value(QStringLiteral("T_6XX_A_SUBJ")), QLatin1Char(',')))
            subjects += QStringLiteral("$a") + escapeValue(part);
        // A split that yields no parts must not leave a 653 with nothing in it.
        if (!subjects.isEmpty())
            c.line(QStringLiteral("653  ") + subjects);
    }
    if (c.given("T_700_A_AUTH")) {
        const QString names = row.value(QStringLiteral("T_700_A_AUTH"));
        if (names.contains(QLatin1Char(',')))
            for (const QString &part : splitListValue(names, QLatin1Char(',')))
                c.line(QStringLiteral("700  $a") + escapeValue(trimmedValue(part)));
        else
            c.line(QStringLiteral("700  $a") + escapeValue(names));
    }
    // Each entry holds the name column, the role column and the tag with its indicators.
    static const char *const kPairs[][3] = {
        {"T_700_A_PERSONALNAME_1", "T_700_E_ROLE_1", "7001 "}, {"T_700_A_PERSONALNAME_2", "T_700_E_ROLE_2", "7001 "},
        {"T_700_A_PERSONALNAME_3", "T_700_E_ROLE_3", "7001 "}, {"T_700_A_PERSONALNAME_4", "T_700_E_ROLE_4", "7001 "},
        {"T_710_A_CORPORATENAME_1", "T_710_E_ROLE_1", "710  "}, {"T_710_A_CORPORATENAME_2", "T_710_E_ROLE_2", "710  "},
        {"T_710_A_CORPORATENAME_3", "T_710_E_ROLE_3", "710  "}, {"T_710_A_CORPORATENAME_4", "T_710_E_ROLE_4", "710  "},
    };
    // Either column is enough for a line. Name 홍길동 with role 역 gives "$a홍길동,$e역."; a role alone
    // still starts with its comma.
    for (const auto &pair : kPairs)
        if (c.given(pair[0]) || c.given(pair[1]))
            c.line(QLatin1String(pair[2]) + c.opt("$a", pair[0]) + c.opt(",$e", pair[1], "."));
    if (c.given("T_711_A_MEETINGNAME") || c.given("T_711_N_INNING"))
        c.line(QStringLiteral("711  ") + c.opt("$a", "T_711_A_MEETINGNAME") + c.opt("$n", "T_711_N_INNING"));
    // The price is written as stored, and tested so: blanks alone are a price here.
    if (east && !row.raw(QStringLiteral("T_950_B_PRIC")).isEmpty())
        c.line(QStringLiteral("9500 $b\\") + c.raw("T_950_B_PRIC"));

    closeLines(c.lines);
    // The whole text is compared, so the tag decides first, then the indicators and the value.
    // Repeated 700 lines therefore end up ordered by name and not as entered; lines that compare
    // equal keep the order they were composed in. The leader is sorted along with the rest, so its
    // text has to compare lower than 001 to stay first.
    std::stable_sort(c.lines.begin(), c.lines.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    result.lines = std::move(c.lines);
    return result;
}

} // namespace mossbank
