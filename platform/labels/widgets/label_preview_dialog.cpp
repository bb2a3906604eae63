/*
 * Shows labels on screen before printing and lets the user edit the sheet's measures. The preview,
 * the PDF export and the printer all go through RenderLabels with the same template, table and
 * answers, so they differ only in the device painted on. Print chooses between PDF and printer
 * from the combo box, leaves the outcome in m_report and warns about values that did not show. The
 * properties dialog is separate: it fills spin boxes from a LabelSheet, and apply() writes them to
 * m_sheet when OK is pressed.
 */
#include "platform/labels/widgets/label_preview_dialog.h"

#include "platform/widgets/dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace mossbank {

LabelPreviewDialog::LabelPreviewDialog(const LabelTemplate &tmpl, const LabelTable &table, const LabelAnswers &answers,
                                       QWidget *parent)
    : QDialog(parent), m_template(tmpl), m_table(table), m_answers(answers)
{
    setObjectName(QStringLiteral("dlgLabelPreview"));
    setWindowTitle(QStringLiteral("인쇄미리보기"));
    resize(900, 700);
    m_previewPrinter = new QPrinter(QPrinter::HighResolution);
    m_previewPrinter->setOutputFormat(QPrinter::PdfFormat); // the preview never needs a printer
    m_preview = new QPrintPreviewWidget(m_previewPrinter, this);
    m_preview->setObjectName(QStringLiteral("LabelPreview"));
    // The widget asks for the pages whenever it builds its preview; nothing is rendered in the
    // constructor itself.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &LabelPreviewDialog::paintPages);

    auto *bar = new QHBoxLayout;
    // Each call also appends to the bar, so the order of these calls, with the page label, stretch
    // and combo box between them, is the order on screen.
    auto button = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        bar->addWidget(b);
        return b;
    };
    QPushButton *prev = button(QStringLiteral("btnPrevPage"), QStringLiteral("◀"));
    QPushButton *next = button(QStringLiteral("btnNextPage"), QStringLiteral("▶"));
    m_pages = new QLabel(this);
    m_pages->setObjectName(QStringLiteral("lblPages"));
    bar->addWidget(m_pages);
    QPushButton *zoomIn = button(QStringLiteral("btnZoomIn"), QStringLiteral("확대"));
    QPushButton *zoomOut = button(QStringLiteral("btnZoomOut"), QStringLiteral("축소"));
    QPushButton *fit = button(QStringLiteral("btnFitPage"), QStringLiteral("페이지맞춤"));
    bar->addStretch(1);
    m_printers = new QComboBox(this);
    m_printers->setObjectName(QStringLiteral("cmbPrinter"));
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    // Added after the real printers, so the last index selects it when the system has no default
    // printer. Print() recognises the choice by its text.
    m_printers->addItem(pdfChoice());
    const QString byDefault = QPrinterInfo::defaultPrinterName();
    m_printers->setCurrentIndex(byDefault.isEmpty() ? m_printers->count() - 1 : m_printers->findText(byDefault));
    bar->addWidget(m_printers);
    QPushButton *print = button(QStringLiteral("btnPrint"), QStringLiteral("인쇄"));
    QPushButton *close = button(QStringLiteral("btnClose"), QStringLiteral("닫기"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_preview, 1);

    auto showPage = [this] {
        m_pages->setText(QStringLiteral("%1 / %2").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
    };
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, showPage);
    // No range check is needed: the preview widget ignores page numbers below 1 or above its page
    // count.
    connect(prev, &QPushButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    connect(next, &QPushButton::clicked, this, [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    connect(zoomIn, &QPushButton::clicked, m_preview, [this] { m_preview->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, m_preview, [this] { m_preview->zoomOut(); });
    connect(fit, &QPushButton::clicked, m_preview, &QPrintPreviewWidget::fitInView);
    connect(print, &QPushButton::clicked, this, [this] {
        // The dialog closes only after a successful print; a cancelled file choice or a failure
        // leaves it open for another try.
        if (Print())
            accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// The preview widget works on the printer, so it must go first. Left to QObject's child cleanup,
// it would be deleted only after this body, when the printer is already gone.
LabelPreviewDialog::~LabelPreviewDialog()
{
    delete m_preview;
    delete m_previewPrinter;
}

void LabelPreviewDialog::paintPages(QPrinter *printer)
{
    // The report is dropped here: m_report is for real prints, and a preview may be painted many
    // times.
    RenderLabels(*printer, m_template, m_table, m_answers);
}

// Returns false both when the user cancels, without a message, and when writing fails, after a
// warning. m_report is set only if rendering finished.
bool LabelPreviewDialog::printToPdf()
{
    QString path = dialogs().saveFile(this, QStringLiteral("PDF 저장"), QString(), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return false;
    // Adds the ending only when there is none: "labels" becomes "labels.pdf", while "labels.v2"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // Written under a temporary name and renamed at the end: a failed print leaves no half file.
    const QString part = path + QStringLiteral(".part");
    QString failure;
    {
        // The inner block destroys the writer, and so closes the file, before it is renamed or
        // removed; an open file can block both on Windows.
        QPdfWriter writer(part);
        // Must precede RenderLabels, which takes its dots per millimetre from the device. At 1200
        // dpi a 70 mm box is about 3307 dots, so an 88-module barcode gets 37 dots per module; a
        // coarse resolution would leave few or none.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Mossbank MARC"));
        try {
            m_report = RenderLabels(writer, m_template, m_table, m_answers);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    if (failure.isEmpty() && QFile::exists(path) && !QFile::remove(path))
        failure = QStringLiteral("기존 파일을 바꿀 수 없습니다.");
    if (failure.isEmpty() && !QFile::rename(part, path))
        failure = QStringLiteral("파일을 쓸 수 없습니다.");
    if (!failure.isEmpty()) {
        QFile::remove(part);
        dialogs().message(this, QStringLiteral("인쇄하지 못했습니다.\n%1\n%2").arg(path, failure), Dialogs::Warning);
        return false;
    }
    return true;
}

// True means the output was produced, even if some values did not show; those only bring up a
// warning. False means cancelled or failed, with any failure already reported to the user.
bool LabelPreviewDialog::Print()
{
    if (m_printers->currentText() == pdfChoice()) {
        if (!printToPdf())
            return false;
    } else {
        // Looked up by name at the moment of printing, with a printer object separate from the one
        // behind the preview.
        QPrinter printer(QPrinterInfo::printerInfo(m_printers->currentText()), QPrinter::HighResolution);
        QString failure;
        try {
            m_report = RenderLabels(printer, m_template, m_table, m_answers);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        // RenderLabels throws only when painting cannot begin; trouble reported by the printer
        // later shows in its state, so both are checked.
        if (failure.isEmpty() && printer.printerState() == QPrinter::Error)
            failure = QStringLiteral("printer error");
        if (!failure.isEmpty()) {
            dialogs().message(this, QStringLiteral("인쇄하지 못했습니다.\n%1").arg(failure), Dialogs::Warning);
            return false;
        }
    }
    // Reached only after a successful run, so m_report belongs to this print and not to an earlier
    // one.
    const QString summary = m_report.summary();
    if (!summary.isEmpty())
        dialogs().message(this, summary, Dialogs::Warning);
    return true;
}

// The spin boxes are found again by position, not by name: measures and counts go into two lists
// in the order they are created, and apply() reads them by index. Adding, removing or moving a row
// here means changing the indexes there.
LabelPropertiesDialog::LabelPropertiesDialog(LabelSheet &sheet, QWidget *parent) : QDialog(parent), m_sheet(sheet)
{
    setObjectName(QStringLiteral("dlgLabelProperties"));
    setWindowTitle(QStringLiteral("라벨 속성"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pgProperties"));
    auto measure = [&](QFormLayout *form, const QString &name, const QString &label, double value) {
        auto *box = new QDoubleSpinBox(this);
        box->setObjectName(name);
        box->setRange(0, 2000);
        box->setDecimals(2);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(value);
        form->addRow(label, box);
        m_measures << box;
    };
    auto count = [&](QFormLayout *form, const QString &name, const QString &label, int value) {
        auto *box = new QSpinBox(this);
        box->setObjectName(name);
        // The same 1 to 500 that the template reader accepts for columns and rows; zero would
        // break the division in LabelSheet::cell.
        box->setRange(1, 500);
        box->setValue(value);
        form->addRow(label, box);
        m_counts << box;
    };
    auto *paper = new QWidget;
    auto *pf = new QFormLayout(paper);
    measure(pf, QStringLiteral("edtPageWidth"), QStringLiteral("용지 너비"), sheet.pageWidth);
    measure(pf, QStringLiteral("edtPageHeight"), QStringLiteral("용지 높이"), sheet.pageHeight);
    measure(pf, QStringLiteral("edtMarginLeft"), QStringLiteral("왼쪽 여백"), sheet.marginLeft);
    measure(pf, QStringLiteral("edtMarginTop"), QStringLiteral("위쪽 여백"), sheet.marginTop);
    count(pf, QStringLiteral("edtColumns"), QStringLiteral("가로 라벨 수"), sheet.columns);
    count(pf, QStringLiteral("edtRows"), QStringLiteral("세로 라벨 수"), sheet.rows);
    auto *label = new QWidget;
    auto *lf = new QFormLayout(label);
    // Index 4 in m_measures, although two rows come in between: the column and row counts sit in
    // m_counts.
    measure(lf, QStringLiteral("edtLabelWidth"), QStringLiteral("라벨 너비"), sheet.labelWidth);
    measure(lf, QStringLiteral("edtLabelHeight"), QStringLiteral("라벨 높이"), sheet.labelHeight);
    measure(lf, QStringLiteral("edtPitchX"), QStringLiteral("가로 간격"), sheet.pitchX);
    measure(lf, QStringLiteral("edtPitchY"), QStringLiteral("세로 간격"), sheet.pitchY);
    m_pages->addTab(paper, QStringLiteral("용지"));
    m_pages->addTab(label, QStringLiteral("라벨"));
    m_pages->setCurrentIndex(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The values are written before accept() ends the dialog, so code waiting for it finds
        // them in place. Cancel skips apply() and leaves m_sheet as it was.
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
}

// Zero-based tab index: 0 for the paper page, 1 for the label page.
int LabelPropertiesDialog::currentPage() const
{
    return m_pages->currentIndex();
}

void LabelPropertiesDialog::apply()
{
    m_sheet.pageWidth = m_measures.at(0)->value();
    m_sheet.pageHeight = m_measures.at(1)->value();
    m_sheet.marginLeft = m_measures.at(2)->value();
    m_sheet.marginTop = m_measures.at(3)->value();
    m_sheet.labelWidth = m_measures.at(4)->value();
    m_sheet.labelHeight = m_measures.at(5)->value();
    // The pitches come last because their rows were created after label width and height.
    m_sheet.pitchX = m_measures.at(6)->value();
    m_sheet.pitchY = m_measures.at(7)->value();
    m_sheet.columns = m_counts.at(0)->value();
    m_sheet.rows = m_counts.at(1)->value();
}

} // namespace mossbank
