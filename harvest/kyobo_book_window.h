#pragma once
// New-book ISBN lists from the bookstore: its category searches and new-product lists are fetched
// page by page in a worker (one job per page list); parsing, repeat and held-ISBN removal and the
// list files follow on the UI thread. The inputs are held while a job runs.
#include "platform/form_worker_thread.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace mossbank {

class WindowBusy;

// Fetches the pages of one list in order with one client (cookies kept between them).
class KyoboPageListWorker : public TFormWorkerThread {
    Q_OBJECT
public:
    static inline const QByteArray kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    explicit KyoboPageListWorker(QStringList addresses, QObject *parent = nullptr);
signals:
    void pageFetched(int index, const QString &address, const QString &body);
protected:
    void Execute() override;
private:
    QStringList m_addresses;
};

class TfrmKyobobook : public QWidget {
    Q_OBJECT
public:
    explicit TfrmKyobobook(QWidget *parent = nullptr);
    ~TfrmKyobobook() override;

    // The list steps and runs (the buttons call them).
    bool searching(const QString &category);
    void parse();
    void dupCheck();
    bool matchCheck();
    void blankDelete();
    void save();
    void clearAll();
    void autoProcessing();
    void newProductRun();
    void perCategoryRun();
    void detailRun();

    QStringList isbnLines() const;
    QString pageText() const { return m_pageText; }
    bool busy() const;

signals:
    void runEnded();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One page list through the worker; false with `m_lastError` set when a page failed or the window closes.
    bool fetchPages(const QStringList &addresses, bool gaugePerPage);
    bool newProductList(const QString &code);
    void setIsbnLines(const QStringList &lines);
    void status(const QString &text);
    void holdInputs(bool hold);
    void runFailed(const QString &where);
    void saveCombinedList(const QString &prefix);
    QString mallWord() const;

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr;
    QList<QCheckBox *> m_categoryBoxes;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr,
                *Button6 = nullptr, *Button7 = nullptr, *kbnewbookDownBtn = nullptr, *Btndetailpageparsing = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr, *Memo3 = nullptr, *Memo5 = nullptr, *Memo6 = nullptr;
    QLabel *Label5 = nullptr, *Label7 = nullptr, *Label11 = nullptr, *Label14 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QGroupBox *m_categoryGroup = nullptr, *m_listGroup = nullptr;
    WindowBusy *m_busy = nullptr;
    QPointer<KyoboPageListWorker> m_worker;
    QString m_pageText;
    QString m_lastError;
    bool m_closing = false;
};

} // namespace mossbank
