#include "model/ModelTestSupport.h"
#include "model/components/QELAction.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace {

constexpr DWORD kMobileCurrent = 0x40;
constexpr DWORD kLayoutFlag20 = 0x20;

// A group's member list without the group class: enough for the walks of
// the object through its members.
class MemberList : public CQELGeometry {
public:
    MemberList() { SetKind(kKindGroup); }
    CQELObject* GetNextMember(int& index) const override {
        if (index < 0 || index >= int(members.size())) {
            index = -1;
            return nullptr;
        }
        return members[size_t(index++)];
    }
    std::vector<CQELObject*> members;
};

// A path whose motion samples come from the test, recording the frames the
// object asks for.
class RecordingPath : public CQELGeometry {
public:
    int GetPerimeterLength(MotionCtrl* sample) override {
        sample->frame = framesPerPass;
        return 500;
    }
    int InterpolateMotion(int frame, int& position, MotionCtrl* sample) override {
        frames.push_back(frame);
        *sample = next;
        position = 7;
        return 0;
    }
    int framesPerPass = 10;
    MotionCtrl next;
    std::vector<int> frames;
};

class ObjectTransformsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        new CQELObject();
        new CQELGeometry();
        CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
    }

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
    CQELObject* object = new CQELObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layoutWord);
        CQELMain::SetLayoutWord(c.layoutWord);
        CTransformBlock& expected = c.mobile ? object->GetMobileBlock() : object->GetDesktopBlock();
        CTransformBlock& other = c.mobile ? object->GetDesktopBlock() : object->GetMobileBlock();
        EXPECT_EQ(&object->GetLayoutTransform(), &expected);
        EXPECT_EQ(&object->GetOtherLayoutTransform(), &other);

        other.scx = 1;
        object->SetScale(2.5, 3);
        EXPECT_EQ(expected.scx, 2.5);
        EXPECT_EQ(other.scx, 1);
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
    object->Rotate(std::numbers::pi / 2);
    const CTransformBlock& block = object->GetLayoutTransform();
    EXPECT_DOUBLE_EQ(block.rot, std::numbers::pi);
    EXPECT_DOUBLE_EQ(block.cos, -1);
    EXPECT_NEAR(block.sin, 0, 1e-12);
}

TEST_F(ObjectTransformsTest, SkewDropsTinyValuesAndIsRefusedInSingleLayoutModes) {
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    CQELObject* object = NewShape();
    object->SetSkew(0.00005, 0.25);
    EXPECT_EQ(object->GetLayoutTransform().skx, 0);
    EXPECT_EQ(object->GetLayoutTransform().sky, 0.25);

    for (DWORD mode : {kLayoutDesktopOnly, kLayoutMobileOnly}) {
        CQELMain::SetLayoutWord(mode);
        object->SetSkew(0.5, 0.5);
        EXPECT_EQ(object->GetLayoutTransform().skx, 0) << mode;
    }
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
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
    CQELMain::s_viewScaleX = CQELMain::s_viewScaleY = 2;
    CQELMain::s_viewOffsetX = 10;
    CQELMain::s_viewOffsetY = 20;
    CQELObject* object = new CQELObject();
    object->SetViewPosition(110, 220);
    double x;
    double y;
    object->GetPosition(x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 100);
    object->MoveBy(4, -6);
    object->GetViewPosition(x, y);
    EXPECT_EQ(x, 114);
    EXPECT_EQ(y, 214);
    CQELMain::s_viewScaleX = CQELMain::s_viewScaleY = 1;
    CQELMain::s_viewOffsetX = CQELMain::s_viewOffsetY = 0;
}

// ---- Attachment --------------------------------------------------------------------

TEST_F(ObjectTransformsTest, FollowersHangFromTheJointDownTheChain) {
    CQELObject* a = NewShape();
    CQELObject* b = NewShape();
    CQELObject* c = NewShape();
    ASSERT_TRUE(a->SetFollower(b));
    ASSERT_TRUE(b->SetFollower(c));
    a->SetPositionInt(POINT{100, 50});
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
    ASSERT_TRUE(other->SetFollower(b));
    EXPECT_EQ(b->GetAttachedTo(), other);
    EXPECT_EQ(a->GetFollower(), nullptr);
    ASSERT_TRUE(other->SetFollower(nullptr));
    EXPECT_EQ(b->GetAttachedTo(), nullptr);
}

TEST_F(ObjectTransformsTest, LoopedLinksFromAFileDoNotHang) {
    CQELObject* a = NewShape();
    CQELObject* b = NewShape();
    a->SetAttachmentLinks(b, b);
    b->SetAttachmentLinks(a, a);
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
    EXPECT_EQ(object->CompareLayoutBlocks(), 2);
    object->GetDesktopBlock().pox = 5;
    object->CopyDesktopToMobile();
    EXPECT_EQ(object->CompareLayoutBlocks(), 1);
    object->GetMobileBlock().spare = 99; // not one of the 13 values
    EXPECT_EQ(object->CompareLayoutBlocks(), 1);
    object->GetMobileBlock().sky = 0.1;
    EXPECT_EQ(object->CompareLayoutBlocks(), 0);
}

TEST_F(ObjectTransformsTest, PreparingTheMobileBlockFillsItOrBringsTheShapeInStep) {
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    CQELObject* object = new CQELObject();
    CTransformBlock& desktop = object->GetDesktopBlock();
    CTransformBlock& mobile = object->GetMobileBlock();
    desktop.pox = 12;
    desktop.rot = 0.5;
    desktop.orx = 3;
    object->PrepareMobileBlock();
    EXPECT_EQ(mobile.pox, 12);
    EXPECT_EQ(mobile.rot, 0.5);

    mobile.pox = 40;
    desktop.rot = 0.75;
    desktop.scx = 2;
    object->PrepareMobileBlock();
    EXPECT_EQ(mobile.pox, 40);
    EXPECT_EQ(mobile.scx, 1);
    EXPECT_EQ(mobile.rot, 0.75);

    CQELMain::SetLayoutWord(DWORD(kLayoutMobileOnly));
    desktop.rot = 1;
    object->PrepareMobileBlock();
    EXPECT_EQ(mobile.rot, 0.75);
}

TEST_F(ObjectTransformsTest, PreparingTheOtherBlockCopiesTheCurrentOneWhenUnset) {
    CQELObject* object = new CQELObject(); // desktop only: mobile unset
    object->GetDesktopBlock().poy = 8;
    object->PrepareOtherBlock();
    EXPECT_EQ(object->GetMobileBlock().poy, 8);
    EXPECT_FALSE(object->IsOtherBlockUnset());
}

TEST_F(ObjectTransformsTest, SynchronisingLayoutsCopiesDeepAndClearsTheLayoutBits) {
    CQELObject* group = new CQELObject();
    CQELObject* member = new CQELObject();
    MemberList* members = new MemberList();
    members->members.push_back(member);
    group->SetGeometry(members);
    for (CQELObject* object : {group, member}) {
        object->GetDesktopBlock().pox = 21;
        object->GetMobileBlock().pox = 9;
        object->SetOutputFlags(0x78000001);
    }
    CQELMain::SetLayoutWord(DWORD(kLayoutMobileOnly));
    group->CopyLayoutTransformDeep();
    for (CQELObject* object : {group, member}) {
        EXPECT_EQ(object->GetDesktopBlock().pox, 9);
        EXPECT_EQ(object->GetOutputFlags(), 0x1u);
    }
    members->members.clear();
}

TEST_F(ObjectTransformsTest, RefreshCopiesTheCurrentBlockIntoTheOutputBlock) {
    CQELObject* object = new CQELObject();
    object->GetLayoutTransform().poy = 77;
    object->GetOutputBlock().spare = 3;
    object->RefreshOutputBlock();
    EXPECT_EQ(object->GetOutputBlock().poy, 77);
    EXPECT_EQ(object->GetOutputBlock().spare, 3);
}

// ---- Saved block -------------------------------------------------------------------

TEST_F(ObjectTransformsTest, SavedTransformRestoresBlockAndBox) {
    CQELObject* object = NewShape(RECT{-20, -10, 20, 10});
    object->GetLayoutTransform().scx = 3;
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
    object->BakeScale();
    EXPECT_EQ(object->GetLayoutTransform().scx, 1);
    EXPECT_EQ(object->GetGeometry()->GetBoundRect().right, 40);
    EXPECT_EQ(object->GetGeometry()->GetBoundRect().bottom, 30);
    object->UnbakeScale();
    EXPECT_EQ(object->GetLayoutTransform().scy, 3);
    EXPECT_EQ(object->GetGeometry()->GetBoundRect().right, 20);
}

TEST_F(ObjectTransformsTest, RecenteringMovesThePositionByTheOldCentre) {
    CQELObject* object = NewShape(RECT{0, 0, 100, 60});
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
    RECT bounds = object->GetBoundRect();
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right, 200);
    EXPECT_EQ(bounds.bottom, 100);
    POINT centre = object->GetCenter();
    EXPECT_EQ(centre.x, 100);
    EXPECT_EQ(centre.y, 50);
    RECT selection = object->GetSelectionRect(false);
    EXPECT_EQ(selection.left, -6);
    EXPECT_EQ(selection.bottom, 106);
    // Without the position bit the box stays at the origin.
    RECT unplaced = object->GetBoundRect(~DWORD(kTransformPosition));
    EXPECT_EQ(unplaced.left, -100);
}

TEST_F(ObjectTransformsTest, PickingFindsHandlesPivotAndBody) {
    CQELObject* object = NewShape();
    object->SetPositionInt(POINT{200, 200});
    int index = 0;
    EXPECT_EQ(object->PickTransformHandle(POINT{251, 252}, 0x3E, &index), 4);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(object->PickTransformHandle(POINT{200, 148}, 0x3E, &index), 4);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(object->PickTransformHandle(POINT{201, 199}, 0x3E, &index), 32);
    EXPECT_EQ(object->PickTransformHandle(POINT{220, 230}, 0x3E, &index), 2);
    EXPECT_EQ(object->PickTransformHandle(POINT{400, 400}, 0x3E, &index), 0);
    EXPECT_EQ(index, -1);
}

TEST_F(ObjectTransformsTest, HandleFrameStandsOutsideAMirroredObjectToo) {
    CQELObject* object = NewShape();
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
    for (const Case& c : cases)
        EXPECT_EQ(object->GetAngleSector(c.x, c.y, 4, false), c.sector) << c.x << "," << c.y;
    EXPECT_EQ(object->GetAngleSector(5, 5, 0, false), 0);
}

TEST_F(ObjectTransformsTest, CentreComparisonSortsEmptySlotsFirst) {
    CQELObject* left = NewShape();
    CQELObject* right = NewShape();
    right->SetPositionInt(POINT{300, 0});
    CQELObject* slots[] = {right, nullptr, left};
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
    EXPECT_EQ(mover->InitAnimation(&sample), 500);

    path->next.x = 30;
    path->next.y = 40;
    path->next.rotation = 0.5;
    path->next.scaleX = 2;
    EXPECT_EQ(mover->AdvanceAnimation(5, &sample), 0);
    EXPECT_EQ(mover->AdvanceAnimation(25, &sample), 0);
    EXPECT_EQ(path->frames, (std::vector<int>{5, 11}));
    const CTransformBlock& block = mover->GetLayoutTransform();
    EXPECT_EQ(block.pox, 30);
    EXPECT_EQ(block.poy, 40);
    EXPECT_EQ(block.rot, 0.5);
    EXPECT_DOUBLE_EQ(block.cos, std::cos(0.5));
    EXPECT_EQ(block.scx, 2);
    mover->SetAction(nullptr);
}

TEST_F(ObjectTransformsTest, PreviewAnimationNeedsAPath) {
    CQELObject* mover = NewShape();
    MotionCtrl sample;
    EXPECT_EQ(mover->InitAnimation(&sample), 0);
    EXPECT_EQ(mover->AdvanceAnimation(3, &sample), 1);
}

} // namespace
