#pragma once
// The one set of KORMARC code tables of the leader and 008 positions, read from the data file
// compiled into the program (core/data/kormarc_code_tables.txt, its header tells the format and the
// public lists that filled meanings come from). Two views:
//  - pickerRows(position): the record editors' code pickers; a blank code is one space.
//  - batchRows(column): the list window's batch fixed-field lists, columns 0-7 of its target grid;
//    a blank code is the key kBlankKey ("공백").
// Widget-free and read-only; safe to read from any thread once built.
#include <QList>
#include <QString>
#include <QStringList>

namespace mossbank {

struct KormarcCode {
    QString code;    // one to four characters; a blank code is " " (pickers) or "공백" (batch lists)
    QString meaning; // "" where no list gave one
    QString source;  // the public list a filled meaning came from, "" for the catalogue's own wording
    friend bool operator==(const KormarcCode &, const KormarcCode &) = default;
};

// The 22 positions that have a picker, in the order of the editors' fixed-field panel.
enum class KormarcPosition {
    Leader05, // record status
    Leader06, // type of record
    Leader07, // bibliographic level
    Leader17, // encoding level
    Leader18, // descriptive cataloguing form
    Leader19, // linked record requirement
    F008_06,  // type of date
    F008_15,  // country of publication (008/15-17)
    F008_18,  // illustrations (008/18-21)
    F008_22,  // target audience
    F008_23,  // form of item
    F008_24,  // nature of contents (008/24-25)
    F008_26,  // university (008/26-27)
    F008_28,  // modified record
    F008_29,  // conference publication
    F008_30,  // festschrift
    F008_31,  // index
    F008_32,  // cataloguing source
    F008_33,  // literary form
    F008_34,  // biography
    F008_35,  // language (008/35-37)
    F008_38,  // government agency (008/38-39)
};
inline constexpr int kKormarcPositionCount = 22;

class KormarcCodeTables {
public:
    // The key the batch lists show for a blank code.
    static const QString kBlankKey;
    // Columns of the batch window's target grid that have a list.
    static constexpr int kBatchColumns = 8;

    // The tables of the compiled-in file, read on first use.
    static const KormarcCodeTables &instance();
    // Tables read from a text in the data file's format (a malformed line throws std::runtime_error).
    static KormarcCodeTables fromText(const QString &text);

    // The picker's table of a position, in table order.
    QList<KormarcCode> pickerRows(KormarcPosition position) const;
    // The picker's caption of a position ("발행국명", "입력 수준", ...).
    QString pickerCaption(KormarcPosition position) const;
    // The batch list of target column 0-7 (leader/05, /06, /07, /17, 008/06, leader/18,
    // 008/15-17, 008/31); any other column has none.
    QList<KormarcCode> batchRows(int column) const;
    // The sources the file's header names (each "iso-codes 4.15 ISO 639-2" and so on).
    QStringList sources() const { return m_sources; }

private:
    struct Table {
        QString id, caption;
        QList<KormarcCode> rows;
    };
    const Table *table(const QString &id) const;
    const Table &required(const QString &id) const;

    QList<Table> m_tables;
    QStringList m_sources;
};

} // namespace mossbank
