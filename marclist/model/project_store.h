#pragma once
// Joint-work projects: projectMng (one row per project, numbered "largest no + 1", its code
// unique), project_excel (the order lines) and project_tmpMarc (the records, replaced whole by
// each save). A registration is one transaction; a save is one transaction that first locks the
// project's row and checks that nobody saved since this user read the records.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace mossbank {

struct ProjectInfo {
    qint64 no = 0;
    QString code, name;
};

// An order-sheet line: the order grid's columns 0..7 ("no", isbn, 서명, 저자, 출판사, 출판년도,
// 화폐, 가격) as texts.
struct ProjectExcelLine {
    QString no, isbn, title, author, publisher, pubYear, price, unit;
};

// A project record as a grid row gives it (texts as in the cells).
struct ProjectRecord {
    QString no, sno, isbn, title, author, publisher, pubYear, marc;
};

// A project record as stored.
struct ProjectRecordRow {
    qint64 no = 0, sno = 0;
    QString isbn, title, author, publisher, pubYear, marc;
    QString firstRegId, modifyId;
    QDateTime firstRegDate, modifyDate;
    // The store's record `sno` as read with the row (none when the store has no such number).
    std::optional<QString> storeMarc;
};

// What a user last read of a project's records: their count and the largest id. Every save
// replaces the rows, so any save by anyone changes the largest id.
struct ProjectStamp {
    qint64 count = 0, maxId = 0;
    bool operator==(const ProjectStamp &) const = default;
};

// The code is another project's.
class ProjectCodeTaken : public std::runtime_error {
public:
    explicit ProjectCodeTaken(const QString &code) : std::runtime_error(code.toStdString()), m_code(code) {}
    const QString &code() const { return m_code; }

private:
    QString m_code;
};

// A number cell that is not a number; `row` counts from 1 among the rows given.
class ProjectBadNumber : public std::runtime_error {
public:
    ProjectBadNumber(const QString &what, int row, const QString &text);
    int row() const { return m_row; }

private:
    int m_row;
};

class ProjectStore {
public:
    explicit ProjectStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // Registers a project with its order lines and records, in one transaction; throws
    // ProjectCodeTaken (nothing written) when the code is taken. Returns the project's no.
    qint64 registerProject(const QString &code, const QString &name, const QString &userId, const QString &company,
                           const QDateTime &now, const QList<ProjectExcelLine> &lines,
                           const QList<ProjectRecord> &records);
    bool codeTaken(const QString &code);

    // Projects whose name holds `part` (typed text, matched literally), of `company` or of every
    // company (nullopt), by no.
    QList<ProjectInfo> find(const QString &part, const std::optional<QString> &company);

    QList<ProjectExcelLine> excelLines(const QString &code);
    // The records in saved order, one by one, each with its store record's text; returns what the
    // read saw.
    ProjectStamp readRecords(const QString &code, const std::function<void(ProjectRecordRow &&)> &row);
    ProjectStamp stamp(const QString &code);

    enum class SaveOutcome { Saved, ChangedByOther, NoProject };
    struct SaveResult {
        SaveOutcome outcome = SaveOutcome::Saved;
        ProjectStamp stamp; // after the save
    };
    // Replaces the project's records by `records`, every row stamped with the saver and `now`,
    // only while they are as `expected` says: a project saved by someone else since is left as it
    // is (ChangedByOther). An overwrite the user agreed to passes the stamp the question showed.
    SaveResult saveRecords(const QString &code, const QList<ProjectRecord> &records, const QString &userId,
                           const QDateTime &now, const ProjectStamp &expected);

private:
    QSqlDatabase m_db;
};

} // namespace mossbank
