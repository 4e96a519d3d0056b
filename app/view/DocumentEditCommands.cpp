/*
 * Carries out editing calls on the document's current object, which CQELDoc holds statically
 * together with the current vertex index. The document comes from a callback that is asked again
 * in each call that needs it; where it or the current object is needed and absent, queries answer
 * with null, false, 0, -1 or the point (0, 0). Edits go down to the object or its geometry.
 * Afterwards a method brings the vertex index in line, invalidates the view or marks the document
 * modified, as far as it takes care of that itself.
 */
#include "app/view/DocumentEditCommands.h"

#include "app/view/ViewCore.h"
#include "app/view/ViewSnap.h"
#include "document/DocumentWindows.h"
#include "document/QELDoc.h"
#include "document/VertexEditor.h"
#include "model/components/QELAnchor.h"
#include "model/components/QELAttribute.h"
#include "model/content/table/Table.h"
#include "model/geometry/QELGeometry.h"
#include "model/geometry/media/Import.h"
#include "model/geometry/path/Path.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

#include <utility>

namespace {

// The handle a new rectangle or ellipse is dragged by: its second corner.
inline constexpr int kDraggedCorner = 1;

// A point off every page: tracking there clears the drop highlight.
inline constexpr POINT kNowhere = {-0x3FFFFFFF, -0x3FFFFFFF};
// Link infos up to this are target window codes, not an importing geometry.
inline constexpr intptr_t kLastWindowCode = 9;

// The kind is tested first, so the cast runs only on geometry that calls itself a path. Null
// geometry, another kind and a failed cast all give null, and callers need just one test.
CQELPath* PathOf(CQELGeometry* geometry) {
    return geometry && geometry->GetKind() == CQELGeometry::kKindPath
               ? dynamic_cast<CQELPath*>(geometry)
               : nullptr;
}

} // namespace

// The core is held by reference and has to outlive this object. The document callback is stored
// rather than its result, so a project opened or closed later is seen by the next call.
CDocumentEditCommands::CDocumentEditCommands(CViewCore& core, std::function<CQELDoc*()> document,
                                             std::function<void(int)> runCommand)
    : m_core(core), m_document(std::move(document)), m_runCommand(std::move(runCommand)) {}

bool CDocumentEditCommands::HasDocument() const {
    return m_document() != nullptr;
}

CQELObject* CDocumentEditCommands::CurrentObject() const {
    return CQELDoc::CurrentObject();
}

CQELGeometry* CDocumentEditCommands::CurrentGeometry() const {
    CQELObject* current = CQELDoc::CurrentObject();
    return current ? current->GetGeometry() : nullptr;
}

int CDocumentEditCommands::HitTestCurrentHandles(POINT page, int style, int* handle) {
    CQELObject* current = CQELDoc::CurrentObject();
    *handle = 0;
    if (!current)
        return kHitNothing;
    int index = -1;
    // A negative index is reported as handle 0, which is also a real handle, so a caller has to
    // look at the returned kind before it uses the handle.
    const int kind = current->PickTransformHandle(page, DWORD(style), &index);
    *handle = index < 0 ? 0 : index;
    return kind;
}

CQELObject* CDocumentEditCommands::SelectObjectAtPoint(POINT page, int depth) {
    CQELDoc* document = m_document();
    if (!document || !GetCurrentScene())
        return nullptr;
    // Taken before the search, because a depth of -1 hands the scene the object that is current
    // now; the other non-zero depths pass null.
    CQELObject* current = CQELDoc::CurrentObject();
    // Invalidated before and after the selection, since a different object may be current
    // afterwards: the first call covers the old object's area, the second the new one's.
    m_core.InvalidateCurrentObject(true, kInvalidateImmediate);
    CQELObject* found = nullptr;
    // Depth 0 leaves both search and selection to the document. Other depths search the scene here
    // and select only on a hit, so a miss keeps the selection as it was.
    if (depth == 0) {
        found = document->SelectObjectAtPoint(page, 0, nullptr, FALSE);
    } else {
        found = GetCurrentScene()->FindObjectAt(page, depth == -1 ? 1 : 0, depth == 2 ? 1 : 0,
                                                depth == -1 ? current : nullptr);
        if (found)
            document->SelectObject(found, 0);
    }
    m_core.InvalidateCurrentObject(true, kInvalidateImmediate);
    return found;
}

CQELObject* CDocumentEditCommands::SelectObjectsInRect(const RECT& page) {
    CQELDoc* document = m_document();
    if (!document)
        return nullptr;
    CQELObject* group = document->SelectObjects(page, kCriterionInRect, POINT{0, 0});
    // A rectangle can take in several objects at once, so the whole view is repainted instead of
    // one object's area, also when no group comes back.
    m_core.RepaintAll();
    return group;
}

void CDocumentEditCommands::AddUndoRecord() {
    if (CQELDoc* document = m_document())
        document->RecordUndoCurrentObject();
}

void CDocumentEditCommands::SetModified() {
    if (CQELDoc* document = m_document())
        document->SetModifiedFlag(TRUE);
}

void CDocumentEditCommands::SetNewShapeCorners(POINT first, POINT second) {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current || !current->GetGeometry())
        return;
    // Handle 0 takes the first corner and handle 1 the second. Leaving 1 as the current vertex
    // makes a following MoveCurrentVertex drag the second corner.
    current->MoveHandle(0, first, 0);
    current->MoveHandle(kDraggedCorner, second, 0);
    CQELDoc::SetCurrentVertexIndex(kDraggedCorner);
}

void CDocumentEditCommands::MoveCurrentVertex(POINT page, bool moveNeighbours) {
    if (CQELObject* current = CQELDoc::CurrentObject()) {
        current->MoveHandle(CQELDoc::CurrentVertexIndex(), page, moveNeighbours ? 1 : 0);
        ShowVertexInEditor(current, CQELDoc::CurrentVertexIndex());
    }
}

void CDocumentEditCommands::ShowVertexInEditor(CQELObject* object, int index) const {
    // The callback itself is tested here, as calling an empty std::function throws. Each further
    // step down to the editor may give null and then ends the call.
    CQELDoc* document = m_document ? m_document() : nullptr;
    CDocumentView* view = document ? document->GetView() : nullptr;
    CVertexEditor* editor = view ? view->GetVertexEditor() : nullptr;
    // An editor open on another object is left alone, since the index would name a vertex of the
    // wrong shape there.
    if (!editor || editor->GetObject() != object)
        return;
    const POINT point = object->GetHandlePoint(index);
    editor->SetCurrentVertex(index, point.x, point.y);
}

void CDocumentEditCommands::CenterOrigin() {
    if (CQELObject* current = CQELDoc::CurrentObject())
        current->CenterOrigin();
}

void CDocumentEditCommands::RecenterLayoutGeometry() {
    if (CQELObject* current = CQELDoc::CurrentObject())
        current->RecenterLayoutGeometry();
}

bool CDocumentEditCommands::AskGeometrySize(int& width, int& height) {
    return askSize ? askSize(width, height) : true;
}

void CDocumentEditCommands::SetGeometrySizeAt(int width, int height, POINT topLeft) {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current || !current->GetGeometry())
        return;
    // Sizing and recentring have to come before the bounds are read, because the final move is the
    // difference between the wanted corner and where these steps left it. With topLeft (100, 50)
    // and bounds starting at (80, 60) the object moves by (20, -10).
    current->SetGeometrySize(width, height);
    current->RecenterLayoutGeometry();
    const RECT bounds = current->GetBoundRect();
    current->MoveBy(double(topLeft.x - bounds.left), double(topLeft.y - bounds.top));
    SetModified();
}

void CDocumentEditCommands::DeleteCurrentObject() {
    CQELDoc* document = m_document();
    CQELObject* current = CQELDoc::CurrentObject();
    if (!document || !current)
        return;
    // The shape the user was still making goes as an abandoned one: no
    // delete question and nothing to bring back.
    m_core.InvalidateCurrentObject(true, kInvalidateImmediate);
    current->SetUnderConstruction(1);
    document->CancelNewObject();
}

void CDocumentEditCommands::RunCommand(int command) {
    if (m_runCommand)
        m_runCommand(command);
}

// ---- Paths --------------------------------------------------------------------------

int CDocumentEditCommands::VertexCount() const {
    const CQELGeometry* geometry = CurrentGeometry();
    return geometry ? geometry->GetHandleCount() : 0;
}

int CDocumentEditCommands::CurrentVertex() const {
    return CQELDoc::CurrentVertexIndex();
}

int CDocumentEditCommands::PickVertex(POINT page) {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current)
        return -1;
    // The returned value is used only to detect failure; the new vertex is taken to be the last
    // handle. With 4 handles after the append, index 3 becomes current and is returned.
    const int added = current->AppendVertex(page);
    if (added < 0)
        return -1;
    const int last = VertexCount() - 1;
    CQELDoc::SetCurrentVertexIndex(last);
    return last;
}

void CDocumentEditCommands::MoveVertex(int index, POINT page) {
    if (CQELObject* current = CQELDoc::CurrentObject())
        current->MoveHandle(index, page, 0);
}

int CDocumentEditCommands::DeleteCurrentVertex() {
    CQELGeometry* geometry = CurrentGeometry();
    if (!geometry)
        return -1;
    // Success is judged by the handle count: if it is the same after the call, nothing was
    // removed, the current vertex stays and the caller gets -1.
    const int before = geometry->GetHandleCount();
    int index = CQELDoc::CurrentVertexIndex();
    geometry->DeleteVertex(index);
    if (geometry->GetHandleCount() == before)
        return -1;
    CQELDoc::SetCurrentVertexIndex(index);
    return index;
}

bool CDocumentEditCommands::IsNearVertex(int index, POINT page, int tolerance) const {
    CQELObject* current = CQELDoc::CurrentObject();
    return current && current->IsNearVertex(index, page, tolerance) != 0;
}

bool CDocumentEditCommands::IsPath() const {
    return PathOf(CurrentGeometry()) != nullptr;
}

bool CDocumentEditCommands::EndsInCurveControls() const {
    const CQELPath* path = PathOf(CurrentGeometry());
    if (!path || path->GetPointCount() < 3)
        return false;
    // Looks at the two points before the end point: with 4 points last is 3, and points 2 and 1
    // must both be controls. With fewer than 3 points last - 2 would fall below 0, hence the test
    // above.
    const int last = path->GetPointCount() - 1;
    return path->GetFlag(last - 1) == CQELPath::kFlagControl &&
           path->GetFlag(last - 2) == CQELPath::kFlagControl;
}

int CDocumentEditCommands::PrunePath() {
    CQELPath* path = PathOf(CurrentGeometry());
    if (!path)
        return VertexCount();
    // Finishing can leave fewer points, so a current index past the new end is pulled back: 5
    // points left and index 6 give 4, and no points left give 0. An index still in range is kept.
    const int left = path->FinishDrawing();
    if (CQELDoc::CurrentVertexIndex() >= left)
        CQELDoc::SetCurrentVertexIndex(left > 0 ? left - 1 : 0);
    return left;
}

void CDocumentEditCommands::SetPathOpen(bool open, Fill fill) {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current || !current->GetGeometry())
        return;
    current->GetGeometry()->SetOpen(open ? TRUE : FALSE);
    // Fill::None removes the attribute and Fill::Current takes over the document's shading; any
    // other value leaves the attribute as it is.
    if (fill == Fill::None) {
        current->SetAttribute(nullptr);
    } else if (fill == Fill::Current) {
        CQELDoc* document = m_document();
        CQELAttribute* shading = document ? document->GetCurrentShading() : nullptr;
        // The object gets a new attribute built from the shading, not the document's own one. No
        // shading, or the attribute at index 0, passes null just as Fill::None does.
        current->SetAttribute(
            shading && shading != CQELAttribute::GetAt(0) ? new CQELAttribute(shading) : nullptr);
    }
    SetModified();
}

int CDocumentEditCommands::GetPathMode() const {
    const CQELGeometry* geometry = CurrentGeometry();
    if (!geometry)
        return -1;
    // A polygon is reported as made of lines without being asked for its segment mode.
    if (geometry->GetKind() == CQELGeometry::kKindPolygon)
        return CQELPath::kFlagLine;
    return geometry->GetSegmentMode();
}

void CDocumentEditCommands::SetPathMode(int mode) {
    CQELGeometry* geometry = CurrentGeometry();
    if (!geometry)
        return;
    // The geometry may answer with a vertex that is to become current; a negative answer leaves
    // the current vertex alone.
    const int vertex = geometry->SetSegmentMode(mode);
    if (vertex >= 0)
        CQELDoc::SetCurrentVertexIndex(vertex);
}

void CDocumentEditCommands::ClearNewMark() {
    if (CQELObject* current = CQELDoc::CurrentObject())
        current->SetUnderConstruction(0);
}

// ---- Vertex editing -------------------------------------------------------------------

int CDocumentEditCommands::PickHandleVertex(POINT page) {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current || !current->GetGeometry())
        return -1;
    POINT point = page;
    int kind = -1;
    // On a miss the index is negative; the current vertex and the open editor then stay as they
    // were, and the caller gets the negative index itself.
    const int index = current->HitTestHandle(point, &kind, -1);
    if (index >= 0) {
        CQELDoc::SetCurrentVertexIndex(index);
        ShowVertexInEditor(current, index);
    }
    return index;
}

bool CDocumentEditCommands::IsOnOrigin(POINT page) const {
    CQELObject* current = CQELDoc::CurrentObject();
    return current && current->IsOnOrigin(page);
}

bool CDocumentEditCommands::IsOnObject(POINT page) const {
    CQELObject* current = CQELDoc::CurrentObject();
    return current && current->ContainsPoint(page);
}

void CDocumentEditCommands::SetOrigin(POINT page) {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current)
        return;
    // The pivot moves; the object is moved back by what that shifted it,
    // so that its outline stays where it was.
    const POINT before = current->GetCenter();
    current->SetOriginViewPoint(double(page.x), double(page.y));
    const POINT after = current->GetCenter();
    // If the center goes from (100, 100) to (110, 95), the object is moved by (-10, 5).
    current->MoveBy(double(before.x - after.x), double(before.y - after.y));
    SetModified();
}

void CDocumentEditCommands::SetJoint(POINT page) {
    if (CQELObject* current = CQELDoc::CurrentObject())
        current->SetJointFromViewPoint(double(page.x), double(page.y));
    SetModified();
}

POINT CDocumentEditCommands::GetCurrentVertexPoint() const {
    CQELObject* current = CQELDoc::CurrentObject();
    return current ? current->GetHandlePoint(CQELDoc::CurrentVertexIndex()) : POINT{0, 0};
}

POINT CDocumentEditCommands::GetOriginPoint() const {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current)
        return POINT{0, 0};
    double x = 0;
    double y = 0;
    current->GetOriginViewPoint(x, y);
    // The conversion cuts the fraction off towards zero: 12.9 gives 12 and -3.7 gives -3.
    // GetJointPoint does the same.
    return POINT{LONG(x), LONG(y)};
}

POINT CDocumentEditCommands::GetJointPoint() const {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current)
        return POINT{0, 0};
    double x = 0;
    double y = 0;
    current->GetJointPoint(x, y);
    return POINT{LONG(x), LONG(y)};
}

void CDocumentEditCommands::InsertVertexAt(POINT page) {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current)
        return;
    // The inserted vertex becomes the current one, so a further insert starts from it; a negative
    // index keeps the old current vertex.
    const int index = current->InsertVertex(CQELDoc::CurrentVertexIndex(), page);
    if (index >= 0)
        CQELDoc::SetCurrentVertexIndex(index);
    SetModified();
}

void CDocumentEditCommands::InsertCurveAt(POINT first, POINT second, POINT third) {
    CQELObject* current = CQELDoc::CurrentObject();
    if (!current)
        return;
    // The three points go in with one call that starts from the current vertex, and the index it
    // returns becomes current unless it is negative.
    const int index =
        current->InsertCurveSegment(CQELDoc::CurrentVertexIndex(), first, second, third);
    if (index >= 0)
        CQELDoc::SetCurrentVertexIndex(index);
    SetModified();
}

// ---- Tables, drops and page links ---------------------------------------------

void CDocumentEditCommands::SelectObject(CQELObject* object) {
    CQELDoc* document = m_document();
    if (!document || !object)
        return;
    // The area is invalidated on both sides of the change, for the object that loses the selection
    // and for the one that gets it.
    m_core.InvalidateCurrentObject(true, kInvalidateImmediate);
    document->SelectObject(object, 1);
    m_core.InvalidateCurrentObject(true, kInvalidateImmediate);
}

void CDocumentEditCommands::TrackDropTarget(POINT page, CQELObject* dragged) {
    CQELDoc* document = m_document();
    if (!document)
        return;
    // A null dragged object ends the tracking: the off-page point is used whatever page says.
    document->TrackTableUnderPoint(dragged ? page : kNowhere, 0, dragged);
    // A locked table takes nothing and shows no cell for it.
    CQELObject* target = document->GetDropTargetTable();
    // The lock can be tested only now, because the first tracking call is what finds the table;
    // the second call then takes its highlight away again.
    if (target && target->GetLock())
        document->TrackTableUnderPoint(kNowhere, 0, dragged);
}

CQELObject* CDocumentEditCommands::AttachToObjectAt(POINT page, CQELObject* object) {
    CQELDoc* document = m_document();
    if (!document || !object)
        return nullptr;
    // An object taken out of a cell leaves it when it goes into another
    // one, so that no two cells hold it.
    CQELGeometry* holder = object->GetEnclosingGroup();
    // The kind check is what makes the static_cast valid. An object that is in no table leaves
    // from null and fromCell at kNoCell.
    CQELTable* from = holder && holder->GetKind() == CQELGeometry::kKindTable
                          ? static_cast<CQELTable*>(holder)
                          : nullptr;
    // The old cell is looked up before the drop, because afterwards the object may already belong
    // to its new holder.
    const int fromCell = from ? from->FindCellObject(object) : CQELTable::kNoCell;
    int cell = CQELTable::kNoCell;
    CQELObject* target = document->DropObjectIntoTableCell(page, 0, object, &cell);
    if (!target) {
        // A failed drop still has to clear the highlight left by the tracking during the drag.
        document->TrackTableUnderPoint(kNowhere, 0, object);
        return nullptr;
    }
    // An object dropped back into its own cell must stay there, so the clearing is skipped. The
    // old cell is also left alone when it no longer holds this object after the drop.
    const bool sameCell = target->GetGeometry() == from && cell == fromCell;
    if (fromCell >= 0 && !sameCell && from->GetCellObjectAt(fromCell) == object)
        from->SetCell(fromCell, nullptr, true);
    document->SetModifiedFlag(TRUE);
    return target;
}

CQELScene* CDocumentEditCommands::FindLinkAt(POINT page, CQELObject** media) const {
    if (media)
        *media = nullptr;
    CQELScene* scene = GetCurrentScene();
    if (!m_document() || !scene)
        return nullptr;
    // Holds either a window code up to 9 or the address of a geometry, so it is read as a pointer
    // only above that limit, and only when the caller asked for the media object.
    intptr_t info = 0;
    CQELAnchor* anchor = scene->FindLinkTargetAt(page, info);
    CQELScene* target = anchor ? anchor->GetPage() : nullptr;
    if (!target || !media || info <= kLastWindowCode)
        return target;
    // The link lies inside an embedded page: the object whose geometry
    // embeds it is the media object.
    const auto* geometry = reinterpret_cast<const CQELGeometry*>(info);
    // Position 0 is left out of the search. The lookup gets a copy of the counter, so the loop
    // advances by one whatever the call does to its argument, and the first match ends it.
    for (int position = 1; position < scene->GetUsedCount(); ++position) {
        int at = position;
        CQELObject* object = scene->GetObjectAt(at);
        // The address is compared with the geometry of a listed object before GetKind is called
        // through it, so a value that matches none is never followed.
        if (object && object->GetGeometry() == geometry &&
            geometry->GetKind() == CQELGeometry::kKindMedia) {
            *media = object;
            break;
        }
    }
    return target;
}

void CDocumentEditCommands::GoToPage(CQELScene* page) {
    CQELDoc* document = m_document();
    if (!document || !page)
        return;
    // The selection is dropped before the scene changes, so that no object of the page being left
    // stays current.
    document->SelectObject(nullptr, 0);
    document->SetCurrentScene(page);
    m_core.RepaintAll();
}

void CDocumentEditCommands::SetMediaTargetPage(CQELObject* media, CQELScene* page) {
    CQELDoc* document = m_document();
    // The cast gives null for geometry other than an import, and the call then changes nothing.
    auto* import = media ? dynamic_cast<CQELImport*>(media->GetGeometry()) : nullptr;
    if (!document || !import || !page)
        return;
    import->SetTargetPage(page);
    document->SetModifiedFlag(TRUE);
    // Every object showing this geometry shows the new page.
    m_core.InvalidateObjectsWithGeometry(import);
}
