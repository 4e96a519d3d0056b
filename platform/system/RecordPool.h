// Memory for records that a program holds by the ten thousand and frees one
// at a time (a project's objects, shapes, behaviours). A project load asks
// for all of them in a row: taken from the heap one by one, each lands on
// fresh pages that the kernel must fault in a few kilobytes at a time, which
// costs more than reading the records. The pool carves them from large
// blocks instead, which the kernel may back with huge pages, and a load that
// knows how many records follow reserves one block for all of them.
//
// Freed records go on a free list for their size and are handed out again;
// the blocks go back to the system when the last record is freed. Sizes are
// rounded up to 16 bytes, so each size has its own list and a block holds
// records of any size. Thread-safe. Under AddressSanitizer every record comes
// from the ordinary heap, so that the sanitizer still sees each one.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QEL_RECORDS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_RECORDS_FROM_HEAP 1
#endif
#endif

class CRecordPool {
public:
#ifdef QEL_RECORDS_FROM_HEAP
    static constexpr bool kCarvesBlocks = false;
#else
    static constexpr bool kCarvesBlocks = true;
#endif

    CRecordPool() = default;
    ~CRecordPool();
    CRecordPool(const CRecordPool&) = delete;
    CRecordPool& operator=(const CRecordPool&) = delete;

    // Memory for one record of `bytes`, aligned for any record; throws
    // std::bad_alloc when there is none.
    void* Allocate(size_t bytes);
    // Takes back what Allocate gave for the same `bytes`.
    void Free(void* record, size_t bytes) noexcept;

    // The next block that the pool takes holds at least `bytes` more; a
    // reader calls this with the count a file declares (already checked
    // against the bytes the file has left) before it creates the records.
    void Reserve(size_t bytes);

    // Records given out and not yet freed.
    size_t GetLiveCount() const;
    // Bytes of the blocks the pool holds now.
    size_t GetBlockBytes() const;

private:
    struct Block {
        char* start;
        size_t bytes;
    };
    struct FreeSlot {
        FreeSlot* next;
    };
    struct FreeList {
        size_t bytes;
        FreeSlot* first;
    };

    void* Carve(size_t bytes);
    bool AddBlock(size_t atLeast);
    void ReleaseBlocks();

    mutable std::mutex m_mutex;
    std::vector<Block> m_blocks;
    std::vector<FreeList> m_freeLists;
    char* m_next = nullptr; // the uncarved rest of the newest block
    char* m_end = nullptr;
    size_t m_reserved = 0;
    size_t m_growth = 0; // the size of the last block that no reserve asked for
    size_t m_live = 0;
};
