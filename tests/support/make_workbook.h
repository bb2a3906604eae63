#pragma once
// A workbook written by openpyxl for a test: its first sheet from rows of cells; a cell "n:..." is
// written as a number, an empty cell left empty.
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace mossbank::test {

inline bool makeWorkbook(const QString &path, const QList<QStringList> &rows)
{
    QString data;
    for (const QStringList &row : rows)
        data += row.join(u'\t') + u'\n';
    // "n:123" is a number cell, "d:2024-01-15" a date cell.
    static const char *script = "import sys, datetime, openpyxl\n"
                                "wb = openpyxl.Workbook(); ws = wb.active\n"
                                "def cell(v):\n"
                                "    if v.startswith('n:'): return int(v[2:])\n"
                                "    if v.startswith('d:'): return datetime.date.fromisoformat(v[2:])\n"
                                "    return v or None\n"
                                "for line in sys.stdin.read().splitlines():\n"
                                "    ws.append([cell(v) for v in line.split('\\t')])\n"
                                "wb.save(sys.argv[1])\n";
    QProcess python;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    python.setProcessEnvironment(env);
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    python.write(data.toUtf8());
    python.closeWriteChannel();
    return python.waitForFinished(60000) && python.exitCode() == 0;
}

} // namespace mossbank::test
