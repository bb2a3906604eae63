/*
 * Turns a clock reading into a prefixed key and reserves it by inserting it into CLOCK_KEYS.
 * insertWithFreshKey is handed two steps, one that proposes a candidate and one that inserts it.
 * Both share the variable holding the current reading, so the inserted time and the returned stamp
 * belong to the key that was accepted.
 */
#include "supply/model/clock_keys.h"

#include "platform/sql_numbering.h"
#include "platform/sql_statement.h"

namespace mossbank {

namespace {

struct KindInfo {
    const char *prefix;
    const char *format;
    const char *storedCheck; // a statement that finds the key on stored rows, or nullptr
};

KindInfo infoOf(ClockKeyKind kind)
{
    switch (kind) {
    case ClockKeyKind::OrderList:
        return {"od", "yy-MMdd-HHmmsszzz", "select 1 from OrderDetailMng where odkey = :KEY limit 1"};
    case ClockKeyKind::PurchaseOrder:
        return {"bj", "yyMMddHHmmsszzz", "select 1 from OrderDetailMng where odbaljunum = :KEY limit 1"};
    // NewBookOrder is answered by the return after the switch, which therefore also serves as the
    // fallback.
    case ClockKeyKind::NewBookOrder:
        break;
    }
    return {"HD", "yy-MMdd-HHmmsszzz", "select 1 from BookOrder where orderno = :KEY limit 1"};
}

bool onStoredRows(const QSqlDatabase &db, const KindInfo &info, const QString &key)
{
    if (!info.storedCheck)
        return false;
    SqlStatement find(db, QString::fromLatin1(info.storedCheck));
    find.bind(QStringLiteral(":KEY"), key).exec();
    return find.next();
}

} // namespace

QString clockKeyText(ClockKeyKind kind, const QDateTime &at)
{
    const KindInfo info = infoOf(kind);
    return QString::fromLatin1(info.prefix) + at.toString(QString::fromLatin1(info.format));
}

ClockKey reserveClockKey(const QSqlDatabase &db, ClockKeyKind kind, const ClockSource &clock)
{
    const KindInfo info = infoOf(kind);
    QDateTime last;
    QDateTime reading;
    // Keeps readings strictly rising within one reservation. If the last reading ended in .457 and
    // the clock still says .457 or has gone back, the next one is .458, so a retry cannot propose
    // the same key.
    const auto nextReading = [&] {
        QDateTime now = clock ? clock() : QDateTime::currentDateTime();
        if (last.isValid() && now <= last)
            now = last.addMSecs(1);
        last = now;
        return now;
    };
    const QString key = insertWithFreshKey(
        [&] {
            // Keys left by saves made before CLOCK_KEYS kept them are passed over here.
            for (;;) {
                // Stored outside the lambda because the insert step and the final return need the
                // moment behind this candidate.
                reading = nextReading();
                const QString candidate = clockKeyText(kind, reading);
                if (!onStoredRows(db, info, candidate))
                    return candidate;
            }
        },
        [&](const QString &candidate) {
            // The milliseconds live only in the key: a reading of 10:20:30.457 ends the key in 457
            // but is recorded as 10:20:30.
            QDateTime stamp = reading;
            stamp.setTime(QTime(stamp.time().hour(), stamp.time().minute(), stamp.time().second()));
            SqlStatement insert(db, QStringLiteral("insert into CLOCK_KEYS (clockkey, made) values (:KEY, :MADE)"));
            insert.bind(QStringLiteral(":KEY"), candidate).bind(QStringLiteral(":MADE"), stamp).exec();
        });
    // The reading is still the one of the last candidate, so this repeats the value bound to
    // :MADE.
    QDateTime stamp = reading;
    stamp.setTime(QTime(stamp.time().hour(), stamp.time().minute(), stamp.time().second()));
    return {key, stamp};
}

} // namespace mossbank
