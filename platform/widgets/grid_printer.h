#pragma once
// Prints a grid as its window shows it: the shown columns in their screen order (never the tick
// column), scaled to the page width, the header row repeated on every page; an optional title
// centred on top, the date top right and "page/pages" bottom right.
#include <QString>

class QPrinter;
class QWidget;

namespace mossbank {

class Grid;

struct GridPrintOptions {
    QString title;
    bool dateAndPages = true;
};

class GridPrinter {
public:
    // The preview dialog ("Print overview": fit to page, landscape preselected, printer choice incl. PDF
    // file) through dialogs().runModal; prints the grid's shown columns, no check column. True when printed;
    // a failure is said in a box.
    static bool print(QWidget *parent, const Grid &grid, const GridPrintOptions &options = {});
    // The pages alone onto a printer (tests, benchmarks).
    static void render(QPrinter &printer, const Grid &grid, const GridPrintOptions &options = {});
    // The printer choice's entry that writes a PDF file.
    static QString pdfChoice() { return QStringLiteral("PDF 파일"); }
};

} // namespace mossbank
