#pragma once
// What the benchmarks that drive the list window share: a dialogs service that never waits for a
// click, and the generated record file.
#include "platform/widgets/dialogs.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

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

// The start of a benchmark whose only option of its own is "--count N": offscreen unless told
// otherwise, Google Benchmark's options taken out. False (usage printed) for anything else.
inline bool readBenchArgs(int &argc, char **argv, const char *program, int &count)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--count" && i + 1 < argc) {
            count = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--count N] [--benchmark_...]\n", program);
            return false;
        }
    }
    return true;
}

// Writes `count` seeded UTF-8 records to `path` with make_marc_file.py.
inline bool makeMarcFile(const QString &path, int count)
{
    const QString maker = QStringLiteral(MOSSBANK_SOURCE_DIR "/benchmarks/make_marc_file.py");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {maker, path, QStringLiteral("--count"), QString::number(count), QStringLiteral("--utf8")});
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Wall-clock seconds `work` takes.
inline double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// Writes a generated order sheet of `count` rows to `sheet` with `script` of this folder; false (the
// script's complaint printed) when it fails.
inline bool makeOrderSheet(const char *script, const QString &sheet, int count, const QStringList &extra = {})
{
    QProcess maker;
    maker.start(QStringLiteral("/usr/bin/python3"),
                QStringList{QStringLiteral(MOSSBANK_SOURCE_DIR "/benchmarks/") + QLatin1String(script), sheet,
                            QStringLiteral("--count"), QString::number(count)}
                    + extra);
    if (!maker.waitForFinished(-1) || maker.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", script, maker.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace mossbank::bench
