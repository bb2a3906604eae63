// The census of writes: every statement of the program that changes rows already stored (UPDATE,
// DELETE, INSERT ... SELECT, upserts) and every call of a shared write function, each held either to
// the exact as-seen condition of platform/write_while_seen.h or to its own stated reason. A write
// added anywhere fails here until it is listed with one of them.
#include "tests/platform/write_census_reader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

using namespace mossbank::test;

namespace {

// Why a write may run without the exact condition. One reason per kind of write; a new kind of
// write without the condition needs a reason a reviewer agrees with, added here.
const char *const kTemporaryTable = "a connection's temporary table";
const char *const kOwnLogin = "the own account's last login";
const char *const kFreshNumber = "a fresh number under the numbering lock";
const char *const kBlankFill = "a fill of blanks under a lock";
const char *const kProjectSave = "a project saved under its row lock and stamp";
const char *const kWorkListRotation = "a work list rotated or deleted under the office lock";
const char *const kOwnScratch = "the user's own scratch copy (USERID, no list number), replaced whole in its transaction";
const char *const kChosenOverwrite = "a user's chosen overwrite of every row of an ISBN";
const char *const kNotFoundTerms = "the delete of the marked not-found terms";
const char *const kVersionStamp = "the upgrade's version stamp";
const char *const kIndexRow = "a record's index row, deleted with the record in its transaction after the record's own checked delete";
const char *const kIndexStamp = "a record's index row stamped (edit date, checked) in its transaction after the record's own checked update";
const char *const kTypedNumbers = "the delete of record numbers a user typed by hand into the file store's delete list";
const char *const kNumberMark = "the mark of the highest number given, only ever raised (the upgrade's seed, the delete trigger)";

// One line per write: the file, the function holding it ("Class::name", empty at file scope), the
// statement kind and table as the reader names them, and the reason it runs without the exact
// condition (nullptr: it runs under it). Two writes of one kind in one function take two lines.
struct Listed {
    const char *file;
    const char *function;
    const char *what;
    const char *reason;
};

const Listed kCensus[] = {
    // MARC file store (MARCFILE with its index row MARCSCH)
    {"conversion/model/marc_file_store.cpp", "MarcFileStore::createIfAbsent", "call insertNumbered", kFreshNumber},
    {"conversion/model/marc_file_store.cpp", "MarcFileStore::updateByIsbn", "update MARCFILE", kChosenOverwrite},
    {"conversion/model/marc_file_store.cpp", "MarcFileStore::updateByIsbn", "update MARCSCH", kChosenOverwrite},
    {"conversion/model/marc_file_store.cpp", "MarcFileStore::saveEdited", "update MARCFILE", nullptr},
    {"conversion/model/marc_file_store.cpp", "MarcFileStore::saveEdited", "update MARCSCH", kIndexStamp},
    {"conversion/model/marc_file_store.cpp", "deleteTyped", "delete from %1", kTypedNumbers},
    {"conversion/model/marc_file_store.cpp", "MarcFileStore::deleteListed", "call deleteWhileExactlySeen MARCSCH", nullptr},
    {"conversion/model/marc_file_store.cpp", "MarcFileStore::deleteListed", "call deleteWhileExactlySeen MARCFILE", nullptr},
    // the schema
    {"db/schema.sql", "", "upsert NUMBER_GIVEN", kNumberMark},
    {"db/schema.sql", "", "upsert NUMBER_GIVEN", kNumberMark},
    {"db/schema.sql", "", "upsert NUMBER_GIVEN", kNumberMark},
    {"db/schema.sql", "", "upsert NUMBER_GIVEN", kNumberMark},
    {"db/schema.sql", "", "upsert NUMBER_GIVEN", kNumberMark},
    {"db/schema.sql", "", "upsert MOSSBANK_SCHEMA", kVersionStamp},
    // not-found search terms
    {"harvest/model/not_found_term_store.cpp", "NotFoundTermStore::loadAndMark", "update NOT_SEARCHTOLBRIN", kNotFoundTerms},
    {"harvest/model/not_found_term_store.cpp", "NotFoundTermStore::deleteMarked", "delete from NOT_SEARCHTOLBRIN", kNotFoundTerms},
    // the second store's record pairs
    {"marclist/model/kv_marc_store.cpp", "KvMarcStore::deletePairs", "delete from MARCFILE", nullptr},
    {"marclist/model/kv_marc_store.cpp", "KvMarcStore::deletePairs", "delete from MARCSCH", kIndexRow},
    // MARC texts
    {"marclist/model/marc_text_store.cpp", "MarcTextStore::update", "update MARCTEXT", nullptr},
    {"marclist/model/marc_text_store.cpp", "MarcTextStore::remove", "delete from MARCTEXT", nullptr},
    {"marclist/model/marc_text_store.cpp", "MarcTextStore::updateIsbnForms", "update MARCTEXT", kChosenOverwrite},
    {"marclist/model/marc_text_store.cpp", "MarcTextStore::updateEdited", "update MARCTEXT", nullptr},
    {"marclist/model/marc_text_store.cpp", "MarcTextStore::overwriteIsbnForms", "update MARCTEXT", kChosenOverwrite},
    {"marclist/model/marc_text_store.cpp", "MarcTextStore::overwriteUnowned", "update MARCTEXT", nullptr},
    {"marclist/model/marc_text_store.cpp", "MarcTextStore::updateCompanyIsbnFormsJoined", "delete from MARCTEXT_OVERWRITE", kTemporaryTable},
    {"marclist/model/marc_text_store.cpp", "MarcTextStore::updateCompanyIsbnFormsJoined", "delete from MARCTEXT_OVERWRITE_VALUES", kTemporaryTable},
    // the upload's overwrite of the company's own rows of each ISBN, joined from its temporary table
    {"marclist/model/marc_text_store.cpp", "MarcTextStore::updateCompanyIsbnFormsJoined", "update MARCTEXT_OVERWRITE", kChosenOverwrite},
    // projects and work lists
    {"marclist/model/project_store.cpp", "ProjectStore::registerProject", "call insertNumbered projectMng", kFreshNumber},
    {"marclist/model/project_store.cpp", "ProjectStore::saveRecords", "delete from project_tmpMarc", kProjectSave},
    {"marclist/model/work_list_store.cpp", "WorkListStore::saveUtf8", "delete from MARCTEMP", kWorkListRotation},
    {"marclist/model/work_list_store.cpp", "WorkListStore::saveUtf8", "update MARCTEMP", kWorkListRotation},
    {"marclist/model/work_list_store.cpp", "WorkListStore::remove", "delete from MARCTEMP", kWorkListRotation},
    {"marclist/model/work_list_store.cpp", "WorkListStore::remove", "update MARCTEMP", kWorkListRotation},
    {"marclist/model/work_list_store.cpp", "WorkListStore::saveScratch", "delete from MARCTEMP", kOwnScratch},
    // the highest record number given, raised by each numbering under its lock
    {"platform/sql_numbering.cpp", "keepHighestGiven", "upsert NUMBER_GIVEN", kFreshNumber},
    // the shared write functions
    {"platform/write_while_seen.cpp", "updateWhileExactlySeen", "update %1", nullptr},
    {"platform/write_while_seen.cpp", "deleteWhileExactlySeen", "delete from %1", nullptr},
    {"supply/model/line_writes.cpp", "updateOrderLine", "call updateWhileExactlySeen", nullptr},
    {"supply/model/line_writes.cpp", "deleteOrderLine", "call deleteWhileExactlySeen", nullptr},
    // administration
    {"shell/admin_rows.cpp", "updateWhileExactlySeen", "call updateWhileExactlySeen", nullptr},
    {"shell/admin_rows.cpp", "deleteWhileExactlySeen", "call deleteWhileExactlySeen", nullptr},
    {"shell/company_store.cpp", "CompanyStore::update", "call updateWhileExactlySeen MOSSBANK_USER", nullptr},
    {"shell/company_store.cpp", "CompanyStore::insert", "call insertNumbered MOSSBANK_USER", kFreshNumber},
    {"shell/company_store.cpp", "CompanyStore::removeWithAccounts", "call deleteWhileExactlySeen MOSSBANK_USER_PRG", nullptr},
    {"shell/company_store.cpp", "CompanyStore::removeWithAccounts", "call deleteWhileExactlySeen MOSSBANK_USER", nullptr},
    {"shell/dls_store.cpp", "DlsStore::update", "call updateWhileExactlySeen DLSMng", nullptr},
    {"shell/dls_store.cpp", "DlsStore::remove", "call deleteWhileExactlySeen DLSMng", nullptr},
    {"shell/login_store.cpp", "LoginStore::stampLastLogin", "update MOSSBANK_USER_PRG", kOwnLogin},
    {"shell/older_account_store.cpp", "OlderAccountStore::update", "call updateWhileExactlySeen USER_INFO_C", nullptr},
    {"shell/older_account_store.cpp", "OlderAccountStore::insert", "call insertNumbered USER_INFO_C", kFreshNumber},
    {"shell/program_user_store.cpp", "ProgramUserStore::update", "call updateWhileExactlySeen MOSSBANK_USER_PRG", nullptr},
    {"shell/program_user_store.cpp", "ProgramUserStore::insert", "call insertNumbered MOSSBANK_USER_PRG", kFreshNumber},
    {"shell/program_user_store.cpp", "ProgramUserStore::remove", "call deleteWhileExactlySeen MOSSBANK_USER_PRG", nullptr},
    {"shell/sales_note_store.cpp", "SalesNoteStore::change", "update MOSSBANK_USER_HISTORY", nullptr},
    {"shell/sales_note_store.cpp", "SalesNoteStore::remove", "call deleteWhileExactlySeen MOSSBANK_USER_HISTORY", nullptr},
    {"shell/user_request_store.cpp", "UserRequestStore::setComplete", "call updateWhileExactlySeen MOSSBANK_Req_User", nullptr},
    {"shell/version_store.cpp", "VersionStore::update", "call updateWhileExactlySeen VERSION", nullptr},
    {"supply/model/supplier_store.cpp", "SupplierStore::update", "call updateWhileExactlySeen BALJUCOM", nullptr},
    // the new-book catalogue: a book or its categories added where none is, under "mossbank.bookmng"
    {"supply/model/book_mng_store.cpp", "BookMngStore::saveSearchedBook", "update BookMng", kBlankFill},
    {"supply/model/book_mng_store.cpp", "BookMngStore::saveSearchedBook", "insert select BookMng", kBlankFill},
    {"supply/model/book_mng_store.cpp", "BookMngStore::saveSearchedBook", "insert select BookMng_category", kBlankFill},
    // order lines (each through supply/model/line_writes.h; see OrderLinesAreWrittenOnlyThroughTheLineWrites)
    {"supply/model/order_line_store.cpp", "OrderLineStore::deleteByListName", "call deleteOrderLine", nullptr},
    {"supply/model/payment_store.cpp", "PaymentStore::pay", "call updateOrderLine", nullptr},
    {"supply/model/purchase_attempt_store.cpp", "PurchaseAttemptStore::write", "call updateOrderLine", nullptr},
    {"supply/model/receipt_store.cpp", "ReceiptStore::receive", "call updateOrderLine", nullptr},
    {"supply/model/receipt_store.cpp", "ReceiptStore::correct", "call updateOrderLine", nullptr},
    {"supply/model/receiving_store.cpp", "ReceivingStore::cancelReceipt", "call updateOrderLine", nullptr},
    {"supply/model/receiving_store.cpp", "ReceivingStore::deleteLine", "call deleteOrderLine", nullptr},
    {"supply/model/shipping_store.cpp", "ShippingStore::ship", "call updateOrderLine", nullptr},
    {"supply/model/shipping_store.cpp", "ShippingStore::cancel", "call updateOrderLine", nullptr},
};

// Functions whose every write runs under the exact condition.
const QStringList kExactFunctions{QStringLiteral("updateWhileExactlySeen"), QStringLiteral("deleteWhileExactlySeen"),
                                  QStringLiteral("updateOrderLine"), QStringLiteral("deleteOrderLine")};

bool carriesExactCondition(const FoundWrite &w)
{
    static const QRegularExpression exact(QStringLiteral("\\b(exactlySeenCondition|bindExactlySeen)\\s*\\("));
    if (w.what.startsWith(QStringLiteral("call "))) {
        const QString function = w.what.section(u' ', 1, 1);
        return kExactFunctions.contains(function);
    }
    return exact.match(w.region).hasMatch();
}

// Source files of the program, relative to the source root: every folder but tests, benchmarks,
// fuzz targets and the build's, and the schema.
QStringList programSources()
{
    const QDir root(QStringLiteral(MOSSBANK_SOURCE_DIR));
    QStringList files;
    QDirIterator it(root.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    static const QRegularExpression skipped(
        QStringLiteral("^(tests|benchmarks|fuzz|build[^/]*|third_party|\\.[^/]*)/|(^|/)fuzz_[^/]*$"));
    while (it.hasNext()) {
        const QString path = root.relativeFilePath(it.next());
        if (!skipped.match(path).hasMatch())
            files.append(path);
    }
    // The schema and its upgrades (the demo data is no part of the program).
    files.append(QStringLiteral("db/schema.sql"));
    files.sort();
    return files;
}

QString textOf(const QString &path)
{
    QFile f(QDir(QStringLiteral(MOSSBANK_SOURCE_DIR)).filePath(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// A file the sources include, by its path from the source root; empty when there is none.
QString includedText(const QString &path)
{
    QFile f(QDir(QStringLiteral(MOSSBANK_SOURCE_DIR)).filePath(path));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QList<FoundWrite> writesOf(const QStringList &paths)
{
    QList<FoundWrite> all;
    for (const QString &path : paths)
        all += findWrites(path, textOf(path), includedText);
    return all;
}

QString where(const FoundWrite &w)
{
    return QStringLiteral("%1:%2: %3%4").arg(w.file).arg(w.line).arg(w.what,
        w.function.isEmpty() ? QString() : QStringLiteral(" in ") + w.function);
}

} // namespace

// The reader over a fixture holding one write of each shape, and texts that only read like writes.
TEST(WriteCensusTest, TheReaderListsEveryShapeOfWrite)
{
    const QString dir = QStringLiteral("tests/fixtures/write_census/");
    QStringList found;
    for (const FoundWrite &w : writesOf({dir + QStringLiteral("shapes.cpp"), dir + QStringLiteral("shapes.sql")}))
        found << QStringLiteral("%1:%2 %3 | %4 | %5")
                     .arg(w.file.section(u'/', -1))
                     .arg(w.line)
                     .arg(w.function, w.what, carriesExactCondition(w) ? QStringLiteral("exact") : QStringLiteral("-"));
    const QStringList expected{
        QStringLiteral("shapes.cpp:15 oneLiteral | update One | -"),
        QStringLiteral("shapes.cpp:22 spread | update Spread | -"),
        QStringLiteral("shapes.cpp:25 spread | delete from Spread | -"),
        QStringLiteral("shapes.cpp:31 Store::joined | update Joined | exact"),
        QStringLiteral("shapes.cpp:37 named | delete from %1 | -"),
        QStringLiteral("shapes.cpp:38 named | update %v | -"),
        QStringLiteral("shapes.cpp:44 inserts | insert select Copied | -"),
        QStringLiteral("shapes.cpp:45 inserts | upsert Upserted | -"),
        QStringLiteral("shapes.cpp:46 inserts | upsert Replaced | -"),
        QStringLiteral("shapes.cpp:54 calls | call updateOrderLine | exact"),
        QStringLiteral("shapes.cpp:55 calls | call deleteOrderLine | exact"),
        QStringLiteral("shapes.cpp:56 calls | call updateWhileSeen Loose | -"),
        QStringLiteral("shapes.cpp:57 calls | call deleteWhileSeen Loose | -"),
        QStringLiteral("shapes.cpp:58 calls | call updateWhileExactlySeen Exact | exact"),
        QStringLiteral("shapes.cpp:59 calls | call deleteWhileExactlySeen Exact | exact"),
        QStringLiteral("shapes.cpp:60 calls | call insertNumbered Numbered | -"),
        QStringLiteral("shapes.cpp:61 calls | update Raw | -"),
        QStringLiteral("shapes.cpp:67 grown | update Grown | -"),
        QStringLiteral("shapes.cpp:76 fromHeader | update Header | -"),
        QStringLiteral("shapes.cpp:82 withDatabase | update mossbank.Qualified | -"),
        QStringLiteral("shapes.cpp:83 withDatabase | delete from mossbank.QualifiedGone | -"),
        QStringLiteral("shapes.cpp:89 heldSet | update HeldSet | -"),
        QStringLiteral("shapes.cpp:94 bareReplace | upsert BareReplaced | -"),
        QStringLiteral("shapes.cpp:100 severalTables | delete from SeveralFile | -"),
        QStringLiteral("shapes.cpp:100 severalTables | delete from SeveralIndex | -"),
        QStringLiteral("shapes.cpp:105 throughPointers | call deleteWhileExactlySeen | exact"),
        QStringLiteral("shapes.cpp:106 throughPointers | call updateWhileSeen | -"),
        QStringLiteral("shapes.sql:3  | update Stamp | -"),
        QStringLiteral("shapes.sql:4  | upsert Stamp | -"),
        QStringLiteral("shapes.sql:7  | update Held | -"),
        QStringLiteral("shapes.sql:9  | delete from Direct | -"),
        QStringLiteral("shapes.sql:10  | upsert Prepared | -"),
    };
    EXPECT_EQ(found, expected);
}

// Every write of the program is listed, each either under the exact condition or with its reason.
TEST(WriteCensusTest, EveryWriteOfTheProgramHasItsConditionOrItsReason)
{
    const QList<FoundWrite> found = writesOf(programSources());
    ASSERT_FALSE(found.isEmpty());
    QList<const Listed *> unused;
    for (const Listed &l : kCensus)
        unused.append(&l);
    for (const FoundWrite &w : found) {
        const auto it = std::find_if(unused.begin(), unused.end(), [&](const Listed *l) {
            return w.file == QLatin1String(l->file) && w.function == QLatin1String(l->function) &&
                   w.what == QString::fromUtf8(l->what);
        });
        if (it == unused.end()) {
            ADD_FAILURE() << where(w).toStdString()
                          << ": a write the census does not list. Write it only while the row is as its user saw it "
                             "(platform/write_while_seen.h, exact form) and list it, or list it with its reason:\n"
                          << QStringLiteral("    {\"%1\", \"%2\", \"%3\", nullptr},").arg(w.file, w.function, w.what).toStdString();
            continue;
        }
        const Listed *l = *it;
        unused.erase(it);
        if (!l->reason) {
            EXPECT_TRUE(carriesExactCondition(w))
                << where(w).toStdString() << ": listed as under the exact condition, but neither exactlySeenCondition "
                                             "nor bindExactlySeen nor an exact write function carries it";
        } else if (QByteArray(l->reason).startsWith("pending:")) {
            EXPECT_FALSE(carriesExactCondition(w))
                << where(w).toStdString() << ": now carries the exact condition; list it as such (nullptr)";
        }
    }
    for (const Listed *l : unused)
        ADD_FAILURE() << l->file << ": " << l->what << " in " << l->function
                      << ": listed, but no such write is there any more; take its line out";
}

// Order lines are written only through supply/model/line_writes.h (which compares the line's columns as
// shown), and the order book's writes are these.
TEST(WriteCensusTest, OrderLinesAreWrittenOnlyThroughTheLineWrites)
{
    static const QRegularExpression orderLines(QStringLiteral("\\bOrderDetailMng\\b"), QRegularExpression::CaseInsensitiveOption);
    QStringList own;
    QStringList lineWrites;
    for (const FoundWrite &w : writesOf(programSources())) {
        const bool lineWritesFile = w.file.startsWith(QStringLiteral("supply/model/line_writes."));
        if (!lineWritesFile && orderLines.match(w.what).hasMatch())
            own << where(w);
        if (!lineWritesFile && (w.what == QStringLiteral("call updateOrderLine") || w.what == QStringLiteral("call deleteOrderLine")))
            lineWrites << w.file + QStringLiteral(" ") + w.what.section(u' ', 1);
    }
    EXPECT_EQ(own, QStringList()) << "an order line written past supply/model/line_writes.h";
    // A new one is added here after a look at the columns it compares.
    const QStringList expected{
        QStringLiteral("supply/model/order_line_store.cpp deleteOrderLine"),      // delete by list name
        QStringLiteral("supply/model/payment_store.cpp updateOrderLine"),         // payment
        QStringLiteral("supply/model/purchase_attempt_store.cpp updateOrderLine"), // attempts, reasons
        QStringLiteral("supply/model/receipt_store.cpp updateOrderLine"),         // receipt
        QStringLiteral("supply/model/receipt_store.cpp updateOrderLine"),         // book-data correction
        QStringLiteral("supply/model/receiving_store.cpp updateOrderLine"),       // receipt cancel
        QStringLiteral("supply/model/receiving_store.cpp deleteOrderLine"),       // line delete
        QStringLiteral("supply/model/shipping_store.cpp updateOrderLine"),        // ship
        QStringLiteral("supply/model/shipping_store.cpp updateOrderLine"),        // ship cancel
    };
    EXPECT_EQ(lineWrites, expected);
}
