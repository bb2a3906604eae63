#include "supply/interleaf_sheet.h"

#include "core/string_helpers.h"
#include "platform/widgets/print_target.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace mossbank {

namespace {

QFont sheetFont(qreal pointSize)
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setPointSizeF(pointSize);
    f.setBold(true);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// One text of the sheet in the font it prints in, cut into the lines that fit the roll.
struct Fitted {
    QFont font;
    QStringList lines;
};

// The longest head of `text` (whole characters) no wider than `width`; at least one character.
qsizetype fittingHead(const QFontMetricsF &fm, const QString &text, qreal width)
{
    qsizetype n = 0;
    while (n < text.size()) {
        const qsizetype next = n + (text.at(n).isHighSurrogate() && n + 1 < text.size() ? 2 : 1);
        if (n > 0 && fm.horizontalAdvance(text.left(next)) > width)
            break;
        n = next;
    }
    return n;
}

// The text at `pointSize` when it fits `width`; else shrunk, down to kSmallest; below that it
// wraps at the smallest size, at a blank where the line has one.
Fitted fitted(const QString &text, qreal pointSize, qreal width, const QPaintDevice *device)
{
    constexpr qreal kSmallest = 9;
    // Blanks at the end take no room on paper.
    QString shown = text;
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    for (qreal size = pointSize; size >= kSmallest; size -= 0.5) {
        const QFont f = sheetFont(size);
        if (QFontMetricsF(f, device).horizontalAdvance(shown) <= width)
            return {f, {text}};
    }
    const QFont f = sheetFont(kSmallest);
    const QFontMetricsF fm(f, device);
    Fitted out{f, {}};
    QString rest = shown;
    while (!rest.isEmpty()) {
        if (fm.horizontalAdvance(rest) <= width) {
            out.lines.append(rest);
            break;
        }
        qsizetype n = fittingHead(fm, rest, width);
        const qsizetype blank = rest.left(n).lastIndexOf(QLatin1Char(' '));
        if (blank > 0 && n < rest.size() && rest.at(n) != QLatin1Char(' '))
            n = blank + 1;
        out.lines.append(rest.left(n).trimmed());
        rest = rest.mid(n);
    }
    return out;
}

// Prints top to bottom: an item starts at its place on the sheet or, when what came before
// reaches further down, just below that, so no two lines ever touch.
class SheetPen {
public:
    explicit SheetPen(QPainter &p) : m_p(p)
    {
        // The sheet is made for an 80 mm roll; a wider page keeps to that width.
        const QPaintDevice *d = p.device();
        const int roll = qRound(InterleafSheet::kRollWidthMm / 25.4 * d->logicalDpiX());
        // Glyphs on paper come out a little wider than the font's metrics say (sizes are rounded
        // to the printer's dots): a twentieth is kept spare.
        m_width = std::max(1.0, std::min(d->width(), roll) * 0.95);
    }

    // Lines of `text` from `y` down (the top of the first line), each within the roll.
    void print(int y, const QString &text, qreal pointSize)
    {
        const Fitted f = fitted(text, pointSize, m_width, m_p.device());
        m_p.setFont(f.font);
        const QFontMetrics fm(f.font, m_p.device());
        int top = std::max(y, m_bottom);
        for (const QString &line : f.lines) {
            m_p.drawText(0, top + fm.ascent(), line); // drawText takes the baseline
            top += fm.lineSpacing() + fm.height() / 8; // a thin gap: lines never touch
        }
        m_bottom = top;
    }

    // Title lines one below the other, the first at `y`.
    void printLines(int y, const QStringList &lines, qreal pointSize)
    {
        print(y, lines.value(0), pointSize);
        for (qsizetype i = 1; i < lines.size(); ++i)
            print(0, lines.at(i), pointSize);
    }

private:
    QPainter &m_p;
    qreal m_width = 1;
    int m_bottom = 0;
};

} // namespace

QStringList InterleafSheet::titleLines(const QString &title)
{
    QStringList lines;
    QString rest = title;
    while (!rest.isEmpty()) {
        QString piece = StrLeftWhole(rest, kTitleLine);
        if (piece.isEmpty()) // a pair alone cannot be shorter than two units
            piece = rest.left(2);
        lines.append(piece);
        rest.remove(0, piece.size());
    }
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

void InterleafSheet::render(QPainter &p, const InterleafContent &c, const PrintChoice::Ticks &items)
{
    p.setPen(Qt::black);
    SheetPen pen(p);
    if (items[PrintChoice::Library])
        pen.print(10, QStringLiteral("[") + c.library + QStringLiteral("]   "), 15);
    if (items[PrintChoice::AcquisitionNo])
        pen.print(80, c.acquisitionNo, 15);
    if (items[PrintChoice::Amount])
        pen.print(130, c.amount + QStringLiteral(" 부--------------"), 15);
    if (items[PrintChoice::Isbn])
        pen.print(190, c.isbn, 12);
    if (items[PrintChoice::Title])
        pen.printLines(230, titleLines(c.title), 12);
    if (items[PrintChoice::ReceivedAt])
        pen.print(300, c.receivedAt, 12);
    pen.print(600, QStringLiteral("--"), 12);
}

void InterleafSheet::print(const InterleafContent &content, const PrintChoice::Ticks &items, bool portrait)
{
    QString failure;
    std::unique_ptr<QPrinter> printer = printTarget().open(&failure);
    if (!printer)
        throw PrintFailure(failure);
    printer->setResolution(kResolution);
    printer->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(printer.get()))
        throw PrintFailure(QStringLiteral("프린터 %1 에 인쇄를 시작할 수 없습니다.")
                               .arg(printer->printerName().isEmpty() ? printer->outputFileName() : printer->printerName()));
    render(painter, content, items);
    if (!painter.end() || printer->printerState() == QPrinter::Error)
        throw PrintFailure(QStringLiteral("인쇄 작업이 실패했습니다."));
}

} // namespace mossbank
