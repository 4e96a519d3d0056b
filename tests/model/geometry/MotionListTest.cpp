// A geometry's motion list, which holds no memory while it is empty, beside
// the plain array it stands in for: the same steps give the same entries,
// the same sizes and the same refusals.
#include "model/geometry/QELGeometry.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using PlainList = CArray<MotionCtrl, MotionCtrl>;

// x is three times the frame, so both fields identify the entry: frame 4 goes with x 12. Write
// changes the frame alone, which lets x show whether the rest of the entry stayed in place.
MotionCtrl Entry(int frame) {
    MotionCtrl entry;
    entry.frame = frame;
    entry.x = frame * 3;
    return entry;
}

// One step, on the list and on the plain array.
struct Step {
    std::string name;
    std::function<void(CMotionList&)> onList;
    std::function<void(PlainList&)> onArray;
};

// Only an invalid-argument exception counts as a refusal. Any other exception passes through and
// fails the test.
template <typename Action> bool Refused(Action action) {
    try {
        action();
    } catch (const CInvalidArgException&) {
        return true;
    }
    return false;
}

// The lambdas capture by value because a step runs long after the function that made it has
// returned.
Step Add(int frame) {
    return {"add " + std::to_string(frame), [=](CMotionList& l) { l.Add(Entry(frame)); },
            [=](PlainList& a) { a.Add(Entry(frame)); }};
}
Step Insert(int index, int frame) {
    return {"insert at " + std::to_string(index),
            [=](CMotionList& l) { l.InsertAt(index, Entry(frame)); },
            [=](PlainList& a) { a.InsertAt(index, Entry(frame)); }};
}
Step RemoveAt(int index) {
    return {"remove at " + std::to_string(index), [=](CMotionList& l) { l.RemoveAt(index); },
            [=](PlainList& a) { a.RemoveAt(index); }};
}
Step Resize(int size) {
    return {"size " + std::to_string(size), [=](CMotionList& l) { l.SetSize(size, 10); },
            [=](PlainList& a) { a.SetSize(size, 10); }};
}
Step RemoveAll() {
    return {"remove all", [](CMotionList& l) { l.RemoveAll(); },
            [](PlainList& a) { a.RemoveAll(); }};
}
Step Write(int index, int frame) {
    return {"write " + std::to_string(index), [=](CMotionList& l) { l[index].frame = frame; },
            [=](PlainList& a) { a[index].frame = frame; }};
}
// The source list is local to the step and is gone before the comparison, so the copy has to hold
// entries of its own. An empty vector covers copying from an empty list.
Step CopyOf(std::vector<int> frames) {
    return {"copy of " + std::to_string(frames.size()),
            [=](CMotionList& l) {
                CMotionList other;
                for (int frame : frames)
                    other.Add(Entry(frame));
                l.Copy(other);
            },
            [=](PlainList& a) {
                PlainList other;
                for (int frame : frames)
                    other.Add(Entry(frame));
                a.Copy(other);
            }};
}

void ExpectSame(const CMotionList& list, const PlainList& array) {
    // The sizes must agree before the loop, which uses the list's length to index the array.
    ASSERT_EQ(list.GetSize(), array.GetSize());
    EXPECT_EQ(list.IsEmpty(), array.IsEmpty());
    int visited = 0;
    for (const MotionCtrl& entry : list) {
        EXPECT_EQ(entry.frame, array[visited].frame) << visited;
        EXPECT_EQ(entry.x, array[visited].x) << visited;
        ++visited;
    }
    EXPECT_EQ(visited, array.GetSize());
    // The indexes just outside both ends must be refused: -1 and 3 for three entries, -1 and 0 for
    // an empty list.
    for (INT_PTR index : {INT_PTR(-1), list.GetSize()}) {
        const CMotionList& shown = list;
        EXPECT_TRUE(Refused([&] { (void)shown[index]; })) << index;
    }
}

} // namespace

TEST(MotionList, StepsGiveWhatThePlainArrayGives) {
    // The scripts take the list from empty to filled and back, and include steps outside the
    // range, such as inserting at 3 when there are two entries or removing from an empty list.
    // Add(4), Add(9), Insert(1, 6) gives frames 4, 6, 9; Write(2, 11) then leaves frame 11 with x
    // still 27.
    const std::vector<std::vector<Step>> scripts = {
        {},
        {Resize(0), RemoveAll()},
        {Add(4), Add(9), Insert(1, 6), Write(2, 11)},
        {Resize(3), Write(0, 2), Resize(1), Resize(0), Add(5)},
        {Insert(0, 1), Insert(1, 2), Insert(3, 9), RemoveAt(0), RemoveAt(1), RemoveAt(0)},
        {RemoveAt(0), Write(0, 1), Insert(-1, 3), Resize(-1), Add(8)},
        {Add(1), RemoveAll(), Write(0, 4), Insert(1, 2)},
        {CopyOf({3, 4, 5}), Write(1, 40), CopyOf({}), Add(7)},
        {Resize(2), CopyOf({1}), RemoveAt(0), RemoveAt(0)},
    };
    for (const std::vector<Step>& script : scripts) {
        CMotionList list;
        PlainList array;
        std::string done;
        for (const Step& step : script) {
            // The trace gathers the names of all steps so far, so a failure shows the whole path
            // to it, such as "add 4; add 9; ".
            done += step.name + "; ";
            SCOPED_TRACE(done);
            // The array runs first and its outcome is the expected one. A refused step does not
            // end the script: the contents are compared after it too, and later steps continue
            // from there.
            const bool arrayRefused = Refused([&] { step.onArray(array); });
            EXPECT_EQ(Refused([&] { step.onList(list); }), arrayRefused);
            ExpectSame(list, array);
        }
    }
}
