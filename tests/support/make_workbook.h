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
    static const char *script = "import sys, openpyxl\n"
                                "wb = openpyxl.Workbook(); ws = wb.active\n"
                                "for line in sys.stdin.read().splitlines():\n"
                                "    ws.append([int(v[2:]) if v.startswith('n:') else (v or None) for v in line.split('\\t')])\n"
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
