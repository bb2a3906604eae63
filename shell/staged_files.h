#pragma once
// Files the updater cannot replace while they are in use arrive beside them with ".temp" appended;
// the login dialog's creation swaps them in before anything has them open.
#include <QString>
#include <QStringList>

namespace mossbank {

// The swapped files, in order: the updater (a running one is ended first), then the label templates.
QStringList stagedFileNames();

// Replaces each file of `folder` (empty: the working folder, where the program is started) that has
// a staged copy by that copy, in one rename each; a copy that cannot be renamed stays for the next start.
void swapStagedFiles(const QString &folder = QString());

} // namespace mossbank
