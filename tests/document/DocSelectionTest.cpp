/*
 * Checks how the document chooses its current object: by mode, by click, by position relative to a
 * point, by rubber band, and by stepping through pages and objects. Selecting several objects
 * creates a temporary group, which becomes the current object and is dissolved again when the
 * selection shrinks to one or another object is chosen in most modes. The fixture watches the undo
 * ring to see whether a selection made a record. Tests that loop over cases and change locks or
 * groups restart the document for each case, so nothing carries over.
 */
#include "document/EditTestSupport.h"

namespace {

struct SelectionTest : EditTest {
    // A slot count of the ring's records made so far (the ring's top moves
    // once per new record after the first).
    int Records() const { return m_records; }
    // Remembers the slot, kind and object of the newest undo record for NewRecordKind to compare
    // with. An empty ring is noted as -1, 0 and null. Call it right before the step under test,
    // since records made earlier would otherwise count as new.
    void NoteRing() {
        const UndoRingState& state = GetUndoRingState();
        m_ringMark = state.empty ? -1 : state.top;
        m_kindMark = state.empty ? 0 : GetUndoEntry(state.top).kind;
        m_objectMark = state.empty ? nullptr : GetUndoEntry(state.top).object;
    }
    // Whether a record was made since NoteRing, and of which kind.
    int NewRecordKind() const {
        const UndoRingState& state = GetUndoRingState();
        if (state.empty)
            return 0;
        const CUndoEntry& entry = GetUndoEntry(state.top);
        // Kind and object are compared as well as the slot, so an entry replaced in the same slot
        // is noticed too. A new record that matches in all three would be taken for the old one.
        if (state.top == m_ringMark && entry.kind == m_kindMark && entry.object == m_objectMark)
            return 0;
        return entry.kind;
    }
    int m_records = 0;
    int m_ringMark = -1;
    int m_kindMark = 0;
    CQELObject* m_objectMark = nullptr;
};

} // namespace

TEST_F(SelectionTest, ModesChooseObjectRecordEditModeAndTemporaryGroup) {
    struct Case {
        int mode;
        bool member; // select a member of a permanent group
        // Whether selecting a member ends at the permanent group around it instead of at the
        // member.
        bool outermost;
        int record; // kind of the record made for the new object, 0 none
        bool editModeReset;
        bool groupKept;
    };
    // Modes 0 and 4 climb to the outermost group and leave the edit mode alone; the others select
    // the object itself and reset it. Mode 2 makes no record and keeps the temporary group. Modes
    // 4 and 5 record an added object, while 0, 1 and 3 record a changed one.
    const Case cases[] = {
        {0, true, true, kUndoObjectChanged, false, false},
        {1, true, false, kUndoObjectChanged, true, false},
        {2, false, false, 0, true, true},
        {3, false, false, kUndoObjectChanged, true, false},
        {4, true, true, kUndoObjectAdded, false, false},
        {5, false, false, kUndoObjectAdded, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Restart();
        CQELObject* a = Box("a", 100, 100);
        CQELObject* b = Box("b", 200, 100);
        CQELObject* m1 = Box("m1", 300, 300);
        CQELObject* m2 = Box("m2", 360, 300);
        CQELObject* group = Group("g", {m1, m2});
        // Builds a temporary group from a and b first, so that each mode has one to keep or to
        // dissolve.
        m_document->SelectObject(a, 1);
        m_document->ToggleObjectInSelection(POINT{200, 100});
        CQELObject* temporary = m_document->GetTemporaryGroup();
        ASSERT_NE(temporary, nullptr);
        NoteRing();
        m_view.modes.clear();
        // Without member the target is b, which at this point sits inside the temporary group.
        CQELObject* target = c.member ? m1 : b;
        m_document->SelectObject(target, c.mode);
        EXPECT_EQ(Current(), c.outermost ? group : target);
        EXPECT_EQ(m_document->GetLastSelected(), Current());
        EXPECT_EQ(NewRecordKind(), c.record);
        EXPECT_EQ(!m_view.modes.empty(), c.editModeReset);
        EXPECT_EQ(m_document->GetTemporaryGroup() != nullptr, c.groupKept);
    }
}

TEST_F(SelectionTest, SelectingTheCurrentObjectAgainRecordsOnlyWithModeThree) {
    CQELObject* a = Box("a", 100, 100);
    m_document->SelectObject(a, 1);
    // The object is changed before it is selected again, and mode 1 still makes no record because
    // the object is already current. Mode 3 records it regardless.
    a->MoveBy(5, 0);
    NoteRing();
    m_document->SelectObject(a, 1);
    EXPECT_EQ(NewRecordKind(), 0);
    m_document->SelectObject(a, 3);
    EXPECT_EQ(NewRecordKind(), kUndoObjectChanged);
}

TEST_F(SelectionTest, MultiSelectClicksBuildAndDissolveTheTemporaryGroup) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 100);
    CQELObject* c = Box("c", 300, 100);
    m_document->SelectObject(a, 1);
    // The click lands on b's position. The first such click turns the single selection into a
    // temporary group of two.
    m_document->ToggleObjectInSelection(POINT{200, 100});
    CQELObject* group = m_document->GetTemporaryGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Current(), group);
    EXPECT_EQ(group->GetGeometry()->GetMemberCount(), 2);
    EXPECT_TRUE(static_cast<CQELGroup*>(group->GetGeometry())->IsTemporary());
    m_document->ToggleObjectInSelection(POINT{300, 100});
    EXPECT_EQ(group->GetGeometry()->GetMemberCount(), 3);
    // Taking one of three out keeps the group; one of two dissolves it.
    m_document->ToggleObjectInSelection(POINT{300, 100});
    EXPECT_EQ(group->GetGeometry()->GetMemberCount(), 2);
    EXPECT_EQ(c->GetEnclosingGroup(), nullptr);
    m_document->ToggleObjectInSelection(POINT{200, 100});
    EXPECT_EQ(m_document->GetTemporaryGroup(), nullptr);
    // When the group dissolves, the member that was left becomes the current object. Both former
    // members are listed on the page again and the group itself is not.
    EXPECT_EQ(Current(), a);
    EXPECT_EQ(a->GetEnclosingGroup(), nullptr);
    EXPECT_EQ(b->GetEnclosingGroup(), nullptr);
    EXPECT_TRUE(Listed(a));
    EXPECT_TRUE(Listed(b));
    EXPECT_FALSE(Listed(group));
}

TEST_F(SelectionTest, LockedObjectIsNotAddedByAClick) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 100);
    // The lock must be set before the click; the click on b then leaves a as the sole selection.
    b->SetLock(1);
    m_document->SelectObject(a, 1);
    m_document->ToggleObjectInSelection(POINT{200, 100});
    EXPECT_EQ(m_document->GetTemporaryGroup(), nullptr);
    EXPECT_EQ(Current(), a);
}

TEST_F(SelectionTest, RelativeCriteriaSelectByTheBoundingBoxes) {
    // Four boxes around the reference point (200, 200), one across it.
    Box("nw", 100, 100, 20, 20);
    Box("ne", 300, 100, 20, 20);
    Box("sw", 100, 300, 20, 20);
    Box("se", 300, 300, 20, 20);
    // Straddles the reference point and so lies on neither side of it. Criterion 1, which takes
    // everything, is the one that finds it.
    Box("mid", 200, 200, 20, 20);
    struct Case {
        int criterion;
        std::vector<std::string> names;
    };
    // Page y grows downwards, so criterion 2 (y above 200) finds the southern boxes and 3 the
    // northern ones. 4 and 5 split left from right, and 6 to 9 pick one quarter each.
    const Case cases[] = {
        {1, {"nw", "ne", "sw", "se", "mid"}},
        {2, {"sw", "se"}},
        {3, {"nw", "ne"}},
        {4, {"nw", "sw"}},
        {5, {"ne", "se"}},
        {6, {"nw"}},
        {7, {"ne"}},
        {8, {"sw"}},
        {9, {"se"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criterion);
        // Dissolves the temporary group of the previous case, so the boxes are single objects
        // again.
        m_document->SelectObject(nullptr, 1);
        // The band is empty here and objects are still found, so criteria 1 to 9 work from the
        // reference point and not from the rectangle.
        CQELObject* selected =
            m_document->SelectObjects(RECT{0, 0, 0, 0}, c.criterion, POINT{200, 200});
        ASSERT_NE(selected, nullptr);
        std::vector<std::string> names;
        // A single hit is returned as the object itself, without a temporary group around it.
        if (c.names.size() == 1) {
            names.push_back(selected->GetName());
        } else {
            ASSERT_EQ(selected, m_document->GetTemporaryGroup());
            CQELGeometry* geometry = selected->GetGeometry();
            for (int i = 0; i < geometry->GetMemberCount(); ++i) {
                int index = i;
                names.push_back(geometry->GetNextMember(index)->GetName());
            }
        }
        // The order counts as well: members come in the order in which the boxes were added to the
        // page.
        EXPECT_EQ(names, c.names);
    }
    // Criterion 0: what lies inside the rubber band.
    m_document->SelectObject(nullptr, 1);
    // The band covers y from 50 to 150 and so holds the two boxes at y = 100; those at 200 and 300
    // lie below it.
    CQELObject* banded = m_document->SelectObjects(RECT{50, 50, 350, 150}, 0, POINT{0, 0});
    ASSERT_NE(banded, nullptr);
    EXPECT_EQ(banded->GetGeometry()->GetMemberCount(), 2);
}

TEST_F(SelectionTest, LockedObjectsQuestionYesNoCancel) {
    struct Case {
        int answer;
        int members; // 0: nothing selected, no temporary group
        bool unlocked;
    };
    // Yes unlocks the locked object and takes all three, No takes the two unlocked ones, and
    // Cancel selects nothing and leaves the lock in place.
    const Case cases[] = {{IDYES, 3, true}, {IDNO, 2, false}, {IDCANCEL, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Restart();
        Box("a", 100, 100);
        CQELObject* locked = Box("locked", 200, 100);
        Box("c", 300, 100);
        locked->SetLock(1);
        const size_t asked = m_ui->Questions().size();
        // The answer has to be waiting before SelectObjects runs, because the question comes up
        // inside that call.
        m_ui->QueueAnswer(c.answer);
        CQELObject* selected = m_document->SelectObjects(RECT{0, 0, 0, 0}, 1, POINT{0, 0});
        ASSERT_EQ(m_ui->Questions().size(), asked + 1);
        EXPECT_NE(m_ui->Questions().back().text.Find("This selection contains locked objects."),
                  -1);
        EXPECT_EQ(locked->GetLock() == 0, c.unlocked);
        if (c.members == 0) {
            EXPECT_EQ(selected, nullptr);
            EXPECT_EQ(Current(), nullptr);
            EXPECT_EQ(m_document->GetTemporaryGroup(), nullptr);
        } else {
            ASSERT_NE(selected, nullptr);
            EXPECT_EQ(selected->GetGeometry()->GetMemberCount(), c.members);
        }
    }
}

TEST_F(SelectionTest, PageChangeDeselectsButKeepsTheLastSelectedForInclude) {
    CQELObject* a = Box("a", 100, 100);
    CQELScene* second = new CQELScene;
    second->SetSlot(0, CQELObject::GetAt(0));
    second->SetUsedCount(1);
    m_document->SetCurrentScene(m_page); // a new page makes itself current
    m_document->SelectObject(a, 1);
    // On its own page the object is already listed, so there is nothing to include. After the page
    // change the current object is gone, and the command works from the last selected one.
    EXPECT_FALSE(m_document->GetCommandState(kCmdIncludeObject).enabled);
    m_document->SetCurrentScene(second);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(m_document->GetLastSelected(), a);
    EXPECT_TRUE(m_document->GetCommandState(kCmdIncludeObject).enabled);
}

TEST_F(SelectionTest, NextPageWrapsWithABeepAndASinglePageBeepsTwice) {
    // Scene 0 plus one page. Stepping on from the only page stays there and beeps twice.
    EXPECT_EQ(CQELScene::GetCount(), 2);
    m_document->OnEditCommand(kCmdNextPage);
    EXPECT_EQ(m_frame.beeps, 2);
    EXPECT_EQ(GetCurrentScene(), m_page);
    CQELScene* second = new CQELScene;
    second->SetSlot(0, CQELObject::GetAt(0));
    second->SetUsedCount(1);
    m_document->SetCurrentScene(second);
    m_frame.beeps = 0;
    m_document->OnEditCommand(kCmdNextPage);
    EXPECT_EQ(m_frame.beeps, 1);
    EXPECT_EQ(GetCurrentScene(), GetScene(1));
    // Stepping back from the first page wraps to the last with another beep; the counter was not
    // reset, so it now reads 2.
    m_document->OnEditCommand(kCmdPreviousPage);
    EXPECT_EQ(m_frame.beeps, 2);
    EXPECT_EQ(GetCurrentScene(), second);
}

TEST_F(SelectionTest, NextAndPreviousObjectWalkThePageListAndWrap) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 100);
    CQELObject* c = Box("c", 300, 100);
    m_document->OnEditCommand(kCmdNextObject);
    EXPECT_EQ(Current(), b); // from start position 1 one on
    m_document->OnEditCommand(kCmdNextObject);
    EXPECT_EQ(Current(), c);
    // From c at position 3 the walk wraps to a at position 1, passing over the shared object in
    // slot 0. Going back from a wraps the other way, to c.
    m_document->OnEditCommand(kCmdNextObject);
    EXPECT_EQ(Current(), a);
    m_document->OnEditCommand(kCmdPreviousObject);
    EXPECT_EQ(Current(), c);
}

TEST_F(SelectionTest, ClickSelectsTheTopmostObjectAndEmptySpaceDeselects) {
    Box("under", 100, 100);
    CQELObject* over = Box("over", 110, 100);
    // The point is 5 away from the position of either box, so the stacking decides, and the box
    // added later lies on top.
    m_document->SelectObjectAtPoint(POINT{105, 100}, 0, nullptr, FALSE);
    EXPECT_EQ(Current(), over);
    m_document->SelectObjectAtPoint(POINT{500, 500}, 0, nullptr, FALSE);
    EXPECT_EQ(Current(), nullptr);
}
