/*
 * Fetches covers, contents, introductions and reviews of books by ISBN from web sites and writes
 * them as files named after the ISBN. The window takes the ISBNs from a memo on the first page or
 * a grid on the second, checks the chosen folders and copies the choices into the settings of a
 * run. The run works through the entries in order, asks the domestic store or the foreign sites,
 * and hands the results to m_files and, in a grid run, to the row. Window and run share one
 * WindowBusy, which locks the inputs, carries the stop request and signals the end. On that signal
 * the window drops the finished run, which must happen before another can start.
 */
#include "harvest/book_text_window.h"

#include "core/isbn.h"
#include "harvest/model/cover_image_fetch.h"
#include "marclist/marc_file_actions.h"
#include "platform/decode_page.h"
#include "platform/http_client.h"
#include "platform/safe_file.h"
#include "platform/web_sources.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/load_excel_to_grid.h"
#include "platform/widgets/window_busy.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>

namespace mossbank {

namespace {

// buildPage fills m_rows by position in this array, while checkKinds, start and chooseFolder look
// rows up by int(kind). The order here must therefore equal the numeric order of the enum.
constexpr BookTextKind kKinds[] = {BookTextKind::Cover, BookTextKind::Contents, BookTextKind::Introduction,
                                   BookTextKind::Review};

// The numbers follow the header texts set in buildPage, and loadWorkbook clears the same columns 5
// to 8. Moving a column means changing all three places.
int gridColumn(BookTextKind kind)
{
    switch (kind) {
    case BookTextKind::Cover: return 5;
    case BookTextKind::Contents: return 6;
    case BookTextKind::Introduction: return 7;
    case BookTextKind::Review: return 8;
    }
    return 5;
}

// checkKinds shows this text for the first ticked kind whose folder fails the test. The empty
// string after the switch is reached only by a value outside the four kinds.
QString missingFolderText(BookTextKind kind)
{
    switch (kind) {
    case BookTextKind::Cover: return QStringLiteral("이미지를 저장할 폴더를 지정해야합니다.");
    case BookTextKind::Contents: return QStringLiteral("목차를 저장할 폴더를 지정해야합니다.");
    case BookTextKind::Introduction: return QStringLiteral("책소개를 저장할 폴더를 지정해야합니다.");
    case BookTextKind::Review: return QStringLiteral("출판사서평을 저장할 폴더를 지정해야합니다.");
    }
    return QString();
}

// A folder a run can write into: there, a folder, writable.
bool usableFolder(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    // The path is trimmed here just as in start and fileIn, so the folder tested is the folder
    // written to.
    const QFileInfo info(path.trimmed());
    return info.isDir() && info.isWritable();
}

// filePath puts in a separator where the folder lacks one, so "D:/txt" and "D:/txt/" give the same
// file. It does not strip "..", so the name must come from an entry that passed the fetchable
// test.
QString fileIn(const QString &folder, const QString &name)
{
    return QDir(folder.trimmed()).filePath(name);
}

} // namespace

// ---- the run ----

struct BookTextThread::Entry {
    // The state of one entry, made anew in processing, so neither a failed page nor a WorldCat
    // record carries over to the next book.
    BookTextEntry entry;
    // Zero means that the entry has no grid row, as in a run from the memo.
    quint64 rowId = 0;
    HttpClient client;
    bool pageFailed = false;
    // Tells "not asked yet" from "asked and nothing found", which an empty worldcat string alone
    // could not do.
    bool worldcatTried = false;
    QString worldcat; // the record page, "" when there is none
};

// The settings are the run's own copy, so nothing typed in the window later can reach it. The grid
// is null for a run from the memo, and the row updates are then skipped.
BookTextThread::BookTextThread(TfrmKyoboExtIndex &window, WindowBusy &busy, BookTextRunSettings settings, Grid *grid)
    : TSyncBatchThread(busy), m_window(window), m_settings(std::move(settings)), m_grid(grid)
{
    // The sites are read once for the run, as the folders and the encoding are.
    m_kyobo = webSourceBase(QStringLiteral("KYOBO"));
    m_kyoboImage = webSourceBase(QStringLiteral("KYOBO_IMAGE"));
    m_bookshop = webSourceBase(QStringLiteral("BOOKSHOP"));
    m_worldcat = webSourceBase(QStringLiteral("WORLDCAT"));
    m_amazon = webSourceBase(QStringLiteral("AMAZON_US"));
    m_amazonImage = webSourceBase(QStringLiteral("AMAZON_US_IMAGE"));
}

void BookTextThread::RealProcess()
{
    m_notRead.clear();
    m_substitutions = 0;
    m_fileError.clear();
    const int total = int(m_settings.items.size());
    try {
        for (int i = 0; i < total; ++i) {
            processing(m_settings.items.at(i));
            // Tested before the gauge moves, so an entry cut short by a stop is not counted as
            // done.
            if (busy().stopRequested())
                break;
            m_window.Gauge1->setValue(i + 1);
            if (step(i + 1, total))
                break;
        }
        // What was fetched is put in place also when the run was stopped.
        m_files.commit();
    } catch (const FileError &e) {
        // A file that cannot be written stops the run; what was written before stays.
        m_fileError = e.message();
        // The commit gets a try of its own because it may be the very call that failed. A second
        // failure is dropped, and m_fileError keeps the first message for EndProcess.
        try {
            m_files.commit();
        } catch (const FileError &) {
        }
    }
}

// Sorts an entry into one of three ways: a blank line is passed over silently, text that is no
// usable ISBN is listed as typed, and the rest is fetched. The list ends up in the closing
// message.
void BookTextThread::processing(const BookTextRunSettings::Item &item)
{
    Entry e;
    e.entry = BookTextExtractor::entry(item.typed);
    e.rowId = item.rowId;
    if (e.entry.blank)
        return;
    if (!e.entry.fetchable) {
        // Only an ISBN may go into an address and a file name ("../x" would write elsewhere).
        m_notRead << item.typed.trimmed();
        return;
    }
    if (m_settings.foreign)
        foreign(e);
    else
        domestic(e);
    // An entry is listed once however many of its pages failed, and also when some of its texts
    // were saved. After a stop nothing is added, since a request broken off says nothing about the
    // book.
    if (e.pageFailed && !busy().stopRequested())
        m_notRead << e.entry.written;
}

HttpReply BookTextThread::page(Entry &e, const QString &url)
{
    // The domestic store answers its pages itself; the foreign sites send the client on.
    HttpReply reply = request(e.client, HttpRequest{url, m_settings.foreign, {}});
    // The flag is only raised here and never lowered, so a later page that succeeds does not hide
    // an earlier failure.
    if (!reply.ok())
        e.pageFailed = true;
    return reply;
}

// One product page serves all three texts. The cover has an address built from the ISBN alone, but
// it is asked for only after the product page has answered.
void BookTextThread::domestic(Entry &e)
{
    const HttpReply reply = page(e, BookTextExtractor::kyoboProductAddress(m_kyobo, e.entry.isbn13));
    if (!reply.ok())
        return; // the store does not know the book (or did not answer): listed, nothing more asked
    const QString text = DecodePage(reply.body, reply.contentType).text;
    for (BookTextKind kind : {BookTextKind::Contents, BookTextKind::Introduction, BookTextKind::Review})
        if (m_settings.wanted[int(kind)])
            saveText(e, kind, BookTextExtractor::kyoboText(text, kind));
    if (m_settings.wanted[int(BookTextKind::Cover)] && !busy().stopRequested())
        fetchCover(e, BookTextExtractor::kyoboCoverAddress(m_kyoboImage, e.entry.isbn13));
}

// Looks for each wanted text on the bookshop page first and falls back to the WorldCat record for
// the kinds missing there. The cover comes last because its source depends on what the loop found.
void BookTextThread::foreign(Entry &e)
{
    const HttpReply reply = page(e, BookTextExtractor::bookshopSearchAddress(m_bookshop, e.entry.isbn13));
    if (!reply.ok())
        return;
    const QString b = DecodePage(reply.body, reply.contentType).text;
    // Becomes true only when the introduction is wanted and the bookshop page has it. The cover is
    // then the bookshop's jacket; otherwise it is looked up on the Amazon product page by ISBN-10.
    bool synopsis = false;
    for (BookTextKind kind : {BookTextKind::Introduction, BookTextKind::Contents, BookTextKind::Review}) {
        if (!m_settings.wanted[int(kind)] || busy().stopRequested())
            continue;
        if (BookTextExtractor::bookshopHas(b, kind)) {
            if (kind == BookTextKind::Introduction)
                synopsis = true;
            saveText(e, kind, BookTextExtractor::bookshopText(b, kind));
            continue;
        }
        if (!e.worldcatTried) {
            // One record per entry, whichever kinds fall back to it.
            e.worldcatTried = true;
            // Two steps: the search page yields a path, and the record page is read from the
            // site's base address plus that path. Without a path or an answer e.worldcat stays
            // empty, and the remaining kinds find nothing there without asking again.
            const HttpReply search = page(e, BookTextExtractor::worldcatSearchAddress(m_worldcat, e.entry.isbn13));
            const QString path = search.ok() ? BookTextExtractor::worldcatRecordPath(DecodePage(search.body, search.contentType).text)
                                             : QString();
            if (!path.isEmpty()) {
                const HttpReply record = page(e, m_worldcat + path);
                if (record.ok())
                    e.worldcat = DecodePage(record.body, record.contentType).text;
            }
        }
        if (!e.worldcat.isEmpty())
            saveText(e, kind, BookTextExtractor::worldcatText(e.worldcat, kind));
    }
    if (!m_settings.wanted[int(BookTextKind::Cover)] || busy().stopRequested())
        return;
    if (synopsis) {
        fetchCover(e, BookTextExtractor::bookshopJacketAddress(m_bookshop, e.entry.isbn13));
        return;
    }
    // A 979 ISBN has no ten-character form: any ISBN-10 made of it names another book.
    const QString isbn10 = Isbn13To10(e.entry.isbn13);
    // Both an empty result and "0" count as having no ISBN-10; the entry then gets no cover and
    // Amazon is not asked. A 978 number such as 9780306406157 converts to 0306406152.
    if (isbn10.isEmpty() || isbn10 == QLatin1String("0"))
        return;
    const HttpReply product = page(e, BookTextExtractor::amazonProductAddress(m_amazon, isbn10));
    if (!product.ok())
        return;
    const QString image =
        BookTextExtractor::amazonImageAddress(DecodePage(product.body, product.contentType).text, m_amazonImage);
    if (!image.isEmpty())
        fetchCover(e, image);
}

// Puts a text into the grid and into a file. An empty text does neither, so a file from an earlier
// run is not overwritten with nothing.
void BookTextThread::saveText(Entry &e, BookTextKind kind, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || busy().stopRequested())
        return;
    if (m_grid && e.rowId) {
        // The row is looked up by its id at the moment of writing, so the text goes to the right
        // book even if the row number has changed. Row 0 is the header, hence the test for more
        // than zero.
        const int row = m_grid->rowOfId(e.rowId);
        if (row > 0)
            m_grid->setCell(gridColumn(kind), row, trimmed);
    }
    // Summed over all files of the run, so a character replaced in both contents and review counts
    // twice in the closing message.
    qsizetype subs = 0;
    const QByteArray bytes = BookTextExtractor::encodeText(trimmed, m_settings.encoding, &subs);
    m_substitutions += subs;
    // The name is the entry plus the extension, such as "9780306406157.txt". The kind is not part
    // of it; the texts of one book are told apart by their folders.
    m_files.write(fileIn(m_settings.folders[int(kind)], e.entry.written + QLatin1Char('.') + m_settings.extension), bytes);
}

void BookTextThread::fetchCover(Entry &e, const QString &url)
{
    // Goes past page() on purpose of the flag: a cover that cannot be had does not put the entry
    // on the list of unread ones.
    const HttpReply reply = request(e.client, HttpRequest{url, m_settings.foreign, {}});
    // Only an image replaces the file: an error page or an empty answer leaves a good cover as it was.
    if (busy().stopRequested() || !CoverImageFetch::notAnImage(reply).isEmpty())
        return;
    // The bytes are stored as received and the name ends in ".jpg"; the extension chosen in the
    // window applies to the texts only.
    m_files.write(fileIn(m_settings.folders[int(BookTextKind::Cover)], e.entry.written + QStringLiteral(".jpg")),
                        reply.body);
    // The mark "o" is set after the write, so a write that throws leaves the cell unmarked.
    if (m_grid && e.rowId) {
        const int row = m_grid->rowOfId(e.rowId);
        if (row > 0)
            m_grid->setCell(gridColumn(BookTextKind::Cover), row, QStringLiteral("o"));
    }
}

void BookTextThread::EndProcess()
{
    // While the window is closing no message box may open on it.
    if (closing())
        return;
    // A file error takes the place of the completion message, so the counts of unread entries and
    // replaced characters are not shown then.
    if (!m_fileError.isEmpty()) {
        dialogs().message(&m_window, QStringLiteral("파일을 쓰지 못해 작업을 멈췄습니다.\n") + m_fileError, Dialogs::Critical);
        return;
    }
    ImgdownOK();
}

// The two extra paragraphs appear only when there is something to tell; a run without unread
// entries or replaced characters shows the first line alone.
void BookTextThread::ImgdownOK()
{
    QString text = QStringLiteral("다운로드 완료");
    if (!m_notRead.isEmpty())
        text += QStringLiteral("\n\n읽지 못한 항목 %1건: %2").arg(m_notRead.size()).arg(m_notRead.join(QStringLiteral(", ")));
    if (m_substitutions > 0)
        text += QStringLiteral("\n\nANSI(CP949)에 없는 글자 %1자를 \"?\"로 저장했습니다.").arg(m_substitutions);
    dialogs().message(&m_window, text);
}

// ---- the window ----

namespace {

// The parent owns the button, so the returned pointer must not be deleted by the caller.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, const QRect &at)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(at);
    return b;
}

} // namespace

// Builds one page and fills the members that belong to it: m_rows, m_encodings and the extension
// box, then the memo and its button for page 0 or the grid and its buttons for page 1. The widget
// has no parent until addTab takes it over.
QWidget *TfrmKyoboExtIndex::buildPage(int page)
{
    auto *w = new QWidget;
    w->setObjectName(page == 0 ? QStringLiteral("AdvOfficePage1") : QStringLiteral("AdvOfficePage2"));
    // Names per kind: cover, contents, introduction, review.
    struct Names {
        const char *box, *edit, *button;
    };
    // The second index follows kKinds. On the second page the numbers run 5, 8, 7, 6, so a name
    // cannot be worked out from the position and has to be looked up.
    static const Names names[2][4] = {
        {{"CB_savefolder1", "Edit1", "Button6"}, {"CB_savefolder2", "Edit2", "Button7"},
         {"CB_savefolder3", "Edit3", "Button8"}, {"CB_savefolder4", "Edit4", "Button9"}},
        {{"CB_savefolder5", "Edit5", "Button13"}, {"CB_savefolder8", "Edit8", "Button14"},
         {"CB_savefolder7", "Edit7", "Button15"}, {"CB_savefolder6", "Edit6", "Button16"}}};
    static const char *captions[4] = {"이미지저장", "목차저장", "책소개저장", "서평저장"};

    const int x0 = page == 0 ? 470 : 820;
    const int boxWidth = page == 0 ? 740 : 390;
    auto *folders = new QGroupBox(QStringLiteral("저장할 폴더"), w);
    folders->setGeometry(x0, 8, boxWidth, 170);
    for (int k = 0; k < 4; ++k) {
        KindRow &row = m_rows[page][k];
        // The four rows start at 24, 58, 92 and 126; the last field ends at 152, inside the
        // group's height of 170.
        const int y = 24 + k * 34;
        row.box = new QCheckBox(folders);
        row.box->setObjectName(QString::fromLatin1(names[page][k].box));
        row.box->setGeometry(10, y + 4, 20, 20);
        row.folder = new QLineEdit(folders);
        row.folder->setObjectName(QString::fromLatin1(names[page][k].edit));
        row.folder->setGeometry(34, y, boxWidth - 150, 26);
        row.button = button(folders, QString::fromLatin1(names[page][k].button), QString::fromUtf8(captions[k]),
                            QRect(boxWidth - 108, y, 98, 26));
        if (kKinds[k] == BookTextKind::Review)
            row.button->setToolTip(QStringLiteral("출판사서평"));
        // The box starts unticked, so its folder field and button start disabled to match; toggled
        // fires only on a change.
        row.folder->setEnabled(false);
        row.button->setEnabled(false);
        // The row is captured by value: the lambda holds its own copies of the widget pointers and
        // does not depend on the local reference.
        connect(row.box, &QCheckBox::toggled, this, [row](bool on) {
            row.folder->setEnabled(on);
            row.button->setEnabled(on);
        });
        const BookTextKind kind = kKinds[k];
        connect(row.button, &QPushButton::clicked, this, [this, page, kind] { chooseFolder(page, kind); });
    }

    auto *encoding = new QGroupBox(page == 0 ? QStringLiteral("다운로드 파일 - 저장할 파일 타입선택")
                                             : QStringLiteral("다운로드 파일- 저장 파일 타입선택"),
                                   w);
    encoding->setObjectName(page == 0 ? QStringLiteral("RadioGroup1") : QStringLiteral("RadioGroup2"));
    encoding->setGeometry(x0, 186, boxWidth, 60);
    m_encodings[page] = new QButtonGroup(encoding);
    const QStringList items{QStringLiteral("ANSI(default)"), QStringLiteral("UNICODE"), QStringLiteral("UTF-8")};
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items.at(i), encoding);
        r->setGeometry(12 + i * 124, 26, 118, 22);
        // The id is cast straight to BookTextEncoding in start, so the order of these items must
        // follow that enum.
        m_encodings[page]->addButton(r, i);
    }
    m_encodings[page]->button(0)->setChecked(true);

    auto *extLabel = new QLabel(QStringLiteral("저장파일확장자선택"), w);
    extLabel->setGeometry(x0, 258, 130, 24);
    auto *ext = new QComboBox(w);
    ext->setObjectName(page == 0 ? QStringLiteral("Com_fileExtension") : QStringLiteral("Com_fileExtension1"));
    // start reads the position, not the text: index 1 gives "cnt", anything else "txt". The dot is
    // added in saveText.
    ext->addItems({QStringLiteral(".txt"), QStringLiteral(".cnt")});
    ext->setGeometry(x0 + 136, 256, 90, 26);
    (page == 0 ? Com_fileExtension : Com_fileExtension1) = ext;

    if (page == 0) {
        Memo1 = new QPlainTextEdit(w);
        Memo1->setObjectName(QStringLiteral("Memo1"));
        Memo1->setGeometry(8, 8, 450, 520);
        Button3 = button(w, QStringLiteral("Button3"), QStringLiteral("추출 실행"), QRect(x0, 300, 140, 34));
    } else {
        AdvStringGrid1 = new Grid(9, w);
        AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
        AdvStringGrid1->setCheckColumn(false);
        AdvStringGrid1->setEditable(true);
        // Column 1 is what startGridRun reads as the ISBN, and columns 5 to 8 take the results
        // through gridColumn.
        AdvStringGrid1->setHeaderTexts({QStringLiteral("NO"), QStringLiteral("ISBN"), QStringLiteral("서명"), QStringLiteral("저자"),
                                        QStringLiteral("출판사"), QStringLiteral("이미지"), QStringLiteral("목차"),
                                        QStringLiteral("책소개"), QStringLiteral("출판사서평")});
        const int widths[] = {40, 88, 106, 98, 110, 111, 111, 112, 110};
        for (int c = 0; c < 9; ++c)
            AdvStringGrid1->setColumnWidth(c, widths[c]);
        AdvStringGrid1->setGeometry(8, 44, 800, 484);
        Button12 = button(w, QStringLiteral("Button12"), QStringLiteral("엑셀 불러오기"), QRect(8, 8, 120, 30));
        Button11 = button(w, QStringLiteral("Button11"), QStringLiteral("결과 엑셀로 저장"), QRect(134, 8, 140, 30));
        Button10 = button(w, QStringLiteral("Button10"), QStringLiteral("추출 실행"), QRect(x0, 300, 140, 34));
    }
    return w;
}

TfrmKyoboExtIndex::TfrmKyoboExtIndex(QWidget *parent) : QWidget(parent)
{
    // Closing deletes the window, so a pointer kept elsewhere is dangling afterwards unless it is
    // a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("목차 해제 이미지 다운로드"));
    resize(1235, 674);

    Rdo_Target = new QGroupBox(QStringLiteral("Target"), this);
    Rdo_Target->setObjectName(QStringLiteral("Rdo_Target"));
    Rdo_Target->setGeometry(8, 4, 1219, 52);
    m_target = new QButtonGroup(Rdo_Target);
    const QStringList targets{QStringLiteral("국내인터넷서점"), QStringLiteral("Blackwell's bookshop + WorldCat")};
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(targets.at(i), Rdo_Target);
        r->setGeometry(12 + i * 600, 22, 580, 22);
        // Id 1 is what start takes as the foreign target.
        m_target->addButton(r, i);
    }
    m_target->button(0)->setChecked(true);

    AdvOfficePager1 = new QTabWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    AdvOfficePager1->setGeometry(8, 62, 1219, 566);
    // Both pages must be built before WindowBusy is set up below, since they create the start
    // buttons and the widgets that the busy handler touches.
    AdvOfficePager1->addTab(buildPage(0), QStringLiteral("ISBN 목록으로 검색"));
    AdvOfficePager1->addTab(buildPage(1), QStringLiteral("엑셀목록으로 검색"));
    AdvOfficePager1->setCurrentIndex(0);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(8, 632, 1219, 18);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Label1 = new QLabel(QStringLiteral("1) 목록에서 직접 책소개 목차추출은 입력창에 입력한 isbn 목록을 대상으로 추출"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 652, 1219, 20);

    m_busy = new WindowBusy(this);
    m_busy->setStartButtons({Button3, Button10, Button12});
    // While a run goes nothing it reads may move: the list, the grid's rows, the kinds and folders.
    connect(m_busy, &WindowBusy::busyChanged, this, [this](bool busy) {
        Rdo_Target->setEnabled(!busy);
        Memo1->setReadOnly(busy);
        AdvStringGrid1->setEnabled(!busy);
        for (auto &page : m_rows)
            for (KindRow &row : page) {
                row.box->setEnabled(!busy);
                // Read-only instead of disabled, so the enabled state that follows the tick
                // survives the run.
                row.folder->setReadOnly(busy);
                // The button has to regain the state its tick box gives it: after a run the button
                // of an unticked kind stays off.
                row.button->setEnabled(!busy && row.box->isChecked());
            }
        for (QButtonGroup *g : m_encodings)
            for (QAbstractButton *b : g->buttons())
                b->setEnabled(!busy);
        Com_fileExtension->setEnabled(!busy);
        Com_fileExtension1->setEnabled(!busy);
    });
    connect(Button3, &QPushButton::clicked, this, &TfrmKyoboExtIndex::startListRun);
    connect(Button10, &QPushButton::clicked, this, &TfrmKyoboExtIndex::startGridRun);
    connect(Button12, &QPushButton::clicked, this, &TfrmKyoboExtIndex::loadWorkbook);
    connect(Button11, &QPushButton::clicked, this, &TfrmKyoboExtIndex::saveResult);
}

TfrmKyoboExtIndex::~TfrmKyoboExtIndex() = default;

void TfrmKyoboExtIndex::chooseFolder(int page, BookTextKind kind)
{
    const KindRow &row = m_rows[page][int(kind)];
    const QString chosen = dialogs().folder(this, QStringLiteral("폴더 지정"), row.folder->text());
    if (chosen.isEmpty())
        return; // cancelled: the box keeps what it had
    // A chosen "D:/covers" is shown as "D:/covers/", while a root that already ends in a slash is
    // not given a second one.
    row.folder->setText(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
}

// Runs before a start and stops at the first problem: no kind ticked, or a ticked kind without a
// usable folder, which also gets the focus. Folders of unticked kinds are not looked at.
bool TfrmKyoboExtIndex::checkKinds(int page)
{
    bool any = false;
    for (const KindRow &row : m_rows[page])
        any = any || row.box->isChecked();
    if (!any) {
        dialogs().message(this, QStringLiteral("최소 1개 이상의 저장할 폴더를 지정해야합니다."));
        return false;
    }
    for (BookTextKind kind : kKinds) {
        const KindRow &row = m_rows[page][int(kind)];
        // A folder that is not there, or not writable, is no better than none.
        if (row.box->isChecked() && !usableFolder(row.folder->text())) {
            dialogs().message(this, missingFolderText(kind));
            row.folder->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmKyoboExtIndex::startListRun()
{
    // Both tests are needed: loading a workbook makes the window busy without a run, and m_run
    // stays set until the end signal has been handled.
    if (m_run || m_busy->isBusy())
        return;
    // Only a completely empty memo is turned away. Blank lines among others become items too;
    // processing skips them, but they count in the gauge.
    if (Memo1->toPlainText().isEmpty()) {
        dialogs().message(this, QStringLiteral("검색할 isbn을 입력해주세요."));
        Memo1->setFocus();
        return;
    }
    if (!checkKinds(0))
        return;
    QList<BookTextRunSettings::Item> items;
    // One item per line of the memo, with row id 0 because no grid row stands behind it.
    for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next())
        items.append({b.text(), 0});
    start(0, items);
}

void TfrmKyoboExtIndex::startGridRun()
{
    if (m_run || m_busy->isBusy())
        return;
    // Takes over the text of a cell still being edited, which would otherwise be missing from the
    // list read below.
    AdvStringGrid1->commitEdit();
    // Row 0 is the header, so fewer than two rows means no data. The first data row must have an
    // ISBN; later rows without one are skipped in processing.
    if (AdvStringGrid1->rowCount() < 2 || AdvStringGrid1->cell(1, 1).isEmpty()) {
        dialogs().message(this, QStringLiteral("검색할 목록을 입력해주세요."));
        return;
    }
    if (!checkKinds(1))
        return;
    QList<BookTextRunSettings::Item> items;
    for (int r = 1; r < AdvStringGrid1->rowCount(); ++r)
        items.append({AdvStringGrid1->cell(1, r), AdvStringGrid1->rowId(r)});
    start(1, items);
}

// Copies the choices of one page into the settings, then makes and starts the run. The callers
// have already made sure that no run exists and that the folders can be used.
void TfrmKyoboExtIndex::start(int page, QList<BookTextRunSettings::Item> items)
{
    BookTextRunSettings s;
    s.items = std::move(items);
    for (BookTextKind kind : kKinds) {
        const KindRow &row = m_rows[page][int(kind)];
        s.wanted[int(kind)] = row.box->isChecked();
        s.folders[int(kind)] = row.folder->text().trimmed();
    }
    // checkedId is -1 when no button is checked; the lower bound of 0 turns that into the first
    // encoding.
    s.encoding = BookTextEncoding(std::max(0, m_encodings[page]->checkedId()));
    s.extension = (page == 0 ? Com_fileExtension : Com_fileExtension1)->currentIndex() == 1 ? QStringLiteral("cnt")
                                                                                           : QStringLiteral("txt");
    s.foreign = m_target->checkedId() == 1;
    Gauge1->setRange(0, int(s.items.size()));
    Gauge1->setValue(0);

    Grid *grid = page == 1 ? AdvStringGrid1 : nullptr;
    // The cast on one branch is required by the language: two pointers to different derived
    // classes have no common type in a conditional expression, but one of them converts to the
    // base.
    if (page == 0)
        m_run = s.foreign ? static_cast<BookTextThread *>(new Tbookshop_Thread(*this, *m_busy, s, grid))
                          : new TkyoboText_Thread(*this, *m_busy, s, grid);
    else
        m_run = s.foreign ? static_cast<BookTextThread *>(new Tbookshop_xls_Thread(*this, *m_busy, s, grid))
                          : new TkyoboText_xls_Thread(*this, *m_busy, s, grid);
    // Connected before start() so that even a very short run cannot end unnoticed. The run is the
    // context object, so the connection disappears with it and old runs do not answer the signals
    // of later ones.
    connect(m_busy, &WindowBusy::busyChanged, m_run.data(), [this](bool busy) {
        if (busy || !m_run)
            return;
        // The run has ended: the next start makes a new one.
        m_run->deleteLater();
        // Cleared before runEnded is emitted, so a receiver of that signal may start the next run
        // at once. The object itself goes later, when control is back in the event loop.
        m_run = nullptr;
        emit runEnded();
    });
    m_run->start();
}

void TfrmKyoboExtIndex::loadWorkbook()
{
    if (m_busy->isBusy())
        return;
    AdvStringGrid1->commitEdit();
    int dataRows = 0;
    ExcelLoadSettings s;
    s.parent = this;
    s.filter = QStringLiteral("xls (*.xls);;xlsx (*.xlsx);;(*.xls *.xlsx)");
    s.fixedColumns = 5;
    // dataRows is captured by reference and read after the load returns; a negative count is held
    // at zero.
    s.onCount = [&dataRows](int rows) { dataRows = std::max(rows, 0); };
    // The load borrows the busy state of the runs, which disables the grid and the start buttons
    // while rows are being filled in.
    s.onBusy = [this](bool on) { on ? m_busy->begin() : m_busy->end(); };
    // A new list replaces the old rows, results too.
    s.onRow = [this](int row) {
        for (int c = 5; c <= 8; ++c)
            AdvStringGrid1->setCell(c, row, QString());
    };
    const QString path = dialogs().openFile(this, QString(), QString(), s.filter);
    if (path.isEmpty())
        return;
    // Cut down to the header only after a file has been chosen, so cancelling the dialog keeps the
    // old list.
    AdvStringGrid1->setRowCount(1);
    const ExcelLoadResult result = LoadExcelFileToGrid(*AdvStringGrid1, path, s);
    // The count is announced only for a load that reported no error.
    if (!result.error.isEmpty())
        return;
    dialogs().message(this, QStringLiteral("엑셀 타이틀바를 제외한 ") + QString::number(dataRows) +
                                QStringLiteral("건을 읽어들였습니다."));
}

void TfrmKyoboExtIndex::saveResult()
{
    // The text of a cell still being edited goes into the grid first, so the workbook contains
    // what the user sees.
    AdvStringGrid1->commitEdit();
    WorkbookExportOptions options;
    options.filter = QStringLiteral("XLS (*.xls)");
    options.firstColumnAsData = true;
    options.overwriteQuestion = QStringLiteral("File %1 already exists\nOk to overwrite ?");
    try {
        ExportGridToWorkbook(*AdvStringGrid1, {1}, this, options);
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Critical);
    }
}

} // namespace mossbank
