// The Excel-to-MARC window on the test server's shared connection: opening it and converting leave
// the connection's character sets as the program set them (no "set names" of its own).
#include "conversion/excel_to_marc_window.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "tests/support/session_fixture.h"
#include "tests/support/window_fixture.h"

#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace mossbank;

class ExcelToMarcOnServer : public test::WindowFixture<TfrmExceltoMarc, test::SessionFixture> {
protected:
    QString sharedCharset(const char *variable) const
    {
        QSqlQuery query(mainConnection());
        if (!query.exec(QStringLiteral("SELECT @@") + QLatin1String(variable)) || !query.next())
            return QStringLiteral("(failed)");
        return query.value(0).toString();
    }
};

TEST_F(ExcelToMarcOnServer, SharedConnectionStaysUtf8mb4)
{
    for (const char *v : {"character_set_client", "character_set_connection", "character_set_results"})
        EXPECT_EQ(sharedCharset(v), QStringLiteral("utf8mb4")) << v << " after opening";
    QTemporaryDir dir;
    window->AdvColumnGrid1->setRowCount(2);
    window->AdvColumnGrid1->setCell(21, 1, QStringLiteral("바다"));
    dialogs().reset();
    dialogs().answerSaveFile(dir.filePath(QStringLiteral("out")));
    window->Btn_DBinsertClick();
    for (const char *v : {"character_set_client", "character_set_connection", "character_set_results"})
        EXPECT_EQ(sharedCharset(v), QStringLiteral("utf8mb4")) << v << " after a conversion";
}

} // namespace
