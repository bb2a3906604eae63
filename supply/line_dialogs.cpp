/*
 * Builds two dialogs over the receiving grids: one corrects the book data of a line, the other
 * adds a line to an order list. Both check their boxes, write inside a transaction and close only
 * once the write has succeeded. The correction keeps a copy of the line its boxes were filled from
 * and passes that to the store, so a grid re-read meanwhile does not alter what the write is
 * matched against. The addition keeps the list's key and the ids of its shown lines, takes them
 * again on show and activation, and locks those lines before it inserts.
 */
#include "supply/line_dialogs.h"

#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "platform/write_while_seen.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form_fields.h"
#include "platform/widgets/grid.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/model/pubdate_key.h"
#include "supply/model/order_upload_rules.h"
#include "supply/model/receipt_store.h"
#include "supply/model/order_line.h"
#include "supply/receiving_grids.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <initializer_list>
#include <limits>

namespace mossbank {

namespace {

// Column numbers in the receiving grids. The correction writes through them to whichever of the
// two grids it was opened on, so both grids must keep these columns at the same places.
enum LineCol { LNo = 1, LIsbn = 2, LTitle = 10, LAuthor = 11, LPub = 12, LPubDate = 13, LPrice = 14, LOdKey = 24, LListName = 25 };

// Shown when the boxes were filled from no line, and when a write matched nothing and the line
// read again is missing or no longer under the same office and order key.
const QString kGone = QStringLiteral("해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨).");

QLabel *whiteLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("background: white; padding: 1px 4px;"));
    return l;
}

// The first box whose trimmed text is empty gets its message and the focus.
bool allFilled(QWidget *parent, const QList<std::pair<QLineEdit *, QString>> &boxes)
{
    for (const auto &[box, text] : boxes) {
        if (box->text().trimmed().isEmpty()) {
            dialogs().message(parent, text);
            box->setFocus();
            return false;
        }
    }
    return true;
}

// A box's text as its column would store it, with the column's size.
struct ColumnLimit {
    // Gets the focus when its text is too long.
    QLineEdit *box;
    QString name;
    // What is measured, which may differ from what the box shows: an ISBN is passed here after
    // orderIsbnText().
    QString stored;
    int max;
};

// A text longer than its column is named here, never left to the server's message: the first such
// box gets the message (after `failed`) and the focus.
bool withinColumns(QWidget *parent, const QString &failed, std::initializer_list<ColumnLimit> limits)
{
    for (const ColumnLimit &l : limits) {
        const int length = columnLength(l.stored);
        // A text of exactly `max` still passes.
        if (length > l.max) {
            dialogs().message(parent,
                              failed + QStringLiteral("%1은(는) %2자까지 입력할 수 있습니다 (입력 %3자).")
                                           .arg(l.name)
                                           .arg(l.max)
                                           .arg(length),
                              Dialogs::Warning);
            l.box->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- both dialogs

LineDialog::LineDialog(ReceivingGrids *grids, const char *name, const QString &title, QWidget *parent)
    : QDialog(parent), m_grids(grids)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    // close() therefore also destroys the dialog, so a successful save must have nothing left to
    // do with it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
}

void LineDialog::makeSaveButton(const QString &caption)
{
    btnSave = new QPushButton(caption, this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    connect(btnSave, &QPushButton::clicked, this, &LineDialog::save);
}

// Takes the addresses of the member pointers and fills them in order, so the position in the list
// decides the object name: the third becomes "Edit3". Qt tabs in creation order, which makes this
// the tab order too, with the save button last as it is made afterwards.
void LineDialog::makeEdits(std::initializer_list<QLineEdit **> boxes)
{
    int n = 0;
    for (QLineEdit **box : boxes)
        *box = lineEdit(this, QStringLiteral("Edit%1").arg(++n).toLatin1().constData());
}

// ---------------------------------------------------------------- 도서정보 수정

TfrmEditBookInfo::TfrmEditBookInfo(ReceivingGrids *grids, QWidget *parent)
    : LineDialog(grids, "frmEditBookInfo", QStringLiteral("도서정보 수정"), parent)
{
    makeEdits({&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6});
    lblIdx = whiteLabel(this, "lblIdx");
    lblRow = whiteLabel(this, "lblRow");
    makeSaveButton(QStringLiteral("저장"));

    auto *top = new QHBoxLayout;
    top->addWidget(lblIdx);
    top->addWidget(lblRow);
    top->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("도서명"), Edit1);
    form->addRow(QStringLiteral("저자"), Edit2);
    form->addRow(QStringLiteral("출판사"), Edit3);
    form->addRow(QStringLiteral("출판일"), Edit4);
    form->addRow(QStringLiteral("가격"), Edit5);
    form->addRow(QStringLiteral("ISBN"), Edit6);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(btnSave, 0, Qt::AlignRight);
    resize(460, 260);
    // Has to come last, since it writes to the boxes and both labels.
    refill();
}

// Points the dialog at the current row of the active page and remembers page, row id and line
// together. With no line under the cursor the boxes go blank and `m_filled` is empty, which save()
// answers with a refusal.
void TfrmEditBookInfo::refill()
{
    m_page = m_grids->activePage();
    Grid *grid = m_page == 0 ? m_grids->byListGrid() : m_grids->supplierGrid();
    const int row = grid->currentRow();
    // 0 stands for "no row"; both lookups by id rely on that.
    m_rowId = row > 0 ? grid->rowId(row) : 0;
    const OrderLine *line = m_rowId ? m_grids->lineOf(m_page, m_rowId) : nullptr;
    // A copy, not the pointer: the window may replace its own line while the dialog is open, and
    // save() needs the values the boxes were filled with.
    m_filled = line ? std::optional<OrderLine>(*line) : std::nullopt;
    lblIdx->setText(line ? QString::number(line->idx) : QString());
    lblRow->setText(row > 0 ? QString::number(row) : QString());
    const QList<std::pair<QLineEdit *, QString>> boxes{
        {Edit1, line ? line->title : QString()},   {Edit2, line ? line->author : QString()},
        {Edit3, line ? line->pub : QString()},     {Edit4, line ? line->pubdate : QString()},
        {Edit5, line ? QString::number(line->price) : QString()}, {Edit6, line ? line->isbn : QString()}};
    for (const auto &[box, text] : boxes)
        box->setText(text);
}

// Finds the row that shows the filled line now, or 0 when the grid no longer lists it. `m_filled`
// must be set, as it is read without a test.
int TfrmEditBookInfo::rowOfFilled()
{
    Grid *grid = m_page == 0 ? m_grids->byListGrid() : m_grids->supplierGrid();
    const auto holdsFilled = [&](quint64 id) {
        const OrderLine *line = id ? m_grids->lineOf(m_page, id) : nullptr;
        // Both the line's idx and its order key must agree, so a row id that now belongs to
        // another line is not taken for this one.
        return line && line->idx == m_filled->idx && line->odkey == m_filled->odkey;
    };
    if (const int row = grid->rowOfId(m_rowId); row > 0 && holdsFilled(m_rowId))
        return row;
    for (int row = 1; row < grid->rowCount(); ++row) {
        if (holdsFilled(grid->rowId(row))) {
            // The new id is kept because save() hands `m_rowId` to refreshRow() after the write.
            m_rowId = grid->rowId(row);
            lblRow->setText(QString::number(row));
            return row;
        }
    }
    return 0;
}

// Refills the boxes from a line read from the store, for when no grid row shows it. `m_filled`
// moves along with them, so the next save is matched against the newer values and not refused
// again for the same change.
void TfrmEditBookInfo::fillFrom(const OrderLine &line)
{
    m_filled = line;
    lblIdx->setText(QString::number(line.idx));
    const QList<std::pair<QLineEdit *, QString>> boxes{{Edit1, line.title},   {Edit2, line.author},
                                                       {Edit3, line.pub},     {Edit4, line.pubdate},
                                                       {Edit5, QString::number(line.price)}, {Edit6, line.isbn}};
    for (const auto &[box, text] : boxes)
        box->setText(text);
}

void TfrmEditBookInfo::setVisible(bool visible)
{
    // Showing a dialog that is already open moves it to the row now selected and drops what was
    // typed. The first show needs no refill, as the constructor has just done it.
    if (visible && isVisible())
        refill();
    QDialog::setVisible(visible);
}

void TfrmEditBookInfo::save()
{
    if (!allFilled(this, {{Edit1, QStringLiteral("도서명을 입력해 주세요")},
                          {Edit2, QStringLiteral("저자를을 입력해 주세요")},
                          {Edit3, QStringLiteral("출판사를 입력해 주세요")},
                          {Edit4, QStringLiteral("출판일을 입력해 주세요")},
                          {Edit5, QStringLiteral("가격을 입력해 주세요")},
                          {Edit6, QStringLiteral("ISBN을 입력해 주세요")}}))
        return;
    // The length as typed: a blank counts.
    if (Edit6->text().size() != 10 && Edit6->text().size() != 13) {
        dialogs().message(this, QStringLiteral("ISBN 자리수가 맞지 않습니다. 확인해주세요."));
        Edit6->setFocus();
        return;
    }
    const QString failed = QStringLiteral("저장실패.\n\n");
    // The page remembered at the filling, not the active one: the user may have changed tabs
    // since.
    Grid *grid = m_page == 0 ? m_grids->byListGrid() : m_grids->supplierGrid();
    if (!m_filled) {
        dialogs().message(this, failed + kGone, Dialogs::Warning);
        return;
    }
    // The row showing the line now: the window may have listed it again under a new row id. The
    // write goes by the line the boxes were filled from either way.
    const int row = rowOfFilled();
    const std::optional<qint64> price = correctionPrice(Edit5->text());
    if (!price) {
        dialogs().message(this,
                          failed + QStringLiteral("가격 '%1'은(는) 0 이상의 정수가 아닙니다.").arg(Edit5->text().trimmed()),
                          Dialogs::Warning);
        Edit5->setFocus();
        return;
    }
    // The same trimming as for the values written below, so the length checked is the length
    // stored.
    const auto trimmed = [](QLineEdit *box) { return box->text().trimmed(); };
    if (!withinColumns(this, failed,
                       {{Edit1, QStringLiteral("도서명"), trimmed(Edit1), BookCorrection::kTitleMax},
                        {Edit2, QStringLiteral("저자"), trimmed(Edit2), BookCorrection::kAuthorMax},
                        {Edit3, QStringLiteral("출판사"), trimmed(Edit3), BookCorrection::kPubMax},
                        {Edit4, QStringLiteral("출판일"), trimmed(Edit4), BookCorrection::kPubDateMax}}))
        return;
    BookCorrection book{Edit6->text().trimmed(), Edit1->text().trimmed(), Edit2->text().trimmed(),
                        Edit3->text().trimmed(), Edit4->text().trimmed(), *price};
    // The line the boxes were filled from, not the row as the window holds it now: a scan or a
    // re-read since may show another user's correction the boxes never showed.
    const OrderLine seen = *m_filled;
    // The correction is made as the signed-in office; the same code decides below whether a line
    // that did not match is still ours.
    const QString office = loginState().OfficeCode;
    try {
        ReceiptStore store(mainConnection());
        const int matched = inTransaction(mainConnection(), [&] { return store.correct(seen, office, book); });
        if (matched == 0) {
            // No match has two causes, told apart by reading the line again: it is still there
            // under this office and order key, so its values changed, or it is gone. The read
            // stays inside the try, so an SQL error here is reported like one from the write.
            const std::optional<OrderLine> now = store.read(seen.idx);
            if (now && now->officeCode == office && now->odkey == seen.odkey) {
                // Changed since the boxes were filled: the line is named, the row and the boxes
                // show it as stored.
                const QString named = QStringLiteral("no %1 (ISBN %2, 서명 %3)")
                                          .arg(row > 0 ? grid->cell(LNo, row) : QString::number(seen.idx), seen.isbn, seen.title);
                if (row > 0) {
                    m_grids->refreshRow(m_page, m_rowId);
                    refill();
                } else {
                    // No row to refresh, so the boxes take the line just read. The dialog stays
                    // open and the user can correct and save again.
                    fillFrom(*now);
                }
                dialogs().message(this, kChangedMeanwhile + QStringLiteral("\n\n") + named, Dialogs::Warning);
            } else {
                dialogs().message(this, failed + kGone, Dialogs::Warning);
            }
            return;
        }
    } catch (const SqlError &e) {
        // The boxes keep what was typed, so the save can be repeated.
        dialogs().message(this, failed + e.message(), Dialogs::Warning);
        return;
    }
    // The write has succeeded even when no row shows the line; then only the grid update is left
    // out.
    if (row > 0) {
        grid->setCell(LTitle, row, book.title);
        grid->setCell(LAuthor, row, book.author);
        grid->setCell(LPub, row, book.pub);
        grid->setCell(LPubDate, row, book.pubdate);
        grid->setCell(LPrice, row, QString::number(book.price));
        grid->setCell(LIsbn, row, orderIsbnText(book.isbn));
        // The row's data (its ISBN and scan key) follows the stored line.
        m_grids->refreshRow(m_page, m_rowId);
    }
    dialogs().message(this, PubDateKey::doneWithNote(QStringLiteral("저장완료"), {{-1, book.pubdate}}));
    close();
}

// ---------------------------------------------------------------- 주문도서추가

TfrmOrderAdd::TfrmOrderAdd(ReceivingGrids *grids, QWidget *parent)
    : LineDialog(grids, "frmOrderAdd", QStringLiteral("주문도서추가"), parent)
{
    makeEdits({&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9, &Edit10});
    // Lets neither a sign nor a letter be typed, so price and quantity cannot be negative. An
    // empty box does pass the pattern and is caught by allFilled() in save().
    const auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    Edit9->setValidator(digits);
    Edit10->setValidator(digits);
    Edit9->setText(QStringLiteral("0"));
    Edit10->setText(QStringLiteral("1"));
    lblOrderKey = whiteLabel(this, "lblOrderKey");
    lblListName = whiteLabel(this, "lblListName");
    makeSaveButton(QStringLiteral("저 장"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("주문키"), lblOrderKey);
    form->addRow(QStringLiteral("주문목록"), lblListName);
    form->addRow(QStringLiteral("ISBN"), Edit1);
    form->addRow(QStringLiteral("주문처"), Edit2);
    form->addRow(QStringLiteral("발주처\n(거래처)"), Edit3);
    form->addRow(QStringLiteral("수서번호"), Edit4);
    form->addRow(QStringLiteral("도서명"), Edit5);
    form->addRow(QStringLiteral("저자"), Edit6);
    form->addRow(QStringLiteral("출판사"), Edit7);
    form->addRow(QStringLiteral("출판일"), Edit8);
    form->addRow(QStringLiteral("가격"), Edit9);
    form->addRow(QStringLiteral("수량"), Edit10);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(btnSave, 0, Qt::AlignRight);
    resize(480, 420);
    takeList();
}

void TfrmOrderAdd::takeList()
{
    // The first row of the own company: a master user's grid may begin with another company's
    // list, and the added line is always filed under the own office.
    Grid *grid = m_grids->byListGrid();
    const QString office = loginState().OfficeCode;
    const OrderLine *line = nullptr;
    int row = 1;
    for (; row < grid->rowCount(); ++row) {
        const OrderLine *l = m_grids->lineOf(0, grid->rowId(row));
        if (l && l->officeCode == office) {
            line = l;
            break;
        }
    }
    // Without an own line the key is blank, which is what save() tests before anything else.
    lblOrderKey->setText(line ? line->odkey : QString());
    lblListName->setText(line ? line->listName : QString());
    // Cleared before the early return, so ids from an earlier list never stay behind a blank key.
    m_shownLines.clear();
    if (!line)
        return;
    // Goes on from the row found above, so that line itself is among the collected ones.
    for (; row < grid->rowCount(); ++row) {
        const OrderLine *l = m_grids->lineOf(0, grid->rowId(row));
        if (l && l->officeCode == office && l->odkey == line->odkey)
            m_shownLines.append(l->idx);
    }
}

void TfrmOrderAdd::changeEvent(QEvent *event)
{
    // Qt sends this event on gaining and on losing activation; only the gain matters. The user may
    // have loaded another list in the window behind, and the labels must follow it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        takeList();
    QDialog::changeEvent(event);
}

void TfrmOrderAdd::showEvent(QShowEvent *event)
{
    takeList();
    QDialog::showEvent(event);
}

void TfrmOrderAdd::save()
{
    if (lblOrderKey->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("먼저 추가하고자 하는 주문목록을 불러오세요!"));
        return;
    }
    if (!allFilled(this, {{Edit1, QStringLiteral("ISBN 누락!")}, {Edit2, QStringLiteral("주문처 누락!")},
                          {Edit3, QStringLiteral("발주처(거래처) 누락!")}, {Edit4, QStringLiteral("수서번호 누락!")},
                          {Edit5, QStringLiteral("도서명 누락!")}, {Edit6, QStringLiteral("저자 누락!")},
                          {Edit7, QStringLiteral("출판사 누락!")}, {Edit8, QStringLiteral("출판일 누락!")},
                          {Edit9, QStringLiteral("가격 누락!")}, {Edit10, QStringLiteral("수량 누락!")}}))
        return;
    const QString failed = QStringLiteral("입력실패.\n\n");
    // The boxes take digits only; what is left to refuse is a number too large for the column.
    const auto whole = [&](QLineEdit *box, const QString &label, qint64 *out) {
        bool ok = false;
        const qint64 v = box->text().trimmed().toLongLong(&ok);
        // The limit is 2147483647: 2147483648 is refused here, and a number too long even for 64
        // bits clears `ok`.
        if (!ok || v > std::numeric_limits<qint32>::max()) {
            dialogs().message(this, failed + QStringLiteral("%1 '%2'은(는) 정수 범위를 벗어났습니다.").arg(label, box->text().trimmed()),
                              Dialogs::Warning);
            box->setFocus();
            return false;
        }
        *out = v;
        return true;
    };
    // The title, author and publisher are cut to their columns as the order book always cut them.
    const auto trimmed = [](QLineEdit *box) { return box->text().trimmed(); };
    if (!withinColumns(this, failed,
                       {{Edit1, QStringLiteral("ISBN"), orderIsbnText(Edit1->text()), AddedLineLimits::kIsbnMax},
                        {Edit2, QStringLiteral("주문처"), trimmed(Edit2), AddedLineLimits::kJumuncomMax},
                        {Edit3, QStringLiteral("발주처(거래처)"), trimmed(Edit3), AddedLineLimits::kSupplierMax},
                        {Edit4, QStringLiteral("수서번호"), trimmed(Edit4), AddedLineLimits::kSuseonumMax},
                        {Edit8, QStringLiteral("출판일"), trimmed(Edit8), BookCorrection::kPubDateMax}}))
        return;
    OrderLine l;
    // The second box is only read when the first is good, so the user gets one message at a time.
    if (!whole(Edit9, QStringLiteral("가격"), &l.price) || !whole(Edit10, QStringLiteral("수량"), &l.amount))
        return;
    l.odkey = lblOrderKey->text();
    l.listName = lblListName->text();
    l.isbn = Edit1->text();
    l.jumuncom = Edit2->text();
    // The supplier typed here goes into the first of the line's supplier slots.
    l.supplier[0] = Edit3->text();
    l.suseonum = Edit4->text();
    l.title = Edit5->text();
    l.author = Edit6->text();
    l.pub = Edit7->text();
    l.pubdate = Edit8->text();
    const QDateTime now = QDateTime::currentDateTime();
    // Cuts the stamp to whole seconds: 14:05:09.730 becomes 14:05:09.
    const QDateTime at(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    const LoginState &login = loginState();
    // Lives outside the transaction so that the lines found missing can still be counted in the
    // message afterwards.
    QList<qint64> gone;
    try {
        inTransaction(mainConnection(), [&] {
            ReceiptStore store(mainConnection());
            // The list as the grid showed it, locked until the commit: one deleted meanwhile is not
            // brought back holding this one line.
            gone = store.lockShownLines(l.odkey, login.OfficeCode, m_shownLines);
            // One missing line is enough to add nothing. Lock and insert share a transaction, so a
            // line cannot be deleted between the check and the insert.
            if (gone.isEmpty())
                store.add(l, at, login.UserID, login.OfficeCode);
        });
    } catch (const SqlError &e) {
        // The dialog stays open with its input after a failed insert.
        dialogs().message(this, failed + e.message(), Dialogs::Warning);
        return;
    }
    if (!gone.isEmpty()) {
        // Gives both counts, for example 2 missing out of 12 shown, and leaves the dialog open so
        // that the list can be loaded again and the same input saved.
        dialogs().message(this,
                          failed
                              + QStringLiteral("다른 사용자가 주문목록 '%1'의 주문도서를 삭제했습니다 (목록에 보인 %2건 중 %3건 없음)."
                                               "\n주문목록을 다시 불러오세요.")
                                    .arg(l.listName, QString::number(m_shownLines.size()), QString::number(gone.size())),
                          Dialogs::Warning);
        return;
    }
    dialogs().message(this, PubDateKey::doneWithNote(QStringLiteral("저장완료!"), {{-1, l.pubdate}}));
    close();
}

} // namespace mossbank
