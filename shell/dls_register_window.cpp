/*
 * Builds the school register window and moves schools between grid, boxes and store. A search
 * fills the grid and m_seen, the schools as read by key; a double-click reads one school again
 * into the boxes and m_shown. An edit writes the boxes and expects m_shown to be stored, while a
 * delete goes by the grid's current row and expects its m_seen entry. An add needs only the boxes.
 * When an edit or delete matches nothing, the school is read again and shown as it is now.
 */
#include "shell/dls_register_window.h"

#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "shell/admin_actions.h"
#include "session/data_module.h"
#include "shell/dls_portal_login.h"
#include "session/login_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using mossbank::dialogs;
using mossbank::DlsSchool;

namespace {
// Used both as the label beside a box and as its name for missingChoice, so a refused save speaks
// of the box by the caption on screen.
const QString kKindCaption = QStringLiteral("거래구분");
const QString kProgramCaption = QStringLiteral("사용프로그램");
const QString kRegionCaption = QStringLiteral("지          역");

// A text that is not among the items gives -1, which leaves the box without a choice; the user
// must then pick one before saving. The match includes inner blanks, so a stored "중학교" does not
// select "중  학  교".
void selectText(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
}

// The question answered yes; a no is told as cancelled.
bool confirmed(QWidget *window, const QString &question)
{
    if (mossbank::askYesNo(question, window))
        return true;
    dialogs().message(window, TfrmDlsMng::kCancelled);
    return false;
}

// The reporter keeps a plain pointer to the window, so it must not outlive it. The click handlers
// build it for one runAction call.
mossbank::ActionReport failureReporter(QWidget *window)
{
    return [window](const QString &inner) { dialogs().message(window, TfrmDlsMng::failureText(inner)); };
}
} // namespace

TfrmDlsMng::TfrmDlsMng(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDlsMng"));
    // Closing destroys the window along with m_seen and m_shown, so the next one starts empty. It
    // also clears the QPointer that a portal login holds to this window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("DLS [거래처관리]"));

    auto *form = new QGridLayout;
    int row = 0;
    // The row is captured by reference, so each ++row moves the following fields down. A column
    // here is a pair of label and box: column 2 takes layout cells 4 and 5.
    auto edit = [&](QLineEdit *&e, const char *name, const QString &caption, int column) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        auto *label = new QLabel(caption, this);
        form->addWidget(label, row, column * 2);
        form->addWidget(e, row, column * 2 + 1);
    };
    auto combo = [&](QComboBox *&c, const char *name, const QString &caption, const QStringList &items, int column) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        form->addWidget(new QLabel(caption, this), row, column * 2);
        form->addWidget(c, row, column * 2 + 1);
    };
    edit(Edit1, "Edit1", QStringLiteral("거래처명"), 0);
    edit(Edit2, "Edit2", QStringLiteral("전 화 번 호"), 1);
    edit(Edit3, "Edit3", QStringLiteral("팩         스"), 2);
    ++row;
    edit(Edit4, "Edit4", QStringLiteral("담 당 자"), 0);
    edit(Edit5, "Edit5", QStringLiteral("담당자 전화"), 1);
    edit(Edit6, "Edit6", QStringLiteral("결제담당자"), 2);
    ++row;
    edit(Edit7, "Edit7", QStringLiteral("용지칸수"), 0);
    edit(Edit8, "Edit8", QStringLiteral("띠라벨종류"), 1);
    CheckBox1 = new QCheckBox(QStringLiteral("등록번호출력"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Cell 5 is where the third pair has its box; the check box brings its own text, so cell 4
    // stays free.
    form->addWidget(CheckBox1, row, 5);
    ++row;
    combo(ComboBox1, "ComboBox1", kKindCaption,
          {QStringLiteral("초등학교"), QStringLiteral("중  학  교"), QStringLiteral("고등학교")}, 0);
    // Shows the first kind without choosing it: a save without a choice is refused.
    ComboBox1->setPlaceholderText(QStringLiteral("초등학교"));
    // Adding items to an empty combo box selects the first one; this takes that back. The other
    // two boxes keep their first item until a school is shown.
    ComboBox1->setCurrentIndex(-1);
    combo(ComboBox2, "ComboBox2", kProgramCaption, {QStringLiteral("D  L  S")}, 1);
    combo(ComboBox3, "ComboBox3", kRegionCaption,
          {QStringLiteral("서울"), QStringLiteral("경기"), QStringLiteral("충북"), QStringLiteral("충남"),
           QStringLiteral("경북"), QStringLiteral("경남"), QStringLiteral("전북"), QStringLiteral("전남"),
           QStringLiteral("제주")},
          2);
    ++row;
    edit(Edit9, "Edit9", QStringLiteral("아 이 디"), 0);
    edit(Edit10, "Edit10", QStringLiteral("비밀번호"), 1);
    ++row;
    edit(Edit11, "Edit11", QStringLiteral("주       소"), 0);
    Edit12 = new QLineEdit(this);
    Edit12->setObjectName(QStringLiteral("Edit12"));
    form->addWidget(Edit12, row, 2, 1, 4);
    ++row;
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(80);
    form->addWidget(new QLabel(QStringLiteral("비       고"), this), row, 0);
    form->addWidget(Memo1, row, 1, 1, 5);

    auto *buttons = new QHBoxLayout;
    auto button = [&](QPushButton *&b, const char *name, const QString &caption, void (TfrmDlsMng::*click)()) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, click);
        buttons->addWidget(b);
    };
    button(Button5, "Button5", QStringLiteral("조    회"), &TfrmDlsMng::Button5Click);
    button(Button1, "Button1", QStringLiteral("추   가"), &TfrmDlsMng::Button1Click);
    button(Button2, "Button2", QStringLiteral("수   정"), &TfrmDlsMng::Button2Click);
    button(Button3, "Button3", QStringLiteral("삭   제"), &TfrmDlsMng::Button3Click);
    // Whether this button is enabled is settled once, just below, so the opener has to be set
    // before the window is built.
    button(Button4, "Button4", QStringLiteral("D    L   S Work"), &TfrmDlsMng::Button4Click);
    buttons->addStretch();
    // Without the portal built in, the button has nothing to open.
    Button4->setEnabled(bool(mossbank::dlsPortalOpener()));

    // Row 0 is the header and schools start at row 1, which is why the handlers treat a current
    // row below 1 as no school.
    AdvColumnGrid1 = new mossbank::Grid(colCount, this);
    AdvColumnGrid1->setObjectName(QStringLiteral("AdvColumnGrid1"));
    AdvColumnGrid1->setCheckColumn(false);
    // The order must match the column constants and the cell arrays in Button5Click and
    // rememberStored. Fax, number printing, postal code, address and remarks have no column and
    // appear only in the boxes.
    AdvColumnGrid1->setHeaderTexts({QStringLiteral("NO"), QStringLiteral("거래처"), QStringLiteral("전화번호"),
                                    QStringLiteral("담당자"), QStringLiteral("담당자전화"), QStringLiteral("결제담당자"),
                                    QStringLiteral("용지칸수"), QStringLiteral("띠라벨"), QStringLiteral("거래구분"),
                                    QStringLiteral("사용프로그램"), QStringLiteral("지역"), QStringLiteral("아이디"),
                                    QStringLiteral("비밀번호"), QStringLiteral("idx")});
    // The row key: never shown, so never typed into.
    AdvColumnGrid1->setColumnHidden(colIdx, true);
    connect(AdvColumnGrid1, &QAbstractItemView::doubleClicked, this, [this] { AdvColumnGrid1DblClick(); });

    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    main->addWidget(AdvColumnGrid1, 1);
}

// Made anew for each use from the connection's name, so the window keeps no store between clicks.
mossbank::DlsStore TfrmDlsMng::store()
{
    return mossbank::DlsStore(DataModule2->SQLConnection1().connectionName());
}

// Empty when no school row is current or when the key cell does not hold a whole number, so
// callers need only one test.
std::optional<qint64> TfrmDlsMng::currentIdx() const
{
    const int row = AdvColumnGrid1->currentRow();
    if (row < 1)
        return std::nullopt;
    bool ok = false;
    const qint64 idx = AdvColumnGrid1->cell(colIdx, row).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(idx) : std::nullopt;
}

// The three choices are checked first, and `failure` is written only when one is missing. The
// result has no idx: an add does not need one, and an edit must set it from the school shown.
std::optional<DlsSchool> TfrmDlsMng::schoolFromBoxes(QString *failure) const
{
    if (const QString missing = mossbank::missingChoice(
            {{ComboBox1, kKindCaption}, {ComboBox2, kProgramCaption}, {ComboBox3, kRegionCaption}});
        !missing.isEmpty()) {
        if (failure)
            *failure = missing;
        return std::nullopt;
    }
    DlsSchool s;
    s.school = Edit1->text().trimmed();
    s.tel = Edit2->text().trimmed();
    s.fax = Edit3->text().trimmed();
    s.damdangja = Edit4->text().trimmed();
    s.damdang_tel = Edit5->text().trimmed();
    s.kyuljae_damdangja = Edit6->text().trimmed();
    s.yonggikansu = Edit7->text().trimmed();
    s.tirabel = Edit8->text().trimmed();
    // Stores "y" or "n", while showSchool ticks the box for "y" alone. A school with an empty mark
    // therefore shows unticked and is saved as "n".
    s.regnumprint = CheckBox1->isChecked() ? QStringLiteral("y") : QStringLiteral("n");
    s.gauraegubun = ComboBox1->currentText();
    s.use_program = ComboBox2->currentText();
    s.jiyuek = ComboBox3->currentText();
    s.dls_id = Edit9->text().trimmed();
    s.dls_pass = Edit10->text().trimmed();
    s.zipcode = Edit11->text().trimmed();
    s.juso = Edit12->text().trimmed();
    // The remarks are the one text kept untrimmed, so their line breaks and indents survive a
    // save.
    s.bigo = Memo1->toPlainText();
    return s;
}

void TfrmDlsMng::Button5Click()
{
    // The list is read in full before the grid is touched, so a failed or empty search leaves rows
    // and m_seen as they were, still matching each other.
    QList<DlsSchool> schools;
    if (!mossbank::loadOrShow(this, [&] { schools = store().list(mossbank::loginState().OfficeCode); }))
        return;
    if (schools.isEmpty()) {
        dialogs().message(this, kEmpty); // the grid keeps what it showed
        return;
    }
    AdvColumnGrid1->clearRows();
    // Cleared together with the rows, so each listed key has the school as read behind it. m_shown
    // is left alone: the boxes can still be saved after a new search.
    m_seen.clear();
    for (const DlsSchool &s : schools)
        m_seen.insert(s.idx.toLongLong(), s);
    mossbank::GridChunk chunk = AdvColumnGrid1->newChunk(int(schools.size()));
    for (const DlsSchool &s : schools) {
        const int r = chunk.addRow();
        // The column index picks the text, so the row number comes first and the key last.
        const QString cells[colCount] = {QString::number(r), s.school, s.tel, s.damdangja, s.damdang_tel,
                                         s.kyuljae_damdangja, s.yonggikansu, s.tirabel, s.gauraegubun,
                                         s.use_program, s.jiyuek, s.dls_id, s.dls_pass, s.idx};
        for (int c = 0; c < colCount; ++c)
            chunk.setCell(c, r, cells[c]);
    }
    AdvColumnGrid1->appendRows(std::move(chunk));
}

void TfrmDlsMng::AdvColumnGrid1DblClick()
{
    const int row = AdvColumnGrid1->currentRow();
    // A double-click outside the school rows, or on one without a key, leaves the boxes as they
    // are.
    if (row < 1 || AdvColumnGrid1->cell(colIdx, row).trimmed().isEmpty())
        return;
    const std::optional<qint64> idx = currentIdx();
    mossbank::loadOrShow(this, [&] {
        // A school that has gone since the search comes back empty, and showSchool then clears the
        // boxes and m_shown, so a following edit is refused.
        const std::optional<DlsSchool> school = idx ? store().find(mossbank::loginState().OfficeCode, *idx) : std::nullopt;
        // Keeps a later delete in step with this newer read; otherwise it would still expect what
        // the search found.
        if (school)
            m_seen.insert(*idx, *school);
        showSchool(school);
    });
}

// Records a school as the state the next delete expects and copies it into its grid row. `stored`
// must carry its idx, because the row is found by comparing that text with the key cell.
void TfrmDlsMng::rememberStored(qint64 idx, const DlsSchool &stored)
{
    m_seen.insert(idx, stored);
    for (int r = 1; r < AdvColumnGrid1->rowCount(); ++r) {
        if (AdvColumnGrid1->cell(colIdx, r).trimmed() != stored.idx)
            continue;
        const QString cells[] = {stored.school, stored.tel, stored.damdangja, stored.damdang_tel,
                                 stored.kyuljae_damdangja, stored.yonggikansu, stored.tirabel, stored.gauraegubun,
                                 stored.use_program, stored.jiyuek, stored.dls_id, stored.dls_pass};
        // Runs from the school's name up to, but not including, the key, so the row number and key
        // stay. The array needs exactly one text for each column in between; its index 0 belongs
        // to colSchool.
        for (int c = colSchool; c < colIdx; ++c)
            AdvColumnGrid1->setCell(c, r, cells[c - colSchool]);
    }
}

// Called after a save or delete matched no row. If the school still exists, its stored state
// replaces what was typed in the boxes and becomes the expected one, so repeating the action works
// against what the user now sees. If it is gone, the boxes are left alone.
void TfrmDlsMng::showStoredAfterMiss(qint64 idx, const std::optional<DlsSchool> &now, const QString &changedText)
{
    if (!now) {
        dialogs().message(this, failureText(kNoRow));
        return;
    }
    rememberStored(idx, *now);
    showSchool(now);
    dialogs().message(this, changedText);
}

void TfrmDlsMng::showSchool(const std::optional<DlsSchool> &school)
{
    // Keeps the school exactly as read, apart from the boxes, which the user may edit: an update
    // compares against this copy. With no school it becomes empty, and so do all the boxes.
    m_shown = school;
    const DlsSchool s = school.value_or(DlsSchool{});
    Edit1->setText(s.school);
    Edit2->setText(s.tel);
    Edit3->setText(s.fax);
    Edit4->setText(s.damdangja);
    Edit5->setText(s.damdang_tel);
    Edit6->setText(s.kyuljae_damdangja);
    Edit7->setText(s.yonggikansu);
    Edit8->setText(s.tirabel);
    CheckBox1->setChecked(s.regnumprint == QLatin1String("y"));
    selectText(ComboBox1, s.gauraegubun);
    selectText(ComboBox2, s.use_program);
    selectText(ComboBox3, s.jiyuek);
    Edit9->setText(s.dls_id);
    Edit10->setText(s.dls_pass);
    Edit11->setText(s.zipcode);
    Edit12->setText(s.juso);
    Memo1->setPlainText(s.bigo);
}

void TfrmDlsMng::Button1Click()
{
    if (!confirmed(this, QStringLiteral("신규추가합니다.")))
        return;
    QString failure;
    // Checked after the question, so a missing choice is reported only once the user has agreed to
    // the add.
    const std::optional<DlsSchool> school = schoolFromBoxes(&failure);
    if (!school) {
        dialogs().message(this, failureText(failure));
        return;
    }
    // Only the store changes: the grid shows the new school after the next search, and an edit
    // still applies to the school in m_shown, not to the one just added.
    if (mossbank::runAction(failureReporter(this),
                            [&] { store().add(*school, mossbank::loginState().OfficeCode); }))
        dialogs().message(this, QStringLiteral("추가 완료"));
}

void TfrmDlsMng::Button2Click()
{
    if (!confirmed(this, QStringLiteral("수정합니다.")))
        return;
    // The school the boxes were filled from, never the list's current row: a click on another row
    // after the double-click must not write one school's data over another's.
    bool ok = false;
    // `ok` stays false both when no school is shown and when its idx is not a number, so the one
    // test below covers the two.
    const qint64 idx = m_shown ? m_shown->idx.toLongLong(&ok) : 0;
    if (!ok) {
        dialogs().message(this, failureText(kNoRow));
        return;
    }
    QString failure;
    std::optional<DlsSchool> school = schoolFromBoxes(&failure);
    if (!school) {
        dialogs().message(this, failureText(failure));
        return;
    }
    // The boxes do not hold the key; without it rememberStored would not find the grid row.
    school->idx = m_shown->idx;
    // Written only over the school as the boxes were filled: another user's change is shown, never undone.
    const QString office = mossbank::loginState().OfficeCode;
    // Filled inside the action and read after it. The count decides between success and a miss,
    // and `now` is set only on a miss.
    int matched = 0;
    std::optional<DlsSchool> now;
    if (!mossbank::runAction(failureReporter(this), [&] {
            mossbank::DlsStore schools = store();
            // The third argument names the row; the last is the state it must still have for the
            // write to happen.
            matched = schools.update(*school, office, idx, *m_shown);
            if (matched > 0)
                mossbank::afterAdminSave();
            else
                now = schools.find(office, idx);
        }))
        return;
    if (matched > 0) {
        // What was written is what the next save expects to find, not a re-read that could
        // already hold another administrator's change.
        rememberStored(idx, *school);
        // Without this a second save in a row would expect the state before the first one and be
        // turned away as changed.
        m_shown = school;
        dialogs().message(this, QStringLiteral("수정 완료"));
    } else {
        showStoredAfterMiss(idx, now, mossbank::kChangedMeanwhile);
    }
}

void TfrmDlsMng::Button3Click()
{
    if (!confirmed(this, QStringLiteral("삭제합니다?")))
        return;
    // Unlike an edit, a delete takes the row selected in the list, whichever school the boxes
    // show.
    const std::optional<qint64> idx = currentIdx();
    if (!idx) {
        dialogs().message(this, failureText(kNoRow));
        return;
    }
    const QString office = mossbank::loginState().OfficeCode;
    int matched = 0;
    std::optional<DlsSchool> now;
    if (!mossbank::runAction(failureReporter(this), [&] {
            mossbank::DlsStore schools = store();
            // Expects the school as last read for this key, not the cells, which lack some of its
            // fields. The search fills m_seen for every row it lists, so the lookup finds an entry
            // for a listed school.
            matched = schools.remove(office, *idx, m_seen.value(*idx));
            if (matched == 0)
                now = schools.find(office, *idx);
        }))
        return;
    if (matched > 0) {
        m_seen.remove(*idx);
        // Only the remembered school is dropped; the texts stay in the boxes. An edit is then
        // refused for want of a school, while an add can still use them.
        if (m_shown && m_shown->idx.toLongLong() == *idx)
            m_shown.reset(); // the boxes show a school that is gone
        dialogs().message(this, QStringLiteral("수정 완료"));
    } else {
        showStoredAfterMiss(*idx, now, mossbank::kChangedBeforeDelete);
    }
}

void TfrmDlsMng::Button4Click()
{
    const mossbank::DlsPortalOpener &open = mossbank::dlsPortalOpener();
    // The slot may be empty, and calling an empty std::function would throw.
    if (!open)
        return;
    const int row = AdvColumnGrid1->currentRow();
    mossbank::DlsPortalLogin login;
    // Without a current school the login goes out with empty texts; an empty region has no login
    // page in dlsPortalLoginUrl.
    if (row > 0) {
        // Region, id and password come from the same grid row, not from the boxes, so they belong
        // together even while another school is being edited.
        login.region = AdvColumnGrid1->cell(colJiyuek, row);
        login.id = AdvColumnGrid1->cell(colDlsId, row);
        login.password = AdvColumnGrid1->cell(colDlsPass, row);
    }
    // A guarded pointer: it turns null once this window is destroyed, which lets the portal side
    // notice that the register was closed.
    login.registerWindow = this;
    open(login);
}
