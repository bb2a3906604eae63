/*
 * Builds the bookstore's page addresses, cuts ISBNs and product links out of its pages, and turns
 * the resulting line lists into cleaned files. The extractors share one cache of compiled
 * patterns; beyond that cache and a constant category table, the functions keep no state and pass
 * plain string lists along. HeldIsbnCheck reports positions in the list it was given, so steps
 * that drop lines, such as BlankDelete, belong after its indexes have been used. File names and
 * addresses are assembled separately from the lists.
 */
#include "harvest/model/bookstore_lists.h"

#include "core/cp949.h"
#include "core/isbn.h"
#include "harvest/model/isbn_list_tools.h"
#include "platform/safe_file.h"
#include "platform/sql_statement.h"
#include "platform/web_sources.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace mossbank {

namespace {

// The store's patterns; "." spans lines in them.
const QRegularExpression &pattern(const char *text)
{
    // Only three patterns, each compiled once on first use.
    static QHash<const char *, QRegularExpression> compiled;
    // Guards both lookup and insertion, as extractors on different threads may ask for the same
    // uncompiled pattern at once.
    static QMutex lock;
    QMutexLocker hold(&lock);
    // The key is the array's address, not its text, so callers must pass the named constants
    // below; an equal string elsewhere would get its own entry.
    auto it = compiled.find(text);
    if (it == compiled.end())
        it = compiled.insert(text, QRegularExpression(QString::fromLatin1(text),
                                                       QRegularExpression::DotMatchesEverythingOption));
    return *it;
}

// Group 2 is the number: a 9 and twelve more digits. Nothing is tested after them, so a longer
// digit run yields its first 13.
const char kBarcode[] = R"re((name="barcode" value=")(9\d{12}))re";
// Groups 3, 5 and 7 are the wanted values; each .{3} between them takes a quote, comma, quote.
// goDetailProductNotAge('KOR','01','9780000000002'); gives "KOR 01 9780000000002".
const char kDetailLinks[] =
    R"re((javascript:goDetailProductNotAge)(\(.)([a-zA-Z]{3})(.{3})([0-9]{1,})(.{3})([0-9]{1,13})(.{3}))re";
// The optional character takes an opening quote if there is one; without it, matching backtracks
// so that all 13 digits still land in group 2.
const char kGoProduct[] =
    R"re((parent\.goProduct\(.?)([0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]))re";

// Works only for patterns whose wanted text is group 2. Matches come in page order and repeats
// stay in; DupCheck removes those.
QStringList group2(const char *text, const QString &page)
{
    QStringList out;
    for (auto it = pattern(text).globalMatch(page); it.hasNext();)
        out << it.next().captured(2);
    return out;
}

// Accepts what fits a signed 64-bit integer, so zero and negative numbers pass too; empty text
// does not.
bool wholeNumber(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok && !text.trimmed().isEmpty();
}

} // namespace

QStringList ExtractBarcodeIsbns(const QString &page) { return group2(kBarcode, page); }

QStringList ExtractGoProductIsbns(const QString &page) { return group2(kGoProduct, page); }

QStringList ExtractKyoboDetailLinks(const QString &page)
{
    QStringList out;
    for (auto it = pattern(kDetailLinks).globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out << m.captured(3) + u' ' + m.captured(5) + u' ' + m.captured(7);
    }
    return out;
}

// The order is not that of the codes (13 stands before 11, 32 before 31), so sorting would change
// the processing order. File words can't be derived from captions either: "시/에세이" becomes "시_에세이",
// but "역사/문화" becomes "역사문화".
const QList<KyoboCategory> &kyoboCategories()
{
    static const QList<KyoboCategory> table = {
        {QStringLiteral("소설"), QStringLiteral("01"), QStringLiteral("소설")},
        {QStringLiteral("시/에세이"), QStringLiteral("03"), QStringLiteral("시_에세이")},
        {QStringLiteral("인문"), QStringLiteral("05"), QStringLiteral("인문")},
        {QStringLiteral("가정/육아"), QStringLiteral("07"), QStringLiteral("가정_육아")},
        {QStringLiteral("요리"), QStringLiteral("08"), QStringLiteral("요리")},
        {QStringLiteral("건강"), QStringLiteral("09"), QStringLiteral("건강")},
        {QStringLiteral("경제/경영"), QStringLiteral("13"), QStringLiteral("경제_경영")},
        {QStringLiteral("취미/실용/스포츠"), QStringLiteral("11"), QStringLiteral("취미_실용_스포츠")},
        {QStringLiteral("자기계발"), QStringLiteral("15"), QStringLiteral("자기계발")},
        {QStringLiteral("정치/사회"), QStringLiteral("17"), QStringLiteral("정치_사회")},
        {QStringLiteral("한국소개도서"), QStringLiteral("53"), QStringLiteral("한국소개도서")},
        {QStringLiteral("역사/문화"), QStringLiteral("19"), QStringLiteral("역사문화")},
        {QStringLiteral("종교"), QStringLiteral("21"), QStringLiteral("종교")},
        {QStringLiteral("예술/대중문화"), QStringLiteral("23"), QStringLiteral("예술_대중문화")},
        {QStringLiteral("중/고등학습"), QStringLiteral("25"), QStringLiteral("중고등학습")},
        {QStringLiteral("기술/공학"), QStringLiteral("26"), QStringLiteral("기술공학")},
        {QStringLiteral("컴퓨터/IT"), QStringLiteral("33"), QStringLiteral("컴퓨터_IT")},
        {QStringLiteral("여행/기행"), QStringLiteral("32"), QStringLiteral("여행_기행")},
        {QStringLiteral("취업/수험서"), QStringLiteral("31"), QStringLiteral("취업수험서")},
        {QStringLiteral("과학"), QStringLiteral("29"), QStringLiteral("과학")},
        {QStringLiteral("외국어"), QStringLiteral("27"), QStringLiteral("외국어")},
        {QStringLiteral("초등학습"), QStringLiteral("39"), QStringLiteral("초등학습")},
        {QStringLiteral("유아"), QStringLiteral("41"), QStringLiteral("유아")},
        {QStringLiteral("어린이(초등)"), QStringLiteral("42"), QStringLiteral("어린이(초등)")},
        {QStringLiteral("어린이영어"), QStringLiteral("45"), QStringLiteral("어린이영어")},
        {QStringLiteral("만화"), QStringLiteral("47"), QStringLiteral("만화")},
        {QStringLiteral("대학교재"), QStringLiteral("50"), QStringLiteral("대학교재")},
        {QStringLiteral("청소년"), QStringLiteral("38"), QStringLiteral("청소년")},
        {QStringLiteral("어린이전집"), QStringLiteral("51"), QStringLiteral("어린이전집")},
    };
    return table;
}

QString kyoboCategorySearchAddress(const QString &base, const QString &category, const QString &mall, int firstRow,
                                   int perPage)
{
    // The parts alternate fixed text and value, starting with fixed text; a new parameter must
    // keep that rhythm. The category goes in twice, as linkClass and as kbCategoryCd.
    return webAddress(base, {QStringLiteral("/category/search/SearchCategoryMain.jsp?linkClass="), category,
                             QStringLiteral("&mallGb="), mall, QStringLiteral("&tid=5&vPstartno="),
                             QString::number(firstRow),
                             QStringLiteral("&vPsort=DATE&vPsortid=1&vPviewCount="), QString::number(perPage),
                             QStringLiteral("&kbCategoryCd="), category});
}

QString kyoboNewProductAddress(const QString &base, const QString &code, int page)
{
    // Pages are told apart by targetPage alone; pageNumber stays 1.
    return webAddress(base, {QStringLiteral("/newproduct/newProductKorList.laf?linkClass="), code,
                             QStringLiteral("&mallGb=KOR&targetPage="), QString::number(page),
                             QStringLiteral("&sortColumn=near_date&pageNumber=1")});
}

QStringList splitListLines(const QString &text)
{
    // CR LF comes first in the alternation, otherwise each Windows line end would count as two
    // breaks and add an empty line.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(breaks);
    // Tested before trimming, and only once: "a\r\n\r\nb\r\n" gives "a", "", "b", while a last
    // line of mere spaces stays as an empty line. Empty text gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line ends it, it opens no line
    for (QString &l : lines)
        l = l.trimmed();
    return lines;
}

void writeIsbnList(const QString &path, const QStringList &lines)
{
    // The whole content is gathered before the file is touched; an empty list writes an empty
    // file.
    QByteArray bytes;
    for (const QString &l : lines) {
        cp949Append(bytes, l);
        bytes += "\r\n";
    }
    writeFileAtomically(path, bytes);
}

QStringList DupCheck(const QStringList &lines)
{
    return IsbnListTools::withoutDuplicates(lines, true);
}

// Kept lines are passed on untrimmed, but their indexes shift.
QStringList BlankDelete(const QStringList &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            out << l;
    return out;
}

// Indexes refer to the whole list, not to the batch. If `blank` edits that same list, it must keep
// the line count, or later batches would report wrong lines. linesPerStatement must be at least 1,
// since the loop advances by it. Batches already reported stay reported when a later statement
// throws.
void HeldIsbnCheck::run(const QSqlDatabase &db, const QStringList &lines,
                        const std::function<void(const QList<int> &)> &blank, int linesPerStatement)
{
    for (int from = 0; from < lines.size(); from += linesPerStatement) {
        const int to = std::min<int>(lines.size(), from + linesPerStatement);
        QHash<QString, QList<int>> byForm; // upper-cased form -> lines
        QStringList values;
        for (int i = from; i < to; ++i) {
            const QString line = lines.at(i).trimmed();
            if (line.isEmpty())
                continue;
            for (const QString &form : isbnForms(line)) {
                const QString key = form.toUpper();
                auto &list = byForm[key];
                // A form shared by several lines is bound once, while the list under it remembers
                // every line that asked.
                if (list.isEmpty())
                    values << key;
                list << i;
            }
        }
        if (values.isEmpty())
            continue;
        // The column comes back upper-cased so that each row matches a key of byForm.
        QString sql = QStringLiteral("SELECT DISTINCT UPPER(T_020_A_ISBN) FROM INFO_BOOK WHERE T_020_A_ISBN IN (");
        // Three values give ":V0, :V1, :V2"; the binding loop below must produce the same names.
        for (int v = 0; v < values.size(); ++v)
            sql += (v ? QStringLiteral(", :V") : QStringLiteral(":V")) + QString::number(v);
        sql += u')';
        SqlStatement st(db, sql);
        for (int v = 0; v < values.size(); ++v)
            st.bind(QStringLiteral(":V") + QString::number(v), values.at(v));
        st.exec();
        // A line can be found under both of its forms; the set reports it once.
        QSet<int> held;
        while (st.next())
            for (int i : byForm.value(st.value(0).toString()))
                held.insert(i);
        // The set has no defined order, so the indexes are sorted before they are handed over.
        QList<int> sorted(held.begin(), held.end());
        std::sort(sorted.begin(), sorted.end());
        if (!sorted.isEmpty())
            blank(sorted);
    }
}

QString fileNameSafe(const QString &text)
{
    QString out = text;
    // One character replaces one, backslash included, so the length stays the same.
    for (QChar &c : out)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    return out;
}

QString categoryListFileName(const QString &mallWord, const QString &heldWord, const QString &category,
                             const QString &perPage, const QString &firstPage, const QString &lastPage,
                             QString *error)
{
    // The first bad value, in this order, is the one reported; on success `error` is left
    // untouched.
    for (const QString &n : {perPage, firstPage, lastPage})
        if (!wholeNumber(n)) {
            if (error)
                *error = QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다.").arg(n);
            return QString();
        }
    // Numbers are printed from their parsed value: " 20 ", "1" and "05" end the name with
    // "20개_1p~5p.txt".
    return QStringLiteral("인터넷서점(") + mallWord + QStringLiteral(", ") + heldWord + QStringLiteral(")_")
           + fileNameSafe(category) + u'_' + QString::number(perPage.trimmed().toLongLong()) + QStringLiteral("개_")
           + QString::number(firstPage.trimmed().toLongLong()) + QStringLiteral("p~")
           + QString::number(lastPage.trimmed().toLongLong()) + QStringLiteral("p.txt");
}

QString kyoboBookSearchAddress(const QString &base, const QString &title, const QString &author,
                               const QString &publisher, bool encodeValues)
{
    const QStringList parts{QStringLiteral("/search/SearchKorbookMain.jsp?vPstrCategory=KOR&vPcondition=1&vPbookNM="),
                            title, QStringLiteral("&vPauthor="), author, QStringLiteral("&vPpubNM="), publisher};
    if (encodeValues)
        return webAddress(base, parts);
    // Joined without any encoding, so a "&" typed in a title would read as a new parameter; this
    // form is for display.
    return base + parts.join(QString());
}

} // namespace mossbank
