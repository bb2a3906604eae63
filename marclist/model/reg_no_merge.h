#pragma once
// The registration-number merge without widgets: which sheet line goes to which record row (one
// index built once over the rows), and the line edits that put a sheet line's registration number,
// acquisition number, shelving code and price into a record's text.
#include "marclist/model/batch_edit_rules.h"
#include "marclist/model/marc_grid_columns.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace mossbank {

// One of the three field settings of the window: tag ("" switches the line off), indicators ("b"
// is a blank) and subfield code.
struct RegNoField {
    QString tag;
    QString ind1 = QStringLiteral("b");
    QString ind2 = QStringLiteral("b");
    QString code;
};

struct RegNoSettings {
    RegNoField reg{QString(), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("l")};
    RegNoField acq;
    RegNoField shelf{QString(), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("f")};
};

// One sheet line as read (sheet columns 2, 4, 5, 6, 7).
struct RegNoSheetLine {
    QString isbn, acq, price, regNo, shelf;
};

inline const QString kRegNoRegTagBad = QStringLiteral("등록번호 삽입 Tag는 3자리입니다.");
inline const QString kRegNoAcqTagBad = QStringLiteral("수서번호 삽입 Tag는 3자리입니다.");
inline const QString kRegNoShelfTagBad = QStringLiteral("별치기호 Tag는 049입니다.");
inline const QString kRegNoRegCodeMissing = QStringLiteral("등록번호 식별기호를 입력하세요.");
inline const QString kRegNoAcqCodeMissing = QStringLiteral("수서번호 식별기호를 입력하세요.");
inline const QString kRegNoShelfCodeMissing = QStringLiteral("별치기호 식별기호를 입력하세요.");
inline const QString kRegNoDone = QStringLiteral("작업완료");
inline const QString kRegNoMarkDone = QStringLiteral("O");
inline const QString kRegNoMarkOpen = QStringLiteral("X");

// The columns a merge hands over per row, in this order.
inline const QList<int> kRegNoColumns = {mgcIsbn, mgcDone, mgcRegNo, mgcPrice};

class RegNoMerge {
public:
    explicit RegNoMerge(RegNoSettings settings);

    // The refusal of the settings, "" when they may run: a filled tag must be three digits other
    // than "000", and needs a subfield code (an acquisition tag "001" needs none).
    static QString check(const RegNoSettings &settings);

    // A sheet value as it may stand in a line: trimmed, "$" and "%" in their full-width forms, line
    // breaks as blanks.
    static QString sheetValue(const QString &raw);

    // Puts one sheet line into a record's lines (registration number, shelving code, acquisition
    // number, price; each only into the first line of its tag, new lines in tag order).
    void editLines(QStringList &lines, const RegNoSheetLine &line) const;

    // For each sheet line the item (row) it merges into, -1 for none: the first row, in grid order,
    // whose ISBN or its other form equals the sheet's ISBN exactly and that no earlier line took.
    // Empty ISBNs match nothing. `isbns` are the rows' mgcIsbn cells.
    static std::vector<int> matchLines(const QStringList &isbns, const std::vector<RegNoSheetLine> &lines);

    // The whole merge over a page's rows (cells as kRegNoColumns): each row's "처리여부" cleared,
    // matched rows edited, sorted and marked "O", their registration number and price cells
    // refreshed. Returns the match of every sheet line (as matchLines).
    std::vector<int> run(std::vector<BatchItem> &items, const std::vector<RegNoSheetLine> &lines) const;

private:
    RegNoSettings m_settings;
};

} // namespace mossbank
