#pragma once
// Book texts for a list of ISBNs: the cover, the table of contents, the introduction and the
// publisher's review, each kind written as a file named after the ISBN into the folder chosen for
// it. The list is typed (first page) or loaded from a workbook into a grid (second page), where the
// texts found are written back. A run takes its settings when it starts; while it goes the window's
// inputs are locked and a close stops it after the request in flight.
#include "harvest/model/book_text_extractor.h"
#include "platform/safe_file.h"
#include "platform/widgets/sync_batch_thread.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace mossbank {

class Grid;
class WindowBusy;

// What a run works with, copied from the window when it starts.
struct BookTextRunSettings {
    struct Item {
        QString typed;
        quint64 rowId = 0; // the grid row it came from (0: the memo)
    };
    QList<Item> items;
    std::array<bool, 4> wanted{};   // by BookTextKind
    std::array<QString, 4> folders; // by BookTextKind
    BookTextEncoding encoding = BookTextEncoding::Ansi;
    QString extension = QStringLiteral("txt");
    bool foreign = false;
};

class TfrmKyoboExtIndex;

// One run over the list, on the UI thread between its requests.
class BookTextThread : public TSyncBatchThread {
    Q_OBJECT
public:
    BookTextThread(TfrmKyoboExtIndex &window, WindowBusy &busy, BookTextRunSettings settings, Grid *grid);

    // Entries that found nothing to read (not an ISBN, a page that did not come), as typed.
    const QStringList &notRead() const { return m_notRead; }
    qsizetype substitutions() const { return m_substitutions; }

protected:
    void RealProcess() override;
    void EndProcess() override;

private:
    struct Entry;
    void processing(const BookTextRunSettings::Item &item);
    void domestic(Entry &e);
    void foreign(Entry &e);
    void saveText(Entry &e, BookTextKind kind, const QString &text);
    void fetchCover(Entry &e, const QString &url);
    HttpReply page(Entry &e, const QString &url);
    void ImgdownOK();

    TfrmKyoboExtIndex &m_window;
    BookTextRunSettings m_settings;
    QPointer<Grid> m_grid;
    QString m_kyobo, m_kyoboImage, m_bookshop, m_worldcat, m_amazon, m_amazonImage;
    QStringList m_notRead;
    qsizetype m_substitutions = 0;
    QString m_fileError;
    // The run's files: the disk is flushed once per batch of files, not once per file.
    AtomicFileBatch m_files{200};
};

class TkyoboText_Thread : public BookTextThread {
    Q_OBJECT
public:
    using BookTextThread::BookTextThread;
};
class Tbookshop_Thread : public BookTextThread {
    Q_OBJECT
public:
    using BookTextThread::BookTextThread;
};
class TkyoboText_xls_Thread : public BookTextThread {
    Q_OBJECT
public:
    using BookTextThread::BookTextThread;
};
class Tbookshop_xls_Thread : public BookTextThread {
    Q_OBJECT
public:
    using BookTextThread::BookTextThread;
};

class TfrmKyoboExtIndex : public QWidget {
    Q_OBJECT
public:
    // One kind's controls on one page.
    struct KindRow {
        QCheckBox *box = nullptr;
        QLineEdit *folder = nullptr;
        QPushButton *button = nullptr;
    };

    explicit TfrmKyoboExtIndex(QWidget *parent = nullptr);
    ~TfrmKyoboExtIndex() override;

    // page 0 (list) or 1 (workbook), by BookTextKind.
    const KindRow &kindRow(int page, BookTextKind kind) const { return m_rows[page][int(kind)]; }
    Grid *grid() const { return AdvStringGrid1; }
    bool running() const { return m_run != nullptr; }
    BookTextThread *run() const { return m_run; }

    void startListRun();  // Button3
    void startGridRun();  // Button10
    void loadWorkbook();  // Button12
    void saveResult();    // Button11
    void chooseFolder(int page, BookTextKind kind);

    QGroupBox *Rdo_Target = nullptr;
    QTabWidget *AdvOfficePager1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    Grid *AdvStringGrid1 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button10 = nullptr;
    QPushButton *Button11 = nullptr;
    QPushButton *Button12 = nullptr;
    QComboBox *Com_fileExtension = nullptr;
    QComboBox *Com_fileExtension1 = nullptr;

signals:
    void runEnded();

private:
    bool checkKinds(int page);
    void start(int page, QList<BookTextRunSettings::Item> items);
    QWidget *buildPage(int page);

    std::array<std::array<KindRow, 4>, 2> m_rows;
    std::array<QButtonGroup *, 2> m_encodings{};
    QButtonGroup *m_target = nullptr;
    WindowBusy *m_busy = nullptr;
    QPointer<BookTextThread> m_run;
};

} // namespace mossbank
