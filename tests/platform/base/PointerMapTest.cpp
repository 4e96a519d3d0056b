#include "platform/base/PointerMap.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Addresses inside one array: neighbours share all but their low bits, as the
// records of one pool do.
int g_records[5000];

const int* Record(int position) {
    return position < 0 ? nullptr : &g_records[position];
}

} // namespace

// Each sequence of assignments, replayed on the map and on std::map: the same
// value found for every key, nothing for a key never assigned.
TEST(PointerMap, AnswersAsAnOrderedMapWithTheLastValueKept) {
    const struct Case {
        const char* name;
        std::vector<std::pair<int, int>> assignments; // key position (-1: null), value
        size_t reserved;
    } cases[] = {
        {"empty", {}, 0},
        {"null alone, assigned twice", {{-1, 4}, {-1, 9}}, 0},
        {"repeats and null among them", {{3, 1}, {1, 2}, {3, 7}, {-1, 5}, {2, 0}, {1, 8}}, 0},
        {"past the first table",
         {{0, 0},
          {1, 1},
          {2, 2},
          {3, 3},
          {4, 4},
          {5, 5},
          {6, 6},
          {7, 7},
          {8, 8},
          {9, 9},
          {10, 10},
          {11, 11},
          {12, 12},
          {13, 13},
          {14, 14},
          {15, 15},
          {16, 16},
          {17, 17}},
         0},
        {"reserved for fewer than come", {{7, 1}, {6, 2}, {5, 3}, {4, 4}, {3, 5}, {8, 6}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerMap<const int*, int> map;
        map.reserve(c.reserved);
        std::map<const int*, int> reference;
        for (const auto& [position, value] : c.assignments) {
            map[Record(position)] = value;
            reference[Record(position)] = value;
        }
        EXPECT_EQ(map.size(), reference.size());
        for (int position = -1; position < 20; ++position) {
            const int* found = map.find(Record(position));
            const auto expected = reference.find(Record(position));
            ASSERT_EQ(found != nullptr, expected != reference.end()) << position;
            if (found)
                EXPECT_EQ(*found, expected->second) << position;
        }
    }
}

TEST(PointerMap, GrowsOverManyKeysAndIsReusedAfterClearing) {
    PointerMap<const int*, int> map;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Every other record, then all of them: half are assigned again.
        for (int i = 0; i < 5000; i += 2)
            map[&g_records[i]] = -i;
        for (int i = 0; i < 5000; ++i)
            map[&g_records[i]] = i + round;
        EXPECT_EQ(map.size(), 5000u);
        for (int i = 0; i < 5000; ++i) {
            const int* found = map.find(&g_records[i]);
            ASSERT_TRUE(found) << i;
            EXPECT_EQ(*found, i + round);
        }
        EXPECT_EQ(map.find(nullptr), nullptr);
        map.clear();
        EXPECT_TRUE(map.empty());
        EXPECT_EQ(map.find(&g_records[0]), nullptr);
        EXPECT_EQ(map.find(&g_records[4999]), nullptr);
    }
}
