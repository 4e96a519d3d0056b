#include "platform/system/RecordPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Record {
    unsigned char* memory;
    size_t bytes;
    unsigned char fill;
};

Record Take(CRecordPool& pool, size_t bytes, unsigned char fill) {
    auto* memory = static_cast<unsigned char*>(pool.Allocate(bytes));
    std::memset(memory, fill, bytes);
    return {memory, bytes, fill};
}

// Every byte still holds its record's fill: no two records overlap.
bool Intact(const Record& record) {
    for (size_t i = 0; i < record.bytes; ++i)
        if (record.memory[i] != record.fill)
            return false;
    return true;
}

constexpr size_t kSizes[] = {8, 24, 448, 496, 880, 1160};

} // namespace

TEST(RecordPool, RecordsOfMixedSizesStayApartAlignedAndFreedOnesComeBack) {
    CRecordPool pool;
    std::vector<Record> records;
    for (int n = 0; n < 3000; ++n)
        records.push_back(Take(pool, kSizes[n % 6], (unsigned char)(n % 251 + 1)));
    for (const Record& record : records) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(record.memory) % alignof(std::max_align_t), 0u);
        ASSERT_TRUE(Intact(record));
    }
    EXPECT_EQ(pool.GetLiveCount(), 3000u);

    // Free every other record; new ones of those sizes reuse their places
    // and leave the rest alone.
    std::set<unsigned char*> freed;
    std::vector<Record> kept;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i % 2) {
            freed.insert(records[i].memory);
            pool.Free(records[i].memory, records[i].bytes);
        } else {
            kept.push_back(records[i]);
        }
    }
    EXPECT_EQ(pool.GetLiveCount(), 1500u);
    for (int n = 0; n < 1500; ++n) {
        Record record = Take(pool, kSizes[(2 * n + 1) % 6], 0xEE);
        if (CRecordPool::kCarvesBlocks) {
            EXPECT_EQ(freed.count(record.memory), 1u) << "record " << n << " was not reused";
        }
        kept.push_back(record);
    }
    for (const Record& record : kept)
        ASSERT_TRUE(Intact(record));
    for (const Record& record : kept)
        pool.Free(record.memory, record.bytes);
    EXPECT_EQ(pool.GetLiveCount(), 0u);
}

TEST(RecordPool, BlocksGoBackWithTheLastRecordAndThePoolStartsAgain) {
    CRecordPool pool;
    for (int round = 0; round < 2; ++round) {
        std::vector<Record> records;
        for (int n = 0; n < 500; ++n)
            records.push_back(Take(pool, 880, (unsigned char)(round + 1)));
        if (CRecordPool::kCarvesBlocks) {
            EXPECT_GE(pool.GetBlockBytes(), 500u * 880u);
        }
        for (const Record& record : records) {
            ASSERT_TRUE(Intact(record));
            pool.Free(record.memory, record.bytes);
        }
        EXPECT_EQ(pool.GetBlockBytes(), 0u) << "round " << round;
    }
}

TEST(RecordPool, AReserveMakesOneBlockForTheDeclaredRecords) {
    if (!CRecordPool::kCarvesBlocks)
        GTEST_SKIP() << "records come from the heap under the address sanitizer";
    CRecordPool pool;
    Record first = Take(pool, 880, 1);
    const size_t before = pool.GetBlockBytes();
    const size_t count = 20000;
    pool.Reserve(count * 880);
    std::vector<Record> records;
    for (size_t n = 0; n < count; ++n)
        records.push_back(Take(pool, 880, 2));
    const size_t added = pool.GetBlockBytes() - before;
    EXPECT_GE(added, count * 880);
    // One block of that size, rounded to whole huge pages; not a series of
    // growing ones.
    EXPECT_LT(added, count * 880 + (size_t(2) << 20));
    for (const Record& record : records) {
        ASSERT_TRUE(Intact(record));
        pool.Free(record.memory, record.bytes);
    }
    ASSERT_TRUE(Intact(first));
    pool.Free(first.memory, first.bytes);
}

// A reserve of half a huge page or more takes whole huge pages, so that the
// kernel can fault it in a huge page at a time; a smaller one takes small
// pages. What the reserve leaves over serves the records that follow.
TEST(RecordPool, ReservesFromHalfAHugePageTakeWholeHugePages) {
    if (!CRecordPool::kCarvesBlocks)
        GTEST_SKIP() << "records come from the heap under the address sanitizer";
    constexpr size_t kHuge = size_t(2) << 20;
    struct Case {
        const char* what;
        size_t records; // of 384 bytes
        size_t block;   // the block the reserve makes
    };
    const Case cases[] = {
        {"under half a huge page: small pages", 2600, 999424},
        {"half a huge page", 2731, kHuge},
        {"just under a huge page", 5000, kHuge},
        {"just over a huge page", 5462, 2 * kHuge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordPool pool;
        Record first = Take(pool, 384, 1); // the first block, of the ordinary growth
        const size_t before = pool.GetBlockBytes();
        pool.Reserve(c.records * 384);
        std::vector<Record> records;
        for (size_t n = 0; n < c.records; ++n)
            records.push_back(Take(pool, 384, 2));
        EXPECT_EQ(pool.GetBlockBytes() - before, c.block);
        records.push_back(Take(pool, 384, 3)); // from what the reserve left
        for (const Record& record : records) {
            ASSERT_TRUE(Intact(record));
            pool.Free(record.memory, record.bytes);
        }
        ASSERT_TRUE(Intact(first));
        pool.Free(first.memory, first.bytes);
    }
}

TEST(RecordPool, ThreadsTakeAndFreeRecordsTogether) {
    CRecordPool pool;
    Record anchor = Take(pool, 64, 0x55); // keeps the blocks while threads come and go
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool, &failures, t] {
            for (int round = 0; round < 50; ++round) {
                std::vector<Record> records;
                for (int n = 0; n < 100; ++n)
                    records.push_back(Take(pool, kSizes[(n + t) % 6], (unsigned char)(16 * t + 1)));
                for (const Record& record : records) {
                    failures[size_t(t)] += Intact(record) ? 0 : 1;
                    pool.Free(record.memory, record.bytes);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(failures[size_t(t)], 0) << "thread " << t;
    EXPECT_TRUE(Intact(anchor));
    EXPECT_EQ(pool.GetLiveCount(), 1u);
    pool.Free(anchor.memory, anchor.bytes);
}
