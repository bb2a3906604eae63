#pragma once
// Joint-work projects on the list window: page 2 registers a project from an order sheet (read the
// sheet, look its ISBNs up in the store, register), page 3 finds, opens, edits and saves a
// project's records. The window creates one.
#include "marclist/model/project_store.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TfrmMarcDown;

namespace mossbank {

class Grid;

class ProjectActions : public QObject {
    Q_OBJECT
public:
    // `database` gives the connection for each action (default: the data module's).
    explicit ProjectActions(TfrmMarcDown *window, std::function<QSqlDatabase()> database = {});

    // Page 2.
    void Button8Click();  // reads the order sheet
    void Button9Click();  // looks the order lines up in the store
    void Button12Click(); // registers the project
    // Page 3.
    void Button13Click();                  // finds projects by name
    void AdvStringGrid6Click(int row);     // opens the project of a row of the project list
    void AdvStringGrid4Click(int row);     // shows a record row in the memo and the labels
    void AdvStringGrid4DblClick();         // the record editor on the current row
    void Button3Click();                   // looks rows without a record up again
    void Button4Click();                   // reloads the open project's records
    void Button21Click();                  // applies the memo to its row
    void Button23Click();                  // saves the open project's records

    // The code a registration made at `time` carries.
    static QString projectCode(const QDateTime &time);
    // True when page 3 holds edits the project has not saved: rows added or removed, rows edited,
    // and any row whose record is not the project's copy of it.
    bool hasUnsavedProjectEdits() const;
    // A record row of page 3 changed (here or by another window) since the project was read.
    void markEdited(int row);
    // Whether page 3 holds an open project's records.
    bool projectOpen() const { return m_stamp.has_value(); }

private:
    void buildRegistrationPage();
    void buildProjectPage();
    void setOrderCaptions();
    void newProjectCode(const QDateTime &after = {});
    // Empties page 3's record grid and fills it with the project's records.
    void loadRecords(const QString &code);
    // Asks before dropping unsaved page-3 edits; true to go on.
    bool mayDropEdits();
    // The same for the registration page's records, before a new sheet or lookup replaces them.
    bool mayDropRegistrationRows();
    QSqlDatabase db() const;
    template <class Handler>
    QPushButton *pageButton(QWidget *parent, const QString &caption, const QString &name, Handler handler);

    TfrmMarcDown *m_window;
    std::function<QSqlDatabase()> m_database;
    // Page 2.
    QLineEdit *ProjectNameEdit = nullptr, *ProjectCodeEdit = nullptr;
    QLabel *OrderCountLabel = nullptr, *RecordCountLabel = nullptr, *ProjectStatusLabel = nullptr;
    QProgressBar *ProjectGauge = nullptr;
    Grid *AdvStringGrid5 = nullptr;
    QString m_generatedCode; // the code the page made; a typed code differs from it
    QDateTime m_codeTime;    // the time it was made of
    // Page 3.
    QLineEdit *ProjectSearchEdit = nullptr;
    Grid *AdvStringGrid6 = nullptr, *AdvStringGrid7 = nullptr;
    QLabel *OpenProjectLabel = nullptr, *FirstRegIdLabel = nullptr, *FirstRegDateLabel = nullptr,
           *ModifyIdLabel = nullptr, *ModifyDateLabel = nullptr, *ProjectSaveStatusLabel = nullptr;
    std::optional<ProjectStamp> m_stamp; // what the open project's records were when read
    QSet<quint64> m_loadedRows;          // record rows as read (ids)
    QSet<quint64> m_editedRows;          // record rows changed since
    QHash<quint64, QString> m_projectCopy; // each row's record as the project holds it (read or saved)
};

} // namespace mossbank
