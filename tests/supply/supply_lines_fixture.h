/*
 * Seeds rows of OrderDetailMng for tests and reads back what a window prints. A test fills a
 * SeedLine and hands it to insertSeedLine, which passes the optional dates through dateOrNull and
 * returns the new row's id. Separately, printedText drives a print action through the scripted
 * dialogs into a PDF and returns its text, which lettersOnly can reduce to a form fit for
 * comparing.
 */
#pragma once
// Order lines of two companies in known states, for the stock search and order status tests. Each
// line is told apart by its "수서번호" (L1, L2, ...).
#include "platform/sql_statement.h"
#include "platform/widgets/grid_printer.h"
#include "tests/support/scripted_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace mossbank::test {

inline const QString kOwnOffice = QStringLiteral("A01");
inline const QString kOtherOffice = QStringLiteral("B02");

struct SeedLine {
    const char *tag;
    QString office;
    QString odkey, listName, isbn, title, pub, pubdate, library;
    const char *regdate = nullptr; // NULL when not given
    const char *balju = nullptr;
    const char *ipgo = nullptr;
    const char *chulgo = nullptr;
    const char *supplier1 = nullptr;
};

// A null pointer becomes a null variant of string type, so the column gets NULL and not an empty
// string.
inline QVariant dateOrNull(const char *text)
{
    return text ? QVariant(QString::fromLatin1(text)) : QVariant(QMetaType(QMetaType::QString));
}

// Each row has an odamount of 2. A given ipgo or chulgo date brings an amount of 1, so a line with
// ipgo stands at 1 of 2; without the date the amount is 0, not NULL.
inline qint64 insertSeedLine(const QSqlDatabase &db, const SeedLine &l)
{
    SqlStatement s(db, QStringLiteral(
                           "insert into OrderDetailMng (odkey, odlistname, odregdate, odisbn, odjumuncom, odbaljucom, "
                           "odsuseonum, odtitle, odauthor, odpub, odpubdate, odprice, odamount, odbalju, odipgo, "
                           "odipgoamount, odchulgo, odchulgoamount, odofficecode) values (:K, :N, :R, :I, :J, :S, :T, "
                           ":TI, '저자', :P, :PD, 15000, 2, :B, :IG, :IGA, :CG, :CGA, :O)"));
    s.bind(QStringLiteral(":K"), l.odkey)
        .bind(QStringLiteral(":N"), l.listName)
        .bind(QStringLiteral(":R"), dateOrNull(l.regdate))
        .bind(QStringLiteral(":I"), l.isbn)
        .bind(QStringLiteral(":J"), l.library)
        .bind(QStringLiteral(":S"), l.supplier1 ? QVariant(QString::fromUtf8(l.supplier1)) : QVariant(QMetaType(QMetaType::QString)))
        .bind(QStringLiteral(":T"), QString::fromLatin1(l.tag))
        .bind(QStringLiteral(":TI"), l.title)
        .bind(QStringLiteral(":P"), l.pub)
        .bind(QStringLiteral(":PD"), l.pubdate)
        .bind(QStringLiteral(":B"), dateOrNull(l.balju))
        .bind(QStringLiteral(":IG"), dateOrNull(l.ipgo))
        .bind(QStringLiteral(":IGA"), l.ipgo ? 1 : 0)
        .bind(QStringLiteral(":CG"), dateOrNull(l.chulgo))
        .bind(QStringLiteral(":CGA"), l.chulgo ? 1 : 0)
        .bind(QStringLiteral(":O"), l.office)
        .exec();
    return s.lastInsertId().toLongLong();
}

// Letters and digits only: the PDF's text of small print keeps no reliable blanks.
inline QString lettersOnly(const QString &text)
{
    // "L1, 2권" gives "L12권": Hangul counts as letters. Expected text needs the same reduction
    // before comparing.
    QString out;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// Presses a window's print action with the preview answered "PDF file" into `pdf`; the PDF's text.
template <class Press>
QString printedText(const QString &pdf, Press press)
{
    // The answer must be in place before press(), because the dialog opens while press() runs. The
    // save file answer is likewise set before the click that needs it.
    scriptedDialogs().answerModal([&](QDialog &d) {
        auto *printers = d.findChild<QComboBox *>(QStringLiteral("cmbPrinter"));
        printers->setCurrentIndex(printers->findText(GridPrinter::pdfChoice()));
        scriptedDialogs().answerSaveFile(pdf);
        d.findChild<QPushButton *>(QStringLiteral("btnPrint"))->click();
        return d.result();
    });
    press();
    QProcess p;
    // "-" sends the text to standard output; if pdftotext cannot start, the result is empty.
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace mossbank::test
