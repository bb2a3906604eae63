#include "updater/staged_program_check.h"

#include "updater/version_info.h"

#include <QFile>
#include <QFileInfo>

#include <elf.h>

#include <cstring>

namespace mossbank::updater {

namespace {

const QString kEmpty = QStringLiteral("받은 프로그램 파일이 비어 있습니다.");
const QString kNotProgram = QStringLiteral("받은 프로그램 파일이 이 컴퓨터에서 실행할 수 있는 프로그램이 아닙니다.");
const QString kCut = QStringLiteral("받은 프로그램 파일이 잘려 있습니다.");
const QString kNoStamp = QStringLiteral("받은 프로그램 파일에 버전 정보가 없습니다.");
const QString kMainAsUpdater =
    QStringLiteral("받은 파일이 업데이트 프로그램이 아니라 버전 정보(%1)가 있는 본 프로그램입니다.");
const QString kNoUpdaterMark = QStringLiteral(
    "받은 파일에 업데이트 프로그램 표시가 없습니다 (이 표시가 없는 이전 버전의 업데이트 프로그램이거나 업데이트 "
    "프로그램이 아닌 파일입니다).");

// The ELF identification and machine of the running updater: the main program beside it is
// built for the same machine.
bool ownHeader(unsigned char ident[EI_NIDENT], Elf64_Half &machine)
{
    QFile self(QStringLiteral("/proc/self/exe"));
    if (!self.open(QIODevice::ReadOnly))
        return false;
    Elf64_Ehdr h;
    if (self.read(reinterpret_cast<char *>(&h), sizeof h) != qint64(sizeof h))
        return false;
    std::memcpy(ident, h.e_ident, EI_NIDENT);
    machine = h.e_machine;
    return true;
}

template <typename Ehdr, typename Phdr>
QString checkElf(QFile &file, qint64 size)
{
    Ehdr h;
    if (size < qint64(sizeof h) || !file.seek(0) || file.read(reinterpret_cast<char *>(&h), sizeof h) != qint64(sizeof h))
        return kCut;
    if (h.e_type != ET_EXEC && h.e_type != ET_DYN)
        return kNotProgram;
    // Every table and loaded segment the headers name must lie inside the file.
    const auto within = [size](quint64 offset, quint64 length) {
        return offset <= quint64(size) && length <= quint64(size) - offset;
    };
    if (h.e_phnum == 0 || h.e_phentsize != sizeof(Phdr) || !within(h.e_phoff, quint64(h.e_phnum) * h.e_phentsize))
        return kCut;
    if (h.e_shoff != 0 && !within(h.e_shoff, quint64(h.e_shnum) * h.e_shentsize))
        return kCut;
    for (int i = 0; i < h.e_phnum; ++i) {
        Phdr p;
        if (!file.seek(qint64(h.e_phoff) + qint64(i) * h.e_phentsize) ||
            file.read(reinterpret_cast<char *>(&p), sizeof p) != qint64(sizeof p))
            return kCut;
        if (p.p_type != PT_NULL && !within(p.p_offset, p.p_filesz))
            return kCut;
    }
    return {};
}

QString checkExecutable(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kNotProgram + QStringLiteral(" (") + file.errorString() + QLatin1Char(')');
    const QByteArray head = file.peek(EI_NIDENT);
    if (head.startsWith("#!")) {
        // A script runs when its interpreter is here.
        const QByteArray line = file.readLine(4096).mid(2).trimmed();
        const QByteArray interpreter = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' '));
        const QFileInfo info(QString::fromLocal8Bit(interpreter));
        return info.isAbsolute() && info.isFile() && info.isExecutable() ? QString() : kNotProgram;
    }
    if (head.size() < EI_NIDENT || !head.startsWith(ELFMAG))
        return kNotProgram;
    unsigned char own[EI_NIDENT];
    Elf64_Half ownMachine = 0;
    if (!ownHeader(own, ownMachine))
        return {}; // nothing to compare with
    const auto *ident = reinterpret_cast<const unsigned char *>(head.constData());
    if (ident[EI_CLASS] != own[EI_CLASS] || ident[EI_DATA] != own[EI_DATA] || ident[EI_VERSION] != EV_CURRENT)
        return kNotProgram;
    QString fault = ident[EI_CLASS] == ELFCLASS64 ? checkElf<Elf64_Ehdr, Elf64_Phdr>(file, size)
                                                  : checkElf<Elf32_Ehdr, Elf32_Phdr>(file, size);
    if (!fault.isEmpty())
        return fault;
    // e_machine sits at the same place in both classes.
    Elf64_Half machine = 0;
    if (!file.seek(18) || file.read(reinterpret_cast<char *>(&machine), sizeof machine) != qint64(sizeof machine) ||
        machine != ownMachine)
        return kNotProgram;
    return {};
}

} // namespace

QString stagedProgramFault(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return kEmpty;
    if (QString fault = checkExecutable(path, info.size()); !fault.isEmpty())
        return fault;
    if (readFileVersionStamp(path).isEmpty())
        return kNoStamp;
    return {};
}

QString stagedUpdaterFault(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return kEmpty;
    if (QString fault = checkExecutable(path, info.size()); !fault.isEmpty())
        return fault;
    // Only the main program carries a stamp. Swapped in as the updater, it would hand every start
    // off to itself, and no later upload could reach the folder.
    if (const QString stamp = readFileVersionStamp(path); !stamp.isEmpty())
        return kMainAsUpdater.arg(stamp);
    // Any other runnable file (a damaged main program, a tool, a script, an updater from before the
    // mark) would open no window, or start itself in a loop, and nothing on the source could mend it.
    if (readUpdaterMark(path).isEmpty())
        return kNoUpdaterMark;
    return {};
}

} // namespace mossbank::updater
