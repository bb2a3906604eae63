#pragma once
// A zip written by Python's zipfile for a test: parts by name, deflated at the highest level, so a
// test can hand a reader a small file that inflates to a great deal.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>

namespace mossbank::test {

// Each part is Python expression text giving its bytes (b"<x/>" * 1000), evaluated in the script.
inline bool makeZip(const QString &path, const QList<QPair<QString, QString>> &parts)
{
    QString script = QStringLiteral("import sys, zipfile\n"
                                    "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9)\n");
    for (const auto &[name, expression] : parts)
        script += QStringLiteral("z.writestr(%1, %2)\n").arg(name, expression);
    script += QStringLiteral("z.close()\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    return python.waitForFinished(120000) && python.exitCode() == 0;
}

} // namespace mossbank::test
