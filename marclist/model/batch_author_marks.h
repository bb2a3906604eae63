#pragma once
// Author marks for a batch of list rows: MakeAuthorMark (list form) per row, the mark into
// mgcAuthorMark and the record's 090 $b. Failed Jang Il-se and oriental lookups leave their row
// alone and are gathered for one box at the end; any other failure throws, so that the batch
// frame writes nothing.
#include "core/author_mark.h"
#include "marclist/model/batch_edit_rules.h"
#include "marclist/model/marc_grid_columns.h"

#include <QHash>
#include <QStringList>

#include <stdexcept>

namespace mossbank {

inline const QString kAuthorMarkNoTable = QStringLiteral("삽입할 저자기호를 선택하세요!");
inline const QString kAuthorMarkDone = QStringLiteral("저자기호 추가완료");

// The error that ends a batch: the driver's message.
class AuthorMarkError : public std::runtime_error {
public:
    explicit AuthorMarkError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

class BatchAuthorMarks {
public:
    BatchAuthorMarks(AuthorCodeSource &source, int tableIndex, int syllableChoice);

    // The cells a row hands over: its "no", which names the row in the failure box (the row's place
    // among the batch's rows when empty).
    static QList<int> columns() { return {mgcNo}; }
    void apply(BatchItem &item);

    // The distinct messages of the gathered lookup failures, in the order they came.
    const QStringList &failures() const { return m_failures.messages(); }
    // The one box of the gathered failures, "" when there were none.
    QString failureReport() const { return m_failures.report(); }

private:
    AuthorCodeSource &m_source;
    int m_table;
    AuthorMarkOptions m_options;
    int m_row = 0;
    AuthorMarkFailures m_failures;
};

} // namespace mossbank
