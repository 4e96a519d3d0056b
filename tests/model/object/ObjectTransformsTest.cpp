/*
 * Checks how an object's position, scale, rotation, skew, pivot and joint behave, and how those
 * changes reach followers, groups and the view. Cases build objects, often through the fixture's
 * NewShape, call a setter or query, and read the result back through a CTransformBlock reference,
 * a rectangle or a return value. Small geometry subclasses stand in for groups, paths and
 * replicable shapes, and record what the object asks of them. Two pieces of shared state steer the
 * results: the layout word, which picks the desktop or the mobile block as current, and the
 * thread's view scale and offset. The fixture sets desktop-only layout before a case runs; a case
 * that needs another mode sets it before it builds or queries its objects, and a case that zooms
 * puts the view back.
 */
#include "model/components/QELAction.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/ComponentTest.h"
#include "support/ModelTestSupport.h"
#include "support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Counts together with kLayoutBoth, where it makes the mobile block the current one. Added to
// kLayoutDesktopOnly it changes nothing: the desktop block stays current.
constexpr DWORD kMobileCurrent = 0x40;
// Added to kLayoutBoth, it lets a new object start with its desktop block set and its mobile block
// unset. With kLayoutBoth alone, both blocks start unset.
constexpr DWORD kLayoutFlag20 = 0x20;

// A group's member list without the group class: enough for the walks of
// the object through its members, the owner chain and the box updates.
class MemberList : public CQELGeometry {
public:
    MemberList() { SetKind(kKindGroup); }
    // The index is the caller's cursor: it is advanced past the member handed out, and set to -1
    // together with a null result at the end. A walk over one member therefore sees index 0 become
    // 1 with the member, then 1 become -1 with null. A further call with -1 stays at the end
    // instead of starting over.
    CQELObject* GetNextMember(int& index) const override {
        if (index < 0 || index >= int(members.size())) {
            index = -1;
            return nullptr;
        }
        return members[size_t(index++)];
    }
    // Null by default, which ends a walk up the owners at this group. Cases that need the chain
    // set the owner to the object holding this geometry, since SetGeometry alone does not fill
    // this field.
    CQELObject* GetOwnerObject() const override { return owner; }
    // Counts the request and computes nothing, so the box stays as the case set it and the case
    // can tell whether a setter told the group about a change.
    void RecalcBounds() override { ++recalculations; }
    // Plain pointers that this class does not delete. The cases that fill the list empty it again
    // before they end, so a later walk through the group finds no members.
    std::vector<CQELObject*> members;
    CQELObject* owner = nullptr;
    int recalculations = 0;
};

// A shape that refuses rotation and stretching and asks for its own render
// mode and no click control.
class RefusingShape : public CQELGeometry {
public:
    // These answers do not pair up with the object's queries by name. In the permissions case,
    // with both layouts in use, this shape gives CanSkew 1 and CanStretch 0 on the object,
    // although CanSkew here returns 0 and the 1 comes from CanResize. Check that table before
    // changing a value here.
    int CanResize() const override { return 1; }
    int CanRotate() const override { return 0; }
    int CanSkew() const override { return 0; }
    int GetRenderMode() const override { return 3; }
    int IsClickControl() const override { return 0; }
};

// Records the matrix under which the object asks for copies of its points.
class ReplicatingShape : public CQELGeometry {
public:
    // The matrix has to be read during the call: the object restores the matrix stack before it
    // returns, so afterwards the top is a different one. Adding 100 to the count lets the case see
    // that the object passes this return value on, 5 becoming 105.
    int ReplicatePoints(int count) override {
        matrix = CQELMain::GetTopMatrix();
        return count + 100;
    }
    CQELMatrix matrix;
};

// The editing view's zoom and scroll offset for the life of a case.
struct ViewMapping {
    double scaleX, scaleY, offsetX, offsetY;
};

// Scope guard for the thread's view values. Declared inside a loop body, it puts the earlier
// mapping back at the end of the pass, also when a failed ASSERT leaves the case early.
class ScopedViewMapping {
public:
    explicit ScopedViewMapping(const ViewMapping& mapping)
        : m_saved{CQELMain::Thread().viewScaleX, CQELMain::Thread().viewScaleY,
                  CQELMain::Thread().viewOffsetX, CQELMain::Thread().viewOffsetY} {
        // The member initialiser has already read the old values when this body runs. Saving after
        // this call would store the new mapping and restore nothing.
        Apply(mapping);
    }
    ~ScopedViewMapping() { Apply(m_saved); }
    // A copy would restore the same saved values a second time, possibly after another mapping had
    // been applied, so copying is ruled out.
    ScopedViewMapping(const ScopedViewMapping&) = delete;
    ScopedViewMapping& operator=(const ScopedViewMapping&) = delete;

private:
    static void Apply(const ViewMapping& mapping) {
        CQELMain::Thread().viewScaleX = mapping.scaleX;
        CQELMain::Thread().viewScaleY = mapping.scaleY;
        CQELMain::Thread().viewOffsetX = mapping.offsetX;
        CQELMain::Thread().viewOffsetY = mapping.offsetY;
    }
    ViewMapping m_saved;
};

// No zoom; zoomed in with a scroll offset; zoomed unevenly with a negative
// offset. Whole document values map to whole view values in all three.
constexpr ViewMapping kMappings[] = {{1, 1, 0, 0}, {2, 2, 10, 20}, {4, 2, -30, 15}};

// Scales first, then adds the offset, and cuts to whole units toward zero. With the third mapping,
// document point (120, 90) gives 120 * 4 - 30 = 450 and 90 * 2 + 15 = 195. The cut loses nothing
// for whole document values, so expected results can be compared exactly after the trip back.
POINT ToView(const ViewMapping& mapping, double x, double y) {
    return POINT{LONG(x * mapping.scaleX + mapping.offsetX),
                 LONG(y * mapping.scaleY + mapping.offsetY)};
}

// An animation path with a start delay and a repeat count, read from a
// current-version record: the model sets them no other way.
CQELAction* ActionWithTiming(uint32_t delay, int32_t repeatCount) {
    // Motion flags, spare value, path object, path percentage, speed, delay,
    // repeat count.
    return ReadActionRecord({1, 0x1000000, 0, 100, 1000, delay, uint32_t(repeatCount)});
}

// A path whose motion samples come from the test, recording the frames the
// object asks for.
class RecordingPath : public CQELGeometry {
public:
    // Reports the pass length through the sample and a fixed perimeter of 500 as the result.
    // InitAnimation returns that 500, which is how the cases see that it reached this path.
    int GetPerimeterLength(MotionCtrl* sample) override {
        sample->frame = framesPerPass;
        return 500;
    }
    // The position is both input and output: it is recorded as the object passed it in, before the
    // 7 below replaces it. Reversing those steps would record 7 for every call and hide whether
    // the object had started the path again from 0.
    int InterpolateMotion(int frame, int& position, MotionCtrl* sample) override {
        frames.push_back(frame);
        positions.push_back(position);
        *sample = next;
        // A recognisable value for the next call to start from. If the following entry in
        // positions is 7, the object carried the position over; if it is 0, the object reset it.
        position = 7;
        return 0;
    }
    int framesPerPass = 10;
    // Copied whole into the caller's sample, so fields a case leaves alone reach the object with
    // the values MotionCtrl gives them itself.
    MotionCtrl next;
    std::vector<int> frames;
    std::vector<int> positions; // the path position each call started from
};

// Fixture for the cases below. It adds a known layout mode and a helper for objects with a box;
// view mappings are left to the cases that need them.
class ObjectTransformsTest : public ModelTest {
protected:
    // The base set-up runs first, and the layout word is written last, so a case begins in
    // desktop-only mode: the desktop block is current and a new object's mobile block is unset.
    // The two objects created in between are not kept; cases work with objects they build
    // themselves.
    void SetUp() override {
        ModelTest::SetUp();
        new CQELObject();
        new CQELGeometry();
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
    }

    // The default box is centred on (0, 0), where the pivot of a new object also lies, so expected
    // positions need no correction for an off-centre box. The joint of such an object lies at (0,
    // 40), a value many of the expected numbers below build on.
    CQELObject* NewShape(const RECT& box = RECT{-50, -50, 50, 50}) {
        CQELObject* object = new CQELObject();
        CQELGeometry* geometry = new CQELGeometry();
        geometry->SetBoundRect(box);
        object->SetGeometry(geometry);
        return object;
    }
};

// ---- Current block ---------------------------------------------------------------

TEST_F(ObjectTransformsTest, CurrentBlockFollowsTheLayoutMode) {
    // The table holds the full rule: mobile-only picks the mobile block, desktop-only the desktop
    // block whatever the flag says, and kLayoutBoth the desktop block unless kMobileCurrent is
    // added. The words 0 and 7 also end up on the mobile block.
    struct Case {
        DWORD layoutWord;
        bool mobile;
    } cases[] = {
        {DWORD(kLayoutBoth), false},
        {kLayoutBoth | kMobileCurrent, true},
        {DWORD(kLayoutDesktopOnly), false},
        {kLayoutDesktopOnly | kMobileCurrent, false},
        {DWORD(kLayoutMobileOnly), true},
        {0, true},
        {7, true},
    };
    // One object serves the whole table, so a change of the layout word alone must switch which of
    // its two blocks is current.
    CQELObject* object = new CQELObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layoutWord);
        CQELMain::SetLayoutWord(c.layoutWord);
        CTransformBlock& expected = c.mobile ? object->GetMobileBlock() : object->GetDesktopBlock();
        CTransformBlock& other = c.mobile ? object->GetDesktopBlock() : object->GetMobileBlock();
        EXPECT_EQ(&object->GetLayoutTransform(), &expected);
        EXPECT_EQ(&object->GetOtherLayoutTransform(), &other);

        // Needed because the object is shared: the block that is now the other one may still hold
        // 2.5 from an earlier pass, which would look like a write to the wrong block.
        other.scx = 1;
        object->SetScale(2.5, 3);
        EXPECT_EQ(expected.scx, 2.5);
        EXPECT_EQ(other.scx, 1);
        // Written straight into the block and read back through GetPosition, which shows that the
        // reader follows the mode in the same way as the setter.
        expected.pox = 17;
        double x;
        double y;
        object->GetPosition(x, y);
        EXPECT_EQ(x, 17);
    }
}

TEST_F(ObjectTransformsTest, TextScaleFollowsTheModeButNotTheMobileCurrentFlag) {
    struct Case {
        DWORD layoutWord;
        bool desktopWord;
    } cases[] = {
        {kLayoutBoth | kMobileCurrent, true},
        {DWORD(kLayoutBoth), true},
        {DWORD(kLayoutDesktopOnly), true},
        {DWORD(kLayoutMobileOnly), false},
    };
    // The word holds two scales in 256ths, 0x100 for 1.0 and 0x180 for 1.5. In the modes that show
    // the desktop layout 1.5 goes into the low half, giving 0x01000180; in mobile-only mode it
    // goes into the high half, giving 0x01800100. Selector 1 reads the low half, 4 the high half,
    // and 0 the half the mode selects.
    for (const Case& c : cases) {
        CQELObject* object = new CQELObject();
        CQELMain::SetLayoutWord(c.layoutWord);
        object->SetTextScale(1.5);
        EXPECT_EQ(object->GetTextScaleWord(), c.desktopWord ? 0x1000180u : 0x1800100u)
            << c.layoutWord;
        EXPECT_EQ(object->GetTextScale(0), 1.5);
        EXPECT_EQ(object->GetTextScale(1), c.desktopWord ? 1.5 : 1.0);
        EXPECT_EQ(object->GetTextScale(4), c.desktopWord ? 1.0 : 1.5);
    }
}

TEST_F(ObjectTransformsTest, TextScalesAreEightDotEightWords) {
    CQELObject* object = new CQELObject();
    // 2.75 * 256 is 704, or 0x2C0, and lands in the low half. It has no remainder and reads back
    // unchanged, while 0.3 * 256 is 76.8 and loses its fraction.
    object->SetTextScaleA(2.75);
    object->SetTextScaleB(0.3);
    // 0.3 keeps its 256ths truncated: 76 / 256.
    EXPECT_EQ(object->GetTextScaleWord(), 0x004C02C0u);
    EXPECT_EQ(object->GetTextScaleA(), 2.75);
    EXPECT_EQ(object->GetTextScaleB(), 76.0 / 256);
    // The effective word puts the desktop value high and the mobile value low.
    EXPECT_EQ(object->GetEffectiveTextScales(), 0x02C0004Cu);
}

// ---- Setters ---------------------------------------------------------------------

TEST_F(ObjectTransformsTest, LockedObjectIgnoresEverySetter) {
    CQELObject* object = NewShape();
    // Placed before the lock, so the block holds values that differ from a new object's and a
    // setter that reset the position would show up as well.
    object->SetPositionInt(POINT{10, 20});
    object->SetLock(1);
    object->SetPositionInt(POINT{99, 99});
    object->MoveBy(5, 5);
    object->SetViewPosition(1, 1);
    object->SetScale(3, 3);
    object->ScaleBy(2, 2);
    object->SetRotation(1);
    object->Rotate(1);
    object->SetOrigin(4, 4);
    object->CenterOrigin();
    object->RoundHorizontalPlacement();
    object->absStretch(1, POINT{200, 200});
    // Only the first placement may remain: position (10, 20) with the scale, rotation and origin
    // of a new object.
    const CTransformBlock& block = object->GetLayoutTransform();
    EXPECT_EQ(block.pox, 10);
    EXPECT_EQ(block.poy, 20);
    EXPECT_EQ(block.scx, 1);
    EXPECT_EQ(block.rot, 0);
    EXPECT_EQ(block.orx, 0);
}

TEST_F(ObjectTransformsTest, RotationKeepsCosineAndSineInStep) {
    CQELObject* object = new CQELObject();
    object->SetRotation(std::numbers::pi / 2);
    // SetRotation replaces the angle and Rotate adds to it, so two quarter turns give pi. The
    // stored cosine and sine must be refreshed by both calls; a stale pair would still read 0 and
    // 1 from the first turn.
    object->Rotate(std::numbers::pi / 2);
    const CTransformBlock& block = object->GetLayoutTransform();
    EXPECT_DOUBLE_EQ(block.rot, std::numbers::pi);
    EXPECT_DOUBLE_EQ(block.cos, -1);
    // The sine of the double nearest to pi is not exactly 0, hence a tolerance here where the
    // cosine is compared as -1.
    EXPECT_NEAR(block.sin, 0, 1e-12);
}

TEST_F(ObjectTransformsTest, SkewDropsTinyValuesAndIsRefusedInSingleLayoutModes) {
    // Skewing needs both layouts in use, and the fixture starts in desktop-only mode, where the
    // call would be refused.
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    CQELObject* object = NewShape();
    // The two arguments are judged separately: 0.00005 is dropped to 0 while 0.25 is stored in the
    // same call.
    object->SetSkew(0.00005, 0.25);
    EXPECT_EQ(object->GetLayoutTransform().skx, 0);
    EXPECT_EQ(object->GetLayoutTransform().sky, 0.25);

    // In both single-layout modes the block that is current must keep its skew of 0 after a
    // request for 0.5.
    for (DWORD mode : {kLayoutDesktopOnly, kLayoutMobileOnly}) {
        CQELMain::SetLayoutWord(mode);
        object->SetSkew(0.5, 0.5);
        EXPECT_EQ(object->GetLayoutTransform().skx, 0) << mode;
    }
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    // Without geometry the skew is refused even though the mode would allow it.
    CQELObject* bare = new CQELObject();
    bare->SetSkew(0.5, 0.5);
    EXPECT_EQ(bare->GetLayoutTransform().skx, 0);
}

TEST_F(ObjectTransformsTest, CenterOriginPutsThePivotInTheBoxAndTheJointBelowIt) {
    struct Case {
        RECT box;
        double orx, ory;
    } cases[] = {
        {{-50, -30, 50, 30}, 0, 0},
        {{0, 0, 100, 60}, 50, 30},
        {{100, 60, 0, 0}, 50, 30}, // a flipped box counts normalised
    };
    // The pivot goes to the middle of the box and the joint 40 units below it. For the box from
    // (0, 0) to (100, 60) that is pivot (50, 30) and joint (50, 70). The flipped box has the same
    // middle and must not put the joint above the pivot.
    for (const Case& c : cases) {
        CQELObject* object = NewShape(c.box);
        object->CenterOrigin();
        const CTransformBlock& block = object->GetLayoutTransform();
        EXPECT_EQ(block.orx, c.orx);
        EXPECT_EQ(block.ory, c.ory);
        EXPECT_EQ(block.jtx, c.orx);
        EXPECT_EQ(block.jty, c.ory + 40);
    }
}

TEST_F(ObjectTransformsTest, RoundingPlacementFloorsPositionAndCutsScaleToHundredths) {
    CQELObject* object = new CQELObject();
    CTransformBlock& block = object->GetLayoutTransform();
    // The values are chosen to tell similar roundings apart. Flooring takes -3.2 to -4, where
    // cutting toward zero would give -3; cutting to hundredths takes 0.999 to 0.99, where rounding
    // would give 1.
    block.pox = 10.7;
    block.scx = 1.2345;
    block.poy = -3.2;
    block.scy = 0.999;
    object->RoundHorizontalPlacement();
    object->RoundVerticalPlacement();
    EXPECT_EQ(block.pox, 10);
    EXPECT_DOUBLE_EQ(block.scx, 1.23);
    EXPECT_EQ(block.poy, -4);
    EXPECT_DOUBLE_EQ(block.scy, 0.99);
}

TEST_F(ObjectTransformsTest, ViewPositionMapsThroughTheView) {
    CQELMain::Thread().viewScaleX = CQELMain::Thread().viewScaleY = 2;
    CQELMain::Thread().viewOffsetX = 10;
    CQELMain::Thread().viewOffsetY = 20;
    CQELObject* object = new CQELObject();
    // The view mapping is undone on the way in: (110 - 10) / 2 = 50 and (220 - 20) / 2 = 100.
    object->SetViewPosition(110, 220);
    double x;
    double y;
    object->GetPosition(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 100);
    // The step is in view units, so at zoom 2 the document position moves by (2, -3) to (52, 97).
    // Mapped back that is 52 * 2 + 10 = 114 and 97 * 2 + 20 = 214.
    object->MoveBy(4, -6);
    object->GetViewPosition(x, y);
    EXPECT_EQ(x, 114);
    EXPECT_EQ(y, 214);
    // Put back by hand, because this case writes the thread's values directly and does not use
    // ScopedViewMapping.
    CQELMain::Thread().viewScaleX = CQELMain::Thread().viewScaleY = 1;
    CQELMain::Thread().viewOffsetX = CQELMain::Thread().viewOffsetY = 0;
}

// ---- Attachment --------------------------------------------------------------------

TEST_F(ObjectTransformsTest, FollowersHangFromTheJointDownTheChain) {
    CQELObject* a = NewShape();
    CQELObject* b = NewShape();
    CQELObject* c = NewShape();
    ASSERT_TRUE(a->SetFollower(b));
    ASSERT_TRUE(b->SetFollower(c));
    a->SetPositionInt(POINT{100, 50});
    // References into the live blocks, so the checks after the second move read the updated
    // positions without fetching the blocks again.
    const CTransformBlock& blockB = b->GetLayoutTransform();
    const CTransformBlock& blockC = c->GetLayoutTransform();
    // Each pivot (the origin, 0, 0) lands 40 below the one above.
    EXPECT_EQ(blockB.pox, 100);
    EXPECT_EQ(blockB.poy, 90);
    EXPECT_EQ(blockC.pox, 100);
    EXPECT_EQ(blockC.poy, 130);

    // Moving an attached object moves the root of its chain.
    c->MoveBy(10, 0);
    EXPECT_EQ(a->GetLayoutTransform().pox, 110);
    EXPECT_EQ(blockB.pox, 110);
    EXPECT_EQ(blockC.pox, 110);
}

TEST_F(ObjectTransformsTest, AttachingIntoTheOwnChainIsRefused) {
    CQELObject* a = new CQELObject();
    CQELObject* b = new CQELObject();
    CQELObject* c = new CQELObject();
    ASSERT_TRUE(a->SetFollower(b));
    ASSERT_TRUE(b->SetFollower(c));
    // Three ways to break the chain a, b, c: closing it into a ring, attaching an object to
    // itself, and attaching one that already hangs further down. Each must return false and leave
    // a's existing follower in place.
    EXPECT_FALSE(c->SetFollower(a));
    EXPECT_FALSE(a->SetFollower(a));
    EXPECT_FALSE(a->SetFollower(c));
    EXPECT_EQ(a->GetFollower(), b);
}

TEST_F(ObjectTransformsTest, AttachingKeepsTheLinksMutual) {
    CQELObject* a = new CQELObject();
    CQELObject* b = new CQELObject();
    CQELObject* other = new CQELObject();
    ASSERT_TRUE(a->SetFollower(b));
    // b can hang from one object at a time. Attaching it to another must also clear the old
    // holder's follower link, or a would go on placing an object that no longer names it as its
    // holder.
    ASSERT_TRUE(other->SetFollower(b));
    EXPECT_EQ(b->GetAttachedTo(), other);
    EXPECT_EQ(a->GetFollower(), nullptr);
    // A null follower is a valid request that detaches: it returns true and clears the back link
    // on b as well.
    ASSERT_TRUE(other->SetFollower(nullptr));
    EXPECT_EQ(b->GetAttachedTo(), nullptr);
}

TEST_F(ObjectTransformsTest, LoopedLinksFromAFileDoNotHang) {
    CQELObject* a = NewShape();
    CQELObject* b = NewShape();
    // Sets both links of an object at once and accepts the ring that SetFollower refuses. Both
    // arguments name the same object, so a and b point at each other in both directions.
    a->SetAttachmentLinks(b, b);
    b->SetAttachmentLinks(a, a);
    // Both calls follow the links, one to place the follower and one to look for the root of the
    // chain. Neither walk meets a null link here, so they need another way to end.
    a->UpdateAttachedPosition();
    a->MoveBy(1, 1);
    EXPECT_TRUE(a->GetAttachedTo() == b);
}

// ---- Layout blocks -------------------------------------------------------------------

TEST_F(ObjectTransformsTest, NewObjectMarksTheBlockOfTheOtherLayoutUnset) {
    struct Case {
        DWORD layoutWord;
        bool desktopUnset;
        bool mobileUnset;
    } cases[] = {
        {DWORD(kLayoutDesktopOnly), false, true},
        {DWORD(kLayoutMobileOnly), true, false},
        {kLayoutBoth | kMobileCurrent, true, false},
        {kLayoutBoth | kLayoutFlag20, false, true},
        {DWORD(kLayoutBoth), true, true},
    };
    // The layout word must be set before the object is built, since the marking is done for the
    // mode at that moment. The block that the mode and flags single out starts usable; with
    // kLayoutBoth and neither flag, both start unset.
    for (const Case& c : cases) {
        CQELMain::SetLayoutWord(c.layoutWord);
        CQELObject* object = new CQELObject();
        EXPECT_EQ(object->IsDesktopBlockUnset(), c.desktopUnset) << c.layoutWord;
        EXPECT_EQ(object->IsMobileBlockUnset(), c.mobileUnset) << c.layoutWord;
    }
}

TEST_F(ObjectTransformsTest, CompareLayoutBlocksReportsUnsetEqualAndDifferent) {
    CQELObject* object = new CQELObject();
    ASSERT_TRUE(object->IsMobileBlockUnset());
    object->GetDesktopBlock().pox = -1000; // unset either way
    // The result codes are 2 when a block is unset, 1 when the compared values are equal and 0
    // when they differ. Unset is reported first, so 2 says nothing about the remaining values.
    EXPECT_EQ(object->CompareLayoutBlocks(), 2);
    object->GetDesktopBlock().pox = 5;
    object->CopyDesktopToMobile();
    EXPECT_EQ(object->CompareLayoutBlocks(), 1);
    object->GetMobileBlock().spare = 99; // not one of the 13 values
    EXPECT_EQ(object->CompareLayoutBlocks(), 1);
    // Any difference in a compared value is enough: the skew alone takes the result from 1 to 0,
    // while the spare field above left it at 1.
    object->GetMobileBlock().sky = 0.1;
    EXPECT_EQ(object->CompareLayoutBlocks(), 0);
}

TEST_F(ObjectTransformsTest, PreparingTheMobileBlockFillsItOrBringsTheShapeInStep) {
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    CQELObject* object = new CQELObject();
    CTransformBlock& desktop = object->GetDesktopBlock();
    CTransformBlock& mobile = object->GetMobileBlock();
    // With kLayoutBoth and no flag the new object starts with both blocks unset. Giving the
    // desktop block a position makes it a usable source, while the mobile block stays unset and is
    // due for a full copy.
    desktop.pox = 12;
    desktop.rot = 0.5;
    desktop.orx = 3;
    object->PrepareMobileBlock();
    EXPECT_EQ(mobile.pox, 12);
    EXPECT_EQ(mobile.rot, 0.5);

    // From here on the mobile block counts as set, so the second call must take a different path:
    // the rotation follows the desktop block to 0.75, while the mobile block's own position 40 and
    // scale 1 are kept.
    mobile.pox = 40;
    desktop.rot = 0.75;
    desktop.scx = 2;
    object->PrepareMobileBlock();
    EXPECT_EQ(mobile.pox, 40);
    EXPECT_EQ(mobile.scx, 1);
    EXPECT_EQ(mobile.rot, 0.75);

    // In mobile-only mode the call does nothing, so the rotation stays at 0.75 although the
    // desktop block now says 1.
    CQELMain::SetLayoutWord(DWORD(kLayoutMobileOnly));
    desktop.rot = 1;
    object->PrepareMobileBlock();
    EXPECT_EQ(mobile.rot, 0.75);
}

TEST_F(ObjectTransformsTest, PreparingTheOtherBlockCopiesTheCurrentOneWhenUnset) {
    CQELObject* object = new CQELObject(); // desktop only: mobile unset
    object->GetDesktopBlock().poy = 8;
    // The desktop block is current here, so it is the source and the mobile block the target. Once
    // filled, the target no longer counts as unset.
    object->PrepareOtherBlock();
    EXPECT_EQ(object->GetMobileBlock().poy, 8);
    EXPECT_FALSE(object->IsOtherBlockUnset());
}

TEST_F(ObjectTransformsTest, SynchronisingLayoutsCopiesDeepAndClearsTheLayoutBits) {
    CQELObject* group = new CQELObject();
    CQELObject* member = new CQELObject();
    MemberList* members = new MemberList();
    // The copy reaches the member through GetNextMember of the group's geometry, so a member has
    // to be in this list to be visited.
    members->members.push_back(member);
    group->SetGeometry(members);
    for (CQELObject* object : {group, member}) {
        object->GetDesktopBlock().pox = 21;
        object->GetMobileBlock().pox = 9;
        // Four layout bits, 0x78000000, plus the lowest bit. The copy must clear those four and
        // leave the lowest one, giving 0x1.
        object->SetOutputFlags(0x78000001);
    }
    // Mobile-only mode makes the mobile block the source, so its 9 must replace the desktop
    // block's 21 in the group and in its member.
    CQELMain::SetLayoutWord(DWORD(kLayoutMobileOnly));
    group->CopyLayoutTransformDeep();
    for (CQELObject* object : {group, member}) {
        EXPECT_EQ(object->GetDesktopBlock().pox, 9);
        EXPECT_EQ(object->GetOutputFlags(), 0x1u);
    }
    // The list holds a plain pointer to the member; emptying it ends the link before the case
    // does.
    members->members.clear();
}

TEST_F(ObjectTransformsTest, RefreshCopiesTheCurrentBlockIntoTheOutputBlock) {
    CQELObject* object = new CQELObject();
    object->GetLayoutTransform().poy = 77;
    // A value that exists in the output block alone. The refresh copies the transform values but
    // not the spare field, so 3 must remain.
    object->GetOutputBlock().spare = 3;
    object->RefreshOutputBlock();
    EXPECT_EQ(object->GetOutputBlock().poy, 77);
    EXPECT_EQ(object->GetOutputBlock().spare, 3);
}

// ---- Saved block -------------------------------------------------------------------

TEST_F(ObjectTransformsTest, SavedTransformRestoresBlockAndBox) {
    CQELObject* object = NewShape(RECT{-20, -10, 20, 10});
    object->GetLayoutTransform().scx = 3;
    // Saves the geometry's box together with the block. Both are changed afterwards, so a restore
    // that covered one of them would fail half of the checks.
    object->SaveTransform();
    object->GetLayoutTransform().scx = 5;
    object->GetGeometry()->SetBoundRect(RECT{0, 0, 7, 7});
    object->RestoreTransform();
    EXPECT_EQ(object->GetLayoutTransform().scx, 3);
    RECT box = object->GetGeometry()->GetBoundRect();
    EXPECT_EQ(box.left, -20);
    EXPECT_EQ(box.bottom, 10);
}

TEST_F(ObjectTransformsTest, BakingTheScaleScalesTheBoxUntilUnbaked) {
    CQELObject* object = NewShape(RECT{-20, -10, 20, 10});
    object->SetScale(2, 3);
    // Moves the scale into the box: the right edge goes from 20 to 40, the bottom edge from 10 to
    // 30, and the block's scale becomes 1. The size on screen is then the same without any scale
    // left to apply.
    object->BakeScale();
    EXPECT_EQ(object->GetLayoutTransform().scx, 1);
    EXPECT_EQ(object->GetGeometry()->GetBoundRect().right, 40);
    EXPECT_EQ(object->GetGeometry()->GetBoundRect().bottom, 30);
    // Brings back both the scale and the box. Restoring the scale alone would apply the factors
    // twice, once in the box and once in the block.
    object->UnbakeScale();
    EXPECT_EQ(object->GetLayoutTransform().scy, 3);
    EXPECT_EQ(object->GetGeometry()->GetBoundRect().right, 20);
}

TEST_F(ObjectTransformsTest, RecenteringMovesThePositionByTheOldCentre) {
    CQELObject* object = NewShape(RECT{0, 0, 100, 60});
    // The middle of the box, (50, 30), moves from the box into the position, so the shape stays
    // where it was while its box becomes centred on the origin. The joint is shifted the other way
    // for the same reason: 40 - 30 = 10.
    object->RecenterLayoutGeometry();
    const CTransformBlock& block = object->GetLayoutTransform();
    EXPECT_EQ(block.pox, 50);
    EXPECT_EQ(block.poy, 30);
    EXPECT_EQ(block.jty, 10);
    EXPECT_EQ(object->GetGeometry()->GetBoundRect().left, -50);
}

// ---- Bounds and handles ------------------------------------------------------------

TEST_F(ObjectTransformsTest, BoundsFollowThePositionAndScale) {
    CQELObject* object = NewShape();
    object->SetPositionInt(POINT{100, 50});
    object->SetScale(2, 1);
    // Half the box is 50; doubled in x it reaches 100 either side of 100, giving 0 to 200, and in
    // y 50 either side of 50, giving 0 to 100.
    RECT bounds = object->GetBoundRect();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 200);
    EXPECT_EQ(bounds.bottom, 100);
    POINT centre = object->GetCenter();
    EXPECT_EQ(centre.x, 100);
    EXPECT_EQ(centre.y, 50);
    // The selection rectangle stands 6 units outside the bounds: 0 - 6 on the left and 100 + 6 at
    // the bottom.
    RECT selection = object->GetSelectionRect(false);
    EXPECT_EQ(selection.left, -6);
    EXPECT_EQ(selection.bottom, 106);
    // Without the position bit the box stays at the origin.
    RECT unplaced = object->GetBoundRect(~DWORD(kTransformPosition));
    // The scale still applies, so the left edge is -50 * 2 = -100; the position of 100 is what the
    // cleared bit leaves out.
    EXPECT_EQ(unplaced.left, -100);
}

TEST_F(ObjectTransformsTest, PickingFindsHandlesPivotAndBody) {
    CQELObject* object = NewShape();
    object->SetPositionInt(POINT{200, 200});
    int index = 0;
    // The box covers 150 to 250 both ways. The result names the part hit, 4 for a handle, 32 for
    // the pivot and 2 for the body; the index then names the handle, here 2 for the bottom-right
    // corner and 4 for the middle of the top edge.
    EXPECT_EQ(object->PickTransformHandle(POINT{251, 252}, 0x3E, &index), 4);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(object->PickTransformHandle(POINT{200, 148}, 0x3E, &index), 4);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(object->PickTransformHandle(POINT{201, 199}, 0x3E, &index), 32);
    EXPECT_EQ(object->PickTransformHandle(POINT{220, 230}, 0x3E, &index), 2);
    EXPECT_EQ(object->PickTransformHandle(POINT{400, 400}, 0x3E, &index), 0);
    // A miss resets the index instead of leaving the last handle's number in it.
    EXPECT_EQ(index, -1);
}

TEST_F(ObjectTransformsTest, HandleFrameStandsOutsideAMirroredObjectToo) {
    CQELObject* object = NewShape();
    // Mirroring swaps the transformed left and right corners. The margin of 6 must still be added
    // outward, giving 50 + 6 = 56; taken from the swapped corners without care it would pull the
    // frame inward to 44.
    object->SetScale(-1, 1);
    POINT corners[4];
    POINT outer[4];
    RECT frame = object->GetHandleFrame(corners, outer);
    EXPECT_EQ(frame.left, -56);
    EXPECT_EQ(frame.right, 56);
    EXPECT_EQ(frame.top, -56);
}

TEST_F(ObjectTransformsTest, AngleSectorsStartAroundTheRightHandDirection) {
    CQELObject* object = NewShape();
    struct Case {
        int x, y, sector;
    } cases[] = {{100, 0, 0}, {100, 90, 0}, {100, -90, 0}, {100, 110, 1},
                 {0, 100, 1}, {-100, 0, 2}, {0, -100, 3}};
    // Four sectors are 90 degrees wide and the first is centred on the positive x direction, so it
    // runs from -45 to 45 degrees. (100, 90) lies at about 42 degrees and stays in sector 0, while
    // (100, 110) at about 48 degrees falls into sector 1.
    for (const Case& c : cases)
        EXPECT_EQ(object->GetAngleSector(c.x, c.y, 4, false), c.sector) << c.x << "," << c.y;
    // A sector count of 0 has no width to divide by; the answer is sector 0.
    EXPECT_EQ(object->GetAngleSector(5, 5, 0, false), 0);
}

TEST_F(ObjectTransformsTest, CentreComparisonSortsEmptySlotsFirst) {
    CQELObject* left = NewShape();
    CQELObject* right = NewShape();
    right->SetPositionInt(POINT{300, 0});
    CQELObject* slots[] = {right, nullptr, left};
    // The comparison receives pointers to the slots, not the objects, and a slot may be empty.
    // Null sorts before an object, and objects sort by the x of their centre, here 0 and 300.
    std::qsort(slots, 3, sizeof slots[0], CompareByCenterX);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], left);
    EXPECT_EQ(slots[2], right);
}

// ---- Preview animation ------------------------------------------------------------

TEST_F(ObjectTransformsTest, PreviewAnimationStopsPastTheLastFrameOfAFiniteRun) {
    CQELObject* mover = NewShape();
    CQELObject* pathObject = new CQELObject();
    RecordingPath* path = new RecordingPath();
    pathObject->SetGeometry(path);
    CQELAction* action = new CQELAction();
    action->SetObject(pathObject);
    mover->SetAction(action);
    MotionCtrl sample;
    // Fetches the pass length of ten frames from the path and must run before the first step,
    // which needs it to tell when the run is over.
    EXPECT_EQ(mover->InitAnimation(&sample), 500);

    path->next.x = 30;
    path->next.y = 40;
    path->next.rotation = 0.5;
    path->next.scaleX = 2;
    EXPECT_EQ(mover->AdvanceAnimation(5, &sample), 0);
    // Time 25 lies past the single pass of ten frames. The path is then asked for frame 11, one
    // beyond the pass, and the call still returns 0.
    EXPECT_EQ(mover->AdvanceAnimation(25, &sample), 0);
    EXPECT_EQ(path->frames, (std::vector<int>{5, 11}));
    // The last sample lands in the current block. The cosine is checked as well, because writing
    // the angle alone would leave the stored cosine and sine behind it.
    const CTransformBlock& block = mover->GetLayoutTransform();
    EXPECT_EQ(block.pox, 30);
    EXPECT_EQ(block.poy, 40);
    EXPECT_EQ(block.rot, 0.5);
    EXPECT_DOUBLE_EQ(block.cos, std::cos(0.5));
    EXPECT_EQ(block.scx, 2);
    // Detaches the action, so the mover no longer refers to it when the case ends.
    mover->SetAction(nullptr);
}

TEST_F(ObjectTransformsTest, PreviewAnimationNeedsAPath) {
    CQELObject* mover = NewShape();
    MotionCtrl sample;
    EXPECT_EQ(mover->InitAnimation(&sample), 0);
    // Without an action there is nothing to play: InitAnimation reports length 0, and
    // AdvanceAnimation returns 1 where a successful step returns 0.
    EXPECT_EQ(mover->AdvanceAnimation(3, &sample), 1);
}

// ---- Units under a zoomed view -----------------------------------------------------

TEST_F(ObjectTransformsTest, FollowersStayOnTheJointAtEveryZoom) {
    for (const ViewMapping& mapping : kMappings) {
        SCOPED_TRACE(mapping.scaleX);
        // The guard is declared before the objects are placed, so setters and view queries in this
        // pass work under the same mapping.
        ScopedViewMapping view(mapping);
        CQELObject* a = NewShape();
        CQELObject* b = NewShape();
        CQELObject* c = NewShape();
        ASSERT_TRUE(a->SetFollower(b));
        ASSERT_TRUE(b->SetFollower(c));
        // The pivot is set before the first object is scaled and placed, so the chain updates
        // those setters run already work with (5, 10). B's position is the joint less its pivot:
        // (100 - 5, 130 - 10) = (95, 120).
        b->SetOrigin(5, 10);
        a->SetScale(2, 2);
        a->SetPositionInt(POINT{100, 50});
        // A's joint (0, 40) at scale 2 lies at (100, 130); B's pivot lands on
        // it, and C's on B's joint (0, 40) turned about B's pivot.
        const CTransformBlock& blockB = b->GetLayoutTransform();
        const CTransformBlock& blockC = c->GetLayoutTransform();
        EXPECT_DOUBLE_EQ(blockB.pox, 95);
        EXPECT_DOUBLE_EQ(blockB.poy, 120);
        EXPECT_DOUBLE_EQ(blockC.pox, 95);
        EXPECT_DOUBLE_EQ(blockC.poy, 160);

        // A view delta at the end of the chain moves the root by that delta
        // in document units.
        c->MoveBy(10 * mapping.scaleX, -4 * mapping.scaleY);
        EXPECT_DOUBLE_EQ(a->GetLayoutTransform().pox, 110);
        EXPECT_DOUBLE_EQ(a->GetLayoutTransform().poy, 46);
        EXPECT_DOUBLE_EQ(blockC.pox, 105);
        EXPECT_DOUBLE_EQ(blockC.poy, 156);
    }
}

TEST_F(ObjectTransformsTest, StretchTakesThePointerInDocumentUnitsAtEveryZoom) {
    // Box (-50, -50, 50, 50) at (7, 3); the pointer as a document point.
    struct Case {
        // Tells which edges move. Going by the rows, 1 takes the right edge, 2 the left and bottom
        // edges, 4 and 5 the right and top edges, and 8 none.
        int handleBits;
        double x, y;
        // New size over old size, measured between the dragged edge and the edge that stays.
        // Dragging the right edge from 50 to 150 makes 200 of 100, a scale of 2; a left edge at
        // -80 makes 130, a scale of 1.3. The edges are the box's own, without the object's
        // position.
        double scx, scy;
        // The position changes by minus half the change in size. Growing by 100 takes 50 off x,
        // and shrinking by 30 adds 15. Shrinking by 5 adds 2, since the half is cut to a whole
        // number.
        double pox, poy;
    } cases[] = {
        {1, 150, 0, 2, 1, 7 - 50, 3},           // right edge from 50 to 150
        {4, 20, -10, 0.7, 0.6, 7 + 15, 3 + 20}, // right and top edges
        {2, -80, 90, 1.3, 1.4, 7 - 15, 3 - 20}, // left and bottom edges
        {5, 45, -45, 0.95, 0.95, 7 + 2, 3 + 2}, // halves truncate toward zero
        {8, 10, 10, 1, 1, 7, 3},                // no edge named
    };
    for (const ViewMapping& mapping : kMappings) {
        ScopedViewMapping view(mapping);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "zoom " << mapping.scaleX << " bits " << c.handleBits);
            CQELObject* object = NewShape();
            object->GetLayoutTransform().pox = 7;
            object->GetLayoutTransform().poy = 3;
            // Handing the document point over in view units checks that the stretch converts the
            // pointer first: the expected values are the same for all three mappings, which would
            // not hold if view units reached the box.
            object->absStretch(c.handleBits, ToView(mapping, c.x, c.y));
            const CTransformBlock& block = object->GetLayoutTransform();
            EXPECT_DOUBLE_EQ(block.scx, c.scx);
            EXPECT_DOUBLE_EQ(block.scy, c.scy);
            EXPECT_DOUBLE_EQ(block.pox, c.pox);
            EXPECT_DOUBLE_EQ(block.poy, c.poy);
        }
    }
}

TEST_F(ObjectTransformsTest, StretchWithoutGeometrySaysSoAndChangesNothing) {
    CQELObject* object = new CQELObject();
    object->GetLayoutTransform().pox = 7;
    ::testing::internal::CaptureStdout();
    // Called without geometry, the stretch prints its message to standard output and returns
    // before touching the block. The capture is opened just before and read right after, so it
    // holds the output of this call.
    object->absStretch(1, POINT{150, 0});
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "CQELObject::absStretch, -Attempt to stretch nonexistent geometry\n");
    EXPECT_EQ(object->GetLayoutTransform().pox, 7);
    EXPECT_EQ(object->GetLayoutTransform().scx, 1);
}

TEST_F(ObjectTransformsTest, CornerAndCentreDragsMoveAnAttachedObjectsRootLikeAFreeObject) {
    // A box (-50, -50, 50, 50) without a line: its selection rectangle is
    // 6 view units wider than its box on every side. The corner drag goes to
    // view (top 30, left 10), the centre drag to view (y 100, x 300).
    struct Case {
        ViewMapping mapping;
        // The corner drag puts the selection rectangle's corner at (10, 30), so the box starts at
        // (16, 36) and its middle lies half its view size further on. At zoom 2 with offset (10,
        // 20) that is view (116, 136), or document (53, 58).
        double cornerX, cornerY;
        // The expected position lies half the box's view size left of and above the point given.
        // At zoom 2 the box is 200 view units wide, so x is 300 - 100 = 200 in the view and (200 -
        // 10) / 2 = 95 in the document.
        double centreX, centreY;
    } cases[] = {
        {kMappings[0], 66, 86, 250, 50},
        {kMappings[1], 53, 58, 95, -10},
        {kMappings[2], 61.5, 60.5, 32.5, -7.5},
    };
    using Drag = std::function<void(CQELObject*)>;
    // Both setters take the vertical value first and the horizontal one second, the reverse of
    // SetViewPosition.
    const Drag corner = [](CQELObject* object) { object->SetCornerViewPosition(30, 10); };
    const Drag centre = [](CQELObject* object) { object->SetCenteredViewPosition(100, 300); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapping.scaleX);
        ScopedViewMapping view(c.mapping);
        const struct {
            // A reference, so the named drags above must outlive the table; a temporary lambda in
            // its place would have to be stored by value.
            const Drag& drag;
            double x, y;
        } drags[] = {{corner, c.cornerX, c.cornerY}, {centre, c.centreX, c.centreY}};
        for (const auto& d : drags) {
            CQELObject* free = NewShape();
            d.drag(free);
            EXPECT_DOUBLE_EQ(free->GetLayoutTransform().pox, d.x);
            EXPECT_DOUBLE_EQ(free->GetLayoutTransform().poy, d.y);

            CQELObject* root = NewShape();
            CQELObject* attached = NewShape();
            ASSERT_TRUE(root->SetFollower(attached));
            // The drag is asked of the follower but carried out on the root, which must end up
            // exactly where a free object would. The follower then hangs from the root's joint, 40
            // below.
            d.drag(attached);
            EXPECT_DOUBLE_EQ(root->GetLayoutTransform().pox, d.x);
            EXPECT_DOUBLE_EQ(root->GetLayoutTransform().poy, d.y);
            EXPECT_DOUBLE_EQ(attached->GetLayoutTransform().pox, d.x);
            EXPECT_DOUBLE_EQ(attached->GetLayoutTransform().poy, d.y + 40);
        }
    }
}

TEST_F(ObjectTransformsTest, ViewBoundsCarryTheZoomAndModelBoundsDoNot) {
    // Mapping with zoom 2 and offset (10, 20). The object covers 50 to 150 in the document, so its
    // bounds run from 50 * 2 + 10 = 110 to 310 across and from 120 to 320 down.
    ScopedViewMapping view(kMappings[1]);
    CQELObject* object = NewShape();
    object->GetGeometry()->SetStrokeWidth(4);
    object->SetPositionInt(POINT{100, 100});
    // The stroke rectangle stands 2 view units outside the bounds: half the line width of 4, not
    // multiplied by the zoom. The pen rectangle stays in document units and reaches 2 + 4 further
    // than the box, from 50 - 6 = 44 to 156.
    struct Case {
        const char* name;
        RECT rect;
        RECT expected;
    } cases[] = {
        {"bounds", object->GetBoundRect(), {110, 120, 310, 320}},
        {"stroke", object->GetStrokeBoundRect(), {108, 118, 312, 322}},
        // Half the line width from the geometry, then the whole width.
        {"pen", object->GetPenBoundRect(), {44, 44, 156, 156}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rect.left, c.expected.left) << c.name;
        EXPECT_EQ(c.rect.top, c.expected.top) << c.name;
        EXPECT_EQ(c.rect.right, c.expected.right) << c.name;
        EXPECT_EQ(c.rect.bottom, c.expected.bottom) << c.name;
    }
}

TEST_F(ObjectTransformsTest, JointSetFromTheViewComesBackToTheSameViewPoint) {
    for (const ViewMapping& mapping : kMappings) {
        ScopedViewMapping view(mapping);
        CQELObject* object = NewShape();
        object->SetPositionInt(POINT{100, 50});
        object->SetScale(2, 4);
        POINT point = ToView(mapping, 120, 90);
        // The view point is mapped to the document, then position and scale are taken out: (120 -
        // 100) / 2 = 10 and (90 - 50) / 4 = 10. The unequal scales would reveal x and y being
        // swapped.
        object->SetJointFromViewPoint(point.x, point.y);
        const CTransformBlock& block = object->GetLayoutTransform();
        EXPECT_DOUBLE_EQ(block.jtx, 10) << mapping.scaleX;
        EXPECT_DOUBLE_EQ(block.jty, 10) << mapping.scaleX;
        double x;
        double y;
        // Returns view coordinates, so the result is compared with the point that went in and not
        // with the joint stored in the block.
        object->GetJointPoint(x, y);
        EXPECT_DOUBLE_EQ(x, point.x) << mapping.scaleX;
        EXPECT_DOUBLE_EQ(y, point.y) << mapping.scaleX;
    }
}

TEST_F(ObjectTransformsTest, PreparingTheDesktopBlockFillsItOrFollowsTheMobileShape) {
    struct Case {
        DWORD layoutWord;
        bool desktopUnset;
        double pox, rot; // the desktop block's afterwards
    } cases[] = {
        {DWORD(kLayoutBoth), true, 40, 0.75},            // a copy of the mobile block
        {kLayoutBoth | kMobileCurrent, false, 12, 0.75}, // the shape values only
        {DWORD(kLayoutBoth), false, 12, 0.5},            // nothing
    };
    for (const Case& c : cases) {
        CQELMain::SetLayoutWord(c.layoutWord);
        CQELObject* object = new CQELObject();
        CTransformBlock& desktop = object->GetDesktopBlock();
        CTransformBlock& mobile = object->GetMobileBlock();
        // A block counts as unset by its x position alone; the rotation written next does not
        // change that. This one value decides between a full copy and an update of the shape
        // values.
        desktop.pox = c.desktopUnset ? CQELObject::kUnsetPosition : 12;
        desktop.rot = 0.5;
        mobile.pox = 40;
        mobile.rot = 0.75;
        object->PrepareDesktopBlock();
        EXPECT_EQ(desktop.pox, c.pox) << c.layoutWord;
        EXPECT_EQ(desktop.rot, c.rot) << c.layoutWord;
        // The mobile block is the source in this call and must come out unchanged.
        EXPECT_EQ(mobile.pox, 40);
    }
}

TEST_F(ObjectTransformsTest, ReplicationRunsUnderItsOwnMatrix) {
    CQELObject* object = new CQELObject();
    ReplicatingShape* shape = new ReplicatingShape();
    object->SetGeometry(shape);
    object->SetOrigin(10, 4);
    object->SetPositionInt(POINT{500, 500}); // the placement plays no part
    const double quarter = std::numbers::pi / 2;
    struct Case {
        const char* name;
        std::function<int()> replicate;
        // In the order a, b, c, d, tx, ty. Scaling multiplies the origin (10, 4) by (2, 3), giving
        // an offset of (20, 12). The quarter turn takes the origin to (-4, 10), so (14, -6) must
        // be added to keep it in place.
        CQELMatrix matrix;
    } cases[] = {
        {"moved", [&] { return object->ReplicateGeometry(3, -2, 5); }, {1, 0, 0, 1, 3, -2}},
        // Scaled, then moved by the scaled origin.
        {"scaled", [&] { return object->ScaleReplicate(2, 3, 5); }, {2, 0, 0, 3, 20, 12}},
        // Turned about the origin.
        {"turned", [&] { return object->RotateReplicate(quarter, 5); }, {0, 1, -1, 0, 14, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The replicate calls push a matrix of their own. An unequal count afterwards would mean
        // that one was left on the stack, where it would distort whatever is drawn or measured
        // next.
        int depth = CQELMain::GetPushCount();
        EXPECT_EQ(c.replicate(), 105);
        EXPECT_EQ(CQELMain::GetPushCount(), depth);
        const CQELMatrix& m = shape->matrix;
        EXPECT_NEAR(m.a, c.matrix.a, 1e-12);
        EXPECT_NEAR(m.b, c.matrix.b, 1e-12);
        EXPECT_NEAR(m.c, c.matrix.c, 1e-12);
        EXPECT_NEAR(m.d, c.matrix.d, 1e-12);
        EXPECT_NEAR(m.tx, c.matrix.tx, 1e-12);
        EXPECT_NEAR(m.ty, c.matrix.ty, 1e-12);
    }
    EXPECT_EQ(NewShape()->ReplicateGeometry(1, 1, 5), 0); // the base geometry has none
    // Without geometry there is nothing to replicate and the result is 0, the same as for a
    // geometry that does not implement replication.
    EXPECT_EQ((new CQELObject())->ScaleReplicate(1, 1, 5), 0);
}

TEST_F(ObjectTransformsTest, InsideRectNeedsTheWholeBoxAndALiveObject) {
    struct Case {
        RECT rect;
        bool geometry;
        bool deleted;
        int inside;
    } cases[] = {
        {{40, 40, 160, 160}, true, false, 1},  {{50, 50, 150, 150}, true, false, 1}, // edges count
        {{60, 40, 160, 160}, true, false, 0},  {{40, 40, 160, 160}, true, true, 0},
        {{40, 40, 160, 160}, false, false, 0},
    };
    // The object covers 50 to 150 both ways. A rectangle with the same edges contains it, while
    // one starting at 60 cuts off the left side. A deleted object, or one without geometry, is not
    // inside even where the rectangle would be large enough.
    for (const Case& c : cases) {
        CQELObject* object = c.geometry ? NewShape() : new CQELObject();
        object->SetPositionInt(POINT{100, 100});
        object->SetDeleted(c.deleted ? 1 : 0);
        EXPECT_EQ(object->IsInsideRect(c.rect), c.inside)
            << c.rect.left << " geometry " << c.geometry << " deleted " << c.deleted;
    }
}

TEST_F(ObjectTransformsTest, GroupRecentringPlacesMembersInTheLayoutOfTheCurrentBlock) {
    // The group class places the members; a stand-in records the call.
    static int s_modeDuringFit;
    // The class below is local to the function and cannot reach its ordinary local variables, so
    // the recorded values have to be static.
    static POINT s_position;
    static int s_calls;
    s_calls = 0;
    class FittedMembers : public MemberList {
    public:
        POINT FitOwnerToMembers(int x, int y, RECT&) override {
            ++s_calls;
            // The mode is read inside the call, since RecenterGroupOnPosition puts the layout word
            // back before it returns and nothing of the switch can be seen afterwards.
            s_modeDuringFit = CQELMain::GetLayoutMode();
            s_position = POINT{x, y};
            return POINT{0, 0};
        }
    };
    struct Case {
        DWORD layoutWord;
        int modeDuringFit;
    } cases[] = {
        {kLayoutBoth | kMobileCurrent, kLayoutMobileOnly},
        {DWORD(kLayoutBoth), kLayoutDesktopOnly},
        {DWORD(kLayoutMobileOnly), kLayoutMobileOnly},
    };
    // While the members are fitted, the layout is narrowed to the one whose block is current:
    // mobile-only when kMobileCurrent is set, desktop-only for plain kLayoutBoth. The full word,
    // flags included, must be back afterwards.
    for (const Case& c : cases) {
        CQELMain::SetLayoutWord(c.layoutWord);
        CQELObject* groupObject = new CQELObject();
        MemberList* group = new FittedMembers();
        group->SetBoundRect(RECT{0, 0, 100, 60});
        groupObject->SetGeometry(group);
        group->owner = groupObject;
        groupObject->GetLayoutTransform().pox = 7;
        groupObject->GetLayoutTransform().poy = 3;
        // Reset again right before the call, so that a fit triggered while the group was being
        // built is not counted.
        s_calls = 0;
        groupObject->RecenterGroupOnPosition();
        EXPECT_EQ(s_calls, 1) << c.layoutWord;
        EXPECT_EQ(s_modeDuringFit, c.modeDuringFit) << c.layoutWord;
        EXPECT_EQ(CQELMain::GetLayoutWord(), c.layoutWord);
        // The position (7, 3) plus the middle of the box, (50, 30).
        EXPECT_EQ(s_position.x, 57) << c.layoutWord;
        EXPECT_EQ(s_position.y, 33) << c.layoutWord;
    }
    // Only a group is recentred this way.
    CQELObject* shape = NewShape(RECT{0, 0, 100, 60});
    s_calls = 0;
    // An ordinary shape returns without a fit and keeps its position, even though its box is off
    // centre in the same way.
    shape->RecenterGroupOnPosition();
    EXPECT_EQ(s_calls, 0);
    EXPECT_EQ(shape->GetLayoutTransform().pox, 0);
}

TEST_F(ObjectTransformsTest, RectangleCornerDraggedUnderZoomEndsUnderThePointer) {
    for (const ViewMapping& mapping : kMappings) {
        SCOPED_TRACE(mapping.scaleX);
        ScopedViewMapping view(mapping);
        CQELObject* object = new CQELObject();
        object->SetGeometry(new CQELRect(100, 60));
        object->SetPositionInt(POINT{200, 100});
        object->SetScale(2, 2);
        // The bottom-right corner handle (50, 30) stands at (300, 160).
        int kind = 0;
        POINT corner = object->GetHandlePointKind(1, &kind);
        POINT expected = ToView(mapping, 300, 160);
        EXPECT_EQ(corner.x, expected.x);
        EXPECT_EQ(corner.y, expected.y);
        // Two view units beside the handle still count as a hit, whatever the zoom.
        POINT probe = {corner.x + 2, corner.y - 2};
        EXPECT_EQ(object->HitTestHandle(probe, &kind, 0), 1);

        POINT target = ToView(mapping, 330, 180);
        // The pointer is taken back through view, position and scale into the box's own units:
        // (330 - 200) / 2 = 65 and (180 - 100) / 2 = 40. The handle is then read again to confirm
        // that it stands under the pointer.
        object->MoveHandle(1, target, 0);
        corner = object->GetHandlePointKind(1, &kind);
        EXPECT_EQ(corner.x, target.x);
        EXPECT_EQ(corner.y, target.y);
        EXPECT_EQ(object->GetGeometry()->GetBoundRect().right, 65);
        EXPECT_EQ(object->GetGeometry()->GetBoundRect().bottom, 40);
    }
}

// ---- Chain updates -----------------------------------------------------------------

TEST_F(ObjectTransformsTest, SettersThatMoveTheJointUpdateFollowerAndGroup) {
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth)); // skew is allowed
    using Setter = std::function<void(CQELObject*)>;
    struct Case {
        const char* name;
        Setter set;
        // Whether the follower is put back on the joint. The position setters, scale, rotation,
        // skew and stretch do this; the origin setters, RoundHorizontalPlacement and
        // CombineTransform leave the follower where it was.
        bool followerUpdated;
        // Whether the enclosing group is asked to recalculate its bounds. This goes together with
        // the follower update except for SetPositionPoint, which moves the follower but does not
        // tell the group.
        bool groupUpdated;
    } cases[] = {
        {"SetScale", [](CQELObject* o) { o->SetScale(2, 3); }, true, true},
        {"ScaleBy", [](CQELObject* o) { o->ScaleBy(2, 2); }, true, true},
        {"SetRotation", [](CQELObject* o) { o->SetRotation(0.5); }, true, true},
        {"Rotate", [](CQELObject* o) { o->Rotate(0.5); }, true, true},
        {"SetSkew", [](CQELObject* o) { o->SetSkew(0.2, 0); }, true, true},
        {"SkewBy",
         [](CQELObject* o) {
             o->SkewBy(DoublePoint{2, 2});
         },
         true, true},
        {"absStretch",
         [](CQELObject* o) {
             o->absStretch(1, POINT{150, 0});
         },
         true, true},
        {"SetPositionInt",
         [](CQELObject* o) {
             o->SetPositionInt(POINT{10, 20});
         },
         true, true},
        {"SetViewPosition", [](CQELObject* o) { o->SetViewPosition(10, 20); }, true, true},
        {"MoveBy", [](CQELObject* o) { o->MoveBy(3, 4); }, true, true},
        {"SetCornerViewPosition", [](CQELObject* o) { o->SetCornerViewPosition(5, 5); }, true,
         true},
        {"SetCenteredViewPosition", [](CQELObject* o) { o->SetCenteredViewPosition(5, 5); }, true,
         true},
        {"SetPositionPoint",
         [](CQELObject* o) {
             o->SetPositionPoint(DoublePoint{10, 20});
         },
         true, false},
        {"SetOrigin", [](CQELObject* o) { o->SetOrigin(5, 5); }, false, false},
        {"SetOriginViewPoint", [](CQELObject* o) { o->SetOriginViewPoint(5, 5); }, false, false},
        {"CenterOrigin", [](CQELObject* o) { o->CenterOrigin(); }, false, false},
        {"RoundHorizontalPlacement", [](CQELObject* o) { o->RoundHorizontalPlacement(); }, false,
         false},
        {"CombineTransform",
         [](CQELObject* o) {
             CQELObject other;
             other.GetLayoutTransform().pox = 9;
             o->CombineTransform(other);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELObject* groupObject = new CQELObject();
        MemberList* group = new MemberList();
        groupObject->SetGeometry(group);
        group->owner = groupObject;
        CQELObject* object = NewShape();
        // The link is needed in both directions: the object finds the group to notify through its
        // enclosing group, and the group reaches the object through its member list.
        object->SetEnclosingGroup(group);
        group->members.push_back(object);
        CQELObject* follower = NewShape();
        ASSERT_TRUE(object->SetFollower(follower));
        // Moves the follower off the joint by writing to its block directly, which triggers no
        // update. If the setter under test updates the chain, the follower returns to the joint;
        // if not, -999 remains.
        follower->GetLayoutTransform().pox = -999;
        follower->GetLayoutTransform().poy = -999;

        c.set(object);
        double jointX;
        double jointY;
        // The view has no zoom or offset here, so the joint's view point equals its document point
        // and can be compared with the follower's position. The follower's pivot is (0, 0), so no
        // offset is taken off either.
        object->GetJointPoint(jointX, jointY);
        const CTransformBlock& block = follower->GetLayoutTransform();
        if (c.followerUpdated) {
            EXPECT_DOUBLE_EQ(block.pox, jointX);
            EXPECT_DOUBLE_EQ(block.poy, jointY);
        } else {
            EXPECT_EQ(block.pox, -999);
            EXPECT_EQ(block.poy, -999);
        }
        // A new group starts each pass with a count of 0. The check asks for any recalculation at
        // all, not for exactly one, since a setter may notify more than once.
        EXPECT_EQ(group->recalculations > 0, c.groupUpdated);
        group->members.clear();
    }
}

// ---- Hit tests and handles -----------------------------------------------------------

TEST_F(ObjectTransformsTest, PickingTellsHandlesOfSmallAndLargeObjectsApart) {
    // The values index both tables below, so a new shape needs a box and a position at the same
    // place in each.
    enum Shape { kLarge, kSmall, kWide, kTall };
    const RECT boxes[] = {{-50, -50, 50, 50}, {-5, -5, 5, 5}, {-20, -4, 20, 4}, {-4, -20, 4, 20}};
    const POINT positions[] = {{200, 200}, {100, 100}, {100, 100}, {100, 100}};
    struct Case {
        Shape shape;
        POINT point;
        // Picks the parts that may be reported, using the same numbers as the result: 2 body, 4
        // handle, 8 outer corner, 16 outer edge and 32 pivot. With 0x0E the outer edge at (200,
        // 140) is not reported; with 0x1E a click on the pivot of the wide shape falls through to
        // its body.
        DWORD mask;
        int part;
        // Corners count from the top left clockwise, 0 to 3, and edges from the top clockwise, 4
        // to 7. The pivot, the body and a miss give -1.
        int index;
    } cases[] = {
        // A large object: a handle wins over the body under it.
        {kLarge, {153, 153}, 0x3E, 4, 0},
        {kLarge, {201, 199}, 0x3E, 32, -1},
        {kLarge, {142, 142}, 0x3E, 8, 0},  // outer corner, 6 outside the box
        {kLarge, {200, 140}, 0x3E, 16, 4}, // outer edge midpoint
        {kLarge, {200, 140}, 0x0E, 0, -1},
        {kLarge, {400, 400}, 0x3E, 0, -1},
        // A small object: its handles stand outside it and its body comes
        // before the general handle test; no pivot handle.
        {kSmall, {96, 96}, 0x3E, 2, -1},
        {kSmall, {100, 100}, 0x3C, 4, 0},
        {kSmall, {92, 92}, 0x3E, 4, 0},
        {kSmall, {108, 108}, 0x3E, 4, 2},
        {kSmall, {92, 108}, 0x3E, 4, 3},
        // Wide enough for the pivot and the top and bottom edge handles.
        {kWide, {100, 100}, 0x3E, 32, -1},
        {kWide, {100, 100}, 0x1E, 2, -1},
        {kWide, {100, 92}, 0x1E, 4, 4},
        {kWide, {100, 108}, 0x1E, 4, 6},
        // Tall enough for the side edge handles.
        {kTall, {108, 100}, 0x1E, 4, 5},
        {kTall, {92, 100}, 0x1E, 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shape " << c.shape << " at " << c.point.x << ","
                                          << c.point.y << " mask " << c.mask);
        CQELObject* object = NewShape(boxes[c.shape]);
        object->SetPositionInt(positions[c.shape]);
        // A value that no part uses, so a call that left the index unwritten would be noticed.
        int index = 99;
        EXPECT_EQ(object->PickTransformHandle(c.point, c.mask, &index), c.part);
        EXPECT_EQ(index, c.index);
    }
    int index = 99;
    EXPECT_EQ((new CQELObject())->PickTransformHandle(POINT{0, 0}, 0x3E, &index), 0);
    EXPECT_EQ(index, -1);
}

TEST_F(ObjectTransformsTest, JointAndOriginMarkersTakeHalfOpenSquares) {
    // Box (-50, -50, 50, 50) at (100, 100): the pivot (0, 0) and the joint
    // (0, 40) in the box's coordinates; the squares reach 6 either way, open
    // on the low side and, for y, on the high side too.
    struct Case {
        double x, y; // document point, relative to the position
        bool onOrigin;
        bool onJoint;
    } cases[] = {
        {-6, 0, false, false}, {-5, 0, true, false}, {6, 0, true, false},    {7, 0, false, false},
        {0, -6, false, false}, {0, 5, true, false},  {0, 6, false, false},   {0, 34, false, false},
        {0, 35, false, true},  {6, 40, false, true}, {-6, 40, false, false}, {0, 46, false, false},
    };
    for (const ViewMapping& mapping : kMappings) {
        ScopedViewMapping view(mapping);
        CQELObject* object = NewShape();
        object->SetPositionInt(POINT{100, 100});
        // For the origin x must lie in (-6, 6] and y in (-6, 6). The joint takes the same square
        // moved down by 40, so y from above 34 to below 46 counts. The results are the same in all
        // mappings, so the 6 is in document units and grows with the zoom on screen.
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "zoom " << mapping.scaleX << " at " << c.x << "," << c.y);
            POINT point = ToView(mapping, 100 + c.x, 100 + c.y);
            EXPECT_EQ(object->IsOnOrigin(point), c.onOrigin);
            EXPECT_EQ(object->IsOnJoint(point), c.onJoint);
        }
    }
}

TEST_F(ObjectTransformsTest, MembersAreHitWhereTheirOwnerPlacesThem) {
    CQELObject* owner = new CQELObject();
    MemberList* group = new MemberList();
    owner->SetGeometry(group);
    group->owner = owner;
    // The member keeps its own position of (0, 0), so any hit near (200, 0) can come only from its
    // owner's placement.
    owner->SetPositionInt(POINT{200, 0});
    CQELObject* member = NewShape(RECT{-10, -10, 10, 10});
    member->SetEnclosingGroup(group);
    group->members.push_back(member);
    CQELObject* free = NewShape(RECT{-10, -10, 10, 10});
    CQELObject* turned = NewShape(RECT{-10, -10, 10, 10});
    // An eighth of a turn puts the corners on the axes, about 14.1 from the middle. (13, 0) is
    // therefore inside, and (9, 9) outside although the upright bounds would contain it.
    turned->SetRotation(std::numbers::pi / 4);
    struct Case {
        const CQELObject* object;
        POINT point;
        int tolerance;
        bool inside;
    } cases[] = {
        {member, {200, 0}, 0, true},
        {member, {215, 0}, 0, true}, // the selection margin of 6
                                     // counts for members
        {member, {217, 0}, 0, false},
        {member, {0, 0}, 0, false},
        {free, {10, 0}, 0, true},
        {free, {12, 0}, 0, false},
        {free, {12, 0}, 2, true},
        // A free object is tested in its own coordinates: a turned square
        // reaches further along its diagonals and not into its bounds' corners.
        {turned, {13, 0}, 0, true},
        {turned, {9, 9}, 0, false},
    };
    // The member covers 190 to 210 and the margin extends that to 216, so 215 hits and 217 misses.
    // The free object gets no margin: 12 misses an edge at 10 until a tolerance of 2 is given.
    for (const Case& c : cases)
        EXPECT_EQ(c.object->IsPointInBox(c.point, c.tolerance), c.inside)
            << c.point.x << " tolerance " << c.tolerance;
    // Zoomed, the member is still found where its owner puts it.
    for (const ViewMapping& mapping : kMappings) {
        ScopedViewMapping view(mapping);
        EXPECT_TRUE(member->IsPointInBox(ToView(mapping, 205, 5), 0)) << mapping.scaleX;
        EXPECT_FALSE(member->IsPointInBox(ToView(mapping, 5, 5), 0)) << mapping.scaleX;
    }
    // The group's list is emptied once the last hit test has used the member.
    group->members.clear();
}

// ---- Permissions, render sizes, matrices ------------------------------------------

TEST_F(ObjectTransformsTest, PermissionsAreTheGeometrysOnlyWhileBothLayoutsAreUsed) {
    struct Case {
        DWORD layoutWord;
        bool refusing; // else the base geometry, which allows everything
        int canRotate, canSkew, canStretch, renderMode, clickControl;
        // Single-layout modes take the bits 0x38 out of 0x73E and leave 0x706. The plain flags
        // stay 0x73E in all rows, so callers that must respect the mode need the effective ones.
        DWORD effectiveFlags;
    } cases[] = {
        {DWORD(kLayoutBoth), false, 1, 1, 1, 1, 1, 0x73E},
        {DWORD(kLayoutBoth), true, 0, 1, 0, 3, 0, 0x73E},
        {DWORD(kLayoutDesktopOnly), true, 0, 0, 0, 1, 1, 0x706},
        {DWORD(kLayoutMobileOnly), false, 0, 0, 0, 1, 1, 0x706},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "layout " << c.layoutWord << " refusing " << c.refusing);
        CQELMain::SetLayoutWord(c.layoutWord);
        CQELObject* object = new CQELObject();
        object->SetGeometry(c.refusing ? new RefusingShape() : new CQELGeometry());
        EXPECT_EQ(object->CanRotate(), c.canRotate);
        EXPECT_EQ(object->CanSkew(), c.canSkew);
        EXPECT_EQ(object->CanStretch(), c.canStretch);
        // In the single-layout rows the geometry is not asked: the refusing shape's render mode 3
        // and click answer 0 give way to 1 and 1.
        EXPECT_EQ(object->GetRenderMode(), c.renderMode);
        EXPECT_EQ(object->IsClickControl(), c.clickControl);
        EXPECT_EQ(object->GetTransformFlags(), 0x73Eu);
        EXPECT_EQ(object->GetEffectiveTransformFlags(), c.effectiveFlags);
    }
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    // Without geometry the answers are 0 even where the mode would allow everything, apart from
    // the render mode, which stays at 1.
    CQELObject* bare = new CQELObject();
    EXPECT_EQ(bare->CanRotate(), 0);
    EXPECT_EQ(bare->GetRenderMode(), 1);
    EXPECT_EQ(bare->IsClickControl(), 0);
    EXPECT_EQ(bare->GetEffectiveTransformFlags(), 0u);
}

TEST_F(ObjectTransformsTest, RenderSizesFollowTheTransformOnlyWhenReRendered) {
    struct Case {
        DWORD reRender;
        double factorX, factorY;
        int pixelWidth, pixelHeight;
    } cases[] = {{1, 2, 0.5, 200, 50}, {0, 1, 1, 100, 100}};
    // With re-rendering on, the pixel size follows the scale: 100 * 2 = 200 by 100 * 0.5 = 50.
    // With it off, the factors are 1 and the picture keeps its 100 by 100. The width and height of
    // the transformed box do not depend on the switch.
    for (const Case& c : cases) {
        CQELObject* object = NewShape();
        object->SetReRender(c.reRender);
        object->SetPositionInt(POINT{300, 300});
        object->SetScale(2, 0.5);
        object->SetRotation(std::numbers::pi / 2);
        RenderScaleFactors factors;
        object->GetRenderScaleFactors(factors);
        EXPECT_DOUBLE_EQ(factors.factorX, c.factorX) << c.reRender;
        EXPECT_DOUBLE_EQ(factors.factorY, c.factorY) << c.reRender;
        EXPECT_EQ(factors.pixelWidth, c.pixelWidth) << c.reRender;
        EXPECT_EQ(factors.pixelHeight, c.pixelHeight) << c.reRender;
        // The transformed box stands upright after the quarter turn (the
        // corners may truncate a unit either way).
        EXPECT_NEAR(factors.width, 50, 1);
        EXPECT_NEAR(factors.height, 200, 1);
    }
}

TEST_F(ObjectTransformsTest, MatrixDecompositionTakesScaleAndPositionOnlyWhenAsked) {
    CQELObject* object = NewShape();
    CTransformBlock& current = object->GetLayoutTransform();
    current.pox = 10;
    current.poy = 20;
    current.scx = 2;
    current.scy = 3;
    object->SetRotation(0.3);
    struct Case {
        DWORD flags;
        double scx, scy, pox, poy;
    } cases[] = {{0x6, 2, 3, 10, 20}, {0x4, 2, 3, 0, 0}, {0x2, 1, 1, 10, 20}, {0, 1, 1, 0, 0}};
    // Bit 0x4 takes the scale and bit 0x2 the position. What is not asked for keeps the neutral
    // values, scale 1 and position 0, while the rotation is extracted in all four cases.
    for (const Case& c : cases) {
        CTransformBlock block;
        object->SetTransformFromMatrix(block, c.flags);
        // The angle is read as -atan2(b, a) of the pushed matrix.
        EXPECT_NEAR(block.rot, -0.3, 1e-12) << c.flags;
        EXPECT_NEAR(block.cos, std::cos(0.3), 1e-12);
        EXPECT_NEAR(block.skx, 0, 1e-12);
        EXPECT_NEAR(block.scx, c.scx, 1e-12) << c.flags;
        EXPECT_NEAR(block.scy, c.scy, 1e-12) << c.flags;
        EXPECT_NEAR(block.pox, c.pox, 1e-12) << c.flags;
        EXPECT_NEAR(block.poy, c.poy, 1e-12) << c.flags;
    }
}

// ---- Text scales through owners and state snapshots --------------------------------

TEST_F(ObjectTransformsTest, TextScaleMultipliesThroughTheGroupOwners) {
    CQELObject* outer = new CQELObject();
    MemberList* outerGroup = new MemberList();
    outer->SetGeometry(outerGroup);
    outerGroup->owner = outer;
    CQELObject* inner = new CQELObject();
    MemberList* innerGroup = new MemberList();
    inner->SetGeometry(innerGroup);
    innerGroup->owner = inner;
    // The chain runs from an object to its enclosing group, from there to the group's owner, and
    // on from that owner in the same way. This line joins the inner pair to the outer one.
    inner->SetEnclosingGroup(outerGroup);
    CQELObject* member = new CQELObject();
    member->SetEnclosingGroup(innerGroup);

    outer->SetTextScaleA(2);
    inner->SetTextScaleA(1.5);
    member->SetTextScaleA(0.5);
    outer->SetTextScaleB(0.25);
    member->SetTextScaleB(3);
    // Selector 0 follows the layout mode: desktop only here.
    struct Case {
        int which;
        double scale;
    } cases[] = {{1, 1.5}, {2, 1.5}, {4, 0.75}, {0, 1.5}};
    // Scales multiply along the chain. For the A scale that is 0.5 * 1.5 * 2 = 1.5, and for the B
    // scale 3 * 1 * 0.25 = 0.75, because the inner object's B scale was left at 1.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(member->GetTextScale(c.which), c.scale) << c.which;
    // An owner-less group ends the chain.
    innerGroup->owner = nullptr;
    EXPECT_DOUBLE_EQ(member->GetTextScale(1), 0.5);
    // With the chain cut, the word holds the member's own scales: 0.5 as 0x80 in the high half and
    // 3 as 0x300 in the low half.
    EXPECT_EQ(member->GetEffectiveTextScales(), 0x00800300u);
}

TEST_F(ObjectTransformsTest, TransformStateSetsTheBoxOnlyWhenItHasHeight) {
    struct Case {
        RECT box;
        RECT expected;
    } cases[] = {
        {{-20, -10, 20, 10}, {-20, -10, 20, 10}},
        {{-20, 5, 20, 5}, {-50, -50, 50, 50}}, // flat: the box stays
    };
    for (const Case& c : cases) {
        CQELObject* object = NewShape();
        CTransformBlock block;
        block.pox = 33;
        // The block is taken in either case; a box whose top equals its bottom is ignored and the
        // geometry keeps its old one. The x position 33 is checked in both rows to show that a
        // flat box does not cancel the whole call.
        object->SetTransformState(block, c.box);
        CTransformBlock read;
        RECT box;
        object->GetTransformState(read, box);
        EXPECT_EQ(read.pox, 33);
        EXPECT_EQ(box.left, c.expected.left);
        EXPECT_EQ(box.top, c.expected.top);
        EXPECT_EQ(box.bottom, c.expected.bottom);
    }
}

TEST_F(ObjectTransformsTest, ResetsClearTheLockAndTheirOwnTextScale) {
    struct Case {
        const char* name;
        DWORD layoutWord;
        std::function<void(CQELObject*)> reset;
        bool desktopReset, mobileReset;
        // Both scales start at 3, so the word is 0x03000300 and a reset turns one half back into
        // 0x100. In the row where mobile is current within both layouts, the mobile block is reset
        // but the desktop half of the word, since text scales follow the mode and not
        // kMobileCurrent.
        DWORD textScales;
    } cases[] = {
        {"current in desktop mode", DWORD(kLayoutDesktopOnly),
         [](CQELObject* o) { o->ResetTransform(); }, true, false, 0x3000100},
        {"current in mobile mode", DWORD(kLayoutMobileOnly),
         [](CQELObject* o) { o->ResetTransform(); }, false, true, 0x1000300},
        {"current, mobile shown in both", kLayoutBoth | kMobileCurrent,
         [](CQELObject* o) { o->ResetTransform(); }, false, true, 0x3000100},
        {"desktop block", DWORD(kLayoutBoth),
         [](CQELObject* o) { o->ResetLayoutTransformB(false); }, true, false, 0x3000100},
        {"mobile block", DWORD(kLayoutBoth), [](CQELObject* o) { o->ResetLayoutTransformA(false); },
         false, true, 0x1000300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQELMain::SetLayoutWord(c.layoutWord);
        CQELObject* object = new CQELObject();
        object->GetDesktopBlock().scx = 4;
        object->GetMobileBlock().scx = 4;
        object->SetTextScaleA(3);
        object->SetTextScaleB(3);
        // A reset is not stopped by the lock, unlike the setters; it clears the lock and the block
        // in one call.
        object->SetLock(1);
        c.reset(object);
        EXPECT_EQ(object->GetLock(), 0u);
        EXPECT_EQ(object->GetDesktopBlock().scx, c.desktopReset ? 1 : 4);
        EXPECT_EQ(object->GetMobileBlock().scx, c.mobileReset ? 1 : 4);
        EXPECT_EQ(object->GetTextScaleWord(), c.textScales);
    }
    CQELObject* object = new CQELObject();
    // With true the blocks end up unset rather than at their default values, which
    // CompareLayoutBlocks reports as 2.
    object->ResetLayoutTransformA(true);
    object->ResetLayoutTransformB(true);
    EXPECT_EQ(object->CompareLayoutBlocks(), 2);
}

// ---- Preview animation frames -------------------------------------------------------

TEST_F(ObjectTransformsTest, PreviewFramesWrapWhileRunningAndStopAfterTheLastPass) {
    // Ten frames a pass. The first step (one frame after the delay) leaves
    // the path position at 7; a frame beyond the pass starts it from 0.
    struct Case {
        int32_t repeats; // -1 endless
        uint32_t delay;
        // The time includes the delay, so a time of 30 with a delay of 3 is frame 27 of the run. A
        // time before the delay has passed gives frame 0.
        int time;
        // A pass covers frames 0 to 10, so the frame repeats every 11 steps: 25 leaves 3, 15
        // leaves 4 and 11 leaves 0. Two passes end before 22, so time 25 is past the run and gives
        // 11, one beyond the pass.
        int frame;
        // What the path was given as its starting position in the second step: 7 when the frame
        // did not pass the end of the first pass, 0 when it wrapped or the run was over.
        int position;
    } cases[] =
        {
            {-1, 0, 5, 5, 7}, {-1, 0, 25, 3, 0}, {-1, 0, 11, 0, 0}, {-1, 4, 2, 0, 7},
            {2, 0, 15, 4, 0}, {2, 0, 25, 11, 0}, {1, 0, 10, 10, 7}, {1, 3, 30, 11, 0},
            {0, 0, 5, 5, 7}, // no plays: nothing runs, the frame stays in the pass
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "repeats " << c.repeats << " delay " << c.delay << " time " << c.time);
        CQELObject* mover = NewShape();
        CQELObject* pathObject = new CQELObject();
        RecordingPath* path = new RecordingPath();
        pathObject->SetGeometry(path);
        CQELAction* action = ActionWithTiming(c.delay, c.repeats);
        action->SetObject(pathObject);
        mover->SetAction(action);
        MotionCtrl sample;
        ASSERT_EQ(mover->InitAnimation(&sample), 500);
        ASSERT_EQ(mover->AdvanceAnimation(int(c.delay) + 1, &sample), 0);
        ASSERT_EQ(mover->AdvanceAnimation(c.time, &sample), 0);
        // Checked with ASSERT because the next lines read entry 1, which would be out of range if
        // a step had not reached the path.
        ASSERT_EQ(path->frames.size(), 2u);
        EXPECT_EQ(path->frames[1], c.frame);
        EXPECT_EQ(path->positions[1], c.position);
        mover->SetAction(nullptr);
    }
}

TEST_F(ObjectTransformsTest, AttachedMoverKeepsItsPlaceButTakesTurnAndScale) {
    CQELObject* anchor = NewShape();
    CQELObject* mover = NewShape();
    ASSERT_TRUE(anchor->SetFollower(mover));
    CQELObject* tail = NewShape();
    ASSERT_TRUE(mover->SetFollower(tail));
    // Places the whole chain: the mover hangs from the anchor's joint at (100, 140), and the tail
    // 40 below the mover.
    anchor->SetPositionInt(POINT{100, 100});
    CQELObject* pathObject = new CQELObject();
    RecordingPath* path = new RecordingPath();
    pathObject->SetGeometry(path);
    CQELAction* action = new CQELAction();
    action->SetObject(pathObject);
    mover->SetAction(action);
    MotionCtrl sample;
    mover->InitAnimation(&sample);
    // A position far from the anchor. The mover is attached, so it must stay at (100, 140) and
    // take the other sampled values, the scale and the line width among them.
    path->next.x = 500;
    path->next.y = 500;
    path->next.scaleX = 1;
    path->next.scaleY = 2;
    path->next.strokeWidth = 3;
    path->next.strokeColor = 0x00332211;
    ASSERT_EQ(mover->AdvanceAnimation(1, &sample), 0);
    const CTransformBlock& block = mover->GetLayoutTransform();
    EXPECT_EQ(block.pox, 100);
    EXPECT_EQ(block.poy, 140);
    EXPECT_EQ(block.scy, 2);
    EXPECT_EQ(mover->GetGeometry()->GetStrokeWidth(), 3);
    // The follower hangs from the mover's joint, 40 below at scale 2.
    EXPECT_EQ(tail->GetLayoutTransform().poy, 220);
    mover->SetAction(nullptr);
}

} // namespace
