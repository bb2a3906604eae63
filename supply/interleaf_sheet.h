#pragma once
// The interleaf sheet: the slip that travels with a received book to the ordering library. One
// print job and one page per sheet, on the default printer at 180 dpi; positions are device units
// from the top-left of the printable area, each the top of its text. An item starts at its place
// or, when the lines above reach further down, right below them (lines are a font's height
// apart), and every text keeps within an 80 mm roll: shrunk, or wrapped when still too wide.
#include "supply/model/print_choice.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

class QPainter;
class QPrinter;

namespace mossbank {

struct InterleafContent {
    QString library;       // ordering library
    QString acquisitionNo; // acquisition number
    QString amount;        // ordered quantity
    QString isbn;
    QString title;
    QString receivedAt;    // the receiving cell as the sheet is printed
};

// A print job that could not be done; what() is the reason.
class PrintFailure : public std::runtime_error {
public:
    explicit PrintFailure(const QString &reason) : std::runtime_error(reason.toStdString()) {}
    QString reason() const { return QString::fromStdString(what()); }
};

class InterleafSheet {
public:
    static constexpr int kResolution = 180;
    static constexpr int kTitleLine = 10; // UTF-16 units per title line
    static constexpr double kRollWidthMm = 80;

    // The title in lines of at most ten units; a surrogate pair is never split (its line ends one
    // unit early).
    static QStringList titleLines(const QString &title);

    // The sheet onto a painter that is already active on the printer's page.
    static void render(QPainter &painter, const InterleafContent &content, const PrintChoice::Ticks &items);

    // One job on the print target: portrait for "가로방향" (`portrait`), else landscape. Throws
    // PrintFailure.
    static void print(const InterleafContent &content, const PrintChoice::Ticks &items, bool portrait);
};

} // namespace mossbank
