/*
 * Turns the view's wx mouse, wheel, key, timer and cursor events into calls on the edit modes
 * object, and answers what that object asks back: mouse capture, the click timer, status texts,
 * the vertex editor and the path palette. Mouse button and motion events pass through a conversion
 * to plain records first, while keys are tried in a fixed order, from a running rubber band down
 * to arrow moves of the current object. The constructor binds events and menu commands to the view
 * and notes the command ids in a set that tells others what the view carries out itself. The last
 * key pressed is shared by the key handlers to tell a held key from a new press.
 */
#include "ui/frame/ViewMouse.h"

#include "app/Commands.h"
#include "ui/WxText.h"

#include "app/view/DocumentEditCommands.h"
#include "app/view/ViewCommands.h"
#include "app/view/ViewKeys.h"
#include "document/QELDoc.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "ui/editors/setsize/GeometrySizeDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/View.h"

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

// Milliseconds, used by DoubleClickTime when the system gives no positive value.
inline constexpr int kDefaultDoubleClickTime = 500;
// Queued as a menu command by the Delete key in OnCharHook.
inline constexpr int kDeleteVertexCommand = 31986;

wxCursor CursorFor(int cursor) {
    switch (cursor) {
    case kCursorCross:
        return wxCursor(wxCURSOR_CROSS);
    case kCursorSizeAll:
        return wxCursor(wxCURSOR_SIZING);
    case kCursorSizeNWSE:
        return wxCursor(wxCURSOR_SIZENWSE);
    case kCursorSizeNESW:
        return wxCursor(wxCURSOR_SIZENESW);
    case kCursorSizeWE:
        return wxCursor(wxCURSOR_SIZEWE);
    case kCursorSizeNS:
        return wxCursor(wxCURSOR_SIZENS);
    case kCursorLink:
        return wxCursor(wxCURSOR_HAND);
    case kCursorLocked:
        return wxCursor(wxCURSOR_NO_ENTRY);
    case kCursorZoomIn:
    case kCursorZoomOut:
        return wxCursor(wxCURSOR_MAGNIFIER);
    case kCursorOrigin:
    case kCursorVertex:
    case kCursorOnVertex:
        return wxCursor(wxCURSOR_BULLSEYE);
    default:
        // This range test sits in the default branch, so a cursor with a case of its own keeps it
        // even if its value is also at or below kCursorRotateFirst. Values matching neither the
        // range nor kSkewCursors end as the plain arrow.
        if (cursor <= kCursorRotateFirst)
            return wxCursor(wxCURSOR_POINT_RIGHT);
        for (int skew : kSkewCursors)
            if (cursor == skew)
                return wxCursor(wxCURSOR_SIZING);
        return wxCursor(wxCURSOR_ARROW);
    }
}

} // namespace

// The initialisers run in the order the header declares the members: m_commands must exist before
// m_modes, which takes a reference to it and to this object as its host. The timer names the view
// as its owner, so its ticks arrive as events of the view, not of this object.
CViewMouse::CViewMouse(CQELView& view, CMainFrame* frame)
    : m_view(view), m_frame(frame), m_commands(std::make_unique<CDocumentEditCommands>(
                                        view.Core(), [&view] { return view.GetDocument(); },
                                        [&view](int command) {
                                            // The command is queued and runs from the event loop
                                            // after the current handler has returned, so it does
                                            // not run in the middle of the edit that asked for it.
                                            wxCommandEvent event(wxEVT_MENU, command);
                                            view.GetEventHandler()->AddPendingEvent(event);
                                        })),
      m_modes(std::make_unique<CEditModes>(view.Core(), *m_commands, *this)),
      m_clickTimer(&view, kClickTimerId) {
    m_commands->askSize = [this](int& width, int& height) {
        return AskGeometrySize(width, height);
    };
    view.Bind(wxEVT_LEFT_DOWN, &CViewMouse::OnLeftDown, this);
    view.Bind(wxEVT_LEFT_UP, &CViewMouse::OnLeftUp, this);
    view.Bind(wxEVT_LEFT_DCLICK, &CViewMouse::OnLeftDoubleClick, this);
    view.Bind(wxEVT_MOTION, &CViewMouse::OnMotion, this);
    view.Bind(wxEVT_MIDDLE_DOWN, &CViewMouse::OnMiddleDown, this);
    view.Bind(wxEVT_RIGHT_DOWN, &CViewMouse::OnRightDown, this);
    view.Bind(wxEVT_MOUSEWHEEL, &CViewMouse::OnWheel, this);
    view.Bind(wxEVT_CONTEXT_MENU, &CViewMouse::OnContextMenu, this);
    view.Bind(wxEVT_SET_CURSOR, &CViewMouse::OnSetCursor, this);
    view.Bind(wxEVT_CHAR_HOOK, &CViewMouse::OnCharHook, this);
    view.Bind(wxEVT_KEY_UP, &CViewMouse::OnKeyUp, this);
    view.Bind(wxEVT_MOUSE_CAPTURE_LOST, &CViewMouse::OnCaptureLost, this);
    // Bound by the timer's id, so other timers owned by the view do not reach the edit modes here.
    view.Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { m_modes->OnTimer(kClickTimerId); }, kClickTimerId);
    BindCommands();
    BindViewCommands();
}

void CViewMouse::ShowLockedCursor() {
    m_view.SetCursor(CursorFor(kCursorLocked));
}

// ---- View commands -----------------------------------------------------------------

void CViewMouse::BindCommands() {
    // One handler serves the whole id range, both ends included, and reads the chosen style from
    // the event's id. The ids from kCmdOutlineSwitch to kCmdOutlineAll must therefore stay
    // contiguous.
    m_view.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            CViewCore& core = m_view.Core();
            core.SetOutlineStyle(ApplyOutlineCommand(event.GetId(), core.GetOutlineStyle()));
            core.RepaintAll();
        },
        kCmdOutlineSwitch, kCmdOutlineAll);
    // m_taken must list the same ids as the Bind above, because TakesCommand answers from this set
    // and not from the bindings.
    for (int command = kCmdOutlineSwitch; command <= kCmdOutlineAll; ++command)
        m_taken.insert(command);
    m_view.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The command works as a toggle: the first choice enters the zoom tool, a second one
            // clears the wheel state and returns to the base tool.
            if (m_modes->GetEditMode() != kModeZoom) {
                m_modes->SetEditMode(kModeZoom);
                return;
            }
            m_modes->ClearWheelState();
            m_modes->SetEditMode(kModeBaseTool);
        },
        kCmdZoomTool);
    m_taken.insert(kCmdZoomTool);
    m_view.Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            // With kReapplyZoomedPage in the event the present state is applied once more; with
            // another value it is switched over. For example, a zoomed view stays zoomed in the
            // first case and leaves the zoomed page in the second.
            const bool on = event.GetInt() == kReapplyZoomedPage ? m_view.Core().IsZoomed()
                                                                 : !m_view.Core().IsZoomed();
            ApplyZoomedPageMode(on);
        },
        kCmdZoomedPage);
    m_taken.insert(kCmdZoomedPage);
    m_view.Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { m_modes->ToggleVertexEditorOption(); },
        kCmdShowVertexEditor);
    m_taken.insert(kCmdShowVertexEditor);
    // Bound without an id, so it sees the update events of other commands too. Path commands are
    // answered first; an id that GetViewCommandState does not know is skipped, which leaves it to
    // the next handler instead of disabling it.
    m_view.Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        if (OnUpdatePathCommand(event))
            return;
        CViewCore& core = m_view.Core();
        ViewCommandContext context;
        context.displayFlags = core.GetDisplayFlags();
        context.outlineStyle = core.GetOutlineStyle();
        context.editMode = m_modes->GetEditMode();
        context.zoomed = core.IsZoomed();
        context.showVertexEditor = m_modes->ShowsVertexEditor();
        const ViewCommandState state = GetViewCommandState(event.GetId(), context);
        if (!state.known) {
            event.Skip();
            return;
        }
        event.Enable(state.enabled);
        // wx allows Check only on items that can be checked, so the test has to come first.
        if (event.IsCheckable())
            event.Check(state.checked);
    });
}

// Factor, scale and status text all come from one ApplyZoomedPage result, so they agree with each
// other. The scroll sizes are updated after the new scale is set and before the view is centred,
// since centring scrolls within those sizes.
void CViewMouse::ApplyZoomedPageMode(bool on) {
    CViewCore& core = m_view.Core();
    m_modes->ClearWheelState();
    const ZoomedPage zoomed = ApplyZoomedPage(on, core.GetZoomFactor());
    core.SetZoomFactor(zoomed.factor);
    core.SetScale(zoomed.scale);
    core.UpdateScrollSizes();
    m_modes->SetEditMode(kModeBaseTool);
    core.RepaintAll();
    SetStatusText(zoomed.status);
    core.CenterOnPoint(core.GetViewCenter(), false);
}

CViewMouse::~CViewMouse() {
    // Ticks call into m_modes, so the timer is stopped before the members are destroyed.
    m_clickTimer.Stop();
}

// ---- CEditModeHost -------------------------------------------------------------

void CViewMouse::CaptureMouse(bool capture) {
    // Capture in wx must be paired: taking it twice or releasing it when not held is an error.
    // Checking HasCapture lets the edit modes repeat a request without harm to that pairing.
    if (capture && !m_view.HasCapture())
        m_view.CaptureMouse();
    else if (!capture && m_view.HasCapture())
        m_view.ReleaseMouse();
}

// The id is ignored because there is one timer here, created with kClickTimerId. Start without a
// one-shot flag repeats, so ticks go on until StopTimer is called.
void CViewMouse::StartTimer(int, int milliseconds) {
    m_clickTimer.Start(milliseconds);
}

void CViewMouse::StopTimer(int) {
    m_clickTimer.Stop();
}

int CViewMouse::DoubleClickTime() const {
    // GetMetric returns -1 where the platform has no such setting, hence the test for a positive
    // value.
    const int time = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, &m_view);
    return time > 0 ? time : kDefaultDoubleClickTime;
}

// The frame pointer may be null, in which case the text is dropped. SetObjectText does the same
// for the other status field.
void CViewMouse::SetStatusText(const CString& text) {
    if (m_frame)
        m_frame->SetStatusText(kStatusPosition, text);
}

void CViewMouse::SetObjectText(const CString& text) {
    if (m_frame)
        m_frame->SetStatusText(kStatusObject, text);
}

void CViewMouse::RepaintCurrentObject() {
    m_view.Core().InvalidateCurrentObject(true, kInvalidateImmediate);
}

bool CViewMouse::IsVertexEditorOpen() const {
    return m_view.GetVertexEditor() != nullptr;
}

VertexEditorOpening CViewMouse::OpenVertexEditor() {
    return m_view.OpenVertexEditor();
}

void CViewMouse::CloseVertexEditor() {
    m_view.CloseVertexEditor();
}

void CViewMouse::ShowPathMode(int pathMode) {
    // The view may have no path palette; the mode is then simply not shown.
    if (CPathModeDisplay* palette = m_view.GetPathPalette())
        palette->SetMode(pathMode);
}

void CViewMouse::ClosePathPalette() {
    if (CPathModeDisplay* palette = m_view.GetPathPalette())
        palette->CloseFromView();
}

bool CViewMouse::AskGeometrySize(int& width, int& height) {
    // The dialog starts from the sizes passed in. They are written back on OK alone, so after a
    // cancel the caller still has its own values and gets false.
    COBJGeometrySizeDialog dialog(&m_view, width, height);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    width = dialog.Width();
    height = dialog.Height();
    return true;
}

void CViewMouse::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // wx sends this when the capture is taken away, and a window that captures the mouse has to
    // handle it. The button release may then never arrive, so the band is ended here.
    m_modes->CancelRubberBand();
}

// Works out the next factor, then applies it as both zoom factor and scale. The point is in page
// coordinates, which a change of scale does not alter, so callers convert the mouse position
// before calling and the same spot can be centred afterwards.
void CViewMouse::ZoomBy(bool in, const POINT* page) {
    CViewCore& core = m_view.Core();
    bool beep = false;
    const double factor = in ? ZoomInFactor(core.GetZoomFactor(), kZoomStep, &beep)
                             : ZoomOutFactor(core.GetZoomFactor(), kZoomStep, &beep);
    // The bell does not end the call: the factor returned along with it is still applied.
    if (beep)
        wxBell();
    core.SetZoomFactor(factor);
    core.SetScale(factor);
    // A zoom keeps the page, its selection and the tool: only the scroll
    // sizes change.
    m_view.UpdateScrollSizesOnly();
    // The origin is synchronised after the scroll sizes change and before centring, which works
    // from both.
    core.SyncScrollOrigin();
    core.CenterOnPoint(page ? *page : core.GetViewCenter(), true);
    core.RepaintAll();
}

// ---- Events ----------------------------------------------------------------------

ViewMouse CViewMouse::Convert(const wxMouseEvent& event) const {
    ViewMouse mouse;
    mouse.client = POINT{event.GetX(), event.GetY()};
    // This is the button's state at the time of the event, not which button caused it, so a motion
    // event during a drag reports true.
    mouse.left = event.LeftIsDown();
    mouse.shift = event.ShiftDown();
    mouse.ctrl = event.ControlDown();
    mouse.alt = event.AltDown();
    return mouse;
}

void CViewMouse::OnLeftDown(wxMouseEvent& event) {
    // Skip lets the toolkit's own handling of the click go on. Focus is set before the edit modes
    // see the press, so that following keys go to the view.
    event.Skip();
    m_view.SetFocus();
    m_modes->OnLeftDown(Convert(event));
}

void CViewMouse::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    m_modes->OnLeftUp(Convert(event));
    // The document holds the Quick Properties refresh back while the button
    // is down: a drag's result shows once it is up.
    if (m_frame)
        m_frame->RefreshQuickEdit();
}

void CViewMouse::OnLeftDoubleClick(wxMouseEvent& event) {
    event.Skip();
    m_modes->OnLeftDoubleClick(Convert(event));
}

void CViewMouse::OnMotion(wxMouseEvent& event) {
    event.Skip();
    m_modes->OnMouseMove(Convert(event));
}

// Not skipped, unlike the left button's handlers: the middle press is used up here.
void CViewMouse::OnMiddleDown(wxMouseEvent& event) {
    m_modes->OnMiddleDown(Convert(event));
}

void CViewMouse::OnRightDown(wxMouseEvent& event) {
    event.Skip();
    // In the zoom tool a right click zooms out on the point clicked; in other modes nothing
    // happens here and the skipped event goes on.
    if (m_modes->GetEditMode() != kModeZoom)
        return;
    const POINT page = m_view.Core().DeviceToLogical(POINT{event.GetX(), event.GetY()});
    m_view.Core().SetLastMousePoint(page);
    ZoomBy(false, &page);
    CString text;
    text.Format("Zoom Factor: %.2f", m_view.Core().GetScale());
    SetObjectText(text);
}

void CViewMouse::OnWheel(wxMouseEvent& event) {
    // The wheel zooms only while a wheel state is set. Otherwise the event is skipped and left to
    // the view's normal scrolling.
    if (m_modes->GetWheelState() == 0) {
        event.Skip();
        return;
    }
    const POINT page = m_view.Core().DeviceToLogical(POINT{event.GetX(), event.GetY()});
    // Away from the user zooms out, towards the user zooms in.
    if (event.GetWheelRotation() > 0)
        ZoomBy(false, &page);
    else if (event.GetWheelRotation() < 0)
        ZoomBy(true, &page);
    CString text;
    // A scale of exactly 1.0 gets its own wording; 1.25, for example, shows as "Zoom Factor:
    // 1.25".
    if (m_view.Core().GetScale() == 1.0)
        text = "Normal Zoom";
    else
        text.Format("Zoom Factor: %.2f", m_view.Core().GetScale());
    SetObjectText(text);
}

void CViewMouse::OnSetCursor(wxSetCursorEvent& event) {
    // wx asks again as the mouse moves, so the edit modes' cursor replaces the one set by
    // ShowLockedCursor.
    event.SetCursor(CursorFor(m_modes->GetCursor()));
}

// Keys are offered in order of precedence, and the first branch that matches decides. Returning
// without Skip uses the key up, so that neither menu shortcuts nor key-down handlers get it; a key
// not wanted here must be skipped.
void CViewMouse::OnCharHook(wxKeyEvent& event) {
    if (!m_view.KeysActive()) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    // A key equal to the last one, with no key released between, is a repeat. Holding Left gives
    // false once and then true until OnKeyUp resets m_lastKey to 0. The key is stored before the
    // branches below, so keys they do not handle count as well.
    const bool repeat = key == m_lastKey;
    m_lastKey = key;
    if (m_modes->IsTrackingBand()) {
        // While a band is dragged the keys are swallowed, so no command can change the page under
        // it; Escape cancels the band.
        if (key == WXK_ESCAPE)
            m_modes->CancelRubberBand();
        return;
    }
    if (key == WXK_PAGEUP || key == WXK_PAGEDOWN) {
        m_view.Core().ScrollTargetByPage(key == WXK_PAGEDOWN);
        return;
    }
    if (m_modes->GetEditMode() == kModeZoom && key == WXK_ESCAPE) {
        // Escape in the zoom tool switches the zoomed page over and goes back to the base tool.
        ApplyZoomedPageMode(!m_view.Core().IsZoomed());
        m_modes->SetEditMode(kModeBaseTool);
        return;
    }
    if (key == WXK_DELETE) {
        // The document deletes the current vertex in the vertex and
        // drawing modes, else the object; the key is used up, so that the
        // menu's Delete does not run as well.
        wxCommandEvent command(wxEVT_MENU, kDeleteVertexCommand);
        m_view.GetEventHandler()->AddPendingEvent(command);
        return;
    }
    // Letter keys arrive here as upper case codes with or without Shift, so one comparison covers
    // both.
    if (key == WXK_INSERT || key == 'D' || key == 'S') {
        if (!OnEditKey(event, CKeyRepeat::OnKeyDown(repeat)))
            event.Skip();
        return;
    }
    ArrowKey arrow;
    switch (key) {
    case WXK_LEFT:
        arrow = ArrowKey::Left;
        break;
    case WXK_RIGHT:
        arrow = ArrowKey::Right;
        break;
    case WXK_UP:
        arrow = ArrowKey::Up;
        break;
    case WXK_DOWN:
        arrow = ArrowKey::Down;
        break;
    default:
        event.Skip();
        return;
    }
    // The step is fetched once and shared by the vertex keys and the object move below, so
    // CKeyRepeat hears of each arrow press once.
    const int step = CKeyRepeat::OnKeyDown(repeat);
    if (OnEditKey(event, step))
        return;
    const int mode = m_modes->GetEditMode();
    CQELObject* object = CQELDoc::CurrentObject();
    // The test relies on the numeric order of the modes: those from kModeBaseTool to
    // kModeObjectEdit, both included, move the current object.
    if (mode < kModeBaseTool || mode > kModeObjectEdit || !object) {
        event.Skip();
        return;
    }
    ArrowModifiers modifiers;
    modifiers.shift = event.ShiftDown();
    modifiers.ctrl = event.ControlDown();
    modifiers.alt = event.AltDown();
    // Here `opposite` receives the code of the arrow that was pressed, and `other` the code facing
    // it. Pressing Left gives WXK_LEFT and then WXK_RIGHT, and it is Right whose state is read
    // into oppositeHeld.
    const int opposite = arrow == ArrowKey::Left    ? WXK_LEFT
                         : arrow == ArrowKey::Right ? WXK_RIGHT
                         : arrow == ArrowKey::Up    ? WXK_UP
                                                    : WXK_DOWN;
    const int other = opposite == WXK_LEFT    ? WXK_RIGHT
                      : opposite == WXK_RIGHT ? WXK_LEFT
                      : opposite == WXK_UP    ? WXK_DOWN
                                              : WXK_UP;
    modifiers.oppositeHeld = wxGetKeyState(wxKeyCode(other));
    // Repainted before and after the change, since the object may leave one area and cover
    // another.
    RepaintCurrentObject();
    bool modified = false;
    const CString status = ApplyArrowKey(*object, arrow, step, modifiers, &modified);
    if (modified)
        m_commands->SetModified();
    RepaintCurrentObject();
    SetStatusText(status);
}

void CViewMouse::OnKeyUp(wxKeyEvent& event) {
    event.Skip();
    // Releasing any key ends the repeat: if Shift is let go while Left stays down, the next Left
    // counts as a new press. The edit modes get the state of Shift as it is now, whichever key was
    // released.
    m_lastKey = 0;
    m_modes->OnKeyUp(wxGetKeyState(WXK_SHIFT));
}

void CViewMouse::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint point = event.GetPosition();
    // A request from the keyboard carries wxDefaultPosition instead of a place, so the mouse
    // position stands in for it.
    point = point == wxDefaultPosition ? m_view.ScreenToClient(wxGetMousePosition())
                                       : m_view.ScreenToClient(point);
    const ContextAction action = m_modes->OnContextRequest(POINT{point.x, point.y});
    // The items go the command route: the path commands answer them where
    // they are built.
    wxMenu menu;
    auto append = [&menu](UINT command) {
        // Label and kind come from the command table; a command without a row there gets no item.
        const CommandRow* row = FindCommand(command);
        if (row && row->IsCheck())
            menu.AppendCheckItem(int(command), ToWx(row->label));
        else if (row)
            menu.Append(int(command), ToWx(row->label));
    };
    switch (action) {
    case ContextAction::PathPopup:
        for (UINT command : {kCmdEndDrawingOpen, kCmdEndDrawingClosed, kCmdContinueDrawing})
            append(command);
        break;
    case ContextAction::CurvePopup:
        // The check marks say whether the curve is open or closed now.
        for (UINT command : {kCmdNoCloseLine, kCmdCloseLine})
            append(command);
        break;
    default:
        return;
    }
    // PopupMenu returns after the menu has closed, so the local menu lives long enough.
    m_view.PopupMenu(&menu, point);
}

// ---- Keys of the vertex and drawing modes -------------------------------------------

bool CViewMouse::OnEditKey(wxKeyEvent& event, int step) {
    // With Ctrl or Alt held the key is refused, which leaves combinations such as Ctrl+S to the
    // shortcuts.
    if (event.ControlDown() || event.AltDown())
        return false;
    EditKey key;
    int opposite = 0;
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        key = EditKey::Left;
        opposite = WXK_RIGHT;
        break;
    case WXK_RIGHT:
        key = EditKey::Right;
        opposite = WXK_LEFT;
        break;
    case WXK_UP:
        key = EditKey::Up;
        opposite = WXK_DOWN;
        break;
    case WXK_DOWN:
        key = EditKey::Down;
        opposite = WXK_UP;
        break;
    case WXK_INSERT:
        key = EditKey::Insert;
        break;
    case 'D':
        key = EditKey::D;
        break;
    case 'S':
        key = EditKey::S;
        break;
    default:
        return false;
    }
    // Insert, D and S have no opposite key; the 0 keeps wxGetKeyState from being asked about them.
    const bool held = opposite != 0 && wxGetKeyState(wxKeyCode(opposite));
    CString status;
    // False tells OnCharHook that the key was not used: an arrow may then move the object, another
    // key is skipped.
    if (!m_modes->OnVertexKey(key, step, held, &status))
        return false;
    // An empty status leaves the text already shown in place.
    if (!status.IsEmpty())
        SetStatusText(status);
    return true;
}
