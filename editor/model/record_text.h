#pragma once
// What the record editor decides without a window: the record text built from the fixed-field
// boxes and the memo, the boxes and memo filled from a loaded record, and the memo templates.
// Boxes are addressed by the names the window gives them ("Edit1" .. "Edit28").
#include "marclist/model/marc_text_store.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace mossbank {

using EditorBoxes = QHash<QString, QString>;

// The leader boxes in record order (05, 06, 07, 17, 18); the 19 box ("Edit25") is shown but never
// stored.
inline const QStringList kLeaderBoxes = {QStringLiteral("Edit1"), QStringLiteral("Edit12"), QStringLiteral("Edit24"),
                                         QStringLiteral("Edit21"), QStringLiteral("Edit2")};

struct AssemblyInput {
    EditorBoxes boxes;
    QString memo;    // display text as the user left it
    QDateTime clock; // the time of the save (005, and 008/00-05 of a new record)
    // 008/00-05 of a loaded record: a record keeps the day it was first entered.
    std::optional<QString> dateEntered;
    // Fields below 020 other than 000, 001, 005 and 008 (MARC text lines): the memo never shows
    // them, so they ride along from the loaded record into every save.
    QStringList carried;
    // Off: the memo comes back without its blank lines only, not as the record's display text
    // (for a caller that shows the record its own way).
    bool displayMemo = true;
};

struct AssemblyResult {
    std::optional<QString> recordText; // lines each followed by CR LF; none after a stop
    QString message;                   // the width or tag message of a stop
    EditorBoxes boxes;                 // the boxes as normalised (up to the stop)
    QString memo;                      // blank lines gone; after a save the record's display text
};

// Builds the record text. A stop (a box of the wrong width, a line whose tag is not a number)
// still hands back the normalised boxes and the memo without its blank lines.
AssemblyResult AssembleRecordText(const AssemblyInput &input);

// The carried lines of a record text (see AssemblyInput::carried).
QStringList carriedLines(const QString &marcText);

// A record loaded into the editor.
struct LoadedRecord {
    EditorBoxes boxes; // leader, 008, Edit26 (001), Edit27 (008/00-05), Edit28 (005 date)
    std::optional<QString> dateEntered;
    QStringList carried;
    QString memo; // display text from 020 on, every line kept
};
// Reads a stored record (MARC text or ISO 2709). Missing or short fields leave boxes empty.
LoadedRecord loadRecordText(const QString &storedText);

// The templates the memo starts from or is rewritten with.
enum class EditorTemplate { NewOpened, NewKormarc, NewUsmarc, EditEmpty, EditKormarc, EditUsmarc };
QStringList editorTemplateLines(EditorTemplate which);

// The 650 line the DDC/LC panel adds for a subject, sorted among the memo's lines (blank lines
// stay and sort to the top).
QString memoWithSubject(const QString &memo, const QString &subject);

// The ISBN a save keys on: 020 $a without its hyphens, a ten-character one in its thirteen-digit
// form; "" when that is no ten- or thirteen-character ISBN (such a value never finds rows).
QString editorIsbn(const QString &recordText);

// True when the record has no ISO 2709 form (a field over 9,999 or the record over 99,999 units or
// CP949 bytes): the store keeps it, an exchange file cannot.
bool tooLongForExchange(const QString &recordText);
inline const QString kTooLongForExchange =
    QStringLiteral("마크가 너무 길어 교환파일(ISO 2709)로는 만들 수 없습니다 (필드 9,999바이트, 전체 99,999바이트 초과). "
                   "DB에는 저장되었지만 MARC 다운로드에서는 빠집니다.");

// The columns a save writes for a record text: the store's rules for a new record (the title
// key, the cuts), the ISBN of editorIsbn ("" leaves a stored ISBN as it is), with GUBUN and
// AUTHOR (245 $c for USMARC, $d for KORMARC) by the format chosen.
MarcTextValues editorStoreValues(const QString &recordText, bool usmarc);

} // namespace mossbank
