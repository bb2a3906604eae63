#pragma once
// The upload grid's rows from an exchange file's records: columns 1-15 as the reader fills them,
// lengths cut in the file's own units (bytes of its encoding, or UTF-16 units) and never through a
// character. A record that was damaged, unreadable or had characters replaced is flagged: it is
// shown, never ticked, never uploaded.
#include "marclist/files/marc_file_reader.h"
#include "marclist/model/marc_store_uploader.h"

#include <QStringList>

namespace mossbank {

enum UploadColumn {
    ucCheck = 0, ucNo, ucIsbn, ucGubun, ucTitle, ucAuthor, ucPublisher, ucPubYear, ucMarc,
    ucDdc, ucKdc, ucLang, ucOrigLang, ucPages, ucSeries, ucRegnum, ucColumnCount
};

struct UploadGridRow {
    QStringList cells; // ucColumnCount texts; column 0 empty
    bool flagged = false;
};

// `regnum`: column 15 takes 049 $l.
UploadGridRow UploadRowOf(const LoadedMarcFile &file, const MarcFileRecord &record, int number, bool regnum);
// Columns 2-7, 9-15 refilled from a MARC text (the memo's corrections), in UTF-16 units.
void RefillUploadRow(QStringList &cells, const QString &marcText, bool regnum);
// The uploader's copy of a grid row.
UploadRow UploadRowFromCells(qint64 id, const QStringList &cells, bool flagged);

// At most `max` units of `text` as the file counts them, never through a character.
QString CutInUnits(const QString &text, qsizetype max, const LoadedMarcFile &file);

} // namespace mossbank
