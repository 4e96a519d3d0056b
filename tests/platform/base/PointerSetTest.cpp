#include "platform/base/PointerSet.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Addresses inside one array: neighbours share all but their low bits, as the
// records of one pool do.
int g_records[5000];

} // namespace

// Each sequence of inserts, replayed on the set and on std::set: the same
// answers to insert and contains, and the members in the order of their first
// insert.
TEST(PointerSet, AnswersAsAnOrderedSetAndKeepsTheFirstInsertOrder) {
    const struct Case {
        const char* name;
        std::vector<int> inserts; // positions in g_records; -1 stands for null
        size_t reserved;
    } cases[] = {
        {"empty", {}, 0},
        {"null alone, twice", {-1, -1}, 0},
        {"repeats and null among them", {3, 1, 3, -1, 2, 1, -1, 0}, 0},
        {"past the first table", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 0},
        {"reserved for fewer than come", {7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11, 12}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerSet<const int*> set;
        set.reserve(c.reserved);
        std::set<const int*> reference;
        std::vector<const int*> order;
        for (int position : c.inserts) {
            const int* member = position < 0 ? nullptr : &g_records[position];
            const bool added = reference.insert(member).second;
            EXPECT_EQ(set.insert(member), added);
            if (added)
                order.push_back(member);
        }
        EXPECT_EQ(set.size(), reference.size());
        EXPECT_EQ(std::vector<const int*>(set.begin(), set.end()), order);
        for (int position = -1; position < 20; ++position) {
            const int* member = position < 0 ? nullptr : &g_records[position];
            EXPECT_EQ(set.contains(member), reference.count(member) == 1) << position;
        }
    }
}

TEST(PointerSet, GrowsOverManyMembersAndIsReusedAfterClearing) {
    PointerSet<const int*> set;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Every other record, then all of them: half are already members.
        for (int i = 0; i < 5000; i += 2)
            EXPECT_TRUE(set.insert(&g_records[i]));
        for (int i = 0; i < 5000; ++i)
            EXPECT_EQ(set.insert(&g_records[i]), i % 2 == 1) << i;
        EXPECT_EQ(set.size(), 5000u);
        for (int i = 0; i < 5000; ++i)
            ASSERT_TRUE(set.contains(&g_records[i])) << i;
        EXPECT_FALSE(set.contains(nullptr));
        set.clear();
        EXPECT_TRUE(set.empty());
        EXPECT_FALSE(set.contains(&g_records[0]));
        EXPECT_FALSE(set.contains(&g_records[4999]));
    }
}
