#include "shell/staged_files.h"

#include "platform/process.h"
#include "platform/program_files.h"
#include "platform/safe_file.h"
#include "platform/version_stamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <elf.h>

#include <cstring>

namespace mossbank {

namespace {

// The updater has a check of its own for what it downloads; this copy guards the swap here, since
// the two programs share no code and a broken updater, once swapped in, could never fetch its mend.
template <typename Ehdr, typename Phdr>
bool wholeElf(QFile &file, qint64 size)
{
    Ehdr h;
    if (size < qint64(sizeof h) || !file.seek(0) || file.read(reinterpret_cast<char *>(&h), sizeof h) != qint64(sizeof h))
        return false;
    if (h.e_type != ET_EXEC && h.e_type != ET_DYN)
        return false;
    // Every table and loaded segment the headers name must lie inside the file.
    const auto within = [size](quint64 offset, quint64 length) {
        return offset <= quint64(size) && length <= quint64(size) - offset;
    };
    if (h.e_phnum == 0 || h.e_phentsize != sizeof(Phdr) || !within(h.e_phoff, quint64(h.e_phnum) * h.e_phentsize))
        return false;
    if (h.e_shoff != 0 && !within(h.e_shoff, quint64(h.e_shnum) * h.e_shentsize))
        return false;
    for (int i = 0; i < h.e_phnum; ++i) {
        Phdr p;
        if (!file.seek(qint64(h.e_phoff) + qint64(i) * h.e_phentsize) ||
            file.read(reinterpret_cast<char *>(&p), sizeof p) != qint64(sizeof p))
            return false;
        if (p.p_type != PT_NULL && !within(p.p_offset, p.p_filesz))
            return false;
    }
    return true;
}

// Whether `path` is a whole program this machine runs: an ELF file of this program's class, byte
// order and machine whose headers and segments lie inside it, or a script whose interpreter is here.
bool runsHere(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || info.size() == 0 || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.peek(EI_NIDENT);
    if (head.startsWith("#!")) {
        const QByteArray line = file.readLine(4096).mid(2).trimmed();
        const qsizetype blank = line.indexOf(' ');
        const QFileInfo interpreter(QString::fromLocal8Bit(blank < 0 ? line : line.left(blank)));
        return interpreter.isAbsolute() && interpreter.isFile() && interpreter.isExecutable();
    }
    if (head.size() < EI_NIDENT || !head.startsWith(ELFMAG))
        return false;
    QFile self(QStringLiteral("/proc/self/exe"));
    Elf64_Ehdr own;
    if (!self.open(QIODevice::ReadOnly) || self.read(reinterpret_cast<char *>(&own), sizeof own) != qint64(sizeof own))
        return false;
    const auto *ident = reinterpret_cast<const unsigned char *>(head.constData());
    if (ident[EI_CLASS] != own.e_ident[EI_CLASS] || ident[EI_DATA] != own.e_ident[EI_DATA] ||
        ident[EI_VERSION] != EV_CURRENT)
        return false;
    const bool whole = ident[EI_CLASS] == ELFCLASS64 ? wholeElf<Elf64_Ehdr, Elf64_Phdr>(file, info.size())
                                                     : wholeElf<Elf32_Ehdr, Elf32_Phdr>(file, info.size());
    // e_machine sits at the same place in both classes.
    Elf64_Half machine = 0;
    return whole && file.seek(18) &&
           file.read(reinterpret_cast<char *>(&machine), sizeof machine) == qint64(sizeof machine) &&
           machine == own.e_machine;
}

} // namespace

QStringList stagedFileNames()
{
    return {QString::fromLatin1(kUpdaterProgramFile), QStringLiteral("backLabel.eti"),
            QStringLiteral("frontLabel.eti")};
}

QString stagedUpdaterRefusal(const QString &stagedPath)
{
    if (!runsHere(stagedPath)) {
        return QStringLiteral("업데이트 서버에서 받은 업데이트 프로그램(%1)이 이 컴퓨터에서 실행할 수 있는 온전한 "
                              "프로그램이 아니어서 지우고, 지금의 업데이트 프로그램을 그대로 씁니다.")
            .arg(QFileInfo(stagedPath).fileName());
    }
    // Only this program carries a stamp. Swapped in as the updater, it would hand every start off
    // to itself, and no later upload could reach the folder.
    if (const std::optional<QString> stamp = readVersionStamp(stagedPath)) {
        return QStringLiteral("업데이트 서버에서 받은 업데이트 프로그램(%1)이 업데이트 프로그램이 아니라 버전 정보(%2)가 "
                              "있는 본 프로그램이어서 지우고, 지금의 업데이트 프로그램을 그대로 씁니다.")
            .arg(QFileInfo(stagedPath).fileName(), *stamp);
    }
    // Any other runnable file (this program with its stamp damaged, a tool, a script, an updater
    // from before the mark) would open no window or start itself in a loop, and nothing on the
    // update source could mend it: only a file with the updater's mark is taken.
    if (!readUpdaterMark(stagedPath)) {
        return QStringLiteral("업데이트 서버에서 받은 업데이트 프로그램(%1)에 업데이트 프로그램 표시가 없어서(이 표시가 "
                              "없는 이전 버전의 업데이트 프로그램이거나 업데이트 프로그램이 아닌 파일) 지우고, 지금의 "
                              "업데이트 프로그램을 그대로 씁니다.")
            .arg(QFileInfo(stagedPath).fileName());
    }
    return {};
}

QStringList swapStagedFiles(const QString &folder)
{
    const QDir dir(folder.isEmpty() ? QDir::currentPath() : folder);
    const QString updater = QString::fromLatin1(kUpdaterProgramFile);
    QStringList refused;
    for (const QString &name : stagedFileNames()) {
        const QString target = dir.filePath(name);
        const QString staged = target + QLatin1String(kStagedSuffix);
        if (!QFile::exists(staged))
            continue;
        // An updater that cannot run here (an empty or cut upload, another machine's program, a
        // script of a missing shell) would leave nothing that can start this program: it is
        // dropped, and the working one stays.
        if (name == updater) {
            if (const QString refusal = stagedUpdaterRefusal(staged); !refusal.isEmpty()) {
                QFile::remove(staged);
                refused << refusal;
                continue;
            }
        }
        // A running updater still has its file open; it is done with it once it started us. Only
        // this folder's updater: another installation's is none of our business.
        if (name == updater)
            KillProcess(updater, dir.absolutePath());
        swapInStaged(staged, target); // on failure both files stay and the next start retries
    }
    return refused;
}

} // namespace mossbank
