#pragma once
// Reading printed PDFs back with poppler: a tool's standard output (the test fails when the tool
// does), and every word with its box in points, page by page. U+0001 (poppler's mark for a glyph
// it cannot map) is dropped.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace mossbank::test {

QString run(const QString &program, const QStringList &args);

struct Word {
    int page;   // from 1
    QRectF box; // points
    QString text;
};

QList<Word> wordsOf(const QString &pdf);

// The first page's size in points (pdfinfo); invalid when it cannot be read.
QSizeF pdfPageSize(const QString &pdf);

} // namespace mossbank::test
