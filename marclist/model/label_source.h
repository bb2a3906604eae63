#pragma once
// Where the label grid's rows come from: a record of an exchange file or of the MARC store, cut into
// the grid's columns; and the store search over an office's work lists or joint-work projects.
#include "marclist/files/marc_file_reader.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace mossbank {

// The label grid's columns (0 is the tick column).
namespace label_col {
enum : int { Check = 0, No, Isbn, Title, Author, Publisher, Shelf, ClassNo, AuthorMark, Volume, Copy, RegNo, Count };
}

QStringList LabelGridHeaders();

// The values of columns Isbn .. RegNo, trimmed. A file record shows 245 $c as author when 245 $d
// is empty; the store shows 245 $d only.
QStringList LabelValuesFromFile(const MarcFileRecord &record);
QStringList LabelValuesFromStore(const TMARC &record);

struct LabelSearchQuery {
    enum class Source { Projects, WorkLists };
    Source source = Source::WorkLists;
    QDate from, to;  // both days included
    QString office;  // the user's own office, also for a master
    QString name;    // trimmed; empty matches every list
};

struct LabelSearchOutcome {
    int rows = 0;       // rows handed over
    QString error;      // empty when the search ran to its end
    bool failed() const { return !error.isEmpty(); }
};

// Records shorter than this (in UTF-8 bytes) are no records and give no row.
constexpr qsizetype kLabelMinRecordBytes = 51;

// Runs the search and hands each record's grid values to `row` with its running number (from 1, no
// gaps over skipped records), in the order the rows were written. An error, from the server or from
// `row`, ends the search: the rows already handed over stay, the error comes back.
LabelSearchOutcome SearchLabelRows(const QSqlDatabase &db, const LabelSearchQuery &query,
                                   const std::function<void(int no, const QStringList &values)> &row);

} // namespace mossbank
