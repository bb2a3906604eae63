/*
 * Searches the stored MARC records, lists the hits in a grid, and lets a hit be edited, marked
 * complete or deleted. Each of the five search handlers fills a MarcIndexQuery and gives it to
 * runSearch, which empties the grid and has appendPage read the first ten rows; Next 10 calls
 * appendPage again with the same query and the last number read. A click on a row loads its record
 * into Memo2 and m_loaded, which saveLoaded needs before it can write. A double click puts the
 * row's number into Memo7 and its pair into m_listed, from which the delete handler works.
 */
#include "conversion/marc_file_store_panel.h"

#include "conversion/model/isbn_search_list.h"
#include "core/isbn.h"
#include "core/marc_record.h"
#include "marclist/model/apply_record.h"
#include "marclist/model/marc_text_store.h"
#include "platform/widgets/application.h"
#include "platform/widgets/ask_again.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/memo_helpers.h"
#include "session/data_module.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace mossbank {

namespace {

QString u(const char *text) { return QString::fromUtf8(text); }

// The order is that of the header texts and of the cell list in appendPage, so a new column has to
// be added in all three places. kColumns stays last: as the count, 10, it sizes the grid and ends
// the fill loop.
enum StoreColumn { kSn, kNo, kIsbn, kChecked, kTitle, kAuthor, kPublisher, kPubYear, kRegDate, kEditDate, kColumns };

// Rows read per page. Label15 is computed with it too, but the caption "Next 10" repeats the
// number as plain text and has to be changed by hand.
constexpr int kPage = 10;

QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    UseMarcTextFont(m);
    return m;
}

// A tab of a date range, the "complete only" box and its search button; names in that order.
QWidget *dateTab(QDateEdit *&from, QDateEdit *&to, QCheckBox *&checkedOnly, QPushButton *&search,
                 const std::array<const char *, 4> &names, const QString &caption)
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    from = datePicker(tab, names[0]);
    to = datePicker(tab, names[1]);
    checkedOnly = named<QCheckBox>(QLatin1String(names[2]), QString::fromUtf8("체크(완성)여부"), tab);
    search = named<QPushButton>(QLatin1String(names[3]), caption, tab);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("~"), tab));
    row->addWidget(to);
    row->addWidget(checkedOnly);
    row->addWidget(search);
    row->addStretch();
    return tab;
}

QStringList memoLines(const QPlainTextEdit *memo)
{
    // Text that ends in a newline splits into one empty piece too many, and only that last one is
    // dropped: "12\n15\n" gives two lines, an empty memo none. Blank lines in between stay and are
    // counted.
    QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Connects the signals last, when the widgets the handlers touch exist. Either box pointer may be
// null: kindCode and the matching search then work with an empty text. Both boxes stay the host's
// and must live as long as searches can be run here.
MarcFileStorePanel::MarcFileStorePanel(QComboBox *kindBox, QLineEdit *isbnBox, QWidget *parent)
    : QWidget(parent), m_kindBox(kindBox), m_isbnBox(isbnBox)
{
    setObjectName(QStringLiteral("MarcFileStorePanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    tabStore = new QTabWidget(this);
    tabStore->setObjectName(QStringLiteral("tabStore"));

    auto *keywordTab = new QWidget;
    auto *keywordLayout = new QGridLayout(keywordTab);
    ComboBox2 = new QComboBox(keywordTab);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({u("통합"), u("서명"), u("저자"), u("출판사")});
    Edit7 = new QLineEdit(keywordTab);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    btnStoreKeyword = named<QPushButton>(QStringLiteral("btnStoreKeyword"), u("키워드검색"));
    Memo9 = memo(keywordTab, "Memo9");
    Memo9->setReadOnly(true);
    keywordLayout->addWidget(ComboBox2, 0, 0);
    keywordLayout->addWidget(Edit7, 0, 1);
    keywordLayout->addWidget(btnStoreKeyword, 0, 2);
    keywordLayout->addWidget(Memo9, 1, 0, 1, 3);
    tabStore->addTab(keywordTab, u("키워드검색"));

    auto *isbnTab = new QWidget;
    auto *isbnLayout = new QGridLayout(isbnTab);
    Memo5 = memo(isbnTab, "Memo5");
    btnStoreIsbn = named<QPushButton>(QStringLiteral("btnStoreIsbn"), u("ISBN일괄검색"));
    btnStoreIsbnClear = named<QPushButton>(QStringLiteral("btnStoreIsbnClear"), QStringLiteral("Clear"));
    isbnLayout->addWidget(Memo5, 0, 0, 3, 1);
    isbnLayout->addWidget(btnStoreIsbn, 0, 1);
    isbnLayout->addWidget(btnStoreIsbnClear, 1, 1);
    isbnLayout->addWidget(new QLabel(u("ISBN은 100개 정도까지\n입력하세요."), isbnTab), 2, 1);
    tabStore->addTab(isbnTab, u("ISBN검색"));

    tabStore->addTab(dateTab(DateTimePicker1, DateTimePicker2, CheckBox2, btnStoreDate, {"DateTimePicker1", "DateTimePicker2",
                                                                                         "CheckBox2", "btnStoreDate"},
                             u("등록일자검색")),
                     u("등록일자검색"));

    auto *deleteTab = new QWidget;
    auto *deleteLayout = new QGridLayout(deleteTab);
    Memo7 = memo(deleteTab, "Memo7");
    // Mouse events of a scroll area arrive at its viewport, so a filter on Memo7 itself would not
    // see the double click.
    Memo7->viewport()->installEventFilter(this);
    btnStoreDelete = named<QPushButton>(QStringLiteral("btnStoreDelete"), u("삭제 실행"));
    btnStoreDeleteClear = named<QPushButton>(QStringLiteral("btnStoreDeleteClear"), QStringLiteral("Clear"));
    deleteLayout->addWidget(Memo7, 0, 0, 3, 1);
    deleteLayout->addWidget(btnStoreDelete, 0, 1);
    deleteLayout->addWidget(btnStoreDeleteClear, 1, 1);
    deleteLayout->addWidget(new QLabel(u("마크 no는 500개 정도까지\n입력하세요."), deleteTab), 2, 1);
    tabStore->addTab(deleteTab, u("마크삭제"));

    tabStore->addTab(dateTab(DateTimePicker3, DateTimePicker4, CheckBox1, btnStoreEditDate,
                             {"DateTimePicker3", "DateTimePicker4", "CheckBox1", "btnStoreEditDate"}, u("검색")),
                     u("수정일검색"));
    // Index 3 is the delete tab, counted from 0 in the order of the addTab calls; a tab inserted
    // before it shifts the number.
    tabStore->setCurrentIndex(3);
    tabStore->setMaximumHeight(150);
    layout->addWidget(tabStore);

    DBGrid2 = new Grid(kColumns, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHeaderTexts({QStringLiteral("Sn"), QStringLiteral("No"), QStringLiteral("Isbn"), QStringLiteral("Checked"),
                             QStringLiteral("Title"), QStringLiteral("Author"), QStringLiteral("Publisher"),
                             QStringLiteral("Pubyear"), QStringLiteral("Regdate"), QStringLiteral("Moditydate")});
    DBGrid2->setCheckColumn(false);
    DBGrid2->setEditable(false);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(DBGrid2, 3);

    auto *counters = new QHBoxLayout;
    counters->addWidget(new QLabel(QStringLiteral("total"), this));
    Label9 = new QLabel(QStringLiteral("0"), this);
    Label9->setObjectName(QStringLiteral("Label9"));
    counters->addWidget(Label9);
    counters->addWidget(new QLabel(QStringLiteral("record"), this));
    Label15 = new QLabel(QStringLiteral("0"), this);
    Label15->setObjectName(QStringLiteral("Label15"));
    counters->addWidget(Label15);
    btnStoreNext10 = named<QPushButton>(QStringLiteral("btnStoreNext10"), QStringLiteral("Next 10"));
    counters->addWidget(btnStoreNext10);
    counters->addStretch();
    btnStoreMatch = named<QPushButton>(QStringLiteral("btnStoreMatch"), u("매칭마크검색"));
    counters->addWidget(btnStoreMatch);
    layout->addLayout(counters);

    Memo2 = memo(this, "Memo2");
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo2, 2);

    auto *saves = new QHBoxLayout;
    btnStoreComplete = named<QPushButton>(QStringLiteral("btnStoreComplete"), u("Check MARC : 완전마크로 업데이트"));
    btnStoreEditSave = named<QPushButton>(QStringLiteral("btnStoreEditSave"), u("MARC Edit Update 실행"));
    saves->addWidget(btnStoreComplete);
    saves->addStretch();
    saves->addWidget(btnStoreEditSave);
    layout->addLayout(saves);

    connect(btnStoreMatch, &QPushButton::clicked, this, guardedSlot([this] { btnStoreMatchClick(); }));
    connect(btnStoreKeyword, &QPushButton::clicked, this, guardedSlot([this] { btnStoreKeywordClick(); }));
    connect(Edit7, &QLineEdit::returnPressed, this, guardedSlot([this] { btnStoreKeywordClick(); }));
    connect(btnStoreIsbn, &QPushButton::clicked, this, guardedSlot([this] { btnStoreIsbnClick(); }));
    connect(btnStoreIsbnClear, &QPushButton::clicked, Memo5, &QPlainTextEdit::clear);
    connect(btnStoreDate, &QPushButton::clicked, this, guardedSlot([this] { btnStoreDateClick(); }));
    connect(btnStoreEditDate, &QPushButton::clicked, this, guardedSlot([this] { btnStoreEditDateClick(); }));
    connect(btnStoreNext10, &QPushButton::clicked, this, guardedSlot([this] { btnStoreNext10Click(); }));
    connect(btnStoreEditSave, &QPushButton::clicked, this, guardedSlot([this] { btnStoreEditSaveClick(); }));
    connect(btnStoreComplete, &QPushButton::clicked, this, guardedSlot([this] { btnStoreCompleteClick(); }));
    connect(btnStoreDelete, &QPushButton::clicked, this, guardedSlot([this] { btnStoreDeleteClick(); }));
    // The pairs go with the numbers. A pair left behind would still steer the deletion of the same
    // number typed in later.
    connect(btnStoreDeleteClear, &QPushButton::clicked, this, [this] {
        Memo7->clear();
        m_listed.clear();
    });
    connect(DBGrid2, &Grid::cellClicked, this, [this](int, int row) { guarded([this, row] { DBGrid2CellClick(row); }); });
    // A QModelIndex counts data rows from 0, while the grid's own numbering has the header at 0,
    // hence the + 1: the first record is index row 0 and grid row 1.
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { guarded([this, index] { DBGrid2DoubleClick(index.row() + 1); }); });
}

bool MarcFileStorePanel::eventFilter(QObject *watched, QEvent *event)
{
    // The event is acted on and then passed on, not swallowed, so the memo's usual word selection
    // still happens.
    if (watched == Memo7->viewport() && event->type() == QEvent::MouseButtonDblClick)
        guarded([this] { Memo7DoubleClick(); });
    return QWidget::eventFilter(watched, event);
}

QString MarcFileStorePanel::kindCode() const
{
    return m_kindBox ? m_kindBox->currentData().toString() : QString();
}

// Memo text, number and stored record are dropped together. If the number outlived the text, a
// save could write other text over a record no longer shown.
void MarcFileStorePanel::clearLoaded()
{
    Memo2->clear();
    m_loadedNo.reset();
    m_loaded = {};
}

// The order matters: the loaded record is dropped, the count taken, then the paging state reset
// and the first page read. appendPage takes the query and the last number from the members, so
// both must be new before it runs.
void MarcFileStorePanel::runSearch(const MarcIndexQuery &query, bool countFirst, bool showCount)
{
    clearLoaded();
    MarcFileStore store(mainConnection());
    std::optional<MarcFileStore::Count> count;
    if (countFirst) {
        count = store.countIndex(query);
        if (showCount)
            dialogs().message(this, count->statement);
    }
    m_query = query;
    m_lastNo = 0;
    DBGrid2->clearRows();
    // The keys are ids of the rows just removed, so the old pairs must go too.
    m_shown.clear();
    appendPage();
    const int held = DBGrid2->rowCount() - 1;
    if (count) {
        Label9->setText(QString::number(count->count));
        Label15->setText(QString::number(held - kPage));
    } else {
        Label9->setText(QString::number(held));
    }
}

// Adds up to kPage rows below those present, going on from m_lastNo. Before the first search there
// is no query, and past the last page there are no rows; in both cases the grid and m_lastNo stay
// as they are.
void MarcFileStorePanel::appendPage()
{
    if (!m_query)
        return;
    const QList<MarcIndexRow> rows = MarcFileStore(mainConnection()).indexPage(*m_query, m_lastNo, kPage);
    if (rows.isEmpty())
        return;
    GridChunk chunk = DBGrid2->newChunk(int(rows.size()));
    for (const MarcIndexRow &r : rows) {
        const int at = chunk.addRow();
        // The empty first entry keeps the list in step with StoreColumn; the fill starts at 1, and
        // renumber supplies the Sn column later.
        const QStringList cells{QString(), QString::number(r.no), r.isbn, r.checked, r.title, r.author, r.publisher,
                                r.pubYear, r.regDate, r.editDate};
        for (int col = 1; col < kColumns; ++col)
            chunk.setCell(col, at, cells[col]);
        m_lastNo = r.no;
    }
    // Taken before the append, this is where the new rows begin. With the header and ten records
    // held it is 11, and ten more take rows 11 to 20.
    const int first = DBGrid2->rowCount();
    DBGrid2->appendRows(std::move(chunk));
    for (int i = 0; i < rows.size(); ++i)
        m_shown.insert(DBGrid2->rowId(first + i), rows[i].seen);
    DBGrid2->renumber(kSn);
    for (int row = first; row < DBGrid2->rowCount(); ++row)
        if (DBGrid2->cell(kChecked, row) == QLatin1String("y"))
            DBGrid2->setRowColor(row, QColor(0x00, 0x80, 0x80));
}

void MarcFileStorePanel::btnStoreMatchClick()
{
    MarcIndexQuery query;
    query.kind = MarcIndexQuery::Matching;
    const QString isbn = m_isbnBox ? m_isbnBox->text().trimmed() : QString();
    // The records the creation window counts for the book, older texts too; a box without a key
    // must not list every record without an ISBN.
    query.isbns = MarcFileStore(mainConnection()).lookupForms(isbn);
    runSearch(query, false);
}

void MarcFileStorePanel::btnStoreKeywordClick()
{
    const QString typed = Edit7->text().trimmed();
    if (typed.isEmpty()) {
        dialogs().message(this, u("검색어를 입력해주세요!"));
        return;
    }
    MarcIndexQuery query;
    query.kind = MarcIndexQuery::Keyword;
    query.gubun = kindCode();
    // The index is cast to Field, so the captions added in the constructor must keep the order of
    // that enum.
    query.field = MarcIndexQuery::Field(ComboBox2->currentIndex());
    query.keyword = typed;
    // Blanks inside the keyword go too: "data base" is searched as "database", while Memo9 logs it
    // as typed.
    query.keyword.remove(QRegularExpression(QStringLiteral("\\s")));
    runSearch(query, true);
    Memo9->appendPlainText(typed);
}

void MarcFileStorePanel::btnStoreIsbnClick()
{
    // The whole text of Memo5 is turned into ISBNs. An empty result ends here, before runSearch
    // could clear the grid and the loaded record.
    const QStringList isbns = IsbnSearchList::forms(Memo5->toPlainText());
    if (isbns.isEmpty()) {
        dialogs().message(this, u("검색할 Isbn을 최소 1개, 최대 100개까지 검색하세요."));
        return;
    }
    MarcIndexQuery query;
    query.kind = MarcIndexQuery::IsbnList;
    query.isbns = MarcFileStore(mainConnection()).withOlderTexts(isbns);
    runSearch(query, true);
}

void MarcFileStorePanel::btnStoreDateClick()
{
    MarcIndexQuery query;
    query.kind = MarcIndexQuery::RegOrEditDate;
    query.gubun = kindCode();
    query.from = DateTimePicker1->date();
    query.to = DateTimePicker2->date();
    query.checkedOnly = CheckBox2->isChecked();
    runSearch(query, true);
}

void MarcFileStorePanel::btnStoreEditDateClick()
{
    MarcIndexQuery query;
    query.kind = MarcIndexQuery::EditDate;
    query.gubun = kindCode();
    query.from = DateTimePicker3->date();
    query.to = DateTimePicker4->date();
    query.checkedOnly = CheckBox1->isChecked();
    runSearch(query, true, true);
}

// Works on the query runSearch left behind, so criteria changed meanwhile have no effect until a
// new search is run. Label9 keeps its value.
void MarcFileStorePanel::btnStoreNext10Click()
{
    appendPage();
    Label15->setText(QString::number(DBGrid2->rowCount() - 1 - kPage));
}

void MarcFileStorePanel::DBGrid2CellClick(int row)
{
    if (row < 1 || row >= DBGrid2->rowCount())
        return;
    // Dropped before the lookup: if a check below fails, nothing remains loaded that a save could
    // write.
    clearLoaded();
    bool ok = false;
    const qint64 no = DBGrid2->cell(kNo, row).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    const std::optional<MarcFileStore::Stored> stored = MarcFileStore(mainConnection()).recordOf(no);
    if (!stored) {
        dialogs().message(this, u("저장된 마크가 없습니다 (no: %1).").arg(no), Dialogs::Warning);
        return;
    }
    const TMARC marc(stored->record);
    if (marc.status() != MarcStatus::Ok || marc.RawMarc().isEmpty()) {
        dialogs().message(this, u("저장된 마크를 읽을 수 없습니다 (no: %1).").arg(no), Dialogs::Warning);
        return;
    }
    Memo2->setPlainText(marc.RawMarc());
    // Number and record are set together, and only after the text could be read. saveLoaded writes
    // to this number and uses this copy, not the edited memo, to notice changes in the store.
    m_loadedNo = no;
    m_loaded = *stored;
}

void MarcFileStorePanel::DBGrid2DoubleClick(int row)
{
    if (row < 1 || row >= DBGrid2->rowCount())
        return;
    const QString text = DBGrid2->cell(kNo, row).trimmed();
    bool ok = false;
    const qint64 no = text.toLongLong(&ok);
    // The pair as the grid showed it: the delete takes it only while it stays so.
    if (const auto it = m_shown.constFind(DBGrid2->rowId(row)); ok && it != m_shown.cend() && it->no == no)
        m_listed.insert(no, *it);
    // The number is added even if no pair is held for it, and the deletion then treats it as
    // typed. A second double click adds a second line, which the delete handler merges.
    Memo7->appendPlainText(text);
}

void MarcFileStorePanel::Memo7DoubleClick()
{
    Label9->setText(QString::number(memoLines(Memo7).size()));
}

// Works in three stages: the text is checked and built into a record, the write is tried against
// the record as loaded, and on a conflict the user is asked. The memo is cleared only after a
// successful write, so a refusal or a No leaves the edited text in place.
bool MarcFileStorePanel::saveLoaded(bool markChecked)
{
    const QStringList lines = memoLines(Memo2);
    // Fewer than ten lines count as too little for a record: 9 are refused, 10 go on. An empty
    // memo ends here too, before the question whether a record is loaded.
    if (lines.size() < 10) {
        dialogs().message(this, u("저장할 마크정보가 충분하지 않습니다. 확인바랍니다."));
        return false;
    }
    if (!m_loadedNo) {
        dialogs().message(this, u("수정할 마크를 목록에서 먼저 클릭하세요."));
        return false;
    }
    const TMARC marc(lines.join(QStringLiteral("\r\n")));
    if (marc.status() != MarcStatus::Ok || marc.MarcStr().isEmpty()) {
        dialogs().message(this, u("마크를 ISO 2709 레코드로 만들 수 없어 저장하지 않았습니다."), Dialogs::Warning);
        return false;
    }
    const qint64 no = *m_loadedNo;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    MarcFileStore store(mainConnection());
    // Another user's correction meanwhile is asked about, naming the book; the Yes holds for the
    // record as the question showed it; another book under the number now is refused.
    MarcFileStore::SaveResult result = MarcFileStore::SaveResult::Missing;
    const auto titleOf = [](const QString &record) {
        // The title without the closing mark before its statement of responsibility (" /").
        QString title = TMARC(record).GetTagItem(QStringLiteral("245"), QStringLiteral("a"), false).trimmed();
        // Takes off one closing mark with the blanks before it: "Rivers /" becomes "Rivers".
        title.remove(QRegularExpression(QStringLiteral("\\s*[/:;=,.]$")));
        return title;
    };
    using Stored = MarcFileStore::Stored;
    AskAgainSteps<Stored> steps;
    // The store gets `seen` as the text it is expected to hold, so a change in between makes the
    // attempt fail instead of being overwritten.
    steps.write = [&](const Stored &seen) {
        result = store.saveEdited(no, seen.record, marc.MarcStr(), today, markChecked);
        return result == MarcFileStore::SaveResult::Saved;
    };
    steps.readNow = [&] { return store.recordOf(no); };
    // Only the records are compared; a difference in the ISBN column alone is no change.
    steps.same = [](const Stored &a, const Stored &b) { return sameMarcFile(a.record, b.record); };
    // The comparison goes back to the book as loaded, even after several questions, so a chain of
    // accepted changes cannot lead to another book.
    steps.question = [&](const Stored &now) {
        const QString isbn = storedBookIsbn(now.record, now.isbn), title = titleOf(now.record);
        return holdsAnotherBook(m_loaded.record, m_loaded.isbn, now.record, now.isbn)
                   ? AskAgainQuestion{applyAnotherBook(isbn, title), true}
                   : AskAgainQuestion{applyChangedByOther(isbn, title)};
    };
    // Enter on the question leaves the other user's version standing.
    steps.defaultButton = Dialogs::No;
    const AskAgainEnd end = writeAskingAgain<Stored>(this, m_loaded, steps);
    if (end == AskAgainEnd::Declined || end == AskAgainEnd::Refused)
        return false;
    if (end != AskAgainEnd::Written) {
        dialogs().message(this, u("DB에 해당 마크가 없어 저장하지 못했습니다 (no: %1).").arg(no), Dialogs::Warning);
        return false;
    }
    dialogs().message(this, u("수정완료!"));
    // A further save needs a fresh click that reads the record again, since m_loaded still holds
    // the text from before this write.
    clearLoaded();
    return true;
}

void MarcFileStorePanel::btnStoreEditSaveClick()
{
    saveLoaded(false);
}

void MarcFileStorePanel::btnStoreCompleteClick()
{
    if (saveLoaded(true))
        dialogs().message(this, u("체크 / 마크 업데이트 완료!"));
}

// Reads the numbers, refuses bad input, asks, deletes and reports, in that order. Until the user
// confirms, neither the store nor the list is touched, so each early return leaves Memo7 ready for
// correction.
void MarcFileStorePanel::btnStoreDeleteClick()
{
    QList<qint64> numbers;
    QStringList odd;
    int lineCount = 0;
    for (const QString &line : memoLines(Memo7)) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        ++lineCount;
        bool ok = false;
        const qint64 no = text.toLongLong(&ok);
        if (!ok || no <= 0)
            odd << text;
        else if (!numbers.contains(no))
            numbers << no;
    }
    if (lineCount == 0) {
        dialogs().message(this, u("삭제할 Marc 레코드 no를 최소 1개, 최대 500개까지 검색하세요."));
        return;
    }
    if (!odd.isEmpty()) {
        dialogs().message(this, u("마크 no는 숫자여야 합니다: %1").arg(odd.join(QStringLiteral(", "))), Dialogs::Warning);
        return;
    }
    if (dialogs().question(this, u("정말로 삭제하겠습니까?"), Dialogs::Ok | Dialogs::Cancel, Dialogs::Ok, {},
                           Dialogs::Information)
        != Dialogs::Ok) {
        dialogs().message(this, u("취소!."));
        return;
    }
    // Numbers put in from the grid go only while their pair is as listed; typed ones go as they are.
    QList<MarcFileStore::Listed> listed;
    QList<qint64> typed;
    // A number both double-clicked and typed counts as listed, so the check against its pair wins.
    for (qint64 no : numbers) {
        if (m_listed.contains(no))
            listed << m_listed.value(no);
        else
            typed << no;
    }
    MarcFileStore store(mainConnection());
    QList<qint64> changed;
    const QList<qint64> deleted = store.deleteListed(typed, listed, &changed);
    QStringList missing, changedNames;
    // Changed numbers are picked out first: those records were not deleted either and would
    // otherwise be reported as missing.
    for (qint64 no : numbers)
        if (changed.contains(no))
            changedNames << QString::number(no);
        else if (!deleted.contains(no))
            missing << QString::number(no);
    Label15->setText(QString::number(memoLines(Memo7).size()));
    QString text = u("삭제완료!.") + QStringLiteral("\n\n") + u("삭제한 마크: %1건").arg(deleted.size());
    if (!missing.isEmpty())
        text += QLatin1Char('\n') + u("없는 마크: %1건 (no: %2)").arg(missing.size()).arg(missing.join(QStringLiteral(", ")));
    if (!changedNames.isEmpty())
        text += QLatin1Char('\n')
              + u("목록에 올린 뒤 다른 사용자가 수정하거나 지운 마크여서 삭제하지 않은 마크: %1건 (no: %2)")
                    .arg(changedNames.size())
                    .arg(changedNames.join(QStringLiteral(", ")));
    dialogs().message(this, text);
    btnStoreIsbnClick();
    Memo7->clear();
    m_listed.clear();
}

} // namespace mossbank
