/*
 * Builds the search and record addresses of a catalogue site and turns its answers into plain
 * text, a hit count and rows of fixed columns. A fetched body goes through pageText first, and the
 * resulting text is what total and viewCells read, both line by line. Text pasted by hand goes to
 * pastedRecords instead. Both row builders share the three cut helpers, which split one line at
 * its punctuation and write straight into the cells. Nothing is kept between calls.
 */
#include "harvest/model/child_library.h"

#include "core/cp949.h"
#include "core/text_helpers.h"
#include "platform/web_sources.h"

#include <QRegularExpression>

#include <utility>

namespace mossbank {

namespace {

QString before(const QString &s, QChar c)
{
    const qsizetype i = s.indexOf(c);
    return i < 0 ? s : s.left(i);
}

} // namespace

// Only the keyword and the two years vary; they are trimmed so that a blank typed around them does
// not enter the address. The other fields go out with empty values.
QString ChildLibrary::listAddress(const QString &base, const QString &keyword, const QString &firstYear, const QString &lastYear)
{
    return webAddress(base, {QStringLiteral("/plus/search_list.php?Page=1&startpage=1&jongbook=&act=2&limitpage=10&mgc=MB&field1=IAL&value1="),
                             keyword.trimmed(),
                             QStringLiteral("&aon1=AND&field2=IT&value2=&aon2=AND&field3=IA&value3=&aon3=AND&field4=IP&value4=&aon4=AND"
                                            "&field5=IK&value5=&aon5=AND&buho1=SIB&buhovalue1=&aon5=AND"
                                            "&buho2=KDC&buhovalue2=&aon6=AND&startyear="),
                             firstYear.trimmed(), QStringLiteral("&endyear="), lastYear.trimmed(),
                             QStringLiteral("&sort=&formclass=PR&x=55&y=13")});
}

QString ChildLibrary::viewAddress(const QString &base, const QString &keyword, const QString &firstYear, const QString &lastYear,
                                  int record)
{
    // The literals already carry their escapes (%3A is a colon, %3B a semicolon, + a blank). Years
    // 2001 and 2005 thus read as YR:2001;2005 within the query.
    return webAddress(base, {QStringLiteral("/plus/search_view.php?sort=YR+DESC&beforequery=+IAL%3A"), keyword.trimmed(),
                             QStringLiteral("*+AND++YR%3A"), firstYear.trimmed(), QStringLiteral("%3B"), lastYear.trimmed(),
                             QStringLiteral("+AND++MEC%3APR++AND+MGC%3AMB+NOT+ULC%3ACL+&collection=tot&offset="),
                             QString::number(record), QStringLiteral("&msa=&act=2&new_start=")});
}

QString ChildLibrary::pageText(const QByteArray &body, const QByteArray &contentType)
{
    // The charset is searched in the raw bytes, because the body can be decoded only once its
    // encoding is known. Tags are stripped after decoding.
    const bool utf8 = contentType.toLower().contains("utf-8") || body.contains("charset=utf-8") || body.contains("charset=UTF-8");
    return StripTags(utf8 ? QString::fromUtf8(body) : cp949Decode(body));
}

std::optional<int> ChildLibrary::total(const QString &pageText)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    for (const QString &raw : pageText.split(breaks)) {
        QString line = raw.trimmed();
        if (!line.startsWith(QStringLiteral("검색건수")))
            continue;
        // "검색건수 : 1,234 건" is reduced to "1234". The thousands comma and the inner blanks have to
        // go, or toInt would fail.
        for (const QString &cut : {QStringLiteral("검색건수"), QStringLiteral(":"), QStringLiteral(","), QStringLiteral("건"),
                                   QStringLiteral(" ")})
            line.remove(cut);
        bool ok = false;
        const int n = line.toInt(&ok);
        // The first line with the label decides: when its rest is no number, later lines are not
        // tried.
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    return std::nullopt;
}

void ChildLibrary::cutTitle(const QString &line, QString &title, QString &responsibility)
{
    // Only the first slash cuts, so further ones stay in the responsibility. The line is read
    // again after title is written, so the two must not be the same string.
    const qsizetype slash = line.indexOf(QLatin1Char('/'));
    // Without a statement of responsibility the line is all title.
    title = (slash < 0 ? line : line.left(slash)).trimmed();
    responsibility = slash < 0 ? QString() : line.mid(slash + 1).trimmed();
}

void ChildLibrary::cutPublication(const QString &line, bool afterColon, QString &publisher, QString &year)
{
    QString rest = line;
    if (afterColon) {
        // "place : publisher, year"; without the place the publisher starts the line.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 0)
            rest = line.mid(colon + 1);
    }
    // With afterColon, "서울 : 창비, 2010" gives "창비" and "2010". Without a comma everything left is
    // the publisher and the year is empty.
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    publisher = (comma < 0 ? rest : rest.left(comma)).trimmed();
    year = comma < 0 ? QString() : rest.mid(comma + 1).trimmed();
}

void ChildLibrary::cutExtent(const QString &line, QString &extent, QString &illustrations, QString &size)
{
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    extent = (colon < 0 ? line : line.left(colon)).trimmed();
    // Both are emptied before the early return, so a caller's old values do not survive a line
    // without a colon.
    illustrations.clear();
    size.clear();
    if (colon < 0)
        return;
    // "32 p. : 삽화 ; 26 cm" gives "32 p.", "삽화" and "26 cm". The semicolon is searched behind the
    // colon, which keeps the length passed to mid from going negative.
    const qsizetype semi = line.indexOf(QLatin1Char(';'), colon + 1);
    illustrations = (semi < 0 ? line.mid(colon + 1) : line.mid(colon + 1, semi - colon - 1)).trimmed();
    if (semi >= 0)
        size = line.mid(semi + 1).trimmed();
}

QStringList ChildLibrary::viewCells(const QString &pageText)
{
    // All 17 cells exist from the start, so they can be set by index in any order and a label that
    // is not found leaves its cell empty.
    QStringList cells(kColumns);
    const qsizetype a = pageText.indexOf(QStringLiteral("서지정보"));
    if (a < 0)
        return cells;
    // The block ends at the first "function" behind the heading, which keeps script text on the
    // page from being searched for labels.
    const qsizetype b = pageText.indexOf(QStringLiteral("function"), a);
    if (b < 0)
        return cells;
    QString block = pageText.mid(a, b - a);
    block.remove(QStringLiteral("&nbsp;"));
    block.remove(QString(8, QLatin1Char(' ')));
    // "\r\n" stands first so that it counts as one break. Split in two, it would put an empty line
    // behind each label, and that would be taken as the value.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = block.split(breaks);
    // The first line holding the label, and the line behind it.
    auto find = [&lines](const QString &label, QString *labelLine, QString *next) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!lines.at(i).trimmed().contains(label))
                continue;
            if (labelLine)
                *labelLine = lines.at(i).trimmed();
            if (next)
                *next = i + 1 < lines.size() ? lines.at(i + 1).trimmed() : QString();
            return true;
        }
        return false;
    };
    // One variable serves all the lookups. A failed find leaves the previous value in it, so it
    // may be used only inside its own if.
    QString line;
    if (find(QStringLiteral("표제/책임표시사항"), nullptr, &line))
        cutTitle(line, cells[1], cells[3]);
    if (find(QStringLiteral("판사항"), nullptr, &line))
        cells[16] = line;
    if (find(QStringLiteral("발행사항"), nullptr, &line))
        cutPublication(line, true, cells[5], cells[6]);
    if (find(QStringLiteral("형태사항"), nullptr, &line))
        cutExtent(line, cells[10], cells[11], cells[12]);
    if (find(QStringLiteral("총서사항"), nullptr, &line))
        cells[13] = QString(line).remove(QLatin1Char('(')).remove(QLatin1Char(')')).trimmed();
    if (find(QStringLiteral("ISBN/가격"), nullptr, &line)) {
        // The line is already trimmed, so the first blank ends the ISBN: "9788900000000 9000원"
        // fills cell 7 with the number and cell 14 with "9000원".
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        cells[7] = (blank < 0 ? line : line.left(blank)).trimmed();
        cells[14] = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    }
    if (find(QStringLiteral("한국십진분류법"), nullptr, &line))
        cells[15] = line;
    // These two labels have their value on their own line behind a colon, so the label line is
    // asked for and not the next one.
    for (const auto &[label, col] : {std::pair{QStringLiteral("원저자명"), 4}, std::pair{QStringLiteral("원표제"), 2}}) {
        if (find(label, &line, nullptr)) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            cells[col] = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        }
    }
    return cells;
}

QList<QStringList> ChildLibrary::pastedRecords(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(breaks);
    QList<QStringList> records;
    QStringList cells(kColumns);
    // The label must be in the line: indexOf would otherwise give -1 and the cut would fall at a
    // meaningless place. Each caller checks with contains first.
    auto rest = [](const QString &line, const QString &label) { return line.mid(line.indexOf(label) + label.size()).trimmed(); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        if (l.contains(QStringLiteral("청구기호")))
            cells[8] = rest(l, QStringLiteral("청구기호"));
        // The tab keeps "원서명/원저자" from matching here. The title is taken from the line below the
        // label, unlike the other fields.
        if (l.contains(QStringLiteral("서명\t")))
            cells[1] = i + 1 < lines.size() ? lines.at(i + 1).trimmed() : QString();
        if (l.contains(QStringLiteral("저 자")))
            cells[3] = rest(l, QStringLiteral("저 자"));
        // The label holds a slash itself, so it is cut off before cutTitle looks for the one
        // between original title and original author.
        if (l.contains(QStringLiteral("원서명/원저자"))) {
            const QString r = rest(l, QStringLiteral("원서명/원저자"));
            cutTitle(r, cells[2], cells[4]);
        }
        // No place is expected here, so a colon is left in the publisher.
        if (l.contains(QStringLiteral("발행사항")))
            cutPublication(rest(l, QStringLiteral("발행사항")), false, cells[5], cells[6]);
        if (l.contains(QStringLiteral("형태사항")))
            cutExtent(rest(l, QStringLiteral("형태사항")), cells[10], cells[11], cells[12]);
        if (l.contains(QStringLiteral("ISBN"))) {
            // The 5 covers the four letters and one separator behind them; a line that ends with
            // the label gives an empty cell.
            cells[7] = l.mid(l.indexOf(QStringLiteral("ISBN")) + 5).trimmed();
            records.append(cells);
            // A fresh row keeps a field missing from the next record from showing this one's
            // value. Fields behind the last ISBN line are not returned.
            cells = QStringList(kColumns);
        }
    }
    return records;
}

} // namespace mossbank
