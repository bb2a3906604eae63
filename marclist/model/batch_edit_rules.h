#pragma once
// The batch edits of the list window's records, without widgets: one field-level edit (add, copy,
// modify, delete, DLS preparation) and the spacing and punctuation runs. Each rule takes one row's
// MARC text (and the cells it names) and says what changed; BatchRowRun runs it over the rows.
// A blank is U+0020 only: U+3000 and U+00A0 are data here.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace mossbank {

// One row as a batch rule sees it.
struct BatchItem {
    QString text;                              // in: the row's MARC text; out: its new text
    QStringList cells;                         // in: the row's cells the rule asked for, in that order
    QList<std::pair<int, QString>> cellWrites; // out: (column, text) of each cell the rule changed
    bool changed = false;                      // out: the text or a cell changed
    int row = 0;                               // in: the grid row it came from (1: first data row)
};

// Splits the item's text into lines, lets `edit` change them and takes the joined lines only when
// a line changed, so that a record the edit leaves alone keeps its text byte for byte (its line
// ends included). Returns whether the text changed.
bool editMarcLines(BatchItem &item, const std::function<void(QStringList &lines)> &edit);

// ---------------------------------------------------------------------------------------------
// Field-level edits.

enum class BatchTagMode { None, Add, Copy, Modify, Delete, Dls };

// One row of an input grid, as typed ("▼" or "$" for the subfield mark).
struct BatchTagCells {
    QString tag, ind1, ind2, content;
};

struct BatchTagOptions {
    BatchTagMode mode = BatchTagMode::None;
    bool partial = false; // "부분": delete a part of a field instead of the whole field
    BatchTagCells source, target;
};

inline const QString kBatchNoMode = QStringLiteral("작업을 선택하세요");
inline const QString kBatchNoRows = QStringLiteral("일괄변환할 마크를 선택하지 않았습니다.");
inline const QString kBatchTagAddBad = QStringLiteral("태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다.");
inline const QString kBatchSourceBad =
    QStringLiteral("원본테이블의 태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다.");
inline const QString kBatchTargetBad =
    QStringLiteral("대상테이블의 태그가 없거나 3자리가 아니거나 또는 식별기호/내용 항목이 없습니다.");
inline const QString kBatchSourceTagBad = QStringLiteral("원본테이블의 태그가 없거나 3자리가 아닙니다.");
inline const QString kBatchTargetTagBad = QStringLiteral("대상테이블의 태그가 없거나 3자리가 아닙니다.");
inline const QString kBatchIndicatorBad = QStringLiteral("지시기호는 한 자리로 입력하세요.");
inline const QString kBatchNoKdc = QStringLiteral("필수 입력 분류(kdc)가 누락된 레코드가 있습니다. ");

class BatchTagEdit {
public:
    explicit BatchTagEdit(BatchTagOptions options);

    // The message of the first failed input check, "" when the inputs are good. Checked in the
    // mode's order; nothing is read from the records.
    QString check() const;
    // The cells a row hands to apply() (the DLS conversion reads the KDC and call-number cells).
    QList<int> columns() const;
    // Checked over every row before any is changed: the DLS conversion needs every KDC cell.
    QString checkRows(const std::vector<BatchItem> &items) const;
    // Edits one record. Call only after check() passed.
    void apply(BatchItem &item) const;
    // The box shown when a run has ended.
    QString doneMessage() const;

private:
    void add(QStringList &lines) const;
    void copy(const QString &text, QStringList &lines) const;
    void modify(QStringList &lines) const;
    void remove(QStringList &lines) const;
    void dls(BatchItem &item) const;

    BatchTagOptions m_options;
    // The inputs as checked: trimmed, typed marks made "$", empty indicators made blanks.
    QString m_sourceTag, m_targetTag, m_sourceContent, m_targetContent;
    QString m_sourceInd, m_targetInd;
    bool m_sourceIndOk = false, m_targetIndOk = false;
};

// ---------------------------------------------------------------------------------------------
// Spacing and punctuation runs.

enum class BatchSpacingRun {
    MarkBlanks,   // blanks before/after one ISBD mark before subfield marks, on every line
    FullStop,     // "." at the end of the fields of one tag
    Units300,     // blank between the number and "p" / "cm" in 300
    Spacing653,   // blanks before the later "$a" of 653
    DeleteUnits300, // drops "p." / "cm" from 300
    Punctuation,  // ISBD marks before the subfields of common tags
};

struct BatchSpacingOptions {
    BatchSpacingRun run = BatchSpacingRun::MarkBlanks;
    // MarkBlanks: the item of ",", ".", ":", ";", "/", "+", "=" (-1 none); remove or add; where.
    int mark = -1;
    bool removeBlanks = false, blankBefore = false, blankAfter = false;
    // FullStop: the tag as typed; add or remove.
    QString tag;
    bool addStop = true;
    // Units300: put the blank in (else take it out).
    bool spaceUnits = true;
    // Spacing653: 0 neither, 1 put blanks in, 2 take them out.
    int spacing653 = 0;
    // DeleteUnits300.
    bool deletePage = false, deleteSize = false;
    // Punctuation: the marks, and "." after the page and volume units of the first 300.
    bool punctuation = false, unitStop300 = false;
};

inline const QString kBatchNoMark = QStringLiteral("작업할 구두점을 선택해주세요");
inline const QString kBatchBadTag = QStringLiteral("Tag명에 정확하게 Tag를 입력해주세요.");
inline const QString kBatchSpacingDone = QStringLiteral("일괄변환완료");

class BatchSpacingEdit {
public:
    explicit BatchSpacingEdit(BatchSpacingOptions options);
    QString check() const;
    void apply(BatchItem &item) const;

    // One line of the record (the punctuation run's 300 stop needs the record: see apply()).
    void applyLine(QString &line) const;

private:
    BatchSpacingOptions m_options;
    QString m_tag;
};

} // namespace mossbank
