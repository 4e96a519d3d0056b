// The editing view's edit modes without a window: a mode decides the
// cursor, the status text, whether the mouse is captured, which handles
// are active and what each button does. Mouse and key events come in as
// plain records (the window converts its own), the document's part goes
// through CEditCommands and the window's through CEditModeHost.
#pragma once

#include "app/view/DragApply.h"
#include "app/view/EditCommandSink.h"
#include "app/view/RubberBand.h"
#include "document/EditCommands.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

class CViewCore;

// Edit modes.
inline constexpr int kModeNone = 0;
inline constexpr int kModeBaseTool = 1;
inline constexpr int kModePageLayout = 2;
inline constexpr int kModeObjectEdit = 3;
inline constexpr int kModeAttachReturn = 5;
inline constexpr int kModeZoom = 6;
inline constexpr int kModeVertices = 7;
inline constexpr int kModeVerticesAfterOrigin = 8;
inline constexpr int kModeVerticesAfterAttach = 9;
inline constexpr int kModeMovePoint = 11;
inline constexpr int kModeMoveOrigin = 12;
inline constexpr int kModeMoveAttach = 13;
inline constexpr int kModeDragNewShape = 14;
inline constexpr int kModeNewRectangle = 15;
inline constexpr int kModeNewEllipse = 16;
inline constexpr int kModeNewPolygon = 17;
inline constexpr int kModeNewCurve = 19;
inline constexpr int kModeDragObject = 21;
inline constexpr int kModeDrawing = 27;
inline constexpr int kModeRestore = 28;

// Cursors: stock shapes below 0, the program's own by resource number.
inline constexpr int kCursorArrow = -1;
inline constexpr int kCursorCross = -2;
inline constexpr int kCursorSizeAll = -3;
inline constexpr int kCursorSizeNWSE = -4;
inline constexpr int kCursorSizeNESW = -5;
inline constexpr int kCursorSizeWE = -6;
inline constexpr int kCursorSizeNS = -7;
// The rotation cursor of sector s is kCursorRotateFirst - s.
inline constexpr int kCursorRotateFirst = -100;
inline constexpr int kCursorLink = 1085;
inline constexpr int kCursorLocked = 405;
inline constexpr int kCursorOrigin = 1088;
inline constexpr int kCursorVertex = 1092;
inline constexpr int kCursorOnVertex = 1108;
inline constexpr int kCursorZoomOut = 383;
inline constexpr int kCursorZoomIn = 403;
inline constexpr int kSkewCursors[4] = {1089, 1098, 1090, 1097};

// The view's own double-click test.
inline constexpr int kClickTimerId = 110;
inline constexpr int kClickTolerance = 4;
// A shape made by a click without a drag: smaller than this and the Set
// Size question comes up with 100 x 100.
inline constexpr int kClickShapeLimit = 4;
inline constexpr int kClickShapeSize = 100;

// The path modes of those sub-mode commands.
inline constexpr int kPathModeMove = 0;
inline constexpr int kPathModeLines = 1;
inline constexpr int kPathModeEllipse = 3;
inline constexpr int kPathModeRectangle = 5;
inline constexpr int kPathModeSpline = 6;

// What a context request does in the current mode.
enum class ContextAction {
    Nothing,
    // The drag under way ended.
    EndedDrag,
    // The half-made object was deleted.
    DeletedNewObject,
    // The end-path popup (menu 22549) of polygon and freehand drawing.
    PathPopup,
    // The curve drawing popup.
    CurvePopup,
    // The object at the last mouse point was selected and Links (23083)
    // run, or with none there the Page Editor (22902).
    RanEditor,
};

// The keys of the vertex and drawing modes.
enum class EditKey { Left, Right, Up, Down, Insert, D, S };

struct ViewMouse {
    POINT client = {0, 0};
    bool left = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// How opening the vertex editor's window went.
enum class VertexEditorOpening { kOpened, kWindowFailed, kAllocationFailed };
inline constexpr const char* kVertexEditorWindowFailed = "Error creating Shape Dialog";
inline constexpr const char* kVertexEditorAllocationFailed = "Error Creating Shape Dialog";

class CEditModeHost {
public:
    virtual ~CEditModeHost() = default;
    virtual void CaptureMouse(bool capture) {}
    virtual void StartTimer(int id, int milliseconds) {}
    virtual void StopTimer(int id) {}
    virtual int DoubleClickTime() const { return 500; }
    // The frame's position text.
    virtual void SetStatusText(const CString& text) {}
    // The frame's object text: the zoom factor or the temporary group.
    virtual void SetObjectText(const CString& text) {}
    // Zooms by one step (1.25) centred on a page point.
    virtual void ZoomIn(POINT page) {}
    virtual void ZoomOut(POINT page) {}
    virtual void RepaintCurrentObject() {}
    virtual void SetCursor(int cursor) {}
    // The vertex editor beside the view: whether it is open, opening it on
    // the current object, closing it.
    virtual bool IsVertexEditorOpen() const = 0;
    virtual VertexEditorOpening OpenVertexEditor() = 0;
    virtual void CloseVertexEditor() = 0;
    // The path palette beside the view, when one is open: shown the path
    // mode a sub-mode command has just set, and closed by any mode change
    // but into curve drawing and the repaint brackets.
    virtual void ShowPathMode(int pathMode) = 0;
    virtual void ClosePathPalette() = 0;
};

class CEditModes {
public:
    CEditModes(CViewCore& core, CEditCommands& commands, CEditModeHost& host);

    // Enters `mode`; returns the saved mode (the one 28 restores).
    int SetEditMode(int mode);
    int GetEditMode() const { return m_mode; }
    int GetBaseTool() const { return m_baseTool; }
    int GetClickState() const { return m_clickState; }
    int GetWheelState() const { return m_wheelState; }
    void ClearWheelState() { m_wheelState = 0; }
    bool IsCaptured() const { return m_captured; }
    const CString& GetStatusText() const { return m_status; }
    const CString& GetObjectText() const { return m_objectText; }
    // The cursor the set-cursor message shows now.
    int GetCursor() const;
    int GetHitKind() const { return m_hitKind; }
    // The table cell last clicked or grabbed; -2 for none.
    int GetCellMarker() const { return m_cellMarker; }
    // The page a link under the mouse leads to, null when there is none.
    CQELScene* GetHoverLink() const { return m_linkPage; }
    const CString& GetDragLabel() const { return m_dragLabel; }

    void OnLeftDown(const ViewMouse& mouse);
    void OnMouseMove(const ViewMouse& mouse);
    void OnLeftUp(const ViewMouse& mouse);
    void OnLeftDoubleClick(const ViewMouse& mouse);
    void OnMiddleDown(const ViewMouse& mouse);
    void OnTimer(int id);
    // The context request at a client point (the menu point).
    ContextAction OnContextRequest(POINT client);
    // Shift or Ctrl released.
    void OnKeyUp(bool shiftHeld);
    // Whether a rubber band is being dragged out; Escape or a lost capture
    // cancels it.
    bool IsTrackingBand() const { return m_banding; }
    void CancelRubberBand();
    // Finishes a polygon or curve: `how` 1 open, 0 closed, -1 as it is.
    void EndPathDrawing(int how);
    // The end-path and path sub-mode commands; false when `command` is not
    // one of them or the mode does not take it.
    bool OnPathCommand(int command);
    // Whether the command is one the path drawing takes now, and its check.
    bool IsPathCommandEnabled(int command) const;
    bool IsPathCommandChecked(int command) const;
    // The show-vertex-editor option (off at the start), and its command:
    // switched on with a current path or polygon it opens the editor (one
    // already open is reported), switched off it closes it.
    bool ShowsVertexEditor() const { return m_showVertexEditor; }
    void ToggleVertexEditorOption();
    // A key in the vertex modes (arrows move the vertex, origin or attach
    // point by `step`; Insert, D and S add, delete and add a curve) and
    // the drawing modes (D deletes the vertex); false when the mode takes
    // none. `status` gets the position text.
    bool OnVertexKey(EditKey key, int step, bool oppositeHeld, CString* status);

private:
    POINT ToPage(POINT client) const;
    POINT SnapClient(POINT client, bool snap) const;
    SnapState Snap(bool shift) const;
    void SetStatus(const CString& text);
    void EnterSelectMode(int mode);
    // Modes 7 to 9: the editor opened for a path or polygon while the option
    // is on, closed for another shape.
    void FollowVertexEditor(int mode);
    void ReportVertexEditorOpening(VertexEditorOpening opening);
    bool ClickTest(POINT client);
    void LeftDownSelect(const ViewMouse& mouse, POINT page);
    void BeginObjectDrag(CQELObject* object, POINT page, const ViewMouse& mouse);
    void LeftDownNewShape(POINT page);
    void LeftUpNewShape(POINT page);
    void LeftUpDrag(const ViewMouse& mouse, POINT page);
    void FinishRubberBand(const ViewMouse& mouse);
    void LeftDownPath(const ViewMouse& mouse, POINT vertexPoint);
    void MovePath(POINT page);
    bool LeftDownVertex(POINT page);
    void DoubleClickPath();
    void FinishPath(bool open, CEditCommands::Fill fill);
    void UpdateHover(POINT page);
    void UpdateLinkHover(POINT page);
    CQELObject* ChooseTableCell(CQELObject* object, POINT page, bool alt);
    bool ClickTableCell(POINT page);
    bool FollowLink(POINT page);
    void ApplyCurrentDrag(const ViewMouse& mouse, POINT page);
    int HandleStyle() const;
    int HandleCursor() const;

    CViewCore& m_core;
    CEditCommands& m_commands;
    CEditModeHost& m_host;
    int m_mode = kModeObjectEdit;
    int m_savedMode = kModeObjectEdit;
    int m_baseTool = kModeObjectEdit;
    int m_rememberedCursor = kCursorArrow;
    bool m_captured = false;
    CString m_status;
    CString m_objectText;
    int m_clickState = 0;
    POINT m_firstClick = {0, 0};
    POINT m_clickPoint = {0, 0};
    int m_wheelState = 0;
    bool m_shift = false;
    bool m_zoomedOut = false;
    int m_hitKind = kHitNothing;
    int m_handle = 0;
    int m_sector = 0;
    bool m_lockedHover = false;
    int m_cellMarker = -2;
    CQELScene* m_linkPage = nullptr;
    CQELObject* m_linkMedia = nullptr;
    ObjectDrag m_drag;
    bool m_dragging = false;
    POINT m_shapeStart = {0, 0};
    POINT m_wheelAnchor = {0, 0};
    POINT m_freehandAnchor = {0, 0};
    CString m_dragLabel;
    // The rubber band follows the mouse from a press on empty page space
    // to the button's release.
    CRubberBandTracker m_band;
    bool m_banding = false;
    bool m_showVertexEditor = false;
};
