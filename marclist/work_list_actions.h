#pragma once
// Work lists of the ISBN batch page: the save panel, the saved-lists panel, opening and deleting a
// list. Acts on page 1's record grid whatever page shows. The window creates one.
#include <QObject>
#include <QSqlDatabase>
#include <functional>

class QFrame;
class QLineEdit;
class TfrmMarcDown;

namespace mossbank {

class Grid;

class WorkListActions : public QObject {
    Q_OBJECT
public:
    // `database` gives the connection for each action (default: the data module's).
    explicit WorkListActions(TfrmMarcDown *window, std::function<QSqlDatabase()> database = {});

    void AdvGlassButton46Click();  // shows the save panel
    void AdvGlassButton48Click();  // saves the ticked rows as a list
    void Button6Click();           // hides the save panel
    void AdvGlassButton47Click();  // shows and fills the saved lists
    void AdvColumnGrid1DblClick(); // opens the selected list
    void Button7Click();           // deletes the selected list
    void SavedListsCloseClick();   // hides the saved lists

private:
    void buildSavePanel();
    void buildListsPanel();
    void fillLists();
    void showPanel(QFrame *panel);
    // The selected saved list: office, number and name; false when none is selected.
    bool selectedList(QString &office, int &listNum, QString &name, QString &regDate) const;
    QSqlDatabase db() const;

    TfrmMarcDown *m_window;
    std::function<QSqlDatabase()> m_database;
    QFrame *WorkListSavePanel = nullptr;
    QLineEdit *WorkListNameEdit = nullptr;
    QFrame *SavedListsPanel = nullptr;
    Grid *AdvColumnGrid1 = nullptr;
};

} // namespace mossbank
