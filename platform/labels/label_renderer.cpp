/*
 * Turns each record of a label table into painted marks on a paged device. RenderLabels sets up
 * the page, walks the records, starts a new page when a sheet is full and hands each record to
 * DrawLabel. That picks the value of every template element, converts its box from millimetres to
 * device dots and sends it to the text or barcode routine. Both routines write what they could not
 * show into one LabelRenderReport, which callers read as a list or as a single user message.
 */
#include "platform/labels/label_renderer.h"

#include "core/string_helpers.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSet>

#include <zint.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace mossbank {

QString LabelFontFamily()
{
    return QStringLiteral("NanumGothic");
}

QList<int> LabelRenderReport::labels() const
{
    QList<int> out;
    for (const LabelProblem &p : problems)
        out << p.label;
    // std::unique only merges neighbours, so the sort has to come first: problems on labels 3, 1,
    // 3 give 1, 3.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The count is of problems while the rows are distinct labels: two problems on label 3 and one on
// label 7 read as 3 problems, rows 3, 7. Only the first 20 rows are written out, then an ellipsis.
QString LabelRenderReport::summary() const
{
    if (problems.isEmpty())
        return {};
    QStringList rows;
    const QList<int> ls = labels();
    for (int i = 0; i < ls.size() && i < 20; ++i)
        rows << QString::number(ls.at(i));
    if (ls.size() > 20)
        rows << QStringLiteral("…");
    return QStringLiteral("라벨에 표시하지 못한 값 %1건 (행: %2)").arg(problems.size()).arg(rows.join(QStringLiteral(", ")));
}

namespace {

Qt::Alignment horizontal(LabelElement::Align a)
{
    switch (a) {
    case LabelElement::Align::Center: return Qt::AlignHCenter;
    case LabelElement::Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

void drawText(QPainter &p, double dotsPerMm, const QRectF &box, const LabelElement &e, const QString &value,
              int label, LabelRenderReport &report)
{
    if (value.isEmpty())
        return;
    QFont font(LabelFontFamily());
    const Qt::Alignment align = horizontal(e.align) | Qt::AlignVCenter;
    // Points to device dots: 1 pt = 25.4 / 72 mm.
    auto fontAt = [&](double pt) {
        // Sized in pixels so the result depends on dotsPerMm alone: 10 pt at 1200 dpi is 166.67
        // dots, floored to 166. At least 1, because Qt rejects a pixel size of zero.
        font.setPixelSize(std::max(1, int(std::floor(pt * 25.4 / 72.0 * dotsPerMm))));
        return font;
    };
    // The smaller of the two sizes, so a template whose minimum exceeds its normal size still gets
    // one try at the normal size.
    const double minSize = std::min(e.minFontSize, e.fontSize);
    // Half-point steps, first fit wins: 10 down to 6 makes nine tries. With a minimum of 6.2 the
    // last try here is 6.5, and 6.2 itself is used only for the wrapped text below.
    for (double pt = e.fontSize; pt >= minSize - 1e-9; pt -= 0.5) {
        const QFontMetricsF fm(fontAt(pt), p.device());
        if (fm.horizontalAdvance(value) <= box.width() && fm.height() <= box.height()) {
            p.setFont(font);
            p.drawText(box, align | Qt::TextSingleLine, value);
            return;
        }
    }
    // Smallest size, wrapped at blanks. What still does not fit is cut off (a word at the box's
    // edge, lines below it) and listed: nothing is drawn outside the box.
    fontAt(minSize);
    p.setFont(font);
    const QFontMetricsF fm(font, p.device());
    bool cut = false;
    QStringList lines;
    QString line;
    // Greedy filling: a word joins the current line while the joined text fits, otherwise the line
    // is closed and the word starts the next one. Runs of blanks shrink to one here, unlike in the
    // single-line case.
    for (const QString &word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.horizontalAdvance(joined) <= box.width()) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        // A word wider than the box on its own loses characters from its end until it fits. It may
        // shrink to nothing; then no line is added, but the cut is still listed.
        while (!line.isEmpty() && fm.horizontalAdvance(line) > box.width()) {
            line.chop(1);
            cut = true;
        }
    }
    if (!line.isEmpty())
        lines << line;
    // The last line needs no leading below it, so n lines take n * lineSpacing - leading. With a
    // box of 100 dots, font height 30 and leading 4, (100 + 4) / 34 gives 3 lines, which take 98
    // dots; the block then starts 1 dot below the box's top. A box lower than one line gives 0 and
    // draws nothing.
    const int room = std::max(0, int(std::floor((box.height() + fm.leading()) / fm.lineSpacing())));
    if (lines.size() > room) {
        lines.resize(room);
        cut = true;
    }
    const double top = box.top() + (box.height() - lines.size() * fm.lineSpacing() + fm.leading()) / 2;
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRectF(box.left(), top + i * fm.lineSpacing(), box.width(), fm.height()),
                   horizontal(e.align) | Qt::AlignVCenter | Qt::TextSingleLine, lines.at(i));
    if (cut)
        report.problems.append({label, e.field, QStringLiteral("clipped")});
}

// Owns the libzint symbol, so each early return in drawBarcode frees it.
struct ZintSymbol {
    zint_symbol *s = ZBarcode_Create();
    ~ZintSymbol() { ZBarcode_Delete(s); }
};

void drawBarcode(QPainter &p, double dotsPerMm, const QRectF &box, const LabelElement &e, const QString &value,
                 int label, LabelRenderReport &report)
{
    if (value.isEmpty())
        return;
    ZintSymbol z;
    z.s->symbology = BARCODE_CODE128;
    z.s->output_options |= BARCODE_QUIET_ZONES;
    z.s->show_hrt = 0;
    z.s->input_mode = UNICODE_MODE; // UTF-8 in; what Latin-1 lacks is refused (error 204)
    const QByteArray data = value.toUtf8();
    const int err = ZBarcode_Encode(z.s, reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()));
    // Results below ZINT_ERROR are warnings and still draw. The vector is built only after the
    // encoding succeeded, and errtxt must be copied before z goes out of scope.
    if (err >= ZINT_ERROR || ZBarcode_Buffer_Vector(z.s, 0) >= ZINT_ERROR || !z.s->vector || !z.s->vector->rectangles) {
        report.problems.append({label, e.field, QString::fromLatin1(z.s->errtxt)});
        return;
    }
    // The vector's bars in module units: the symbol's width in modules spans from the first bar's
    // left edge to the last bar's right edge; the quiet zones make up the rest of the vector width.
    const zint_vector *v = z.s->vector;
    float left = 1e9f, right = -1e9f;
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        left = std::min(left, r->x);
        right = std::max(right, r->x + r->width);
    }
    // Vector units per module. For example, a 68-module symbol whose bars span 136 units gives 2;
    // a vector width of 176 is then 88 modules with the quiet zones.
    const double unit = double(right - left) / z.s->width;
    const int totalModules = int(std::lround(v->width / unit));
    // Rounded down so the symbol stays inside its box with equal modules: 800 dots / 88 modules
    // gives 9 dots each, 792 in all.
    const int dotsPerModule = int(std::floor(box.width() / totalModules));
    if (dotsPerModule < 1) {
        report.problems.append({label, e.field, QStringLiteral("barcode wider than its box")});
        return;
    }
    // Centres the whole symbol, then skips the left quiet zone. In the example above, 4 dots of
    // slack and 10 quiet modules of 9 dots put the first bar 94 dots from the box's left edge.
    const double x0 = std::round(box.left() + (box.width() - totalModules * dotsPerModule) / 2.0) +
                      std::lround((left - 0) / unit) * dotsPerModule;
    const double top = std::round(box.top()), height = std::floor(box.height());
    // The state must be restored afterwards: text is drawn with the pen, so a leftover NoPen would
    // make the next text elements invisible. NoPen itself keeps an outline from widening the bars.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        // Position and width are rounded to whole modules before scaling, so float noise from the
        // vector cannot make a bar a dot too wide or narrow. Bars take the box's full height, not
        // the vector's.
        const long start = std::lround((r->x - left) / unit), modules = std::lround(r->width / unit);
        p.drawRect(QRectF(x0 + start * dotsPerModule, top, modules * dotsPerModule, height));
    }
    p.restore();
    Q_UNUSED(dotsPerMm);
}

} // namespace

void DrawLabel(QPainter &painter, double dotsPerMm, const QPointF &origin, const LabelTemplate &tmpl,
               const QStringList &record, int label, const LabelAnswers &answers, LabelRenderReport &report)
{
    for (int i = 0; i < tmpl.elements.size(); ++i) {
        const LabelElement &e = tmpl.elements.at(i);
        const QRectF mm = e.box.translated(origin);
        const QRectF box(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
        QString value;
        // Answers are keyed by element index, so one answer repeats on all labels and reordering
        // elements breaks the match. A missing answer or field gives an empty value, which draws
        // nothing and is not listed as a problem.
        if (e.kind == LabelElement::Kind::Question) {
            value = answers.value(i);
        } else if (!e.field.isEmpty()) {
            const int f = LabelTable::fieldIndex(e.field);
            value = f >= 0 && f < record.size() ? record.at(f) : QString();
        } else {
            value = e.text;
        }
        if (e.kind == LabelElement::Kind::Barcode)
            drawBarcode(painter, dotsPerMm, box, e, value, label, report);
        else
            drawText(painter, dotsPerMm, box, e, value, label, report);
    }
}

LabelRenderReport RenderLabels(QPagedPaintDevice &device, const LabelTemplate &tmpl, const LabelTable &table,
                               const LabelAnswers &answers)
{
    LabelRenderReport report;
    const LabelSheet &sheet = tmpl.sheet;
    // The layout is set before the painter begins so that it already applies to the first page.
    device.setPageLayout(QPageLayout(QPageSize(QSizeF(sheet.pageWidth, sheet.pageHeight), QPageSize::Millimeter),
                                     sheet.pageWidth > sheet.pageHeight ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("the label device cannot be painted on");
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    // Guards the modulo and division below against a sheet with no columns or rows.
    const int perSheet = std::max(1, sheet.labelsPerSheet());
    report.pages = table.count() > 0 ? 1 : 0;
    for (int i = 0; i < table.count(); ++i) {
        // Breaks before a label that opens a new sheet, never after the last one: 50 labels at 24
        // per sheet break at i = 24 and 48, giving 3 pages.
        if (i > 0 && i % perSheet == 0) {
            device.newPage();
            ++report.pages;
        }
        DrawLabel(painter, dotsPerMm, sheet.cell(i % perSheet).topLeft(), tmpl, table.record(i), i + 1, answers, report);
    }
    painter.end();
    return report;
}

} // namespace mossbank
