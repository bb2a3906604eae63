/*
 * Runs poppler's command-line tools and turns what they print into values a test can compare. Both
 * readers go through run, which records a test failure on a timeout or a non-zero exit and still
 * returns the output it has, so they may be matching against empty text.
 */
#include "tests/support/pdf_words.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace mossbank::test {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a function
    // returning QString cannot do.
    EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QChar(0x01));
}

QList<Word> wordsOf(const QString &pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QList<Word> out;
    int page = 0;
    // Page tags and words are matched by one pattern in document order, so a word belongs to the
    // last page tag seen before it.
    static const QRegularExpression re(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        out.append({page, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                 QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                    m.captured(5)});
    }
    return out;
}

QSizeF pdfPageSize(const QString &pdf)
{
    static const QRegularExpression re(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto m = re.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

} // namespace mossbank::test
