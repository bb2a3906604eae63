#pragma once
// What the benchmarks that drive the list window share: a dialogs service that never waits for a
// click, and the generated record file.
#include "platform/widgets/dialogs.h"

#include <QProcess>
#include <QString>

#include <cstdio>

namespace mossbank::bench {

// Boxes go to stderr, questions are answered "Yes", an open-file box gives `openPath`.
class SilentDialogs : public Dialogs {
public:
    QString openPath;

    void message(QWidget *, const QString &text, Icon, const QString &) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
    Button question(QWidget *, const QString &, Buttons, Button, const QString &, Icon) override
    {
        return Dialogs::Yes;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return openPath; }
    QStringList openFiles(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString folder(QWidget *, const QString &, const QString &) override { return {}; }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    void beep() override {}
};

// Writes `count` seeded UTF-8 records to `path` with make_marc_file.py.
inline bool makeMarcFile(const QString &path, int count)
{
    const QString maker = QStringLiteral(MOSSBANK_SOURCE_DIR "/benchmarks/make_marc_file.py");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {maker, path, QStringLiteral("--count"), QString::number(count), QStringLiteral("--utf8")});
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace mossbank::bench
