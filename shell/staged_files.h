#pragma once
// Files the updater cannot replace while they are in use arrive beside them with ".temp" appended;
// the login dialog's creation swaps them in before anything has them open.
#include <QString>
#include <QStringList>

namespace mossbank {

// The swapped files, in order: the updater (a running one is ended first), then the label templates.
QStringList stagedFileNames();

// Empty when the staged updater at `stagedPath` is a whole program this machine runs that carries the
// updater's mark and no version stamp (a stamped one is this program under the updater's name; one
// without the mark is no updater, or one from before the mark); else what the user is told when it
// is dropped.
QString stagedUpdaterRefusal(const QString &stagedPath);

// Replaces each file of `folder` (empty: the working folder, where the program is started) that has
// a staged copy by that copy, in one rename each; a copy that cannot be renamed stays for the next
// start. A staged updater that could not run here is deleted instead and the working one kept;
// returns what to tell the user of each such refusal.
QStringList swapStagedFiles(const QString &folder = QString());

} // namespace mossbank
