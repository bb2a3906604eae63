/*
 * Builds and runs the two record editor windows, new and edit, on a shared base that owns the
 * fixed-field boxes, the memo, the format box and the DDC/LC panel. Both saves start with
 * assemble(), which turns the screen into record text, puts the normalised values back on screen
 * and yields nothing when the record cannot be built. New mode then stores by ISBN, while edit
 * mode writes first to the list row and then to the store. Edit mode relies on what load()
 * remembered: the row's place, its store number and the text last seen. The fields the memo does
 * not show travel in m_carried from one assembly to the next.
 */
#include "editor/record_editor_window.h"

#include "core/isbn.h"
#include "core/marc_record.h"
#include "core/record_check.h"
#include "core/string_helpers.h"
#include "editor/code_picker_window.h"
#include "editor/model/author_mark_insertion.h"
#include "marclist/ddc_lc_panel.h"
#include "marclist/model/older_isbn_texts.h"
#include "marclist/marc_list_pages.h"
#include "marclist/model/apply_record.h"
#include "marclist/model/marc_text_store.h"
#include "marclist/record_editor_link.h"
#include "platform/author_code_tables.h"
#include "platform/widgets/application.h"
#include "platform/widgets/ask_again.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/memo_helpers.h"
#include "session/data_module.h"
#include "session/login_state.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextCursor>
#include <QVBoxLayout>

namespace mossbank {

namespace {

// The boxes of the fixed-field panel: caption, typed width, default.
struct PanelBox {
    const char *name;
    const char *caption;
    int width;
    const char *text;
};
// The order here is the order on screen, and the names are the keys under which the record
// assembly finds each box. A default is as long as its width, blanks included: "Edit22" starts
// with four blanks for its width of 4, so an untouched box already fills its positions.
const PanelBox kPanelBoxes[] = {
    {"Edit1", "레코드상태", 1, "n"},       {"Edit12", "레코드형태", 1, "a"},     {"Edit24", "서지    수준", 1, "m"},
    {"Edit21", "입력     수준", 1, " "},   {"Edit2", "기술    형식", 1, " "},    {"Edit25", "연관레코드", 1, " "},
    {"Edit20", "발행년유형", 1, "s"},      {"Edit22", "발행년  -  1", 4, "    "}, {"Edit3", "발행년  - 2", 4, "    "},
    {"Edit10", "발행    국명", 3, "   "},  {"Edit19", "삽도     표시", 4, "    "}, {"Edit23", "대상자수준", 1, " "},
    {"Edit4", "자료    식별", 1, " "},     {"Edit9", "내용    형식", 2, "  "},   {"Edit18", "대학     부호", 2, "  "},
    {"Edit13", "수정레코드", 1, " "},      {"Edit5", "회의간행물", 1, " "},      {"Edit8", "기념논문집", 1, " "},
    {"Edit17", "색             인", 1, " "}, {"Edit14", "목록     전거", 1, " "}, {"Edit6", "문학    형식", 1, " "},
    {"Edit7", "전             기", 1, " "}, {"Edit16", "언어     부호", 3, "   "}, {"Edit15", "기관     부호", 2, "  "},
};

// Limits what the user types, never what a program writes (a picker's longer code arrives whole).
void limitTyping(QLineEdit *box, int width)
{
    // A validator turns away only the user's own edits, whereas setMaxLength would also cut text
    // passed to setText. Width 3 gives the pattern ^.{0,3}$, so a shorter or empty box can still
    // be typed.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^.{0,%1}$").arg(width)), box));
}

QPushButton *captionButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFocusPolicy(Qt::NoFocus); // a caption only
    return b;
}

// Asked for again at each use; the panel gets this function itself, so the window holds no
// connection of its own.
QSqlDatabase editorConnection()
{
    return mainConnection();
}

// Brings a text to the form toPlainText() returns, so that the two can be compared: "A\r\nB\r\n"
// becomes "A\nB". Only one closing line break goes, so "A\n\n" keeps its blank last line.
QString memoLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

} // namespace

// Everything that differs by mode is decided from the argument, because the derived part of the
// window does not exist yet while this runs. The derived constructors fill the memo afterwards.
TMarcEditor::TMarcEditor(Mode mode) : QWidget(nullptr, Qt::Window), m_mode(mode)
{
    // Closing destroys the window, so a pointer kept elsewhere has to be checked before use, as
    // registeredEditor does.
    setAttribute(Qt::WA_DeleteOnClose);
    const bool isNew = mode == Mode::New;
    // These names are more than labels: eventFilter hands them to the code picker, and
    // registeredEditor finds a window by the same two strings.
    setObjectName(isNew ? QStringLiteral("frmNewMarc") : QStringLiteral("frmMakeMarc"));
    setWindowTitle(isNew ? QStringLiteral("신규마크생성") : QStringLiteral("마크수정"));
    resize(isNew ? QSize(912, 688) : QSize(899, 780));

    auto *layout = new QVBoxLayout(this);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    // Top row: control number and the two dates behind caption buttons, the format.
    const struct {
        const char *name, *caption;
        // 0 means no typing limit; the two boxes that have it are read-only.
        int width;
        bool readOnly;
    } top[] = {{"Edit26", "제어번호", 12, false}, {"Edit27", "최초입력일", 0, true}, {"Edit28", "최종갱신일", 0, true}};
    int col = 0;
    for (const auto &t : top) {
        grid->addWidget(captionButton(QString::fromUtf8(t.caption), panel), 0, col);
        auto *edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(t.name));
        edit->setReadOnly(t.readOnly);
        if (t.readOnly) {
            // Shown, never typed in: the disabled boxes' background says so, the text stays legible.
            edit->setStyleSheet(QStringLiteral("QLineEdit { background-color: #c9d3d8; color: #1c262c; }"));
            edit->setFocusPolicy(Qt::ClickFocus);
        }
        if (t.width)
            limitTyping(edit, t.width);
        grid->addWidget(edit, 0, col + 1);
        // The top boxes share one map with the panel boxes, so boxTexts and setBoxTexts cover them
        // too. They get no event filter, so a double-click on them opens no picker.
        m_boxes.insert(edit->objectName(), edit);
        col += 2;
    }
    grid->addWidget(new QLabel(QStringLiteral("마크구분"), panel), 0, col);
    m_format = new QComboBox(panel);
    m_format->setObjectName(QStringLiteral("ComboBox1"));
    m_format->addItems({QStringLiteral("KORMARC"), QStringLiteral("USMARC")});
    grid->addWidget(m_format, 0, col + 1);

    // The leader and 008 boxes, four pairs a row.
    const QFont fixedFont = MarcTextFont();
    int i = 0;
    for (const PanelBox &pb : kPanelBoxes) {
        // Four caption and box pairs fill eight columns, below the top row. Box 6 ("Edit20",
        // counting from 0) lands in row 1 + 6 / 4 = 2 with its caption in column (6 % 4) * 2 = 4.
        const int row = 1 + i / 4;
        const int c = (i % 4) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(pb.caption), panel), row, c);
        auto *edit = new QLineEdit(QString::fromUtf8(pb.text), panel);
        edit->setObjectName(QString::fromLatin1(pb.name));
        edit->setFont(fixedFont);
        // As wide as a few codes: the positions stay readable and the panel compact.
        edit->setFixedWidth(QFontMetrics(fixedFont).horizontalAdvance(QString(pb.width + 4, u'M')) + 8);
        limitTyping(edit, pb.width);
        grid->addWidget(edit, row, c + 1);
        edit->installEventFilter(this); // a double-click opens the position's code picker
        m_boxes.insert(edit->objectName(), edit);
        ++i;
    }
    // Columns 0 to 7 are taken by the pairs; the empty column 8 absorbs spare width, so the pairs
    // stay together on the left.
    grid->setColumnStretch(8, 1);
    auto *hint = new QLabel(QStringLiteral("에디트 입력부분을 Double Click하면 Option창이 열립니다."), panel);
    hint->setObjectName(QStringLiteral("HintLabel"));
    // After the loop i is the number of boxes. With 24 the last one sits in row 6, and 2 + 23 / 4
    // = 7 puts the hint right below it; dividing i itself would skip a row.
    grid->addWidget(hint, 2 + (i - 1) / 4, 0, 1, 8);
    layout->addWidget(panel);

    // Buttons.
    auto *buttons = new QHBoxLayout;
    auto *saveButton = new QPushButton(QStringLiteral("저장"), this);
    saveButton->setObjectName(QStringLiteral("SaveButton"));
    auto *rewriteButton = new QPushButton(QStringLiteral("재작성"), this);
    rewriteButton->setObjectName(QStringLiteral("RewriteButton"));
    buttons->addWidget(saveButton);
    buttons->addWidget(rewriteButton);
    // Stays null in new mode, which is what the connection at the end of the constructor tests.
    QPushButton *checkButton = nullptr;
    if (!isNew) {
        checkButton = new QPushButton(QStringLiteral("오류체크"), this);
        checkButton->setObjectName(QStringLiteral("CheckButton"));
        buttons->addWidget(checkButton);
    }
    buttons->addStretch(1);
    m_authorTable = new QComboBox(this);
    m_authorTable->setObjectName(QStringLiteral("Author_code_combo"));
    // Editable, so the text may match no item; insertAuthorMark looks the text up again instead of
    // trusting the current index.
    m_authorTable->setEditable(true);
    m_authorTable->addItems({QStringLiteral("이재철 2표"), QStringLiteral("이재철 5표"), QStringLiteral("이재철 6표"),
                             QStringLiteral("장일세"), QStringLiteral("CURTER_SANBORN"), QStringLiteral("동양서저자기호")});
    m_authorTable->setCurrentIndex(2);
    auto *authorButton = new QPushButton(QStringLiteral("저자기호삽입"), this);
    authorButton->setObjectName(QStringLiteral("Button14"));
    buttons->addWidget(m_authorTable);
    buttons->addWidget(authorButton);
    layout->addLayout(buttons);

    if (!isNew) {
        layout->addWidget(new QLabel(QStringLiteral("Error Log"), this));
        // Made in edit mode only. insertAuthorMark takes its absence as a sign that no trace is
        // wanted.
        m_errorLog = new QPlainTextEdit(this);
        m_errorLog->setObjectName(QStringLiteral("Memo1"));
        m_errorLog->setReadOnly(true);
        m_errorLog->setMaximumHeight(110);
        layout->addWidget(m_errorLog);
    }

    m_memo = new QPlainTextEdit(this);
    // "Memo1" is the record memo in new mode but the error log in edit mode, so a lookup by object
    // name has to know which window it is in.
    m_memo->setObjectName(isNew ? QStringLiteral("Memo1") : QStringLiteral("Memo2"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap); // scrolls both ways
    UseMarcTextFont(m_memo);
    // The filter sees F3 and Esc before the memo handles them itself.
    m_memo->installEventFilter(this);
    layout->addWidget(m_memo, 1);

    m_panel = new DdcLcPanel({QStringLiteral("Panel2"), QStringLiteral("ComboBox2"), QStringLiteral("Edit29"),
                              QStringLiteral("StringGrid5"), QStringLiteral("Button15")},
                             editorConnection, this);
    if (isNew) {
        m_panel->setTitle(QStringLiteral("DDC / LC  매칭 변환"));
        m_panel->setDraggable(false);
    }
    connect(m_panel->resultList(), &QAbstractItemView::doubleClicked, this, guardedSlot([this] { addSubject(); }));

    connect(saveButton, &QPushButton::clicked, this, guardedSlot([this] { save(); }));
    connect(rewriteButton, &QPushButton::clicked, this, guardedSlot([this] { rewrite(); }));
    connect(authorButton, &QPushButton::clicked, this, guardedSlot([this] { insertAuthorMark(); }));
    if (checkButton)
        connect(checkButton, &QPushButton::clicked, this, guardedSlot([this] {
                    // The cast holds because the button exists only in edit mode, and TfrmMakeMarc
                    // is the class that passes that mode. A click can come only once the whole
                    // object has been built.
                    static_cast<TfrmMakeMarc *>(this)->check();
                }));
}

// Depends on the order in which the constructor adds the items: KORMARC is 0 and USMARC is 1.
// load() sets the same indexes.
bool TMarcEditor::isUsmarc() const
{
    return m_format->currentIndex() == 1;
}

// The texts go out untrimmed, so blanks that fill a position reach the assembly as they stand.
EditorBoxes TMarcEditor::boxTexts() const
{
    EditorBoxes out;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        out.insert(it.key(), it.value()->text());
    return out;
}

// A name without a box is skipped, and a box the hash does not name keeps its text. Equal text is
// not set again, because setText moves the cursor and clears the undo history.
void TMarcEditor::setBoxTexts(const EditorBoxes &boxes)
{
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        if (QLineEdit *box = m_boxes.value(it.key()); box && box->text() != it.value())
            box->setText(it.value());
}

void TMarcEditor::setMemoText(const QString &text)
{
    m_memo->setPlainText(memoLines(text));
}

// An empty result means that the user has already been told why, and the caller must simply stop.
// The date of entry and the carried fields are added from members because the memo cannot supply
// them.
std::optional<QString> TMarcEditor::assemble()
{
    AssemblyInput in;
    in.boxes = boxTexts();
    in.memo = m_memo->toPlainText();
    in.clock = QDateTime::currentDateTime();
    in.dateEntered = m_dateEntered;
    in.carried = m_carried;
    const AssemblyResult r = AssembleRecordText(in);
    setBoxTexts(r.boxes);
    // The memo is replaced only when its lines really differ: setPlainText throws away the cursor
    // position and the undo history.
    if (memoLines(r.memo) != m_memo->toPlainText())
        setMemoText(r.memo);
    // Tested only after the screen has been updated, so the user reads the message beside the
    // normalised boxes. A stop leaves m_carried untouched.
    if (!r.recordText) {
        dialogs().message(this, r.message);
        return std::nullopt;
    }
    // A field below 020 typed into the memo has just disappeared from the display text. Taking the
    // carried lines from the finished record keeps it for the next save.
    m_carried = carriedLines(*r.recordText);
    return r.recordText;
}

// Replaces the memo alone. The boxes, the date of entry and the carried fields stay, so the next
// save still writes them along with the template's lines.
void TMarcEditor::rewrite()
{
    const bool usmarc = isUsmarc();
    EditorTemplate t;
    if (m_mode == Mode::New)
        t = usmarc ? EditorTemplate::NewUsmarc : EditorTemplate::NewKormarc;
    else
        t = usmarc ? EditorTemplate::EditUsmarc : EditorTemplate::EditKormarc;
    m_memo->setPlainText(editorTemplateLines(t).join(u'\n'));
}

// Fills the assembly input just as assemble() does, so the date of entry and the carried fields
// count here too. Boxes and memo are put back whatever the outcome, and the message comes last,
// over the updated screen.
void TMarcEditor::insertAuthorMark()
{
    AuthorMarkInsertion in;
    in.assembly.boxes = boxTexts();
    in.assembly.memo = m_memo->toPlainText();
    in.assembly.clock = QDateTime::currentDateTime();
    in.assembly.dateEntered = m_dateEntered;
    in.assembly.carried = m_carried;
    // Typed text picks a table only when it is one of the items, exactly.
    in.tableIndex = m_authorTable->findText(m_authorTable->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    in.trace = m_errorLog != nullptr;
    AuthorCodeTables tables(editorConnection().connectionName());
    const AuthorMarkInsertResult r = InsertAuthorMark(tables, in);
    setBoxTexts(r.boxes);
    if (memoLines(r.memo) != m_memo->toPlainText())
        setMemoText(r.memo);
    // The memo no longer shows the fields below 020 typed into it: they ride along from here.
    if (r.outcome == AuthorMarkOutcome::Inserted)
        m_carried = carriedLines(r.recordText);
    if (m_errorLog)
        for (const QString &line : r.trace)
            m_errorLog->appendPlainText(line);
    if (!r.message.isEmpty())
        dialogs().message(this, r.message);
}

void TMarcEditor::openPanel()
{
    // Qt separates selected lines with U+2029 instead of a line feed, so a selection of A and B
    // arrives as one run until the separator is replaced. Without a selection the panel opens with
    // an empty text.
    QString selected = m_memo->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    m_panel->open(selected);
}

void TMarcEditor::addSubject()
{
    // Every double-click adds a line, the list's empty last row too.
    setMemoText(memoWithSubject(m_memo->toPlainText(), m_panel->currentSubject()));
}

// Returning true ends the event here. F3 and Esc in the memo therefore never reach keyPressEvent,
// and in edit mode the memo is the one place where they act on the panel.
bool TMarcEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched != m_memo) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        // Checks the pointer as well as the name, so only a box of this window's own map opens a
        // picker.
        if (box && m_boxes.value(box->objectName()) == box) {
            // Stays false unless a picker really opened; the double-click then goes on to the box
            // as an ordinary one.
            bool opened = false;
            guarded([&] { opened = openCodePicker(box->objectName(), objectName(), box); });
            if (opened)
                return true;
        }
    }
    if (watched == m_memo && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F3) {
            guarded([this] { openPanel(); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_panel->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMarcEditor::keyPressEvent(QKeyEvent *event)
{
    // New mode takes the panel's keys on the window too; Esc never closes the window.
    if (m_mode == Mode::New && event->key() == Qt::Key_F3) {
        guarded([this] { openPanel(); });
        return;
    }
    // Gets here only when the focused widget left the key unused. Edit mode swallows it without
    // touching the panel.
    if (event->key() == Qt::Key_Escape) {
        if (m_mode == Mode::New)
            m_panel->hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- new mode ---

TfrmNewMarc::TfrmNewMarc() : TMarcEditor(Mode::New)
{
    frmNewMarc = this;
    setRecordEditorWindow(RecordEditorMode::New, this);
    // Opening has a template of its own, apart from the two that rewrite() picks by format. The
    // boxes keep their panel defaults, and with no date of entry set the first save uses its own
    // day.
    m_memo->setPlainText(editorTemplateLines(EditorTemplate::NewOpened).join(u'\n'));
}

// The ISBN decides between insert and update. A count above 0 skips the insert altogether, and an
// insert that returns 0 falls into the same question, so existing rows are overwritten only after
// a yes.
void TfrmNewMarc::save()
{
    const std::optional<QString> text = assemble();
    if (!text)
        return;
    const MarcTextValues values = editorStoreValues(*text, isUsmarc());
    dialogs().message(this, QStringLiteral("저장할 isbn [ ") + values.isbn + QStringLiteral(" ] ") + u'\n'
                                + QStringLiteral("[ ]에 isbn이 안보이면 ") + u'\n'
                                + QStringLiteral(" 저장/업데이트가 않되므로 마크를 확인해보세요"));
    // The message comes first, so the user sees the empty brackets that explain why nothing is
    // stored. Without an ISBN there is no key to count or update by.
    if (values.isbn.isEmpty())
        return;
    MarcTextStore store(editorConnection());
    // Both forms of the book count, as every ISBN lookup of the store does.
    // A row an older writer stored under another text of the book ("978-89-…") counts too.
    const QStringList forms = OlderIsbnTexts::read(editorConnection()).with(isbnForms(values.isbn), values.isbn);
    // The count, the insert and the update all use this one list, so the rows asked about are
    // found in the same way as the rows written.
    const qint64 count = store.countIsbnForms(forms);
    dialogs().message(this, QString::number(count));
    // Counted again under the lock the insert takes: a book another user stored while the count
    // was shown is asked about as a count above 0 is.
    if (count == 0 && store.insertUnownedIfAbsent(forms, values, storeStamp()) != 0) {
        dialogs().message(this, QStringLiteral("저장완료"));
    } else {
        if (dialogs().question(this, QStringLiteral("중복 마크가 존재합니다. 업데이트하시겠습니까?")) != Dialogs::Yes)
            return;
        // The stamp is taken again here, since the question may have stood open for a while.
        store.updateIsbnForms(forms, values, storeStamp());
        dialogs().message(this, QStringLiteral("업데이트완료"));
    }
    if (tooLongForExchange(*text))
        dialogs().message(this, kTooLongForExchange);
}

// --- edit mode ---

TfrmMakeMarc::TfrmMakeMarc() : TMarcEditor(Mode::Edit)
{
    frmMakeMarc = this;
    setRecordEditorWindow(RecordEditorMode::Edit, this);
    // Must follow the base constructor, which made the boxes and the memo that load() fills.
    load();
}

// With no list open the window keeps its default boxes and an empty memo. No list window is
// remembered then, so a later save finds no row and says so.
void TfrmMakeMarc::load()
{
    MarcListAccess *list = marcListAccess();
    if (!list)
        return;
    // Window, page and row id together name the row for save(). The id is kept, not the current
    // selection, because the user may move on in the list meanwhile.
    m_listWindow = list->listWindow();
    m_page = list->pageIndex();
    m_rowId = list->currentRowId();
    const std::optional<MarcListRowRecord> row = list->rowRecord(m_page, m_rowId);
    const QString stored = row ? row->marcText : QString();
    const QString origin = row ? row->origin.trimmed() : QString();
    const StoreNumber sn = row ? storeNumberOf(row->sno) : StoreNumber{};
    // 0 stands for a row without a usable store number, and the lookup of the stored format below
    // is then skipped.
    m_loadedNo = sn.kind == StoreNumber::Number ? sn.no : 0;
    // The save compares the store with the text the row was read with, not with what the store
    // holds now: a change saved since the row was read is another user's.
    m_seen = row ? row->seenText : std::nullopt;
    m_seenIsbn = row ? row->isbn : QString();

    QString storedGubun;
    if (m_loadedNo) {
        guarded([&] {
            // Only the format is taken from this read. The text in the store may already be newer
            // than the one the row shows, so it must not replace m_seen.
            if (const std::optional<MarcTextRow> r = MarcTextStore(editorConnection()).read(m_loadedNo))
                storedGubun = r->gubun.trimmed();
        });
    }
    m_authorTable->setCurrentIndex(2);
    // A blank record gets the empty template and leaves the boxes, the date of entry and the
    // carried fields as they were at construction.
    if (StrTrim(stored).isEmpty()) {
        m_memo->setPlainText(editorTemplateLines(EditorTemplate::EditEmpty).join(u'\n'));
        m_panel->resultList()->setHeaderTexts({QString(), QString(), QString(), QString()});
    } else {
        const LoadedRecord loaded = loadRecordText(stored);
        setBoxTexts(loaded.boxes);
        m_dateEntered = loaded.dateEntered;
        m_carried = loaded.carried;
        setMemoText(loaded.memo);
    }
    // The format comes from the first source that has one: the stored row, the list row's origin,
    // then the language class of the ISBN. Only "2" selects USMARC: an empty stored value with
    // origin "2" gives index 1, and anything else gives KORMARC.
    QString kind = storedGubun;
    if (kind.isEmpty())
        kind = origin;
    if (kind.isEmpty())
        kind = IsbnLanguageClass(IsbnOfRecord(TMARC(stored).RawMarc())); // "0-12-…" is an English book, not "0"
    m_format->setCurrentIndex(kind == QLatin1String("2") ? 1 : 0);
}

void TfrmMakeMarc::check()
{
    // Checks the memo alone, not the boxes. The result replaces the whole log, including trace
    // lines left by an author mark insertion.
    m_errorLog->setPlainText(CheckMarcErrors(m_memo->toPlainText()));
}

// The steps run in a fixed order: assemble, find the row, write the list row, then write the
// store. If the store step is declined or fails, the list row already has the new text.
void TfrmMakeMarc::save()
{
    const std::optional<QString> text = assemble();
    if (!text)
        return;
    // The row loaded, wherever the selection has moved since.
    MarcListAccess *list = marcListAccess();
    // Page and row id mean something only in the window they came from, so another list window
    // counts as the row being gone.
    const bool sameWindow = list && m_listWindow && list->listWindow() == m_listWindow.data();
    const std::optional<MarcListRowRecord> row = sameWindow ? list->rowRecord(m_page, m_rowId) : std::nullopt;
    if (!row) {
        dialogs().message(this, kEditedRowGone);
        return;
    }
    const StoreNumber sn = storeNumberOf(row->sno);
    // Refused before the list row is touched, unlike a row with no number, which still gets its
    // text in the list.
    if (sn.kind == StoreNumber::Invalid) {
        dialogs().message(this, kBadStoreNumber);
        return;
    }
    // The row is unsaved from here until the store has the text.
    list->writeRecordById(m_page, m_rowId, *text);
    if (sn.kind == StoreNumber::None) {
        dialogs().message(this, kApplyGridOnly);
        return;
    }
    // What the user last saw of the stored record: the text the row was read with, as taken at
    // opening (or as this editor last wrote it); for a row filled anew since, its text now.
    // Without one the store is never written unchecked.
    const std::optional<QString> seen = sn.no == m_loadedNo ? m_seen : row->seenText;
    // Text and ISBN must come from the same source, or the test for another book would mix two
    // records. If number 120 was loaded and the row still has 120, both come from this editor; if
    // the row now has 345, both come from the row.
    const QString seenIsbn = sn.no == m_loadedNo ? m_seenIsbn : row->isbn;
    if (!seen) {
        dialogs().message(this, kEditUnseen);
        return;
    }

    const LoginState &login = loginState();
    // The user's own office and the master office. The update and the read after it share this
    // list.
    const QStringList companies = {login.OfficeCode, QString::fromLatin1(MasterOfficeCode)};
    const MarcTextValues values = editorStoreValues(*text, isUsmarc());
    MarcTextStore store(editorConnection());
    // Another user's save meanwhile: asked about, naming the book; another book under the number
    // now is refused.
    AskAgainSteps<MarcTextRow> steps;
    // The text in s is the one the store is expected to hold; no row updated means it held
    // something else or was not there.
    steps.write = [&](const MarcTextRow &s) { return store.updateEdited(sn.no, values, storeStamp(), companies, s.marc) > 0; };
    // A row owned by an office outside the list is treated as if it did not exist, so its contents
    // are never offered in a question.
    steps.readNow = [&]() -> std::optional<MarcTextRow> {
        QString owner;
        const std::optional<MarcTextRow> now = store.read(sn.no, &owner);
        return now && companies.contains(owner) ? now : std::nullopt;
    };
    steps.same = [](const MarcTextRow &a, const MarcTextRow &b) { return sameMarcFile(a.marc, b.marc); };
    steps.question = [&](const MarcTextRow &now) {
        const QString isbn = storedBookIsbn(now.marc, now.isbn);
        return holdsAnotherBook(*seen, seenIsbn, now.marc, now.isbn) ? AskAgainQuestion{applyAnotherBook(isbn, now.title), true}
                                                                     : AskAgainQuestion{applyChangedByOther(isbn, now.title)};
    };
    // Only the text is filled in, because write and same look at nothing else. The title and ISBN
    // in the question come from the row read now.
    MarcTextRow asSeen;
    asSeen.marc = *seen;
    const AskAgainEnd end = writeAskingAgain(this, asSeen, steps);
    // m_seen keeps its old value here, so the next save is checked against the same text and asks
    // again.
    if (end == AskAgainEnd::Declined || end == AskAgainEnd::Refused)
        return;
    if (end != AskAgainEnd::Written) {
        dialogs().message(this, kApplyNoMatch);
        return;
    }
    // From now on the text just written is the one last seen. Without this, the next save would
    // take the user's own change for someone else's.
    m_loadedNo = sn.no;
    m_seen = *text;
    m_seenIsbn = values.isbn.isEmpty() ? seenIsbn : values.isbn; // an empty one leaves the column
    // The list window's own next apply compares the store with this text.
    if (MarcListAccess *now = marcListAccess(); now == list) {
        // Reached only if the list asked for again is the same one, since it may have been closed
        // while a question stood open.
        list->setStoredText(m_page, m_rowId, *text);
        const Grid *grid = list->page(m_page).grid;
        // markRowStored wants a position where the calls above take an id, so the id is looked up;
        // a row no longer in the grid is passed over.
        if (const int r = grid->rowOfId(m_rowId); r > 0)
            list->markRowStored(m_page, r);
    }
    dialogs().message(this, kEditSaved);
    if (tooLongForExchange(*text))
        dialogs().message(this, kTooLongForExchange);
}

// Gives null for an unknown name as well as for an editor that is not open, so callers need only
// one test.
TMarcEditor *registeredEditor(const QString &formName)
{
    TMarcEditor *editor = nullptr;
    if (formName == QLatin1String("frmMakeMarc"))
        editor = frmMakeMarc.data();
    else if (formName == QLatin1String("frmNewMarc"))
        editor = frmNewMarc.data();
    // An editor closed since is gone or on its way out.
    return editor && isLiveWindow(editor) ? editor : nullptr;
}

} // namespace mossbank
