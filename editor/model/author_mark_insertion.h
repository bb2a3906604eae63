#pragma once
// The editors' "저자기호삽입": the record assembled from the boxes and the memo, its author mark
// composed with the chosen table and written into 090 $b, and the record shown again. Nothing is
// saved; the editor shows what comes back.
#include "core/author_mark.h"
#include "editor/model/record_text.h"

#include <QString>
#include <QStringList>

namespace mossbank {

inline const QString kChooseAuthorTable = QStringLiteral("삽입할 저자기호를 선택하세요!");
inline const QString kAuthorMarkInserted = QStringLiteral("저자기호 추가완료");

struct AuthorMarkInsertion {
    AssemblyInput assembly; // its displayMemo is not used
    int tableIndex = -1;    // the combo's item whose text is the combo's text, else -1
    bool trace = false;     // the lookups' statements wanted (edit mode's error log)
};

enum class AuthorMarkOutcome {
    NoTable,  // nothing touched
    Stopped,  // a box width or a line's tag refused the record: boxes and memo as normalised
    NoMark,   // no mark could be made: boxes and memo as normalised
    Failed,   // a table read failed: boxes and memo as normalised
    Inserted, // the memo shows the record with its new mark
};

struct AuthorMarkInsertResult {
    AuthorMarkOutcome outcome = AuthorMarkOutcome::NoTable;
    EditorBoxes boxes;  // the boxes to show (the input's when NoTable)
    QString memo;       // the memo to show (the input's when NoTable)
    QString message;    // the one message to show, "" for none
    QStringList trace;  // lines for the error log
    QString recordText; // the record with its mark (Inserted only)
};

AuthorMarkInsertResult InsertAuthorMark(AuthorCodeSource &source, const AuthorMarkInsertion &input);

// The memo text of a record after an insertion: display text whose last line carries no field mark.
QString authorMarkDisplay(const QString &recordText);

} // namespace mossbank
