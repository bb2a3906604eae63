#pragma once
// The label preview: pages and zoom of the labels as they will print, a choice of printer (the
// system's printers, or a PDF file) and the print button. After printing, the values that did not
// show are listed in one box.
#include "platform/labels/label_renderer.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QTabWidget;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace mossbank {

class LabelPreviewDialog : public QDialog {
    Q_OBJECT
public:
    LabelPreviewDialog(const LabelTemplate &tmpl, const LabelTable &table, const LabelAnswers &answers,
                       QWidget *parent = nullptr);
    ~LabelPreviewDialog() override;

    // The entry of the printer choice that writes a PDF file.
    static QString pdfChoice() { return QStringLiteral("PDF 파일"); }
    // Prints to the chosen printer or PDF file; false when cancelled or failed (said in a box).
    bool Print();
    const LabelRenderReport &lastReport() const { return m_report; }
    QPrintPreviewWidget *previewWidget() const { return m_preview; }

private:
    void paintPages(QPrinter *printer);
    bool printToPdf();

    const LabelTemplate &m_template;
    const LabelTable &m_table;
    LabelAnswers m_answers;
    LabelRenderReport m_report;
    QPrinter *m_previewPrinter = nullptr;
    QPrintPreviewWidget *m_preview = nullptr;
    QComboBox *m_printers = nullptr;
    QLabel *m_pages = nullptr;
};

// Sheet and label measures of a template, in two pages; opens on its first page.
class LabelPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit LabelPropertiesDialog(LabelSheet &sheet, QWidget *parent = nullptr);
    int currentPage() const;
    // Writes the boxes into the sheet (the OK button does it).
    void apply();

private:
    LabelSheet &m_sheet;
    QTabWidget *m_pages = nullptr;
    QList<QDoubleSpinBox *> m_measures;
    QList<QSpinBox *> m_counts;
};

} // namespace mossbank
