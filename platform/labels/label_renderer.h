#pragma once
// Draws a label table with a template onto any paged device (PDF writer, printer): measures in mm
// turned into device dots at the device's resolution, the page size taken from the template, one
// page per full sheet. Text that does not fit its box shrinks to the element's smallest size, then
// wraps at blanks; what still does not fit is clipped to the box and listed. Barcodes come from
// libzint with quiet zones, each module a whole number of device dots; data the symbology refuses
// draws no bars and is listed.
#include "platform/labels/label_table.h"
#include "platform/labels/label_template.h"

#include <QHash>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace mossbank {

struct LabelProblem {
    int label = 0; // 1-based record of the table
    QString field;
    QString reason;
};

struct LabelRenderReport {
    int pages = 0;
    QList<LabelProblem> problems;
    // The labels with a problem, each once, ascending.
    QList<int> labels() const;
    // "라벨에 표시하지 못한 값 N건 (행: …)", or "" when every value showed.
    QString summary() const;
};

// The answers to a template's question elements, by element index.
using LabelAnswers = QHash<int, QString>;

// Sets the device's page to the template's sheet and draws every record of `table`. Throws
// std::runtime_error when the device cannot be painted on.
LabelRenderReport RenderLabels(QPagedPaintDevice &device, const LabelTemplate &tmpl, const LabelTable &table,
                               const LabelAnswers &answers = {});

// Draws one label at `origin` (mm on the page) with `dotsPerMm`; problems go to `report`.
void DrawLabel(QPainter &painter, double dotsPerMm, const QPointF &origin, const LabelTemplate &tmpl,
               const QStringList &record, int label, const LabelAnswers &answers, LabelRenderReport &report);

// The font family of label text.
QString LabelFontFamily();

} // namespace mossbank
