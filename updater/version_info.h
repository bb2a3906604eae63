#pragma once
// The version of a program file, read from the stamp compiled into it (the bytes
// "MOSSBANK_FILEVERSION:" + "a.b.c.d" + NUL) without running it.
#include <QString>

namespace mossbank::updater {

// The string values of a program file's version block; the updater reads only FileVersion.
struct TVersionInfo {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTradeMarks;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
};

// Fills verInfo from the stamp of the file AppName: 0, or -1 (all fields empty) when the file
// is missing or holds no well-formed stamp.
int ExeGetFileVersionInfo(const QString &AppName, TVersionInfo &verInfo);

// The stamped version of a file, or an empty text.
QString readFileVersionStamp(const QString &path);

// The updater's mark in a file ("MOSSBANK_" "UPDATERMARK:" + "a.b.c.d" + NUL, well formed as the
// stamp): the updater's version, or an empty text when the file is no updater of ours.
QString readUpdaterMark(const QString &path);

} // namespace mossbank::updater
