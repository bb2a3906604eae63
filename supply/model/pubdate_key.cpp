#include "supply/model/pubdate_key.h"

#include <QRegularExpression>

namespace mossbank::PubDateKey {

QString rangeCondition(const QString &column, const QString &name)
{
    // A day key in the range, a month key ("yyyymm00") of a month the range touches, or a year key
    // ("yyyy0000") of a year it touches.
    return QStringLiteral("(%1 between :%2FROM and :%2TO or (%1 between :%2MONTHFROM and :%2MONTHTO and right(%1, 2) = '00')"
                          " or (%1 between :%2YEARFROM and :%2YEARTO and right(%1, 4) = '0000'))")
        .arg(column, name);
}

QList<QPair<QString, QVariant>> rangeValues(const QString &name, const QDate &from, const QDate &to)
{
    const QString colon = QStringLiteral(":") + name;
    return {{colon + QStringLiteral("FROM"), from.toString(QStringLiteral("yyyyMMdd"))},
            {colon + QStringLiteral("TO"), to.toString(QStringLiteral("yyyyMMdd"))},
            {colon + QStringLiteral("MONTHFROM"), from.toString(QStringLiteral("yyyyMM")) + QStringLiteral("00")},
            {colon + QStringLiteral("MONTHTO"), to.toString(QStringLiteral("yyyyMM")) + QStringLiteral("00")},
            {colon + QStringLiteral("YEARFROM"), from.toString(QStringLiteral("yyyy")) + QStringLiteral("0000")},
            {colon + QStringLiteral("YEARTO"), to.toString(QStringLiteral("yyyy")) + QStringLiteral("0000")}};
}

QString keyOf(const QString &pubdate)
{
    // The same steps as the server's generated column, so a writer knows what a search will see.
    static const QRegularExpression monthYear(QStringLiteral("^[A-Za-z]{3,9}\\.?[ ,]*[0-9]{4}$"));
    static const QRegularExpression loneDigit(QStringLiteral("(?<![0-9])([0-9])(?![0-9])"));
    static const QRegularExpression nonDigit(QStringLiteral("[^0-9]"));
    // A first number of fewer than four digits with more after it is a two-digit year ("19.03.05",
    // "20.12"), not a year of another century.
    static const QRegularExpression shortYear(QStringLiteral("^[^0-9]*[0-9]{1,3}[^0-9]+[0-9]"));
    static const QRegularExpression valid(QStringLiteral("^(1[5-9]|20)[0-9]{2}(0[0-9]|1[0-2])([0-2][0-9]|3[01])$"));
    static const QString months = QStringLiteral("janfebmaraprmayjunjulaugsepoctnovdec");
    // The server's TRIM drops blanks only.
    qsizetype b = 0, e = pubdate.size();
    while (b < e && pubdate[b] == u' ')
        ++b;
    while (e > b && pubdate[e - 1] == u' ')
        --e;
    const QString t = pubdate.mid(b, e - b);
    QString key;
    const qsizetype month = months.indexOf(t.left(3).toLower()) + 1;
    if (monthYear.match(t).hasMatch() && month % 3 == 1) {
        key = t.right(4) + QStringLiteral("%1").arg((month + 2) / 3, 2, 10, QLatin1Char('0')) + QStringLiteral("00");
    } else if (shortYear.match(pubdate).hasMatch()) {
        return QString();
    } else {
        QString digits = pubdate;
        digits.replace(loneDigit, QStringLiteral("0\\1"));
        digits.remove(nonDigit);
        if (digits.size() == 6)
            digits += QStringLiteral("00");
        digits.truncate(8);
        if (digits.size() == 4)
            digits += QStringLiteral("0000");
        key = digits;
    }
    return valid.match(key).hasMatch() ? key : QString();
}

QString unkeyedNote(const QList<TypedDate> &dates)
{
    QStringList named;
    int count = 0;
    for (const TypedDate &d : dates) {
        if (d.text.trimmed().isEmpty() || !keyOf(d.text).isEmpty())
            continue;
        if (++count <= 5)
            named << (d.row >= 0 ? QStringLiteral("행 %1 \"%2\"").arg(d.row).arg(d.text) : QStringLiteral("\"%1\"").arg(d.text));
    }
    if (count == 0)
        return QString();
    QString list = named.join(QStringLiteral(", "));
    if (count > named.size())
        list += QStringLiteral(" 외 %1건").arg(count - named.size());
    return QStringLiteral("출판일 %1건은 날짜로 읽을 수 없어 출판일 기간 검색에 나오지 않습니다(연도는 네 자리로 적어 주세요): %2")
        .arg(count)
        .arg(list);
}

QString doneWithNote(const QString &done, const QList<TypedDate> &dates)
{
    const QString note = unkeyedNote(dates);
    return note.isEmpty() ? done : done + QStringLiteral("\n\n") + note;
}

} // namespace mossbank::PubDateKey
