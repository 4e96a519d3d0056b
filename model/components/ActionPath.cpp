// The path object of an action: the page object whose polygon a
// path-following motion travels along, or the reference object of the other
// object-bound motion kinds.
#include "model/components/QELAction.h"

#include "model/geometry/QELGeometry.h"
#include "model/geometry/polygon/Polygon.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

namespace {

// Tested with a plain &, so one axis following a path is enough.
constexpr DWORD kFollowPath = CQELAction::kFollowPathX | CQELAction::kFollowPathY;
// Any of these makes detaching the path object clear the path-bound kinds.
constexpr DWORD kPathDetachKinds = kFollowPath | 0x100;
constexpr DWORD kMotionGroupX = CQELAction::kMotionByteX;
constexpr DWORD kMotionGroupY = CQELAction::kMotionByteY;

// A path-following motion travels along a polygon only.
CQELPolygon* AsPolygon(CQELGeometry* geometry) {
    // A null geometry also gives null, so callers can pass the result of GetGeometry without
    // checking it first.
    return dynamic_cast<CQELPolygon*>(geometry);
}

// The published picture of a motion path is a plain 8-bit PNG without the
// page number in its name.
void PreparePathPolygon(CQELGeometry& polygon) {
    polygon.InitMotionCtrls(1);
    for (bool mobile : {false, true}) {
        polygon.SetMediaOption(mobile, 0);
        DWORD word = polygon.GetFormatWord(mobile);
        // The old format code has to be cleared before the new one is set, or the bits of both
        // would combine into a different code.
        word &= ~(CQELGeometry::kFormatCodeMask | CQELGeometry::kFormat32Bit);
        word |= CQELGeometry::kFormatCodePNG | CQELGeometry::kFormat8Bit;
        polygon.SetFormatWord(mobile, word);
    }
}

} // namespace

// Attaches the object or, for null, detaches the present one. A refused object leaves both the
// action and its marks unchanged, and the caller gets no result to tell. Refused are objects
// without geometry and, while an axis follows a path, those whose geometry is not a polygon.
void CQELAction::SetObject(CQELObject* object) {
    if (object == m_pathObject)
        return;
    if (object) {
        CQELGeometry* geometry = object->GetGeometry();
        if (!geometry)
            return;
        if (m_motionFlags & kFollowPath) {
            CQELPolygon* polygon = AsPolygon(geometry);
            if (!polygon)
                return;
            polygon->InitMotionCtrls(1);
        }
        m_pathObject = object;
        m_fieldMarks |= kMarkPathObject;
        return;
    }
    m_pathObject = nullptr;
    m_fieldMarks |= kMarkPathObject;
    // Without an object the path-bound kinds have nothing to refer to, so they are cleared along
    // with it.
    if (m_motionFlags & kPathDetachKinds)
        m_motionFlags &= ~kPathBoundKinds;
}

// The kind must be in the flags before EnsurePathObject runs, because that method decides from
// them whether an object is needed. It returns 0 if the attached object cannot serve as a path;
// the motion flags are then all cleared, and the group is marked even so.
int CQELAction::SetMotionX(int kind) {
    m_motionFlags = (m_motionFlags & ~kMotionByteX) | (DWORD(kind) & kMotionByteX);
    int result = EnsurePathObject();
    m_motionFlagMarks |= kMotionGroupX;
    return result;
}

int CQELAction::SetMotionY(int kind) {
    // The Y kind sits one byte above the X kind: kind 2 is moved to 0x200 before masking.
    m_motionFlags = (m_motionFlags & ~kMotionByteY) | ((DWORD(kind) << 8) & kMotionByteY);
    int result = EnsurePathObject();
    m_motionFlagMarks |= kMotionGroupY;
    return result;
}

// Brings the path object into line with the motion flags: drops it when no kind needs one, keeps a
// polygon, and creates an object when a path is to be followed but none is attached. Returns 0
// only when an attached object has no polygon.
int CQELAction::EnsurePathObject() {
    if (!(m_motionFlags & kFollowPath)) {
        if (!(m_motionFlags & kObjectBoundKinds))
            m_pathObject = nullptr;
        return 1;
    }
    if (m_pathObject) {
        if (CQELPolygon* polygon = AsPolygon(m_pathObject->GetGeometry())) {
            polygon->InitMotionCtrls(1);
            return 1;
        }
        m_pathObject = nullptr;
        // The whole flag word is cleared, so the other axis loses its kind as well.
        m_motionFlags = 0;
        return 0;
    }
    auto* polygon = new CQELPolygon;
    PreparePathPolygon(*polygon);
    CQELObject* object = new CQELObject();
    object->SetGeometry(polygon);
    m_pathObject = object;
    return 1;
}

// Counts the actions that refer to this object. The page only decides whether the object qualifies
// at all: if it is not on that page the result is 0, otherwise users are counted among all
// actions. A null page skips the test.
int CQELAction::CountObjectUsers(const CQELObject* object, CQELScene* page) {
    if (!object)
        return 0;
    if (page && !page->ContainsObject(const_cast<CQELObject*>(object), 0))
        return 0;
    int users = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CQELAction* action = GetAt(i);
        if (action && action->m_pathObject == object)
            ++users;
    }
    return users;
}

int CQELAction::CountGeometryObjectUsers(const CQELGeometry* geometry, CQELScene* page) {
    int users = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CQELAction* action = GetAt(i);
        if (!action || !action->m_pathObject)
            continue;
        if (action->m_pathObject->GetGeometry() != geometry)
            continue;
        // Different objects can carry the same geometry, so the page test is made for each
        // action's own object, not once up front as in CountObjectUsers.
        if (page && !page->ContainsObject(action->m_pathObject, 0))
            continue;
        ++users;
    }
    return users;
}

int CQELAction::DetachObject(const CQELObject* object) {
    if (!object)
        return 0;
    int changed = 0;
    for (int i = 0; i < GetCount(); ++i) {
        CQELAction* action = GetAt(i);
        if (!action || action->m_pathObject != object)
            continue;
        // The kinds are cleared while the object is still attached. With the object gone first, an
        // axis still following a path would make EnsurePathObject create a new polygon. The final
        // SetObject covers the case where other flags kept the object attached.
        action->SetMotionY(0);
        action->SetMotionX(0);
        action->SetObject(nullptr);
        ++changed;
    }
    return changed;
}
