/*
 * Turns the view's mouse, timer, menu and key events into selection, dragging, shape drawing and
 * vertex editing. The handlers branch on m_mode, and SetEditMode sets up capture, handle mask,
 * feedback and status text for the mode it enters. A press picks an object, handle or vertex and
 * enters a dragging mode, moves apply the change, and the release records it and goes back to the
 * base tool or a vertex mode. The press leaves its point, the hit kind and a drag snapshot in
 * members that the later events read, so the order down, move, up matters. Document changes go
 * through CEditCommands, window effects through the host.
 */
#include "app/view/EditModes.h"
#include "document/EditCommands.h"

#include "app/view/ViewCore.h"
#include "model/content/table/Table.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <cstdlib>
#include <utility>

namespace {

inline constexpr int kGeometryImage = 8;
inline constexpr int kGeometryTable = 256;
inline constexpr DWORD kMaskVertexLocked = 0x400;
inline constexpr DWORD kMaskVertexImage = 0x40;
inline constexpr DWORD kMaskVertexTable = 0x31;
inline constexpr DWORD kMaskVertexOther = 0x39;
inline constexpr DWORD kMaskPointModes = 0x38;
inline constexpr DWORD kMaskDrag = 0x28;
inline constexpr DWORD kMaskCreate = 0x20;
// LeftDownVertex tests these two bits. Of the masks VertexMask returns, 0x39 holds both, 0x31 the
// vertex bit without the origin bit, and 0x40 and 0x400 neither, so a table offers its vertices
// but not its origin, and an image offers neither.
inline constexpr DWORD kMaskVertexMarkers = 0x1;
inline constexpr DWORD kMaskOriginMarker = 0x8;
inline constexpr DWORD kMaskDrawingVertex = 0x10;
// The distance within which a click closes a shape on its first vertex.
inline constexpr int kCloseTolerance = 4;
// Freehand spline drawing adds vertices in threes.
inline constexpr int kSplineGroup = 3;

// A range test: it depends on the numeric order of the mode constants, so a mode inserted between
// these two becomes a select mode too.
bool IsSelectMode(int mode) {
    return mode >= kModeBaseTool && mode <= kModeObjectEdit;
}

bool IsVertexMode(int mode) {
    return mode >= kModeVertices && mode <= kModeVerticesAfterAttach;
}

bool IsPathMode(int mode) {
    return mode == kModeNewPolygon || mode == kModeNewCurve;
}

// The modes whose button-down and move points go to the grid.
bool SnapsPoints(int mode) {
    // The ranges here also rest on the order of the constants. OnMouseMove snaps in these modes
    // even with the button up, so the point shown while hovering is the one a press will use.
    return mode == kModeMovePoint || mode == kModeMoveOrigin ||
           (mode >= kModeDragNewShape && mode <= kModeNewPolygon) || mode == kModeNewCurve;
}

bool IsCrossMode(int mode) {
    return (mode >= kModeMovePoint && mode <= kModeNewPolygon) || mode == kModeNewCurve;
}

// The lock is tested before the geometry kind, so a locked image or table gets the locked mask. No
// object, or one without geometry, falls through to the last mask.
DWORD VertexMask(const CQELObject* object) {
    if (object && object->GetLock())
        return kMaskVertexLocked;
    const CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    if (geometry && geometry->GetKind() == kGeometryImage)
        return kMaskVertexImage;
    if (geometry && geometry->GetKind() == kGeometryTable)
        return kMaskVertexTable;
    return kMaskVertexOther;
}

// The kind is checked before the static_cast, which is what makes the cast valid. A null object or
// missing geometry gives null, so callers can pass the current object untested.
CQELTable* TableOf(const CQELObject* object) {
    CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    return geometry && geometry->GetKind() == kGeometryTable ? static_cast<CQELTable*>(geometry)
                                                             : nullptr;
}

// The table that holds the object in one of its cells, or null.
CQELTable* EnclosingTable(const CQELObject* object) {
    // Looks at the group that holds the object, where TableOf looks at the object's own geometry.
    // A table nested in another table's cell therefore answers to both.
    CQELGeometry* holder = object ? object->GetEnclosingGroup() : nullptr;
    return holder && holder->GetKind() == kGeometryTable ? static_cast<CQELTable*>(holder)
                                                         : nullptr;
}

bool IsMedia(const CQELObject* object) {
    const CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    return geometry && geometry->GetKind() == CQELGeometry::kKindMedia;
}

// The test is a square, not a circle, and its edge counts as near: with a tolerance of 4, offsets
// (4, 4) pass and (5, 0) fail.
bool Near(POINT a, POINT b, int tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

bool Same(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

CEditModes::CEditModes(CViewCore& core, CEditCommands& commands, CEditModeHost& host)
    : m_core(core), m_commands(commands), m_host(host), m_band(core) {}

// ---- Modes ------------------------------------------------------------------

int CEditModes::SetEditMode(int mode) {
    const int old = m_mode;
    // Read before m_mode changes, because GetCursor derives its answer from m_mode; drawing mode
    // needs the cursor of the mode being left.
    const int cursorBefore = GetCursor();
    if (mode != kModeNewCurve && mode != kModeDrawing && mode != kModeRestore)
        m_host.ClosePathPalette();
    // The order of these two tests matters: the attach-return mode becomes the base-tool request,
    // which the next test then resolves to the tool stored in m_baseTool. Past this point `mode`
    // is the mode really entered.
    if (mode == kModeAttachReturn)
        mode = kModeBaseTool;
    if (mode == kModeBaseTool)
        mode = m_baseTool;
    m_mode = mode;
    m_core.SetEditMode(mode);
    CString status;
    switch (mode) {
    case kModePageLayout:
    case kModeObjectEdit:
        EnterSelectMode(mode);
        status = "Select Object";
        break;
    case kModeZoom:
        // Entering zoom from an unzoomed view starts at factor 1; a view that is zoomed already
        // keeps its scale.
        if (!m_core.IsZoomed()) {
            m_core.SetZoomFactor(1.0);
            m_core.SetScale(1.0);
        }
        status = "Zoom Page";
        break;
    case kModeVertices:
        // Makes vertex editing the tool that a later kModeBaseTool request returns to. The two
        // modes below skip this, so they leave the base tool as it was.
        m_baseTool = mode;
        [[fallthrough]];
    case kModeVerticesAfterOrigin:
    case kModeVerticesAfterAttach:
        // The assignment inside the call keeps m_captured in step with what the host is told; the
        // other cases do the same.
        m_host.CaptureMouse(m_captured = false);
        m_core.SetHandleMask(VertexMask(m_commands.CurrentObject()));
        FollowVertexEditor(mode);
        m_host.RepaintCurrentObject();
        status = "Edit Geometry";
        break;
    case kModeMovePoint:
    case kModeMoveOrigin:
    case kModeMoveAttach:
        m_host.CaptureMouse(m_captured = true);
        m_core.SetHandleMask(kMaskPointModes);
        m_core.SetFeedbackMode(true);
        status = mode == kModeMovePoint    ? "Move Point"
                 : mode == kModeMoveOrigin ? "Move Origin"
                                           : "Move Attach Point";
        break;
    case kModeDragNewShape:
        // The press has placed a real shape, so it loses its half-made mark here, before a later
        // tool change could drop it.
        m_commands.ClearNewMark();
        m_core.SetHandleMask(kMaskDrag);
        m_core.SetFeedbackMode(true);
        break;
    case kModeNewRectangle:
    case kModeNewEllipse:
    case kModeNewPolygon:
    case kModeNewCurve:
        m_core.SetHandleMask(kMaskCreate);
        m_core.SetFeedbackMode(true);
        break;
    case kModeDragObject:
        m_core.SetHandleMask(kMaskDrag);
        m_host.CaptureMouse(m_captured = true);
        m_core.SetFeedbackMode(true);
        status = "Edit Object";
        break;
    case kModeDrawing:
        // Entering drawing mode again while in it must not overwrite the saved mode and cursor, or
        // kModeRestore would lead back to drawing itself.
        if (old != kModeDrawing) {
            m_savedMode = old;
            m_rememberedCursor = cursorBefore;
        }
        break;
    case kModeRestore:
        // The saved mode is put back directly, without running its own case above, so the handle
        // mask, the capture and the feedback flag stay as they are.
        m_mode = m_savedMode;
        m_core.SetEditMode(kModeRestore);
        break;
    default:
        m_host.CaptureMouse(m_captured = false);
        break;
    }
    if (!status.IsEmpty())
        SetStatus(status);
    // This is the saved mode, written on entering drawing mode and when the vertex editor opens.
    // It need not be the mode just left.
    return m_savedMode;
}

void CEditModes::EnterSelectMode(int mode) {
    // Set first because the handle mask below is computed from m_baseTool. The mask also depends
    // on the current object, so the selection must be settled before this mode is entered.
    m_baseTool = mode;
    m_host.CaptureMouse(m_captured = false);
    m_core.SetFeedbackMode(false);
    m_core.SetHandleMask(GetHandleMask(m_commands.CurrentObject(), m_baseTool));
    m_host.CloseVertexEditor();
    m_host.RepaintCurrentObject();
}

namespace {

// The vertex editor works on paths and polygons; anything else, including no object, keeps it
// closed.
bool HasPointShape(const CQELObject* object) {
    const CQELGeometry* geometry = object ? object->GetGeometry() : nullptr;
    return geometry && (geometry->GetKind() == CQELGeometry::kKindPath ||
                        geometry->GetKind() == CQELGeometry::kKindPolygon);
}

} // namespace

void CEditModes::FollowVertexEditor(int mode) {
    // An unsuitable object closes the editor even when the option is on. With a suitable one, the
    // editor opens only if the option is set and it is not open yet, and m_savedMode changes only
    // when the opening succeeds.
    if (!HasPointShape(m_commands.CurrentObject())) {
        m_host.CloseVertexEditor();
        return;
    }
    if (!m_showVertexEditor || m_host.IsVertexEditorOpen())
        return;
    const VertexEditorOpening opening = m_host.OpenVertexEditor();
    if (opening == VertexEditorOpening::kOpened)
        m_savedMode = mode;
    ReportVertexEditorOpening(opening);
}

void CEditModes::ReportVertexEditorOpening(VertexEditorOpening opening) {
    if (opening == VertexEditorOpening::kWindowFailed)
        AfxMessageBox(kVertexEditorWindowFailed);
    else if (opening == VertexEditorOpening::kAllocationFailed)
        AfxMessageBox(kVertexEditorAllocationFailed);
}

void CEditModes::ToggleVertexEditorOption() {
    // Turning the option off closes the editor at once. Turning it on tries to open one straight
    // away, but just for a document whose current object has point vertices; otherwise the option
    // waits for FollowVertexEditor.
    m_showVertexEditor = !m_showVertexEditor;
    if (!m_showVertexEditor) {
        m_host.CloseVertexEditor();
        return;
    }
    if (!m_commands.HasDocument() || !HasPointShape(m_commands.CurrentObject()))
        return;
    // An editor that is open already is reported as one that could not be
    // made.
    ReportVertexEditorOpening(m_host.IsVertexEditorOpen() ? VertexEditorOpening::kAllocationFailed
                                                          : m_host.OpenVertexEditor());
}

void CEditModes::SetStatus(const CString& text) {
    m_status = text;
    m_host.SetStatusText(text);
}

int CEditModes::HandleStyle() const {
    if (m_baseTool != kModeObjectEdit)
        return 6;
    const DWORD mask = m_core.GetHandleMask();
    // The mask bits are folded into the style number. Bits 0x100 and 0x200 shift down to 8 and 16
    // and the origin adds 32, so a mask with all three gives 6 + 32 + 24 = 62, and one with none
    // gives 6.
    return 6 + ((mask & kHandleOrigin) ? 0x20 : 0) + int((mask & 0x300) >> 5);
}

// ---- Cursor -----------------------------------------------------------------

int CEditModes::HandleCursor() const {
    if (m_lockedHover)
        return kCursorLocked;
    switch (m_hitKind) {
    case kHitBody:
        return kCursorSizeAll;
    case kHitScale:
        // Corners use their index alone: 0 and 2 lie on one diagonal, 1 and 3 on the other. The
        // edge handles below use the sector around the object that UpdateHover found, which lets
        // the arrow follow a turned object.
        if (m_handle < 4)
            return (m_handle % 2 == 0) ? kCursorSizeNWSE : kCursorSizeNESW;
        // Opposite sectors share a two-headed arrow, hence the remainder: sectors 1 and 5 both
        // give the NWSE cursor.
        switch (m_sector % 4) {
        case 0:
            return kCursorSizeWE;
        case 1:
            return kCursorSizeNWSE;
        case 2:
            return kCursorSizeNS;
        default:
            return kCursorSizeNESW;
        }
    case kHitRotate:
        // The rotate cursors are numbered downwards from the first, so sector 3 takes the first id
        // minus 3.
        return kCursorRotateFirst - m_sector;
    case kHitSkew:
        return kSkewCursors[m_sector % 4];
    case kHitOrigin:
        return kCursorOrigin;
    default:
        return kCursorArrow;
    }
}

// The link cursor wins over handle and lock cursors in the select and vertex modes, since a press
// there may follow the link. It depends on m_linkPage, which UpdateLinkHover refreshes while no
// button is down.
int CEditModes::GetCursor() const {
    if ((IsSelectMode(m_mode) || IsVertexMode(m_mode)) && m_linkPage)
        return kCursorLink;
    if (IsSelectMode(m_mode) || m_mode == kModeDragObject)
        return HandleCursor();
    if (m_mode == kModeZoom)
        return (m_shift || m_zoomedOut) ? kCursorZoomOut : kCursorZoomIn;
    if (IsVertexMode(m_mode)) {
        if (m_lockedHover)
            return kCursorLocked;
        if (m_hitKind == kHitOrigin)
            return kCursorOrigin;
        return m_hitKind == kHitBody ? kCursorOnVertex : kCursorVertex;
    }
    if (IsCrossMode(m_mode))
        return kCursorCross;
    if (m_mode == kModeDrawing)
        return m_rememberedCursor;
    return kCursorArrow;
}

// ---- Points -----------------------------------------------------------------

POINT CEditModes::ToPage(POINT client) const {
    return m_core.DeviceToLogical(client);
}

// Gathers the view's grid settings and the current hit kind for one snapping call. It is built
// anew each time because scale, scroll position and hit kind can change between mouse events.
SnapState CEditModes::Snap(bool shift) const {
    SnapState state;
    state.gridSpacing = m_core.GetGridSpacing();
    state.zoom = m_core.GetScale();
    state.scroll = m_core.GetScrollPosition();
    state.shift = shift;
    state.snapOn = m_core.snapToGrid;
    state.hitKind = m_hitKind;
    return state;
}

POINT CEditModes::SnapClient(POINT client, bool snap) const {
    // Snapping works on client pixels, so callers snap first and convert with ToPage afterwards.
    // The view's grid switch can veto a caller that asks for snapping.
    if (!snap || !m_core.snapToGrid)
        return client;
    POINT out;
    SnapPoint(Snap(m_shift), client, out);
    return out;
}

// ---- Buttons ----------------------------------------------------------------

bool CEditModes::ClickTest(POINT client) {
    // A press in state 1 close to the first one is the second half of a double-click: the count is
    // reset and OnLeftDown drops the press. A press further away returns false and leaves the
    // first point and the running timer alone.
    if (m_clickState == 1 && Near(client, m_firstClick, kClickTolerance)) {
        m_host.StopTimer(kClickTimerId);
        m_clickState = 0;
        return true;
    }
    if (m_clickState == 0) {
        m_firstClick = client;
        m_clickState = 1;
        m_host.StartTimer(kClickTimerId, m_host.DoubleClickTime());
    }
    return false;
}

void CEditModes::OnTimer(int id) {
    if (id != kClickTimerId || m_clickState == 0)
        return;
    // Each tick ages the click: 1 becomes 2, then 3, and the third tick clears it to 0. State 1
    // waits for a double-click; states 2 and 3 let LeftDownSelect read a press on the same spot as
    // a wish for the object below.
    if (++m_clickState >= 4) {
        m_host.StopTimer(kClickTimerId);
        m_clickState = 0;
    }
}

void CEditModes::OnLeftDown(const ViewMouse& mouse) {
    if (!m_commands.HasDocument())
        return;
    // The second press of a double-click stops here, so it neither starts another drag nor adds
    // another vertex; OnLeftDoubleClick deals with it.
    if (ClickTest(mouse.client))
        return;
    m_objectText.Empty();
    m_shift = mouse.shift;
    m_core.SetLeftButton(true);
    const POINT page = ToPage(mouse.client);
    m_core.SetLastMousePoint(page);
    // Two versions of the point are kept: `page` is unsnapped, for hit tests and selection, and
    // `vertexPoint` is on the grid when the mode places points.
    const POINT vertexPoint = ToPage(SnapClient(mouse.client, SnapsPoints(m_mode)));
    if (m_mode == kModeZoom) {
        if (mouse.shift) {
            // The wheel state follows the zoom direction, 1 for in and 2 for out, but is left at 0
            // when zoom mode was not entered with the middle button.
            if (m_wheelState == 1)
                m_wheelState = 2;
            m_zoomedOut = true;
            m_host.ZoomOut(page);
        } else {
            if (m_wheelState == 2)
                m_wheelState = 1;
            m_zoomedOut = false;
            m_host.ZoomIn(page);
        }
        // Formatted after the zoom call, so that the text shows the scale the view now has.
        m_objectText.Format("Zoom Factor: %.2f", m_core.GetScale());
    } else if (IsVertexMode(m_mode) && LeftDownVertex(page)) {
        // A vertex, the origin or the attach point is being moved.
    } else if (IsSelectMode(m_mode) || IsVertexMode(m_mode)) {
        // A vertex mode gets here when LeftDownVertex took nothing, so a press away from the
        // markers selects and drags as in the select modes.
        LeftDownSelect(mouse, page);
    } else if (m_mode == kModeNewRectangle || m_mode == kModeNewEllipse) {
        LeftDownNewShape(vertexPoint);
    } else if (IsPathMode(m_mode)) {
        LeftDownPath(mouse, vertexPoint);
    } else if (m_mode == kModeDragNewShape || m_mode == kModeDragObject) {
        // A press while a drag mode is still active ends that mode and starts nothing new.
        SetEditMode(kModeBaseTool);
    }
    // Stored after the branches because LeftDownSelect compares the new point with the previous
    // press. Moves and the release then compare with this one to tell a click from a drag.
    m_clickPoint = page;
    if (!m_objectText.IsEmpty())
        m_host.SetObjectText(m_objectText);
}

void CEditModes::LeftDownSelect(const ViewMouse& mouse, POINT page) {
    CQELObject* current = m_commands.CurrentObject();
    CQELObject* object = nullptr;
    int handle = 0;
    // The tests run from the most explicit request to the plainest: Shift steps below the current
    // object, a repeated press on the same spot does too, Ctrl reaches inside a group, and a plain
    // press prefers the current object's handles.
    if (mouse.shift && !mouse.ctrl) {
        object = m_commands.SelectObjectAtPoint(page, -1);
    } else if ((m_clickState == 2 || m_clickState == 3) && Same(page, m_clickPoint)) {
        object = m_commands.SelectObjectAtPoint(page, -1);
    } else if (mouse.ctrl) {
        const int kind = m_commands.HitTestCurrentHandles(page, HandleStyle(), &handle);
        // With Ctrl, a handle other than the body still belongs to the current object, so Ctrl can
        // modify a scale or rotate drag; elsewhere it selects inside the group.
        object = (kind != kHitNothing && kind != kHitBody)
                     ? current
                     : m_commands.SelectObjectAtPoint(page, 2);
    } else {
        const int kind = m_commands.HitTestCurrentHandles(page, HandleStyle(), &handle);
        if (kind == kHitNothing) {
            object = m_commands.SelectObjectAtPoint(page, 0);
        } else if (kind == kHitBody) {
            // A press on the body first looks for a member inside the current group; when there is
            // none, the current object itself is dragged.
            object = m_commands.SelectObjectAtPoint(page, 2);
            if (!object)
                object = current;
        } else {
            object = current;
        }
    }
    // Runs before the drag begins because it can swap a table for the content of its cell, and the
    // snapshot must be taken of the object that will move.
    if (object)
        object = ChooseTableCell(object, page, mouse.alt);
    if (object) {
        // A click on an embedded page's link shows the linked page there.
        if ((object != m_commands.CurrentObject() || IsMedia(object)) && FollowLink(page))
            return;
        BeginObjectDrag(object, page, mouse);
        return;
    }
    // Nothing under the mouse: the rubber band follows it until the button
    // comes up.
    m_band.Begin(mouse.client);
    // From here OnMouseMove and OnLeftUp serve the band before they look at the mode, which has
    // not changed.
    m_banding = true;
    m_host.CaptureMouse(true);
}

CQELObject* CEditModes::ChooseTableCell(CQELObject* object, POINT page, bool alt) {
    if (CQELTable* table = TableOf(object)) {
        // A table inside another one answers with the cell the outer
        // table's click marked.
        const int cell = EnclosingTable(object) ? m_cellMarker : object->HitTest(page);
        // With Alt, or for a hit numbered below the caption index, the table itself is the object
        // to drag.
        if (alt || cell < CQELTable::kCaptionIndex)
            return object;
        CQELObject* content = table->GetCellObject(cell);
        // The content is taken only if its cell was current already, so the first click chooses
        // the cell and a later press picks up what is in it. An index of 0 counts as nothing to
        // take.
        if (cell == table->GetCurrentCell() && GetObjectIndex(content) != 0) {
            // A press on the table's current cell takes hold of what it
            // holds.
            m_cellMarker = cell;
            m_commands.SelectObject(content);
            content->SetPositionInt(page);
            return content;
        }
        return object;
    }
    if (CQELTable* holder = EnclosingTable(object)) {
        // An object in its table's current cell gets the press point as its position before
        // BeginObjectDrag takes the snapshot; in another cell it stays put.
        if (holder->FindCellObject(object) == holder->GetCurrentCell())
            object->SetPositionInt(page);
    }
    return object;
}

bool CEditModes::FollowLink(POINT page) {
    CQELObject* media = nullptr;
    CQELScene* target = m_commands.FindLinkAt(page, &media);
    if (!target)
        return false;
    // A link found through an embedded-media object changes the page shown there; otherwise the
    // view itself goes to the target.
    if (media)
        m_commands.SetMediaTargetPage(media, target);
    else
        m_commands.GoToPage(target);
    // The remembered link belonged to what was under the mouse before the jump. Clearing it drops
    // the link cursor until the next move looks again.
    m_linkPage = nullptr;
    m_linkMedia = nullptr;
    return true;
}

void CEditModes::FinishRubberBand(const ViewMouse& mouse) {
    // The release point is fed in first, so the band ends where the button came up even if no move
    // was reported there.
    m_band.Move(mouse.client, mouse.shift);
    m_banding = false;
    m_host.CaptureMouse(false);
    const RECT band = m_band.End();
    // A band without width or height selects nothing, so a plain click on empty space just returns
    // to the base tool.
    if (band.right != band.left && band.bottom != band.top) {
        RECT pageBand = m_core.DeviceRectToLogical(band);
        // Puts the edges in order before the selection uses them: a left of 200 with a right of 50
        // becomes 50 and 200.
        if (pageBand.left > pageBand.right)
            std::swap(pageBand.left, pageBand.right);
        if (pageBand.top > pageBand.bottom)
            std::swap(pageBand.top, pageBand.bottom);
        if (CQELObject* group = m_commands.SelectObjectsInRect(pageBand)) {
            m_host.RepaintCurrentObject();
            m_objectText.Format("Temporary Group: %s", group->GetName());
            m_host.SetObjectText(m_objectText);
        }
    }
    SetEditMode(kModeBaseTool);
}

void CEditModes::CancelRubberBand() {
    // Does nothing when no band is active, so it can be called at any time. Unlike
    // FinishRubberBand it makes no selection.
    if (!m_banding)
        return;
    m_banding = false;
    m_band.Cancel();
    m_host.CaptureMouse(false);
    SetEditMode(kModeBaseTool);
}

void CEditModes::BeginObjectDrag(CQELObject* object, POINT page, const ViewMouse& mouse) {
    // The new object's handles are added before the hit test so that they can be hit at all. The
    // test must also come before SetEditMode, which replaces this mask with the drag mask.
    m_core.SetHandleMask(m_core.GetHandleMask() | GetHandleMask(object, m_baseTool));
    int handle = 0;
    int kind = m_commands.HitTestCurrentHandles(page, HandleStyle(), &handle);
    // A press that found the object but none of its handles moves it as a whole.
    if (kind == kHitNothing)
        kind = kHitBody;
    m_hitKind = kind;
    m_handle = handle;
    // Repainting is held back just around the mode change and must be switched on again straight
    // after it.
    m_core.SuppressImmediateRepaint(true);
    SetEditMode(kModeDragObject);
    m_core.SuppressImmediateRepaint(false);
    POINT grab = page;
    // With the grid on and Shift up, the grab point is adjusted using the object's first corner as
    // reference. Shift keeps the raw mouse point.
    if (m_core.snapToGrid && !mouse.shift) {
        POINT corners[kCornerCount];
        object->GetCornerPoints(corners);
        SnapPointKeepOffset(Snap(mouse.shift), page, corners[0], grab);
    }
    // Later moves compute from this snapshot, so rounding and snapping do not add up over a drag.
    // m_dragging goes up once the snapshot is complete, since ApplyCurrentDrag reads both.
    m_drag = TakeDragSnapshot(*object, kind, handle, grab);
    m_dragging = true;
}

void CEditModes::LeftDownNewShape(POINT page) {
    // Both defining corners start at the press point, so the shape has no size until the mouse
    // moves. m_shapeStart keeps that point for the release, which tells a click from a drag by it.
    m_commands.SetNewShapeCorners(page, page);
    m_shapeStart = page;
    if (m_commands.CurrentObject()) {
        m_commands.CenterOrigin();
        SetEditMode(kModeDragNewShape);
    } else {
        SetEditMode(kModeBaseTool);
    }
}

void CEditModes::OnMouseMove(const ViewMouse& mouse) {
    if (!m_commands.HasDocument())
        return;
    if (m_banding) {
        m_band.Move(mouse.client, mouse.shift);
        if (!m_band.Status().IsEmpty())
            m_host.SetStatusText(m_band.Status());
        return;
    }
    m_shift = mouse.shift;
    // Hovering in the select and vertex modes uses the raw point, so handle tests match what is
    // under the mouse; with the button held, the point goes to the grid.
    const bool snap = mouse.left || SnapsPoints(m_mode);
    const POINT page = ToPage(SnapClient(mouse.client, snap));
    m_core.SetLastMousePoint(page);
    if ((IsSelectMode(m_mode) || IsVertexMode(m_mode)) && !mouse.left) {
        UpdateLinkHover(page);
        UpdateHover(page);
        m_core.SetFeedbackMode(false);
    } else if (m_mode == kModeDragNewShape) {
        // The current vertex is the dragged corner. The origin is centred again after each move
        // because the shape's size has just changed.
        m_commands.MoveCurrentVertex(page, false);
        m_commands.CenterOrigin();
        m_host.RepaintCurrentObject();
    } else if (m_mode == kModeNewRectangle || m_mode == kModeNewEllipse) {
        // Until the button goes down, the new shape follows the mouse as a single point.
        m_commands.SetNewShapeCorners(page, page);
    } else if (m_mode == kModeDragObject) {
        if (mouse.left && m_hitKind == kHitBody && m_dragging) {
            CQELObject* dragged = m_commands.CurrentObject();
            const bool track = dragged && !dragged->GetLock() && !mouse.alt;
            // Passing null clears an earlier highlight, so pressing Alt during the drag or having
            // a locked object shows no target. LeftUpDrag applies the same Alt rule to the drop.
            m_commands.TrackDropTarget(page, track ? dragged : nullptr);
        }
        ApplyCurrentDrag(mouse, page);
    } else if (m_mode == kModeMovePoint) {
        // A curve's control points move along with their joint unless Ctrl is held.
        m_commands.MoveCurrentVertex(page, !mouse.ctrl);
        m_commands.SetModified();
        m_host.RepaintCurrentObject();
    } else if (m_mode == kModeMoveOrigin) {
        m_commands.SetOrigin(page);
        m_host.RepaintCurrentObject();
    } else if (m_mode == kModeMoveAttach) {
        m_commands.SetJoint(page);
        m_host.RepaintCurrentObject();
    } else if (IsPathMode(m_mode)) {
        MovePath(page);
    }
}

void CEditModes::UpdateLinkHover(POINT page) {
    // With no link under the mouse the old status text stays. With one, a page named Two inside
    // media named Clip reads "Link: Two-Clip", and without media "Link: Two".
    m_linkPage = m_commands.FindLinkAt(page, &m_linkMedia);
    if (!m_linkPage)
        return;
    CString text;
    CString media;
    if (m_linkMedia)
        media.Format("-%s", m_linkMedia->GetName());
    text.Format("Link: %s%s", m_linkPage->GetName(), media.GetString());
    SetStatus(text);
}

void CEditModes::UpdateHover(POINT page) {
    CQELObject* current = m_commands.CurrentObject();
    // Lock flag and hit kind are reset before the early return, so a deselected object leaves no
    // stale cursor behind.
    m_lockedHover = false;
    m_hitKind = kHitNothing;
    if (!current)
        return;
    int handle = 0;
    m_hitKind = m_commands.HitTestCurrentHandles(page, HandleStyle(), &handle);
    m_handle = handle;
    m_lockedHover = m_hitKind != kHitNothing && current->GetLock() != 0;
    // The sector is one of 8 around the object, and HandleCursor turns it into an arrow direction.
    m_sector = current->GetAngleSector(page.x, page.y, 8, false);
}

void CEditModes::ApplyCurrentDrag(const ViewMouse& mouse, POINT page) {
    CQELObject* object = m_commands.CurrentObject();
    // A point equal to the press point counts as no movement, so a click leaves the object
    // unchanged. Locked objects can be selected and get this far, but are not altered.
    if (!m_dragging || !object || Same(page, m_clickPoint) || object->GetLock())
        return;
    DragModifiers modifiers;
    modifiers.shift = mouse.shift;
    modifiers.ctrl = mouse.ctrl;
    modifiers.alt = mouse.alt;
    if (ApplyDrag(*object, m_drag, page, modifiers, Snap(mouse.shift), &m_dragLabel)) {
        m_commands.SetModified();
        m_host.RepaintCurrentObject();
    }
}

void CEditModes::OnLeftUp(const ViewMouse& mouse) {
    if (!m_commands.HasDocument())
        return;
    m_core.SetLeftButton(false);
    if (m_banding) {
        FinishRubberBand(mouse);
        return;
    }
    m_shift = mouse.shift;
    // Release points are snapped whatever the mode, as long as the grid is on, so the last point
    // agrees with the moves before it.
    const POINT page = ToPage(SnapClient(mouse.client, true));
    m_core.SetLastMousePoint(page);
    switch (m_mode) {
    case kModeZoom:
        m_core.SyncScrollOrigin();
        break;
    case kModeMovePoint:
    case kModeMoveOrigin:
        m_commands.SetModified();
        // The argument is worked out before SetEditMode changes m_mode. Each kind of move ends in
        // its own vertex mode, which tells OnVertexKey what the arrow keys shift.
        SetEditMode(m_mode == kModeMovePoint ? kModeVertices : kModeVerticesAfterOrigin);
        break;
    case kModeMoveAttach:
        SetEditMode(kModeVerticesAfterAttach);
        break;
    case kModeDragNewShape:
        LeftUpNewShape(page);
        break;
    case kModeNewRectangle:
    case kModeNewEllipse:
        m_commands.AddUndoRecord();
        break;
    case kModeDragObject:
        LeftUpDrag(mouse, page);
        break;
    default:
        break;
    }
}

void CEditModes::LeftUpNewShape(POINT page) {
    m_commands.MoveCurrentVertex(page, false);
    m_commands.RecenterLayoutGeometry();
    // Subtracting 1 makes the limit exclusive: with a limit of 5, offsets up to 4 in both
    // directions are a click and 5 is a drag.
    if (Near(page, m_shapeStart, kClickShapeLimit - 1)) {
        // A click without a drag: the size is asked for.
        SetEditMode(kModeBaseTool);
        // The mode is already back at the base tool while the question is open. Cancel removes the
        // shape and returns without an undo record; an accepted size is laid out from the press
        // point, not from the release point.
        int width = kClickShapeSize;
        int height = kClickShapeSize;
        if (!m_commands.AskGeometrySize(width, height)) {
            m_commands.DeleteCurrentObject();
            m_commands.SetModified();
            return;
        }
        m_commands.SetGeometrySizeAt(width, height, m_shapeStart);
    }
    SetEditMode(kModeBaseTool);
    m_commands.AddUndoRecord();
}

void CEditModes::LeftUpDrag(const ViewMouse& mouse, POINT page) {
    m_dragging = false;
    // Releasing with Shift held counts as the end of a drag even at the press point, so
    // Shift-selecting does not step to a lower object again.
    if (!mouse.shift && Same(page, m_clickPoint)) {
        // A click, not a drag: a table takes it as a cell choice; else,
        // with no first click pending, it reaches the object below.
        if (!ClickTableCell(page) && m_clickState == 0) {
            CQELObject* before = m_commands.CurrentObject();
            CQELObject* below = m_commands.SelectObjectAtPoint(page, -1);
            if (below && below != before) {
                // An object inside a table was reached through the click, so the table's cell
                // choice is cleared along with the marker that ClickTableCell would otherwise
                // write back.
                if (CQELTable* holder = EnclosingTable(below)) {
                    m_cellMarker = CQELTable::kNoCell;
                    holder->SetCurrentCell(CQELTable::kNoCell);
                }
                m_core.SetFeedbackMode(false);
                SetEditMode(kModeBaseTool);
                return;
            }
        }
    } else {
        CQELObject* dragged = m_commands.CurrentObject();
        CQELObject* target = nullptr;
        // Only a body drag can drop into another object; a scale or rotate drag never does, and
        // Alt prevents it.
        if (m_hitKind == kHitBody && !mouse.alt && dragged)
            target = m_commands.AttachToObjectAt(page, dragged);
        if (target) {
            // The object that took the dragged one becomes the selection, and the last position is
            // not applied because its place is now up to the taker.
            m_commands.SelectObject(target);
            m_hitKind = kHitBody;
        } else {
            // The final point of the drag.
            m_dragging = true;
            ApplyCurrentDrag(mouse, page);
            m_dragging = false;
        }
    }
    // Reached by drags, by drops and by clicks that did not step to an object below; that last
    // case has returned above without a record.
    m_commands.AddUndoRecord();
    m_core.SetFeedbackMode(false);
    SetEditMode(kModeBaseTool);
}

bool CEditModes::ClickTableCell(POINT page) {
    CQELObject* current = m_commands.CurrentObject();
    CQELTable* table = TableOf(current);
    // An outermost table takes the click as a cell choice even if the cell is empty. A negative
    // cell is stored too, but has no cell content to look up.
    if (table && !EnclosingTable(current)) {
        const int cell = current->HitTest(page);
        table->SetCurrentCell(cell);
        m_cellMarker = cell;
        CQELObject* content = cell >= 0 ? table->GetCellObjectAt(cell) : nullptr;
        if (content && GetObjectIndex(content) != 0) {
            // Selecting away from a table clears its cell; the clicked one
            // stays the table's current cell.
            m_commands.SelectObject(content);
            table->SetCurrentCell(cell);
            if (EnclosingTable(content) == table) {
                // The content has just replaced the table as the current object, so its handles
                // are added to the mask and the hit kind is set to its body.
                m_core.SetHandleMask(m_core.GetHandleMask() | GetHandleMask(content, m_baseTool));
                m_hitKind = kHitBody;
            }
        }
        m_host.RepaintCurrentObject();
        return true;
    }
    // An object held in a cell writes the marked cell back to its table as current; the false
    // result lets LeftUpDrag go on to the object below.
    if (CQELTable* holder = EnclosingTable(current))
        holder->SetCurrentCell(m_cellMarker);
    return false;
}

void CEditModes::OnLeftDoubleClick(const ViewMouse& mouse) {
    m_shift = false;
    const POINT page = ToPage(mouse.client);
    if (IsSelectMode(m_mode) || m_mode == kModeVertices) {
        // Called before the selection changes, so the object that is current up to now is the one
        // repainted.
        m_host.RepaintCurrentObject();
        if (m_commands.SelectObjectAtPoint(page, 0))
            m_commands.RunCommand(kCmdEditCurrentObject);
        else
            m_commands.RunCommand(kCmdPageEditor);
        return;
    }
    if (IsPathMode(m_mode)) {
        DoubleClickPath();
        return;
    }
    // In zoom mode and while points, origin or attach point are being edited, a double-click has
    // no meaning of its own and must not throw the user out of the mode.
    if (m_mode == kModeZoom || m_mode == kModeVerticesAfterOrigin ||
        m_mode == kModeVerticesAfterAttach ||
        (m_mode >= kModeMovePoint && m_mode <= kModeMoveAttach))
        return;
    SetEditMode(kModeBaseTool);
}

void CEditModes::OnMiddleDown(const ViewMouse& mouse) {
    m_wheelAnchor = mouse.client;
    // The middle button toggles zoom mode. Any state but 0, zooming in or out, counts as on, so
    // the next press leaves for the base tool.
    if (m_wheelState == 0) {
        m_wheelState = 1;
        m_zoomedOut = false;
        SetEditMode(kModeZoom);
    } else {
        m_wheelState = 0;
        SetEditMode(kModeBaseTool);
    }
}

void CEditModes::OnKeyUp(bool shiftHeld) {
    m_shift = shiftHeld;
}

ContextAction CEditModes::OnContextRequest(POINT client) {
    switch (m_mode) {
    case kModeZoom:
        return ContextAction::Nothing;
    case kModeDragNewShape:
    case kModeDragObject: {
        // As a button release at the menu point: the drag ends as usual.
        ViewMouse release;
        // OnLeftUp leaves through its normal path, so the new shape or drag gets the same final
        // point, undo record and mode change as with a real release.
        release.client = client;
        OnLeftUp(release);
        return ContextAction::EndedDrag;
    }
    case kModeNewRectangle:
    case kModeNewEllipse:
        if (m_commands.CurrentObject()) {
            // The shape that was following the mouse is thrown away; the mode is not changed here,
            // and the result tells the caller what happened.
            m_commands.DeleteCurrentObject();
            m_commands.SetModified();
        }
        return ContextAction::DeletedNewObject;
    case kModeNewPolygon:
        return m_commands.CurrentObject() ? ContextAction::PathPopup : ContextAction::Nothing;
    case kModeNewCurve:
        return m_commands.CurrentObject() ? ContextAction::CurvePopup : ContextAction::Nothing;
    default:
        m_host.RepaintCurrentObject();
        // Uses the last mouse point the view stored, already in page coordinates, not the menu
        // point.
        if (m_commands.SelectObjectAtPoint(m_core.GetLastMousePoint(), 0))
            m_commands.RunCommand(kCmdLinks);
        else
            m_commands.RunCommand(kCmdPageEditor);
        return ContextAction::RanEditor;
    }
}

// ---- Vertex editing ---------------------------------------------------------------

bool CEditModes::LeftDownVertex(POINT page) {
    CQELObject* current = m_commands.CurrentObject();
    if (!current || current->GetLock())
        return false;
    const DWORD mask = m_core.GetHandleMask();
    // Vertices are tried before the origin and the body, since markers lie over the object and
    // would otherwise be out of reach. The pick also makes the vertex current, which is the one
    // kModeMovePoint then moves.
    if ((mask & kMaskVertexMarkers) && m_commands.PickHandleVertex(page) >= 0) {
        SetEditMode(kModeMovePoint);
        return true;
    }
    if ((mask & kMaskOriginMarker) && m_commands.IsOnOrigin(page)) {
        SetEditMode(kModeMoveOrigin);
        return true;
    }
    if (m_commands.IsOnObject(page)) {
        SetEditMode(kModeMoveAttach);
        return true;
    }
    return false;
}

// ---- Polygons, freehand lines and curves -------------------------------------------

void CEditModes::LeftDownPath(const ViewMouse& mouse, POINT vertexPoint) {
    // MovePath measures freehand spacing from here, so each press starts a new count.
    m_freehandAnchor = vertexPoint;
    if (!m_commands.CurrentObject()) {
        SetEditMode(kModeBaseTool);
        return;
    }
    if (mouse.ctrl) {
        // Ctrl ends the shape where it is, open.
        FinishPath(true, CEditCommands::Fill::Keep);
        return;
    }
    const bool onFirst = m_commands.IsNearVertex(0, vertexPoint, kCloseTolerance);
    // The shape cannot close on itself with fewer than two vertices, and Shift forces a vertex
    // even on top of the first one.
    if (m_commands.VertexCount() < 2 || mouse.shift || !onFirst) {
        m_core.SetHandleMask(m_core.GetHandleMask() | kMaskDrawingVertex);
        // The vertex that followed the mouse is fixed at the click, then a new one is added in the
        // same place to follow the mouse next.
        m_commands.MoveCurrentVertex(vertexPoint, false);
        const int last = m_commands.PickVertex(vertexPoint);
        // A last index of 1 means the curve has just two vertices. The second pick brings it to
        // three, and the curve then no longer counts as half-made.
        if (last == 1 && m_mode == kModeNewCurve && m_commands.GetPathMode() == kPathModeSpline) {
            m_commands.PickVertex(vertexPoint);
            m_commands.ClearNewMark();
        }
        m_commands.CenterOrigin();
        m_host.RepaintCurrentObject();
        return;
    }
    // A click on the first vertex closes the shape; the vertex that
    // followed the mouse goes, unless it ends a curve's control points.
    if (!(m_commands.IsPath() && m_commands.VertexCount() >= 4 && m_commands.EndsInCurveControls()))
        m_commands.DeleteCurrentVertex();
    FinishPath(false, CEditCommands::Fill::Current);
}

void CEditModes::FinishPath(bool open, CEditCommands::Fill fill) {
    // The layout, open flag and fill are settled before the undo record is made. The new mark has
    // to go before SetEditMode, because a tool change drops objects that still carry it.
    m_commands.RecenterLayoutGeometry();
    m_commands.SetPathOpen(open, fill);
    m_commands.ClearNewMark();
    m_commands.AddUndoRecord();
    SetEditMode(kModeBaseTool);
}

void CEditModes::MovePath(POINT page) {
    if (!m_commands.CurrentObject())
        return;
    const int pathMode = m_commands.GetPathMode();
    const bool freehandMode = pathMode == kPathModeLines || pathMode == kPathModeSpline;
    if (!m_core.IsLeftButtonDown() || !freehandMode) {
        // A rubber line from the last fixed vertex to the mouse.
        m_commands.MoveCurrentVertex(page, false);
        const int current = m_commands.CurrentVertex();
        // In a spline, the vertex before the current one moves along with it, so the unfinished
        // segment follows the mouse; with an index of 2 or less it stays.
        if (pathMode == kPathModeSpline && current > 2)
            m_commands.MoveVertex(current - 1, page);
    } else {
        m_commands.MoveCurrentVertex(page, false);
        const long dx = long(page.x) - m_freehandAnchor.x;
        const long dy = long(page.y) - m_freehandAnchor.y;
        const int spacing = m_core.GetFreehandResolution();
        if (pathMode == kPathModeSpline) {
            // Straight-line distance is compared here, squared and in double so that large offsets
            // do not overflow. With a spacing of 10, an offset of (6, 6) gives 72 against 100 and
            // adds nothing, while line mode below sums 12 and adds a vertex.
            if (double(dx) * dx + double(dy) * dy > double(spacing) * spacing) {
                // Adds vertices until their number is a multiple of three: from 4 it adds two,
                // from 6 it adds three.
                for (int added = 0; added < kSplineGroup; ++added) {
                    m_commands.PickVertex(page);
                    if (m_commands.VertexCount() % kSplineGroup == 0)
                        break;
                }
                m_freehandAnchor = page;
            }
        } else if (std::labs(dx) + std::labs(dy) > spacing) {
            m_commands.PickVertex(page);
            m_freehandAnchor = page;
        }
    }
    m_commands.CenterOrigin();
    m_host.RepaintCurrentObject();
}

void CEditModes::DoubleClickPath() {
    if (m_commands.CurrentObject()) {
        // The vertex that followed the mouse goes; a path that keeps no
        // vertex goes with it.
        m_commands.DeleteCurrentVertex();
        // Pruning applies to paths, which may end in an unfinished segment; a polygon just counts
        // what it has left.
        const int left = m_commands.IsPath() ? m_commands.PrunePath() : m_commands.VertexCount();
        if (left <= 0) {
            m_commands.DeleteCurrentObject();
            m_commands.SetModified();
        } else {
            // FinishPath returns to the base tool itself, hence the early return; the other
            // outcomes use the call at the end.
            FinishPath(true, CEditCommands::Fill::Keep);
            return;
        }
    }
    SetEditMode(kModeBaseTool);
}

void CEditModes::EndPathDrawing(int how) {
    if (!m_commands.CurrentObject()) {
        SetEditMode(kModeBaseTool);
        return;
    }
    // The vertex that followed the mouse was never placed by a click, so it goes before the rest
    // is counted.
    m_commands.DeleteCurrentVertex();
    m_commands.RecenterLayoutGeometry();
    const int left = m_commands.IsPath() ? m_commands.PrunePath() : m_commands.VertexCount();
    // A path needs two vertices to survive, whereas a polygon is kept with one.
    if (left <= 0 || (m_commands.IsPath() && left < 2)) {
        m_commands.DeleteCurrentObject();
        m_commands.SetModified();
        SetEditMode(kModeBaseTool);
        return;
    }
    m_host.RepaintCurrentObject();
    // `how` is -1 to keep the open flag and fill as they are, 0 to close the shape and 1 to leave
    // it open; the last two also give it the document's current fill.
    if (how < 0)
        FinishPath(m_commands.CurrentObject()->GetGeometry()->IsOpen() != FALSE,
                   CEditCommands::Fill::Keep);
    else
        FinishPath(how == 1, CEditCommands::Fill::Current);
    m_host.RepaintCurrentObject();
}

bool CEditModes::IsPathCommandEnabled(int command) const {
    if (!IsPathMode(m_mode))
        return false;
    // The segment commands form a range of ids and apply to curves alone; the ending and closing
    // commands below work for polygons as well.
    if (command >= kCmdPathMove && command <= kCmdPathNothing)
        return m_mode == kModeNewCurve && m_commands.HasDocument();
    return command == kCmdEndDrawing || command == kCmdEndDrawingOpen ||
           command == kCmdEndDrawingClosed || command == kCmdCloseLine ||
           command == kCmdNoCloseLine || command == kCmdContinueDrawing;
}

bool CEditModes::IsPathCommandChecked(int command) const {
    CQELObject* current = m_commands.CurrentObject();
    // Needs geometry because the check mark comes from its open flag. Exactly one of the two line
    // commands is checked while a shape is being drawn.
    if (!IsPathMode(m_mode) || !current || !current->GetGeometry())
        return false;
    const bool open = current->GetGeometry()->IsOpen() != FALSE;
    if (command == kCmdNoCloseLine)
        return open;
    if (command == kCmdCloseLine)
        return !open;
    return false;
}

bool CEditModes::OnPathCommand(int command) {
    // False means the command was not taken. Every enabled command answers true below, even when
    // it changes nothing.
    if (!IsPathCommandEnabled(command))
        return false;
    CQELObject* current = m_commands.CurrentObject();
    switch (command) {
    case kCmdEndDrawing:
        EndPathDrawing(-1);
        break;
    case kCmdEndDrawingClosed:
        EndPathDrawing(0);
        break;
    case kCmdEndDrawingOpen:
        EndPathDrawing(1);
        break;
    case kCmdCloseLine:
    case kCmdNoCloseLine:
        if (current && current->GetGeometry()) {
            const bool open = command == kCmdNoCloseLine;
            // Opening the line removes the fill, and closing it brings the current fill back.
            m_commands.SetPathOpen(open,
                                   open ? CEditCommands::Fill::None : CEditCommands::Fill::Current);
            m_host.RepaintCurrentObject();
        }
        break;
    case kCmdPathMove:
        // The document changes first and the host then shows the same mode; the four cases below
        // follow this pattern.
        m_commands.SetPathMode(kPathModeMove);
        m_host.ShowPathMode(kPathModeMove);
        break;
    case kCmdPathLines:
        m_commands.SetPathMode(kPathModeLines);
        m_host.ShowPathMode(kPathModeLines);
        break;
    case kCmdPathRectangle:
        m_commands.SetPathMode(kPathModeRectangle);
        m_host.ShowPathMode(kPathModeRectangle);
        break;
    case kCmdPathEllipse:
        m_commands.SetPathMode(kPathModeEllipse);
        m_host.ShowPathMode(kPathModeEllipse);
        break;
    case kCmdPathSpline:
        m_commands.SetPathMode(kPathModeSpline);
        m_host.ShowPathMode(kPathModeSpline);
        break;
    default:
        // Continue Drawing and the unused sub-mode do nothing.
        break;
    }
    return true;
}

// ---- Keys of the vertex and drawing modes ----------------------------------------------

bool CEditModes::OnVertexKey(EditKey key, int step, bool oppositeHeld, CString* status) {
    CQELObject* current = m_commands.CurrentObject();
    if (!current)
        return false;
    const bool arrow =
        key == EditKey::Left || key == EditKey::Right || key == EditKey::Up || key == EditKey::Down;
    // Only one axis moves per key: Left with a step of 10 gives (-10, 0), which takes a vertex at
    // (50, 20) to (40, 20). Keys other than arrows leave both at 0.
    const int dx = key == EditKey::Left ? -step : key == EditKey::Right ? step : 0;
    const int dy = key == EditKey::Up ? -step : key == EditKey::Down ? step : 0;
    CString text;
    if (m_mode == kModeVertices) {
        POINT point = m_commands.GetCurrentVertexPoint();
        if (arrow) {
            m_commands.MoveCurrentVertex(POINT{point.x + dx, point.y + dy}, false);
            m_commands.SetModified();
        } else if (key == EditKey::Insert) {
            // The new vertex is set 4 to the right and 4 down so that it does not hide under the
            // current one.
            m_commands.InsertVertexAt(POINT{point.x + 4, point.y + 4});
        } else if (key == EditKey::D) {
            m_commands.DeleteCurrentVertex();
            m_commands.SetModified();
        } else if (key == EditKey::S) {
            m_commands.InsertCurveAt(POINT{point.x + 4, point.y + 4}, POINT{point.x + 12, point.y},
                                     POINT{point.x + 14, point.y + 12});
        } else {
            return false;
        }
        // Read again because the edit may have moved the vertex or made another one current; the
        // status shows the result, not the request.
        point = m_commands.GetCurrentVertexPoint();
        text.Format("Point position x: %d  y: %d", int(point.x), int(point.y));
    } else if (m_mode == kModeVerticesAfterOrigin || m_mode == kModeVerticesAfterAttach) {
        if (!arrow)
            return false;
        const bool origin = m_mode == kModeVerticesAfterOrigin;
        POINT point = origin ? m_commands.GetOriginPoint() : m_commands.GetJointPoint();
        // With the opposite modifier held, any arrow recentres the origin in place of moving it.
        // The attach point ignores that modifier.
        if (origin && oppositeHeld) {
            m_commands.RecenterLayoutGeometry();
            m_commands.SetModified();
        } else if (origin) {
            m_commands.SetOrigin(POINT{point.x + dx, point.y + dy});
        } else {
            m_commands.SetJoint(POINT{point.x + dx, point.y + dy});
        }
        point = origin ? m_commands.GetOriginPoint() : m_commands.GetJointPoint();
        text.Format("Origin position x: %d  y: %d", int(point.x), int(point.y));
    } else if (IsPathMode(m_mode)) {
        if (key != EditKey::D)
            return false;
        m_commands.DeleteCurrentVertex();
    } else {
        return false;
    }
    m_host.RepaintCurrentObject();
    // The caller may pass null when it has no use for the text. In the path modes the text is
    // empty, since no position is reported there.
    if (status)
        *status = text;
    return true;
}
