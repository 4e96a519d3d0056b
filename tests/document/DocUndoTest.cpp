/*
 * Tests undo and redo of object changes over a ring of recorded entries. The fixture sends both
 * through the document's edit handlers, while Edit records an object and then moves it, so an
 * object's X tells which state has come back. Later tests turn to what an entry must keep alive or
 * leave out: deleted objects, emptied groups, and objects or shadings destroyed in the meantime.
 */
#include "document/EditTestSupport.h"

namespace {

struct UndoFixture : EditTest {
    void Undo() { m_document->OnEditUndo(); }
    void Redo() { m_document->OnEditRedo(); }
    bool CanUndoNow() { return m_document->GetCommandState(kCmdUndo).enabled != FALSE; }
    bool CanRedoNow() { return m_document->GetCommandState(kCmdRedo).enabled != FALSE; }
    void Edit(CQELObject* object, double dx) {
        // The record must come before the move, because undo goes back to the state held at the
        // time of recording. Recorded afterwards, the entry would hold the moved position.
        RecordUndoObjectChanged(object);
        object->MoveBy(dx, 0);
    }
};

} // namespace

TEST_F(UndoFixture, TwoEditsUndoneAndRedoneKeepTheLastEdit) {
    CQELObject* box = Box("box", 100, 100);
    const double start = X(box);
    Edit(box, 10);
    Edit(box, 20);
    // Edit has recorded only start and start + 10. The position start + 30 came after the last
    // record, so it has to be stored on the way back, or the second redo could not reach it.
    Undo();
    Undo();
    EXPECT_EQ(X(box), start);
    Redo();
    EXPECT_EQ(X(box), start + 10);
    // The newest edit is kept for redo too; then there is nothing left.
    Redo();
    EXPECT_EQ(X(box), start + 30);
    EXPECT_FALSE(CanRedoNow());
    Redo();
    EXPECT_EQ(X(box), start + 30);
    // And undo still walks back from there.
    Undo();
    EXPECT_EQ(X(box), start + 10);
}

TEST_F(UndoFixture, UndoThenRedoOfTheOnlyEditGivesItBack) {
    CQELObject* box = Box("box", 100, 100);
    Edit(box, 15);
    Undo();
    EXPECT_EQ(X(box), 100);
    EXPECT_TRUE(CanRedoNow());
    Redo();
    EXPECT_EQ(X(box), 115);
    EXPECT_FALSE(CanRedoNow());
}

TEST_F(UndoFixture, RecordingAnUnchangedObjectTwiceMakesOneEntry) {
    CQELObject* box = Box("box", 100, 100);
    RecordUndoObjectChanged(box);
    // Taken after the first record, so the comparison concerns the second one alone. A second
    // entry would cost the user an undo step that changes nothing.
    const UndoRingState before = GetUndoRingState();
    RecordUndoObjectChanged(box);
    EXPECT_EQ(GetUndoRingState().current, before.current);
    EXPECT_EQ(GetUndoRingState().top, before.top);
}

TEST_F(UndoFixture, ThirteenChangesDropTheFirstAndLeaveTwelveUndoSteps) {
    CQELObject* box = Box("box", 0, 100);
    for (int i = 0; i < 13; ++i)
        Edit(box, 1);
    EXPECT_EQ(X(box), 13);
    int steps = 0;
    // The limit of 20 ends the loop even if undo stays enabled; the count below then fails instead
    // of the test hanging.
    while (CanUndoNow() && steps < 20) {
        Undo();
        ++steps;
    }
    EXPECT_EQ(steps, 12);
    // The thirteen records held X from 0 to 12. The one for 0 has been dropped, so twelve steps
    // back end at 1.
    EXPECT_EQ(X(box), 1);
}

TEST_F(UndoFixture, DeletedObjectComesBackOnEveryPageWithItsNameAndGoesAgainOnRedo) {
    CQELScene* second = new CQELScene;
    // Slot 0 takes object 0 and the used count of 1 covers it, so the objects added later start at
    // position 1.
    second->SetSlot(0, CQELObject::GetAt(0));
    second->SetUsedCount(1);
    CQELObject* box = Box("shared", 100, 100);
    second->AddObject(box);
    m_document->SelectObject(box, 1);
    m_ui->QueueAnswer(IDOK);
    m_document->DeleteCurrentObject(FALSE);
    EXPECT_FALSE(Listed(box));
    EXPECT_FALSE(Listed(box, second));
    EXPECT_TRUE(box->IsDeleted());
    // While deleted, the object does not hold on to its name: a lookup finds nothing, and undo has
    // to give the name back.
    EXPECT_STRNE(box->GetName(), "shared");
    EXPECT_EQ(FindObjectByName("shared"), nullptr);

    Undo();
    EXPECT_TRUE(Listed(box));
    EXPECT_TRUE(Listed(box, second));
    EXPECT_FALSE(box->IsDeleted());
    EXPECT_STREQ(box->GetName(), "shared");

    Redo();
    EXPECT_FALSE(Listed(box));
    EXPECT_FALSE(Listed(box, second));
    EXPECT_TRUE(box->IsDeleted());
}

TEST_F(UndoFixture, NewRecordAfterUndoGivesUpTheRedoEntries) {
    CQELObject* box = Box("box", 100, 100);
    Edit(box, 10);
    Edit(box, 10);
    Undo();
    Undo();
    // Both undos put the box back at 100, so this move gives 105. Redo must then do nothing; an
    // old entry would move the box to 110.
    Edit(box, 5);
    EXPECT_FALSE(CanRedoNow());
    Redo();
    EXPECT_EQ(X(box), 105);
}

TEST_F(UndoFixture, EntryOfADestroyedObjectIsSkippedBothWays) {
    CQELObject* gone = Box("gone", 100, 100);
    CQELObject* kept = Box("kept", 200, 100);
    Edit(kept, 10);
    Edit(gone, 10);
    // The page lists the object by pointer, so it is taken off before it is deleted.
    m_page->RemoveObject(gone);
    delete gone;
    // The newest entry belongs to the destroyed object. One undo passes over it and takes the
    // other box from 210 back to 200.
    Undo();
    EXPECT_EQ(X(kept), 200);
    Redo();
    EXPECT_EQ(X(kept), 210);
}

// The table of the ring's kinds: what undo and redo do to the object's pages
// and marks.
TEST_F(UndoFixture, AddedObjectLeavesThePageOnUndoAndComesBackOnRedo) {
    CQELObject* box = Box("pasted", 100, 100);
    // Selecting with 5 as the second argument is what puts the added entry on the ring, as the
    // check below shows.
    m_document->SelectObject(box, 5);
    EXPECT_EQ(GetUndoEntry(GetUndoRingState().current).kind, kUndoObjectAdded);
    Undo();
    EXPECT_FALSE(Listed(box));
    EXPECT_TRUE(box->IsDeleted());
    EXPECT_EQ(Current(), nullptr);
    Redo();
    EXPECT_TRUE(Listed(box));
    EXPECT_FALSE(box->IsDeleted());
}

TEST_F(UndoFixture, KeptObjectIsDestroyedWhenItsEntryLeavesTheRing) {
    CQELObject* box = Box("doomed", 100, 100);
    m_document->SelectObject(box, 1);
    m_ui->QueueAnswer(IDOK);
    m_document->DeleteCurrentObject(FALSE);
    ASSERT_TRUE(IsRegisteredObject(box));
    CQELObject* other = Box("other", 300, 100);
    // One edit more than the ring's size pushes the deletion's entry out, and the object it kept
    // goes with it. After this the pointer serves only for the registry lookup.
    for (int i = 0; i < kUndoRingSize + 1; ++i)
        Edit(other, 1);
    EXPECT_FALSE(IsRegisteredObject(box));
}

TEST_F(UndoFixture, EmptyTemporaryGroupIsDestroyedWithItsEntry) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 300, 100);
    m_document->SelectObject(a, 1);
    m_document->ToggleObjectInSelection(POINT{300, 100});
    CQELObject* group = m_document->GetTemporaryGroup();
    ASSERT_NE(group, nullptr);
    // Selecting another object releases the group: it is kept, empty.
    m_document->SelectObject(b, 1);
    EXPECT_EQ(m_document->GetTemporaryGroup(), nullptr);
    ASSERT_TRUE(IsRegisteredObject(group));
    EXPECT_TRUE(group->IsDeleted());
    // At least one undo entry still refers to the emptied group, which is why it remains
    // registered after its release.
    EXPECT_GE(CountUndoKeepers(group), 1);
    for (int i = 0; i < kUndoRingSize + 1; ++i)
        Edit(b, 1);
    EXPECT_FALSE(IsRegisteredObject(group));
}

TEST_F(UndoFixture, RestoreIntoAnotherGroupListsTheObjectAsItsMember) {
    CQELObject* a = Box("a", 100, 100);
    CQELObject* b = Box("b", 200, 100);
    CQELObject* group = Group("g", {a, b});
    CQELGeometry* geometry = group->GetGeometry();
    // Recorded while still a member, so the entry knows the group. Undo must restore both sides:
    // the object's enclosing group and the group's member list, from 1 back to 2.
    RecordUndoObjectChanged(a);
    geometry->RemoveMember(a);
    ASSERT_EQ(geometry->GetMemberCount(), 1);
    Undo();
    EXPECT_EQ(a->GetEnclosingGroup(), geometry);
    EXPECT_EQ(geometry->GetMemberCount(), 2);
}

TEST_F(UndoFixture, ComponentCleanedUpMeanwhileIsNotRestored) {
    CQELObject* box = Box("box", 100, 100);
    auto* shading = new CQELAttribute;
    box->SetAttribute(shading);
    RecordUndoObjectChanged(box);
    // Detached before it is deleted, so the box does not point to freed memory. The undo entry was
    // made while the shading was attached, and undo must restore the position without it.
    box->SetAttribute(nullptr);
    delete shading;
    box->MoveBy(5, 0);
    Undo();
    EXPECT_EQ(X(box), 100);
    EXPECT_NE(box->GetAttribute(), shading);
}

TEST_F(UndoFixture, ResetEmptiesTheRing) {
    CQELObject* box = Box("box", 100, 100);
    Edit(box, 1);
    EXPECT_TRUE(CanUndoNow());
    m_document->OnFileNew();
    EXPECT_FALSE(CanUndoNow());
    EXPECT_FALSE(CanRedoNow());
}
