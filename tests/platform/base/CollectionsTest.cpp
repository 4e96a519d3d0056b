/*
 * Exercises the array, the pointer list and the string map through short sequences of edits,
 * checking contents and bounds after them. A bad index or a read from an empty list must throw,
 * and list positions must stay usable while neighbours come and go. The map has to iterate in the
 * order in which its keys were first added.
 */
#include "platform/base/Collections.h"

#include <gtest/gtest.h>

TEST(Arrays, BadIndexThrowsInvalidArgument) {
    CArray<int, int> numbers;
    numbers.SetSize(3);
    EXPECT_EQ(numbers[2], 0); // new elements are zeroed
    EXPECT_THROW(numbers[3], CInvalidArgException);
    EXPECT_THROW(numbers.GetAt(-1), CInvalidArgException);
    // The start is valid, but two elements from index 2 would reach past the size of 3.
    EXPECT_THROW(numbers.RemoveAt(2, 2), CInvalidArgException);
    EXPECT_THROW(numbers.SetSize(-1), CInvalidArgException);
}

TEST(Arrays, InsertPastTheEndGrowsAndRemoveShifts) {
    CArray<int, int> numbers;
    numbers.Add(1);
    numbers.InsertAt(3, 9); // grows to 3 elements, then inserts
    ASSERT_EQ(numbers.GetSize(), 4);
    EXPECT_EQ(numbers[1], 0);
    EXPECT_EQ(numbers[3], 9);
    // The array goes from 1 0 0 9 to 7 7 1 0 0 9, and the removal then leaves 7 0 0 9.
    numbers.InsertAt(0, 7, 2);
    numbers.RemoveAt(1, 2);
    EXPECT_EQ(numbers[0], 7);
    EXPECT_EQ(numbers.GetSize(), 4);
    numbers.SetAtGrow(6, 5);
    EXPECT_EQ(numbers.GetUpperBound(), 6);
}

TEST(Lists, PositionsSurviveInsertionsAndRemovals) {
    CPtrList list;
    int a = 1, b = 2, c = 3;
    POSITION pa = list.AddTail(&a);
    POSITION pc = list.AddTail(&c);
    list.InsertBefore(pc, &b);
    list.RemoveAt(pa);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead(), &b);
    EXPECT_EQ(list.Find(&c), pc);
    EXPECT_EQ(list.FindIndex(1), pc);
    EXPECT_EQ(list.FindIndex(2), nullptr);

    POSITION position = list.GetHeadPosition();
    std::vector<void*> seen;
    while (position)
        seen.push_back(list.GetNext(position));
    EXPECT_EQ(seen, (std::vector<void*>{&b, &c}));
    list.RemoveAll();
    EXPECT_THROW(list.GetHead(), CInvalidArgException);
}

TEST(Maps, LookupRemoveAndInsertionOrderIteration) {
    CMapStringToString map;
    map.SetAt("b", "2");
    map.SetAt("a", "1");
    map.SetAt("c", "3");
    // Assigning to an existing key keeps its place, so b still comes first below.
    map["b"] = "two";
    EXPECT_TRUE(map.RemoveKey("a"));
    EXPECT_FALSE(map.RemoveKey("A")); // keys are case-sensitive

    CString value;
    EXPECT_FALSE(map.Lookup("a", value));
    ASSERT_TRUE(map.Lookup("b", value));
    EXPECT_EQ(value, "two");

    std::vector<std::string> keys;
    for (POSITION position = map.GetStartPosition(); position;) {
        CString key;
        map.GetNextAssoc(position, key, value);
        keys.push_back(key.str());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "c"}));
}
