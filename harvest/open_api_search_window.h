#pragma once
// The open-API book searches: one frame of lists, modes, run, result rows and not-found list under
// the Naver window and the Aladin window. A run goes in a worker thread of its own; the window shows
// each line's books as they come and holds its other controls meanwhile.
#include "harvest/model/open_api_books.h"
#include "platform/form_worker_thread.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QSemaphore>
#include <QTimer>
#include <memory>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace mossbank {

class Grid;
class HttpClient;
class WindowBusy;

// The run's job: copies of the lines, the mode, the key and the base; one notice per line.
class OpenApiSearchWorker : public TFormWorkerThread {
    Q_OBJECT
public:
    OpenApiSearchWorker(OpenApiSearcher::Service service, OpenApiSearcher::Mode mode, QStringList lines,
                        QString base, QString key, QObject *parent = nullptr);
    // Ends the request in flight (any thread): a close must not wait for a slow server.
    void abortRequests();
    // The user has seen the count answer: the run goes on.
    void countAnswerSeen() { m_seen.release(); }
signals:
    void lineSearched(int lineNo, const mossbank::OpenApiLineResult &result);
    // Naver's title search: the count answer to show; the worker waits for countAnswerSeen().
    void countAnswer(const QString &text);
protected:
    void Execute() override;
private:
    OpenApiSearcher::Service m_service;
    OpenApiSearcher::Mode m_mode;
    QStringList m_lines;
    QString m_base;
    QString m_key;
    std::unique_ptr<HttpClient> m_client;
    QSemaphore m_seen;
};

class OpenApiSearchFrame : public QWidget {
    Q_OBJECT
public:
    ~OpenApiSearchFrame() override;
    Grid *grid() const { return m_grid; }
    QWidget *statusPanel() const { return m_panel; }
    // Resets the grid to its header and one empty row.
    void resetGrid();
    // The batch run of the current mode's list.
    void runSearch();
    bool running() const { return m_worker != nullptr; }
    // "result_process.log" beside the program: created empty with the window, appended to by the
    // Naver window (CP949, CR LF).
    static QString workLogPath();
    // Another folder for that log (tests running side by side each keep their own); empty: the program's.
    static void setWorkLogFolder(const QString &folder);
signals:
    void runEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    OpenApiSearcher::Service m_service;
    OpenApiSearchFrame(OpenApiSearcher::Service service, const QString &caption, const QStringList &modes,
                       const QStringList &headers, const QString &searchCaption, QWidget *parent);
    OpenApiSearcher::Mode mode() const;
    bool isbnMode() const { return mode() == OpenApiSearcher::Mode::Isbn; }
    void updateModeControls();
    void showListCount();
    void writeBook(int row, const TBookInfo &book);
    void onLine(int lineNo, const OpenApiLineResult &result);
    void applyLine(int lineNo, const OpenApiLineResult &result);
    void flushLines();
    void showCountAnswer(const QString &text);
    void finishRun();
    // A window's own steps after a run has ended (Naver's "Full Auto").
    virtual void runFinished() {}
    void dupCheck();
    void convertIsbns();
    void allClear();

    QStringList m_modeNames;
    QButtonGroup *m_modeGroup = nullptr;
    QPlainTextEdit *m_keywordMemo = nullptr;
    QPlainTextEdit *m_isbnMemo = nullptr;
    QPlainTextEdit *m_notFoundMemo = nullptr;
    QPlainTextEdit *m_logMemo = nullptr;
    QComboBox *m_keyCombo = nullptr;
    QLabel *m_listCount = nullptr;
    QLabel *m_resultCount = nullptr;
    QLabel *m_notFoundCount = nullptr;
    QLabel *m_progressCount = nullptr;
    QLabel *m_panelText = nullptr;
    QWidget *m_panel = nullptr;
    QProgressBar *m_bar = nullptr;
    Grid *m_grid = nullptr;
    QPushButton *m_searchButton = nullptr;
    QList<QWidget *> m_isbnOnly;
    QList<QWidget *> m_keywordOnly;
    // Lines searched but not yet shown: rows go to the grid at most every 100 ms.
    QList<QPair<int, OpenApiLineResult>> m_pendingLines;
    QTimer m_flushTimer;
    QHBoxLayout *m_topRow = nullptr;
    WindowBusy *m_busy = nullptr;
    QPointer<OpenApiSearchWorker> m_worker;
    int m_runRow = 1;
    int m_lineTotal = 0;
    QStringList m_failedLines;
    QString m_firstFailure;
    int m_failedItems = 0;
    QStringList m_cutLines; // "line (count)" of each term whose hits passed the page cap
    int m_searchedSinceOpen = 0;
};

class TfrmNaverSearch : public OpenApiSearchFrame {
    Q_OBJECT
public:
    explicit TfrmNaverSearch(QWidget *parent = nullptr);
    // The grid's column titles, written by the opener.
    static QStringList columnTitles();
    // An empty row after the selected one, selected; the selected row removed.
    void AddRow1();
    void DelRow1();
    void txtDown();
    void fileLoad();
    void saveNotFound();
    void loadNotFoundTerms();
    void deleteTerms();
    void fullAuto();
protected:
    void runFinished() override;
private:
    QString outputFolder(const QString &name) const;
    // Asks before replacing; false when the user said No.
    bool mayWrite(const QString &path);
    void appendWorkLog(const QString &line);
    void showWorkLog();
    QLineEdit *m_pathEdit = nullptr;
    bool m_fullAutoRunning = false;
};

class TfrmAladinSearch : public OpenApiSearchFrame {
    Q_OBJECT
public:
    explicit TfrmAladinSearch(QWidget *parent = nullptr);
    static QStringList columnTitles();
    // "데이타 저장": every row with an ISBN-13 into the new-book catalogue, row by row.
    void saveRows();
    // The book of a result row, as the grid holds it now (the user may have edited it).
    TBookInfo bookOfRow(int row) const;
    // "엑셀다운": the grid as a workbook, the ISBNs as text.
    void excelDown();
    // "엑셀자료 Load": the grid replaced by a workbook's rows (columns 1 to 11).
    void excelLoad();
    // A click on a result row's cover address shows the cover.
    void showCover(int col, int row);
signals:
    void saveEnded();
private:
    QLabel *m_saveStatus = nullptr;
};

} // namespace mossbank

Q_DECLARE_METATYPE(mossbank::OpenApiLineResult)
