/*
 * Checks which model objects count as shown in the desktop and mobile layouts, in published output
 * and in the editor's view, and how hide flags spread from a group to its members. Later tests
 * cover in-flow placement, the plain CSS box test, trigger flags, link targets, file addresses and
 * group cloning. Most tests first set shared words through static setters, such as the layout word
 * and layout filter, then give an object its flags and query it, so a query's answer depends on
 * both.
 */
#include "model/components/QELAttribute.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/output/PublishContext.h"
#include "model/page/QELScene.h"
#include "support/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A set bit hides the object in that layout, so flags of 0 mean visible in both.
constexpr DWORD kDesktop = CQELObject::kHiddenDesktop;
constexpr DWORD kMobile = CQELObject::kHiddenMobile;

// Group geometry backed by a plain vector, so a test decides exactly what the model's member walk
// meets. It holds raw pointers and deletes nothing.
class MemberList : public CQELGeometry {
public:
    // The kind can differ while the member list stays the same, which lets a test show that the
    // kind alone decides whether deep operations descend.
    explicit MemberList(int32_t kind = kKindGroup) { SetKind(kind); }
    // The index is both cursor and end signal. With two members, a walk from 0 returns the first
    // and leaves 1, returns the second and leaves 2, then returns null and leaves -1.
    CQELObject* GetNextMember(int& index) const override {
        if (index < 0 || index >= int(members.size())) {
            index = -1;
            return nullptr;
        }
        return members[size_t(index++)];
    }
    // The position must lie between 0 and the current size. It is not advanced, so a caller that
    // wants to keep the order has to move it on: inserting A and then B at 0 gives B, A.
    int InsertMember(int& position, CQELObject* object) override {
        members.insert(members.begin() + position, object);
        return position;
    }
    std::vector<CQELObject*> members;
};

class ObjectVisibilityTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Created before anything in the test body, so the objects and geometries a test makes are
        // never the first ones in the model.
        m_zero = new CQELObject();
        new CQELGeometry();
    }
    CQELObject* m_zero = nullptr;
};

TEST_F(ObjectVisibilityTest, SingleLayoutModesTestOnlyTheirOwnBit) {
    struct Case {
        int mode;
        DWORD flags;
        int shown;
    } cases[] = {
        {kLayoutDesktopOnly, 0, 1},       {kLayoutDesktopOnly, kDesktop, 0},
        {kLayoutDesktopOnly, kMobile, 1}, {kLayoutMobileOnly, kMobile, 0},
        {kLayoutMobileOnly, kDesktop, 1},
    };
    CQELObject* object = new CQELObject();
    for (const Case& c : cases) {
        CQELMain::SetLayoutWord(DWORD(c.mode));
        // The view's filter plays no part here.
        CQELObject::SetLayoutFilter(0x1F);
        // The flags have to be replaced, not added: the third row expects a kMobile object to be
        // shown on desktop, which would fail if kDesktop survived from the second.
        object->SetOutputFlags(c.flags);
        EXPECT_EQ(object->IsShownInLayout(), c.shown) << c.mode << " " << c.flags;
    }
}

// Each filter bit removes one group: 0x1 objects hidden on desktop only, 0x2 on mobile only, 0x4
// in both, 0x8 in neither with differing blocks, 0x10 in neither with equal blocks. A filter of 0
// removes nothing, even an object hidden in both layouts.
TEST_F(ObjectVisibilityTest, LayoutFilterHidesItsGroupOfObjects) {
    struct Case {
        DWORD filter;
        DWORD flags;
        bool equalBlocks;
        int shown;
    } cases[] = {
        {0x8, 0, false, 0},
        {0x8, kMobile, false, 1},
        {0x10, 0, true, 0},
        {0x10, 0, false, 1},
        {0x4, kDesktop | kMobile, false, 0},
        {0x4, kMobile, false, 1},
        {0x2, kMobile, false, 0},
        {0x2, kDesktop | kMobile, false, 1},
        {0x1, kDesktop, false, 0},
        {0x1, kMobile, false, 1},
        {0, kDesktop | kMobile, false, 1},
    };
    // The filter is consulted when both layouts are active, so this mode must be set before the
    // rows run.
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    for (const Case& c : cases) {
        CQELObject* object = new CQELObject();
        object->GetDesktopBlock().pox = 1;
        // Equal blocks hold 1 and 1, differing ones 1 and 2. This is what separates the 0x8 rows
        // from the 0x10 rows when no hide bit is set.
        object->GetMobileBlock().pox = c.equalBlocks ? 1 : 2;
        for (CTransformBlock* block : {&object->GetDesktopBlock(), &object->GetMobileBlock()})
            block->spare = 0;
        object->SetOutputFlags(c.flags);
        CQELObject::SetLayoutFilter(c.filter);
        EXPECT_EQ(object->IsShownInLayout(), c.shown) << c.filter << " " << c.flags;
    }
}

// Showing only in the current layout means setting the other layout's hide bit, so desktop mode
// yields kMobile. With both layouts active there is no other one, and no bit is added.
TEST_F(ObjectVisibilityTest, ShowOnlyInCurrentLayoutHidesTheOtherLayoutDeep) {
    struct Case {
        int mode;
        DWORD flags;
    } cases[] = {
        {kLayoutDesktopOnly, kMobile},
        {kLayoutMobileOnly, kDesktop},
        {kLayoutBoth, 0},
    };
    for (const Case& c : cases) {
        CQELMain::SetLayoutWord(DWORD(c.mode));
        CQELObject* group = new CQELObject();
        CQELObject* member = new CQELObject();
        MemberList* members = new MemberList();
        members->members.push_back(member);
        group->SetGeometry(members);
        // An unrelated bit is set beforehand to prove that the operation adds to the group's flags
        // and does not overwrite them: 0x1 becomes 0x1 | kMobile in desktop mode.
        group->SetOutputFlags(0x1);
        group->ShowOnlyInCurrentLayout();
        // A closed group's members are marked as well.
        EXPECT_EQ(group->GetOutputFlags(), 0x1 | c.flags) << c.mode;
        EXPECT_EQ(member->GetOutputFlags(), c.flags) << c.mode;
        // Empties the list so that the geometry no longer refers to the member when the fixture is
        // torn down.
        members->members.clear();
    }
}

TEST_F(ObjectVisibilityTest, HidingInTheCurrentLayoutMarksMembersAndObject) {
    CQELObject* group = new CQELObject();
    CQELObject* member = new CQELObject();
    MemberList* members = new MemberList();
    members->members.push_back(member);
    group->SetGeometry(members);
    // With both layouts active there is no single layout to hide in, so the call must leave the
    // flags at 0. The mobile-only call that follows then starts from a known state.
    CQELMain::SetLayoutWord(DWORD(kLayoutBoth));
    group->HideInCurrentLayoutDeep();
    EXPECT_EQ(group->GetOutputFlags(), 0u);
    CQELMain::SetLayoutWord(DWORD(kLayoutMobileOnly));
    group->HideInCurrentLayoutDeep();
    EXPECT_EQ(group->GetOutputFlags(), kMobile);
    EXPECT_EQ(member->GetOutputFlags(), kMobile);
    members->members.clear();
}

// The groups form a loop: group holds inner, and inner holds group again. The walk must still
// reach inner and then return, so merely finishing is part of what is tested.
TEST_F(ObjectVisibilityTest, DeepFlagsStopAtAGroupThatHoldsItsOwnOwner) {
    CQELObject* group = new CQELObject();
    CQELObject* inner = new CQELObject();
    MemberList* outer = new MemberList();
    MemberList* nested = new MemberList();
    group->SetGeometry(outer);
    inner->SetGeometry(nested);
    outer->members.push_back(inner);
    nested->members.push_back(group);
    group->SetFlagsDeep(0x2);
    EXPECT_EQ(inner->GetOutputFlags(), 0x2u);
    outer->members.clear();
    nested->members.clear();
}

// The owner's own flags change whatever its kind, but the member follows only for a group. There,
// setting 0x2 turns 0x4 into 0x6 and clearing it turns 0x6 into 0x4; under a table or form the
// member keeps its value.
TEST_F(ObjectVisibilityTest, DeepFlagsReachTheMembersOfGroupsOnly) {
    struct Case {
        const char* what;
        int32_t kind;
        DWORD memberAfterSet;   // from 0x4
        DWORD memberAfterClear; // from 0x6
        DWORD memberAfterHide;  // from 0, hidden in the mobile layout
    } cases[] = {
        {"group", CQELGeometry::kKindGroup, 0x6, 0x4, kMobile},
        {"table", CQELGeometry::kKindTable, 0x4, 0x6, 0},
        {"form", CQELGeometry::kKindForm, 0x4, 0x6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELObject* owner = new CQELObject();
        CQELObject* member = new CQELObject();
        MemberList* members = new MemberList(c.kind);
        members->members.push_back(member);
        owner->SetGeometry(members);
        member->SetOutputFlags(0x4);

        owner->SetFlagsDeep(0x2);
        EXPECT_EQ(owner->GetOutputFlags(), 0x2u);
        EXPECT_EQ(member->GetOutputFlags(), c.memberAfterSet);
        // Set by hand because the previous step leaves 0x6 only for a group; the clearing step
        // needs the same start for all kinds.
        member->SetOutputFlags(0x6);
        owner->ClearFlagsDeep(0x2);
        EXPECT_EQ(owner->GetOutputFlags(), 0u);
        EXPECT_EQ(member->GetOutputFlags(), c.memberAfterClear);
        member->SetOutputFlags(0);
        CQELMain::SetLayoutWord(DWORD(kLayoutMobileOnly));
        owner->HideInCurrentLayoutDeep();
        EXPECT_EQ(member->GetOutputFlags(), c.memberAfterHide);
        members->members.clear();
    }
}

// The two queries are not opposites: with the document type bit set, a kDesktop object in desktop
// mode answers 0 to both. Callers must not derive one from the other. Clearing the bit also
// reverses the shown answer, so kMobile in desktop mode goes from 1 to 0.
TEST_F(ObjectVisibilityTest, OutputTestsDependOnTheDocumentTypeBit) {
    struct Case {
        int mode;
        bool docTypeSet;
        DWORD flags;
        int shown;
        int hidden;
    } cases[] = {
        {kLayoutDesktopOnly, true, kMobile, 1, 0},  {kLayoutDesktopOnly, true, kDesktop, 0, 0},
        {kLayoutDesktopOnly, false, kMobile, 0, 1}, {kLayoutDesktopOnly, false, kDesktop, 1, 0},
        {kLayoutMobileOnly, true, kMobile, 0, 0},   {kLayoutMobileOnly, false, kDesktop, 0, 1},
        {kLayoutMobileOnly, false, kMobile, 1, 0},  {kLayoutBoth, true, 0, 0, 0},
    };
    CPublishContext context;
    CQELObject* object = new CQELObject();
    for (const Case& c : cases) {
        CQELMain::SetLayoutWord(DWORD(c.mode));
        context.SetOutputFlags(c.docTypeSet ? kDocTypeSet : 0);
        object->SetOutputFlags(c.flags);
        EXPECT_EQ(object->IsShownForOutput(&context), c.shown) << c.mode << c.docTypeSet << c.flags;
        EXPECT_EQ(object->IsHiddenForOutput(&context), c.hidden)
            << c.mode << c.docTypeSet << c.flags;
    }
}

TEST_F(ObjectVisibilityTest, ObjectsExcludedFromThePageTypeAreNotDisplayed) {
    CQELMain::SetLayoutWord(DWORD(kLayoutDesktopOnly));
    CQELObject* object = new CQELObject();
    object->SetOutputFlags(0x10);
    // Page type 0x1 shares no bit with the object's 0x10, so it is displayed; page type 0x10 does
    // share it and excludes the object.
    SetPageTypeWord(0x1);
    EXPECT_EQ(object->IsDisplayed(), 1);
    SetPageTypeWord(0x10);
    EXPECT_EQ(object->IsDisplayed(), 0);
    // With no page type left to exclude the object, the desktop hide bit alone must make the
    // result 0.
    SetPageTypeWord(0);
    object->SetOutputFlags(kDesktop);
    EXPECT_EQ(object->IsDisplayed(), 0);
}

// The project word selects which object bit excludes, and this is more than an AND of the two
// words: 0x400008 and 0x4 have no bit in common, yet that object is filtered out.
TEST_F(ObjectVisibilityTest, ViewFilterSelectsItsExclusionBitsByTheProjectsOutput) {
    struct Case {
        DWORD projectFlags;
        DWORD objectFlags;
        int passes;
    } cases[] = {
        {0x400001, 0x1, 0},  {0x400001, 0x2, 1},  {0x400008, 0x4, 0},
        {0x400008, 0x10, 1}, {0x000010, 0x10, 0}, {0x000010, 0x1, 1},
    };
    CQELObject* object = new CQELObject();
    for (const Case& c : cases) {
        CQELMain::SetOutputFlagsWord(c.projectFlags);
        object->SetOutputFlags(c.objectFlags);
        EXPECT_EQ(object->PassesViewFilter(), c.passes) << c.projectFlags << " " << c.objectFlags;
    }
}

TEST_F(ObjectVisibilityTest, InFlowByPlacementBitOrWhileATableWritesItsCells) {
    CQELObject* object = new CQELObject();
    EXPECT_FALSE(object->IsInFlow());
    object->SetPlacementFlags(CQELObject::kPlaceInFlow);
    EXPECT_TRUE(object->IsInFlow());
    // Clears the placement bit so that only the table service can make the next check true.
    object->SetPlacementFlags(0);
    // A copy of the installed table is kept because the replacement applies beyond this object.
    // The expectation in between is non-fatal, so the restore at the end runs even if it fails.
    const ObjectShapeServices installed = GetObjectShapeServices();
    ObjectShapeServices services = installed;
    services.isInTableWriting = [] { return true; };
    InstallObjectShapeServices(services);
    EXPECT_TRUE(object->IsInFlow());
    InstallObjectShapeServices(installed);
}

// After most refusals the offending setting is put back before the next one changes, so each false
// result has a single cause. Keep that order when adding a condition.
TEST_F(ObjectVisibilityTest, CssBoxNeedsAPlainRectangleOfSomeSize) {
    CQELMain::Thread().antiAliasing = 0;
    CQELObject* object = new CQELObject();
    CQELGeometry* rectangle = new CQELGeometry();
    rectangle->SetKind(CQELGeometry::kKindRect);
    object->SetGeometry(rectangle);
    rectangle->SetStrokeWidth(1);
    EXPECT_TRUE(object->IsCSSBoxRect(false, 50, 50));
    EXPECT_FALSE(object->IsCSSBoxRect(false, 4, 50));
    // A width of 4 is refused when the first argument is false and accepted when it is true, at
    // the same 50 by 50 size.
    rectangle->SetStrokeWidth(4);
    EXPECT_FALSE(object->IsCSSBoxRect(false, 50, 50));
    EXPECT_TRUE(object->IsCSSBoxRect(true, 50, 50));
    rectangle->SetStrokeWidth(0);
    EXPECT_FALSE(object->IsCSSBoxRect(false, 50, 50)); // neither line nor fill
    // A new attribute already counts as a flat fill, so the rectangle with stroke width 0 has
    // something to draw again.
    CQELAttribute* shading = new CQELAttribute();
    object->SetAttribute(shading);
    EXPECT_TRUE(object->IsCSSBoxRect(false, 50, 50));
    shading->SetKind(CQELAttribute::kFillLinear);
    EXPECT_FALSE(object->IsCSSBoxRect(false, 50, 50));
    shading->SetKind(CQELAttribute::kFillFlat);
    object->SetLinkFlags(CQELObject::kLinkOn);
    EXPECT_FALSE(object->IsCSSBoxRect(false, 50, 50));
    object->SetLinkFlags(0);
    CQELMain::Thread().antiAliasing = 1;
    EXPECT_FALSE(object->IsCSSBoxRect(false, 50, 50)); // smoothed with a fill
}

// ---- Triggers and link targets ------------------------------------------------------

TEST_F(ObjectVisibilityTest, TriggerFlagsFollowTheCurrentPage) {
    new CQELScene();
    CQELScene* page = new CQELScene();
    page->AddObject(m_zero);
    CQELObject* trigger = new CQELObject();
    CQELObject* object = new CQELObject();
    object->SetReferencedObject(trigger);
    object->SetBehaviourFlags(CQELObject::kHiddenAfterLoading | CQELObject::kHiddenOnMouseOver |
                              0x200 | 0x400);
    // Starts the trigger from zero, so the kIsTrigger bit checked at the end must come from the
    // steps that follow.
    trigger->SetBehaviourFlags(0);
    EXPECT_EQ(object->GetEffectiveFlags(),
              CQELObject::kHiddenAfterLoading | CQELObject::kHiddenSummary |
                  CQELObject::kHiddenOnMouseOver | CQELObject::kMouseSummary);
    // The trigger must be on the page and the page must be current before the update, since the
    // update judges the trigger against the current page.
    page->AddObject(trigger);
    page->MakeCurrent();
    object->UpdateTriggerFlags();
    EXPECT_TRUE(object->GetBehaviourFlags() & CQELObject::kTriggerOnPage);
    // Passes if either 0x200 or 0x400 remains; it does not require both.
    EXPECT_TRUE(object->GetBehaviourFlags() & 0x600);
    EXPECT_TRUE(trigger->GetBehaviourFlags() & CQELObject::kIsTrigger);
}

TEST_F(ObjectVisibilityTest, LinkTargetNamesAGeometryOrTheParentWindow) {
    CQELObject* object = new CQELObject();
    EXPECT_EQ(object->FindTargetGeometry(), nullptr);
    CQELGeometry* frame = new CQELGeometry();
    // Fatal on failure, because the lookup below depends on the name having been stored. The link
    // spells it MainFrame, so the match must ignore case.
    ASSERT_EQ(frame->SetName("mainframe"), 0);
    object->SetLinkAttributes("class=\"x\" target=\"MainFrame\"");
    EXPECT_EQ(object->FindTargetGeometry(), frame);
    object->SetLinkAttributes("target='_Parent'");
    // The parent window is reported as the pointer value 1, a marker that callers must compare
    // against and must not dereference.
    EXPECT_EQ(object->FindTargetGeometry(), reinterpret_cast<CQELGeometry*>(1));
    object->SetLinkAttributes("target=\"_blank\"");
    EXPECT_EQ(object->FindTargetGeometry(), nullptr);
}

// Without flags the full path becomes a file address with forward slashes. Relative mode strips
// the output folder, so C:\Out\img\a.png gives img/a.png, and gathering keeps only the file name.
TEST_F(ObjectVisibilityTest, LocalFilesAreAddressedByTheRunsAddressMode) {
    struct Case {
        DWORD flags;
        const char* path;
        const char* address;
    } cases[] = {
        {0, "C:\\Pics\\a.png", "file://C:/Pics/a.png"},
        {kOutputRelativeAddresses, "C:\\Out\\img\\a.png", "img/a.png"},
        {kOutputGatherFiles, "C:\\Pics\\a.png", "a.png"},
        {kOutputGatherFiles, "C:\\Pics\\", ""},
    };
    for (const Case& c : cases) {
        CPublishContext context(nullptr, "C:\\Out\\", nullptr, nullptr, 0, c.flags, 0);
        // The preset text shows that the buffer is really written: a path ending in a backslash
        // has no file name, yet the call succeeds and must leave an empty string.
        char address[MAX_PATH] = "unchanged";
        EXPECT_TRUE(MakePublishedFileAddress(&context, c.path, address, 8, 0)) << c.path;
        EXPECT_STREQ(address, c.address) << c.flags;
    }
    CPublishContext context(nullptr, "C:\\Out\\", nullptr, nullptr, 0, 0, 0);
    char address[MAX_PATH];
    EXPECT_FALSE(MakePublishedImageAddress(&context, nullptr, address));
    EXPECT_FALSE(MakePublishedImageAddress(nullptr, "a.png", address));
}

// ---- Group clones --------------------------------------------------------------------

TEST_F(ObjectVisibilityTest, PastingAGroupClonesEachMemberSharingItsComponents) {
    CQELObject* source = new CQELObject();
    MemberList* sourceGroup = new MemberList();
    source->SetGeometry(sourceGroup);
    CQELObject* first = new CQELObject();
    CQELObject* second = new CQELObject();
    first->SetGeometry(new CQELGeometry());
    second->SetAttribute(new CQELAttribute());
    sourceGroup->members = {first, second};
    source->SetInitialValue(4);

    CQELObject* clone = new CQELObject();
    MemberList* cloneGroup = new MemberList();
    clone->SetGeometry(cloneGroup);
    // Reads the source through GetNextMember and fills the clone through InsertMember, and returns
    // the number of members pasted.
    EXPECT_EQ(clone->PasteGroupMembers(source, 0), 2);
    // Fatal on a mismatch, because the checks below index both entries.
    ASSERT_EQ(cloneGroup->members.size(), 2u);
    EXPECT_EQ(cloneGroup->members[0]->GetGeometry(), first->GetGeometry());
    EXPECT_EQ(cloneGroup->members[1]->GetAttribute(), second->GetAttribute());
    EXPECT_NE(cloneGroup->members[0], first);
    EXPECT_EQ(clone->GetInitialValue(), 4);
    sourceGroup->members.clear();
    cloneGroup->members.clear();
}

} // namespace
