#pragma once
// File names of the program folder and how remote paths of the update tree map into it.
#include <QString>

namespace mossbank::updater {

// The two program files; their staged copies get kStagedSuffix appended.
inline const QString kMainProgram = QStringLiteral("Mossbank_MARC");
inline const QString kUpdaterProgram = QStringLiteral("MossbankUpdate_marc");
inline const QString kStagedSuffix = QStringLiteral(".temp");
// A download in progress; renamed to its real name only when complete.
inline const QString kPartSuffix = QStringLiteral(".part");
// Held by the running pass: one pass per program folder.
inline const QString kLockFileName = QStringLiteral("MossbankUpdate_marc.lock");

// Deepest folder nesting the walk follows below "/".
constexpr int kMaxTreeDepth = 32;

// A name from a listing that may become a local file or folder: not empty, not "." or "..",
// no "/", "\" or control character, and not a download-in-progress name.
bool isSafeRemoteName(const QString &name);

// The local path of a remote path ("/" + names joined by "/") below the folder (which ends in
// "/"), or an empty text when any of its names is refused.
QString localPathFor(const QString &folder, const QString &remotePath);

// True when the remote path is one of the two program files at the root of the tree, which
// arrive as staged copies.
bool isStagedProgram(const QString &remotePath);

// Where a planned file is written: the staged copy for the program files, else the local path.
QString downloadTarget(const QString &remotePath, const QString &localPath);

// True when path (whose parent folder exists) lies inside the folder once every link is resolved.
bool staysInside(const QString &folder, const QString &path);

} // namespace mossbank::updater
