// The receiving dialog's rules without a server: which lines a scan lists, the print choice in its
// ini file, and the interleaf sheet printed to PDF and read back with poppler.
#include "platform/widgets/print_target.h"
#include "supply/interleaf_sheet.h"
#include "supply/model/print_choice.h"
#include "supply/model/receiving_matcher.h"
#include "tests/support/pdf_words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace mossbank;

namespace {

OrderLine lineOf(const QString &isbn, bool received = false, bool urgent = false)
{
    OrderLine l;
    l.isbn = isbn;
    l.scanKey = ReceivingMatcher::keyOf(isbn);
    if (received)
        l.received = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    if (urgent)
        l.emergency = QStringLiteral("긴급");
    return l;
}

QList<quint64> listed(const QString &scan, const QList<OrderLine> &lines, bool withReceived = false)
{
    QList<quint64> ids;
    for (int i = 0; i < lines.size(); ++i)
        ids.append(quint64(i + 1));
    return ReceivingMatcher::listing(scan, ids, [&](quint64 id) { return &lines.at(int(id) - 1); }, withReceived);
}

} // namespace

TEST(ReceivingMatcher, ScanFindsEitherFormOfTheStoredIsbn)
{
    const struct {
        const char *stored;
        const char *scan;
        bool found;
    } cases[] = {
        {"9788936433598", "8936433598", true},        // 13 stored, 10 scanned
        {"8936433598", "9788936433598", true},        // 10 stored, EAN-13 scanned
        {"9781119012184", "111901218X", true},        // an English-group 978 book
        {"111901218X", "9781119012184", true},
        {"978-89-364-3359-8", "9788936433598", true}, // hyphens stored
        {"9788936433598", "978-89-364-3359-8", true}, // hyphens typed
        {"080442957X", "080442957x", true},           // "x" of an ISBN-10
        {"080442957X", "9780804429573", true},
        {"9788936433598", "978893643359851000", true}, // EAN + 5 price add-on
        {"9788936433598", "978893643359812", true},    // EAN + 2
        {"9788936433598", "9788936433590", false},     // wrong check digit
        {"8936433598", "9788936433590", false},
        {"9788936433598", "", false},
        {"9788936433598", "0", false},
        {"0", "0", false},
        {"", "", false},
        {"ABC-123", "ABC-123", true},  // a code that is no ISBN matches only itself
        {"ABC-123", "ABC123", true},   // (hyphens never count)
        {"ABC-123", "abc-123", false},
        {"9788936433598", " \t9788936433598\r\n", true}, // a scanner's blanks and control characters
        {"9788936433598", "9788936433598\x1d", true},
    };
    for (const auto &c : cases) {
        const QList<OrderLine> lines{lineOf(QString::fromUtf8(c.stored))};
        EXPECT_EQ(listed(QString::fromUtf8(c.scan), lines).size(), c.found ? 1 : 0) << c.stored << " <- " << c.scan;
    }
}

TEST(ReceivingMatcher, ListsInGridOrderAndReceivedOnlyWhenAsked)
{
    const QList<OrderLine> lines{lineOf("9788936433598", true), lineOf("8936433598"), lineOf("9791155810000"),
                                     lineOf("978-89-364-3359-8")};
    EXPECT_EQ(listed("8936433598", lines), (QList<quint64>{2, 4}));
    EXPECT_EQ(listed("8936433598", lines, true), (QList<quint64>{1, 2, 4}));
    // A row without data (gone under the dialog) is never listed.
    const QList<quint64> ids{7, 2};
    EXPECT_EQ(ReceivingMatcher::listing("8936433598", ids,
                                        [&](quint64 id) { return id == 2 ? &lines.at(1) : nullptr; }, false),
              (QList<quint64>{2}));
}

TEST(ReceivingMatcher, PreTicksTheFirstOrTheFirstUrgentLineOfTheOwnCompany)
{
    OrderLine plain = lineOf("1"), urgent = lineOf("1", false, true);
    plain.officeCode = urgent.officeCode = QStringLiteral("A01");
    OrderLine theirs = plain, theirsUrgent = urgent;
    theirs.officeCode = theirsUrgent.officeCode = QStringLiteral("B02");
    const struct {
        QList<const OrderLine *> listed;
        bool urgentFirst;
        int expected;
    } cases[] = {
        {{}, false, -1},
        {{}, true, -1},
        {{&plain, &urgent, &urgent}, false, 0},
        {{&plain, &urgent, &urgent}, true, 1},
        {{&plain, &plain}, true, 0},
        {{&urgent, &plain}, true, 0},
        // A master user lists other companies' lines: the own company's line is ticked first.
        {{&theirs, &plain}, false, 1},
        {{&theirsUrgent, &plain, &urgent}, true, 2},
        {{&theirsUrgent, &plain}, true, 1},
        {{&theirs, &theirsUrgent}, true, 1}, // no own line: the rule as before
        {{&theirs, &theirsUrgent}, false, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReceivingMatcher::preTick(c.listed, c.urgentFirst, QStringLiteral("A01")), c.expected);
}

// ---------------------------------------------------------------- print choice

TEST(PrintChoice, StoredValueOnlyAddsTicks)
{
    using T = PrintChoice::Ticks;
    const struct {
        const char *value;
        T before;
        T after;
    } cases[] = {
        {"", T{}, T{true, true, true, true, true, false}},
        {"Y|Y|Y|Y|Y|Y|", T{}, T{true, true, true, true, true, true}},
        {"N|N|N|Y|N|N|", T{}, T{false, false, false, true, false, false}},
        {"Y|N|", T{}, T{true, false, false, false, false, false}},               // fewer pieces
        {"N|N|N|N|N|Y|Y|Y|", T{}, T{false, false, false, false, false, true}},   // extra pieces
        {"y|YES|Y |1|Y|N|", T{}, T{false, false, false, false, true, false}},   // only "Y" ticks
        {"Y||Y|", T{}, T{true, true, false, false, false, false}},               // empty pieces dropped
        {"N|N|N|N|N|N|", T{true, false, false, false, false, true}, T{true, false, false, false, false, true}},
        {"", T{false, false, false, false, false, true}, T{true, true, true, true, true, true}},
    };
    for (const auto &c : cases) {
        T ticks = c.before;
        PrintChoice::applyValue(QString::fromUtf8(c.value), ticks);
        EXPECT_EQ(ticks, c.after) << c.value;
    }
    EXPECT_EQ(PrintChoice::valueOf(T{true, false, true, false, false, true}), QStringLiteral("Y|N|Y|N|N|Y|"));
}

TEST(PrintChoice, SavesBesideTheProgramAndSaysWhyItCannot)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Mossbank_MARC.ini"));
    const PrintChoice choice(ini);
    EXPECT_EQ(choice.storedValue(), QString()); // no file: the defaults
    EXPECT_EQ(choice.save({false, true, false, false, true, true}), QString());
    EXPECT_EQ(PrintChoice(ini).storedValue(), QStringLiteral("N|Y|N|N|Y|Y|"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[GPRINT]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("printCnt=N|Y|N|N|Y|Y|"))) << text.toStdString();
    f.close();

    // An odd file: unknown lines and a value of another kind read as the defaults or as themselves.
    QFile odd(dir.filePath(QStringLiteral("odd.ini")));
    ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
    odd.write("garbage without section\n[GPRINT]\nprintCnt=Y,N\n");
    odd.close();
    PrintChoice::Ticks t{};
    PrintChoice(odd.fileName()).apply(t);
    EXPECT_EQ(t, (PrintChoice::Ticks{})); // "Y,N" is one piece, not "Y"

    // A file that cannot be written: a read-only folder (a user's), or a folder standing where the file
    // should be (refused to every user, root too).
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString inLocked = locked + QStringLiteral("/Mossbank_MARC.ini");
    if (!QFileInfo(locked).isWritable()) {
        const QString reason = PrintChoice(inLocked).save({true, false, false, false, false, false});
        EXPECT_TRUE(reason.contains(QStringLiteral("Mossbank_MARC.ini"))) << reason.toStdString();
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString blocked = dir.filePath(QStringLiteral("blocked/Mossbank_MARC.ini"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    const QString reason = PrintChoice(blocked).save({true, false, false, false, false, false});
    EXPECT_TRUE(reason.contains(QStringLiteral("Mossbank_MARC.ini"))) << reason.toStdString();
}

// ---------------------------------------------------------------- interleaf sheet

#include "tests/supply/pdf_jobs.h"

namespace {

const double kMarginPt = test::PdfJobs::kMarginMm * 72 / 25.4;
double topOf(int y) { return kMarginPt + y * 72.0 / InterleafSheet::kResolution; }

InterleafContent hangulSheet()
{
    return {QStringLiteral("한빛도서관"), QStringLiteral("EM0001234"), QStringLiteral("3"), QStringLiteral("9788936433598"),
            QStringLiteral("채식주의자 한강 장편소설 개정판"), QStringLiteral("2026-12-12 10:20:30")};
}

// The words of a one-page PDF. Poppler joins words whose blank is narrow ("3 부" reads "3부").
QList<test::Word> sheetWords(const QString &pdf)
{
    const QList<test::Word> words = test::wordsOf(pdf);
    for (const test::Word &w : words)
        EXPECT_EQ(w.page, 1);
    return words;
}

const test::Word *find(const QList<test::Word> &words, const QString &text)
{
    for (const test::Word &w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

QString dump(const QList<test::Word> &words)
{
    QStringList out;
    for (const test::Word &w : words)
        out << QStringLiteral("%1@%2,%3").arg(w.text).arg(w.box.left()).arg(w.box.top());
    return out.join(QLatin1String(" | "));
}

} // namespace

TEST(InterleafSheet, TitlesAreCutIntoTenUnitLines)
{
    const QString pair = QString::fromUcs4(U"\U00020000"); // one character, two UTF-16 units
    const struct {
        QString title;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("가나다라마바사아자차"), {QStringLiteral("가나다라마바사아자차")}},
        {QStringLiteral("가나다라마바사아자차카"), {QStringLiteral("가나다라마바사아자차"), QStringLiteral("카")}},
        {QString(20, QLatin1Char('a')), {QString(10, QLatin1Char('a')), QString(10, QLatin1Char('a'))}},
        {QString(25, QLatin1Char('b')), {QString(10, QLatin1Char('b')), QString(10, QLatin1Char('b')), QString(5, QLatin1Char('b'))}},
        // A pair at units 10-11 goes whole to the second line.
        {QString(9, QLatin1Char('c')) + pair + QStringLiteral("d"), {QString(9, QLatin1Char('c')), pair + QStringLiteral("d")}},
        {QString(8, QLatin1Char('c')) + pair + QStringLiteral("d"), {QString(8, QLatin1Char('c')) + pair, QStringLiteral("d")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InterleafSheet::titleLines(c.title), c.lines) << c.title.toStdString();
}

TEST(InterleafSheet, PrintsTheChosenItemsAtTheirPlaces)
{
    test::PdfJobs jobs;
    const PrintChoice::Ticks all{true, true, true, true, true, true};
    InterleafSheet::print(hangulSheet(), all, true);
    ASSERT_EQ(jobs.files.size(), 1);
    const QList<test::Word> words = sheetWords(jobs.files.at(0));
    // y: the item's place, where it starts unless the line above reaches further down; 0 for a
    // title line that follows the one before.
    const struct {
        const char *text;
        int y;
    } expected[] = {
        {"[한빛도서관]", 10}, {"EM0001234", 80}, {"3부--------------", 130}, {"9788936433598", 190},
        {"채식주의자한강장", 230}, {"편소설개정판", 0}, {"2026-12-1210:20:30", 300}, {"--", 600},
    };
    const test::Word *above = nullptr;
    for (const auto &e : expected) {
        const test::Word *w = find(words, QString::fromUtf8(e.text));
        ASSERT_NE(w, nullptr) << e.text << " in " << dump(words).toStdString();
        if (above) {
            // Lines never touch, and a line follows the one above closely.
            EXPECT_GE(w->box.top(), above->box.bottom() - 0.25) << e.text << " in " << dump(words).toStdString();
            if (e.y == 0)
                EXPECT_LT(w->box.top(), above->box.bottom() + above->box.height() / 2) << e.text;
        }
        if (e.y > 0 && (!above || above->box.bottom() <= topOf(e.y)))
            EXPECT_NEAR(w->box.top(), topOf(e.y), 1.0) << e.text;
        above = w;
    }
    // Each item starts at the left edge of the printable area.
    for (const auto &e : expected)
        EXPECT_NEAR(find(words, QString::fromUtf8(e.text))->box.left(), kMarginPt, 1.0) << e.text;
    // The first three items are larger than the last three.
    EXPECT_GT(find(words, QStringLiteral("EM0001234"))->box.height(), find(words, QStringLiteral("9788936433598"))->box.height());
    EXPECT_EQ(words.size(), int(std::size(expected)));
}

TEST(InterleafSheet, LongNamesAndTitlesStayApartAndOnTheRoll)
{
    const double rollRight = kMarginPt + InterleafSheet::kRollWidthMm * 72 / 25.4;
    const struct {
        const char *what;
        QString library, title;
    } cases[] = {
        {"a 24-character name, a 21-character title",
         QStringLiteral("서울특별시강남구교육지원청부설어린이열람실도서관"), QString(21, QChar(0xAC00))},
        {"a name too long to shrink, with blanks", QStringLiteral("경기도 남양주시 진접읍 부평리 오남호수 작은도서관 어린이 열람실 분관 제2자료실"),
         QStringLiteral("가나다라마바사아자차카타파하")},
        {"a name too long to shrink, without blanks", QString(60, QChar(0xB098)), QStringLiteral("짧은 서명")},
        {"a 35-character title", QStringLiteral("한빛도서관"), QString(35, QChar(0xB2E4))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        test::PdfJobs jobs;
        InterleafContent content = hangulSheet();
        content.library = c.library;
        content.title = c.title;
        InterleafSheet::print(content, {true, true, true, true, true, true}, true);
        ASSERT_EQ(jobs.files.size(), 1);
        const QList<test::Word> words = sheetWords(jobs.files.at(0));
        // Lines top to bottom (words of one line share their top), each below the one before.
        QList<QRectF> lines;
        for (const test::Word &w : words) {
            EXPECT_LE(w.box.right(), rollRight + 0.5) << w.text.toStdString() << " past the roll";
            if (!lines.isEmpty() && qAbs(lines.last().top() - w.box.top()) < 0.5)
                lines.last() = lines.last().united(w.box);
            else
                lines.append(w.box);
        }
        for (qsizetype i = 1; i < lines.size(); ++i)
            EXPECT_GE(lines.at(i).top(), lines.at(i - 1).bottom() - 0.25) << "line " << i << " in " << dump(words).toStdString();
        // The whole name is printed, before the acquisition number; the receipt date after the title.
        QString name;
        int at = 0;
        for (; at < words.size() && words.at(at).text != QStringLiteral("EM0001234"); ++at)
            name += words.at(at).text;
        EXPECT_EQ(name, QStringLiteral("[") + QString(c.library).remove(QLatin1Char(' ')) + QStringLiteral("]"));
        QString title;
        int dateAt = int(words.size());
        for (int i = at + 3; i < words.size(); ++i) {
            if (words.at(i).text == QStringLiteral("2026-12-1210:20:30")) {
                dateAt = i;
                break;
            }
            title += words.at(i).text;
        }
        EXPECT_EQ(title, QString(c.title).remove(QLatin1Char(' ')));
        ASSERT_LT(dateAt, words.size()) << dump(words).toStdString();
        EXPECT_EQ(words.last().text, QStringLiteral("--"));
    }
}

TEST(InterleafSheet, OnlyTheTickedItemsAndTheEndMark)
{
    test::PdfJobs jobs;
    InterleafSheet::print(hangulSheet(), {false, false, false, true, false, false}, true);
    InterleafSheet::print(hangulSheet(), {false, false, false, false, false, true}, true);
    ASSERT_EQ(jobs.files.size(), 2);
    QStringList texts;
    for (const test::Word &w : sheetWords(jobs.files.at(0)))
        texts << w.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("9788936433598"), QStringLiteral("--")}));
    texts.clear();
    for (const test::Word &w : sheetWords(jobs.files.at(1)))
        texts << w.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("2026-12-1210:20:30"), QStringLiteral("--")}));
}

TEST(InterleafSheet, OrientationAndTitleLinesOnPaper)
{
    test::PdfJobs jobs;
    InterleafContent c = hangulSheet();
    c.title = QString(25, QChar(0xAC00)); // 25 Hangul characters: three lines
    const PrintChoice::Ticks titleOnly{false, false, false, false, true, false};
    InterleafSheet::print(c, titleOnly, true);  // "가로방향": portrait
    InterleafSheet::print(c, titleOnly, false); // "세로방향": landscape
    ASSERT_EQ(jobs.files.size(), 2);
    const QSizeF portrait = test::pdfPageSize(jobs.files.at(0)), landscape = test::pdfPageSize(jobs.files.at(1));
    EXPECT_LT(portrait.width(), portrait.height());
    EXPECT_GT(landscape.width(), landscape.height());
    for (const QString &pdf : jobs.files) {
        const QList<test::Word> words = sheetWords(pdf);
        ASSERT_EQ(words.size(), 4);
        // The first line at its place, each further one a line's height below: they never touch.
        EXPECT_NEAR(words.at(0).box.top(), topOf(230), 1.0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(words.at(i).text, QString(i < 2 ? 10 : 5, QChar(0xAC00)));
            if (i > 0) {
                EXPECT_GE(words.at(i).box.top(), words.at(i - 1).box.bottom() - 0.25);
                EXPECT_LT(words.at(i).box.top(), words.at(i - 1).box.bottom() + words.at(i - 1).box.height() / 2);
            }
        }
    }
}

TEST(InterleafSheet, MissingPrinterFailsWithItsReason)
{
    test::PdfJobs jobs;
    jobs.missing = true;
    try {
        InterleafSheet::print(hangulSheet(), {true, true, true, true, true, true}, true);
        FAIL() << "printed without a printer";
    } catch (const PrintFailure &e) {
        EXPECT_EQ(e.reason(), QStringLiteral("기본 프린터가 없습니다."));
    }
}
