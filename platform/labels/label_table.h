#pragma once
// The data set of a label print: one record per label, seven text fields. Values are kept whole;
// the template's element boxes decide what of them shows.
#include <QList>
#include <QString>
#include <QStringList>

namespace mossbank {

class LabelTable {
public:
    static constexpr int kFieldCount = 7;
    // "fld1" .. "fld7"
    static const QStringList &fieldNames();
    // "별치기호" .. "기관명"
    static const QStringList &displayLabels();
    // The field's position for a name ("fld3" -> 2), -1 when there is none.
    static int fieldIndex(const QString &name);

    void open() { m_open = true; }
    bool isOpen() const { return m_open; }
    // Starts a new record; setField fills it, post keeps it. Throws std::logic_error when closed.
    void append();
    void setField(int position, const QString &value);
    void post();

    int count() const { return int(m_records.size()); }
    const QStringList &record(int row) const { return m_records.at(row); }
    QString value(int row, int position) const { return m_records.at(row).at(position); }

private:
    bool m_open = false;
    bool m_editing = false;
    QStringList m_pending;
    QList<QStringList> m_records;
};

} // namespace mossbank
