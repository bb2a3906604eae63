#include "marclist/files/bulk_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace mossbank {

namespace {
constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
}

BulkHeapGrowth::BulkHeapGrowth()
{
    // Once per process: the heap then grows (and is trimmed) in steps of 64 MB.
    static const bool padded = mallopt(M_TOP_PAD, 64 << 20) == 1;
    (void)padded;
    m_advised = reinterpret_cast<std::uintptr_t>(sbrk(0));
}

void BulkHeapGrowth::advise()
{
#ifdef MADV_HUGEPAGE
    // sbrk(0) reads the break glibc keeps: no system call.
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end <= m_advised)
        return;
    const std::uintptr_t from = (m_advised + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = end & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    m_advised = end;
#endif
}

void AdviseHugePages(void *data, long long size)
{
#ifdef MADV_HUGEPAGE
    if (size < static_cast<long long>(2 * kHugePage))
        return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + static_cast<std::uintptr_t>(size)) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace mossbank
