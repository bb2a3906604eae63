// The Aladin window's grid actions: the workbook export and load, and the cover of a row.
#include "harvest/cover_image_dialog.h"
#include "harvest/open_api_search_window.h"

#include "marclist/marc_file_actions.h"
#include "platform/safe_file.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/load_excel_to_grid.h"

#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>

namespace mossbank {

namespace {
// Holds the address of the cover picture as cell text; showCover answers clicks in this column
// alone.
constexpr int kCoverColumn = 14;
// excelLoad rewrites this column row by row while a workbook is being read.
constexpr int kDateColumn = 8;
} // namespace

void TfrmAladinSearch::excelDown()
{
    WorkbookExportOptions options;
    options.firstColumnAsData = true;
    options.overwriteQuestion = QStringLiteral("File %1 already exists\nOk to overwrite ?");
    options.doneText = QStringLiteral("저장완료");
    try {
        ExportGridToWorkbook(*m_grid, {1, 2}, this, options);
    } catch (const FileError &e) {
        // A file that cannot be written ends here as a message box, so the exception does not
        // travel on into the event loop.
        dialogs().message(this, e.message(), Dialogs::Critical);
    }
}

void TfrmAladinSearch::excelLoad()
{
    const QString filter = QStringLiteral("Text Files[*.txt] (*.txt);;All Files[*.*] (*)");
    const QString path = dialogs().openFile(this, QString(), QString(), filter);
    if (path.isEmpty())
        return;
    // The rows are replaced: a loaded book must never keep another book's texts or categories.
    m_grid->clearRows();
    m_resultCount->setText(QStringLiteral("0"));
    ExcelLoadSettings settings;
    settings.parent = this;
    settings.filter = filter;
    settings.behindCheckColumn = true;
    settings.fixedColumns = 11;
    // The row count sets the bar's range before the first row arrives; onProgress sets the range
    // again together with the value.
    settings.onCount = [this](int rows) {
        m_bar->setRange(0, rows);
        m_bar->setValue(0);
    };
    settings.onProgress = [this](int done, int total) {
        m_bar->setRange(0, total);
        m_bar->setValue(done);
    };
    // For example "2019-03-05 00:00:00" is stored as "20190305". A cell that does not match the
    // whole pattern, such as "2019-3-5" or one already in eight digits, keeps its text.
    settings.onRow = [this](int row) {
        // A date cell reads as "yyyy-MM-dd[ hh:mm:ss]"; the catalogue keeps "yyyyMMdd".
        static const QRegularExpression date(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?: \\d{2}:\\d{2}:\\d{2})?$"));
        const QRegularExpressionMatch m = date.match(m_grid->cell(kDateColumn, row).trimmed());
        if (m.hasMatch())
            m_grid->setCell(kDateColumn, row, m.captured(1) + m.captured(2) + m.captured(3));
    };
    LoadExcelFileToGrid(*m_grid, path, settings);
    // The bar goes back to its start once the load returns, also when no row was read.
    m_bar->setValue(0);
}

void TfrmAladinSearch::showCover(int col, int row)
{
    // Row 0 is the header, so a click there is ignored even in the cover column.
    if (col != kCoverColumn || row < 1)
        return;
    const QString address = m_grid->cell(col, row).trimmed();
    // A book without a cover address opens no dialog.
    if (address.isEmpty())
        return;
    CoverImageDialog dialog(address, this);
    dialogs().runModal(dialog);
}

} // namespace mossbank
