/*
 * Reads and writes the notes in MOSSBANK_USER_HISTORY, each call building its own statement on the
 * admin connection. The reads return whole rows, which callers keep and pass back as the `seen`
 * state of change and remove. Those two put the seen texts into the condition, so a note altered
 * in between matches 0 rows, and byNo then tells a changed note from one that is gone.
 */
#include "shell/sales_note_store.h"

#include "platform/sql_statement.h"

#include <QDateTime>

namespace mossbank {

AdminRows SalesNoteStore::ofCompany(const QString &officeCode)
{
    QString sql = QStringLiteral("select * from MOSSBANK_USER_HISTORY");
    if (!officeCode.isEmpty())
        sql += QStringLiteral(" where OFFICECODE = :uOFFICECODE");
    sql += QStringLiteral(" order by INSDATE DESC");
    SqlStatement s(adminConnection(m_connection), sql);
    // Bound under the same test that added the where clause, since without it the statement has no
    // such placeholder.
    if (!officeCode.isEmpty())
        s.bind(QStringLiteral("uOFFICECODE"), textParam(officeCode));
    s.exec();
    return readAdminRows(s);
}

AdminRows SalesNoteStore::search(SalesNoteField field, const QString &keyword, SalesNoteOrder order)
{
    QString sql = QStringLiteral("select * from MOSSBANK_USER_HISTORY");
    const QString key = keyword.trimmed();
    if (!key.isEmpty())
        sql += field == SalesNoteField::CompanyName ? QStringLiteral(" where OFFICEDEPT like :uKeyword")
                                                    : QStringLiteral(" where HISTORY like :uKeyword");
    switch (order) {
    case SalesNoteOrder::InsDesc: sql += QStringLiteral(" order by INSDATE DESC"); break;
    case SalesNoteOrder::InsAsc: sql += QStringLiteral(" order by INSDATE ASC"); break;
    case SalesNoteOrder::EditAsc: sql += QStringLiteral(" order by EDITDATE ASC"); break;
    case SalesNoteOrder::EditDesc: sql += QStringLiteral(" order by EDITDATE DESC"); break;
    }
    SqlStatement s(adminConnection(m_connection), sql);
    // The keyword is escaped before the outer percent signs are added, so these stay wildcards: "
    // abc " is trimmed and searched as %abc%. A keyword of blanks only adds no condition and lists
    // every note.
    if (!key.isEmpty())
        s.bind(QStringLiteral("uKeyword"), QLatin1Char('%') + likeEscape(key) + QLatin1Char('%'));
    s.exec();
    return readAdminRows(s);
}

// NO is left out of the insert and read back from the same statement afterwards. INSDATE comes
// from this machine's clock.
qint64 SalesNoteStore::add(const QString &officeDept, const QString &officeCode, const QString &history)
{
    SqlStatement s(adminConnection(m_connection),
                   QStringLiteral("insert into MOSSBANK_USER_HISTORY (OFFICEDEPT,OFFICECODE,HISTORY,INSDATE)"
                                  "values (:uOFFICEDEPT,:uOFFICECODE,:uHISTORY,:uINSDATE)"));
    s.bind(QStringLiteral("uOFFICEDEPT"), textParam(officeDept))
        .bind(QStringLiteral("uOFFICECODE"), textParam(officeCode))
        .bind(QStringLiteral("uHISTORY"), textParam(history))
        .bind(QStringLiteral("uINSDATE"), QDateTime::currentDateTime())
        .exec();
    return s.lastInsertId().toLongLong();
}

int SalesNoteStore::change(qint64 no, const QString &history, const QString &seenHistory, const QDateTime &editDate)
{
    const RowKey key{{QStringLiteral("NO"), no}};
    const SeenValues seen = seenTexts({{QStringLiteral("HISTORY"), seenHistory}});
    SqlStatement s(adminConnection(m_connection),
                   QStringLiteral("update MOSSBANK_USER_HISTORY Set HISTORY = :uHISTORY , EDITDATE = :uEDITDATE "
                                  "where ") +
                       exactlySeenCondition(key, seen));
    s.bind(QStringLiteral("uHISTORY"), textParam(history)).bind(QStringLiteral("uEDITDATE"), editDate);
    // Must get the same key and seen values the condition was built from, as they fill its
    // placeholders. EDITDATE is not among them, so only a changed text blocks the write.
    bindExactlySeen(s, key, seen);
    s.exec();
    return s.rowsAffected();
}

int SalesNoteStore::remove(qint64 no, const AdminRow &seen)
{
    ColumnValues shown;
    // The dates are not compared: a note whose EDITDATE alone moved can still be deleted.
    for (const char *column : {"OFFICEDEPT", "OFFICECODE", "HISTORY"})
        shown.append({QLatin1String(column), seen.value(QLatin1String(column))});
    return deleteWhileExactlySeen(adminConnection(m_connection), QStringLiteral("MOSSBANK_USER_HISTORY"), no, shown);
}

AdminRow SalesNoteStore::byNo(qint64 no)
{
    SqlStatement s(adminConnection(m_connection), QStringLiteral("select * from MOSSBANK_USER_HISTORY where NO = :uNO"));
    s.bind(QStringLiteral("uNO"), no).exec();
    return s.next() ? readAdminRow(s) : AdminRow{};
}

} // namespace mossbank
