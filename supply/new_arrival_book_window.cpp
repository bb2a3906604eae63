/*
 * Lists catalogue books that match the form, sums the ticked ones and writes those to a workbook.
 * A search checks the form, builds a filter and then receives the books one at a time, collecting
 * them in chunks that a pacer moves into the grid, so the list grows while the query runs. Prices
 * are kept in the grid as grouped text and turned back into numbers for the sums and the export.
 * Search and export share one busy guard, so neither starts while the other is using the grid.
 */
#include "supply/new_arrival_book_window.h"

#include "core/isbn.h"
#include "core/text_helpers.h"
#include "platform/ui_pacer.h"
#include "platform/workbook_writer.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/window_busy.h"
#include "session/data_module.h"
#include "supply/book_filter_boxes.h"
#include "supply/model/book_mng_store.h"
#include "supply/model/new_book_rules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <optional>

namespace mossbank {

namespace {
// Undoes the grouping that search() puts into the price column: "12,000" gives 12000. Blank or
// unreadable text gives 0, so the blank line of an empty grid adds nothing to a sum. The text is
// copied first because remove() changes the string it is called on.
qint64 priceOfCell(const QString &text)
{
    return QString(text).remove(QLatin1Char(',')).trimmed().toLongLong();
}
} // namespace

TfrmNewArrivalbook::TfrmNewArrivalbook(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNewArrivalbook"));
    setWindowTitle(QStringLiteral("신간목록 조회 "));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1318, 831);

    makeBookChecks(this, chkIsbn, chkTitle, chkAuthor, &chkPub);
    chkPrice = filterCheck(this, "chkPrice", QStringLiteral("설정금액"));
    chkCategory = filterCheck(this, "chkCategory", QStringLiteral("분류"));
    makeBookEdits(this, edIsbn, edTitle, edAuthor, &edPub);
    edPrice = lineEdit(this, "edPrice");
    // At most 15 digits and no sign or comma, so the later conversion to a 64-bit number cannot
    // overflow. Empty text passes the validator; search() tests for that itself.
    edPrice->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,15}")), edPrice));
    cbCategory1 = named(new QComboBox(this), "cbCategory1");
    cbCategory2 = named(new QComboBox(this), "cbCategory2");
    cbCategory3 = named(new QComboBox(this), "cbCategory3");
    for (QComboBox *cb : {cbCategory1, cbCategory2, cbCategory3})
        cb->setMinimumWidth(150);

    auto *dateBox = named(new QGroupBox(QStringLiteral("출판일"), this), "gbPubDate");
    rgPubDate = new QButtonGroup(this);
    rgPubDate->setObjectName(QStringLiteral("rgPubDate"));
    auto *dateRow = new QHBoxLayout(dateBox);
    const QStringList items{QStringLiteral("최근 15일"), QStringLiteral("최근 1개월"), QStringLiteral("최근 3개월"),
                            QStringLiteral("임의설정")};
    // The position in the list becomes the button's id, which search() casts to PubDateWindow. The
    // texts must therefore stay in the order of that enum.
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items.at(i), dateBox);
        r->setObjectName(QStringLiteral("rbPubDate%1").arg(i));
        rgPubDate->addButton(r, i);
        dateRow->addWidget(r);
    }
    // One button is checked from the start and the group is exclusive, so checkedId() gives a real
    // id in search() and not -1.
    rgPubDate->button(0)->setChecked(true);
    dtpPubDateFrom = named(new QDateEdit(this), "dtpPubDateFrom");
    dtpPubDateTo = named(new QDateEdit(this), "dtpPubDateTo");
    for (QDateEdit *d : {dtpPubDateFrom, dtpPubDateTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setDate(QDate::currentDate());
        // Matches the first choice, which is not the custom one; the toggle handler below enables
        // the two boxes when that is chosen.
        d->setEnabled(false);
    }
    dateRow->addWidget(new QLabel(QStringLiteral("임의설정기간"), dateBox));
    dateRow->addWidget(dtpPubDateFrom);
    dateRow->addWidget(new QLabel(QStringLiteral("~"), dateBox));
    dateRow->addWidget(dtpPubDateTo);
    dateRow->addStretch();

    btnSearch = named(new QPushButton(QStringLiteral("검색"), this), "btnSearch");
    btnExport = named(new QPushButton(QStringLiteral("체크 도서 엑셀반출"), this), "btnExport");

    auto *panel = new QGridLayout;
    panel->addWidget(chkIsbn, 0, 0);
    panel->addWidget(edIsbn, 0, 1);
    panel->addWidget(chkTitle, 0, 2);
    panel->addWidget(edTitle, 0, 3);
    panel->addWidget(chkAuthor, 0, 4);
    panel->addWidget(edAuthor, 0, 5);
    panel->addWidget(chkPub, 0, 6);
    panel->addWidget(edPub, 0, 7);
    panel->addWidget(chkPrice, 1, 0);
    panel->addWidget(edPrice, 1, 1);
    panel->addWidget(new QLabel(QStringLiteral("설정금액까지만 목록을 검색합니다."), this), 1, 2, 1, 2);
    panel->addWidget(chkCategory, 1, 4);
    auto *cats = new QHBoxLayout;
    cats->addWidget(cbCategory1);
    cats->addWidget(cbCategory2);
    cats->addWidget(cbCategory3);
    panel->addLayout(cats, 1, 5, 1, 3);
    panel->addWidget(dateBox, 2, 0, 1, 6);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnExport);
    panel->addLayout(buttons, 2, 6, 1, 2);

    BookGrid = named(new Grid(Count, this), "BookGrid");
    BookGrid->setHeaderTexts({QString(), QStringLiteral("연번"), QStringLiteral("ISBN"), QStringLiteral("서명"),
                              QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"),
                              QStringLiteral("가격"), QStringLiteral("책소개"), QStringLiteral("목차"),
                              QStringLiteral("분류1"), QStringLiteral("분류2"), QStringLiteral("분류3")});
    BookGrid->setRowCount(2);
    BookGrid->setColumnsMovable(true);
    pnlBusy = named(new QLabel(this), "pnlBusy");
    pnlBusy->setAlignment(Qt::AlignCenter);
    pnlBusy->setFrameShape(QFrame::Box);
    pnlBusy->hide();

    lblCheckedCount = named(new QLabel(QStringLiteral("0"), this), "lblCheckedCount");
    lblCheckedSum = named(new QLabel(QStringLiteral("0"), this), "lblCheckedSum");
    lblTotalSum = named(new QLabel(QStringLiteral("0"), this), "lblTotalSum");
    lblResultCount = named(new QLabel(QStringLiteral("0"), this), "lblResultCount");
    auto *footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("선택건수 : "), this));
    footer->addWidget(lblCheckedCount);
    footer->addSpacing(20);
    footer->addWidget(new QLabel(QStringLiteral("선택합계금액 :   \\"), this));
    footer->addWidget(lblCheckedSum);
    footer->addSpacing(20);
    footer->addWidget(new QLabel(QStringLiteral("전체금액 :   \\"), this));
    footer->addWidget(lblTotalSum);
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("검색 결과 :"), this));
    footer->addWidget(lblResultCount);
    footer->addWidget(new QLabel(QStringLiteral("건"), this));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(new QLabel(QStringLiteral("검색 결과 정렬은 출판일 역순입니다."), this));
    layout->addWidget(pnlBusy);
    layout->addWidget(BookGrid, 1);
    layout->addLayout(footer);

    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({btnSearch, btnExport});
    connect(btnSearch, &QPushButton::clicked, this, &TfrmNewArrivalbook::search);
    connect(btnExport, &QPushButton::clicked, this, &TfrmNewArrivalbook::exportChecked);
    // activated is emitted only when the user picks an entry, not when code clears or fills a box.
    // The boxes can thus be refilled without setting off further queries, but each fill function
    // has to clear the levels below it itself.
    connect(cbCategory1, &QComboBox::activated, this, &TfrmNewArrivalbook::fillCategory2);
    connect(cbCategory2, &QComboBox::activated, this, &TfrmNewArrivalbook::fillCategory3);
    // Switching the choice emits this twice, once for the button going off and once for the one
    // coming on. Only the second tells the new choice, so the first is dropped.
    connect(rgPubDate, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on)
            return;
        const bool custom = id == int(NewBookRules::PubDateWindow::Custom);
        dtpPubDateFrom->setEnabled(custom);
        dtpPubDateTo->setEnabled(custom);
    });
    connect(BookGrid, &Grid::checksChanged, this, &TfrmNewArrivalbook::showTicked);

    // A failed query leaves the first category box empty but the window usable, as searches
    // without a category do not need it.
    try {
        cbCategory1->addItems(BookMngStore(mainConnection()).categories1());
    } catch (const std::exception &e) {
        dialogs().message(this, QString::fromUtf8(e.what()), Dialogs::Critical);
    }
    // Adding items to an empty combo box selects the first of them. Going back to -1 keeps
    // "nothing chosen" distinct, which search() relies on when the category filter is ticked.
    cbCategory1->setCurrentIndex(-1);
}

TfrmNewArrivalbook::~TfrmNewArrivalbook() = default;

// The date comes from the clock that was set, or from the system when there is none. search()
// measures the publication date windows from it.
QDate TfrmNewArrivalbook::today() const
{
    return (m_clock ? m_clock() : QDateTime::currentDateTime()).date();
}

// Both lower levels are emptied before the query, so a failure leaves them blank and not filled
// with entries that belong to the earlier first category.
void TfrmNewArrivalbook::fillCategory2()
{
    cbCategory2->clear();
    cbCategory3->clear();
    try {
        cbCategory2->addItems(BookMngStore(mainConnection()).categories2(cbCategory1->currentText()));
    } catch (const std::exception &e) {
        dialogs().message(this, QString::fromUtf8(e.what()), Dialogs::Critical);
    }
    // No second category is chosen until the user picks one; a search then goes by the first
    // alone.
    cbCategory2->setCurrentIndex(-1);
}

// The same step one level down: the first two choices stay, and only the third box is emptied and
// filled again.
void TfrmNewArrivalbook::fillCategory3()
{
    cbCategory3->clear();
    try {
        cbCategory3->addItems(BookMngStore(mainConnection()).categories3(cbCategory2->currentText()));
    } catch (const std::exception &e) {
        dialogs().message(this, QString::fromUtf8(e.what()), Dialogs::Critical);
    }
    cbCategory3->setCurrentIndex(-1);
}

// Counts everything anew at each change of the ticks instead of adding and subtracting, so the
// figures cannot drift from the grid. Books of 12,000 and 8,500 give a count of 2 and a sum of
// 20,500.
void TfrmNewArrivalbook::showTicked()
{
    qint64 sum = 0;
    const QList<int> rows = BookGrid->checkedRows();
    for (int row : rows)
        sum += priceOfCell(BookGrid->cell(Price, row));
    lblCheckedCount->setText(QString::number(rows.size()));
    lblCheckedSum->setText(FormatThousands(QString::number(sum)));
}

void TfrmNewArrivalbook::search()
{
    // Returns before the labels are reset, so a second call cannot wipe the figures of a running
    // search.
    if (m_busy->isBusy())
        return;
    lblCheckedCount->setText(QStringLiteral("0"));
    lblCheckedSum->setText(QStringLiteral("0"));
    lblTotalSum->setText(QStringLiteral("0"));
    // Whether a box is empty is worked out when the table is built, since line edits are judged by
    // their trimmed text and the category box by its index. The widget pointer serves only to set
    // the focus.
    struct Needed {
        QCheckBox *check;
        QWidget *box;
        bool empty;
        const char *message;
    };
    const Needed needed[] = {
        {chkIsbn, edIsbn, edIsbn->text().trimmed().isEmpty(), "ISBN을 입력해주세요!"},
        {chkTitle, edTitle, edTitle->text().trimmed().isEmpty(), "서명을 입력해주세요!"},
        {chkAuthor, edAuthor, edAuthor->text().trimmed().isEmpty(), "저자명을 입력해주세요!"},
        {chkPub, edPub, edPub->text().trimmed().isEmpty(), "출판사명을 입력해주세요!"},
        {chkPrice, edPrice, edPrice->text().trimmed().isEmpty(), "설정금액을 입력해주세요!"},
        {chkCategory, cbCategory1, cbCategory1->currentIndex() < 0, "최소한 분류1은 선택하세요."},
    };
    for (const Needed &n : needed) {
        if (n.check->isChecked() && n.empty) {
            dialogs().message(this, QString::fromUtf8(n.message));
            n.box->setFocus();
            return;
        }
    }
    BookMngStore::CatalogueFilter f;
    if (chkIsbn->isChecked()) {
        // If isbnForms finds no form for the text, the text itself is searched for, so a ticked
        // ISBN filter never goes out with an empty list.
        f.isbns = isbnForms(edIsbn->text());
        if (f.isbns.isEmpty())
            f.isbns = {edIsbn->text().trimmed()};
    }
    if (chkTitle->isChecked())
        f.title = edTitle->text().trimmed();
    if (chkAuthor->isChecked())
        f.author = edAuthor->text().trimmed();
    if (chkPub->isChecked())
        f.pub = edPub->text().trimmed();
    if (chkCategory->isChecked()) {
        f.category1 = cbCategory1->currentText();
        // Only the first category is required; the second and third go out as empty strings while
        // nothing is chosen in them.
        f.category2 = cbCategory2->currentIndex() >= 0 ? cbCategory2->currentText() : QString();
        f.category3 = cbCategory3->currentIndex() >= 0 ? cbCategory3->currentText() : QString();
    }
    // Both date boxes are passed whichever window is chosen, even while they are disabled; the
    // window's id tells pubDateBounds which choice was made.
    const NewBookRules::DateBounds bounds = NewBookRules::pubDateBounds(
        NewBookRules::PubDateWindow(rgPubDate->checkedId()), today(), dtpPubDateFrom->date(), dtpPubDateTo->date());
    f.pubdateFrom = bounds.from;
    f.pubdateTo = bounds.to;
    // Stays unset without the tick, and the listing then has no limit. It is made anew for each
    // search, so nothing carries over from the last one.
    std::optional<NewBookRules::PriceCap> cap;
    if (chkPrice->isChecked())
        cap.emplace(edPrice->text().trimmed().toLongLong());

    // Taken only once the form has passed its checks, so a refused search never enters the busy
    // state.
    WindowBusy::Scope busy(*m_busy);
    pnlBusy->setText(QStringLiteral("데이타를 불러오는 중..."));
    pnlBusy->show();
    pnlBusy->repaint();
    Grid &g = *BookGrid;
    g.clearRows();
    UiPacer pacer;
    m_busy->pace(pacer); // a close stops the listing
    // Receives the rows until the next flush. Row numbers given by addRow count within the chunk,
    // not within the grid.
    GridChunk chunk = g.newChunk();
    int listed = 0;
    qint64 total = 0;
    // After the move the old chunk is spent, so a new one must take its place before the next book
    // is added.
    pacer.setFlush([&] {
        g.appendRows(std::move(chunk));
        chunk = g.newChunk();
    });
    pacer.setProgress([&](int done, int) { lblResultCount->setText(QString::number(done)); });
    QString failure;
    try {
        // Called for each book found; returning false ends the search. The first book the cap does
        // not admit stops the listing, so later ones are not tried even if they cost less, and the
        // refused book is neither shown nor added to the total.
        BookMngStore(mainConnection()).searchCatalogue(f, [&](const BookMngStore::CatalogueRow &b) {
            if (cap && !cap->admits(b.price))
                return false;
            const int r = chunk.addRow();
            chunk.setCell(Isbn, r, b.isbn);
            chunk.setCell(Title, r, b.title);
            chunk.setCell(Author, r, b.author);
            chunk.setCell(Pub, r, b.pub);
            chunk.setCell(PubDate, r, b.pubdate);
            chunk.setCell(Price, r, FormatThousands(QString::number(b.price)));
            chunk.setCell(Intro, r, b.bookintro);
            chunk.setCell(Index, r, b.bookindex);
            chunk.setCell(Cat1, r, b.category1);
            chunk.setCell(Cat2, r, b.category2);
            chunk.setCell(Cat3, r, b.category3);
            total += b.price;
            // The book is already in the chunk and the total when the pacer is asked, so a stop at
            // this point still keeps it.
            return !pacer.step(++listed);
        });
    } catch (const std::exception &e) {
        // Kept for later, so that the rows received before the failure, their total and the busy
        // panel are dealt with before a message opens.
        failure = QString::fromUtf8(e.what());
    }
    // Brings in the rows still waiting in the chunk, so it has to come before the grid's row count
    // is looked at.
    pacer.finish(listed);
    lblResultCount->setText(QString::number(listed));
    // Fewer than two rows means headings only, and one blank line is added; otherwise the rows are
    // numbered, three books as 1 to 3.
    if (g.rowCount() < 2)
        g.setRowCount(2);
    else
        g.renumber(No);
    lblTotalSum->setText(FormatThousands(QString::number(total)));
    pnlBusy->hide();
    // The failure is tested first, because a query that breaks before its first row also has a
    // count of 0 and would otherwise be reported as having found nothing. A cap too low for the
    // first book does end in the "no results" message.
    if (!failure.isEmpty())
        dialogs().message(this, failure, Dialogs::Critical);
    else if (listed == 0)
        dialogs().message(this, QStringLiteral("검색결과가 없습니다. "));
}

void TfrmNewArrivalbook::exportChecked()
{
    const QString chosen = dialogs().saveFile(this, QString(), QString(), QStringLiteral("엑셀 (*.xlsx)"));
    if (chosen.isEmpty())
        return;
    // The final name is settled first, so that the overwrite question and the write are about the
    // same file.
    const QString path = WorkbookFileName(chosen);
    if (QFileInfo::exists(path) &&
        dialogs().question(this, QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?")) != Dialogs::Yes)
        return;
    exportCheckedTo(path);
}

// Writes without asking about an existing file; that question belongs to exportChecked. With
// nothing ticked the workbook holds the headings alone.
void TfrmNewArrivalbook::exportCheckedTo(const QString &path)
{
    if (m_busy->isBusy())
        return;
    WindowBusy::Scope busy(*m_busy);
    pnlBusy->setText(QStringLiteral("엑셀 다운로드 중.."));
    pnlBusy->show();
    pnlBusy->repaint();
    // The first seven columns are those the order window reads back.
    static const int cols[] = {No, Isbn, Title, Author, Pub, PubDate, Price, Cat1, Cat2, Cat3};
    WorkbookSheet sheet;
    // Counted in the sheet's own columns, not the grid's: the number is 0 and the ISBN 1. It must
    // change along with the order of cols. As text, an ISBN keeps its leading zero.
    sheet.textColumns = {1};
    QStringList header;
    for (int c : cols)
        header.append(BookGrid->headerTexts().value(c));
    sheet.rows.append(header);
    for (int row : BookGrid->checkedRows()) {
        // The price leaves as bare digits, "12,000" as 12000, and the other cells go out as they
        // stand in the grid.
        QStringList cells;
        for (int c : cols)
            cells.append(c == Price ? QString::number(priceOfCell(BookGrid->cell(c, row))) : BookGrid->cell(c, row));
        sheet.rows.append(cells);
    }
    try {
        WriteWorkbook(path, sheet);
    } catch (const std::exception &e) {
        // The panel is taken down on both paths before the message opens, so it does not still
        // claim that an export is running.
        pnlBusy->hide();
        dialogs().message(this, QStringLiteral("엑셀다운로드 실패.\n\n") + QString::fromUtf8(e.what()), Dialogs::Critical);
        return;
    }
    pnlBusy->hide();
    dialogs().message(this, QStringLiteral("엑셀다운로드 완료"));
}

} // namespace mossbank
