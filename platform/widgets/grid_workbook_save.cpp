/*
 * Commits the open edit, asks for a file, appends the grid's model to that workbook and tells the
 * user how it went.
 */
#include "platform/widgets/grid_workbook_save.h"

#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/workbook_writer.h"

namespace mossbank {

bool SaveGridToWorkbook(QWidget *parent, Grid &grid, const GridWorkbookOptions &options, const QString &filter,
                        bool sayDone)
{
    // Runs before the dialog, so the edit stays committed even if the user then cancels.
    grid.commitEdit();
    const QString chosen = dialogs().saveFile(parent, QString(), QString(), filter);
    if (chosen.isEmpty())
        return false;
    // The name returned here, not the one chosen, is written to and named in a failure.
    const QString path = WorkbookFileName(chosen);
    const GridWorkbookResult saved = AppendGridToWorkbook(path, *grid.gridModel(), options);
    if (!saved.saved) {
        dialogs().message(parent, AppendGridFailureText(path, saved.reason), Dialogs::Critical);
        return false;
    }
    if (sayDone) {
        QString text = QStringLiteral("엑셀다운로드 완료");
        if (saved.cutCells > 0)
            text += QLatin1Char('\n') + WorkbookCutNote(saved.cutCells);
        dialogs().message(parent, text);
    }
    return true;
}

} // namespace mossbank
