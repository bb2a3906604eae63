#pragma once
// The files of the program folder. Every ".exe" name the users and the data use means one of our
// two program files, whatever its letter case; the mapping lives here only.
#include <QString>

namespace mossbank {

inline constexpr char kMainProgramFile[] = "Mossbank_MARC";
inline constexpr char kUpdaterProgramFile[] = "MossbankUpdate_marc";
inline constexpr char kStagedSuffix[] = ".temp";

// "MossbankUpdate_marc.exe" -> "MossbankUpdate_marc", "Mossbank_Marc.exe.temp" -> "Mossbank_MARC.temp";
// other names come back unchanged.
QString localProgramName(const QString &name);

// The folder of the running program, with a trailing "/".
QString programFolder();

// The path beside the program: programFolder() + name.
QString besideProgram(const QString &name);

} // namespace mossbank
