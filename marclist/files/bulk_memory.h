#pragma once
// Bulk loads (a 100,000-record file makes some hundred megabytes of grid cells) let the heap grow in
// large steps and back each step with huge pages where the system allows it: page by page, the
// first touch of that memory costs more than the parse itself on some virtual machines.

namespace mossbank {

class BulkHeapGrowth {
public:
    BulkHeapGrowth();
    // Advises the heap grown since the last call; cheap enough to call once per record.
    void advise();

private:
    unsigned long long m_advised = 0;
};

// Hands the heap's free pages back to the system (after a big grid was emptied, before a big read:
// the freed rows would otherwise stay counted beside the new file).
void ReturnFreeHeap();

// Advises huge pages for one large buffer (at least two huge pages long).
void AdviseHugePages(void *data, long long size);

// A large buffer on pages of its own rather than the heap, so that the part a reader is done with
// can go back to the system while the rest is still read: a file's bytes and the grid made from
// them then never both take their whole room.
class BulkBuffer {
public:
    explicit BulkBuffer(long long size); // throws std::bad_alloc
    ~BulkBuffer();
    BulkBuffer(const BulkBuffer &) = delete;
    BulkBuffer &operator=(const BulkBuffer &) = delete;

    char *data() { return m_data; }
    const char *data() const { return m_data; }
    long long size() const { return m_size; }
    // Gives back the whole pages of [from, to); they read as zeros afterwards.
    void release(long long from, long long to);

private:
    char *m_data = nullptr;
    long long m_size = 0;
    long long m_mapped = 0;
};

} // namespace mossbank
