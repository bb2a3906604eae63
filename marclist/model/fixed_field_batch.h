#pragma once
// The batch fixed-field edit without widgets: chosen leader and 008 positions of every record set
// to one code, with the index note (a 500 or 504 line holding "색인수록") added or removed to follow
// 008/31. The lines of the MARC text: "000" carries leader/05, /06, /07, /17 and /18 as its
// characters 4 to 8, "008" the 40 characters of 008 behind its tag.
#include "marclist/model/batch_edit_rules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace mossbank {

// The columns of the window's target grid, check boxes 1 to 8 over columns 0 to 7.
enum FixedFieldColumn {
    ffRecordStatus = 0, // leader/05
    ffRecordType = 1,   // leader/06
    ffBibLevel = 2,     // leader/07
    ffEncodingLevel = 3, // leader/17
    ffDateType = 4,     // 008/06
    ffCatalogForm = 5,  // leader/18
    ffCountry = 6,      // 008/15-17
    ffIndex = 7,        // 008/31
};
inline constexpr int kFixedFieldColumns = 8;

// The target grid's headers, by column.
extern const std::array<QString, kFixedFieldColumns> kFixedFieldHeaders;

inline const QString kFixedFieldNoBox = QStringLiteral("최소 1개 이상은 체크하셔야 합니다.");
inline const QString kFixedFieldDone = QStringLiteral("일괄변환완료");
inline const QString kFixedFieldNotWrittenRows = QStringLiteral("\n변경하지 못한 위치가 있는 행: ");
inline const QString kFixedFieldCountryWidth =
    QStringLiteral("발행국명은 2자 또는 3자 부호만 변환할 수 있습니다. 확인바랍니다.");
// The index note the run adds.
inline const QString kIndexNoteLine = QStringLiteral("500  $a색인수록%");

struct FixedFieldSettings {
    std::array<bool, kFixedFieldColumns> ticked{};
    std::array<QString, kFixedFieldColumns> values; // the target row's cells as typed
};

class FixedFieldBatch {
public:
    explicit FixedFieldBatch(FixedFieldSettings settings);

    // The message of the first failed input check, "" when the run may go: no box ticked, then
    // the ticked columns' values in box order (empty ones first, then unwritable ones).
    QString check() const;

    struct Result {
        QString text;
        bool changed = false;
        QList<int> notWritten; // ticked columns this record could not take (no line, bad 008)
    };
    // One record. Call only after check() passed. A record left alone keeps its text byte for byte.
    Result apply(const QString &text) const;
    // The same on a batch row; returns the columns not written.
    QList<int> apply(BatchItem &item) const;

    // The completion box: kFixedFieldDone, and the rows that kept a ticked position, if any.
    static QString doneMessage(const QList<int> &rowsNotWritten);

private:
    QList<int> edit(QStringList &lines) const;

    FixedFieldSettings m_settings;
    std::array<QString, kFixedFieldColumns> m_write; // what each ticked column writes
};

} // namespace mossbank
