#pragma once
// The DDC/LC subject heading panel: a floating panel with a search-field choice, a search box and
// a result list; a double-click on a row hands its subject to the owner. Used by the list window
// and the record editors, each giving its widgets names of its own.
#include <QFrame>
#include <QSqlDatabase>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mossbank {

class Grid;

class DdcLcPanel : public QFrame {
    Q_OBJECT
public:
    struct Names {
        QString panel, fieldChoice, searchBox, resultList, closeButton;
    };
    // `database` gives the connection at each search.
    DdcLcPanel(const Names &names, std::function<QSqlDatabase()> database, QWidget *parent);

    QComboBox *fieldChoice() const { return m_field; }
    QLineEdit *searchBox() const { return m_search; }
    Grid *resultList() const { return m_results; }
    QPushButton *closeButton() const { return m_close; }

    // Shows the panel (centred the first time) and searches for the text.
    void open(const QString &text);
    // Runs the search for the box's text (a change of the box does this).
    void search();
    // The subject of the result list's current row ("" when none).
    QString currentSubject() const;
    // The caption over the panel.
    void setTitle(const QString &title);
    // Whether a press on the panel's body drags it (on by default).
    void setDraggable(bool on) { m_draggable = on; }

signals:
    // A double-click on a row with a subject.
    void subjectChosen(const QString &subject);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QSqlDatabase()> m_database;
    QComboBox *m_field = nullptr;
    QLineEdit *m_search = nullptr;
    Grid *m_results = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_title = nullptr;
    bool m_placed = false;
    bool m_draggable = true;
    bool m_dragging = false;
    QPoint m_dragFrom;
};

// "650 1$a" + subject + "%" as the memo's second line, and the lines in tag order.
QString insertSubjectLine(const QString &memoText, const QString &subject);

} // namespace mossbank
