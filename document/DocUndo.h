// Undo and redo of page objects: a snapshot of one object (its components,
// links, transforms and settings, and the snapshots of its group members),
// the program-wide ring of twelve entries that the editing commands record
// into, and the steps that walk it back and forth. Pages, page settings and
// the contents of components are not recorded: a snapshot only points at
// them. Deleted objects stay alive, off every page and marked deleted, for as
// long as an entry keeps them.
#pragma once

#include "model/core/TransformBlock.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

class CQELAction;
class CQELAttribute;
class CQELEvent;
class CQELGeometry;
class CQELObject;
class CQELScene;
class CQELSound;

// Entry kinds. Kept-off kinds (8, 16, -128, -64) mean the object is now off
// the pages; 64, 128, -16 and -8 that it is on them again.
inline constexpr int kUndoEmptySlot = 0;
inline constexpr int kUndoObjectChanged = 2;
inline constexpr int kUndoObjectDeleted = 8;
inline constexpr int kUndoGroupDeleted = 16;
inline constexpr int kUndoObjectAdded = 64;
inline constexpr int kUndoGroupAdded = 128;
inline constexpr int kUndoEmptyGroupDeleted = -128;
inline constexpr int kUndoRingSize = 12;

// One page that held the object; for a deleted group, the members that lay
// on that page.
struct CSceneObRecord {
    CQELScene* page = nullptr;
    bool hasMembers = false;
    std::vector<CQELObject*> members;
};
using CSceneObList = std::vector<CSceneObRecord>;

class CObjectDesc {
public:
    void Clear();
    BOOL Capture(CQELObject* object, int kind);
    BOOL Equals(CQELObject* object) const;
    BOOL Restore(CQELObject* object, struct CUndoResult& result) const;
    // Everything but page and pages.
    void CopyFrom(const CObjectDesc& other);

    CQELScene* page = nullptr;
    CSceneObList pages;
    int cellIndex = 0;
    int memberCount = 0;
    std::vector<CObjectDesc> members;
    CQELGeometry* geometry = nullptr;
    CQELAttribute* shading = nullptr;
    CQELSound* sound = nullptr;
    CQELEvent* behaviour = nullptr;
    CQELAction* action = nullptr;
    CQELGeometry* enclosing = nullptr;
    CQELObject* attachedTo = nullptr;
    CQELObject* follower = nullptr;
    CQELObject* referenced = nullptr;
    CTransformBlock stateB;
    CTransformBlock stateA;
    RECT geometryBox = {0, 0, 0, 0};
    DWORD linkFlags = 0;
    int32_t linkType = 0;
    CQELScene* linkPage = nullptr;
    bool hasLinkText = false;
    CString linkText;
    bool hasLinkTitle = false;
    CString linkTitle;
    DWORD overflowFlags = 0;
    int32_t initialValue = 0;
    DWORD layoutFlags = 0;
    DWORD option1 = 0;
    DWORD option2 = 0;
    DWORD initialState = 0;
    DWORD visibility = 0;
    DWORD setting1 = 0;
    DWORD setting2 = 0;
    DWORD textScale = 0;
    int32_t extra[5] = {};
    DWORD setting3 = 0;
    DWORD outlineDraw = 0;

private:
    void CaptureFields(CQELObject* object, int kind);
};

// What a restore or an undo step hands to the document: the pages to put the
// object back on, the area to redraw and the page that was current.
struct CUndoResult {
    CSceneObList pages;
    RECT area = {0, 0, 0, 0};
    CQELScene* page = nullptr;
};

struct CUndoEntry {
    CQELObject* object = nullptr;
    int kind = kUndoEmptySlot;
    CObjectDesc snapshot;
    // For an object-changed entry that undo applied: the state the undo
    // replaced, which redo puts back.
    bool hasAfter = false;
    CObjectDesc after;

    // Destroys an object that only this entry kept alive.
    void Clear();
    void Capture(CQELObject* object) { snapshot.Capture(object, kind); }
    BOOL Apply(CQELObject* object, CUndoResult& result);
    void GetPlacement(CUndoResult& result) const;
};

// The ring's stepping values.
struct UndoRingState {
    int top = 0;
    int current = 0;
    int oldest = 0;
    bool empty = true;
    bool atCurrent = true;
};

void ResetUndoRing();
void AdvanceUndoForRecord();
BOOL CanUndo();
BOOL CanRedo();
BOOL ApplyUndoState(int slot, CUndoResult& result);
BOOL GetUndoPlacement(int slot, CUndoResult& result);

BOOL RecordUndoObjectChanged(CQELObject* object);
BOOL RecordUndoObjectDeleted(CQELObject* object);
BOOL RecordUndoGroupDeleted(CQELObject* object);
BOOL RecordUndoObjectAdded(CQELObject* object);
BOOL RecordUndoGroupAdded(CQELObject* object);

// An editor that changes an object over a while: the object's state when
// the edit began, recorded as one object-changed entry at its end only when
// the object changed meanwhile.
class CUndoChangeWatch {
public:
    // Keeps the object's state now (null: nothing to watch).
    void Take(CQELObject* object);
    // Records the kept state when the object differs from it; TRUE when an
    // entry was recorded. The watch is empty afterwards.
    BOOL RecordIfChanged();
    bool IsWatching() const { return m_object != nullptr; }

private:
    CQELObject* m_object = nullptr;
    CObjectDesc m_before;
};

CQELObject* UndoOneStep(CUndoResult& result, int& kind);
CQELObject* RedoOneStep(CUndoResult& result, int& kind);

// Read access for the document's enabling and for tests.
const UndoRingState& GetUndoRingState();
const CUndoEntry& GetUndoEntry(int slot);
// Entries of the kept-off kinds and of additions that name the object: the
// object stays alive for them.
int CountUndoKeepers(const CQELObject* object);
// Whether the pointer is an object of the table, found by comparing the
// table's entries (a pointer that outlived its object is never followed).
bool IsRegisteredObject(const CQELObject* object);
// Installs the ring as the model's history, so that destroyed objects leave
// it and kept objects count as used.
void InstallUndoHistoryHooks();
