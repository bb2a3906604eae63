#pragma once
// A book list from a workbook, and for each row the bookstore's search page for its title, author
// and publisher, shown in a log over the grid. The pages are shown, not read into the grid.
#include "platform/form_worker_thread.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace mossbank {

class Grid;
class WindowBusy;

struct BookSearchRow {
    int row = 0;
    QString title;
    QString author;
    QString publisher;
};

class TInternetshopText_Thread : public TFormWorkerThread {
    Q_OBJECT
public:
    TInternetshopText_Thread(QList<BookSearchRow> rows, QString base, QObject *parent = nullptr);
signals:
    // Lines for the log, in order.
    void logged(const QString &text);
protected:
    void Execute() override;
private:
    QList<BookSearchRow> m_rows;
    QString m_base;
};

class TfrmBookinfoExt : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 11;
    explicit TfrmBookinfoExt(QWidget *parent = nullptr);
    ~TfrmBookinfoExt() override;

    Grid *grid() const { return m_grid; }
    QPlainTextEdit *log() const { return m_log; }
    bool running() const { return m_worker != nullptr; }

    void loadWorkbook();
    void loadWorkbookFile(const QString &path);
    void startSearch();

signals:
    void runEnded();

private:
    QLineEdit *m_file = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_loaded = nullptr;
    Grid *m_grid = nullptr;
    QPlainTextEdit *m_log = nullptr;
    QProgressBar *m_gauge = nullptr;
    QPushButton *m_load = nullptr;
    QPushButton *m_start = nullptr;
    WindowBusy *m_busy = nullptr;
    QPointer<TInternetshopText_Thread> m_worker;
};

} // namespace mossbank
