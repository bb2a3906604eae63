/*
 * Carries one book from search to stored record. A search fills DBGrid1, a click on a row builds
 * its record into Memo1, and the create button files that text under the clicked row's ISBN. The
 * link between these steps is m_clicked: a started search or an accepted click empties it, and a
 * finished build sets it again. Filing inserts when no record has the ISBN; otherwise askAndUpdate
 * overwrites the stored one, but only after the user agrees. The right panel shares the kind box
 * and the ISBN box with this half.
 */
#include "conversion/create_marc_window.h"

#include "conversion/marc_file_store_panel.h"
#include "conversion/model/info_book_store.h"
#include "conversion/model/isbn_search_list.h"
#include "conversion/model/marc_file_store.h"
#include "core/isbn.h"
#include "core/marc_record.h"
#include "platform/author_code_tables.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/memo_helpers.h"
#include "session/data_module.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

using namespace mossbank;

// A QPointer turns null by itself when its widget is destroyed, which WA_DeleteOnClose brings
// about on close. Code that uses it must test it for null first.
QPointer<TfrmCreateMarc> frmCreateMarc;

namespace {

// Reads the literal's bytes as UTF-8, so the Korean texts come out right only when narrow literals
// are compiled as UTF-8.
QString u(const char *text) { return QString::fromUtf8(text); }

} // namespace

// Creates every widget first and connects the signals last, so filling the boxes and choosing the
// tab can't start a handler on a half-built window.
TfrmCreateMarc::TfrmCreateMarc(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCreateMarc"));
    setWindowTitle(u("개별 MARC생성/업데이트"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1280, 720);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("leftPanel"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(u("자료구분"), left));
    ComboBox1 = new QComboBox(left);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The user sees the kind's text; its code travels as the item's data, which is what the date
    // search reads back through currentData.
    for (const InfoBookKind &kind : infoBookKinds())
        ComboBox1->addItem(kind.text, kind.code);
    kindRow->addWidget(ComboBox1);
    kindRow->addStretch();
    leftLayout->addLayout(kindRow);

    tabInfoSearch = new QTabWidget(left);
    tabInfoSearch->setObjectName(QStringLiteral("tabInfoSearch"));
    auto *dateTab = new QWidget;
    auto *dateLayout = new QHBoxLayout(dateTab);
    DateTimePicker5 = datePicker(dateTab, "DateTimePicker5");
    DateTimePicker6 = datePicker(dateTab, "DateTimePicker6");
    // No parent is given here: adding the button to the tab's layout makes the tab its parent, and
    // the tab then deletes it.
    btnInfoDateSearch = named<QPushButton>(QStringLiteral("btnInfoDateSearch"), u("등록일자검색"));
    dateLayout->addWidget(DateTimePicker5);
    dateLayout->addWidget(new QLabel(QStringLiteral("~"), dateTab));
    dateLayout->addWidget(DateTimePicker6);
    dateLayout->addWidget(btnInfoDateSearch);
    dateLayout->addStretch();
    tabInfoSearch->addTab(dateTab, u("등록일자검색"));
    auto *isbnTab = new QWidget;
    auto *isbnLayout = new QGridLayout(isbnTab);
    Memo3 = new QPlainTextEdit(isbnTab);
    Memo3->setObjectName(QStringLiteral("Memo3"));
    UseMarcTextFont(Memo3);
    btnInfoIsbnSearch = named<QPushButton>(QStringLiteral("btnInfoIsbnSearch"), u("ISBN일괄검색"));
    btnInfoClear = named<QPushButton>(QStringLiteral("btnInfoClear"), QStringLiteral("Clear"));
    isbnLayout->addWidget(Memo3, 0, 0, 3, 1);
    isbnLayout->addWidget(btnInfoIsbnSearch, 0, 1);
    isbnLayout->addWidget(btnInfoClear, 1, 1);
    isbnLayout->addWidget(new QLabel(u("ISBN은 100개 정도까지\n입력하세요."), isbnTab), 2, 1);
    tabInfoSearch->addTab(isbnTab, u("ISBN검색"));
    // Tabs count from 0, so the window opens on the ISBN search.
    tabInfoSearch->setCurrentIndex(1);
    tabInfoSearch->setMaximumHeight(150);
    leftLayout->addWidget(tabInfoSearch);

    DBGrid1 = new Grid(kInfoBookGridColumns, left);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHeaderTexts(infoBookGridTitles());
    DBGrid1->setCheckColumn(false);
    DBGrid1->setEditable(false);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    leftLayout->addWidget(DBGrid1, 3);

    auto *counters = new QHBoxLayout;
    counters->addWidget(new QLabel(QStringLiteral("total"), left));
    Label7 = new QLabel(QStringLiteral("0"), left);
    Label7->setObjectName(QStringLiteral("Label7"));
    counters->addWidget(Label7);
    counters->addWidget(new QLabel(QStringLiteral("record"), left));
    Label13 = new QLabel(QStringLiteral("0"), left);
    Label13->setObjectName(QStringLiteral("Label13"));
    counters->addWidget(Label13);
    btnInfoNext10 = named<QPushButton>(QStringLiteral("btnInfoNext10"), QStringLiteral("Next 10"));
    counters->addWidget(btnInfoNext10);
    counters->addStretch();
    counters->addWidget(new QLabel(QStringLiteral("ibno"), left));
    Edit3 = new QLineEdit(left);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setReadOnly(true);
    counters->addWidget(Edit3);
    counters->addWidget(new QLabel(QStringLiteral("isbn"), left));
    Edit4 = new QLineEdit(left);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    // A row click fills this box. The right panel is handed the same widget, so it can reach the
    // ISBN of the clicked row.
    Edit4->setReadOnly(true);
    counters->addWidget(Edit4);
    leftLayout->addLayout(counters);

    Memo1 = new QPlainTextEdit(left);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    UseMarcTextFont(Memo1);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    leftLayout->addWidget(Memo1, 2);

    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(u("저자기호"), left));
    Author_code_combo = new QComboBox(left);
    Author_code_combo->setObjectName(QStringLiteral("Author_code_combo"));
    Author_code_combo->addItem(u("이재철 5표"));
    Author_code_combo->setEditable(false);
    options->addWidget(Author_code_combo);
    CheckBox3 = new QCheckBox(u("마크생성시 040 Tag의 작성자 추가/수정"), left);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    options->addWidget(CheckBox3);
    Edit6 = new QLineEdit(left);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    makeUpperCase(Edit6);
    Edit6->setAutoFillBackground(true);
    options->addWidget(Edit6);
    options->addStretch();
    btnCreateMarc = named<QPushButton>(QStringLiteral("btnCreateMarc"), u("서지 2 MARC Update 실행"));
    options->addWidget(btnCreateMarc);
    leftLayout->addLayout(options);
    // CheckBox3 starts unticked and no toggled signal announces that first state, so the box is
    // greyed by hand here.
    setAgencyBoxEnabled(false);

    // Takes ComboBox1 and Edit4 as they are now, so the left half must be built before this line.
    rightPanel = new MarcFileStorePanel(ComboBox1, Edit4, this);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(left, 3);
    layout->addWidget(rightPanel, 2);

    // Handlers can throw, as DBGrid1CellClick does for a missing row or a failed build. Qt doesn't
    // support exceptions leaving a slot, so the handlers are connected through the guarded
    // wrappers; a new one should be too.
    connect(btnInfoDateSearch, &QPushButton::clicked, this, guardedSlot([this] { btnInfoDateSearchClick(); }));
    connect(btnInfoIsbnSearch, &QPushButton::clicked, this, guardedSlot([this] { btnInfoIsbnSearchClick(); }));
    connect(btnInfoClear, &QPushButton::clicked, this, guardedSlot([this] { Memo3->clear(); }));
    connect(btnInfoNext10, &QPushButton::clicked, this, guardedSlot([this] { btnInfoNext10Click(); }));
    connect(btnCreateMarc, &QPushButton::clicked, this, guardedSlot([this] { btnCreateMarcClick(); }));
    connect(CheckBox3, &QCheckBox::toggled, this, guardedSlot([this] { setAgencyBoxEnabled(CheckBox3->isChecked()); }));
    // The column is ignored: a click on any cell of a row builds the same book.
    connect(DBGrid1, &Grid::cellClicked, this, [this](int, int row) { guarded([this, row] { DBGrid1CellClick(row); }); });
}

// Switches the agency box and paints it white or grey to match. The colour goes into all three
// palette groups because the group in use changes with focus and enabled state; with one left out,
// the style's own colour would show in that state.
void TfrmCreateMarc::setAgencyBoxEnabled(bool on)
{
    Edit6->setEnabled(on);
    QPalette p = Edit6->palette();
    const QColor colour = on ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC0, 0xC0, 0xC0);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, colour);
    Edit6->setPalette(p);
}

// Replaces the grid's rows and both counters with a new result. Label13 shows the rows held plus
// the offset: 25 rows read 25 after a date search (offset 0) and 15 after an ISBN search (offset
// -10).
void TfrmCreateMarc::showSearch(qint64 count, GridChunk &&rows, int recordOffset)
{
    // Taken before the rows are moved into the grid, since a moved-from chunk can't be relied on
    // for its size.
    const int held = rows.size();
    DBGrid1->clearRows();
    DBGrid1->appendRows(std::move(rows));
    DBGrid1->renumber(kIbSn);
    Label7->setText(QString::number(count));
    Label13->setText(QString::number(held + recordOffset));
    // The old text belongs to a row that may no longer be in the grid.
    Memo1->clear();
}

// Drops the old record text and the clicked row before the query runs, so if the query fails there
// is nothing left over to file by mistake.
void TfrmCreateMarc::btnInfoDateSearchClick()
{
    Memo1->clear();
    m_clicked.reset();
    const InfoBookStore store(mainConnection());
    InfoBookSearch found =
        store.searchByDate(ComboBox1->currentData().toString(), DateTimePicker5->date(), DateTimePicker6->date());
    showSearch(found.count, std::move(found.rows), 0);
}

void TfrmCreateMarc::btnInfoIsbnSearchClick()
{
    Memo1->clear();
    // The memo is already empty at this point, so a search refused for want of an ISBN keeps the
    // old grid but leaves no record text to file.
    const QStringList isbns = IsbnSearchList::forms(Memo3->toPlainText());
    if (isbns.isEmpty()) {
        dialogs().message(this, u("검색할 Isbn을 최소 1개, 최대 100개까지 검색하세요."));
        return;
    }
    m_clicked.reset();
    const InfoBookStore store(mainConnection());
    InfoBookSearch found = store.searchByIsbns(isbns);
    // The record counter of this search counts ten short, as users know it.
    showSearch(found.count, std::move(found.rows), -10);
}

// Sets the counter to the number of data rows. The header is part of rowCount, so a grid of 26
// rows shows 25, also after an ISBN search that had shown 15.
void TfrmCreateMarc::btnInfoNext10Click()
{
    // Every row of a search is held already: nothing more arrives.
    Label13->setText(QString::number(DBGrid1->rowCount() - 1));
}

// Reads the 040 box and the agency at the moment of the call. Changing either afterwards doesn't
// touch the text in Memo1 until the row is clicked again.
InfoBookBuild TfrmCreateMarc::getRawMarc(const InfoBookRow &row, int nSrchno) const
{
    BuilderOptions options;
    options.add040 = CheckBox3->isChecked();
    options.agency = Edit6->text();
    AuthorCodeTables tables(mainConnection().connectionName());
    return InfoBookRecordBuilder(options, tables).getRawMarc(row, nSrchno);
}

// Runs in two stages. A click that fails the checks (header row, no ibno, no agency for the 040
// tag) leaves the previous record and its row in place. Once past them, the old state is dropped,
// and m_clicked is set again only after the new text is in Memo1.
void TfrmCreateMarc::DBGrid1CellClick(int row)
{
    // Row 0 is the header, so data rows run from 1 to rowCount - 1.
    if (row < 1 || row >= DBGrid1->rowCount())
        return;
    const QString ibno = DBGrid1->cell(kIbIbno, row).trimmed();
    if (ibno.isEmpty()) {
        dialogs().message(this, u("ibno코드가 누락되어 마크를 생성할 수 없습니다."));
        return;
    }
    if (CheckBox3->isChecked() && Edit6->text().trimmed().isEmpty()) {
        dialogs().message(this, u("040 Tag를 추가 또는 수정할 경우 반드시 작성기관코드을 넣어주세요."));
        return;
    }
    Edit3->setText(DBGrid1->cell(kIbIbno, row));
    Edit4->setText(DBGrid1->cell(kIbIsbn, row));
    // Must come before the lookup and the build, as both can end in an exception. The create
    // button then finds no row, instead of pairing the previous book with this click.
    m_clicked.reset();
    Memo1->clear();
    // Read from the database by key, not from the grid's cells, so the build uses the row as it is
    // stored now.
    const std::optional<InfoBookRow> bookRow = InfoBookStore(mainConnection()).row(ibno.toLongLong());
    if (!bookRow)
        throw std::runtime_error(u("INFO_BOOK에 IBNO %1 행이 없습니다.").arg(ibno).toStdString());
    const InfoBookBuild built = getRawMarc(*bookRow, ibno.toInt());
    // The builder reports failure as a value. Throwing here keeps Memo1 empty and m_clicked unset.
    if (!built.ok())
        throw std::runtime_error(built.error->message().toStdString());
    Memo1->setPlainText(built.lines.join(QLatin1Char('\n')));
    m_clicked = bookRow;
}

// Files the text of Memo1 as it stands, hand edits included, while the ISBN, title, author and
// other entry fields come from the clicked row. A title edited in the memo therefore changes the
// record but not the entry's title.
void TfrmCreateMarc::btnCreateMarcClick()
{
    QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    // A closing newline makes split return one empty last item, which would count as a line. Empty
    // text gives a single empty item, so the list ends up with no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Nine lines are refused and ten pass. An empty memo also ends here, before the check for a
    // clicked row.
    if (lines.size() < 10) {
        dialogs().message(this, u("저장할 마크정보가 충분하지 않습니다. 확인바랍니다."));
        return;
    }
    if (!m_clicked) {
        dialogs().message(this, u("마크를 생성할 서지 행을 먼저 클릭하세요."));
        return;
    }
    const TMARC marc(lines.join(QStringLiteral("\r\n")));
    // Both conditions must hold before anything is written, so edited text that no longer parses,
    // or that gives an empty record, never reaches the store.
    if (marc.status() != MarcStatus::Ok || marc.MarcStr().isEmpty()) {
        dialogs().message(this, u("마크를 ISO 2709 레코드로 만들 수 없어 저장하지 않았습니다."), Dialogs::Warning);
        return;
    }
    const InfoBookRow &row = *m_clicked;
    // Eight digits: year, month, day. It is taken once, so an insert and an update that replaces
    // it carry the same day even if midnight passes while the question is open.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    MarcFileEntry entry;
    // Stored and looked up under the one key, as every other writer of the book stores it.
    entry.isbn = IsbnStoredText(row.value(QStringLiteral("T_020_A_ISBN"))).toUpper();
    entry.gubun = row.value(QStringLiteral("T_000_A_TYPE2"));
    entry.regDate = today;
    entry.record = marc.MarcStr();
    entry.title = row.value(QStringLiteral("T_245_A_TITLE"));
    entry.ititle = row.value(QStringLiteral("T_245_A_ITITL"));
    entry.author = row.value(QStringLiteral("T_245_D_AUTH"));
    entry.publisher = row.value(QStringLiteral("T_260_B_PUBL"));
    entry.pubYear = row.value(QStringLiteral("T_260_C_ISSUED"));

    MarcFileStore store(mainConnection());
    // Finds the usual duplicate before trying an insert. The result can be out of date a moment
    // later, which is why the insert below reports whether it really took place.
    if (store.countByIsbn(entry.isbn) > 0) {
        askAndUpdate(entry.isbn, entry.record, today);
        return;
    }
    if (store.createIfAbsent(entry).inserted)
        dialogs().message(this, u("신규 등록 완료!"));
    else // stored by someone else since the check
        askAndUpdate(entry.isbn, entry.record, today);
}

// Both paths that meet an existing record end here. Any answer but Ok leaves the store as it was.
// The update receives only the ISBN, the record and the day, not the title, author or publisher
// gathered for an insert.
void TfrmCreateMarc::askAndUpdate(const QString &isbn, const QString &record, const QString &today)
{
    if (dialogs().question(this, u("중복된 마크가 존재합니다. 업데이트할까요?"), Dialogs::Ok | Dialogs::Cancel,
                           Dialogs::Ok, {}, Dialogs::Information)
        != Dialogs::Ok)
        return;
    // Zero means no record matched any more, for instance because it was removed while the
    // question was open. The user is told, and nothing is inserted in its place.
    if (MarcFileStore(mainConnection()).updateByIsbn(isbn, record, today) == 0)
        dialogs().message(this, u("DB에 해당 마크가 없어 업데이트하지 못했습니다."));
    else
        dialogs().message(this, u("중복 업데이트 완료!"));
}
