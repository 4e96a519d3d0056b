/*
 * Keeps undo history in a fixed ring of entries and steps through it both ways. Record fills a
 * slot with an object, a kind and a snapshot; UndoOneStep and RedoOneStep move the ring's cursor
 * and have UndoRedoEntry apply the entry there. Changed entries restore object states, while added
 * and deleted entries flip the sign of their kind at each step. Page placement is only handed back
 * in CUndoResult. Entries of keeper kinds own their object, so clearing one can destroy it. Stored
 * pointers must be found in their tables before they are followed.
 */
#include "document/DocUndo.h"

#include "document/QELDoc.h"

#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/components/QELEvent.h"
#include "model/components/QELSound.h"
#include "model/content/table/Table.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/group/Group.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

#include <cstring>
#include <unordered_set>
#include <utility>

namespace {

// The selection rectangle of a changed object is grown by this much so that
// handles and outlines are redrawn too.
constexpr int kChangedAreaMargin = 10;

// The state says which slots are in use: oldest and top bound the history, current is the cursor,
// and atCurrent is true while the entry at the cursor stands applied and false once it has been
// undone.
struct UndoRing {
    CUndoEntry slots[kUndoRingSize];
    UndoRingState state;
};

// A function-local static is built on the first call, so the ring exists whenever it is first
// asked for.
UndoRing& Ring() {
    static UndoRing ring;
    return ring;
}

// The ring wraps: after slot kUndoRingSize - 1 comes 0, and PreviousSlot goes from 0 back to
// kUndoRingSize - 1.
int NextSlot(int slot) {
    return slot == kUndoRingSize - 1 ? 0 : slot + 1;
}

int PreviousSlot(int slot) {
    return slot == 0 ? kUndoRingSize - 1 : slot - 1;
}

// Pointers that a snapshot holds may outlive what they point at (a component
// cleaned up, a page deleted): they are compared with the tables' entries,
// never followed, until they are found there.
template <typename T> bool IsListed(const T* item) {
    if (!item)
        return false;
    for (int i = 0; i < T::GetCount(); ++i)
        if (T::GetAt(i) == item)
            return true;
    return false;
}

// Used when restoring, so that a reference to a component that is no longer in its table becomes
// null.
template <typename T> T* ListedOrNull(T* item) {
    return IsListed(item) ? item : nullptr;
}

bool IsListedObject(const CQELObject* object) {
    return IsRegisteredObject(object);
}

CQELObject* ListedObjectOrNull(CQELObject* object) {
    return IsListedObject(object) ? object : nullptr;
}

// The search begins at entry 0, while the page loops in CObjectDesc::Capture begin at 1.
bool IsListedPage(const CQELScene* page) {
    if (!page)
        return false;
    for (int i = 0; i < CQELScene::GetCount(); ++i)
        if (CQELScene::GetAt(i) == page)
            return true;
    return false;
}

// No text and empty text are different states. A missing text equals only a null pointer, so
// hasText false against "" gives false, while a stored "" against "" gives true.
bool SameText(bool hasText, const CString& text, const char* objectText) {
    if (!hasText || !objectText)
        return !hasText && !objectText;
    return std::strcmp(text, objectText) == 0;
}

// The values are compared exactly, with no tolerance, so even a tiny difference in one of them
// counts as a change.
bool SameBlockState(const CTransformBlock& first, const CTransformBlock& second) {
    // The fourteenth value is spare and is not compared.
    return first.pox == second.pox && first.poy == second.poy && first.scx == second.scx &&
           first.scy == second.scy && first.rot == second.rot && first.cos == second.cos &&
           first.sin == second.sin && first.orx == second.orx && first.ory == second.ory &&
           first.jtx == second.jtx && first.jty == second.jty && first.skx == second.skx &&
           first.sky == second.sky;
}

bool SameRect(const RECT& first, const RECT& second) {
    return first.left == second.left && first.top == second.top && first.right == second.right &&
           first.bottom == second.bottom;
}

// An empty rectangle adds nothing, so an area still at zero does not stretch the union to the page
// corner. For example, {0,0,0,0} and {10,10,50,40} give the second, while {10,10,50,40} and
// {30,5,60,20} give {10,5,60,40}.
RECT UnionOf(const RECT& first, const RECT& second) {
    if (first.left >= first.right || first.top >= first.bottom)
        return second;
    if (second.left >= second.right || second.top >= second.bottom)
        return first;
    return RECT{std::min(first.left, second.left), std::min(first.top, second.top),
                std::max(first.right, second.right), std::max(first.bottom, second.bottom)};
}

// Kinds whose object is off the pages at the moment, so that the next step brings it back. A
// negative kind is an entry that a step has already flipped: an added object that was undone is
// kept off just as a deleted one is.
bool IsKeptOffKind(int kind) {
    return kind == kUndoObjectDeleted || kind == kUndoGroupDeleted ||
           kind == kUndoEmptyGroupDeleted || kind == -kUndoObjectAdded;
}

// The counterpart of IsKeptOffKind: the object is on its pages, and the next step takes it off.
bool IsOnPagesKind(int kind) {
    return kind == kUndoObjectAdded || kind == kUndoGroupAdded || kind == -kUndoGroupDeleted ||
           kind == -kUndoObjectDeleted;
}

// Kinds whose object the entry keeps alive and destroys when it is cleared.
// An empty group deleted under -128 is kept like any deleted group: else it
// would stay registered, off every page, and be saved.
bool IsKeeperKind(int kind) {
    // A plain added object is not kept while it is on its page. Its entry becomes a keeper only
    // when an undo turns the kind into -kUndoObjectAdded.
    return kind == kUndoObjectDeleted || kind == kUndoGroupDeleted || kind == kUndoGroupAdded ||
           kind == -kUndoObjectAdded || kind == kUndoEmptyGroupDeleted;
}

// The kind is checked before the cast, so geometry of another kind, or null, gives null.
CQELTable* AsTable(CQELGeometry* geometry) {
    return geometry && geometry->GetKind() == CQELGeometry::kKindTable
               ? static_cast<CQELTable*>(geometry)
               : nullptr;
}

} // namespace

bool IsRegisteredObject(const CQELObject* object) {
    if (!object)
        return false;
    // A pointer may be stale, so it is looked for rather than asked. While
    // the table stands still and the question keeps coming (a command over
    // many objects), a set of the table answers; otherwise a walk does.
    constexpr int kWalksBeforeSet = 8;
    static unsigned long long tableState = ~0ULL;
    static int walks = 0;
    static std::unordered_set<const CQELObject*> live;
    const CQELRegistry<CQELObject>& table = CQELObject::Registry();
    // A change of the table makes the set worthless, so both the set and the count of walks start
    // again.
    if (table.GetChangeCount() != tableState) {
        tableState = table.GetChangeCount();
        walks = 0;
        live.clear();
    }
    // After a table change the first 8 questions are answered by a walk. The ninth fills the set,
    // and from then on a question costs one lookup until the table changes again.
    if (walks < kWalksBeforeSet) {
        ++walks;
        for (int i = 1; i < table.GetCount(); ++i)
            if (table.GetAt(i) == object)
                return true;
        return false;
    }
    if (live.empty())
        for (int i = 1; i < table.GetCount(); ++i)
            live.insert(table.GetAt(i));
    return live.count(object) != 0;
}

// ---- Snapshot -----------------------------------------------------------------

void CObjectDesc::Clear() {
    *this = CObjectDesc();
}

// Takes over the other snapshot's object state but keeps this one's page and page list. They are
// set aside first, because the assignment overwrites every field.
void CObjectDesc::CopyFrom(const CObjectDesc& other) {
    CQELScene* keptPage = page;
    CSceneObList keptPages = std::move(pages);
    *this = other;
    page = keptPage;
    pages = std::move(keptPages);
}

void CObjectDesc::CaptureFields(CQELObject* object, int kind) {
    geometry = object->GetGeometry();
    // Equals passes the object's attribute through StandInFor too. Both sides must do so, or an
    // untouched object could compare as changed.
    shading = CQELAttribute::StandInFor(object->GetAttribute());
    sound = object->GetSound();
    behaviour = object->GetEvent();
    action = object->GetAction();
    enclosing = object->GetEnclosingGroup();
    attachedTo = object->GetAttachedTo();
    follower = object->GetFollower();
    referenced = object->GetReferencedObject();
    // The cell is noted only when the enclosing geometry is a table; Restore uses it to put the
    // object back into the same cell.
    if (CQELTable* table = AsTable(enclosing))
        cellIndex = table->FindCellObject(object);

    if (IsGroup(geometry)) {
        memberCount = geometry->GetMemberCount();
        auto* group = static_cast<CQELGroup*>(geometry);
        for (int i = 0; i < memberCount; ++i) {
            CQELObject* member = group->GetMemberObject(i);
            if (!member)
                continue;
            // Members are captured by the same method, so nested groups are followed to their full
            // depth. Only fields are taken here; the members' own page and page list stay unset.
            CObjectDesc memberSnapshot;
            memberSnapshot.CaptureFields(member, kind);
            members.push_back(std::move(memberSnapshot));
        }
    }

    stateB = object->GetDesktopBlock();
    stateA = std::as_const(*object).GetMobileBlock();
    if (geometry)
        geometryBox = geometry->GetBoundRect();
    linkFlags = object->GetLinkFlags();
    linkType = object->GetLinkKind();
    linkPage = object->GetLinkPage();
    // The flag keeps a null link apart from an empty one, since both leave linkText empty. Restore
    // passes null again when the flag is false. The title works the same way.
    hasLinkText = object->GetLink() != nullptr;
    linkText = hasLinkText ? object->GetLink() : "";
    hasLinkTitle = object->GetLinkTitle() != nullptr;
    linkTitle = hasLinkTitle ? object->GetLinkTitle() : "";
    overflowFlags = object->GetCssLayoutFlags();
    initialValue = object->GetInitialValue();
    layoutFlags = object->GetPlacementFlags();
    option1 = object->GetAntiAliasing();
    option2 = object->GetReRender();
    initialState = object->GetBehaviourFlags();
    visibility = object->GetOutputFlags();
    setting1 = object->GetImageNamingFlags();
    setting2 = object->GetReservedWordB();
    textScale = object->GetTextScaleWord();
    for (int i = 0; i < CQELObject::kFrameSettingCount; ++i)
        extra[i] = object->GetFrameSetting(i);
    setting3 = object->IsDrawn();
    outlineDraw = object->IsOutlineOnly();
}

// The kind decides which pages are noted: the current page alone, each page with the group members
// found on it, or each page that contains the object. The fields are captured alike for all kinds.
// A null object leaves the snapshot cleared and gives FALSE.
BOOL CObjectDesc::Capture(CQELObject* object, int kind) {
    Clear();
    if (!object)
        return FALSE;
    page = GetCurrentScene();
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case kUndoGroupAdded:
    case kUndoEmptyGroupDeleted:
    case -1:
    case -2:
        if (page)
            pages.push_back(CSceneObRecord{page, false, {}});
        break;
    case kUndoGroupDeleted:
    case -kUndoGroupDeleted:
        if (IsGroup(object->GetGeometry())) {
            auto* group = static_cast<CQELGroup*>(object->GetGeometry());
            for (int i = 1; i < CQELScene::GetCount(); ++i) {
                CQELScene* scene = CQELScene::GetAt(i);
                // A page gets a record even if none of the members is on it; its member list is
                // then empty.
                CSceneObRecord record{scene, true, {}};
                // Nothing changes the page here: one index answers for all.
                CQELScene::QueryIndexScope index(scene);
                for (int m = 0; m < group->GetMemberCount(); ++m)
                    if (CQELObject* member = group->GetMemberObject(m);
                        member && scene->ContainsObject(member, 1))
                        record.members.push_back(member);
                pages.push_back(std::move(record));
            }
        }
        break;
    default:
        for (int i = 1; i < CQELScene::GetCount(); ++i)
            if (CQELScene* scene = CQELScene::GetAt(i); scene->ContainsObject(object, 1))
                pages.push_back(CSceneObRecord{scene, false, {}});
        break;
    }
    CaptureFields(object, kind);
    return TRUE;
}

// Tells whether restoring this snapshot would change the object's fields. Components are compared
// by pointer, and the pages the object stands on do not count.
BOOL CObjectDesc::Equals(CQELObject* object) const {
    if (!object)
        return FALSE;
    if (geometry != object->GetGeometry() ||
        shading != CQELAttribute::StandInFor(object->GetAttribute()) ||
        sound != object->GetSound() || behaviour != object->GetEvent() ||
        action != object->GetAction() || enclosing != object->GetEnclosingGroup() ||
        attachedTo != object->GetAttachedTo() || follower != object->GetFollower() ||
        referenced != object->GetReferencedObject())
        return FALSE;
    if (!SameBlockState(stateB, object->GetDesktopBlock()) ||
        !SameBlockState(stateA, std::as_const(*object).GetMobileBlock()))
        return FALSE;
    // The pointer can be followed here because the first test has shown it to be the object's
    // present geometry.
    if (geometry && !SameRect(geometry->GetBoundRect(), geometryBox))
        return FALSE;
    if (linkFlags != object->GetLinkFlags() || linkType != object->GetLinkKind() ||
        linkPage != object->GetLinkPage() || !SameText(hasLinkText, linkText, object->GetLink()) ||
        !SameText(hasLinkTitle, linkTitle, object->GetLinkTitle()))
        return FALSE;
    if (overflowFlags != object->GetCssLayoutFlags() || initialValue != object->GetInitialValue() ||
        layoutFlags != object->GetPlacementFlags() || option1 != object->GetAntiAliasing() ||
        option2 != object->GetReRender() || initialState != object->GetBehaviourFlags() ||
        visibility != object->GetOutputFlags() || setting1 != object->GetImageNamingFlags() ||
        setting2 != object->GetReservedWordB() || textScale != object->GetTextScaleWord() ||
        setting3 != object->IsDrawn() || outlineDraw != object->IsOutlineOnly())
        return FALSE;
    for (int i = 0; i < CQELObject::kFrameSettingCount; ++i)
        if (extra[i] != object->GetFrameSetting(i))
            return FALSE;
    if (IsGroup(geometry)) {
        auto* group = static_cast<CQELGroup*>(geometry);
        const int count = group->GetMemberCount();
        // The sizes must agree before members[i] is read, both to stay in range and because
        // snapshots and members are paired by index alone.
        if (count != memberCount || count != int(members.size()))
            return FALSE;
        for (int i = 0; i < count; ++i)
            if (CQELObject* member = group->GetMemberObject(i);
                member && !members[size_t(i)].Equals(member))
                return FALSE;
    }
    return TRUE;
}

// The object must not be null and must be registered; ApplyUndoState checks that, and this method
// does not. No page is touched here: the placement goes into result for the caller to act on.
BOOL CObjectDesc::Restore(CQELObject* object, CUndoResult& result) const {
    CQELGeometry* restoredGeometry = ListedOrNull(geometry);
    object->SetGeometry(restoredGeometry);
    if (restoredGeometry) {
        // The size follows from the box: left 20, right 120, top 30, bottom 80 give 100 by 50. The
        // box is set last, so the captured rectangle has the final word.
        restoredGeometry->SetSize(geometryBox.right - geometryBox.left,
                                  geometryBox.bottom - geometryBox.top);
        restoredGeometry->SetBoundRect(geometryBox);
    }
    // A component cleaned up since the snapshot is not brought back.
    object->SetAttribute(ListedOrNull(shading));
    object->SetSound(ListedOrNull(sound));
    object->SetEvent(ListedOrNull(behaviour));
    object->SetAction(ListedOrNull(action));

    CQELGeometry* restoredEnclosing = ListedOrNull(enclosing);
    CQELGeometry* present = object->GetEnclosingGroup();
    // The object leaves its present container before it enters the old one, so it is not listed in
    // two at once. If the old container is gone from the table, the object ends up in none.
    if (present != restoredEnclosing) {
        if (CQELTable* table = AsTable(present)) {
            const int cell = table->FindCellObject(object);
            if (cell >= 0)
                table->SetCell(cell, nullptr, false);
        } else if (present) {
            present->RemoveMember(object);
        }
        object->SetEnclosingGroup(nullptr);
        if (CQELTable* table = AsTable(restoredEnclosing)) {
            table->SetCell(cellIndex, object, false);
        } else if (IsGroup(restoredEnclosing)) {
            // The member list must name the object again, or the group
            // would neither draw nor save it.
            static_cast<CQELGroup*>(restoredEnclosing)->AddMember(object, true);
        }
        // Set once more after the insertion, so the back pointer is right whatever SetCell or
        // AddMember did with it.
        object->SetEnclosingGroup(restoredEnclosing);
    }

    object->SetAttachmentLinks(ListedObjectOrNull(attachedTo), ListedObjectOrNull(follower));
    object->SetReferencedObject(ListedObjectOrNull(referenced));
    // The transforms come after the change of container, so anything that change did to them is
    // overwritten with the captured values.
    object->GetDesktopBlock() = stateB;
    object->SetMobileBlock(stateA);
    object->SetLinkFlags(linkFlags);
    object->SetLinkKind(linkType);
    object->SetLinkPage(IsListedPage(linkPage) ? linkPage : nullptr);
    object->SetLink(hasLinkText ? static_cast<const char*>(linkText) : nullptr);
    object->SetLinkTitle(hasLinkTitle ? static_cast<const char*>(linkTitle) : nullptr);
    object->SetCssLayoutFlags(overflowFlags);
    object->SetInitialValue(initialValue);
    object->SetPlacementFlags(layoutFlags);
    object->SetAntiAliasing(option1);
    object->SetReRender(option2);
    object->SetBehaviourFlags(initialState);
    object->SetOutputFlags(visibility);
    object->SetImageNamingFlags(setting1);
    object->SetReservedWordB(setting2);
    object->SetTextScaleWord(textScale);
    for (int i = 0; i < CQELObject::kFrameSettingCount; ++i)
        object->SetFrameSetting(i, extra[i]);
    object->SetDrawn(setting3);
    object->SetOutlineOnly(outlineDraw);
    // The enclosing group's bounds depend on its members, so they are worked out only now, when
    // this object has its old box and transform again.
    if (IsGroup(restoredEnclosing))
        restoredEnclosing->RecalcBounds();

    result.page = page;
    result.pages = pages;

    if (!IsGroup(restoredGeometry))
        return TRUE;
    auto* group = static_cast<CQELGroup*>(restoredGeometry);
    // Member snapshots are matched by index, which means nothing if the counts differ, so the
    // members are then left alone and the answer is FALSE.
    if (group->GetMemberCount() != int(members.size()))
        return FALSE;
    for (int i = 0; i < group->GetMemberCount(); ++i) {
        if (CQELObject* member = group->GetMemberObject(i)) {
            // The members' placement is thrown away; only that of the group itself reaches the
            // caller.
            CUndoResult scratch;
            members[size_t(i)].Restore(member, scratch);
        }
    }
    return TRUE;
}

// ---- Entries --------------------------------------------------------------------

void CUndoEntry::Clear() {
    // The kept object is destroyed only by its last holder. The registry check must come before
    // CountUses, which follows the pointer. CountUndoKeepers still counts this entry, hence the
    // limit of 1 and not 0.
    if (object && IsKeeperKind(kind) && IsListedObject(object) && object->CountUses(false) == 0 &&
        CountUndoKeepers(object) <= 1) {
        CQELObject* doomed = object;
        // The slot is emptied before the delete, so a walk over the ring during destruction, such
        // as ForgetObject, no longer finds the object here.
        object = nullptr;
        kind = kUndoEmptySlot;
        doomed->SetDeleted(0);
        delete doomed;
    }
    object = nullptr;
    kind = kUndoEmptySlot;
    snapshot.Clear();
    hasAfter = false;
    after.Clear();
}

BOOL CUndoEntry::Apply(CQELObject* target, CUndoResult& result) {
    // FALSE for an object already in this state lets the stepping code pass over the entry, so one
    // undo does not seem to do nothing.
    if (snapshot.Equals(target))
        return FALSE;
    return snapshot.Restore(target, result);
}

void CUndoEntry::GetPlacement(CUndoResult& result) const {
    result.page = snapshot.page;
    result.pages = snapshot.pages;
}

// ---- Ring -------------------------------------------------------------------------

const UndoRingState& GetUndoRingState() {
    return Ring().state;
}

const CUndoEntry& GetUndoEntry(int slot) {
    return Ring().slots[slot];
}

int CountUndoKeepers(const CQELObject* object) {
    if (!object)
        return 0;
    int keepers = 0;
    for (const CUndoEntry& entry : Ring().slots)
        if (entry.object == object && IsKeeperKind(entry.kind))
            ++keepers;
    return keepers;
}

namespace {

void ForgetObject(const CQELObject* object) {
    // The document's own references go with the object too.
    if (CQELDoc* document = GetQELDocument())
        document->ForgetObjectReferences(object);
    // The fields are emptied by hand because Clear could itself delete the object. The slot stays
    // in the ring as an empty one, and stepping skips it since its object is null.
    for (CUndoEntry& entry : Ring().slots) {
        if (entry.object == object) {
            entry.object = nullptr;
            entry.kind = kUndoEmptySlot;
            entry.snapshot.Clear();
            entry.hasAfter = false;
            entry.after.Clear();
        }
    }
}

} // namespace

void InstallUndoHistoryHooks() {
    ObjectHistoryHooks hooks;
    hooks.countRefs = CountUndoKeepers;
    hooks.clearRefs = ForgetObject;
    InstallObjectHistoryHooks(hooks);
}

void ResetUndoRing() {
    UndoRing& ring = Ring();
    ring.state = UndoRingState();
    // An object kept by two entries survives the first Clear, which counts 2 keepers, and is
    // destroyed by the second, which counts 1.
    for (CUndoEntry& entry : ring.slots)
        entry.Clear();
}

void AdvanceUndoForRecord() {
    UndoRingState& state = Ring().state;
    const bool wasAtTop = state.current == state.top;
    const int oldTop = state.top;
    // Moves the cursor to the slot that the new entry will take. The caller must still clear that
    // slot, because it may hold an old entry.
    state.current = NextSlot(state.current);
    state.atCurrent = true;
    int collision = state.current;
    if (!wasAtTop)
        collision = oldTop == kUndoRingSize - 1 && state.current == 0 ? 0 : oldTop;
    // The new entry becomes the newest one, so whatever could still be redone beyond it is out of
    // reach.
    state.top = state.current;
    // When the ring is full the new slot is the oldest one, which gives way. With oldest at 0 and
    // current at the last slot, current wraps to 0 and oldest becomes 1.
    if (state.oldest == collision)
        state.oldest = NextSlot(state.oldest);
}

BOOL CanUndo() {
    const UndoRingState& state = Ring().state;
    if (state.empty)
        return FALSE;
    // Away from the oldest slot there is an earlier entry to go back to. At the oldest slot, undo
    // is possible only while that entry has not been undone.
    if (state.current != state.oldest)
        return TRUE;
    return state.atCurrent;
}

BOOL CanRedo() {
    const UndoRingState& state = Ring().state;
    if (state.empty)
        return FALSE;
    // Redo ends when the cursor is on the newest entry and that entry is applied. If it has been
    // undone, it can itself be redone.
    return !(state.current == state.top && state.atCurrent);
}

BOOL ApplyUndoState(int slot, CUndoResult& result) {
    CUndoEntry& entry = Ring().slots[slot];
    // Apply follows the pointer straight away, so an object that has gone must be caught here.
    if (!IsListedObject(entry.object))
        return FALSE;
    return entry.Apply(entry.object, result);
}

BOOL GetUndoPlacement(int slot, CUndoResult& result) {
    const CUndoEntry& entry = Ring().slots[slot];
    if (!IsListedObject(entry.object))
        return FALSE;
    entry.GetPlacement(result);
    return TRUE;
}

namespace {

// `before`, when given, is the state to record in place of the object's
// state now (an edit that began earlier).
BOOL Record(CQELObject* object, int kind, const CObjectDesc* before = nullptr) {
    UndoRing& ring = Ring();
    UndoRingState& state = ring.state;
    CUndoEntry* slot = &ring.slots[state.current];

    // Recording the same unchanged object again adds nothing and still counts as success, so
    // repeated selection does not fill the ring. A given earlier state skips this test.
    if (!before && kind == kUndoObjectChanged && !state.empty && state.atCurrent &&
        slot->kind == kUndoObjectChanged && slot->object == object && slot->snapshot.Equals(object))
        return TRUE;

    // A deletion takes the place of the unchanged object's own changed
    // entry (the one its selection made); any other entry keeps its slot,
    // or its undo, and the object it keeps, would be lost.
    const bool replaceCurrent = kind == kUndoObjectDeleted && !state.empty && state.atCurrent &&
                                slot->kind == kUndoObjectChanged && slot->object == object &&
                                slot->snapshot.Equals(object);
    if (replaceCurrent) {
        // The cursor does not move, so the deletion takes over this very slot.
        slot->Clear();
    } else if (state.empty) {
        // The first entry goes into the slot the cursor is already on; advancing would leave an
        // unused slot behind it.
        state.empty = false;
        slot->Clear();
    } else {
        AdvanceUndoForRecord();
        // The cursor has moved, so the slot is fetched again. Clearing it may destroy an object
        // that only the overwritten entry still kept.
        slot = &ring.slots[state.current];
        slot->Clear();
    }
    state.atCurrent = true;
    slot->object = object;
    slot->kind = kind;
    if (before)
        slot->snapshot = *before;
    else if (IsListedObject(object))
        slot->Capture(object);
    return TRUE;
}

} // namespace

// Starts a watch on an edit and drops any earlier one. The object is remembered only if its state
// could be captured, so RecordIfChanged has a valid state whenever it has an object.
void CUndoChangeWatch::Take(CQELObject* object) {
    m_object = nullptr;
    m_before.Clear();
    if (object && IsListedObject(object) && m_before.Capture(object, kUndoObjectChanged))
        m_object = object;
}

BOOL CUndoChangeWatch::RecordIfChanged() {
    CQELObject* object = m_object;
    // Each watch records once at most: a second call finds no object and returns FALSE.
    m_object = nullptr;
    // An object deleted meanwhile is no longer listed: nothing to record.
    if (!object || !IsListedObject(object) || m_before.Equals(object))
        return FALSE;
    // The state from Take is recorded, not the present one, so undo goes back to before the edit
    // began.
    return Record(object, kUndoObjectChanged, &m_before);
}

BOOL RecordUndoObjectChanged(CQELObject* object) {
    return object ? Record(object, kUndoObjectChanged) : FALSE;
}

BOOL RecordUndoObjectDeleted(CQELObject* object) {
    return object ? Record(object, kUndoObjectDeleted) : FALSE;
}

BOOL RecordUndoGroupDeleted(CQELObject* object) {
    if (!object)
        return FALSE;
    const CQELGeometry* geometry = object->GetGeometry();
    // An empty group has no members to look for on the pages. For its kind CObjectDesc::Capture
    // notes the current page instead.
    const bool empty = IsGroup(geometry) && geometry->GetMemberCount() == 0;
    return Record(object, empty ? kUndoEmptyGroupDeleted : kUndoGroupDeleted);
}

BOOL RecordUndoObjectAdded(CQELObject* object) {
    return object ? Record(object, kUndoObjectAdded) : FALSE;
}

BOOL RecordUndoGroupAdded(CQELObject* object) {
    return object ? Record(object, kUndoGroupAdded) : FALSE;
}

// ---- Stepping ---------------------------------------------------------------------

namespace {

enum class StepDirection { kUndo, kRedo };

// With the margin of 10, a selection of {20,30,120,80} becomes {10,20,130,90}.
RECT ChangedArea(const CQELObject* object) {
    RECT area = object->GetSelectionRect(true);
    InflateRect(&area, kChangedAreaMargin, kChangedAreaMargin);
    return area;
}

// An object-changed entry going back keeps the state it replaces, so that
// redo can bring back even the newest change; going forth it puts that
// state back (an entry never undone with a change has none: its own
// snapshot is applied, as the ring walks forth).
CQELObject* ApplyChangedEntry(int slotIndex, CUndoResult& result, StepDirection direction) {
    CUndoEntry& entry = Ring().slots[slotIndex];
    CQELObject* object = entry.object;
    // Taken before the restore, so it covers the place the object is about to leave. Areas of
    // entries that turn out to change nothing stay in the union.
    result.area = UnionOf(result.area, ChangedArea(object));
    if (direction == StepDirection::kRedo && entry.hasAfter) {
        if (entry.after.Equals(object))
            return nullptr;
        return entry.after.Restore(object, result) ? object : nullptr;
    }
    CObjectDesc present;
    // The present state must be captured before ApplyUndoState overwrites it. If the object is at
    // x 50 and the snapshot says 10, undo keeps 50 in after and restores 10, and redo brings back
    // 50.
    if (direction == StepDirection::kUndo)
        present.Capture(object, kUndoObjectChanged);
    const BOOL changed = ApplyUndoState(slotIndex, result);
    if (direction == StepDirection::kUndo) {
        // When nothing was restored, an older after state is dropped as well, so redo falls back
        // on the snapshot.
        entry.hasAfter = changed != FALSE;
        entry.after = changed ? std::move(present) : CObjectDesc();
    }
    return changed ? object : nullptr;
}

// Null tells the caller to go on to the next entry: the object has gone, the entry changes
// nothing, or its kind has no step. The kind is reported as it was before the sign is flipped.
CQELObject* UndoRedoEntry(CUndoResult& result, int& kind, StepDirection direction) {
    const int slotIndex = Ring().state.current;
    CUndoEntry& entry = Ring().slots[slotIndex];
    kind = entry.kind;
    CQELObject* object = entry.object;
    if (!IsListedObject(object))
        return nullptr;

    if (entry.kind == kUndoObjectChanged)
        return ApplyChangedEntry(slotIndex, result, direction);
    if (IsKeptOffKind(entry.kind)) {
        object->SetDeleted(0);
        object->RestoreDeletedName();
        GetUndoPlacement(slotIndex, result);
        // The flipped sign makes the next step do the opposite. A kUndoObjectDeleted entry brings
        // its object back and becomes -kUndoObjectDeleted, which IsOnPagesKind accepts, so redo
        // deletes it again.
        entry.kind = -entry.kind;
        return object;
    }
    if (IsOnPagesKind(entry.kind)) {
        // The area is taken while the object still counts as present, so that its place can be
        // redrawn.
        result.area = object->GetSelectionRect(true);
        object->SetDeleted(1);
        object->MakeDeletedName();
        GetUndoPlacement(slotIndex, result);
        entry.kind = -entry.kind;
        return object;
    }
    return nullptr;
}

} // namespace

CQELObject* UndoOneStep(CUndoResult& result, int& kind) {
    UndoRingState& state = Ring().state;
    kind = kUndoEmptySlot;
    if (state.empty)
        return nullptr;
    // With slots 0 to 2 filled and the last applied, the first undo works on slot 2 and only
    // clears atCurrent, the next two move to 1 and 0, and a fourth stops here.
    if (state.current == state.oldest) {
        if (!state.atCurrent)
            return nullptr;
        state.atCurrent = false;
    } else if (state.atCurrent) {
        state.atCurrent = false;
    } else {
        state.current = PreviousSlot(state.current);
    }
    // Entries whose object has gone, or that change nothing, are skipped.
    CQELObject* object = UndoRedoEntry(result, kind, StepDirection::kUndo);
    // The oldest entry is the last one tried. If it gives nothing either, the result is null and
    // the cursor stays there.
    while (!object && state.current != state.oldest) {
        state.current = PreviousSlot(state.current);
        object = UndoRedoEntry(result, kind, StepDirection::kUndo);
    }
    return object;
}

CQELObject* RedoOneStep(CUndoResult& result, int& kind) {
    UndoRingState& state = Ring().state;
    kind = kUndoEmptySlot;
    if (state.empty)
        return nullptr;
    // An undone entry at the cursor is redone in place; otherwise the cursor moves on one slot
    // first. A pass without a result leaves atCurrent true, so the next pass advances, and the
    // loop ends at top at the latest.
    for (;;) {
        const bool wasAtCurrent = state.atCurrent;
        state.atCurrent = true;
        if (wasAtCurrent) {
            if (state.current == state.top)
                return nullptr;
            state.current = NextSlot(state.current);
        }
        if (CQELObject* object = UndoRedoEntry(result, kind, StepDirection::kRedo))
            return object;
    }
}
