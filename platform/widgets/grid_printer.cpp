/*
 * Paints a grid's visible columns and data rows onto the pages of a QPrinter, and wraps that in a
 * modal preview dialog. The preview and the real job go through the same render(), so both share
 * one layout and differ only in the printer passed in. render() reports trouble by throwing; the
 * dialog ignores it while previewing and turns it into a message box when printing. Grid row
 * numbers count the header as row 0, so data starts at 1 and the model or view row is one less.
 */
#include "platform/widgets/grid_printer.h"

#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace mossbank {

namespace {

// Keeps the logical index, because cell texts, headings and alignment are looked up by it even
// after the user has moved columns.
struct PrintColumn {
    int logical;
    double width; // in screen pixels of the grid
};

// The columns as the user sees them: screen order, hidden and zero-width ones left out, and
// never the tick column.
QList<PrintColumn> shownColumns(const Grid &grid)
{
    QList<PrintColumn> cols;
    const QHeaderView *header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        // Walking visual positions and mapping each to its logical index gives the order on
        // screen. The tick column is recognised by logical index 0, so it is left out wherever it
        // has been moved.
        const int col = header->logicalIndex(visual);
        if (col < 0 || grid.isColumnHidden(col) || (col == 0 && grid.hasCheckColumn()))
            continue;
        const int width = grid.columnWidth(col);
        if (width > 0)
            cols.append({col, double(width)});
    }
    return cols;
}

// Data rows not hidden by a filter, as shown.
QList<int> shownRows(const Grid &grid)
{
    QList<int> rows;
    rows.reserve(grid.rowCount());
    // With a rowCount() of 4 this tests view rows 0 to 2 and returns grid rows 1 to 3.
    for (int row = 1; row < grid.rowCount(); ++row)
        if (!grid.isRowHidden(row - 1))
            rows.append(row);
    return rows;
}

// Takes only the horizontal part of the model's alignment and centres vertically. A missing value,
// or one with vertical flags alone, falls back to left.
Qt::Alignment cellAlignment(const Grid &grid, int row, int col)
{
    const QVariant a = grid.model()->data(grid.model()->index(row - 1, col), Qt::TextAlignmentRole);
    const Qt::Alignment horizontal = a.isValid() ? Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
    return (horizontal.toInt() ? horizontal : Qt::Alignment(Qt::AlignLeft)) | Qt::AlignVCenter;
}

// Keeps a reference to the grid but a copy of the options, so the grid must outlive the dialog.
// Each preview repaint reads the grid again.
class GridPrintDialog : public QDialog {
public:
    GridPrintDialog(const Grid &grid, const GridPrintOptions &options, QWidget *parent)
        : QDialog(parent), m_grid(grid), m_options(options)
    {
        setObjectName(QStringLiteral("dlgGridPrint"));
        setWindowTitle(QStringLiteral("Print overview"));
        resize(1000, 720);
        m_previewPrinter.setOutputFormat(QPrinter::PdfFormat); // the preview never needs a printer
        m_previewPrinter.setPageOrientation(QPageLayout::Landscape);
        m_preview = new QPrintPreviewWidget(&m_previewPrinter, this);
        m_preview->setObjectName(QStringLiteral("GridPreview"));
        m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
        // Runs on each preview rebuild. The exception is caught here because it must not travel
        // out through Qt's signal delivery.
        connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
            try {
                GridPrinter::render(*printer, m_grid, m_options);
            } catch (const std::exception &) {
                // the preview stays empty; printing says what failed
            }
        });

        auto *bar = new QHBoxLayout;
        // Adds to the bar at once, so the order of the calls is the order on screen.
        auto button = [&](const char *name, const QString &text) {
            auto *b = new QPushButton(text, this);
            b->setObjectName(QString::fromLatin1(name));
            bar->addWidget(b);
            return b;
        };
        QPushButton *prev = button("btnPrevPage", QStringLiteral("◀"));
        QPushButton *next = button("btnNextPage", QStringLiteral("▶"));
        m_pages = new QLabel(this);
        m_pages->setObjectName(QStringLiteral("lblPages"));
        bar->addWidget(m_pages);
        auto *orientation = new QGroupBox(QStringLiteral("용지방향"), this);
        auto *ol = new QHBoxLayout(orientation);
        m_landscape = new QRadioButton(QStringLiteral("가로"), orientation);
        m_landscape->setObjectName(QStringLiteral("rbLandscape"));
        auto *portrait = new QRadioButton(QStringLiteral("세로"), orientation);
        portrait->setObjectName(QStringLiteral("rbPortrait"));
        // Matches the landscape set on the preview printer above. It is checked before toggled is
        // connected, so building the dialog triggers no extra preview update.
        m_landscape->setChecked(true);
        ol->addWidget(m_landscape);
        ol->addWidget(portrait);
        bar->addWidget(orientation);
        bar->addStretch(1);
        m_printers = new QComboBox(this);
        m_printers->setObjectName(QStringLiteral("cmbPrinter"));
        m_printers->addItems(QPrinterInfo::availablePrinterNames());
        // The PDF entry goes in last so that count() - 1 finds it. With two printers and no
        // default, the index becomes 2, the PDF entry; a default name not in the list ends there
        // too.
        m_printers->addItem(GridPrinter::pdfChoice());
        const QString byDefault = QPrinterInfo::defaultPrinterName();
        const int defaultIndex = byDefault.isEmpty() ? -1 : m_printers->findText(byDefault);
        m_printers->setCurrentIndex(defaultIndex < 0 ? m_printers->count() - 1 : defaultIndex);
        bar->addWidget(m_printers);
        QPushButton *print = button("btnPrint", QStringLiteral("인쇄"));
        QPushButton *close = button("btnClose", QStringLiteral("닫기"));

        auto *layout = new QVBoxLayout(this);
        layout->addLayout(bar);
        layout->addWidget(m_preview, 1);

        connect(m_preview, &QPrintPreviewWidget::previewChanged, this, [this] {
            m_pages->setText(QStringLiteral("%1 / %2").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
        });
        // The widget ignores page numbers outside its range, so neither button needs a check at
        // the first or last page.
        connect(prev, &QPushButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
        connect(next, &QPushButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
        // The two radio buttons exclude each other within their group box, so this one signal
        // covers both choices. The orientation has to be set before updatePreview(), which asks
        // for the pages again.
        connect(m_landscape, &QRadioButton::toggled, this, [this](bool on) {
            m_previewPrinter.setPageOrientation(on ? QPageLayout::Landscape : QPageLayout::Portrait);
            m_preview->updatePreview();
        });
        // A cancelled file dialog or a failed job leaves the dialog open for another try.
        connect(print, &QPushButton::clicked, this, [this] {
            if (printNow())
                accept();
        });
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
    }

    bool printed() const { return m_printed; }

private:
    QPageLayout::Orientation orientation() const
    {
        return m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    }

    // Turns an exception from render() into its text; an empty string means success.
    static QString renderTo(QPrinter &printer, const Grid &grid, const GridPrintOptions &options)
    {
        try {
            GridPrinter::render(printer, grid, options);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // Builds a fresh printer for the job, taking only the orientation from the dialog. Returns
    // false without a message when the user cancels the file dialog, and with one when rendering
    // fails.
    bool printNow()
    {
        QString failure;
        if (m_printers->currentText() == GridPrinter::pdfChoice()) {
            QString path = dialogs().saveFile(this, QStringLiteral("PDF 저장"), QString(), QStringLiteral("PDF (*.pdf)"));
            if (path.isEmpty())
                return false;
            // "list" becomes "list.pdf", while a name that already has a suffix, such as
            // "list.txt", is kept.
            if (QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".pdf");
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setCreator(QStringLiteral("Mossbank MARC"));
            printer.setPageOrientation(orientation());
            failure = renderTo(printer, m_grid, m_options);
            if (!failure.isEmpty())
                failure = path + QLatin1Char('\n') + failure;
        } else {
            QPrinter printer(QPrinterInfo::printerInfo(m_printers->currentText()), QPrinter::HighResolution);
            printer.setPageOrientation(orientation());
            failure = renderTo(printer, m_grid, m_options);
        }
        if (!failure.isEmpty()) {
            dialogs().message(this, QStringLiteral("인쇄하지 못했습니다.\n%1").arg(failure), Dialogs::Warning);
            return false;
        }
        m_printed = true;
        return true;
    }

    const Grid &m_grid;
    GridPrintOptions m_options;
    QPrinter m_previewPrinter{QPrinter::HighResolution};
    QPrintPreviewWidget *m_preview = nullptr;
    QRadioButton *m_landscape = nullptr;
    QComboBox *m_printers = nullptr;
    QLabel *m_pages = nullptr;
    bool m_printed = false;
};

} // namespace

bool GridPrinter::print(QWidget *parent, const Grid &grid, const GridPrintOptions &options)
{
    GridPrintDialog dialog(grid, options, parent);
    dialogs().runModal(dialog);
    // Success is read from the dialog's own flag, which is set only after a job has rendered
    // without an exception.
    return dialog.printed();
}

// Measures everything first, then paints page by page. Lengths are in printer pixels, with the
// origin at the top left of the printable area.
void GridPrinter::render(QPrinter &printer, const Grid &grid, const GridPrintOptions &options)
{
    const QList<PrintColumn> cols = shownColumns(grid);
    const QList<int> rows = shownRows(grid);
    QPainter p;
    // The output file name tells the two cases apart: it is empty when printing to a device.
    if (!p.begin(&printer))
        throw std::runtime_error(printer.outputFileName().isEmpty() ? "the printer could not be opened"
                                                                    : "the file could not be written");
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    // Printer pixels per point: at 1200 dpi this is 16.67, so the 16 point title is 267 pixels
    // high.
    const double pt = printer.resolution() / 72.0;
    auto font = [&](double pixels, bool bold) {
        QFont f = grid.font();
        // Sized in pixels to fit the printer's resolution; at least 1, as Qt rejects a pixel size
        // of 0.
        f.setPixelSize(qMax(1, qRound(pixels)));
        f.setBold(bold);
        return f;
    };
    const QFont titleFont = font(16 * pt, true);
    const QFont smallFont = font(8 * pt, false);
    const double smallHeight = QFontMetricsF(smallFont, &printer).height();
    const double titleHeight = options.title.isEmpty() ? 0 : QFontMetricsF(titleFont, &printer).height() * 1.5;
    // Title and date share one band, as high as the taller of them. With neither, it is 0 and the
    // table starts at the top edge.
    const double band = qMax(titleHeight, options.dateAndPages ? smallHeight * 1.5 : 0.0);
    const double tableTop = band > 0 ? band + 4 * pt : 0;
    const double tableBottom = page.height() - (options.dateAndPages ? smallHeight * 1.5 : 0);

    // Fit to the page width; a narrow grid is not blown up past a readable size.
    double gridWidth = 0;
    for (const PrintColumn &c : cols)
        gridWidth += c.width;
    // Printer pixels per screen pixel, at most one point each. On a page 12000 pixels wide at 1200
    // dpi, a 1000 pixel grid gets 12, while a 400 pixel grid would get 30 and is held at 16.67. No
    // columns gives pt and avoids dividing by zero.
    const double scale = gridWidth > 0 ? qMin(page.width() / gridWidth, 1.0 * pt) : pt;
    const double rowHeight = qMax(grid.rowHeight(), 16) * scale;
    const QFont cellFont = font(rowHeight * 0.55, false);
    const QFont headFont = font(rowHeight * 0.55, true);
    const double pad = 3 * scale;
    // One row height is taken off for the repeated header. A table area of 1000 with rows of 30
    // gives 970 / 30, so 32 rows; the minimum of 1 keeps the division below valid.
    const int perPage = qMax(1, int(std::floor((tableBottom - tableTop - rowHeight) / rowHeight)));
    // Rounds up: 65 rows at 32 per page make 3 pages. No rows still make one page, with the header
    // alone.
    const int pageCount = qMax(1, int((rows.size() + perPage - 1) / perPage));
    const QString date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QStringList heads = grid.headerTexts();
    // Width 0 is a cosmetic pen: one device pixel whatever the scale.
    const QPen line(QColor(0x80, 0x80, 0x80), 0);

    // Draws one row with the painter's current font, so the caller sets that first. textOf and
    // alignOf receive logical columns; an invalid fill colour leaves the paper bare. Text too long
    // for its padded box ends in an ellipsis.
    auto drawRow = [&](double y, auto textOf, auto alignOf, const QColor &fill) {
        double x = 0;
        for (const PrintColumn &c : cols) {
            const QRectF box(x, y, c.width * scale, rowHeight);
            if (fill.isValid())
                p.fillRect(box, fill);
            p.setPen(line);
            p.drawRect(box);
            p.setPen(Qt::black);
            const QRectF inner = box.adjusted(pad, 0, -pad, 0);
            const QString text = p.fontMetrics().elidedText(textOf(c.logical), Qt::ElideRight, int(inner.width()));
            p.drawText(inner, int(alignOf(c.logical)), text);
            x += c.width * scale;
        }
    };

    for (int n = 0; n < pageCount; ++n) {
        // begin() has already opened the first page, so newPage() is only for the later ones.
        if (n > 0 && !printer.newPage())
            throw std::runtime_error("a new page could not be started");
        if (!options.title.isEmpty()) {
            p.setFont(titleFont);
            p.setPen(Qt::black);
            p.drawText(QRectF(0, 0, page.width(), titleHeight), Qt::AlignHCenter | Qt::AlignVCenter, options.title);
        }
        if (options.dateAndPages) {
            p.setFont(smallFont);
            p.setPen(Qt::black);
            p.drawText(QRectF(0, 0, page.width(), band), Qt::AlignRight | Qt::AlignVCenter, date);
            p.drawText(QRectF(0, page.height() - smallHeight, page.width(), smallHeight), Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("%1/%2").arg(n + 1).arg(pageCount));
        }
        p.setFont(headFont);
        // value() gives an empty heading when the list is shorter than the column index.
        drawRow(tableTop, [&](int col) { return heads.value(col); },
                [](int) { return Qt::AlignHCenter | Qt::AlignVCenter; }, QColor(0xe8, 0xe8, 0xe8));
        p.setFont(cellFont);
        double y = tableTop + rowHeight;
        // Stops the last page at the final row: with 65 rows and 32 per page, page index 2 draws
        // only index 64.
        const int end = qMin(int(rows.size()), (n + 1) * perPage);
        for (int i = n * perPage; i < end; ++i) {
            const int row = rows.at(i);
            drawRow(y, [&](int col) { return grid.cell(col, row); },
                    [&](int col) { return cellAlignment(grid, row, col); }, grid.rowColor(row));
            y += rowHeight;
        }
    }
    // Ends the job before its state is read, so an error raised while finishing is also reported.
    p.end();
    if (printer.printerState() == QPrinter::Error)
        throw std::runtime_error("the printer reported an error");
}

} // namespace mossbank
