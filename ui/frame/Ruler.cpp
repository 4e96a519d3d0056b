/*
 * Connects a ruler core to its window, the view and the document. Events go down to the core,
 * which answers through the host methods by asking for repaints, messages, commands or marker
 * moves. Tab edits live in the core until SaveTabs writes them to the view's document, so each
 * path that changes tabs ends with it. The partner pointer lets one ruler move the other's marker
 * and clear its tabs; view and partner may be null and are tested before use.
 */
#include "ui/frame/Ruler.h"

#include "document/QELDoc.h"
#include "imaging/QELDib.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/View.h"

#include <wx/dcclient.h>
#include <wx/menu.h>

namespace {

// Counts from zero: the submenu goes in after the four items appended first, so it must change if
// they do.
constexpr int kGuideSizeMenuPosition = 4;

} // namespace

CRulerBar::CRulerBar(wxWindow* parent, bool vertical, CMainFrame* frame)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition,
               vertical ? wxSize(kRulerThickness, -1) : wxSize(-1, kRulerThickness),
               wxFULL_REPAINT_ON_RESIZE),
      m_core(vertical), m_frame(frame) {
    RegisterRulerStrings();
    m_core.SetHost(this);
    // wx then erases nothing before a paint, which avoids flicker; OnPaint has to cover the whole
    // client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (vertical)
        SetMinSize(wxSize(kRulerThickness, -1));
    else
        SetMinSize(wxSize(-1, kRulerThickness));
    Bind(wxEVT_PAINT, &CRulerBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CRulerBar::OnMouse, this);
    // A quick second press is a press like any other.
    Bind(wxEVT_LEFT_DCLICK, &CRulerBar::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CRulerBar::OnMouse, this);
    Bind(wxEVT_MOTION, &CRulerBar::OnMouse, this);
    Bind(wxEVT_RIGHT_UP, &CRulerBar::OnContextMenu, this);
    // wx requires a window that captures the mouse to handle the loss of the capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CRulerBar::OnCaptureLost, this);
}

void CRulerBar::OnPaint(wxPaintEvent&) {
    // Created before any early return, as wx demands of every paint handler.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    CQELDib raster;
    if (!raster.Create(size.x, size.y, GetSysColor(COLOR_BTNFACE)))
        return;
    CDC memory;
    memory.Attach(::CreateCompatibleDC(nullptr));
    // The old bitmap is selected back before the DC is deleted, so that the raster's section is
    // free when the raster goes. Detach hands the handle over, leaving the CDC nothing to delete
    // again.
    HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), raster.GetSection());
    // Only the horizontal ruler subtracts its origin: 800 wide with origin 20 gives 780, while a
    // vertical ruler 600 high gets 600.
    m_core.SetLength(m_core.IsVertical() ? size.y : size.x - m_core.GetOrigin());
    m_core.Draw(&memory, size.x, size.y);
    ::SelectObject(memory.GetSafeHdc(), previous);
    ::DeleteDC(memory.Detach());
    dc.DrawBitmap(RasterToBitmap(raster, RECT{0, 0, size.x, size.y}), 0, 0);
}

void CRulerBar::OnMouse(wxMouseEvent& event) {
    const POINT point = {event.GetX(), event.GetY()};
    if (event.LeftDown() || event.LeftDClick()) {
        m_core.OnLeftButtonDown(point);
        // The core decides whether a press needs the capture; the window's own state is tested
        // too, because wx does not allow capturing twice.
        if (m_core.HasCapture() && !HasCapture())
            CaptureMouse();
    } else if (event.LeftUp()) {
        // Asked before the core handles the release, since the drag may be over afterwards.
        const bool dragged = m_core.DraggedTab() >= 0;
        m_core.OnLeftButtonUp(point);
        if (HasCapture())
            ReleaseMouse();
        if (dragged)
            SaveTabs();
    } else {
        m_core.OnMouseMove(point);
    }
}

void CRulerBar::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // No button-up follows a lost capture, so one is made up at a point outside the window.
    // ReleaseMouse is not called, as the capture is already gone.
    m_core.OnLeftButtonUp(POINT{-1000, -1000});
    SaveTabs();
}

void CRulerBar::SaveTabs() {
    if (m_view && m_view->GetDocument())
        SaveTabsToDocument(m_core, *m_view->GetDocument());
}

void CRulerBar::RepaintView() {
    if (m_view)
        m_view->Refresh(false);
}

void CRulerBar::RepaintViewStrip(int pixel) {
    if (!m_view)
        return;
    const wxSize size = m_view->GetClientSize();
    // The strip is 9 pixels wide, centred on the line: pixel 100 covers 96 to 104. A vertical
    // ruler's line runs across the view, a horizontal one's down it.
    if (m_core.IsVertical())
        m_view->RefreshRect(wxRect(0, pixel - 4, size.x, 9), false);
    else
        m_view->RefreshRect(wxRect(pixel - 4, 0, 9, size.y), false);
}

void CRulerBar::ShowMessage(const CString& text) {
    AfxMessageBox(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
}

void CRulerBar::PostCommand(int command) {
    wxWindow* target = m_frame ? static_cast<wxWindow*>(m_frame) : GetParent();
    // Queued rather than run here, so the calling code finishes first; wx takes ownership of the
    // event.
    if (target)
        wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, command));
}

void CRulerBar::MousePosition(int x, int y) {
    if (m_frame)
        m_frame->ShowCursorPosition(x, y);
    m_core.MoveCursorMarker(x, y);
    if (m_partner)
        m_partner->m_core.MoveCursorMarker(x, y);
}

void CRulerBar::TrackingLine(int position) {
    // The first argument is the axis: 250 from a vertical ruler passes 1 and 250, from a
    // horizontal one 0 and 250. A negative position passes -1 as the axis.
    if (m_view)
        m_view->Core().SetTrackingLine(position < 0 ? -1 : (m_core.IsVertical() ? 1 : 0), position);
}

// ---- Context menu ---------------------------------------------------------------

wxMenu* CRulerBar::BuildContextMenu(POINT point, int& hitTab) {
    const CRulerCore::MenuState state = m_core.ContextMenuAt(point);
    // Handed to the caller so that a later delete acts on the tab found when the menu was built.
    hitTab = state.hitTab;
    auto* menu = new wxMenu;
    menu->Append(ID_RULER_INSERT_TAB, "Insert Tab");
    menu->Append(ID_RULER_DELETE_TAB, "Delete Tab");
    menu->Append(ID_RULER_CLEAR_TABS, "Clear All Tabs");
    menu->AppendCheckItem(ID_RULER_TABS_ON_TOP, "Draw Tabs On Top");
    auto* sizes = new wxMenu;
    const std::vector<GuideSize> choices = GuideSizeChoices();
    for (const GuideSize& choice : choices)
        sizes->AppendCheckItem(choice.command, ToWx(choice.text));
    const int checked = CheckedGuideSize();
    // An index outside the choices leaves every size unchecked.
    if (checked >= 0 && checked < int(choices.size()))
        sizes->Check(choices[size_t(checked)].command, true);
    sizes->AppendSeparator();
    sizes->Append(ID_RULER_SIZE_OPTIONS, "Options...");
    menu->Insert(kGuideSizeMenuPosition, wxID_ANY, "Guide Size", sizes);
    menu->AppendSeparator();
    menu->Append(kCmdGuideDisplayOptions, "Options...");
    menu->Enable(ID_RULER_INSERT_TAB, state.insertEnabled);
    menu->Enable(ID_RULER_DELETE_TAB, state.deleteEnabled);
    menu->Check(ID_RULER_TABS_ON_TOP, m_view && m_view->Core().guidesOnTop);
    return menu;
}

// Point and hitTab must be those of the BuildContextMenu call: inserting uses the first, deleting
// the second.
void CRulerBar::HandleMenuCommand(int command, POINT point, int hitTab) {
    switch (command) {
    case kCmdGuideDisplayOptions:
        PostCommand(kCmdGuideDisplayOptions);
        break;
    case ID_RULER_DELETE_TAB:
        m_core.DeleteTab(hitTab);
        SaveTabs();
        break;
    case ID_RULER_INSERT_TAB:
        m_core.InsertTabAt(point);
        SaveTabs();
        break;
    case ID_RULER_CLEAR_TABS:
        // The view clears the tabs of both rulers.
        m_core.ClearAllTabs();
        if (m_partner)
            m_partner->m_core.ClearAllTabs();
        // Each ruler saves only its own core's tabs; without the partner's save, its old tabs
        // would return at the next load from the document.
        SaveTabs();
        if (m_partner)
            m_partner->SaveTabs();
        RepaintView();
        break;
    case ID_RULER_SIZE_OPTIONS:
        PostCommand(ID_VIEW_PROJECT_OPTIONS);
        break;
    case ID_RULER_TABS_ON_TOP:
        if (m_view) {
            CViewCore& core = m_view->Core();
            // Guides are switched on whichever way the order is toggled.
            core.showGuides = true;
            core.guidesOnTop = !core.guidesOnTop;
            RepaintView();
        }
        break;
    default:
        // The range spans four size commands and must grow with the choices; the view is repainted
        // only if ChooseGuideSize returns true.
        if (command >= kGuideSizeFirstCommand && command < kGuideSizeFirstCommand + 4 &&
            ChooseGuideSize(command))
            RepaintView();
        break;
    }
}

void CRulerBar::OnContextMenu(wxMouseEvent& event) {
    const POINT point = {event.GetX(), event.GetY()};
    int hitTab = -1;
    wxMenu* menu = BuildContextMenu(point, hitTab);
    // Blocks until the menu closes and returns the choice instead of sending a menu event, so the
    // command is passed on by hand; wxID_NONE means it was dismissed.
    const int command = GetPopupMenuSelectionFromUser(*menu, event.GetPosition());
    delete menu;
    if (command != wxID_NONE)
        HandleMenuCommand(command, point, hitTab);
}
