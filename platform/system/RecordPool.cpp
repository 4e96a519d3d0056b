#include "platform/system/RecordPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr size_t kGranule = 16; // the alignment the heap gives
constexpr size_t kPageBytes = 4096;
constexpr size_t kHugePageBytes = size_t(2) << 20;
constexpr size_t kFirstBlockBytes = size_t(64) << 10;
constexpr size_t kLargestGrowthBytes = size_t(32) << 20;

size_t RoundUp(size_t value, size_t step) {
    return (value + step - 1) / step * step;
}

// Anonymous memory, untouched until used; a block of huge-page size or more
// starts on a huge-page boundary and asks for huge pages, which the kernel
// gives where it is set to give them on request.
char* MapBlock(size_t bytes) {
    const bool huge = bytes >= kHugePageBytes;
    const size_t mapped = huge ? bytes + kHugePageBytes : bytes;
    void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    char* start = static_cast<char*>(memory);
    if (!huge)
        return start;
    char* aligned =
        reinterpret_cast<char*>(RoundUp(reinterpret_cast<uintptr_t>(start), kHugePageBytes));
    if (aligned > start)
        munmap(start, size_t(aligned - start));
    char* end = start + mapped;
    if (end > aligned + bytes)
        munmap(aligned + bytes, size_t(end - (aligned + bytes)));
#ifdef MADV_HUGEPAGE
    madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
    return aligned;
}

} // namespace

CRecordPool::~CRecordPool() {
    ReleaseBlocks();
}

void* CRecordPool::Allocate(size_t bytes) {
#ifdef QEL_RECORDS_FROM_HEAP
    void* record = ::operator new(bytes);
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_live;
    return record;
#else
    const size_t slot = RoundUp(std::max(bytes, sizeof(FreeSlot)), kGranule);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (FreeList& list : m_freeLists) {
        if (list.bytes == slot && list.first) {
            FreeSlot* record = list.first;
            list.first = record->next;
            ++m_live;
            return record;
        }
    }
    void* record = Carve(slot);
    ++m_live;
    return record;
#endif
}

void CRecordPool::Free(void* record, size_t bytes) noexcept {
    if (!record)
        return;
#ifdef QEL_RECORDS_FROM_HEAP
    (void)bytes;
    ::operator delete(record);
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_live;
#else
    const size_t slot = RoundUp(std::max(bytes, sizeof(FreeSlot)), kGranule);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (--m_live == 0) {
        ReleaseBlocks();
        return;
    }
    FreeSlot* freed = static_cast<FreeSlot*>(record);
    for (FreeList& list : m_freeLists) {
        if (list.bytes == slot) {
            freed->next = list.first;
            list.first = freed;
            return;
        }
    }
    freed->next = nullptr;
    try {
        m_freeLists.push_back({slot, freed});
    } catch (const std::bad_alloc&) {
        // The slot stays unused until the blocks go back.
    }
#endif
}

void CRecordPool::Reserve(size_t bytes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (size_t(m_end - m_next) < bytes)
        m_reserved = std::max(m_reserved, bytes);
}

size_t CRecordPool::GetLiveCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_live;
}

size_t CRecordPool::GetBlockBytes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t total = 0;
    for (const Block& block : m_blocks)
        total += block.bytes;
    return total;
}

void* CRecordPool::Carve(size_t bytes) {
    if (size_t(m_end - m_next) < bytes && !AddBlock(bytes))
        throw std::bad_alloc();
    void* record = m_next;
    m_next += bytes;
    return record;
}

// A reserve that the system refuses falls back to the ordinary growth; the
// rest of the block before is left uncarved (its untouched pages cost
// nothing).
bool CRecordPool::AddBlock(size_t atLeast) {
    const size_t growth =
        m_growth == 0 ? kFirstBlockBytes : std::min(m_growth * 2, kLargestGrowthBytes);
    const size_t ordinary = std::max(atLeast, growth);
    const size_t reserved = m_reserved;
    m_reserved = 0;
    // A block of half a huge page or more is made a whole one: the records
    // that follow fill the rest, and the block is faulted in a huge page at
    // a time instead of some five hundred small ones.
    auto map = [](size_t wanted, size_t& bytes) {
        bytes = RoundUp(wanted, wanted >= kHugePageBytes / 2 ? kHugePageBytes : kPageBytes);
        return MapBlock(bytes);
    };
    size_t bytes = 0;
    char* start = reserved > ordinary ? map(reserved, bytes) : nullptr;
    if (!start) {
        start = map(ordinary, bytes);
        if (!start)
            return false;
        m_growth = growth;
    }
    try {
        m_blocks.push_back({start, bytes});
    } catch (const std::bad_alloc&) {
        munmap(start, bytes);
        return false;
    }
    m_next = start;
    m_end = start + bytes;
    return true;
}

void CRecordPool::ReleaseBlocks() {
    for (const Block& block : m_blocks)
        munmap(block.start, block.bytes);
    m_blocks.clear();
    m_freeLists.clear();
    m_next = nullptr;
    m_end = nullptr;
    m_growth = 0;
}
