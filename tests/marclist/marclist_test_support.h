#pragma once
// Records for the list window's tests, as MARC text, and workbooks written by openpyxl.
#include "tests/support/make_workbook.h"

#include <QString>
#include <QStringList>

namespace mossbank::test {

// A record with the fields the grid reads; `isbn` empty leaves out the 020 field.
inline QString sampleMarc(const QString &isbn, const QString &title, const QString &extra = {})
{
    QStringList lines = {QStringLiteral("000nam k"), QStringLiteral("001KMO000000001%")};
    if (!isbn.isEmpty())
        lines << QStringLiteral("020  $a%1 :$c15000%").arg(isbn);
    lines << QStringLiteral("049  $lEM0012345%") << QStringLiteral("056  $a813.6$24%")
          << QStringLiteral("082  $a895.734$223%") << QStringLiteral("090  $a813.6$b최69ㄱ$c2%")
          << QStringLiteral("24510$a%1 :$b부제 /$d최인훈 지음$n제2권$p광장편%").arg(title)
          << QStringLiteral("260  $a서울 :$b민음사,$c2010%") << QStringLiteral("300  $a250 p. :$b삽화 ;$c23 cm%")
          << QStringLiteral("44000$a세계문학전집 ;$v12%") << QStringLiteral("950 0$b\\15000%");
    if (!extra.isEmpty())
        lines << extra;
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace mossbank::test
