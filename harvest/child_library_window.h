#pragma once
// The book list of a children's library: for a keyword and a span of years the catalogue's total,
// then one record view per request into one grid row each, resumable from the start number. The
// second list item reads record views pasted into the memo instead.
#include "platform/widgets/sync_batch_thread.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mossbank {

class Grid;
class WindowBusy;
class TfrmChildLibraryBook;

// One search: a record per step, the window's fields read when it starts.
class ChildLibrarySearch : public TSyncBatchThread {
    Q_OBJECT
public:
    ChildLibrarySearch(TfrmChildLibraryBook &window, WindowBusy &busy);

protected:
    void RealProcess() override;
    void EndProcess() override;

private:
    TfrmChildLibraryBook &m_window;
    QString m_failure;
};

class TfrmChildLibraryBook : public QWidget {
    Q_OBJECT
public:
    explicit TfrmChildLibraryBook(QWidget *parent = nullptr);

    Grid *grid() const { return AdvColumnGrid1; }
    int rowCounter() const { return m_rowCounter; }
    bool running() const { return m_search != nullptr; }

    void search();   // "검색" and Enter in Edit2
    void download(); // "자료다운로드"

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *edkeyword = nullptr;
    QLineEdit *edyear1 = nullptr;
    QLineEdit *edyear2 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QLabel *Label6 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    Grid *AdvColumnGrid1 = nullptr;
    QPushButton *searchButton = nullptr;
    QPushButton *downloadButton = nullptr;

signals:
    void searchEnded();

private:
    friend class ChildLibrarySearch;
    void pasteParse();
    // The cells into the row counter's row, the row selected, the counter on, a new empty row.
    void putRow(const QStringList &cells, const QString &number);

    WindowBusy *m_busy = nullptr;
    QPointer<ChildLibrarySearch> m_search;
    int m_rowCounter = 1;
};

} // namespace mossbank
