#pragma once
// The steps the administration windows' buttons share: checks of the panel before a store call,
// and the store call itself with its failure told to the user. Each window keeps its own texts
// and its own way of telling; these only run the steps in the one order they all use.
#include "platform/write_while_seen.h" // the texts told when another user changed the row first

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace mossbank {

// How a window tells a failure; the text is the inner message (an exception's, or "no row").
using ActionReport = std::function<void(const QString &)>;

// A positive row number, or none for empty, non-numeric, zero or negative text.
std::optional<qint64> positiveNumber(const QString &text);

// "선택 항목이 없습니다: " and the caption of the first box with nothing chosen; empty when all are chosen.
QString missingChoice(const QList<QPair<QComboBox *, QString>> &boxes);

// Shows the message of the first empty box (text trimmed) and returns false; true when all are filled.
bool requireFilled(QWidget *parent, const QList<QPair<QLineEdit *, QString>> &checks);

// The administration windows' failure report: errorReport(inner) in a message box over parent.
ActionReport errorReporter(QWidget *parent);

// Runs a read of the store; an exception is shown as a critical message and false is returned.
bool loadOrShow(QWidget *parent, const std::function<void()> &load);

// Runs a store call; an exception goes to report with its message. True when the call ran through.
bool runAction(const ActionReport &report, const std::function<void()> &call);

// Runs a store call that changes rows and returns how many; none changed goes to report as noRow,
// an exception with its message. True when a row changed.
bool changeRows(const ActionReport &report, const QString &noRow, const std::function<qint64()> &call);

// Run by the administration windows right after a save matched its row, before they go on: empty
// but in tests, which put another administrator's save landing at that moment there.
void afterAdminSave();
void setAfterAdminSave(std::function<void()> hook);

} // namespace mossbank
