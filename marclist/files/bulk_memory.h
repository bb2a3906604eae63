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

// Advises huge pages for one large buffer (at least two huge pages long).
void AdviseHugePages(void *data, long long size);

} // namespace mossbank
