// Book texts: the extractor over 1,000 generated product pages of about 150 KB (all three kinds
// each), and a domestic run of 1,000 ISBNs with all four kinds ticked through the window against
// the fixture server on 127.0.0.1 (the server's own time told apart from ours, file writes in).
// The files go under TMPDIR; each is flushed to the disk before its rename, so on a busy disk the
// flushes dominate (TMPDIR=/dev/shm shows the run without them).
#include "benchmarks/bench_support.h"
#include "core/isbn.h"
#include "harvest/book_text_window.h"
#include "harvest/model/book_text_extractor.h"
#include "platform/widgets/application.h"
#include "tests/support/fixture_server.h"
#include "tests/support/sample_images.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace mossbank;

namespace {

QString isbn13(int n)
{
    return Isbn10To13(QStringLiteral("89%1").arg(n, 7, 10, QLatin1Char('0')) + u'0');
}

QString productPage(int n)
{
    // Markup around the three blocks, as a store's page has it: the blocks are a small part.
    const QString filler = QStringLiteral("<div class=\"nav\"><a href=\"/x\">메뉴 항목</a></div>\n").repeated(950);
    QString contents, intro, review;
    for (int i = 0; i < 40; ++i)
        contents += QStringLiteral("<b>%1장</b> 제목 &amp; 부제 %2<br>").arg(i).arg(n);
    for (int i = 0; i < 30; ++i)
        intro += QStringLiteral("소개 문장 %1 &#183; 이어지는 글<br>").arg(i);
    for (int i = 0; i < 30; ++i)
        review += QStringLiteral("<b>서평</b> 문장 %1<br>").arg(i);
    return filler + "<!-- *** s:목차 *** --><div>" + contents + "</div><!-- *** //e:목차 *** -->" + filler +
           "<!-- *** s:책소개 *** --><dl><dt class=\"title\">책소개</dt><dd class=\"content\">" + intro +
           "</dd></dl><!-- *** //e:책소개 *** -->" + "<!-- *** s:출판사 서평 *** -->" + review +
           "<!-- *** //e:출판사 서평 *** -->" + filler;
}

} // namespace

int main(int argc, char **argv)
{
    int count = 1000;
    if (!bench::readBenchArgs(argc, argv, "bench_book_texts", count))
        return 2;
    int qtArgc = 1;
    Application app(qtArgc, argv);
    bench::SilentDialogs silent;
    setDialogs(&silent);

    // 1. The extractor alone.
    QStringList pages;
    for (int i = 0; i < count; ++i)
        pages << productPage(i);
    qsizetype chars = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &p : pages)
        for (BookTextKind k : {BookTextKind::Contents, BookTextKind::Introduction, BookTextKind::Review})
            chars += BookTextExtractor::kyoboText(p, k).size();
    const double extractSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("Extractor: %d pages of %lld KB (UTF-8) in %.3f s (%.0f pages/s), %lld characters kept\n", count,
                (long long)(pages.first().toUtf8().size() / 1024), extractSeconds, count / extractSeconds, (long long)chars);

    // 2. A domestic run through the window.
    QTemporaryDir files;
    {
        QFile page(QDir(files.path()).filePath("page.html"));
        page.open(QIODevice::WriteOnly);
        page.write(productPage(7).toUtf8());
        QFile cover(QDir(files.path()).filePath("c.jpg"));
        cover.open(QIODevice::WriteOnly);
        cover.write(test::sampleImage("JPG", 400, 560)); // a whole cover: only those are kept
    }
    // One product page for every ISBN (any barcode), one cover route per ISBN.
    QJsonArray all = {QJsonObject{{"path", "/product/detailViewKor.laf"}, {"file", "page.html"}, {"encoding", "raw"},
                                  {"content_type", "text/html; charset=utf-8"}}};
    QStringList isbns;
    for (int i = 0; i < count; ++i) {
        const QString t = isbn13(i);
        isbns << t;
        all.append(QJsonObject{{"path", "/images/book/xlarge/" + t.right(3) + "/x" + t + ".jpg"}, {"file", "c.jpg"},
                               {"encoding", "raw"}, {"content_type", "image/jpeg"}});
    }
    test::FixtureServer server;
    if (!server.start(server.writeRoutes({{"dir", files.path()}, {"routes", all}}))) {
        std::fprintf(stderr, "fixture server did not start: %s\n", qPrintable(server.error()));
        return 1;
    }
    qputenv("MOSSBANK_URL_KYOBO", server.base().toUtf8());
    qputenv("MOSSBANK_URL_KYOBO_IMAGE", server.base().toUtf8());

    QTemporaryDir out;
    auto *w = new TfrmKyoboExtIndex;
    const char *names[] = {"1", "2", "3", "4"};
    for (int k = 0; k < 4; ++k) {
        QDir(out.path()).mkdir(names[k]);
        const auto &row = w->kindRow(0, BookTextKind(k));
        row.box->setChecked(true);
        row.folder->setText(QDir(out.path()).filePath(names[k]) + "/");
    }
    w->Memo1->setPlainText(isbns.join(u'\n'));
    QEventLoop loop;
    bool ended = false;
    QObject::connect(w, &TfrmKyoboExtIndex::runEnded, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit); // a safety limit
    timer.restart();
    w->Button3->click();
    loop.exec();
    if (!ended) {
        std::fprintf(stderr, "the run did not end\n");
        return 1;
    }
    const double runSeconds = timer.nsecsElapsed() / 1e9;
    int files_written = 0;
    for (const char *n : names)
        files_written += int(QDir(QDir(out.path()).filePath(n)).entryList(QDir::Files).size());
    double serverMs = 0;
    const QList<test::FixtureRequest> requests = server.requests();
    for (const auto &r : requests)
        serverMs += r.ms;
    std::printf("Domestic run: %d ISBNs, %lld requests, %d files in %.2f s (%.0f entries/s); server's own time %.2f s; "
                "beyond it %.2f s\n",
                count, (long long)requests.size(), files_written, runSeconds, count / runSeconds, serverMs / 1000.0,
                runSeconds - serverMs / 1000.0);
    delete w;
    setDialogs(nullptr);
    return 0;
}
