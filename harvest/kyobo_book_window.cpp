/*
 * Collects ISBNs from a bookstore's list pages and writes them to text files. Pages are fetched by
 * a worker thread and their text is gathered in m_pageText; parse() turns that into one ISBN per
 * line in Memo2, and the cleaning steps read and rewrite Memo2 before it is saved. The numbered
 * buttons do these steps singly, while the runs chain them in the same order: fetch, parse, drop
 * duplicates, drop blank lines. fetchPages waits in a local event loop, so the window can be
 * destroyed during a fetch, and each run checks a QPointer to itself before it touches a member
 * again.
 */
#include "harvest/kyobo_book_window.h"

#include "harvest/model/bookstore_lists.h"
#include "platform/decode_page.h"
#include "platform/http_client.h"
#include "platform/program_files.h"
#include "platform/safe_file.h"
#include "platform/sql_error.h"
#include "platform/web_sources.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/window_busy.h"
#include "session/data_module.h"

#include <QCheckBox>
#include <QDate>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTextBlock>
#include <QVBoxLayout>

namespace mossbank {

KyoboPageListWorker::KyoboPageListWorker(QStringList addresses, QObject *parent)
    : TFormWorkerThread(parent), m_addresses(std::move(addresses))
{
}

// Fetches the addresses strictly one after another, so the page texts arrive in list order. The
// first failure ends the list and is reported once, with the name of the failure standing in when
// the reply carries no reason.
void KyoboPageListWorker::Execute()
{
    HttpClient client;
    for (int i = 0; i < m_addresses.size() && !stopAsked(); ++i) {
        HttpRequest request{m_addresses.at(i), false};
        request.accept = kAccept;
        const HttpReply reply = client.get(request);
        // A stop can be asked while the request is under way. The reply is then dropped without a
        // page or a failure, so a window that is closing gets no error message for it.
        if (stopAsked())
            return;
        if (!reply.ok()) {
            reportFailure(m_addresses.at(i), reply.reason.isEmpty() ? httpFailureName(reply.failure) : reply.reason);
            return; // the later pages of a list are worth nothing without this one
        }
        // The index counts from 0 while the progress counts from 1, so after the first of 5 pages
        // the receiver sees index 0 and progress 1 of 5.
        emit pageFetched(i, m_addresses.at(i), DecodePage(reply.body, reply.contentType).text);
        reportProgress(i + 1, m_addresses.size());
    }
}

namespace {

// Gives a run of n dots, so dots(3) is "...". The runs put a longer one before each later step,
// which moves the status text to the right as the work goes on.
QString dots(int n) { return QString(n, u'.'); }
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
const QString kExists = QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?");
const QString kFilter = QStringLiteral("Text File[*.txt] (*.txt);;All File[*.*] (*)");

// Returns the pointer with its own type, so a widget can be created, named and assigned to its
// member in one expression.
template <class T>
T *named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Created without a parent: the button belongs to the window only once its layout is installed
// there, so each one made here must end up in a layout.
QPushButton *button(const QString &name, const QString &caption) { return named(new QPushButton(caption), name); }

// Whole number of a box; false (message, focus) when it is none.
bool numberOf(QWidget *parent, QLineEdit *edit, int *value)
{
    bool ok = false;
    *value = edit->text().trimmed().toInt(&ok);
    // On failure toInt has already written 0 into the value, so callers must go by the returned
    // bool. Spaces around the number are accepted, but "1.5" or an empty box is not.
    if (!ok) {
        dialogs().message(parent, QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다.").arg(edit->text()), Dialogs::Critical);
        edit->setFocus();
    }
    return ok;
}

} // namespace

// Builds the widgets first and hangs the signals on them at the end, so setting the starting
// values here triggers none of the handlers.
TfrmKyobobook::TfrmKyobobook(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("인터넷서점 신간도서 ISBN 추출"));

    Edit1 = named(new QLineEdit, QStringLiteral("Edit1"));
    Edit2 = named(new QLineEdit, QStringLiteral("Edit2"));
    Edit3 = named(new QLineEdit, QStringLiteral("Edit3"));
    Edit4 = named(new QLineEdit, QStringLiteral("Edit4"));
    RadioButton1 = named(new QRadioButton(QStringLiteral("국내도서")), QStringLiteral("RadioButton1"));
    RadioButton2 = named(new QRadioButton(QStringLiteral("해외도서")), QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Process 자동처리")), QStringLiteral("CheckBox1"));
    CheckBox2 = named(new QCheckBox(QStringLiteral("복본 isbn제거  ")), QStringLiteral("CheckBox2"));
    // Shown only while CheckBox1 is ticked, although its state is read by save() at any time.
    CheckBox2->hide();
    Button1 = button(QStringLiteral("Button1"), QStringLiteral("1.검   색"));

    auto *search = new QGridLayout;
    search->addWidget(new QLabel(QStringLiteral("카테고리 번호")), 0, 0);
    search->addWidget(Edit1, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("보여줄갯수")), 0, 2);
    search->addWidget(Edit2, 0, 3);
    search->addWidget(new QLabel(QStringLiteral("페이지")), 1, 0);
    auto *pages = new QHBoxLayout;
    pages->addWidget(Edit3);
    pages->addWidget(new QLabel(QStringLiteral("~")));
    pages->addWidget(Edit4);
    search->addLayout(pages, 1, 1);
    search->addWidget(RadioButton1, 1, 2);
    search->addWidget(RadioButton2, 1, 3);
    search->addWidget(CheckBox1, 2, 0, 1, 2);
    search->addWidget(CheckBox2, 2, 2);
    search->addWidget(Button1, 2, 3);

    auto *isbnGroup = new QGroupBox(QStringLiteral("[추출 isbn]"));
    Memo2 = named(new QPlainTextEdit, QStringLiteral("Memo2"));
    Label5 = named(new QLabel, QStringLiteral("Label5"));
    Label7 = named(new QLabel, QStringLiteral("Label7"));
    auto *isbnBox = new QVBoxLayout(isbnGroup);
    isbnBox->addWidget(Memo2, 1);
    auto *counts = new QHBoxLayout;
    counts->addWidget(new QLabel(QStringLiteral("추출isbn")));
    counts->addWidget(Label5);
    counts->addStretch();
    counts->addWidget(new QLabel(QStringLiteral("데이타크기")));
    counts->addWidget(Label7);
    isbnBox->addLayout(counts);

    Button2 = button(QStringLiteral("Button2"), QStringLiteral("2.파싱"));
    Button5 = button(QStringLiteral("Button5"), QStringLiteral("3.중복isbn제거"));
    Button6 = button(QStringLiteral("Button6"), QStringLiteral("4.복본isbn제거"));
    Button3 = button(QStringLiteral("Button3"), QStringLiteral("5.파일 저장"));
    Button4 = button(QStringLiteral("Button4"), QStringLiteral("6.Clear"));
    auto *steps = new QVBoxLayout;
    for (QPushButton *b : {Button2, Button5, Button6, Button3, Button4})
        steps->addWidget(b);
    steps->addStretch();

    m_listGroup = new QGroupBox(QStringLiteral("[카테고리 목록]"));
    Memo1 = named(new QPlainTextEdit, QStringLiteral("Memo1"));
    // Memo1 is the input of the automatic run only, so it stays disabled until CheckBox1 is
    // ticked.
    Memo1->setEnabled(false);
    Memo1->installEventFilter(this);
    Label11 = named(new QLabel, QStringLiteral("Label11"));
    auto *listBox = new QVBoxLayout(m_listGroup);
    listBox->addWidget(Memo1, 1);
    auto *listCount = new QHBoxLayout;
    listCount->addWidget(new QLabel(QStringLiteral("목록갯수")));
    listCount->addWidget(Label11);
    listCount->addStretch();
    listBox->addLayout(listCount);

    m_categoryGroup = new QGroupBox(QStringLiteral("국내인터넷서점카테고리"));
    auto *cats = new QGridLayout(m_categoryGroup);
    CheckBox4 = named(new QCheckBox(QStringLiteral("전체 선택")), QStringLiteral("CheckBox4"));
    cats->addWidget(CheckBox4, 0, 0);
    // Object names go on from CheckBox4, so the first category is CheckBox5. With n = 5 the
    // position is 1, row 0 and column 1, just right of the select-all box; n = 7 gives 3, the
    // start of row 1. m_categoryBoxes keeps the order of kyoboCategories(), which perCategoryRun
    // needs to match a box with its category.
    int n = 5;
    for (const KyoboCategory &c : kyoboCategories()) {
        auto *box = named(new QCheckBox(c.caption), QStringLiteral("CheckBox%1").arg(n));
        cats->addWidget(box, (n - 4) / 3, (n - 4) % 3);
        m_categoryBoxes << box;
        ++n;
    }
    m_categoryGroup->hide();

    kbnewbookDownBtn = button(QStringLiteral("kbnewbookDownBtn"), QStringLiteral("인터넷서점신간ISBN받기 "));
    Button7 = button(QStringLiteral("Button7"), QStringLiteral("인터넷서점카테고리별 신간ISBN추출"));
    CheckBox3 = named(new QCheckBox, QStringLiteral("CheckBox3"));
    Btndetailpageparsing = button(QStringLiteral("Btndetailpageparsing"), QStringLiteral("상세페이지파싱"));
    auto *runs = new QHBoxLayout;
    runs->addWidget(kbnewbookDownBtn);
    runs->addWidget(Button7);
    runs->addWidget(CheckBox3);
    runs->addWidget(Btndetailpageparsing);
    runs->addStretch();

    auto *statusGroup = new QGroupBox(QStringLiteral("진행상황"));
    Label14 = named(new QLabel, QStringLiteral("Label14"));
    (new QVBoxLayout(statusGroup))->addWidget(Label14);
    auto *combinedGroup = new QGroupBox(QStringLiteral("통합 추출isbn"));
    Memo5 = named(new QPlainTextEdit, QStringLiteral("Memo5"));
    (new QVBoxLayout(combinedGroup))->addWidget(Memo5);
    // Memo6 and Memo3 are never shown here and serve as stores: Memo6 takes the links to the
    // detail pages, Memo3 the addresses of the pages that were fetched.
    Memo6 = named(new QPlainTextEdit, QStringLiteral("Memo6"));
    Memo6->hide();
    Memo3 = named(new QPlainTextEdit, QStringLiteral("Memo3"));
    Memo3->hide();
    Gauge1 = named(new QProgressBar, QStringLiteral("Gauge1"));
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: red; }"));
    Gauge1->setValue(0);

    auto *middle = new QHBoxLayout;
    middle->addWidget(isbnGroup, 2);
    middle->addLayout(steps);
    middle->addWidget(m_listGroup, 1);
    middle->addWidget(m_categoryGroup, 2);
    middle->addWidget(combinedGroup, 1);

    auto *top = new QVBoxLayout(this);
    top->addLayout(search);
    top->addLayout(middle, 1);
    top->addLayout(runs);
    top->addWidget(statusGroup);
    top->addWidget(Gauge1);
    top->addWidget(Memo6);
    top->addWidget(Memo3);
    resize(1000, 600);

    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({Button1, Button2, Button3, Button4, Button5, Button6, Button7, kbnewbookDownBtn,
                             Btndetailpageparsing});

    connect(Memo2, &QPlainTextEdit::textChanged, this, [this] { Label5->setText(QString::number(isbnLines().size())); });
    // An empty document still has one block, so without the test for empty text the count would
    // show 1 for an empty list.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        Label11->setText(QString::number(Memo1->toPlainText().isEmpty() ? 0 : Memo1->document()->blockCount()));
    });
    // Switches between a single category typed in Edit1 and a list of them in Memo1. The enabling
    // has to come before setFocus, because a disabled widget does not take the focus.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        Button1->setText(on ? QStringLiteral("자동처리") : QStringLiteral("검색"));
        Memo1->setEnabled(on);
        Edit1->setEnabled(!on);
        CheckBox2->setVisible(on);
        (on ? static_cast<QWidget *>(Memo1) : Edit1)->setFocus();
    });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        m_categoryGroup->setVisible(on);
        m_listGroup->setVisible(!on);
    });
    // Listens to clicked, which only the user's action emits. Changing a single category box has
    // no effect on the select-all box.
    connect(CheckBox4, &QCheckBox::clicked, this, [this](bool on) {
        for (QCheckBox *b : m_categoryBoxes)
            b->setChecked(on);
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        // Memo5 gathers the ISBNs of all categories in an automatic run, so what an earlier run
        // left must go before the next one starts.
        Memo5->clear();
        if (CheckBox1->isChecked()) {
            autoProcessing();
        } else {
            status(QStringLiteral("카테고리 isbn 검색중....."));
            if (!searching(Edit1->text().trimmed()) && !m_lastError.isEmpty())
                dialogs().message(this, m_lastError, Dialogs::Critical);
        }
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        parse();
        if (isbnLines().isEmpty())
            showMessage(QStringLiteral("추출된 isbn이 없습니다."), this);
    });
    connect(Button5, &QPushButton::clicked, this, [this] { dupCheck(); blankDelete(); });
    // matchCheck only empties the lines of held ISBNs, and blankDelete then removes them. After a
    // failed check the old list is back in place and is left as it was.
    connect(Button6, &QPushButton::clicked, this, [this] {
        if (matchCheck())
            blankDelete();
    });
    connect(Button3, &QPushButton::clicked, this, &TfrmKyobobook::save);
    connect(Button4, &QPushButton::clicked, this, &TfrmKyobobook::clearAll);
    connect(kbnewbookDownBtn, &QPushButton::clicked, this, &TfrmKyobobook::newProductRun);
    connect(Button7, &QPushButton::clicked, this, &TfrmKyobobook::perCategoryRun);
    connect(Btndetailpageparsing, &QPushButton::clicked, this, &TfrmKyobobook::detailRun);
}

// The worker is a child of the window, and Qt does not allow a QThread to be destroyed while it
// runs. It is therefore stopped and waited for here, before the base class deletes the children;
// m_closing is set first so that no new fetch begins.
TfrmKyobobook::~TfrmKyobobook()
{
    m_closing = true;
    if (m_worker)
        m_worker->stopAndWait();
}

// Each show event brings back the list panel, whichever of the two was visible before.
void TfrmKyobobook::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_categoryGroup->hide();
    m_listGroup->show();
}

bool TfrmKyobobook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+A goes on to the normal handling.
        // Returning true ends the event here.
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            Memo1->selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmKyobobook::busy() const { return m_busy->isBusy(); }

// Splitting an empty text would give one empty string, so an empty memo is answered with no lines.
// Blank lines inside the list do count: "a\n\nb" gives 3 until blankDelete has run.
QStringList TfrmKyobobook::isbnLines() const
{
    const QString text = Memo2->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Replacing the text fires textChanged, which brings the count in Label5 up to date, so the
// cleaning steps need not do it.
void TfrmKyobobook::setIsbnLines(const QStringList &lines) { Memo2->setPlainText(lines.join(u'\n')); }

// Painted at once because the parsing and cleaning steps run on the UI thread without a return to
// the event loop; their messages would otherwise not be seen.
void TfrmKyobobook::status(const QString &text)
{
    Label14->setText(text);
    Label14->repaint();
}

// One word with three uses: part of the search address, part of the saved file's name, and the
// choice of extraction in parse().
QString TfrmKyobobook::mallWord() const { return RadioButton2->isChecked() ? QStringLiteral("ENG") : QStringLiteral("KOR"); }

void TfrmKyobobook::holdInputs(bool hold)
{
    for (QWidget *w : std::initializer_list<QWidget *>{CheckBox1, CheckBox2, Edit1, Edit2, Edit3, Edit4, RadioButton1,
                                                       RadioButton2})
        w->setEnabled(!hold);
    // Holding also ticks CheckBox2, and releasing does not restore its former state. On release
    // the loop above has enabled Edit1 as well, which must stay locked while CheckBox1 is on, so
    // it is set once more.
    if (hold)
        CheckBox2->setChecked(true);
    else
        Edit1->setEnabled(!CheckBox1->isChecked());
}

// Fetches the addresses on a worker thread and returns only when that has ended, while the window
// goes on painting and reacting. Page texts are appended to m_pageText, so the caller must empty
// it beforehand. True means that every page came; false means a failure, with its text in
// m_lastError, or that the window is closing or gone, when m_lastError may be empty or out of
// reach.
bool TfrmKyobobook::fetchPages(const QStringList &addresses, bool newProducts)
{
    m_lastError.clear();
    // An empty address list counts as success without a fetch, which is what a first page greater
    // than the last one leads to.
    if (addresses.isEmpty() || m_closing)
        return !m_closing;
    QPointer<TfrmKyobobook> self(this);
    auto *worker = new KyoboPageListWorker(addresses, this);
    m_worker = worker;
    QEventLoop loop;
    // The window is the context object, so this runs in the window's thread and may touch widgets.
    // The size shown is that of the latest page for new-product lists and the running total for a
    // category search.
    connect(worker, &KyoboPageListWorker::pageFetched, this,
            [this, newProducts](int index, const QString &address, const QString &body) {
                Memo3->appendPlainText(address);
                m_pageText += body;
                if (newProducts) {
                    Gauge1->setValue(index + 1);
                    Label7->setText(QString::number(body.size()));
                } else {
                    Label7->setText(QString::number(m_pageText.size()));
                }
                Label7->repaint();
            });
    connect(worker, &TFormWorkerThread::failed, this,
            [this](const QString &page, const QString &reason) { m_lastError = page + QStringLiteral("\n\n") + reason; });
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    // If the window is destroyed during the wait, this ends the loop, so the function can return
    // and not wait for a worker that has gone with it.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    m_busy->track(worker);
    worker->start();
    if (!worker->isFinished())
        loop.exec();
    // Must come before any use of a member: the event loop above may have run the destructor, and
    // self is then null.
    if (!self)
        return false;
    // Cleared before the worker is released, so the destructor can't try to stop a thread that has
    // already ended.
    m_worker = nullptr;
    worker->deleteLater();
    if (m_busy->closing() || m_closing)
        return false;
    return m_lastError.isEmpty();
}

bool TfrmKyobobook::searching(const QString &category)
{
    // The category is written back to Edit1 because save() takes the file name's category from
    // there; an automatic run passes in each line of Memo1 this way.
    Edit1->setText(category);
    const QString cat = category.trimmed();
    m_pageText.clear();
    Memo2->clear();
    // Has to follow Memo2's clear, whose textChanged handler writes "0" into this label; the other
    // order would leave the 0 standing.
    Label5->clear();
    Label7->clear();
    m_lastError.clear();
    const std::pair<QLineEdit *, QString> required[] = {
        {Edit1, QStringLiteral("카테고리번호를 입력하세요.")},
        {Edit2, QStringLiteral("보여줄 갯수를 입력하세요.")},
        {Edit3, QStringLiteral("시작페이지를 입력하세요.")},
        {Edit4, QStringLiteral("종료페이지를 입력하세요.")},
    };
    for (const auto &[edit, text] : required)
        if (edit->text().trimmed().isEmpty()) {
            showMessage(text, this);
            edit->setFocus();
            return false;
        }
    int perPage = 0, first = 0, last = 0;
    // The checks stop at the first box that holds no number, so the user gets one message and the
    // focus lands in that box.
    if (!numberOf(this, Edit2, &perPage) || !numberOf(this, Edit3, &first) || !numberOf(this, Edit4, &last))
        return false;
    const QString base = webSourceBase(QStringLiteral("KYOBO"));
    QStringList addresses;
    // Turns page numbers into offsets of the first item. With 20 per page and pages 1 to 3 the
    // offsets are 0, 20 and 40.
    for (int p = first; p <= last; ++p)
        addresses << kyoboCategorySearchAddress(base, cat, mallWord(), (p - 1) * perPage, perPage);
    WindowBusy::Scope hold(*m_busy);
    return fetchPages(addresses, false);
}

// Fetches a fixed number of pages for one code, with one gauge step for each. Old text and results
// go first, so parse() afterwards sees this code's pages only.
bool TfrmKyobobook::newProductList(const QString &code)
{
    m_pageText.clear();
    Memo2->clear();
    Label5->clear();
    Label7->clear();
    Gauge1->setRange(0, kKyoboNewProductPages);
    Gauge1->setValue(0);
    const QString base = webSourceBase(QStringLiteral("KYOBO"));
    QStringList addresses;
    for (int p = 1; p <= kKyoboNewProductPages; ++p)
        addresses << kyoboNewProductAddress(base, code, p);
    return fetchPages(addresses, true);
}

// Works on the gathered text and leaves it in place, so it can be repeated. Only the "KOR" branch
// fills Memo6; in the other case Memo6 keeps what it had.
void TfrmKyobobook::parse()
{
    Memo2->clear();
    if (mallWord() == QLatin1String("KOR")) {
        setIsbnLines(ExtractBarcodeIsbns(m_pageText));
        Memo6->setPlainText(ExtractKyoboDetailLinks(m_pageText).join(u'\n'));
    } else {
        setIsbnLines(ExtractGoProductIsbns(m_pageText));
    }
}

void TfrmKyobobook::dupCheck() { setIsbnLines(DupCheck(isbnLines())); }

void TfrmKyobobook::blankDelete() { setIsbnLines(BlankDelete(isbnLines())); }

// Asks the database which of the listed ISBNs are held and empties their lines in Memo2. The
// result tells the caller whether the list can be used further.
bool TfrmKyobobook::matchCheck()
{
    const QString before = Memo2->toPlainText();
    QStringList lines = isbnLines();
    try {
        HeldIsbnCheck::run(mainConnection(), lines, [&](const QList<int> &held) {
            // The lines are emptied, not removed, because the positions in held refer to the list
            // as it was passed in; removing one would shift all that follow it.
            for (int i : held)
                lines[i].clear();
            setIsbnLines(lines);
            Memo2->repaint();
        });
    } catch (const std::exception &e) {
        // Puts the full list back, since some lines may have been emptied before the error and a
        // half-checked list would look like a finished one.
        Memo2->setPlainText(before);
        const auto *sql = dynamic_cast<const SqlError *>(&e);
        dialogs().message(this, sql ? sql->message() : QString::fromUtf8(e.what()), Dialogs::Critical);
        return false;
    }
    return true;
}

void TfrmKyobobook::clearAll()
{
    Memo2->clear();
    Label5->clear();
    Label7->clear();
    m_pageText.clear();
}

// Does nothing when Memo5 is empty, so no empty file appears. A FileError is left to the caller,
// and both callers catch it.
void TfrmKyobobook::saveCombinedList(const QString &prefix)
{
    if (Memo5->toPlainText().isEmpty())
        return;
    const QString path = besideProgram(prefix + today() + QStringLiteral(".txt"));
    writeIsbnList(path, Memo5->toPlainText().split(u'\n'));
}

// In automatic mode the name is made from the search fields and the file goes beside the program
// without a question; otherwise the user picks the path and confirms before an existing file is
// replaced.
void TfrmKyobobook::save()
{
    const QString held = CheckBox2->isChecked() ? QStringLiteral("복본제거yes") : QStringLiteral("복본제거no");
    QString path;
    if (CheckBox1->isChecked()) {
        QString error;
        const QString name = categoryListFileName(mallWord(), held, Edit1->text().trimmed(), Edit2->text(),
                                                  Edit3->text(), Edit4->text(), &error);
        if (name.isEmpty()) {
            dialogs().message(this, error, Dialogs::Critical);
            return;
        }
        path = besideProgram(name);
    } else {
        path = dialogs().saveFile(this, QString(), QStringLiteral("인터넷서점 신간isbn.txt"), kFilter);
        if (path.isEmpty())
            return;
        if (QFileInfo::exists(path) && !askYesNo(kExists, this))
            return;
    }
    try {
        if (!isbnLines().isEmpty())
            writeIsbnList(path, isbnLines());
        // During an automatic run this is reached for each category, with Memo5 as filled so far.
        // The end of that run writes the complete list under a different prefix.
        saveCombinedList(QStringLiteral("인터넷서점_통합카테고리isbn"));
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Critical);
    }
}

// Stays silent while the window is closing, because a fetch that was cut short by the close also
// returns false.
void TfrmKyobobook::runFailed(const QString &where)
{
    if (m_closing || m_busy->closing())
        return;
    dialogs().message(this, where + QStringLiteral("\n\n") + m_lastError, Dialogs::Warning);
}

// Takes each line of Memo1 as a category and does search, parsing, cleaning and saving for it
// before the next. The first category that can't be fetched or checked against the holdings ends
// the loop. runEnded is emitted after a stopped run too, but not when the window is gone.
void TfrmKyobobook::autoProcessing()
{
    WindowBusy::Scope hold(*m_busy);
    QPointer<TfrmKyobobook> self(this);
    const QStringList lines = Memo1->toPlainText().isEmpty() ? QStringList() : Memo1->toPlainText().split(u'\n');
    // The maximum is at least 1, because a range of 0 to 0 would turn the bar into a busy
    // indicator when the list is empty.
    Gauge1->setRange(0, std::max<int>(lines.size(), 1));
    Gauge1->setValue(0);
    bool failed = false;
    for (int i = 0; i < lines.size() && !failed; ++i) {
        const QString line = lines.at(i);
        // Selects the line being worked on, so the user can follow the run's place in the list.
        const QTextBlock block = Memo1->document()->findBlockByNumber(i);
        QTextCursor c(block);
        c.select(QTextCursor::LineUnderCursor);
        Memo1->setTextCursor(c);
        status(QStringLiteral("카테고리 isbn 검색중....."));
        if (!searching(line)) {
            if (!self)
                return;
            if (!m_lastError.isEmpty()) // a field's own message was shown already otherwise
                runFailed(QStringLiteral("카테고리 ") + line.trimmed());
            failed = true;
            break;
        }
        status(QStringLiteral("카테고리 html 파싱중....."));
        parse();
        status(QStringLiteral("카테고리 isbn 중복제거중....."));
        dupCheck();
        if (CheckBox2->isChecked()) {
            status(QStringLiteral("카테고리 isbn 복본제거중....."));
            if (!matchCheck()) {
                failed = true;
                break;
            }
        }
        status(QStringLiteral("공백 라인 제거중....."));
        blankDelete();
        // Checked first because appending an empty text would add a blank line to the combined
        // list.
        if (!isbnLines().isEmpty())
            Memo5->appendPlainText(isbnLines().join(u'\n'));
        status(QStringLiteral("카테고리 isbn 파일저장중....."));
        // Must come before clearAll(), which empties the memo that is saved here. Memo5 is not
        // touched by that, so the combined list keeps growing.
        save();
        status(QStringLiteral("카테고리 임시저장소 삭제중....."));
        clearAll();
        Gauge1->setValue(i + 1);
    }
    if (!self)
        return;
    try {
        if (!failed) // a run that stopped leaves the combined list unsaved
            saveCombinedList(QStringLiteral("교보문고_통합카테고리isbn"));
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Critical);
    }
    status(QStringLiteral("카테고리 isbn 작업완료...."));
    emit runEnded();
}

// Fetches and cleans the general new-book list but writes no file: the result stays in Memo2, and
// the last step's message asks the user to save it with the fifth button.
void TfrmKyobobook::newProductRun()
{
    WindowBusy::Scope scope(*m_busy);
    QPointer<TfrmKyobobook> self(this);
    holdInputs(true);
    status(QString());
    status(QStringLiteral(" 신간 isbn 추출중...."));
    if (newProductList(QString())) {
        status(dots(8) + QStringLiteral(" 신간 html 파싱중......"));
        parse();
        status(dots(24) + QStringLiteral(" 신간 isbn 중복제거중......"));
        dupCheck();
        status(dots(61) + QStringLiteral("공백 라인 제거중..."));
        blankDelete();
        // The else branch asks self first, because newProductList also returns false when the
        // window was destroyed during the wait.
        status(dots(76) + QStringLiteral(" 5.파일저장을 클릭하여 저장하세요.."));
    } else if (self) {
        runFailed(QStringLiteral("신간 목록"));
    }
    if (!self)
        return;
    status(dots(102) + QStringLiteral("신간받기 작업완료 ^__^ 수고~"));
    holdInputs(false);
    emit runEnded();
}

// Goes through the ticked categories and makes one list file for each. A failed fetch, a failed
// write or a "no" to overwriting ends the run, while files written before that stay.
void TfrmKyobobook::perCategoryRun()
{
    WindowBusy::Scope scope(*m_busy);
    QPointer<TfrmKyobobook> self(this);
    holdInputs(true);
    status(QString());
    const QList<KyoboCategory> &table = kyoboCategories();
    for (int i = 0; i < table.size(); ++i) {
        // Box i stands for table entry i, since the constructor made the boxes from the same list
        // in the same order.
        if (!m_categoryBoxes.at(i)->isChecked())
            continue;
        const KyoboCategory &c = table.at(i);
        status(QStringLiteral("인터넷서점 카테고리 신간 isbn 추출중...."));
        if (!newProductList(c.code)) {
            if (self)
                runFailed(QStringLiteral("카테고리 ") + c.caption);
            break;
        }
        status(dots(8) + QStringLiteral("인터넷서점 카테고리 신간 html 파싱중......"));
        parse();
        status(dots(24) + QStringLiteral("인터넷서점 카테고리 신간 isbn 중복제거중......"));
        dupCheck();
        status(dots(61) + QStringLiteral("공백 라인 제거중..."));
        blankDelete();
        status(dots(76) + QStringLiteral("인터넷서점 카테고리 신간 파일 저장중..."));
        const QString stem = QStringLiteral("인터넷서점카테고리_") + c.fileWord + QStringLiteral("_신간_") + today() + u'_';
        QString path;
        bool stop = false;
        // In automatic mode the file gets ".txt" and is written without a question. In the other
        // mode a cancelled dialog leaves the path empty, so this category is not saved but the run
        // goes on to the next.
        if (CheckBox1->isChecked()) {
            path = besideProgram(stem + QStringLiteral(".txt"));
        } else {
            path = dialogs().saveFile(this, QString(), stem, kFilter);
            if (!path.isEmpty() && QFileInfo::exists(path) && !askYesNo(kExists, this))
                stop = true;
        }
        if (stop)
            break;
        if (isbnLines().isEmpty()) {
            Memo2->appendPlainText(QStringLiteral("추출한 isbn이 없습니다."));
        } else if (!path.isEmpty()) {
            try {
                writeIsbnList(path, isbnLines());
            } catch (const FileError &e) {
                // runFailed takes its reason from m_lastError, so the file error is stored there
                // to be shown in the same form as a failed fetch.
                m_lastError = e.message();
                runFailed(QStringLiteral("카테고리 ") + c.caption);
                break;
            }
        }
        status(dots(57) + QStringLiteral("임시저장소 비우는중..."));
        clearAll();
    }
    if (!self)
        return;
    status(dots(102) + QStringLiteral("인터넷 신간받기 작업완료 ^__^ 수고~"));
    holdInputs(false);
    emit runEnded();
}

// Keeps only the links to the detail pages, in Memo6. No ISBNs are extracted and Memo2 stays empty
// after the fetch has cleared it.
void TfrmKyobobook::detailRun()
{
    WindowBusy::Scope scope(*m_busy);
    QPointer<TfrmKyobobook> self(this);
    holdInputs(true);
    status(QStringLiteral(" 신간 isbn 추출중...."));
    if (newProductList(QString())) {
        status(dots(8) + QStringLiteral(" 신간 html 파싱중......"));
        const QStringList links = ExtractKyoboDetailLinks(m_pageText);
        status(dots(24) + QStringLiteral(" 신간 isbn 중복제거중......"));
        QStringList kept;
        QSet<QString> seen;
        // Links are compared without surrounding spaces, and the first one met is kept as it was
        // written, in page order: "a", " a", "b" becomes "a", "b".
        for (const QString &l : links)
            if (!seen.contains(l.trimmed())) {
                seen.insert(l.trimmed());
                kept << l;
            }
        Memo6->setPlainText(kept.join(u'\n'));
    } else if (self) {
        runFailed(QStringLiteral("신간 목록"));
    }
    if (!self)
        return;
    status(dots(102) + QStringLiteral("교보신간받기 작업완료 ^__^ 수고~"));
    holdInputs(false);
    emit runEnded();
}

} // namespace mossbank
