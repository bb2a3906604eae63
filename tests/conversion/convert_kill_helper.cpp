// A conversion run in a program of its own, for the test that kills it: converts every BOOKDATA row
// of the test server in batches of two, says "committed <BNO>" after the first committed batch and
// then waits on its standard input (where the test kills it); at a normal end it writes LASTNO into
// the ini file named by its argument, as the window does.
#include "conversion/model/bookdata_batch_converter.h"
#include "conversion/model/kv_cfg_ini.h"
#include "platform/db_settings.h"

#include <QCoreApplication>

#include <cstdio>

using namespace mossbank;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QSqlDatabase db = addMysqlConnection(QStringLiteral("helper"), DbSettings::fromEnvironment());
    ensureOpen(db);
    BatchConvertOptions o;
    o.builder.clock = [] { return QDateTime(QDate(2015, 3, 17), QTime(9, 30, 15)); };
    BookDataBatchConverter converter(db, o);
    converter.setBatchRows(2);
    bool told = false;
    converter.setProgress([&](const BatchConvertResult &r) {
        if (!told && !r.lastCommitted.isEmpty()) {
            told = true;
            std::printf("committed %s\n", qPrintable(r.lastCommitted));
            std::fflush(stdout);
            std::getchar();
        }
    });
    BookDataSelection selection(db, BookDataFilter{});
    const BatchConvertResult r = converter.run(selection);
    if (r.failed)
        return 1;
    KvCfgIni(QString::fromLocal8Bit(argv[1])).writeIni(QStringLiteral("CATALOG"), QStringLiteral("LASTNO"), r.lastNo);
    std::printf("finished\n");
    return 0;
}
