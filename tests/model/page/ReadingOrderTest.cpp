// Reading order of a page's objects: the default object first, objects with
// empty rectangles (no geometry, an open group, the layout switch off) next,
// then top to bottom and left to right; slot 0 stays and equal corners keep
// their list order.
#include "model/page/ReadingOrder.h"

#include "model/object/ObjectHtmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace object_html_test;

namespace {

class ReadingOrderTest : public ObjectHtmlTest {
protected:
    // A 20 x 10 rectangle whose top-left corner is (left, top).
    CQELObject* Box(const char* name, int left, int top) {
        // Place is given the centre of the rectangle, so half of the 20 x 10 size is added to the
        // corner: Box("right", 300, 100) passes (310, 105).
        return Place(new CQELRect(20, 10), name, left + 10, top + 5);
    }
    // Joins the page without going through Place, so no position is ever given to it; the sort
    // then has to treat its rectangle as empty.
    CQELObject* Bare(const char* name) {
        auto* object = new CQELObject();
        object->SetName(name);
        m_page->AddObject(object);
        return object;
    }
    // A null entry is turned into the text "(null)" instead of being dereferenced, so a list that
    // holds one can still be compared in full.
    static std::vector<std::string> Names(const CPtrArray& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.GetSize(); ++i) {
            const auto* object = static_cast<const CQELObject*>(list[i]);
            names.push_back(object ? object->GetName() : "(null)");
        }
        return names;
    }
};

TEST_F(ReadingOrderTest, SortsByEmptinessThenTopThenLeft) {
    CQELObject* slot0 = Box("slot0", 900, 900);
    CQELObject* right = Box("right", 300, 100);
    CQELObject* left = Box("left", 50, 100);
    CQELObject* high = Box("high", 500, 20);
    CQELObject* bare = Bare("bare");
    auto* group = new CQELGroup;
    group->SetGroupOpen(true);
    // The group does get a position here. It is the open state set just before that makes it count
    // as empty, otherwise its top of 5 would put it ahead of "high".
    CQELObject* open = Place(group, "open", 5, 5);
    CQELObject* off = Box("off", 0, 0);
    off->SetDrawn(0);
    // Has the same corner as "left" but is added later, so it shows whether the sort keeps list
    // order for equal keys.
    CQELObject* twinA = Box("twinA", 50, 100);

    CPtrArray list;
    for (CQELObject* object : {slot0, right, left, high, bare, open, off, twinA})
        list.Add(object);
    // A null entry must survive the sort; it ranks with the empty rectangles and, being added
    // last, ends that group.
    list.Add(nullptr);

    // The flag is raised before the sort and tested after it, because sorting must leave this
    // global option as it was; it is then cleared again.
    CQELMain::SetGlobalFlags(kGlobalImageOption, kGlobalImageOption);
    SortIntoReadingOrder(list);
    EXPECT_EQ(CQELMain::TestGlobalFlags(kGlobalImageOption), kGlobalImageOption);
    CQELMain::SetGlobalFlags(0, kGlobalImageOption);

    // slot0 stays first despite its corner at (900, 900). The four empty entries and the null
    // follow in list order, then "high" with top 20, then the three with top 100 by left edge: 50,
    // 50, 300.
    const std::vector<std::string> expected = {"slot0", "bare", "open",  "off",  "(null)",
                                               "high",  "left", "twinA", "right"};
    EXPECT_EQ(Names(list), expected);
}

TEST_F(ReadingOrderTest, DefaultObjectComesFirstAndShortListsStay) {
    CQELObject* defaultObject = CQELObject::Registry().GetAt(0);
    CQELObject* slot0 = Box("slot0", 0, 0);
    CQELObject* empty = Bare("empty");
    CQELObject* placed = Box("placed", 10, 10);
    ASSERT_NE(defaultObject, nullptr);
    EXPECT_TRUE(defaultObject != slot0 && defaultObject != empty && defaultObject != placed);
    {
        CPtrArray list;
        // The default object goes in last, so reaching index 1 means it passed both the empty and
        // the placed object, yet did not displace slot 0.
        for (CQELObject* object : {slot0, placed, empty, defaultObject})
            list.Add(object);
        SortIntoReadingOrder(list);
        ASSERT_EQ(list.GetSize(), 4);
        EXPECT_EQ(list[1], defaultObject);
        EXPECT_EQ(list[2], empty);
        EXPECT_EQ(list[3], placed);
    }
    CPtrArray none;
    SortIntoReadingOrder(none);
    EXPECT_EQ(none.GetSize(), 0);
    // With slot 0 fixed, a list of two has a single entry left to sort, so "placed" stays ahead of
    // "empty" although an empty rectangle would otherwise come first.
    CPtrArray two;
    two.Add(placed);
    two.Add(empty);
    SortIntoReadingOrder(two);
    EXPECT_EQ(two[0], placed);
    EXPECT_EQ(two[1], empty);
}

} // namespace
