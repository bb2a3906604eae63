#include "supply/interleaf_sheet.h"

#include "core/string_helpers.h"
#include "platform/widgets/print_target.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace mossbank {

namespace {

// drawText takes the baseline; the sheet's y is the top of the text.
void textAt(QPainter &p, int y, const QString &text)
{
    p.drawText(0, y + QFontMetrics(p.font(), p.device()).ascent(), text);
}

QFont sheetFont(int pointSize)
{
    QFont f(QStringLiteral("NanumGothic"), pointSize, QFont::Bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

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
    p.setFont(sheetFont(15));
    if (items[PrintChoice::Library])
        textAt(p, 10, QStringLiteral("[") + c.library + QStringLiteral("]   "));
    if (items[PrintChoice::AcquisitionNo])
        textAt(p, 80, c.acquisitionNo);
    if (items[PrintChoice::Amount])
        textAt(p, 130, c.amount + QStringLiteral(" 부--------------"));
    p.setFont(sheetFont(12));
    if (items[PrintChoice::Isbn])
        textAt(p, 190, c.isbn);
    if (items[PrintChoice::Title]) {
        int y = 230;
        for (const QString &line : titleLines(c.title)) {
            textAt(p, y, line);
            y += 30;
        }
    }
    if (items[PrintChoice::ReceivedAt])
        textAt(p, 300, c.receivedAt);
    textAt(p, 600, QStringLiteral("--"));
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
