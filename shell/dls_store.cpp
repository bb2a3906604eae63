/*
 * Reads and writes the DLSMng rows of one company through the connection named by the store. Both
 * reads start from the same select text and turn a row into a DlsSchool with the same reader. The
 * insert binds its values by placeholder name, while update and delete hand over a row key
 * together with the column values last read, so they touch a row only if it still looks that way.
 * Each statement is limited by officecode, and a write that finds nothing shows in its returned
 * row count.
 */
#include "shell/dls_store.h"

#include "platform/sql_statement.h"

namespace mossbank {

namespace {
// Ends with a blank so that a where clause can be appended directly. The names must agree with
// those schoolOf looks up.
const QString kColumns = QStringLiteral(
    "select  idx, dls_id, dls_pass, school, tel, fax, damdangja, damdang_tel, kyuljae_damdangja, "
    "yonggikansu, tirabel, regnumprint, gauraegubun, use_program, jiyuek, zipcode, juso, bigo from DLSMng ");

// Reads the row the statement stands on, so the caller must first have had next() return true.
DlsSchool schoolOf(SqlStatement &s)
{
    const AdminRow r = readAdminRow(s);
    DlsSchool d;
    // The key is kept as text here, while find, update and remove take it as a number, so callers
    // convert it.
    d.idx = r.value(QStringLiteral("idx"));
    d.dls_id = r.value(QStringLiteral("dls_id"));
    d.dls_pass = r.value(QStringLiteral("dls_pass"));
    d.school = r.value(QStringLiteral("school"));
    d.tel = r.value(QStringLiteral("tel"));
    d.fax = r.value(QStringLiteral("fax"));
    d.damdangja = r.value(QStringLiteral("damdangja"));
    d.damdang_tel = r.value(QStringLiteral("damdang_tel"));
    d.kyuljae_damdangja = r.value(QStringLiteral("kyuljae_damdangja"));
    d.yonggikansu = r.value(QStringLiteral("yonggikansu"));
    d.tirabel = r.value(QStringLiteral("tirabel"));
    d.regnumprint = r.value(QStringLiteral("regnumprint"));
    d.gauraegubun = r.value(QStringLiteral("gauraegubun"));
    d.use_program = r.value(QStringLiteral("use_program"));
    d.jiyuek = r.value(QStringLiteral("jiyuek"));
    d.zipcode = r.value(QStringLiteral("zipcode"));
    d.juso = r.value(QStringLiteral("juso"));
    d.bigo = r.value(QStringLiteral("bigo"));
    return d;
}

// The columns a school's boxes show and write, in the statements' order.
ColumnValues columnsOf(const DlsSchool &d)
{
    // idx is left out because it is the key and not content. Update uses this list twice, for the
    // new values and for the ones last seen, so a column added here is both written and compared,
    // and one left out is neither.
    return {{QStringLiteral("dls_id"), d.dls_id},
            {QStringLiteral("dls_pass"), d.dls_pass},
            {QStringLiteral("school"), d.school},
            {QStringLiteral("tel"), d.tel},
            {QStringLiteral("fax"), d.fax},
            {QStringLiteral("damdangja"), d.damdangja},
            {QStringLiteral("damdang_tel"), d.damdang_tel},
            {QStringLiteral("kyuljae_damdangja"), d.kyuljae_damdangja},
            {QStringLiteral("yonggikansu"), d.yonggikansu},
            {QStringLiteral("tirabel"), d.tirabel},
            {QStringLiteral("regnumprint"), d.regnumprint},
            {QStringLiteral("gauraegubun"), d.gauraegubun},
            {QStringLiteral("use_program"), d.use_program},
            {QStringLiteral("jiyuek"), d.jiyuek},
            {QStringLiteral("zipcode"), d.zipcode},
            {QStringLiteral("juso"), d.juso},
            {QStringLiteral("bigo"), d.bigo}};
}

// Both parts must match. If idx 7 belongs to another company, the key finds no row, just as if 7
// did not exist.
RowKey schoolKey(const QString &officeCode, qint64 idx)
{
    return {{QStringLiteral("officecode"), textParam(officeCode)}, {QStringLiteral("idx"), idx}};
}

// Fills the 17 content placeholders of the insert without executing it; officecode is left for the
// caller to bind.
void bindSchool(SqlStatement &s, const DlsSchool &d)
{
    s.bind(QStringLiteral("dls_id"), textParam(d.dls_id))
        .bind(QStringLiteral("dls_pass"), textParam(d.dls_pass))
        .bind(QStringLiteral("school"), textParam(d.school))
        .bind(QStringLiteral("tel"), textParam(d.tel))
        .bind(QStringLiteral("fax"), textParam(d.fax))
        .bind(QStringLiteral("damdangja"), textParam(d.damdangja))
        .bind(QStringLiteral("damdang_tel"), textParam(d.damdang_tel))
        .bind(QStringLiteral("kyuljae_damdangja"), textParam(d.kyuljae_damdangja))
        .bind(QStringLiteral("yonggikansu"), textParam(d.yonggikansu))
        .bind(QStringLiteral("tirabel"), textParam(d.tirabel))
        .bind(QStringLiteral("regnumprint"), textParam(d.regnumprint))
        .bind(QStringLiteral("gauraegubun"), textParam(d.gauraegubun))
        .bind(QStringLiteral("use_program"), textParam(d.use_program))
        .bind(QStringLiteral("jiyuek"), textParam(d.jiyuek))
        .bind(QStringLiteral("zipcode"), textParam(d.zipcode))
        .bind(QStringLiteral("juso"), textParam(d.juso))
        .bind(QStringLiteral("bigo"), textParam(d.bigo));
}
} // namespace

// Returns an empty list when the company has no schools.
QList<DlsSchool> DlsStore::list(const QString &officeCode)
{
    SqlStatement s(adminConnection(m_connection), kColumns + QStringLiteral("where officecode = :officecode order by idx "));
    s.bind(QStringLiteral("officecode"), textParam(officeCode)).exec();
    QList<DlsSchool> rows;
    while (s.next())
        rows.append(schoolOf(s));
    return rows;
}

std::optional<DlsSchool> DlsStore::find(const QString &officeCode, qint64 idx)
{
    SqlStatement s(adminConnection(m_connection),
                   kColumns + QStringLiteral("where officecode = :officecode and idx = :idx"));
    s.bind(QStringLiteral("officecode"), textParam(officeCode)).bind(QStringLiteral("idx"), idx).exec();
    // No row means either that the idx is gone or that it belongs to another company; the caller
    // cannot tell these apart.
    if (!s.next())
        return std::nullopt;
    return schoolOf(s);
}

// The idx inside the given school is ignored, since the server assigns the new one.
qint64 DlsStore::add(const DlsSchool &school, const QString &officeCode)
{
    // Column names and placeholders pair up by position, 18 of each. A new column needs both lists
    // here, and also kColumns, schoolOf, columnsOf and bindSchool.
    SqlStatement s(adminConnection(m_connection),
                   QStringLiteral("insert into DLSMng ( dls_id, dls_pass, school, tel, fax, damdangja, damdang_tel, kyuljae_damdangja, "
                                  "yonggikansu, tirabel, regnumprint, gauraegubun, use_program, jiyuek, zipcode, juso, bigo,officecode) "
                                  " values (:dls_id, :dls_pass, :school, :tel, :fax, :damdangja, :damdang_tel, :kyuljae_damdangja, "
                                  " :yonggikansu, :tirabel, :regnumprint, :gauraegubun, :use_program, :jiyuek, :zipcode, :juso, :bigo, :officecode) "));
    bindSchool(s, school);
    // The last placeholder must be bound before exec runs the insert.
    s.bind(QStringLiteral("officecode"), textParam(officeCode)).exec();
    return s.lastInsertId().toLongLong();
}

// For example, if the seen tel was 100 and another user has since stored 200, no row matches: the
// result is 0 and the other user's change stays.
int DlsStore::update(const DlsSchool &school, const QString &officeCode, qint64 idx, const DlsSchool &seen)
{
    return updateWhileExactlySeen(adminConnection(m_connection), QStringLiteral("DLSMng"), schoolKey(officeCode, idx),
                                  writtenTexts(columnsOf(school)), seenTexts(columnsOf(seen)));
}

// Compares the same columns as update, so a school edited elsewhere since it was read is not
// deleted and 0 comes back.
int DlsStore::remove(const QString &officeCode, qint64 idx, const DlsSchool &seen)
{
    return deleteWhileExactlySeen(adminConnection(m_connection), QStringLiteral("DLSMng"), schoolKey(officeCode, idx),
                                  seenTexts(columnsOf(seen)));
}

} // namespace mossbank
