#pragma once
// Writes the upload grid's ticked rows into MARCTEXT for one company, in batches. Each batch is one
// transaction of MarcTextNumbering (under its server-wide lock): the company's stored ISBNs of the
// batch are read once, every row decided in row order (as one-at-a-time would decide it), the new
// rows sent as multi-row inserts numbered from the largest NO, the overwrites as one joined update.
// A batch that meets a write conflict (1062, 1213) is redone afresh after a wait; a batch that
// fails otherwise is rolled back and redone row by row, so exactly the rows before the failing one
// stay written. Widget-free: the window runs it in its worker thread.
#include "marclist/model/marc_text_store.h"
#include "marclist/model/older_isbn_texts.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace mossbank {

class MarcTextNumbering;

// One grid row given to the upload (a copy: the grid may change meanwhile).
struct UploadRow {
    qint64 id = 0; // the grid row's id
    QString isbn, gubun, title, author, publisher, pubYear, marc; // columns 2-8
    bool flagged = false; // damaged, unreadable or with replaced characters
};

enum class UploadDecision { Insert, Update, LeftOut };

// Why a ticked row was not uploaded.
enum class LeftOutReason { Flagged, BlankMarc, OtherLength };

struct UploadResult {
    QList<qint64> written; // ids of the rows stored, in row order (the window unticks them)
    struct LeftOut {
        qint64 id;
        LeftOutReason reason;
    };
    QList<LeftOut> leftOut;
    int inserted = 0, updated = 0;
    int statements = 0;
    bool stopped = false; // a stop was asked: the run ended after a batch
    bool failed = false;
    qint64 failedId = 0;  // the row that failed
    QString error;        // the driver's message
};

// For each ISBN, whether any company stores it under either form. Blank ISBNs are not looked up
// (their other form "0" would match every record stored without one).
QList<bool> storedIsbnRows(MarcTextStore &store, const QStringList &isbns);

class MarcStoreUploader {
public:
    static constexpr int kBatchRows = 300;
    // MARC text a batch carries at most (UTF-16 units), so one batch stays a small transaction.
    static constexpr qint64 kBatchUnits = 4 * 1024 * 1024;

    MarcStoreUploader(QSqlDatabase db, QString company, QDate today = QDate::currentDate());

    void setBatchRows(int rows) { m_batchRows = qMax(1, rows); }
    void setLockSeconds(int seconds) { m_lockSeconds = seconds; }
    // Called after each batch with the rows done so far and the total; false asks to stop.
    void setProgress(std::function<bool(int done, int total)> progress) { m_progress = std::move(progress); }

    UploadResult upload(const QList<UploadRow> &rows);

    // The values a row writes (trimmed, cut, index title, the ISBN's ASCII letters upper-cased).
    static MarcTextValues valuesOf(const UploadRow &row);

private:
    struct Planned {
        int index;
        UploadDecision decision;
        QStringList forms;
        QString stored; // the ISBN as the row is stored (valuesOf's), made once by the plan
    };
    static MarcTextValues valuesOf(const UploadRow &row, const QString &storedIsbn);
    // Decides the batch's rows against the stored ISBNs; adds what inserts make present.
    QList<Planned> plan(const QList<UploadRow> &rows, int first, int last);
    void runBatch(const QList<UploadRow> &rows, const QList<Planned> &planned, UploadResult &result,
                  MarcTextNumbering &numbering);

    QSqlDatabase m_db;
    MarcTextStore m_store;
    QString m_company;
    OlderIsbnTexts m_older; // stored texts of a book other than its key, read as an upload starts
    ColumnCollation m_collation; // the ISBN column's, read as an upload starts
    QString m_today;
    int m_batchRows = kBatchRows;
    int m_lockSeconds = 30;
    std::function<bool(int, int)> m_progress;
};

} // namespace mossbank
