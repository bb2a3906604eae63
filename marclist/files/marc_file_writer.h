#pragma once
// Writing the ticked records of a grid as a MARC exchange file or a proof sheet. The windows hand
// in their ticked rows and a prompt interface (messages, questions, the save dialog); the order of
// the steps and every text shown live here.
#include <QByteArray>
#include <QList>
#include <QString>

namespace mossbank {

// One ticked row: its grid row number and its MARC text.
struct MarcOutRow {
    int row = 0;
    QString marcText;
};

// Items of the file-type group "Down파일 형태": 0 writes CP949, 1 and 2 UTF-16LE with FF FE.
enum MarcFileTypeItem : int { MarcFileAnsi = 0, MarcFileUnicode = 1, MarcFileUtf16 = 2 };

// The bytes of an output and what could not be written as given.
struct MarcOutput {
    QByteArray data;
    int written = 0;              // records (or proof-sheet entries) in `data`
    qsizetype substitutions = 0;  // "?" written for characters CP949 lacks
    QList<int> substitutionRows;
    QList<int> tooLongRows;       // records over 99,999 units or with a field over 9,999
    QList<int> noRecordRows;      // ticked rows whose text gives no record

    // The lines added to "다운로드 완료" ("" when nothing to add).
    QString notes() const;
};

// The records of `rows`, back to back: CP949 with lengths in CP949 bytes (item 0), or UTF-16LE after
// FF FE with lengths in code units (items 1, 2).
MarcOutput BuildMarcExchangeFile(const QList<MarcOutRow> &rows, int fileTypeItem);

// The proof-sheet text: per row CR LF CR LF, the MARC text trimmed without its record-end mark and
// the "%" closing its last field, then `endMark`; CP949 (item 0) or UTF-16LE after FF FE.
MarcOutput BuildProofSheet(const QList<MarcOutRow> &rows, int fileTypeItem, const QString &endMark);
// One entry's text (without the two line breaks before it).
QString ProofSheetEntry(const QString &marcText, const QString &endMark);

// How the chosen name becomes the file name: the list window's dialogs add their default
// extension when the name has none; the upload window always appends its extension.
struct MarcSaveNaming {
    QString extension;      // "mrc", "txt"
    bool alwaysAppend = false;
    QString caption;
    QString filter;
};
QString MarcOutputFileName(const QString &chosen, const MarcSaveNaming &naming);

// What the writers need from a window.
class MarcSavePrompts {
public:
    virtual ~MarcSavePrompts() = default;
    virtual void message(const QString &text) = 0;
    virtual bool askYesNo(const QString &text) = 0;
    // The save dialog; "" when cancelled.
    virtual QString saveFileName(const QString &caption, const QString &filter) = 0;
};

// The exchange-file download. Returns true when a file was written; a failed write throws
// FileError (the old file stays as it was).
bool SaveMarcFile(const QList<MarcOutRow> &ticked, int fileTypeItem, const MarcSaveNaming &naming,
                  MarcSavePrompts &prompts);
// The proof-sheet download.
bool SaveProofSheet(const QList<MarcOutRow> &ticked, int fileTypeItem, const MarcSaveNaming &naming,
                    const QString &endMark, MarcSavePrompts &prompts);

// The texts of the downloads.
namespace marc_save_text {
inline QString noneTicked() { return QStringLiteral("다운로드 할 마크를 선택하지 않았습니다."); }
inline QString exchangeExists() { return QStringLiteral("파일이 이미 존재합니다. 덮어쓰시겠습니까?"); }
inline QString proofExists() { return QStringLiteral("동일한 파일이 존재합니다. 덮어쓰시겠습니까?"); }
inline QString done() { return QStringLiteral("다운로드 완료"); }
QString fileType(int item);
} // namespace marc_save_text

} // namespace mossbank
