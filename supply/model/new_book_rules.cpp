/*
 * Turns typed or picked input of the new-book windows into search bounds, order lines and
 * settings, without touching a window or a database. orderLineFromRow reads cells through a
 * callback and passes them to orderPubDate and wholeNumber. An overlong ISBN or a bad number
 * throws NewBookInputError with row and column, while other overlong texts are shortened.
 */
#include "supply/model/new_book_rules.h"

#include "core/string_helpers.h"
#include "supply/model/order_upload_rules.h"

#include <QRegularExpression>
#include <limits>

namespace mossbank::NewBookRules {

DateBounds pubDateBounds(PubDateWindow window, const QDate &today, const QDate &customFrom, const QDate &customTo)
{
    const auto text = [](const QDate &d) { return d.toString(QStringLiteral("yyyyMMdd")); };
    switch (window) {
    // On the 20th of a month this starts at the 5th, which is 16 days with both ends counted. The
    // next two cases step back 30 and 90 days, not calendar months.
    case PubDateWindow::Last15Days:
        return {text(today.addDays(-15)), text(today)};
    case PubDateWindow::LastMonth:
        return {text(today.addDays(-30)), text(today)};
    case PubDateWindow::Last3Months:
        return {text(today.addDays(-90)), text(today)};
    case PubDateWindow::Custom:
        break;
    }
    return {text(customFrom), text(customTo)};
}

QString orderPubDate(const QString &cell)
{
    const QString t = cell.trimmed();
    // A day-like "3-5" after the year is padded to "0305", so the result has eight digits. After
    // the day only the end or a non-digit may follow: "3-123" does not match and goes to the plain
    // cut below.
    static const QRegularExpression joined(QStringLiteral("^(\\d{4})[-./](\\d{1,2})[-./](\\d{1,2})(?:\\D.*)?$"));
    const QRegularExpressionMatch m = joined.match(t);
    if (m.hasMatch())
        return m.captured(1) + m.captured(2).rightJustified(2, QLatin1Char('0')) +
               m.captured(3).rightJustified(2, QLatin1Char('0'));
    return StrLeftWhole(t, kPubDateMax);
}

qint64 wholeNumber(const QString &text, int row, const QString &header)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    // Ten digits are enough for INT's largest, 2147483647, and cannot overflow toLongLong;
    // 9999999999 parses and is then refused by the range test.
    static const QRegularExpression digits(QStringLiteral("^[+-]?\\d{1,10}$"));
    bool ok = false;
    // `ok` stays false when the pattern does not match, so "1,000" and "12.5" are refused and not
    // read as 0.
    const qint64 v = digits.match(t).hasMatch() ? t.toLongLong(&ok) : 0;
    // Prices and quantities are never below 0.
    if (!ok || v > std::numeric_limits<qint32>::max() || v < 0)
        throw NewBookInputError(QStringLiteral("%1번째 줄 %2: %3").arg(row).arg(header, text));
    return v;
}

NewBookOrderLine orderLineFromRow(const std::function<QString(int col)> &cell, int row, const QStringList &headers)
{
    // A column without a header yields an empty name, so the error text can still be built.
    const auto header = [&](int col) { return col < headers.size() ? headers.at(col) : QString(); };
    NewBookOrderLine l;
    l.isbn = orderIsbnText(cell(OrderCol::Isbn));
    // The ISBN is refused when too long, unlike the texts below, because a shortened one would no
    // longer identify the book.
    if (l.isbn.size() > kIsbnMax)
        throw NewBookInputError(QStringLiteral("%1번째 줄 %2: %3").arg(row).arg(header(OrderCol::Isbn), l.isbn));
    l.title = StrLeftWhole(cell(OrderCol::Title).trimmed(), kTitleMax);
    l.author = StrLeftWhole(cell(OrderCol::Author).trimmed(), kAuthorMax);
    l.pub = StrLeftWhole(cell(OrderCol::Pub).trimmed(), kPubMax);
    l.pubdate = orderPubDate(cell(OrderCol::PubDate));
    l.price = wholeNumber(cell(OrderCol::Price), row, header(OrderCol::Price));
    l.amount = wholeNumber(cell(OrderCol::Amount), row, header(OrderCol::Amount));
    return l;
}

OrderScope orderScopeOf(const QString &adminLevel)
{
    if (adminLevel == QLatin1String("3"))
        return OrderScope::OwnOrders;
    if (adminLevel == QLatin1String("9"))
        return OrderScope::All;
    // "5", and every other level: the orders addressed to the own company.
    return OrderScope::ToDeliver;
}

QStringList nappumOffices(const QString &setting)
{
    QStringList out;
    for (const QString &part : setting.split(QLatin1Char(','))) {
        // " A1,,B2,A1" gives A1 and B2: duplicates are dropped and first appearances keep their
        // order, which decides the preselected office.
        const QString code = part.trimmed();
        if (!code.isEmpty() && !out.contains(code))
            out.append(code);
    }
    return out;
}

QStringList nappumOfficesFromEnvironment()
{
    // An unset variable reads as an empty text and gives an empty list.
    return nappumOffices(qEnvironmentVariable(kNappumSetting));
}

QString failureText(const QString &reason)
{
    return QStringLiteral("입력실패.\n\n") + reason;
}

} // namespace mossbank::NewBookRules
