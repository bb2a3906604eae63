#pragma once
// Work lists in MARCTEMP: named snapshots of ticked records, at most 50 per office, numbered 1
// (oldest) to the newest without gaps. Saving and deleting an office's lists run under the
// office's named lock and in one transaction each, so two users never get one number and a
// failure leaves every list as it was. The upload window's scratch rows (LISTNUM NULL) are never
// read or touched here.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <stdexcept>

namespace mossbank {

// One saved record of a list, as the grid row it came from gives it (texts as in the cells).
struct WorkListRecord {
    QString num;     // mgcNo
    QString sno;     // mgcSno ("" is 0)
    QString isbn;    // mgcIsbn
    QString srhIsbn; // mgcSearchIsbn
    QString marc;    // mgcMarc
};

// The same record with its texts as UTF-8, as the grid hands them out without a round trip
// through UTF-16 (the bulk of a 100,000-record save). A null text is stored as ''.
struct WorkListRecordUtf8 {
    QString num;
    QString sno;
    QByteArray isbn;
    QByteArray srhIsbn;
    QByteArray marc;
};

// One saved list as the saved-lists grid shows it.
struct WorkListInfo {
    int listNum = 0;
    QString listName, userId, regDate, officeCode;
    qint64 count = 0;
};

// One record as a list reads back.
struct WorkListRow {
    qint64 num = 0, sno = 0;
    QString isbn, srhIsbn, marc;
};

// A row whose number cell is not a number: nothing was saved. `row` counts from 1 among the rows given.
class WorkListBadNumber : public std::runtime_error {
public:
    WorkListBadNumber(int row, const QString &column, const QString &text);
    int row() const { return m_row; }

private:
    int m_row;
};

class WorkListStore {
public:
    static constexpr int kMaxLists = 50;
    static constexpr int kLockSeconds = 10;

    explicit WorkListStore(QSqlDatabase db) : m_db(std::move(db)) {}
    // How long a save or delete waits for another one of the office.
    void setLockSeconds(int seconds) { m_lockSeconds = seconds; }

    // True when the office has a list of that name.
    bool nameTaken(const QString &office, const QString &name);

    enum class SaveOutcome { Saved, NameTaken };
    struct SaveResult {
        SaveOutcome outcome = SaveOutcome::Saved;
        int listNum = 0;
    };
    // Saves `records` as the office's newest list (the 51st drops the oldest). Throws
    // WorkListBadNumber before anything runs, SqlLockTimeout when another save holds the office.
    SaveResult save(const QString &office, const QString &userId, const QString &name, QDate date,
                    const QList<WorkListRecord> &records);
    // The same with the texts as UTF-8 (what the list window's grid hands out).
    SaveResult saveUtf8(const QString &office, const QString &userId, const QString &name, QDate date,
                        const QList<WorkListRecordUtf8> &records);

    // The office's lists, or every office's (`allOffices`), newest number first.
    QList<WorkListInfo> lists(const QString &office, bool allOffices);

    // Reads the list numbered `listNum` of the office, if it is still called `name` (another user's
    // save or delete may have moved the numbers since the grid was filled): rows in saved order,
    // handed to `row` one by one. Returns the rows read (0 when the list is no longer there).
    qint64 read(const QString &office, int listNum, const QString &name, const std::function<void(WorkListRow &&)> &row);

    // Deletes the list numbered `listNum` of the office if it is still called `name`, and moves the
    // later lists down by one. False when no such list is there (nothing changed).
    bool remove(const QString &office, int listNum, const QString &name);

    static QString lockName(const QString &office) { return QStringLiteral("mossbank.worklist.") + office; }

    // The upload window's scratch copy of one user: rows with that USERID and no list number.
    // A row is the grid's columns 1-15 as texts; column 1 is a number or blank.
    static constexpr int kScratchColumns = 15;
    // Replaces the user's copy in one transaction: every column 1 is checked first (throws
    // WorkListBadNumber, nothing changed), and a failure keeps the old copy.
    void saveScratch(const QString &userId, QDate date, const QList<QStringList> &rows);
    // The user's copy in the order NO, then saved order; returns the rows read.
    qint64 readScratch(const QString &userId, const std::function<void(QStringList &&)> &row);

private:
    QSqlDatabase m_db;
    int m_lockSeconds = kLockSeconds;
};

} // namespace mossbank
