// Replays a fuzz target's corpus through its entry, in a build with AddressSanitizer and
// UndefinedBehaviorSanitizer: a fault fixed once stays fixed even where no fuzzer runs.
//   fuzz_replay <target> <folder or file>...
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fuzz_targets.inc"

namespace {

bool replay(const FuzzTarget &target, const QString &path, int &count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray data = file.readAll();
    // A copy of its own, so a read past the input's end is caught.
    std::vector<uint8_t> input(data.begin(), data.end());
    target.run(input.data(), input.size());
    ++count;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <folder or file>...\n", argv[0]);
        return 2;
    }
    const FuzzTarget *target = nullptr;
    for (const FuzzTarget &t : kFuzzTargets)
        if (std::strcmp(t.name, argv[1]) == 0)
            target = &t;
    if (!target) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            const QDir dir(path);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                if (!replay(*target, dir.filePath(name), count))
                    return 1;
        } else if (!replay(*target, path, count)) {
            return 1;
        }
    }
    if (count == 0) {
        std::fprintf(stderr, "%s: no inputs to replay\n", argv[1]);
        return 1;
    }
    std::printf("%s: %d inputs replayed clean\n", argv[1], count);
    return 0;
}
