#pragma once
// The MARC list sheet: one row per record of an exchange file, seventeen columns of selected
// fields, as the MARC-to-Excel window shows and saves it.
#include "marclist/files/marc_file_reader.h"

#include <QStringList>

namespace mossbank {

inline constexpr int kMarcListSheetColCount = 17;

// Header row; column 0 is the check-box column and has no text.
QStringList MarcListSheetHeaders();
// The cells of record number `no` (column 0 empty).
QStringList MarcListSheetRow(const MarcFileRecord &record, int no);
// Columns saved as string cells: ISBN, registration number and the two class numbers.
QList<int> MarcListSheetTextColumns();

} // namespace mossbank
