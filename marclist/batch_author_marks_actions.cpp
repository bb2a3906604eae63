/*
 * Puts author marks on rows of the active list page, from four buttons that share one handler. The
 * handler takes the mark table from the page's combo and the syllable choice from the list window,
 * then lets BatchRowRun call BatchAuthorMarks row by row. What went wrong is gathered in the marks
 * object during the run and shown only after it.
 */
#include "marclist/batch_author_marks_actions.h"

#include "marclist/batch_row_run.h"
#include "marclist/marc_list_access.h"
#include "marclist/marc_list_pages.h"
#include "marclist/model/batch_author_marks.h"
#include "platform/author_code_cache.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "session/data_module.h"

#include <QComboBox>
#include <QSqlDatabase>

namespace mossbank {

void wireBatchAuthorMarks(MarcListPages &pages, const QObject *context)
{
    for (const char *name : {"AdvGlassButton24", "advbtn_batchauthorcodeinsert", "AdvGlassButton28", "AdvGlassButton32"})
        pages.wire(QString::fromLatin1(name), context, guardedSlot([] { advbtn_batchauthorcodeinsertClick(); }));
}

void advbtn_batchauthorcodeinsertClick()
{
    MarcListAccess *list = marcListAccess();
    if (!list)
        return;
    QWidget *window = list->listWindow();
    const int table = list->activePage().authorCombo->currentIndex();
    if (table < 0) {
        dialogs().message(window, kAuthorMarkNoTable);
        return;
    }
    // The syllable group is found by object name in the list window. Without that group the choice
    // is 0, and an index of -1 is raised to 0 as well.
    int syllable = 0;
    if (auto *select = dynamic_cast<MarcRadioGroup *>(window->findChild<QGroupBox *>(QStringLiteral("AuthorCodeSelect"))))
        syllable = std::max(0, select->itemIndex());

    AuthorCodeCache tables(mainConnection().connectionName());
    BatchAuthorMarks marks(tables, table, syllable);
    BatchRunRule rule;
    rule.columns = BatchAuthorMarks::columns();
    // The rule holds marks by reference, so marks must stay alive until the run has returned.
    rule.perRow = [&marks](BatchItem &item) { marks.apply(item); };
    rule.showLastChanged = true;
    BatchRowRun run(window);
    if (run.run(rule).outcome != BatchRowRun::Outcome::Done)
        return;
    if (!marks.failures().isEmpty())
        dialogs().message(window, marks.failureReport(), Dialogs::Warning);
    dialogs().message(window, kAuthorMarkDone);
}

} // namespace mossbank
