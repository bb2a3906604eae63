#pragma once
// Exchange files for the file tests, built here without the program's record builders: lengths
// counted in UTF-8 bytes, CP949 bytes or UTF-16 code units.
#include "core/cp949.h"

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace mossbank::test {

enum class FileForm { Cp949, Utf8, Utf16Le, Utf16Be };

// The ISO record of MARC text ("000" line first) with every number counted by `units`.
template <class Units>
QString isoRecord(const QString &marcText, Units units)
{
    const QStringList lines = marcText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QString leader5 = lines.first().mid(3);
    QString directory, data;
    qsizetype at = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString content = lines[i].mid(3);
        content.replace(u'$', QChar(0x1F)).replace(u'%', QChar(0x1E));
        const qsizetype n = units(content);
        directory += lines[i].left(3) + QStringLiteral("%1").arg(n, 4, 10, QChar(u'0')) +
                     QStringLiteral("%1").arg(at, 5, 10, QChar(u'0'));
        at += n;
        data += content;
    }
    const qsizetype fields = lines.size() - 1;
    const qsizetype base = 24 + 12 * fields + 1;
    const qsizetype total = base + at + 1;
    return QStringLiteral("%1").arg(total, 5, 10, QChar(u'0')) + leader5.left(3) + QStringLiteral("  22") +
           QStringLiteral("%1").arg(base, 5, 10, QChar(u'0')) + leader5.mid(3, 2) + QStringLiteral(" 4500") +
           directory + QChar(0x1E) + data + QChar(0x1D);
}

inline QByteArray fileBytes(const QStringList &marcTexts, FileForm form, const QByteArray &between = {})
{
    QByteArray out;
    if (form == FileForm::Utf16Le)
        out = QByteArrayLiteral("\xFF\xFE");
    if (form == FileForm::Utf16Be)
        out = QByteArrayLiteral("\xFE\xFF");
    for (qsizetype i = 0; i < marcTexts.size(); ++i) {
        if (i > 0) {
            for (char c : between) {
                if (form == FileForm::Utf16Le)
                    out += QByteArray(1, c) + '\0';
                else if (form == FileForm::Utf16Be)
                    out += QByteArray(1, '\0') + c;
                else
                    out += c;
            }
        }
        const QString &t = marcTexts[i];
        switch (form) {
        case FileForm::Cp949:
            out += cp949Encode(isoRecord(t, [](const QString &s) { return cp949Encode(s).size(); }));
            break;
        case FileForm::Utf8:
            out += isoRecord(t, [](const QString &s) { return s.toUtf8().size(); }).toUtf8();
            break;
        case FileForm::Utf16Le:
        case FileForm::Utf16Be: {
            const QString r = isoRecord(t, [](const QString &s) { return s.size(); });
            for (QChar c : r) {
                const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
                out += form == FileForm::Utf16Le ? QByteArray{&lo, 1} + QByteArray{&hi, 1}
                                                 : QByteArray{&hi, 1} + QByteArray{&lo, 1};
            }
            break;
        }
        }
    }
    return out;
}

// The filled cells of a workbook's first sheet as openpyxl reads them, keyed "C2": "s:9788983972187"
// for a string cell, "n:15000" for a number (openpyxl's data type, a colon, the value). An empty
// result with `error` set when the reading failed.
inline QHash<QString, QString> workbookCellKinds(const QString &path, QString *error = nullptr)
{
    static const char *script = "import sys, openpyxl\n"
                                "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                "for row in ws.iter_rows():\n"
                                "    for c in row:\n"
                                "        if c.value is not None:\n"
                                "            print(f'{c.coordinate}\\t{c.data_type}:{c.value}')\n";
    QProcess python;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    python.setProcessEnvironment(env);
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    QHash<QString, QString> out;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(python.readAllStandardError());
        return out;
    }
    for (const QString &line : QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(u'\t');
        out.insert(line.left(tab), line.mid(tab + 1));
    }
    return out;
}

// Three records with Hangul, as the parser gives their MARC text back (CR LF after every line).
inline QStringList threeRecords()
{
    return {
        QStringLiteral("000nam k\r\n001KMO001%\r\n020  $a9788983972187 :$c15000%\r\n24510$a광장 /$d최인훈 지음%\r\n"
                       "260  $a서울 :$b문학과지성사,$c2010%\r\n"),
        QStringLiteral("000nam k\r\n001KMO002%\r\n020  $a8983972181%\r\n24510$a둘째 서명 :$b부제%\r\n"),
        QStringLiteral("000cam a\r\n001KMO003%\r\n24500$a셋째$d지은이%\r\n653  $a사랑$a우정%\r\n"),
    };
}

} // namespace mossbank::test
