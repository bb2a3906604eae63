/*
 * Manages memory for bulk loads by advising huge pages and giving used memory back. BulkHeapGrowth
 * follows the growing heap, while BulkBuffer owns a mapping outside it and can drop parts early.
 * Ranges are cut to whole 2 MB pages before the kernel is told about them.
 */
#include "marclist/files/bulk_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace mossbank {

namespace {
// Must stay a power of two, since the rounding masks depend on it.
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
    // Start rounds up and end rounds down: growth from 3 MB to 9 MB advises 4 MB to 8 MB.
    const std::uintptr_t from = (m_advised + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = end & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    m_advised = end;
#endif
}

void ReturnFreeHeap()
{
    malloc_trim(0);
}

void AdviseHugePages(void *data, long long size)
{
#ifdef MADV_HUGEPAGE
    // From 4 MB on, a buffer holds at least one aligned huge page wherever it starts.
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

BulkBuffer::BulkBuffer(long long size) : m_size(size)
{
    // mmap refuses a length of zero, so an empty buffer maps one byte while size() stays 0.
    m_mapped = size > 0 ? size : 1;
    void *p = mmap(nullptr, static_cast<std::size_t>(m_mapped), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    m_data = static_cast<char *>(p);
    AdviseHugePages(m_data, m_mapped);
}

BulkBuffer::~BulkBuffer()
{
    munmap(m_data, static_cast<std::size_t>(m_mapped));
}

void BulkBuffer::release(long long from, long long to)
{
    // Whole huge pages only: a cut one would be split into small pages, which costs more than it saves.
    from = from < 0 ? 0 : from;
    to = to > m_size ? m_size : to;
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(m_data);
    const std::uintptr_t begin = (base + static_cast<std::uintptr_t>(from) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (base + static_cast<std::uintptr_t>(to)) & ~(kHugePage - 1);
    // The addresses stay mapped; just their contents go.
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
}

} // namespace mossbank
