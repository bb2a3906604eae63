/*
 * Edits the supplier, reason and memo of three purchase attempts of one order line, each attempt
 * with its own boxes and save button. m_line holds what was last known to be stored; a save passes
 * that to the store as a condition, so a line changed elsewhere in the meantime is not
 * overwritten. Every change of knowledge must therefore reach m_line: fill sets it, ownerWrote
 * follows the owner's writes, and a successful save records its own. The owner window is told of
 * saved or newly read values so that its row agrees.
 */
#include "supply/pumjul_dialog.h"

#include "platform/sql_error.h"
#include "platform/widgets/dialogs.h"
#include "session/data_module.h"
#include "session/login_state.h"
#include "supply/balju_process_window.h"
#include "supply/model/order_book.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mossbank {

namespace {

// Box sizes: the supplier columns hold 100 characters; memos 1, 2 and 3 are kept to 1000, 100, 100.
constexpr int kSupplierMax = 100;
constexpr int kMemoMax[3] = {1000, 100, 100};

} // namespace

// The owner is also the Qt parent, so this window is destroyed with it and m_owner stays valid
// throughout. The line is copied, which keeps the dialog on it when the owner's selection or list
// changes.
TfrmPumjulMng::TfrmPumjulMng(TfrmBaljuProcessMng &owner, const OrderLine &line, const QString &isbn,
                             const QString &title)
    : QWidget(&owner, Qt::Window), m_owner(owner), m_line(line)
{
    setObjectName(QStringLiteral("frmPumjulMng"));
    setWindowTitle(QStringLiteral("품절/사유수정"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(642, 406);

    lblLine = new QLabel(QStringLiteral("ISBN: %1   서명: %2").arg(isbn, title), this);
    lblLine->setObjectName(QStringLiteral("lblLine"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblLine);
    const QStringList reasons = OrderBook::reasonNames();
    // Attempts count from 1 while the arrays count from 0. Object names follow the attempt: for n
    // = 2 the supplier is Edit2, the reason ComboBox2, the memo Edit5 (2 + 3) and the button
    // Button2.
    for (int n = 1; n <= 3; ++n) {
        const int i = n - 1;
        auto *panel = new QGroupBox(QStringLiteral("%1차").arg(n), this);
        auto *g = new QGridLayout(panel);
        m_supplier[i] = new QLineEdit(panel);
        m_supplier[i]->setObjectName(QStringLiteral("Edit%1").arg(n));
        m_supplier[i]->setMaxLength(kSupplierMax);
        m_reason[i] = new QComboBox(panel);
        m_reason[i]->setObjectName(QStringLiteral("ComboBox%1").arg(n));
        m_reason[i]->addItems(reasons);
        m_memo[i] = new QLineEdit(panel);
        m_memo[i]->setObjectName(QStringLiteral("Edit%1").arg(n + 3));
        m_memo[i]->setMaxLength(kMemoMax[i]);
        m_save[i] = new QPushButton(QStringLiteral("저장"), panel);
        m_save[i]->setObjectName(QStringLiteral("Button%1").arg(n));
        g->addWidget(new QLabel(QStringLiteral("발주처%1").arg(n), panel), 0, 0);
        g->addWidget(m_supplier[i], 0, 1);
        g->addWidget(new QLabel(QStringLiteral("사유%1").arg(n), panel), 0, 2);
        g->addWidget(m_reason[i], 0, 3);
        g->addWidget(new QLabel(QStringLiteral("메모%1").arg(n), panel), 1, 0);
        g->addWidget(m_memo[i], 1, 1, 1, 3);
        g->addWidget(m_save[i], 0, 4, 2, 1);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        layout->addWidget(panel);
        // n is captured by value, so each button keeps its own attempt number after the loop has
        // moved on.
        connect(m_save[i], &QPushButton::clicked, this, [this, n] { save(n); });
        // Comes after addItems, because fill selects the reason by its position in the list.
        fill(n, line);
    }
    layout->addStretch();
}

void TfrmPumjulMng::fill(int n, const OrderLine &line)
{
    const int i = n - 1;
    m_supplier[i]->setText(line.supplier[i]);
    // A stored reason outside the list selects nothing.
    m_reason[i]->setCurrentIndex(OrderBook::reasonNames().indexOf(line.cause[i]));
    m_memo[i]->setText(line.causeMemo[i]);
    // What a save of this attempt expects to find stored.
    m_line.setSeen(n, line.seen(n));
    // Kept in step with the boxes, so m_line describes what this attempt showed when it was
    // filled.
    m_line.cause[i] = line.cause[i];
    m_line.causeMemo[i] = line.causeMemo[i];
}

void TfrmPumjulMng::ownerWrote(const OrderLine &written)
{
    // Both keys must agree; a write to another line leaves the dialog as it is.
    if (written.idx != m_line.idx || written.odkey != m_line.odkey)
        return;
    for (int n = 1; n <= 3; ++n) {
        const int i = n - 1;
        // An untouched box follows the owner, an edited one is kept. With "A" filled in and "B"
        // written, a box still showing "A" becomes "B", but one where "C" was typed keeps "C". The
        // comparison must come before setSeen changes m_line.
        if (m_supplier[i]->text() == m_line.supplier[i])
            m_supplier[i]->setText(written.supplier[i]);
        m_line.setSeen(n, written.seen(n));
    }
}

// Tries a conditional update first and reads the line again only when nothing matched, to tell a
// vanished line from a changed one.
void TfrmPumjulMng::save(int n)
{
    const int i = n - 1;
    const QString failed = QStringLiteral("사유%1 메모%1 업데이트 오류. 확인바랍니다.").arg(n);
    // The index is -1 when the stored reason is not in the list. Saving then would replace it with
    // an empty text, so a choice is demanded first.
    if (m_reason[i]->currentIndex() < 0) {
        dialogs().message(this, failed + QStringLiteral("\n\n") + QStringLiteral("사유를 목록에서 선택하세요."),
                          Dialogs::Critical);
        return;
    }
    // The attempt as its boxes were filled (m_line), never the window's row now: a pick made there
    // since, or another user's change a re-list shows, is not written over unseen.
    const QString reason = m_reason[i]->currentText();
    const QString memo = m_memo[i]->text().trimmed();
    const QString supplier = m_supplier[i]->text().trimmed();
    const AttemptLine address{m_line.idx, m_line.odkey};
    const QString office = loginState().OfficeCode;
    int matched = 0;
    try {
        // A single statement: no transaction of its own.
        PurchaseAttemptStore store(mainConnection());
        // The expected values go along with the new ones. A result of 0 means no line matched the
        // address, the office and those values together.
        matched = store.saveReason(n, address, m_line.seen(n), office, reason, memo, supplier);
        if (matched == 0) {
            const std::optional<OrderLine> now = store.read(address, office);
            if (!now) {
                dialogs().message(this, failed + QStringLiteral("\n\n해당 주문도서를 찾을 수 없습니다 (다른 회사 도서 또는 삭제됨)."),
                                  Dialogs::Warning);
                return;
            }
            // Changed since the boxes were filled: the line is named, its row and this attempt's
            // boxes show it as stored, for a second look.
            const QString no = m_owner.lineNo(m_line.idx);
            // Only attempt n is refilled; unsaved entries in the other two attempts stay in their
            // boxes. The fill also renews the expected values, so the next save can match.
            m_owner.showStored(*now);
            fill(n, *now);
            dialogs().message(this,
                              failed + QStringLiteral("\n\n다른 사용자가 먼저 변경하여 처리하지 않은 건: 1 (no: %1)").arg(no)
                                  + QStringLiteral("\n저장된 내용으로 다시 채웠으니 확인 후 다시 저장하세요."),
                              Dialogs::Warning);
            return;
        }
    } catch (const SqlError &e) {
        dialogs().message(this, failed + QStringLiteral("\n\n") + e.message(), Dialogs::Critical);
        return;
    } catch (const std::exception &e) {
        dialogs().message(this, failed + QStringLiteral("\n\n") + QString::fromUtf8(e.what()), Dialogs::Critical);
        return;
    }
    // The saved values become the expected ones. Without this a second save would still ask for
    // the former values and be refused as someone else's change.
    m_line.supplier[i] = supplier;
    m_line.cause[i] = reason;
    m_line.causeMemo[i] = memo;
    // Shows the trimmed text, so the boxes equal what was stored and ownerWrote can recognise an
    // unedited supplier.
    m_memo[i]->setText(memo);
    m_supplier[i]->setText(supplier);
    dialogs().message(this, QStringLiteral("사유%1 메모%1 업데이트!").arg(n));
    m_owner.reasonSaved(m_line.idx, n, reason, memo, supplier);
}

} // namespace mossbank
