#pragma once
// "서지데이타를 Marc로 변환": converts BOOKDATA rows into the shared MARC store in bulk, by kind and
// by a mode (whole table, after the last converted number, a number range, an entry-date range, one
// upload file), or rewrites the unowned records of a registration-date range from their book data.
// Checks, questions and boxes run on the UI thread; the run itself runs in a worker thread on its
// own connection, in committed batches. A close stops it after the batch in flight.
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace mossbank {
class TFormWorkerThread;
class WindowBusy;
struct BatchConvertResult;
struct BookDataFilter;
class BookDataSelection;
struct BatchConvertOptions;
}

class TfrmConvMarc : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConvMarc(QWidget *parent = nullptr);

    // Fills the date pickers and the upload file list.
    void FormCreate();
    void allConvClick(QPushButton *sender);
    void Button1Click();
    void IndexLog(const QString &text);
    // Lines of one log entry each, appended at once.
    void IndexLogLines(const QStringList &texts);

    // KVcfg.INI; the program's folder unless set.
    QString iniPath;
    // Rows per committed batch.
    int batchRows = 300;

    QComboBox *cb_MarcType = nullptr;
    QComboBox *cb_NationGubun = nullptr;
    QComboBox *Author_code_combo = nullptr;
    QCheckBox *ck_040tag = nullptr;
    QLineEdit *Edit6 = nullptr;
    QPushButton *allConv = nullptr;
    QPushButton *incConv = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *partConv = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QPushButton *dateConv = nullptr;
    QPushButton *matching = nullptr;
    QLineEdit *Edit5 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QCheckBox *cb_Overwrite = nullptr;
    QPushButton *Button1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit4 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *StatusPanel1 = nullptr;
    QLabel *StatusPanel2 = nullptr;

    mossbank::WindowBusy *busy() const { return m_busy; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString kindCode() const;
    int skipCount() const;
    mossbank::BatchConvertOptions options(bool overwrite, int skip) const;
    // Shows the store's largest number (`alone` first as the bare number).
    void showMaxNo(bool alone);
    // The selection's count; empty (and the missing columns shown) when BOOKDATA lacks builder columns.
    std::optional<qint64> counted(mossbank::BookDataSelection &selection);
    void startRun(const mossbank::BookDataFilter &filter, bool overwrite, int skip);
    void startMatch(const QString &fromDay, const QString &toDay, int skip);
    // Shows the job's progress, ends through runEnded and starts it under the window's busy state.
    void launch(mossbank::TFormWorkerThread *job, bool writeLastNo);
    void showProgress(qint64 visited, qint64 total, qint64 written);
    void runEnded(const mossbank::BatchConvertResult &result, bool writeLastNo);

    mossbank::WindowBusy *m_busy = nullptr;
    qint64 m_elapsedShownAt = 0;
    qint64 m_startMs = 0;
};

// The open window, if any.
extern QPointer<TfrmConvMarc> frmConvMarc;
