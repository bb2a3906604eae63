// The Naver window's own controls: the text export, the ISBN list file, the not-found list's file,
// the not-found search terms of the server, "Full Auto" and the work log.
#include "harvest/open_api_search_window.h"

#include "core/cp949.h"
#include "harvest/model/isbn_list_tools.h"
#include "harvest/model/not_found_term_store.h"
#include "platform/decode_page.h"
#include "platform/safe_file.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/grid.h"
#include "platform/widgets/memo_helpers.h"
#include "platform/widgets/window_busy.h"
#include "session/data_module.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mossbank {

namespace {
const QString kOverwriteQuestion = QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?");

// The stamp goes down to the second, so two saves within one second get the same file name and
// mayWrite asks before the second replaces the first.
QString stampNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
}

// A cell of the text export: its tabs and line breaks would split the line, so they become blanks.
QString exportField(QString text)
{
    for (QChar &c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

// An empty memo gives no lines, where split alone would give one blank line; the isEmpty() tests
// and the counts below rest on this. Blank lines inside the text do count.
QStringList memoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The lines as an ANSI text file; the count of characters CP949 lacks is told to the user.
void writeAnsiLines(QWidget *parent, const QString &path, const QStringList &lines)
{
    qsizetype substituted = 0;
    QByteArray data;
    for (const QString &line : lines) {
        // The line's bytes go onto data, and the number of replaced characters is added up, so the
        // user gets one message for the whole file.
        substituted += cp949Append(data, line);
        data += "\r\n";
    }
    // When this throws, the message below is skipped and the caller's catch reports the failure
    // instead.
    writeFileAtomically(path, data);
    if (substituted > 0)
        dialogs().message(parent,
                          QStringLiteral("한글 코드(CP949)에 없는 글자 %1자를 \"?\"로 바꾸어 저장했습니다.\n%2")
                              .arg(substituted)
                              .arg(QDir::toNativeSeparators(path)),
                          Dialogs::Warning);
}
} // namespace

// The order matches the ten cells writeBook fills for a Naver row, from the running number to the
// two columns it leaves blank.
QStringList TfrmNaverSearch::columnTitles()
{
    return {QStringLiteral("번호"), QStringLiteral("ISBN1"), QStringLiteral("ISBN2"), QStringLiteral("서명"),
            QStringLiteral("저자"), QStringLiteral("출판사"), QStringLiteral("출판일"), QStringLiteral("가격"),
            QStringLiteral("책소개"), QStringLiteral("이미지경로")};
}

// The base constructor has already built the shared window, so m_busy, m_grid, the memos and the
// count labels can be used here. This adds a second row of buttons, the grid's context menu and
// the first view of the work log.
TfrmNaverSearch::TfrmNaverSearch(QWidget *parent)
    : OpenApiSearchFrame(OpenApiSearcher::Service::Naver, QStringLiteral("네이버API 도서검색"),
                         {QStringLiteral("서명"), QStringLiteral("isbn")}, QStringList(10, QString()),
                         QStringLiteral("네이버 검색"), parent)
{
    setObjectName(QStringLiteral("TfrmNaverSearch"));

    auto *row = new QHBoxLayout;
    // Each button made here is also handed to m_busy as a start button. A null slot means that the
    // caller connects the button itself.
    const auto addButton = [this, row](const char *name, const QString &text, void (TfrmNaverSearch::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        m_busy->addStartButton(b);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    // The count goes back to "0" together with the grid, because txtDown reads that label to
    // decide whether there is anything to export.
    QPushButton *gridClear = addButton("GridClearButton", QStringLiteral("네이버검색목록 Clear"), nullptr);
    connect(gridClear, &QPushButton::clicked, this, [this] {
        resetGrid();
        m_resultCount->setText(QStringLiteral("0"));
    });
    // Widgets put in m_keywordOnly or m_isbnOnly are shown and hidden by updateModeControls; a
    // button in neither list is visible in both modes.
    m_keywordOnly << addButton("NotFoundLoadButton", QStringLiteral("미검색자료 Load"), &TfrmNaverSearch::loadNotFoundTerms);
    addButton("DeleteTermsButton", QStringLiteral("검색어모두삭제"), &TfrmNaverSearch::deleteTerms);
    m_isbnOnly << addButton("FileLoadButton", QStringLiteral("File Load"), &TfrmNaverSearch::fileLoad);
    m_isbnOnly << addButton("NotFoundSaveButton", QStringLiteral("미검색 Save"), &TfrmNaverSearch::saveNotFound);
    m_isbnOnly << addButton("FullAutoButton", QStringLiteral("Full Auto"), &TfrmNaverSearch::fullAuto);
    addButton("TxtDownButton", QStringLiteral("Txt 다운"), &TfrmNaverSearch::txtDown);
    auto *pathLabel = new QLabel(QStringLiteral("파일경로 : "), this);
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setObjectName(QStringLiteral("PathEdit"));
    row->addWidget(pathLabel);
    row->addWidget(m_pathEdit, 1);
    m_isbnOnly << pathLabel << m_pathEdit;
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->insertLayout(1, row);

    // With this policy Qt builds the right-click menu from the actions added to the grid below.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *add = new QAction(QStringLiteral("행 추가"), m_grid);
    add->setObjectName(QStringLiteral("AddRow1"));
    connect(add, &QAction::triggered, this, &TfrmNaverSearch::AddRow1);
    auto *del = new QAction(QStringLiteral("행 삭제"), m_grid);
    del->setObjectName(QStringLiteral("DelRow1"));
    connect(del, &QAction::triggered, this, &TfrmNaverSearch::DelRow1);
    m_grid->addActions({add, del});

    // The base constructor ran this before the buttons above were in the mode lists, so it has to
    // run again to hide those of the other mode.
    updateModeControls();
    showWorkLog();
}

// The new row goes below the current one, or at the end when no row from 1 on is current. With row
// 3 current it becomes row 4; with row 0 current in a grid of two rows it becomes row 2.
void TfrmNaverSearch::AddRow1()
{
    const int current = m_grid->currentRow();
    const int row = current >= 1 ? current + 1 : m_grid->rowCount();
    m_grid->insertRow(row);
    m_grid->setCurrentRow(row);
}

// Row 0 is never removed, since the books start at row 1.
void TfrmNaverSearch::DelRow1()
{
    const int current = m_grid->currentRow();
    if (current >= 1)
        m_grid->removeRow(current);
}

// The folder lies beside the file named in the path box, or in the process's current directory
// when the box is blank: "/lists/a.txt" and "out" give "/lists/out". Only the name is built here;
// the callers create the folder.
QString TfrmNaverSearch::outputFolder(const QString &name) const
{
    const QString path = m_pathEdit->text().trimmed();
    const QDir base = path.isEmpty() ? QDir::current() : QFileInfo(path).dir();
    return base.filePath(name);
}

// The question is asked only when the file exists; any answer but Yes stops the save.
bool TfrmNaverSearch::mayWrite(const QString &path)
{
    return !QFileInfo::exists(path) || dialogs().question(this, kOverwriteQuestion) == Dialogs::Yes;
}

// The line is stored as CP949, the encoding showWorkLog reads back. A failed write is reported,
// but the caller carries on.
void TfrmNaverSearch::appendWorkLog(const QString &line)
{
    if (!appendLine(workLogPath(), cp949Encode(line)))
        dialogs().message(this, QStringLiteral("작업 기록 파일에 쓰지 못했습니다.\n%1").arg(QDir::toNativeSeparators(workLogPath())),
                          Dialogs::Critical);
}

// A log that can't be opened simply shows as an empty memo.
void TfrmNaverSearch::showWorkLog()
{
    QFile file(workLogPath());
    QString text;
    if (file.open(QIODevice::ReadOnly))
        text = cp949Decode(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The last line break is dropped so that the memo doesn't end in a blank line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    m_logMemo->setPlainText(text);
    // The scroll distance is the memo's whole line count, enough to bring the newest entry at the
    // end into view.
    MemoLineScroll(m_logMemo, 0, m_logMemo->blockCount());
}

// Writes the grid as tab-separated CP949 text. In ISBN mode a successful save is also logged and
// the grid emptied; in title mode the grid stays as it is.
void TfrmNaverSearch::txtDown()
{
    if (m_resultCount->text() == QLatin1String("0"))
        return;
    m_panelText->setText(QStringLiteral("미검색된 목록 Text로 받는 중..."));
    m_panel->show();
    const QString folder = outputFolder(QStringLiteral("미복본"));
    const QString path = QDir(folder).filePath(QStringLiteral("미복본_") + stampNow() + QStringLiteral(".txt"));
    // The status panel is already showing, so every way out from here on has to hide it.
    if (!mayWrite(path)) {
        m_panel->hide();
        return;
    }
    const int rows = m_grid->rowCount();
    m_bar->setRange(0, rows);
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        QStringList fields;
        for (int c = 0; c < 10; ++c)
            fields << exportField(m_grid->cell(c, r));
        // Two blank fields follow the ten cells, so each line has 12 fields and 11 tabs;
        // exportField keeps tabs inside a cell from adding more.
        fields << QString() << QString();
        lines << fields.join(QLatin1Char('\t'));
        m_bar->setValue(r + 1);
    }
    try {
        // mkpath also succeeds when the folder is already there. Throwing FileError sends a folder
        // failure through the same catch as a failed write.
        if (!QDir().mkpath(folder))
            throw FileError(folder, QStringLiteral("폴더를 만들 수 없습니다"));
        writeAnsiLines(this, path, lines);
    } catch (const FileError &e) {
        m_panel->hide();
        dialogs().message(this, e.message(), Dialogs::Critical);
        return;
    }
    m_panel->hide();
    if (isbnMode()) {
        // The log line takes the count from the label, so it must be written before the label is
        // set back to "0".
        appendWorkLog(QString(86, QLatin1Char('=')) + QStringLiteral(" 미복본 저장 : ") + m_resultCount->text()
                      + QStringLiteral(", 완료 "));
        showWorkLog();
        resetGrid();
        m_resultCount->setText(QStringLiteral("0"));
    }
}

void TfrmNaverSearch::fileLoad()
{
    const QString path = dialogs().openFile(this, QString(), QString(), QString());
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs().message(this, FileError(path, file.errorString()).message(), Dialogs::Critical);
        return;
    }
    // The path is kept only once the file has opened: outputFolder places the exports beside it
    // and runFinished writes it into the work log.
    m_pathEdit->setText(path);
    QString text = DecodePage(file.readAll()).text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A final line break would count as one more, blank search line: "a\r\nb\r\n" becomes "a\nb",
    // which is two lines.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    m_isbnMemo->setPlainText(text);
    // The Naver window doesn't follow changes of the ISBN memo, so the count is set by hand here.
    m_listCount->setText(QString::number(memoLines(m_isbnMemo).size()));
}

// The not-found list is cleared only after its file has been written; a refused overwrite or a
// failure leaves it in the window.
void TfrmNaverSearch::saveNotFound()
{
    const QStringList lines = memoLines(m_notFoundMemo);
    if (lines.isEmpty()) {
        dialogs().message(this, QStringLiteral("저장할 네이버 미검색 데이타가 없슴"));
        return;
    }
    const QString folder = outputFolder(QStringLiteral("네이버미검색"));
    const QString path = QDir(folder).filePath(QStringLiteral("naver_미검색_") + stampNow() + QStringLiteral(".txt"));
    if (!mayWrite(path))
        return;
    try {
        if (!QDir().mkpath(folder))
            throw FileError(folder, QStringLiteral("폴더를 만들 수 없습니다"));
        writeAnsiLines(this, path, lines);
    } catch (const FileError &e) {
        dialogs().message(this, e.message(), Dialogs::Critical);
        return;
    }
    m_notFoundMemo->clear();
    m_notFoundCount->setText(QStringLiteral("0"));
}

void TfrmNaverSearch::loadNotFoundTerms()
{
    m_keywordMemo->clear();
    QStringList terms;
    try {
        NotFoundTermStore store(mainConnection());
        m_bar->setRange(0, store.count());
        // The callback shows the running number while the terms are being loaded.
        terms = store.loadAndMark([this](int loaded) {
            m_bar->setValue(loaded);
            m_listCount->setText(QString::number(loaded));
        });
    } catch (const std::exception &e) {
        dialogs().message(this, QString::fromUtf8(e.what()), Dialogs::Critical);
    }
    if (!terms.isEmpty())
        m_keywordMemo->setPlainText(terms.join(QLatin1Char('\n')));
    // If the load throws, terms is still empty, so this replaces the last running number with 0,
    // in step with the emptied memo.
    m_listCount->setText(QString::number(terms.size()));
}

// The mode decides what is deleted. In title mode it is the store's marked terms in the database,
// while the keyword memo keeps its text; in ISBN mode only the two memos are cleared and the
// database isn't touched.
void TfrmNaverSearch::deleteTerms()
{
    if (!isbnMode()) {
        if (dialogs().question(this, QStringLiteral("DB에서 완전삭제합니다. 삭제할까요?")) != Dialogs::Yes)
            return;
        try {
            NotFoundTermStore(mainConnection()).deleteMarked();
        } catch (const std::exception &) {
            dialogs().message(this, QStringLiteral("삭제중 에러발생"), Dialogs::Critical);
            return;
        }
        dialogs().message(this, QStringLiteral("삭제 완료"));
        return;
    }
    if (dialogs().question(this, QStringLiteral("리스트의 isbn을 모두 삭제합니다. 삭제할까요?")) != Dialogs::Yes)
        return;
    m_isbnMemo->clear();
    m_notFoundMemo->clear();
    m_listCount->setText(QStringLiteral("0"));
}

void TfrmNaverSearch::fullAuto()
{
    if (running())
        return;
    if (memoLines(m_isbnMemo).isEmpty()) {
        dialogs().message(this, QStringLiteral("검색어가 없슴"));
        return;
    }
    // Duplicates go first, so the search doesn't ask for them twice and the list count written to
    // the log is that of the shortened list.
    dupCheck();
    // The base calls runFinished after every run; only this flag, set before the start, makes it
    // log the run and clear the list.
    m_fullAutoRunning = true;
    runSearch();
    if (!running())
        runFinished();
}

void TfrmNaverSearch::runFinished()
{
    if (!m_fullAutoRunning)
        return;
    // Dropped at once, so a later run started with the plain search button isn't logged as well.
    m_fullAutoRunning = false;
    // The line reads the path box and the list count, so it must be built before the path is
    // cleared below.
    appendWorkLog(QStringLiteral("[") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy:MM:dd:hh:mm"))
                  + QStringLiteral("][") + m_pathEdit->text() + QStringLiteral("] /") + QStringLiteral("검색어: ")
                  + m_listCount->text() + QStringLiteral(" , 검색완료 "));
    showWorkLog();
    m_pathEdit->clear();
    m_isbnMemo->clear();
}

} // namespace mossbank
