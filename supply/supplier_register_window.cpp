/*
 * Shows a company's suppliers in a grid, copies a clicked row into edit boxes and writes the boxes
 * back as an update or an insert. CallData keeps every row as read in m_loaded; picking a row puts
 * that entry in m_boxSeen and its number in the hidden lblNo, and an update hands m_boxSeen to the
 * store as the state it expects. lblNo and chkNew together decide which save is allowed. Both
 * saves check the name, ask for confirmation and run through save(), which turns an exception into
 * a message. The two concrete windows fill the grid themselves, at the end of their constructors.
 */
#include "supply/supplier_register_window.h"

#include "platform/sql_error.h"
#include "platform/sql_transaction.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/write_while_seen.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/model/receipt_store.h"
#include "supply/ticked_count_source.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace mossbank {

namespace {

// Three characters long, and they count toward the stored name's limit.
const QString kCashPrefix = QStringLiteral("현매_");

// A box's text as typed; an empty box is the empty text, never NULL.
QString typed(const QLineEdit *box)
{
    const QString text = box->text();
    return text.isNull() ? QStringLiteral("") : text;
}

// Works from the widget's current size, so resize has to come first: a 700 by 530 window is moved
// 350 left and 265 up from the centre. Without a primary screen the window stays where it is.
void centreOnScreen(QWidget *w)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

} // namespace

SupplierRegisterForm::SupplierRegisterForm(const QString &updateText, const QString &addText, QWidget *parent)
    : QWidget(parent)
{
    // Closing destroys the window, so it must live on the heap, and a pointer kept elsewhere needs
    // a guard such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    SupplierGrid = new Grid(ColCount, this);
    SupplierGrid->setObjectName(QStringLiteral("SupplierGrid"));
    SupplierGrid->setCheckColumn(false);
    SupplierGrid->setEditable(true); // cells may be typed in, but a save reads the boxes
    SupplierGrid->setHeaderTexts({QStringLiteral("NO"), QStringLiteral("거래처(발주처)"), QStringLiteral("현매"),
                                  QStringLiteral("담당자"), QStringLiteral("전화"), QStringLiteral("팩스"),
                                  QStringLiteral("이메일"), QStringLiteral("계좌번호"), QStringLiteral("코멘트"),
                                  QStringLiteral("할인률")});
    // Data rows start at 1, so a count of 2 leaves one blank data row until the first load.
    SupplierGrid->setRowCount(2);

    // The length limit acts on what is typed. It can't cover text added later by nameToStore,
    // which is why nameFits measures the name again before a save.
    auto box = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength); // the column's size
        return e;
    };
    edBaljucom = box("edBaljucom", 100);
    edOperator = box("edOperator", 50);
    edTel = box("edTel", 50);
    edFax = box("edFax", 50);
    edEmail = box("edEmail", 100);
    edBank = box("edBank", 200);
    edComment = box("edComment", 1000);
    edDiscount = box("edDiscount", 20);
    chkCashBuy = new QCheckBox(QStringLiteral("현매(현금매입)"), this);
    chkCashBuy->setObjectName(QStringLiteral("chkCashBuy"));
    chkNew = new QCheckBox(QStringLiteral("신규추가"), this);
    chkNew->setObjectName(QStringLiteral("chkNew"));
    lblNo = new QLabel(this);
    lblNo->setObjectName(QStringLiteral("lblNo"));
    // The label carries state rather than display: the picked supplier's number as text, with
    // empty text meaning that no supplier is picked.
    lblNo->hide();
    btnUpdate = new QPushButton(updateText, this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnAdd = new QPushButton(addText, this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));

    auto *form = new QGridLayout;
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    form->addWidget(label(QStringLiteral("거래처명")), 0, 0);
    form->addWidget(edBaljucom, 0, 1);
    form->addWidget(chkCashBuy, 0, 2);
    form->addWidget(chkNew, 0, 3);
    form->addWidget(label(QStringLiteral("담당자명")), 1, 0);
    form->addWidget(edOperator, 1, 1);
    form->addWidget(label(QStringLiteral("전화")), 1, 2);
    form->addWidget(edTel, 1, 3);
    form->addWidget(label(QStringLiteral("팩스")), 2, 0);
    form->addWidget(edFax, 2, 1);
    form->addWidget(label(QStringLiteral("이메일")), 2, 2);
    form->addWidget(edEmail, 2, 3);
    form->addWidget(label(QStringLiteral("계좌정보")), 3, 0);
    form->addWidget(edBank, 3, 1, 1, 3);
    form->addWidget(label(QStringLiteral("추신(코멘트)")), 4, 0);
    form->addWidget(edComment, 4, 1, 1, 3);
    form->addWidget(label(QStringLiteral("할인률")), 5, 0);
    auto *discount = new QHBoxLayout;
    discount->addWidget(edDiscount);
    discount->addWidget(label(QStringLiteral("%")));
    discount->addStretch(1);
    form->addLayout(discount, 5, 1);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    // Kept in a member so that a derived constructor can append its own button through
    // buttonRow().
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    m_buttons->addWidget(btnUpdate);
    m_buttons->addWidget(btnAdd);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SupplierGrid, 1);
    layout->addLayout(form);
    layout->addLayout(m_buttons);
    layout->addWidget(lblNo);

    connect(SupplierGrid, &Grid::cellClicked, this, [this](int, int row) { pickRow(row); });
    // Only ticking clears the boxes. Unticking restores nothing, and as lblNo stays empty an
    // update is refused until a row is picked.
    connect(chkNew, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            clearForNew();
    });
    connect(btnUpdate, &QPushButton::clicked, this, &SupplierRegisterForm::updateSupplier);
    connect(btnAdd, &QPushButton::clicked, this, &SupplierRegisterForm::addSupplier);
}

// Replaces the grid and m_loaded but leaves the boxes, lblNo and m_boxSeen alone. A caller that
// wants the boxes to follow the reloaded data has to call pickNo afterwards.
void SupplierRegisterForm::CallData()
{
    const LoginState &login = loginState();
    QList<SupplierEntry> rows;
    try {
        rows = SupplierStore(mainConnection()).registerRows(login.OfficeCode, login.isMasterOffice());
    } catch (const std::exception &e) {
        // The window still opens: the user sees why the list is empty.
        const auto *sql = dynamic_cast<const SqlError *>(&e);
        // After the message the load goes on with no rows, so the grid is emptied instead of
        // keeping data from an earlier load.
        dialogs().message(this, QStringLiteral("처리실패.\n\n%1").arg(sql ? sql->message() : QString::fromUtf8(e.what())),
                          Dialogs::Warning);
    }
    // The map is keyed by the ids of the rows dropped here, so the two are cleared together.
    SupplierGrid->clearRows();
    m_loaded.clear();
    // Three suppliers give four rows, with data in 1 to 3; none gives two, leaving row 1 blank.
    SupplierGrid->setRowCount(qMax(2, int(rows.size()) + 1));
    int row = 1;
    for (const SupplierEntry &e : rows) {
        // The order must follow the Col enum, since the index is used as the column. keepWritten
        // builds the same list, so a new column has to be added in both, as well as in the
        // headings and pickRow.
        const QString cells[ColCount] = {QString::number(e.no), e.baljucom, e.checkcachebuy, e.operatorName, e.tel,
                                         e.fax, e.email, e.banknumber, e.comment, e.discountpercent};
        for (int col = 0; col < ColCount; ++col)
            SupplierGrid->setCell(col, row, cells[col]);
        m_loaded.insert(SupplierGrid->rowId(row), e);
        ++row;
    }
}

void SupplierRegisterForm::pickRow(int row)
{
    // Row 0 and rows past the end carry no supplier, so a click there changes nothing.
    if (row < 1 || row >= SupplierGrid->rowCount())
        return;
    edBaljucom->setText(SupplierGrid->cell(Baljucom, row));
    chkCashBuy->setChecked(SupplierGrid->cell(CashBuy, row) == QLatin1String("y"));
    // A blank row has no entry in m_loaded, and value() then gives a default one. The box texts
    // come from the cells, which may have been typed over, while the key and the expected state
    // come from the row as loaded.
    m_boxSeen = m_loaded.value(SupplierGrid->rowId(row));
    const qint64 key = m_boxSeen.no;
    lblNo->setText(key > 0 ? QString::number(key) : QString());
    edOperator->setText(SupplierGrid->cell(Operator, row));
    edTel->setText(SupplierGrid->cell(Tel, row));
    edFax->setText(SupplierGrid->cell(Fax, row));
    edEmail->setText(SupplierGrid->cell(Email, row));
    edBank->setText(SupplierGrid->cell(Bank, row));
    edComment->setText(SupplierGrid->cell(Comment, row));
    edDiscount->setText(SupplierGrid->cell(Discount, row));
}

// Looks for the number among the loaded entries, not in the NO cells. If no row has it, the boxes
// and m_boxSeen stay as they were.
void SupplierRegisterForm::pickNo(qint64 no)
{
    for (int row = 1; row < SupplierGrid->rowCount(); ++row) {
        if (m_loaded.value(SupplierGrid->rowId(row)).no == no) {
            SupplierGrid->setCurrentRow(row);
            pickRow(row);
            return;
        }
    }
}

void SupplierRegisterForm::keepWritten(const SupplierEntry &written)
{
    // Without this a second save of the same supplier would still expect the values from before
    // the first one and would match nothing.
    m_boxSeen = written;
    for (int row = 1; row < SupplierGrid->rowCount(); ++row) {
        auto it = m_loaded.find(SupplierGrid->rowId(row));
        // A blank row has no entry, so the end test must come before the number is read.
        if (it == m_loaded.end() || it->no != written.no)
            continue;
        *it = written;
        const QString cells[ColCount] = {QString::number(written.no), written.baljucom, written.checkcachebuy,
                                         written.operatorName, written.tel, written.fax, written.email,
                                         written.banknumber, written.comment, written.discountpercent};
        for (int col = 0; col < ColCount; ++col)
            SupplierGrid->setCell(col, row, cells[col]);
    }
}

// Emptying lblNo is what lets addSupplier pass its first check. edDiscount is not in the list, so
// its text stays for the new supplier.
void SupplierRegisterForm::clearForNew()
{
    m_boxSeen = {};
    edBaljucom->clear();
    chkCashBuy->setChecked(false);
    lblNo->clear();
    for (QLineEdit *e : {edOperator, edTel, edFax, edEmail, edBank, edComment})
        e->clear();
}

QString SupplierRegisterForm::nameToStore(const QString &typedName, bool, bool) const
{
    return typedName;
}

SupplierEntry SupplierRegisterForm::entryFromBoxes(bool adding) const
{
    SupplierEntry e;
    // An empty label converts to 0, which is the number an entry for a new supplier carries.
    e.no = lblNo->text().toLongLong();
    e.baljucom = nameToStore(typed(edBaljucom), chkCashBuy->isChecked(), adding);
    // Must agree with pickRow, which ticks the box for exactly "y" and unticks it for other text.
    e.checkcachebuy = chkCashBuy->isChecked() ? QStringLiteral("y") : QStringLiteral("");
    e.tel = typed(edTel);
    e.fax = typed(edFax);
    e.operatorName = typed(edOperator);
    e.email = typed(edEmail);
    e.banknumber = typed(edBank);
    e.comment = typed(edComment);
    e.discountpercent = typed(edDiscount);
    return e;
}

// Builds the entry just as the save will, with the same adding flag, so the length measured is
// that of the name to be stored. A new 98-character name with the cash box ticked becomes 101 in
// the quotation window and is refused before the user is asked to confirm.
bool SupplierRegisterForm::nameFits(bool adding)
{
    // The twin's cash-purchase prefix may push a name the box took past its column.
    const int length = columnLength(entryFromBoxes(adding).baljucom);
    if (length <= kNameMax)
        return true;
    dialogs().message(this,
                      QStringLiteral("처리실패.\n\n거래처명은(는) %1자까지 저장할 수 있습니다 (저장될 이름 %2자).")
                          .arg(kNameMax)
                          .arg(length),
                      Dialogs::Warning);
    edBaljucom->setFocus();
    return false;
}

// The work reports failure by throwing. On false the callers return at once, so the boxes and
// m_boxSeen are still there for another try.
bool SupplierRegisterForm::save(const std::function<void()> &work)
{
    QString failure;
    try {
        inTransaction(mainConnection(), work);
    } catch (const SqlError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty())
        return true;
    dialogs().message(this, QStringLiteral("처리실패.\n\n%1").arg(failure), Dialogs::Warning);
    return false;
}

void SupplierRegisterForm::updateSupplier()
{
    // An update needs a picked supplier and chkNew unticked; an add needs the reverse of both.
    // With a row picked while chkNew is ticked, neither goes ahead.
    if (lblNo->text().isEmpty() || chkNew->isChecked()) {
        dialogs().message(this, QStringLiteral("업데이트가 아닙니다. 확인바랍니다."));
        return;
    }
    // Trimming serves this test only; the name goes to the store with its spaces.
    if (edBaljucom->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("발주처명이 없습니다. 확인바랍니다."));
        return;
    }
    if (!nameFits(false))
        return;
    if (dialogs().question(this, QStringLiteral("업데이트합니다.")) != Dialogs::Yes) {
        dialogs().message(this, QStringLiteral("사용자 취소를 했습니다."));
        return;
    }
    const SupplierEntry entry = entryFromBoxes(false);
    const LoginState &login = loginState();
    // Written only over the row the boxes were filled from (or last wrote): another user's change in
    // between is re-read and shown, never undone, even when a reload of the grid already holds it.
    const SupplierEntry seen = m_boxSeen;
    int matched = 0;
    std::optional<SupplierEntry> now;
    // The lookup runs in the same transaction and only when the update matched nothing. It tells
    // two cases apart: an empty result means the supplier can't be found for this login, a filled
    // one means its row no longer equals what the boxes were filled from.
    if (!save([&] {
            SupplierStore store(mainConnection());
            matched = store.update(entry, login.OfficeCode, login.isMasterOffice(), seen);
            if (matched == 0)
                now = store.find(entry.no, login.OfficeCode, login.isMasterOffice());
        }))
        return;
    if (matched == 0 && !now) {
        // Gone, or another company's: nothing was written.
        lblNo->clear();
        dialogs().message(this, QStringLiteral("처리실패.\n\n해당 거래처가 없습니다."), Dialogs::Warning);
        CallData();
        return;
    }
    if (matched == 0) {
        // The reload comes first because pickNo reads m_loaded. It replaces the typed text with
        // the stored row and renews m_boxSeen, so the next save is compared with what the user now
        // sees.
        CallData();
        pickNo(entry.no);
        dialogs().message(this, kChangedMeanwhile, Dialogs::Warning);
        return;
    }
    // What was written is what the boxes show and the next save expects: the grid is not read
    // again, or its row would hold a change the boxes never showed.
    keepWritten(entry);
    updated();
}

void SupplierRegisterForm::addSupplier()
{
    if (!lblNo->text().isEmpty() || !chkNew->isChecked()) {
        dialogs().message(this, QStringLiteral("신규추가가 아닙니다. 확인바랍니다."));
        return;
    }
    if (edBaljucom->text().trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("거래처(발주처명)이 없습니다. 확인바랍니다."));
        return;
    }
    if (!nameFits(true))
        return;
    if (dialogs().question(this, QStringLiteral("신규추가합니다.")) != Dialogs::Yes) {
        dialogs().message(this, QStringLiteral("사용자 취소를 했습니다."));
        return;
    }
    const SupplierEntry entry = entryFromBoxes(true);
    const QString office = loginState().OfficeCode;
    if (!save([&] { SupplierStore(mainConnection()).insert(entry, office); }))
        return;
    // A new supplier has no entry in m_loaded to refresh, so the list is read again.
    CallData();
}

TfrmRegBaljucom::TfrmRegBaljucom(QWidget *parent)
    : SupplierRegisterForm(QStringLiteral("수정"), QStringLiteral("추가"), parent)
{
    setObjectName(QStringLiteral("frmRegBaljucom"));
    setWindowTitle(QStringLiteral("거래저 등록 및 수정"));
    resize(700, 530);
    centreOnScreen(this);
    // Runs last, so a message about a failed load has a titled, sized and placed window as its
    // parent.
    CallData();
}

TfrmkyunjukSet::TfrmkyunjukSet(QWidget *parent)
    : SupplierRegisterForm(QStringLiteral("거래처수정"), QStringLiteral("거래처추가"), parent)
{
    setObjectName(QStringLiteral("frmkyunjukSet"));
    setWindowTitle(QStringLiteral("견적서출력-거래처,할인률선택"));
    edDiscount->setStyleSheet(QStringLiteral("QLineEdit { background: #ffff80; }"));
    btnQuote = new QPushButton(QStringLiteral("견적서출력"), this);
    btnQuote->setObjectName(QStringLiteral("btnQuote"));
    buttonRow()->addWidget(btnQuote);
    connect(btnQuote, &QPushButton::clicked, this, &TfrmkyunjukSet::printQuote);
    resize(528, 556);
    centreOnScreen(this);
    CallData();
}

QString TfrmkyunjukSet::nameToStore(const QString &typedName, bool cashBuy, bool adding) const
{
    // An add puts the prefix in front without searching the name for one; the search below applies
    // to updates.
    if (adding)
        return cashBuy ? kCashPrefix + typedName : typedName;
    // A name holding the prefix anywhere counts as prefixed.
    const bool prefixed = typedName.trimmed().contains(kCashPrefix);
    // With the tick, "A" becomes "현매_A" and "현매_A" stays as it is; without it, "현매_A" goes back to
    // "A".
    if (cashBuy)
        return prefixed ? typedName : kCashPrefix + typedName;
    // remove() edits in place and takes out every occurrence, so it works on a copy of the const
    // argument.
    return prefixed ? QString(typedName).remove(kCashPrefix) : typedName;
}

void TfrmkyunjukSet::updated()
{
    dialogs().message(this, QStringLiteral("업데이트 완료."));
}

void TfrmkyunjukSet::printQuote()
{
    // The quotation itself is made elsewhere: this only checks that rows are ticked.
    const auto *source = dynamic_cast<const TickedCountSource *>(m_source.data());
    // The cast gives null both when the source window has been destroyed, as QPointer then holds
    // null, and when the window doesn't implement TickedCountSource. Either way the count is 0 and
    // the message appears.
    if ((source ? source->tickedCount() : 0) == 0)
        dialogs().message(this, QStringLiteral("선택한 데이타가 없습니다."));
}

} // namespace mossbank
