// The current object's transform and the vertices of its geometry, for the
// editing view, the quick-edit window and the vertex editor. The transforms
// themselves are the object's; a locked object ignores them there.
#include "document/DocUndo.h"
#include "document/QELDoc.h"
#include "document/VertexEditor.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"

namespace {

// The stored current-object pointer can outlast its object, so it is looked up in the registry
// before anyone follows it. Callers get a registered object or null, and a null test is enough for
// them.
CQELObject* LiveCurrent() {
    CQELObject* current = CQELDoc::CurrentObject();
    return IsRegisteredObject(current) ? current : nullptr;
}

CQELGeometry* CurrentGeometry() {
    CQELObject* current = LiveCurrent();
    return current ? current->GetGeometry() : nullptr;
}

// The handle the last hit test found, so that a second test at the same
// place picks the next handle under it.
int g_lastHandleHit = -1;

} // namespace

// Call it after the object has changed. The quick-edit window is refreshed even when there is no
// view; only a view that answers SuppressesQuickEdit holds it back. The modified flag is set
// either way.
void CQELDoc::TransformChanged() {
    SetModifiedFlag(TRUE);
    if (m_frame && !(m_view && m_view->SuppressesQuickEdit()))
        m_frame->RefreshQuickEdit();
}

// The position is read back from the object instead of being passed in, so the editor shows where
// the handle really ended up. Without a view, a vertex editor or an object this does nothing.
void CQELDoc::ShowVertexInEditor(CQELObject* object, int index) {
    CVertexEditor* editor = m_view ? m_view->GetVertexEditor() : nullptr;
    if (!editor || !object)
        return;
    const POINT point = object->GetHandlePoint(index);
    editor->SetCurrentVertex(index, point.x, point.y);
}

// ---- Hit tests ------------------------------------------------------------------------------

int CQELDoc::HitTestCurrentHandles(POINT point, DWORD partMask, int* index) {
    // Preset, so that the early return below leaves the caller with -1 and not with an old value.
    if (index)
        *index = -1;
    CQELObject* current = LiveCurrent();
    if (!current)
        return 0;
    int handle = -1;
    const int part = current->PickTransformHandle(point, partMask, &handle);
    // This keeps the handle's index; the part goes back as the return value. Without a live
    // current object the member keeps its former value.
    m_hitHandlePart = handle;
    if (index)
        *index = handle;
    return part;
}

// Repeated tests can step between overlapping handles. If the first search gives 4 and the last
// answer was also 4, a second search runs; should it give 6, then 6 is returned and remembered,
// and should it find nothing, 4 stands.
int CQELDoc::HitTestCurrentHandle(POINT point) {
    CQELObject* current = LiveCurrent();
    if (!current)
        return -1;
    POINT probe = point;
    int hit = current->HitTestHandle(probe, nullptr, -1);
    if (hit >= 0 && hit == g_lastHandleHit) {
        // Several handles under the point: the next one after the last hit.
        POINT again = point;
        const int next = current->HitTestHandle(again, nullptr, 0);
        if (next >= 0)
            hit = next;
    }
    // A miss stores -1 here. The repeat check asks for a hit of 0 or more, so after a miss the
    // next test starts afresh.
    g_lastHandleHit = hit;
    return hit;
}

int CQELDoc::PickCurrentVertex(POINT point) {
    const int hit = HitTestCurrentHandle(point);
    // A miss makes the current vertex index -1, which deselects the vertex. With no live object
    // the index stays as it was.
    if (LiveCurrent())
        SetCurrentVertexIndex(hit);
    return hit;
}

BOOL CQELDoc::HitTestCurrentOrigin(POINT point) {
    CQELObject* current = LiveCurrent();
    return current && current->IsOnOrigin(point) ? TRUE : FALSE;
}

BOOL CQELDoc::HitTestCurrentObject(POINT point) {
    CQELObject* current = LiveCurrent();
    return current && current->ContainsPoint(point) ? TRUE : FALSE;
}

// ---- Transform setters ----------------------------------------------------------------------

void CQELDoc::SetCurrentObjectPosition(double x, double y) {
    if (CQELObject* current = LiveCurrent()) {
        // The change comes before TransformChanged, so that the refreshed quick-edit window can
        // pick up the new values.
        current->SetViewPosition(x, y);
        TransformChanged();
    }
}

void CQELDoc::MoveCurrentObjectBy(double dx, double dy) {
    if (CQELObject* current = LiveCurrent()) {
        current->MoveBy(dx, dy);
        TransformChanged();
    }
}

void CQELDoc::MoveCurrentObjectByPoint(const DoublePoint& offset) {
    if (CQELObject* current = LiveCurrent()) {
        current->MoveByPoint(offset);
        TransformChanged();
    }
}

void CQELDoc::SetCurrentObjectScale(double sx, double sy) {
    if (CQELObject* current = LiveCurrent()) {
        current->SetScale(sx, sy);
        TransformChanged();
    }
}

void CQELDoc::ScaleCurrentObjectBy(const DoublePoint& factors) {
    if (CQELObject* current = LiveCurrent()) {
        current->ScaleBy(factors);
        TransformChanged();
    }
}

void CQELDoc::SetCurrentObjectSkew(double kx, double ky) {
    if (CQELObject* current = LiveCurrent()) {
        current->SetSkew(kx, ky);
        TransformChanged();
    }
}

void CQELDoc::SetCurrentObjectRotation(double angle) {
    CQELObject* current = LiveCurrent();
    // An object that cannot rotate leaves the document unmodified, because TransformChanged is not
    // reached.
    if (!current || !current->CanRotate())
        return;
    current->SetRotation(angle);
    TransformChanged();
}

void CQELDoc::SetCurrentObjectJoint(POINT point) {
    if (CQELObject* current = LiveCurrent())
        current->SetJointFromViewPoint(double(point.x), double(point.y));
    TransformChanged();
}

// Returns 1 when there was a live object to recentre and 0 when there was none.
int CQELDoc::RecenterCurrentObject() {
    CQELObject* current = LiveCurrent();
    if (!current)
        return 0;
    current->RecenterLayoutGeometry();
    TransformChanged();
    return 1;
}

void CQELDoc::SetCurrentObjectOrigin(POINT point) {
    CQELObject* current = LiveCurrent();
    if (!current)
        return;
    // The pivot moves; the outline stays where it is on the page.
    const POINT before = current->GetCenter();
    // Both centres are needed, so the first is read before the origin changes. If the centre goes
    // from (100, 50) to (104, 47), MoveBy gets (-4, 3) and takes the shift back.
    current->SetOriginViewPoint(double(point.x), double(point.y));
    const POINT after = current->GetCenter();
    current->MoveBy(double(before.x - after.x), double(before.y - after.y));
    TransformChanged();
}

POINT CQELDoc::GetObjectOriginPoint(const CQELObject* object) {
    if (!object)
        return POINT{0, 0};
    double x = 0;
    double y = 0;
    object->GetOriginViewPoint(x, y);
    // The conversion cuts toward zero and does not round: 12.9 becomes 12 and -3.7 becomes -3.
    return POINT{int(x), int(y)};
}

POINT CQELDoc::GetObjectJointPoint(const CQELObject* object) {
    if (!object)
        return POINT{0, 0};
    double x = 0;
    double y = 0;
    object->GetJointPoint(x, y);
    return POINT{int(x), int(y)};
}

// ---- Vertices -------------------------------------------------------------------------------

POINT CQELDoc::GetCurrentVertexPoint() {
    CQELObject* current = LiveCurrent();
    return current ? current->GetHandlePoint(CurrentVertexIndex()) : POINT{0, 0};
}

int CQELDoc::MoveCurrentVertex(POINT point, int flag) {
    const int index = CurrentVertexIndex();
    if (CQELObject* current = LiveCurrent()) {
        current->MoveHandle(index, point, flag);
        ShowVertexInEditor(current, index);
    }
    return index;
}

int CQELDoc::MoveVertex(int index, POINT point, int flag) {
    // The index must be set first, because MoveCurrentVertex reads the vertex to move from it.
    SetCurrentVertexIndex(index);
    return MoveCurrentVertex(point, flag);
}

int CQELDoc::SetVertexPoint(CQELObject* object, int index, POINT point) {
    if (!IsRegisteredObject(object) || !object->GetGeometry())
        return -1;
    // The shapes' handle move answers whether it moved; the vertex is the
    // index itself.
    const int count = object->GetGeometry()->GetOutlinePointCount();
    // With 5 outline points, indices 0 to 4 pass; -1 and 5 are refused before the object is
    // touched.
    if (index < 0 || index >= count)
        return -1;
    object->MoveHandle(index, point, 0);
    const int result = index;
    // The current vertex index and the vertex editor follow the current object, so a vertex of
    // another object moves without disturbing them.
    if (object == LiveCurrent()) {
        SetCurrentVertexIndex(result);
        ShowVertexInEditor(object, result);
    }
    return result;
}

int CQELDoc::AppendVertex(CQELObject* object, POINT point) {
    if (!IsRegisteredObject(object))
        return -1;
    const int result = object->AppendVertex(point);
    SetCurrentVertexIndex(result);
    ShowVertexInEditor(object, result);
    return result;
}

int CQELDoc::InsertVertex(POINT point, int index, CQELObject* object) {
    if (!IsRegisteredObject(object))
        return -1;
    const int result = object->InsertVertex(index, point);
    // A failed insertion, or one into another object, leaves the current index alone; otherwise -1
    // could replace a usable index.
    if (object == LiveCurrent() && result >= 0) {
        SetCurrentVertexIndex(result);
        ShowVertexInEditor(object, result);
    }
    return result;
}

int CQELDoc::InsertCurveSegment(POINT point, POINT a, POINT b) {
    CQELObject* current = LiveCurrent();
    if (!current)
        return -1;
    // The current index is an input here and is then replaced by the result, so it has to be read
    // before SetCurrentVertexIndex runs.
    const int result = current->InsertCurveSegment(CurrentVertexIndex(), point, a, b);
    SetCurrentVertexIndex(result);
    ShowVertexInEditor(current, result);
    return result;
}

int CQELDoc::DeleteCurrentVertex() {
    CQELGeometry* geometry = CurrentGeometry();
    // An outline keeps at least three vertices.
    if (!geometry || geometry->GetOutlinePointCount() <= 3)
        return -1;
    int vertex = CurrentVertexIndex();
    const int before = geometry->GetOutlinePointCount();
    geometry->DeleteVertex(vertex);
    // The point count tells whether the vertex went. If it is unchanged, the answer is -1 and the
    // current index stays.
    if (geometry->GetOutlinePointCount() == before)
        return -1;
    SetCurrentVertexIndex(vertex);
    return vertex;
}

int CQELDoc::SetCurrentPathMode(int mode, BOOL nextOnly) {
    CQELGeometry* geometry = CurrentGeometry();
    if (!geometry)
        return -1;
    // A mode for the next segment alone does not move the current vertex, so the result is
    // returned directly and not stored as an index.
    if (nextOnly)
        return geometry->SetNextSegmentMode(mode);
    const int result = geometry->SetSegmentMode(mode);
    if (result >= 0)
        SetCurrentVertexIndex(result);
    return result;
}

int CQELDoc::GetCurrentPathMode() {
    CQELGeometry* geometry = CurrentGeometry();
    return geometry ? geometry->GetSegmentMode() : -1;
}
