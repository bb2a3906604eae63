#pragma once
// The open-API book searches: one frame of lists, modes, run, result rows and not-found list under
// the Naver window and the Aladin window. A run goes in a worker thread of its own; the window shows
// each line's books as they come and holds its other controls meanwhile.
#include "harvest/model/open_api_books.h"
#include "platform/form_worker_thread.h"

#include <QPointer>
#include <memory>
#include <QWidget>

class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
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
signals:
    void lineSearched(int lineNo, const mossbank::OpenApiLineResult &result);
protected:
    void Execute() override;
private:
    OpenApiSearcher::Service m_service;
    OpenApiSearcher::Mode m_mode;
    QStringList m_lines;
    QString m_base;
    QString m_key;
    std::unique_ptr<HttpClient> m_client;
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
    void finishRun();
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
    QHBoxLayout *m_topRow = nullptr;
    WindowBusy *m_busy = nullptr;
    QPointer<OpenApiSearchWorker> m_worker;
    int m_runRow = 1;
    int m_lineTotal = 0;
    QStringList m_failedLines;
    QString m_firstFailure;
    int m_failedItems = 0;
    int m_searchedSinceOpen = 0;
};

class TfrmNaverSearch : public OpenApiSearchFrame {
    Q_OBJECT
public:
    explicit TfrmNaverSearch(QWidget *parent = nullptr);
    // The grid's column titles, written by the opener.
    static QStringList columnTitles();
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
signals:
    void saveEnded();
private:
    QLabel *m_saveStatus = nullptr;
};

} // namespace mossbank

Q_DECLARE_METATYPE(mossbank::OpenApiLineResult)
