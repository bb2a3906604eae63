// Opens each window of the program as its menu item opens it, with the program's look, and saves a
// picture of the whole screen per window: run under xvfb-run at the screen sizes to check (see
// scripts/window-shots). Nothing is read from a database; lists stay empty unless filled here.
#include "platform/widgets/application.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_opener.h"
#include "shell/admin_window.h"
#include "shell/dls_register_window.h"
#include "shell/entry.h"
#include "session/login_state.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/older_accounts_window.h"
#include "shell/sales_notes_window.h"
#include "shell/statistics_window.h"
#include "shell/update_history_window.h"
#include "shell/version_window.h"
#include "tests/support/scripted_dialogs.h"
#ifdef MOSSBANK_WITH_MARCLIST
#include "marclist/marc_list_window.h"
#include "marclist/marc_down_kv_window.h"
#include "marclist/marc_to_excel_window.h"
#include "marclist/marc_upload_window.h"
#include <QPlainTextEdit>
#include "marclist/batch_iccd_window.h"
#include "marclist/batch_fixed_field_window.h"
#include "marclist/batch_spacing_window.h"
#include "marclist/call_num_print_window.h"
#include "marclist/label_edit_window.h"
#include "platform/labels/label_renderer.h"
#include <QPdfWriter>
#include <QLineEdit>
#include "marclist/reg_num_window.h"
#include <QRadioButton>
#endif
#ifdef MOSSBANK_WITH_EDITOR
#include "editor/code_picker_window.h"
#include "editor/editor_windows.h"
#include "editor/record_editor_window.h"
#include "marclist/marc_grid_row.h"
#include "marclist/ddc_lc_panel.h"
#include <QPlainTextEdit>
#include <QTabWidget>
#endif

#ifdef MOSSBANK_WITH_HARVEST
#include "harvest/class_browser_window.h"
#include "harvest/bookinfo_ext_window.h"
#include "harvest/book_text_window.h"
#include "harvest/child_library_window.h"
#include "harvest/cover_download_window.h"
#include "harvest/get_marc_window.h"
#include "harvest/harvest_windows.h"
#include "harvest/kyobo_book_window.h"
#include "harvest/model/catalogue_search.h"
#include "harvest/open_api_search_window.h"
#include <QButtonGroup>
#include <QThread>
#include <QJsonArray>
#include "platform/widgets/grid.h"
#include "platform/widgets/window_busy.h"
#include "tests/support/fixture_server.h"
#include <QCheckBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#endif

#ifdef MOSSBANK_WITH_SUPPLY
#include "platform/widgets/grid.h"
#include "supply/order_mng_window.h"
#include "supply/balju_process_window.h"
#include "supply/pumjul_dialog.h"
#include "supply/orderprocess_mng_window.h"
#include "supply/stock_mng_window.h"
#include "supply/payment_window.h"
#include "supply/receiving_window.h"
#include "supply/receiving_dialog.h"
#include "supply/receiving_grids.h"
#include "supply/model/order_line.h"
#include "core/isbn.h"
#include <QLineEdit>
#include "supply/shipping_window.h"
#include "supply/publisher_book_windows.h"
#include "supply/supplier_register_window.h"
#include "supply/new_arrival_book_order_window.h"
#include "supply/new_arrival_book_window.h"
#endif

#ifdef MOSSBANK_WITH_CONVERSION
#include "conversion/create_marc_window.h"
#include "conversion/marc_file_store_panel.h"
#include "conversion/excel_to_marc_window.h"
#include "conversion/excel_search_window.h"
#include "marclist/marc_list_access.h"
#include "platform/widgets/grid.h"
#include <QAbstractButton>
#include <QPlainTextEdit>
#endif

// The windows opened from other windows: batch converter, receiving dialogs, portal window.
#ifdef MOSSBANK_WITH_CONVERSION
#include "conversion/conv_marc_window.h"
#endif
#ifdef MOSSBANK_WITH_SUPPLY
#include "core/isbn.h"
#include "supply/line_dialogs.h"
#include "supply/model/order_line.h"
#include "supply/receiving_dialog.h"
#include "supply/receiving_grids.h"
#include <QLineEdit>
#endif
#ifdef MOSSBANK_WITH_PORTAL
#include "shell/portal/dls_work_window.h"
#endif

#include <QDir>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <exception>

namespace {

// Builds the program's windows one after another on a real screen, fills many of them with sample
// rows, and writes a PNG for each picture and a line on stdout with the window's place and size.
// main sets up the application, the recorded dialogs, the style and a signed-in user, then goes
// through the window groups switched on by the MOSSBANK_WITH_ macros. Many windows go through
// shootWindow, which opens, fills, pictures and deletes; others are built by hand and given to
// shoot or shootDialog. This folder is shared by them all and must be set before the first
// picture. Since shoot hides its window, a second picture needs it shown again.
QString outDir;

// Pictures the screen and not the widget, so a window that reaches past the edge is seen cut off,
// as a user would see it. The window must already be shown; it is left hidden but alive, and
// deleting it stays with the caller.
void shoot(const QString &name, QWidget *w)
{
    // One round is not enough: showing a window posts layout and paint events, and handling those
    // can post more.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QScreen *screen = w->screen();
    const QString file = QDir(outDir).filePath(name + QStringLiteral(".png"));
    // Window id 0 stands for the whole screen.
    screen->grabWindow(0).save(file);
    // The frame's size and place next to the screen's size let the output alone tell whether a
    // window fits.
    std::printf("%s: window %dx%d at %d,%d on %dx%d\n", qPrintable(file), w->frameGeometry().width(),
                w->frameGeometry().height(), w->frameGeometry().x(), w->frameGeometry().y(), screen->size().width(),
                screen->size().height());
    // Out of the way of the next picture, which takes in the whole screen again.
    w->hide();
}

// Opens a W, lets `fill` prepare it, and saves it as `name`. `fill` may call shoot itself for
// earlier pictures under other names; the one taken here is then the last. It runs before this
// function returns, so a lambda may capture the caller's locals by reference.
template <class W>
void shootWindow(const char *name, const std::function<void(W &)> &fill = {})
{
    // A window that reads the database when it opens has nothing to read here: it is left out.
    try {
        // A constructor that throws is caught below, so one window that cannot open costs its own
        // picture and not the rest of the run.
        W *w = mossbank::openWindow<W>();
        // Calling an empty std::function throws, and the catch below would then report a window
        // without a filler as not shown.
        if (fill)
            fill(*w);
        // A fill that took a picture of its own left the window hidden: show it for the last one.
        if (!w->isVisible())
            w->show();
        shoot(QString::fromLatin1(name), w);
        // Deleted and not just hidden, so that a class pictured several times, such as
        // TfrmMarcDown, starts afresh each time.
        delete w;
    } catch (const std::exception &e) {
        std::printf("%s: not shown (%s)\n", name, e.what());
    }
}

// Puts three copies of `row` into the grid in place of what it held. The list starts at column 0,
// so callers begin it with an empty string where that column is to stay blank. Texts beyond the
// last column are dropped, and columns beyond the list stay unset.
void fillGrid(mossbank::Grid *grid, const QStringList &row)
{
    // The rows are gathered in a chunk made by the grid and handed over in one go, instead of
    // being set in the grid cell by cell.
    mossbank::GridChunk chunk = grid->newChunk();
    for (int n = 0; n < 3; ++n) {
        const int r = chunk.addRow();
        for (int c = 0; c < row.size() && c < grid->colCount(); ++c)
            chunk.setCell(c, r, row.at(c));
    }
    // Removes rows the window itself made on opening, so exactly three are left.
    grid->clearRows();
    grid->appendRows(std::move(chunk));
}

#ifdef MOSSBANK_WITH_SUPPLY
// The receiving window's grids as its dialogs read them, filled here without a server: three lines
// of one list, the second already received.
class ShotReceivingGrids : public mossbank::ReceivingGrids {
public:
    // Writes each line twice, as cells of the grid and as an OrderLine, with the same values, so a
    // dialog finds the same thing whichever of the two it reads. A change to one side belongs in
    // the other as well.
    ShotReceivingGrids()
    {
        for (int p = 0; p < 2; ++p) {
            grids[p] = new mossbank::Grid(26, &holder);
            scans[p] = new QLineEdit(&holder);
        }
        const QString isbn = QStringLiteral("9788971111130");
        for (int r = 1; r <= 3; ++r) {
            // The row count includes the header in row 0, so r + 1 rows make row r the newest
            // line.
            grids[0]->setRowCount(r + 1);
            // A cell's place in this list is its column. The OrderLine below takes its texts from
            // here by index, such as cells[10] for the title and cells[16] for the urgent mark, so
            // a cell put in between shifts those too.
            const QStringList cells = {QString(), QString::number(r), isbn, QStringLiteral("가람초등학교"),
                                       QStringLiteral("교보문고"), QString(), QString(), QStringLiteral("S00%1").arg(r),
                                       r == 2 ? QStringLiteral("2026-01-10 10:00:00") : QString(), r == 2 ? QStringLiteral("1") : QStringLiteral("0"),
                                       QStringLiteral("우리 동네 새 이야기 - 봄과 여름의 새들"), QStringLiteral("최민준"),
                                       QStringLiteral("작은씨앗"), QStringLiteral("2022"), QStringLiteral("18000"),
                                       QStringLiteral("1"), r == 3 ? QStringLiteral("긴급") : QString()};
            for (int c = 0; c < cells.size(); ++c)
                grids[0]->setCell(c, r, cells[c]);
            // Columns 23 to 25 repeat the line's idx, odkey and list name; the columns from 17 to
            // 22 stay empty.
            grids[0]->setCell(23, r, QString::number(r));
            grids[0]->setCell(24, r, QStringLiteral("od26-0105-10000000%1").arg(r));
            grids[0]->setCell(25, r, QStringLiteral("가람초등학교 2026-1차"));
            mossbank::OrderLine line;
            line.idx = r;
            line.odkey = QStringLiteral("od26-0105-10000000%1").arg(r);
            line.officeCode = QStringLiteral("office1");
            line.isbn = isbn;
            // The key is derived from the ISBN with the program's own function, so a scanned
            // number turned into a key the same way matches it.
            line.scanKey = mossbank::IsbnMatchKey(isbn);
            if (r == 2)
                line.received = QDateTime(QDate(2026, 1, 10), QTime(10, 0));
            line.jumuncom = cells[3];
            line.suseonum = cells[7];
            line.title = cells[10];
            line.author = cells[11];
            line.pub = cells[12];
            line.pubdate = cells[13];
            line.price = 18000;
            line.amount = 1;
            line.emergency = cells[16];
            line.listName = QStringLiteral("가람초등학교 2026-1차");
            // Filed under the grid's row id and not the row number, because lineOf() is asked by
            // id.
            lines.insert(grids[0]->rowId(r), line);
        }
        grids[0]->setCurrentRow(1);
        // main passes this text on to the receiving dialog as the scanned number.
        scans[0]->setText(isbn);
    }
    mossbank::Grid *byListGrid() override { return grids[0]; }
    mossbank::Grid *supplierGrid() override { return grids[1]; }
    // Page 0 is the by-list grid, the one of the two that has rows.
    int activePage() override { return 0; }
    // Null for page 1 and for an unknown id. The pointer leads into `lines`, which is filled in
    // the constructor and then left alone; inserting later could move the entries and leave such a
    // pointer dangling.
    const mossbank::OrderLine *lineOf(int page, quint64 rowId) const override
    {
        auto it = lines.constFind(rowId);
        return page == 0 && it != lines.constEnd() ? &it.value() : nullptr;
    }
    // Does nothing, since there is no server whose changes the row would have to follow.
    void refreshRow(int, quint64) override {}
    QLineEdit *scanBox(int page) const override { return scans[page]; }
    void scanDone(int) override {}
    bool reprintOnly() const override { return false; }
    int sheetOrientation() const override { return 0; }
    bool urgentFirst(int) const override { return false; }

    // Parent of the grids and the scan boxes, so they are deleted with it; it is not shown itself.
    QWidget holder;
    mossbank::Grid *grids[2] = {};
    QLineEdit *scans[2] = {};
    QHash<quint64, mossbank::OrderLine> lines;
};
#endif

// A dialog opened by another window: shown as that window shows it (fitted to the screen).
void shootDialog(const char *name, QWidget *w)
{
    // Fitted before it is shown, so that it appears at its final place and size.
    mossbank::fitOnScreen(w);
    w->show();
    shoot(QString::fromLatin1(name), w);
    // Takes the dialog over: callers pass a fresh one made with new and keep no pointer to it.
    delete w;
}

} // namespace

// The first argument is the folder for the pictures, or the current folder when there is none. The
// result is 0 even if some windows could not be pictured; the lines on stdout tell which.
int main(int argc, char **argv)
{
    // The portal window's embedded browser shares its GL contexts: set before the application object.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    mossbank::Application app(argc, argv);
    // Boxes a window shows are recorded, never waited on.
    mossbank::test::ScriptedDialogs boxes;
    // Installed before the first window is built, because a box put up while a window opens would
    // otherwise wait for a click that nobody makes. `boxes` has to outlive each window, and the
    // pointer is taken back at the end.
    mossbank::setDialogs(&boxes);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Creates missing parent folders too, and is content with a folder that is already there.
    QDir().mkpath(outDir);
    mossbank::applyLook();
    // A reference to the program's own login state, filled in by hand in place of a login. This
    // comes before the first window, as windows may look up the user while they are built.
    mossbank::LoginState &s = mossbank::loginState();
    s.LoginOK = true;
    s.UserID = QStringLiteral("kim");
    s.AdminLevel = QStringLiteral("9");
    s.UserName = QStringLiteral("김사서");
    s.OfficeCode = QStringLiteral("office1");
    s.OfficeDept = QStringLiteral("한빛도서");

    {
        // Given no openers: the picture needs the menu's look, not what its items open.
        auto *main = new TfrmMain(mossbank::WindowOpeners());
        main->show();
        shoot(QStringLiteral("main"), main);
        delete main;
    }
    shootWindow<TfrmUphistory>("update_history");
    // This window loads its boxes from the server while it is being built; when that throws,
    // shootWindow prints a line and the run goes on.
    shootWindow<TfrmVersion>("version");
    shootWindow<TfrmStatistics>("statistics");
    shootWindow<TfrmAdminMng>("admin_mng", [](TfrmAdminMng &w) {
        fillGrid(w.grdCompany, {QStringLiteral("1"), QStringLiteral("office1"), QStringLiteral("한빛도서"),
                                QStringLiteral("04524"), QStringLiteral("서울특별시 중구 세종대로 110"), QString(),
                                QStringLiteral("02-123-4567"), QStringLiteral("G"), QStringLiteral("9"),
                                QStringLiteral("20261212"), QStringLiteral("30")});
        // Lets the picture show a disabled button beside enabled ones.
        w.btnCompanyDelete->setEnabled(false);
    });
    shootWindow<TfrmAdmin>("admin_older");
    shootWindow<TfrmDlsMng>("dls_register");
    shootWindow<TfrmYoungUpMng>("sales_notes");
#ifdef MOSSBANK_WITH_MARCLIST
    shootWindow<TfrmCallNumPrint>("call_num_print", [](TfrmCallNumPrint &w) {
        // findChild matches the type and the object name together, so a widget renamed in its
        // window has to be renamed here as well. The same goes for the other lookups by name in
        // this program.
        fillGrid(w.findChild<mossbank::Grid *>(QStringLiteral("LabelGrid")),
                 {QString(), QStringLiteral("1"), QStringLiteral("9788983972187"), QStringLiteral("광장"),
                  QStringLiteral("최인훈 지음"), QStringLiteral("문학과지성사"), QStringLiteral("J"), QStringLiteral("813.6"),
                  QStringLiteral("최69ㄱ"), QStringLiteral("v.1"), QStringLiteral("2"), QStringLiteral("EM0000012345")});
        w.findChild<QLineEdit *>(QStringLiteral("edtLibraryName"))->setText(QStringLiteral("한빛도서관"));
    });
    {
        // On the stack, so the end of the block destroys it; shoot hides it but does not close it.
        TfrmLabelEdit designer;
        // The source folder is compiled in, so the program has to run where that source tree can
        // be read.
        designer.LoadTemplate(QStringLiteral(MOSSBANK_SOURCE_DIR "/platform/labels/templates/frontLabel.eti"));
        designer.show();
        designer.PLEditor1->select(1);
        shoot(QStringLiteral("label_edit"), &designer);
        // Both shipped templates printed for a few Hangul labels, for a look at page 1.
        mossbank::LabelTable table;
        // Each record is begun with append() and finished with post(), once its fields are set.
        table.open();
        const QStringList regNos = {QStringLiteral("EM0000012345"), QStringLiteral("EM0000012346"), QStringLiteral("등록12347")};
        // Seven records with differing values: the class number runs from 813.6 to 813.12 and the
        // volume from v.1 to v.7. The registration numbers repeat every three, so records 3 and 6
        // carry the one with Hangul in it.
        for (int i = 0; i < 7; ++i) {
            table.append();
            const QStringList values = {QStringLiteral("아"), QStringLiteral("813.%1").arg(6 + i), QStringLiteral("최69ㄱ"),
                                        QStringLiteral("v.%1").arg(i + 1), QStringLiteral("c.2"), regNos.at(i % 3),
                                        QStringLiteral("한빛도서관")};
            // Fields are set by position, so the order of `values` has to be the order of the
            // table's fields.
            for (int f = 0; f < values.size(); ++f)
                table.setField(f, values.at(f));
            table.post();
        }
        for (const QString &name : {mossbank::kFrontLabelFile, mossbank::kBackLabelFile}) {
            QPdfWriter pdf(QDir(outDir).filePath(name + QStringLiteral(".pdf")));
            // Set before anything is painted, because it decides how many device units make an
            // inch: a 1 inch wide label takes 1200 of them.
            pdf.setResolution(1200);
            // The printed page count and summary tell how the rendering went without opening the
            // PDF.
            const mossbank::LabelRenderReport r = mossbank::RenderLabels(
                pdf, mossbank::LabelTemplate::load(QStringLiteral(MOSSBANK_SOURCE_DIR "/platform/labels/templates/") + name), table);
            std::printf("%s: %d page(s); %s\n", qPrintable(name), r.pages, qPrintable(r.summary()));
        }
    }
    shootWindow<TfrmMarcDown>("marc_list", [](TfrmMarcDown &w) {
        // The record in its "=tag" text form, where a backslash marks a blank indicator; the
        // doubled escapes come out as two backslashes.
        w.page(1).memo->setPlainText(QStringLiteral(
            "=LDR  00714nam  2200205 c 4500\n=008  961129s1996    ulk           000a  kor  \n"
            "=020  \\\\$a9788983972187$g03810\n=245  10$a광장 /$d최인훈 지음"));
        fillGrid(w.page(1).grid, {QString(), QStringLiteral("1"), QString(), QStringLiteral("9788983972187"),
                                   QStringLiteral("광장")});
    });
    // The project pages, each with one of page 1's work-list panels over it.
    shootWindow<TfrmMarcDown>("marc_list_projects", [](TfrmMarcDown &w) {
        // Tabs count from 0, so this is the third one.
        w.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
        // Clicked rather than shown directly, so that the panel appears the way the program itself
        // brings it up.
        w.pages().button(QStringLiteral("AdvGlassButton46"))->click();
    });
    shootWindow<TfrmMarcDown>("marc_list_project_page", [](TfrmMarcDown &w) {
        w.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
        // The number goes with the tab chosen above: page(3) is filled while the tab with index 3
        // is in front.
        fillGrid(w.page(3).grid, {QString(), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("9788983972187"),
                                   QString(), QString(), QStringLiteral("광장")});
        // Without a panel of that name the page is still pictured, just without the panel over it.
        if (QWidget *panel = w.findChild<QWidget *>(QStringLiteral("SavedListsPanel"))) {
            panel->move(40, 200);
            panel->show();
        }
    });
    shootWindow<TfrmMarcToExcel>("marc_to_excel");
    shootWindow<TfrmMarcUpload>("marc_upload", [](TfrmMarcUpload &w) {
        auto *grid = w.findChild<mossbank::Grid *>(QStringLiteral("AdvColumnGrid1"));
        fillGrid(grid, {QString(), QStringLiteral("1"), QStringLiteral("9788983972187"), QStringLiteral("1"),
                        QStringLiteral("광장"), QStringLiteral("최인훈 지음"), QStringLiteral("문학과지성사"),
                        QStringLiteral("2010"), QStringLiteral("000nam k\r\n24510$a광장%\r\n")});
        // Set by hand as well: the memo's text is not taken from the grid row above, so the two
        // have to be kept in step here.
        w.findChild<QPlainTextEdit *>(QStringLiteral("MarcViewMemo"))
            ->setPlainText(QStringLiteral("000nam k\n020  $a9788983972187%\n24510$a광장 /$d최인훈 지음%"));
    });
    shootWindow<TfrmMarcDown_kv>("marc_down_kv");
    shootWindow<TfrmMarcDown_kv>("marc_down_kv_isbn", [](TfrmMarcDown_kv &w) {
        // The same window as in the picture before, with its second tab in front.
        w.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    });
    shootWindow<TfrmBatchICCD>("batch_field_edit", [](TfrmBatchICCD &w) {
        // click() and not setChecked(), because the clicked signal, which a slot may be waiting
        // for, comes from a click alone.
        w.findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->click();
        auto *source = w.findChild<mossbank::Grid *>(QStringLiteral("AdvColumnGrid1"));
        // setCell takes the column first and then the row: this is column 0 of the first row below
        // the header.
        source->setCell(0, 1, QStringLiteral("056"));
        source->setCell(3, 1, QStringLiteral("▼a"));
    });
    shootWindow<TfrmBatchSpaceCommaInsertDel>("batch_spacing");
    shootWindow<TfrmBatchNonFlexable>("batch_fixed_field", [](TfrmBatchNonFlexable &w) {
        w.findChild<QCheckBox *>(QStringLiteral("CheckBox7"))->setChecked(true);
        w.findChild<mossbank::Grid *>(QStringLiteral("gridTarget"))->setCell(6, 1, QStringLiteral("ulk"));
        // Column 6 is the one whose cell was just filled, so the codes shown belong to the value
        // in the picture.
        w.showCodes(6);
        w.findChild<QPushButton *>(QStringLiteral("btnConvert"))->setEnabled(false); // as during a run
    });
    shootWindow<TfrmBatchNonFlexable>("batch_fixed_field_help", [](TfrmBatchNonFlexable &w) {
        w.findChild<QPushButton *>(QStringLiteral("btnHelp"))->click();
    });
    shootWindow<TfrmRegNumIns>("reg_num", [](TfrmRegNumIns &w) {
        auto *sheet = w.findChild<mossbank::Grid *>(QStringLiteral("SheetGrid"));
        // One header row and one line; the loop below fills that line from column 0 on.
        sheet->setRowCount(2);
        const QStringList cells = {QStringLiteral("1"), QStringLiteral("9788983972187"), QStringLiteral("광장"),
                                   QStringLiteral("A1"), QStringLiteral("\\15000"), QStringLiteral("EM000123"),
                                   QStringLiteral("JR"), QStringLiteral("X")};
        for (int c = 0; c < cells.size(); ++c)
            sheet->setCell(c, 1, cells[c]);
    });
#endif
#ifdef MOSSBANK_WITH_EDITOR
    shootWindow<mossbank::TfrmNewMarc>("editor_new");
    {
        // Code pickers opened from the new-record editor: a large table, the wide one, the plain window.
        auto *editor = new mossbank::TfrmNewMarc;
        editor->show();
        // Three boxes of the same editor, each opening its own picker.
        for (const char *box : {"Edit10", "Edit18", "Edit1"}) {
            // The picker is not handed back here, so the loop below looks for it among the
            // top-level windows.
            mossbank::openCodePicker(QString::fromLatin1(box), editor->objectName(), editor->box(QString::fromLatin1(box)));
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *picker = qobject_cast<mossbank::TCodePicker *>(w); picker && picker->isVisible()) {
                    // The picker's object name goes into the file name, so pickers with different
                    // names do not overwrite each other's picture.
                    shoot(QStringLiteral("code_picker_") + picker->objectName(), picker);
                    // Deleted before the next box opens its picker, so the search finds the new
                    // one alone.
                    delete picker;
                }
        }
        // After the pickers, as each of them was opened for a box that belongs to this editor.
        delete editor;
    }
    {
        // Edit mode as a user opens it: a double-click on a record of the project-list page (a
        // Hangul record here) in the list window the menu opened.
        mossbank::registerEditorWindows(mossbank::windowOpeners());
        auto *list = mossbank::openWindow<TfrmMarcDown>();
        list->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(3);
        mossbank::Grid *g = list->page(3).grid;
        g->setRowCount(2);
        g->setCell(mgcSno, 1, QStringLiteral("0"));
        g->setCell(mgcTitle, 1, QStringLiteral("광장"));
        // The whole record goes into one cell, its fields on lines of their own; the editor opened
        // by the double-click has this row to work from.
        g->setCell(mgcMarc, 1, QStringLiteral(
            "000nam  \r\n001KMO201600123%\r\n00520240315101010%\r\n008240301s2024    ulka          000 f kor  %\r\n"
            "020  $a9788983972187 :$c\\12000%\r\n056  $a813.6$24%\r\n24510$a광장 /$d최인훈 지음%\r\n"
            "260  $a서울 :$b문학과지성사,$c2024%\r\n300  $a250 p. ;$c21 cm%\r\n650 1$aKorean fiction%\r\n"
            "7001 $a최인훈&\r\n"));
        // The model does not count the header, so model row 0 is the row that setCell above calls
        // 1.
        const QModelIndex title = g->model()->index(0, mgcTitle); // row 1
        // A real double-click has already moved the current cell when its signal comes, so a slot
        // that reads the current row has to find it here too.
        g->setCurrentIndex(title);
        emit g->doubleClicked(title);
        // Null when the double-click opened no editor; that is printed, and the run goes on.
        if (auto *w = mossbank::findOpenWindow<mossbank::TfrmMakeMarc>()) {
            w->check();
            mossbank::DdcLcPanel *panel = w->ddcLcPanel();
            panel->open(QString());
            // The result list is filled by hand, so the panel shows an answer without a search
            // having run.
            fillGrid(panel->resultList(), {QStringLiteral("1"), QStringLiteral("895.7"), QStringLiteral("PL950"),
                                           QStringLiteral("Korean literature")});
            shoot(QStringLiteral("editor_edit"), w);
            delete w;
        } else {
            std::printf("editor_edit: not opened by the double-click\n");
        }
        // The list goes last, after the editor that was opened from it.
        delete list;
    }
#endif
#ifdef MOSSBANK_WITH_HARVEST
    {
        // A run over the domestic catalogues' fixtures, then the same window while busy.
        const QString fixtures = QStringLiteral(MOSSBANK_SOURCE_DIR "/tests/harvest/fixtures/catalogues");
        QFile f(fixtures + QStringLiteral("/routes.json"));
        f.open(QIODevice::ReadOnly);
        QJsonObject routing = QJsonDocument::fromJson(f.readAll()).object();
        // Added at run time because the folder depends on where the source tree lies.
        routing.insert(QStringLiteral("dir"), fixtures);
        // Lives to the end of this block, so it answers for as long as the window below is
        // searching.
        mossbank::test::FixtureServer server;
        // When the server cannot start, the search window is left out and the groups after it
        // still run.
        if (server.start(server.writeRoutes(routing))) {
            // Paired by position with catalogues(): prefix i goes to catalogue i. The list has
            // nine entries, so a catalogue added there needs its prefix here, at the same place.
            const char *prefixes[] = {"/nlk", "/nlcy", "/lc", "/knou", "/mju", "/kookmin", "/khu", "/korea", "/hanyang"};
            // Set before the window is opened, so its requests go to the fixture server and not to
            // the real catalogues.
            for (int i = 0; i < mossbank::kCatalogueCount; ++i)
                qputenv(QByteArray("MOSSBANK_URL_") + mossbank::catalogues().at(i).source,
                        (server.base() + QLatin1String(prefixes[i])).toUtf8());
            shootWindow<TfrmGetMarc>("get_marc", [](TfrmGetMarc &w) {
                w.showMaximized();
                // Ticks each target except CB_Target_LC, whatever state the window opened with.
                for (QCheckBox *box : w.targetBoxes)
                    box->setChecked(box->objectName() != QLatin1String("CB_Target_LC"));
                w.Memo1->setPlainText(QStringLiteral("9788900000011\n9788900000022\n9788900000044\n9788900000055\n"
                                                     "9788900000066\n9788900000077\n9788900000088\n9788900000033\n"
                                                     "9788900000099\n"));
                w.BtnMarcSearch->click();
                // The answers arrive through the event loop, so it has to be kept running here; a
                // plain wait would block the very search it waits for.
                while (w.isSearching())
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
                w.AdvColumnGrid1->setChecked(1, true);
                // Sent by hand in place of a mouse click, so that the window reacts as if the cell
                // had been picked.
                emit w.AdvColumnGrid1->cellClicked(2, 1);
                shoot(QStringLiteral("get_marc_done"), &w);
                // The picture above left the window hidden, and it is to be maximized again for
                // the second one.
                w.showMaximized();
                // Begun and not ended: the last picture is meant to show the busy state, and the
                // window is deleted right after it.
                w.findChild<mossbank::WindowBusy *>()->begin();
            });
        }
    }
    // The class browser as it opens, walked down one step (lists filled by hand: no server here).
    shootWindow<TfrmKDCDDC>("class_browser", [](TfrmKDCDDC &w) {
        w.Memo2->setPlainText(QStringLiteral("800  문학\n810  한국 문학\n811  한국의 시\n813  한국의 소설\n"));
        w.Edit1->setText(QStringLiteral("800"));
    });
    // The bookstore windows: the new-book lists (opened by its menu item's opener, which gives it
    // its navy), a cover window, the search of a workbook list.
    mossbank::registerHarvestWindows(mossbank::windowOpeners());
    // Called through the registered opener and not through openWindow, because the opener adds
    // setup of its own.
    mossbank::windowOpeners().find(QStringLiteral("isbn4"))();
    if (auto *w = mossbank::findOpenWindow<mossbank::TfrmKyobobook>()) {
        w->findChild<QPlainTextEdit *>(QStringLiteral("Memo2"))->setPlainText(QStringLiteral("9788912345679\n9788900000011"));
        w->findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(true);
        shoot(QStringLiteral("kyobo_book_auto"), w);
        // shoot hid the window; the second picture shows it with CheckBox3 ticked as well.
        w->show();
        w->findChild<QCheckBox *>(QStringLiteral("CheckBox3"))->setChecked(true);
        shoot(QStringLiteral("kyobo_book"), w);
        delete w;
    }
    shootWindow<mossbank::TfrmBNimageDown>("cover_bn", [](mossbank::TfrmBNimageDown &w) {
        w.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("9788912345679\n8912345672"));
        w.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("/home/covers/"));
        shoot(QStringLiteral("cover_bn_idle"), &w);
        // The idle picture is already taken; shootWindow shows the window again and takes this
        // busy one as cover_bn.
        w.findChild<mossbank::WindowBusy *>()->begin();
    });
    shootWindow<mossbank::TfrmBookinfoExt>("bookinfo_ext", [](mossbank::TfrmBookinfoExt &w) {
        fillGrid(w.grid(), {QStringLiteral("1"), QStringLiteral("9788912345679"), QStringLiteral("토지 1부 1권"), QString(),
                            QStringLiteral("박경리"), QStringLiteral("마로니에북스"), QStringLiteral("420"), QStringLiteral("A5"),
                            QStringLiteral("15000"), QStringLiteral("13500"), QStringLiteral("교보")});
        w.log()->setPlainText(QStringLiteral("토지 1부 1권\n박경리\n마로니에북스\nhttp://www.kyobobook.co.kr/search/..."));
    });
    // Book texts: the list page with two kinds ticked, then the workbook page with a result.
    shootWindow<mossbank::TfrmKyoboExtIndex>("book_text", [](mossbank::TfrmKyoboExtIndex &w) {
        w.Memo1->setPlainText(QStringLiteral("9788912345679\n89-7012-345-6"));
        // Ticks two kinds on page 0 and gives both the same folder; the other kinds stay as the
        // window opened them.
        for (mossbank::BookTextKind k : {mossbank::BookTextKind::Cover, mossbank::BookTextKind::Contents}) {
            w.kindRow(0, k).box->setChecked(true);
            w.kindRow(0, k).folder->setText(QStringLiteral("/home/books/texts/"));
        }
        shoot(QStringLiteral("book_text_list"), &w);
        w.show(); // the shot above hid it
        // Brings the second page to the front before its grid is filled, so the last picture shows
        // the result and not the list.
        w.AdvOfficePager1->setCurrentIndex(1);
        fillGrid(w.grid(), {QStringLiteral("1"), QStringLiteral("9788912345679"), QStringLiteral("토지 1부 1권"), QStringLiteral("박경리"),
                            QStringLiteral("마로니에북스"), QStringLiteral("o"), QStringLiteral("1장 평사리"), QStringLiteral("대하소설"),
                            QString()});
    });
    shootWindow<mossbank::TfrmChildLibraryBook>("child_library", [](mossbank::TfrmChildLibraryBook &w) {
        fillGrid(w.grid(), {QStringLiteral("1"), QStringLiteral("곰 사냥을 떠나자"), QStringLiteral("We're going on a bear hunt"),
                            QStringLiteral("마이클 로젠 글"), QStringLiteral("Rosen, Michael"), QStringLiteral("시공주니어"),
                            QStringLiteral("2008"), QStringLiteral("9788952748573"), QString(), QString(), QStringLiteral("1책"),
                            QStringLiteral("천연색삽화"), QStringLiteral("26cm"), QStringLiteral("네버랜드 그림책"),
                            QStringLiteral("\\9500"), QStringLiteral("843"), QString()});
        // A fixed progress text, as no run is behind it.
        w.Label6->setText(QStringLiteral("전체  120 건 중   1  번째 진행중..."));
    });
    {
        // The open-API windows mid-run: two lines answered, the third one's answer held back.
        QString aladin = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><object><totalResults>1</totalResults>");
        // arg() replaces each %1 in the item, so the title and both numbers differ together: for i
        // = 1 the ISBNs become 890000001X and 9788900000011.
        for (int i = 0; i < 3; ++i)
            aladin += QStringLiteral("<item><title>바다와 하늘의 책 %1</title><isbn>89000000%1X</isbn><isbn13>978890000001%1</isbn13>"
                                     "<author>김작가 지음</author><publisher>가나출판</publisher><pubDate>Mon, 15 Jan 2024 00:00:00 GMT</pubDate>"
                                     "<priceSales>10800</priceSales><priceStandard>12000</priceStandard><description>책 소개 글</description>"
                                     "<cover>http://127.0.0.1/c.jpg</cover><categoryId>50993</categoryId>"
                                     "<categoryName>국내도서&gt;소설/시/희곡&gt;한국소설</categoryName></item>").arg(i);
        aladin += QStringLiteral("</object>");
        const QString naver = QStringLiteral("<rss><channel><total>2</total><item><title>광장</title><isbn>8932011900 9788932011901</isbn>"
                                             "<author>최인훈</author><publisher>문학과지성사</publisher><pubdate>20140101</pubdate>"
                                             "<price>12000</price></item><item><title>회색인</title><isbn>8932011919 9788932011918</isbn>"
                                             "<author>최인훈</author><publisher>문학과지성사</publisher><pubdate>20080101</pubdate>"
                                             "<price>13000</price></item></channel></rss>");
        // Each service has two routes on one path: one for 9788900000099 with a delay, and one
        // without a query for the rest. The general one would fit the delayed number too, so the
        // special one stands first.
        const QJsonArray routes = {
            QJsonObject{{"path", "/aladin/ttb/api/ItemLookUp.aspx"}, {"query", QJsonObject{{"ItemId", "9788900000099"}}},
                        {"body", aladin}, {"delay", 30}},
            QJsonObject{{"path", "/aladin/ttb/api/ItemLookUp.aspx"}, {"body", aladin}, {"content_type", "text/xml; charset=utf-8"}},
            QJsonObject{{"path", "/naver/search"}, {"query", QJsonObject{{"d_isbn", "9788900000099"}}}, {"body", naver}, {"delay", 30}},
            QJsonObject{{"path", "/naver/search"}, {"body", naver}, {"content_type", "text/xml; charset=utf-8"}},
        };
        // Declared outside the two shootWindow calls, so both windows reach the same running
        // server.
        mossbank::test::FixtureServer server;
        if (server.start(server.writeRoutes({{"routes", routes}}))) {
            qputenv("MOSSBANK_URL_ALADIN_API", (server.base() + "/aladin").toUtf8());
            qputenv("MOSSBANK_URL_NAVER_API", (server.base() + "/naver").toUtf8());
            // The routes match on the path and the ISBN and not on a key, so a placeholder serves
            // for both services.
            qputenv("MOSSBANK_ALADIN_TTBKEY", "shots");
            qputenv("MOSSBANK_NAVER_KEYS", "shots");
            // Starts a search and returns in the middle of it. It takes the common base class, so
            // the same lambda serves both windows below.
            const auto midRun = [](mossbank::OpenApiSearchFrame &w) {
                // The column titles are set here for the Naver window alone; the Aladin one keeps
                // those it opened with.
                if (dynamic_cast<mossbank::TfrmNaverSearch *>(&w))
                    w.grid()->setHeaderTexts(mossbank::TfrmNaverSearch::columnTitles());
                w.findChild<QButtonGroup *>()->button(1)->click();
                // The third number is the one with the delayed route, so the run is still going
                // when the picture is taken.
                w.findChild<QPlainTextEdit *>(QStringLiteral("IsbnMemo"))
                    ->setPlainText(QStringLiteral("8900000012\n9788900000022\n9788900000099\n9788900000033"));
                w.findChild<QPlainTextEdit *>(QStringLiteral("NotFoundMemo"))->setPlainText(QStringLiteral("9788900000055"));
                w.findChild<QPushButton *>(QStringLiteral("SearchButton"))->click();
                // Ends once the grid has four rows, header included, or after 200 turns, which
                // sleep for 10 seconds in all. The limit keeps a missing answer from holding up
                // the run.
                for (int i = 0; i < 200 && w.grid()->rowCount() < 4; ++i) {
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
                    // Gives the answers time to arrive between rounds of event handling instead of
                    // spinning.
                    QThread::msleep(50);
                }
            };
            shootWindow<mossbank::TfrmAladinSearch>("open_api_aladin", midRun);
            shootWindow<mossbank::TfrmNaverSearch>("open_api_naver", midRun);
        }
    }
#endif
#ifdef MOSSBANK_WITH_SUPPLY
    shootWindow<mossbank::TfrmOrderMng>("order_mng", [](mossbank::TfrmOrderMng &w) {
        mossbank::Grid *g = w.grid();
        const QStringList rows[] = {
            {"1", "9788983972187", "서울시립도서관", "인터파크", "2024-001", "광장", "최인훈", "문학과지성사", "2024", "12000", "2"},
            {"2", "", "서울시립도서관", "모르는 서점", "2024-002", "토지 1부 1권", "박경리", "마로니에북스", "2012", "15000", "1"},
            {"3", "8983972181", "부산도서관", "교보문고", "2024-003", "자료구조 [개정판]", "홍길동 외공저", "한빛", "2020", "30000", "3"}};
        // Three lines and the header; the loops below shift by one both ways, so that column 0 and
        // the header row are left alone.
        g->setRowCount(4);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                g->setCell(c + 1, r + 1, rows[r][c]);
        g->setCellTextColor(2, 4, Qt::red);
        g->setCellTextColor(3, 2, Qt::red);
        g->setChecked(1, true);
        g->setChecked(3, true);
        // Comes after the cells are set, so that the widths can follow the texts.
        g->fitColumns();
    });
    shootWindow<mossbank::TfrmBaljuProcessMng>("balju_process", [](mossbank::TfrmBaljuProcessMng &w) {
        // Takes the room a screen of this size leaves free, so the two grids are seen as wide as
        // they can be.
        w.resize(w.screen()->availableSize());
        mossbank::Grid *list = w.listGrid();
        list->setRowCount(3);
        const QStringList groups[] = {{"1", "od26-1212-101500123", "인터파크", "12"}, {"2", "od26-1211-093000456", "현매_동네서점", "3"}};
        // The list is filled from column 0, whereas the line grid below starts at column 1.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                list->setCell(c, r + 1, groups[r][c]);
        list->fitColumns();
        mossbank::Grid *g = w.lineGrid();
        // Both lines carry the key of the first list above, as if that list had been chosen.
        const QStringList rows[] = {
            {"1", "9788983972187", "서울시립도서관", "인터파크", "", "", "2024-001", "광장", "최인훈", "문학과지성사", "2024", "12000", "2", "",
             "2026-12-12 10:15:00", "2026-12-12 11:00:00", "", "", "", "0", "", "0", "1", "od26-1212-101500123", "", "", "", "", "", ""},
            {"2", "8983972181", "부산도서관", "교보문고", "예스24", "", "2024-003", "자료구조 [개정판]", "홍길동", "한빛", "2020", "30000", "3", "긴급",
             "2026-12-12 10:15:00", "2026-12-12 11:00:00", "2026-12-12 14:20:00", "", "", "0", "", "0", "2", "od26-1212-101500123", "품절", "재입고 미정", "", "", "", ""}};
        g->setRowCount(3);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                g->setCell(c + 1, r + 1, rows[r][c]);
        g->setChecked(2, true);
        g->fitColumns();
    });
    // Gives two pictures: the dialog with its window behind it, saved from inside the filler, and
    // then the window itself as pumjul.
    shootWindow<mossbank::TfrmBaljuProcessMng>("pumjul", [](mossbank::TfrmBaljuProcessMng &w) {
        mossbank::OrderLine line;
        line.idx = 2;
        line.odkey = QStringLiteral("od26-1212-101500123");
        // supplier[i] and cause[i] belong together: the first shop has a reason and a note, the
        // second a reason without one.
        line.supplier[0] = QStringLiteral("교보문고");
        line.supplier[1] = QStringLiteral("예스24");
        line.cause[0] = QStringLiteral("품절");
        line.causeMemo[0] = QStringLiteral("재입고 미정");
        line.cause[1] = QStringLiteral("절판");
        auto *d = new mossbank::TfrmPumjulMng(w, line, QStringLiteral("8983972181"), QStringLiteral("자료구조 [개정판]"));
        d->show();
        shoot(QStringLiteral("pumjul_dialog"), d);
    });
    // The two line windows with a few rows as a search leaves them.
    const QStringList lineRow{"9788983972187", "2026-12-02 10:15:00", "1", "", "0", "서울시립도서관", "인터파크", "교보문고",
                              "", "2024-001", "광장", "최인훈", "문학과지성사", "2024", "12000", "2", "",
                              "2026-11-30 09:00:00", "2026-12-01 10:00:00", "2026-12-01 15:00:00", ""};
    shootWindow<mossbank::TfrmStockMng>("stock_mng", [&](mossbank::TfrmStockMng &w) {
        mossbank::Grid *g = w.grid();
        g->setRowCount(4);
        // The same line three times, numbered in column 1, with its texts from column 2 on; column
        // 0 is left alone.
        for (int r = 1; r < 4; ++r) {
            g->setCell(1, r, QString::number(r));
            for (int c = 0; c < lineRow.size(); ++c)
                g->setCell(c + 2, r, lineRow[c]);
        }
        g->fitColumns();
    });
    shootWindow<mossbank::TfrmOrderprocessMng>("orderprocess_mng", [](mossbank::TfrmOrderprocessMng &w) {
        mossbank::Grid *lists = w.listGrid();
        lists->setRowCount(3);
        for (int r = 1; r < 3; ++r) {
            lists->setCell(0, r, QString::number(r));
            lists->setCell(1, r, QStringLiteral("od26-1201-00000%1").arg(r));
            lists->setCell(2, r, QStringLiteral("12월 주문 %1").arg(r));
            lists->setCell(3, r, QStringLiteral("부산도서관"));
        }
        mossbank::Grid *g = w.grid();
        // A list of its own, because this grid's columns are not those of the stock window: it
        // goes from the ISBN straight to the library.
        const QStringList row{"9788983972187", "서울시립도서관", "인터파크", "교보문고", "", "2024-001", "광장", "최인훈",
                              "문학과지성사", "2024", "12000", "2", "", "2026-11-30 09:00:00", "2026-12-01 10:00:00",
                              "2026-12-01 15:00:00", "", "", "0", "", "0"};
        g->setRowCount(4);
        for (int r = 1; r < 4; ++r) {
            g->setCell(1, r, QString::number(r));
            for (int c = 0; c < row.size(); ++c)
                g->setCell(c + 2, r, row[c]);
        }
        g->setChecked(2, true);
        g->fitColumns();
    });
    // Without a server the supplier choices fall back to the outside stores (a box says why).
    shootWindow<mossbank::TfrmReleaseMng>("shipping", [](mossbank::TfrmReleaseMng &w) {
        fillGrid(w.listGrid(), {QStringLiteral("1"), QStringLiteral("od26-1212-101500123"), QStringLiteral("12월 서울시립도서관"),
                                QStringLiteral("12")});
        QStringList row{QString(), QStringLiteral("1"), QStringLiteral("9788983972187"), QStringLiteral("서울시립도서관"),
                        QStringLiteral("인터파크")};
        // Fills up the remaining columns so that none is blank. The number is the column's index:
        // the list has five texts already, so column 5 reads "토지 5".
        for (int c = row.size(); c < w.lineGrid()->colCount(); ++c)
            row << QStringLiteral("토지 %1").arg(c);
        fillGrid(w.lineGrid(), row);
        w.listGrid()->fitColumns();
        w.lineGrid()->fitColumns();
    });
    shootWindow<mossbank::TfrmPayment>("payment", [](mossbank::TfrmPayment &w) {
        // The sum appears twice, once with separators and once as plain digits, in two different
        // columns.
        fillGrid(w.orderGrid(), {QString(), QStringLiteral("1"), QStringLiteral("12월 서울시립도서관"),
                                 QStringLiteral("2026-12-01 10:15:00"), QStringLiteral("서울시립도서관"), QStringLiteral("1,234,000"),
                                 QStringLiteral("2026-12-10 00:00:00"), QStringLiteral("bj261201101500123"),
                                 QStringLiteral("1234000")});
        QStringList row{QString(), QStringLiteral("1"), QStringLiteral("9788983972187"), QStringLiteral("서울시립도서관")};
        // As in the shipping window, but four texts come first here, so the numbering starts with
        // "광장 4".
        for (int c = row.size(); c < w.lineGrid()->colCount(); ++c)
            row << QStringLiteral("광장 %1").arg(c);
        fillGrid(w.lineGrid(), row);
        w.orderGrid()->fitColumns();
        w.lineGrid()->fitColumns();
    });
    shootWindow<mossbank::TfrmkumsuList>("receiving", [](mossbank::TfrmkumsuList &w) {
        fillGrid(w.byListGrid(), {QString(), QStringLiteral("1"), QStringLiteral("9788983972187"), QStringLiteral("서울시립도서관"),
                                  QStringLiteral("인터파크"), QString(), QString(), QStringLiteral("2024-001"),
                                  QStringLiteral("2026-12-12 10:15:00"), QStringLiteral("1"), QStringLiteral("토지 1부 1권"),
                                  QStringLiteral("박경리"), QStringLiteral("마로니에북스"), QStringLiteral("2012"),
                                  QStringLiteral("15000"), QStringLiteral("1"), QStringLiteral("긴급")});
        w.byListGrid()->fitColumns();
    });
    {
        // The receiving dialog over one unreceived line, as a scan on the by-list page lists it.
        struct OneLine : QWidget, mossbank::ReceivingGrids {
            OneLine() : grid(new mossbank::Grid(26, this)), box(new QLineEdit(this))
            {
                const QStringList cells{QString(), QStringLiteral("1"), QStringLiteral("9788983972187"),
                                        QStringLiteral("서울시립도서관")};
                grid->setRowCount(2);
                for (int c = 0; c < cells.size(); ++c)
                    grid->setCell(c, 1, cells.at(c));
                // The remaining cells are set by column number; the columns skipped here stay
                // empty.
                grid->setCell(10, 1, QStringLiteral("토지 1부 1권"));
                grid->setCell(14, 1, QStringLiteral("15000"));
                grid->setCell(15, 1, QStringLiteral("2"));
                grid->setCell(16, 1, QStringLiteral("긴급"));
                grid->setCell(23, 1, QStringLiteral("1"));
                grid->setCell(24, 1, QStringLiteral("od26-1212-000000001"));
                grid->setCell(25, 1, QStringLiteral("2026 상반기 서울시립도서관"));
                line.idx = 1;
                line.odkey = QStringLiteral("od26-1212-000000001");
                line.isbn = QStringLiteral("9788983972187");
                line.scanKey = mossbank::IsbnMatchKey(line.isbn);
                line.jumuncom = QStringLiteral("서울시립도서관");
                line.title = QStringLiteral("토지 1부 1권");
                line.price = 15000;
                line.amount = 2;
                line.emergency = QStringLiteral("긴급");
                line.listName = QStringLiteral("2026 상반기 서울시립도서관");
            }
            mossbank::Grid *byListGrid() override { return grid; }
            mossbank::Grid *supplierGrid() override { return grid; }
            int activePage() override { return 0; }
            // Knows one line, that of row 1, and answers null for other ids; the page is not
            // looked at, since both pages share the grid.
            const mossbank::OrderLine *lineOf(int, quint64 id) const override
            {
                return id == grid->rowId(1) ? &line : nullptr;
            }
            void refreshRow(int, quint64) override {}
            QLineEdit *scanBox(int) const override { return box; }
            void scanDone(int) override {}
            bool reprintOnly() const override { return false; }
            int sheetOrientation() const override { return 0; }
            bool urgentFirst(int) const override { return false; }
            mossbank::Grid *grid;
            QLineEdit *box;
            mossbank::OrderLine line;
        } lines;
        // Page 0 and the ISBN of the one line, so the dialog finds a match when it opens.
        auto *d = new mossbank::TfrmIpGo(&lines, 0, QStringLiteral("9788983972187"));
        // The dialog is deleted by hand below; if it closed itself while events are handled, this
        // attribute would have deleted it already.
        d->setAttribute(Qt::WA_DeleteOnClose, false);
        d->show();
        shoot(QStringLiteral("receiving_dialog"), d);
        delete d;
    }
    // Written for the base class that both supplier windows share, so one filler serves the two
    // pictures below.
    const auto suppliers = [](mossbank::SupplierRegisterForm &w) {
        fillGrid(w.grid(), {QStringLiteral("12"), QStringLiteral("현매_교보문고 광화문점"), QStringLiteral("y"),
                            QStringLiteral("김담당"), QStringLiteral("02-123-4567"), QStringLiteral("02-123-4568"),
                            QStringLiteral("order@kyobo.example"), QStringLiteral("국민 123-45-6789"),
                            QStringLiteral("월말 정산"), QStringLiteral("15")});
        // Needs the rows to be in place, so it comes after fillGrid.
        w.pickRow(1);
        w.grid()->fitColumns();
    };
    shootWindow<mossbank::TfrmRegBaljucom>("supplier_register", suppliers);
    shootWindow<mossbank::TfrmkyunjukSet>("quote_partner", suppliers);
    shootWindow<mossbank::TfrmRegBook>("publisher_books", [](mossbank::TfrmRegBook &w) {
        fillGrid(w.grid(), {QString(), QStringLiteral("1"), QStringLiteral("9788983972187"), QStringLiteral("광장"),
                            QStringLiteral("최인훈"), QStringLiteral("문학과지성사"), QStringLiteral("2024-03-05"),
                            QStringLiteral("12000"), QStringLiteral("3"), QStringLiteral("품절"),
                            QStringLiteral("분단 시대의 소설"), QStringLiteral("1부 2부"), QStringLiteral("소설가")});
        // fillGrid made three equal rows; ticking one of them shows both states of the box.
        w.grid()->setChecked(2, true);
        w.grid()->fitColumns();
    });
    shootWindow<mossbank::TfrmStockPubMng>("publisher_stock", [](mossbank::TfrmStockPubMng &w) {
        fillGrid(w.grid(), {QString(), QStringLiteral("1"), QStringLiteral("9788983972187"), QStringLiteral("광장"),
                            QStringLiteral("최인훈"), QStringLiteral("문학과지성사"), QStringLiteral("20240305"),
                            QStringLiteral("12000"), QStringLiteral("3"), QStringLiteral("품절"), QStringLiteral("7")});
        w.grid()->setChecked(1, true);
        w.grid()->fitColumns();
    });
    // The new-book windows with a few rows, as after a search or a load.
    const QStringList newBooks[] = {
        {"1", "9788983972187", "광장", "최인훈", "문학과지성사", "20260301", "12,000", "소개", "", "소설/시/희곡", "한국소설", "장편"},
        {"2", "8983972181", "토지 1부 1권", "박경리", "마로니에북스", "2026-02-20", "15,000", "", "", "", "", ""}};
    shootWindow<mossbank::TfrmNewArrivalbook>("new_arrival_book", [&](mossbank::TfrmNewArrivalbook &w) {
        mossbank::Grid *g = w.grid();
        g->setRowCount(3);
        // The texts go in from column 1 on, which leaves column 0 to the check box ticked below.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < newBooks[r].size(); ++c)
                g->setCell(c + 1, r + 1, newBooks[r][c]);
        g->setChecked(1, true);
        g->fitColumns();
    });
    shootWindow<mossbank::TfrmNewArrivalbookOrder>("new_arrival_book_order", [&](mossbank::TfrmNewArrivalbookOrder &w) {
        mossbank::Grid *g = w.grid();
        g->setRowCount(3);
        // Just the first seven texts of each book, and from column 0 on; column 7 is then set by
        // hand.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 7; ++c)
                g->setCell(c, r + 1, newBooks[r][c]);
        g->setCell(7, 1, QStringLiteral("3"));
        g->setCell(7, 2, QStringLiteral("1"));
        g->fitColumns();
    });
    shootWindow<mossbank::TfrmNewArrivalbookOrderView>("new_arrival_book_order_view",
                                                       [&](mossbank::TfrmNewArrivalbookOrderView &w) {
        mossbank::Grid *g = w.grid();
        g->setRowCount(3);
        // Here six texts go to columns 1 to 6: "20260301", at index 5, lands in column 6. The
        // price at index 6 is not copied; column 8 gets a plain 12000 instead.
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 6; ++c)
                g->setCell(c + 1, r + 1, newBooks[r][c]);
            g->setCell(7, r + 1, QStringLiteral("2"));
            g->setCell(8, r + 1, QStringLiteral("12000"));
            g->setCell(9, r + 1, QStringLiteral("order1"));
            g->setCell(10, r + 1, QStringLiteral("nappum1"));
            g->setCell(11, r + 1, QStringLiteral("주문"));
            g->setCell(12, r + 1, QString::number(r + 1));
        }
        g->fitColumns();
    });
#endif
#ifdef MOSSBANK_WITH_CONVERSION
    shootWindow<TfrmCreateMarc>("create_marc", [](TfrmCreateMarc &w) {
        fillGrid(w.DBGrid1, {QStringLiteral("1"), QStringLiteral("1024"), QStringLiteral("1"), QStringLiteral("9788937460883"),
                             QStringLiteral("토지 1부 1권"), QStringLiteral("박경리"), QStringLiteral("마로니에북스"),
                             QStringLiteral("2012"), QStringLiteral("20120301"), QStringLiteral("토지1부1권")});
        w.Memo1->setPlainText(QStringLiteral("000nam a\n0011024%\n00520261212101500%\n"
                                             "008261212s2012    ggk           001   kor  %\n020  $a9788937460883%\n"
                                             "056  $a813.6$25%\n090  $a813.6$b박12ㅌ%\n1001 $a박경리%\n"
                                             "24510$a토지 /$d박경리%\n260  $a경기 파주 :$b마로니에북스,$c2012.%\n"
                                             "300  $a420 p. ;$c22 cm%"));
        fillGrid(w.rightPanel->DBGrid2, {QString(), QStringLiteral("31"), QStringLiteral("9788937460883"), QStringLiteral("y"),
                                         QStringLiteral("토지 1부 1권"), QStringLiteral("박경리"), QStringLiteral("마로니에북스"),
                                         QStringLiteral("2012"), QStringLiteral("20120301"), QStringLiteral("20261212")});
        // The same record on both sides, so the two memos can be compared in the picture.
        w.rightPanel->Memo2->setPlainText(w.Memo1->toPlainText());
    });
    shootWindow<TfrmExceltoMarc>("excel_to_marc", [](TfrmExceltoMarc &w) {
        w.showMaximized();
        w.AdvColumnGrid1->setRowCount(3);
        // Each cell names its column index, so a column at the wrong place is easy to spot.
        for (int r = 1; r < 3; ++r)
            for (int c = 0; c < w.AdvColumnGrid1->colCount(); ++c)
                w.AdvColumnGrid1->setCell(c, r, QStringLiteral("값 %1").arg(c));
        shoot(QStringLiteral("excel_to_marc_book"), &w);
        // Shown again after the first picture; the click below then switches the record type for
        // the second one.
        w.showMaximized();
        w.rg_MARC_TYPE->buttons()->button(1)->click();
    });
    shootWindow<TfrmExcelSearch>("excel_search", [](TfrmExcelSearch &w) {
        for (mossbank::Grid *g : {w.StringGrid1, w.StringGrid2, w.StringGrid3}) {
            // The columns have to exist before their titles and cells are set.
            g->setColCount(3);
            g->setHeaderTexts({QStringLiteral("번호"), QStringLiteral("ISBN"), QStringLiteral("서명")});
            g->setRowCount(3);
            g->setCell(0, 1, QStringLiteral("1"));
            g->setCell(1, 1, QStringLiteral("9788937460883"));
            g->setCell(2, 1, QStringLiteral("토지 1부 1권"));
            g->fitColumns();
        }
        w.Label2->setText(QStringLiteral("1"));
        w.Label3->setText(QStringLiteral("1"));
        // Taken before Panel1 gets its text; the final picture then shows the same window as
        // during a run.
        shoot(QStringLiteral("excel_search_idle"), &w);
        w.show();
        w.Panel1->setText(QStringLiteral("복본검색중......"));
    });
#endif
    // Windows opened from other windows: the batch converter, the receiving dialogs, the portal.
    {
#ifdef MOSSBANK_WITH_CONVERSION
        shootWindow<TfrmConvMarc>("conv_marc");
#endif
#ifdef MOSSBANK_WITH_SUPPLY
        // Shared by the three dialogs below and declared before them, so it outlives each one;
        // shootDialog has deleted the dialog by the time it returns.
        ShotReceivingGrids grids;
        // Uses the number the constructor put into the first scan box, which is the ISBN of its
        // three lines.
        shootDialog("receiving_dialog", new mossbank::TfrmIpGo(&grids, 0, grids.scans[0]->text()));
        shootDialog("edit_book_info", new mossbank::TfrmEditBookInfo(&grids));
        shootDialog("order_add", new mossbank::TfrmOrderAdd(&grids));
#endif
#ifdef MOSSBANK_WITH_PORTAL
        // A region without a known portal: the window opens on an empty page.
        mossbank::registerPortalWindows();
        mossbank::DlsPortalLogin portal;
        portal.region = QStringLiteral("데모");
        mossbank::openDlsPortal(portal);
        // The window is looked up after the call, and without one there is simply no picture.
        if (auto *dls = mossbank::findOpenWindow<TfrmDlsWork>()) {
            shoot(QStringLiteral("dls_work"), dls);
            delete dls;
        }
#endif
    }
    {
        // On the stack and last of all; the login state filled in at the start is not touched for
        // it.
        TLogin login;
        login.show();
        shoot(QStringLiteral("login"), &login);
    }
    // Lists the texts of the boxes put up during the run, which can explain a picture that looks
    // empty or a missing one.
    for (const mossbank::test::ShownDialog &d : boxes.shown())
        std::printf("box shown: %s\n", qPrintable(d.text));
    // `boxes` is destroyed when main returns, so the program must not keep a pointer to it.
    mossbank::setDialogs(nullptr);
    return 0;
}
