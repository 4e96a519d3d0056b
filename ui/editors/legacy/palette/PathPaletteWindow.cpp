/*
 * Runs a floating column of toggle buttons that mirrors and changes the path mode of the editing
 * view. Open has to follow construction: it attaches the window to the main frame's view and
 * document, turns the shortcuts off and posts the command for the stored mode. A click only posts
 * a command, and the checked button moves when SetMode is called. Every way of closing goes
 * through Finish, which undoes what Open set up; a null m_view marks a palette that isn't
 * attached.
 */
#include "ui/editors/legacy/palette/PathPaletteWindow.h"

#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "platform/system/Profile.h"
#include "ui/UserInterfaceSession.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/Monitors.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>

#include <algorithm>

namespace {

// The window's size in dialog units.
constexpr int kWidthUnits = 52;
constexpr int kHeightUnits = 114;

struct ButtonText {
    int id;
    const char* text;
};
// In mode index order, then the end of drawing.
constexpr ButtonText kButtonTexts[] = {
    {kCmdPathMove, "&Move"},       {kCmdPathLines, "&Line"},    {kCmdPathRectangle, "&Rect"},
    {kCmdPathEllipse, "&Ellipse"}, {kCmdPathSpline, "&Spline"}, {kCmdPathNothing, "Cancel"},
    {kCmdNoCloseLine, "&Open"},    {kCmdCloseLine, "&Close"},
};

std::vector<RECT> MonitorRects() {
    std::vector<RECT> rects;
    for (const MonitorArea& area : MonitorSource().Monitors())
        rects.push_back(area.monitor);
    return rects;
}

} // namespace

COBJPathDialog::COBJPathDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Path", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT) {
    const wxSize size = ConvertDialogToPixels(wxSize(kWidthUnits, kHeightUnits));
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (const ButtonText& button : kButtonTexts) {
        auto* toggle = new wxToggleButton(this, button.id, button.text, wxDefaultPosition,
                                          wxDefaultSize, wxBU_EXACTFIT);
        toggle->Bind(wxEVT_TOGGLEBUTTON, [this, id = button.id](wxCommandEvent&) { OnButton(id); });
        column->Add(toggle, 1, wxEXPAND);
        m_buttons.push_back(toggle);
    }
    // OK is a plain button kept out of m_buttons, so neither UpdateButtons nor CheckedButton ever
    // considers it.
    auto* ok =
        new wxButton(this, kPathPaletteOk, "OK", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnButton(kPathPaletteOk); });
    column->Add(ok, 1, wxEXPAND);
    SetSizer(column);
    // The template's width at least; as tall as the toolkit's buttons need
    // (they are taller than the template's rows).
    const wxSize needed = column->GetMinSize();
    SetClientSize(std::max(size.x, needed.x), std::max(size.y, needed.y));
    Layout();
    Bind(wxEVT_CLOSE_WINDOW, &COBJPathDialog::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &COBJPathDialog::OnCharHook, this);
}

// Covers deletion without a close event. After an earlier Finish this does nothing; otherwise the
// frame and view must still be alive here.
COBJPathDialog::~COBJPathDialog() {
    Finish();
}

bool COBJPathDialog::Open() {
    m_frame = SessionMainFrame();
    m_view = m_frame ? m_frame->GetView() : nullptr;
    m_document = m_view ? m_view->GetDocument() : nullptr;
    // A missing frame or view also ends here, as each lookup passes null on. The caller must not
    // use the palette after a false answer.
    if (!m_document) {
        m_frame = nullptr;
        m_view = nullptr;
        Destroy();
        return false;
    }
    if (wxMenuBar* menus = m_frame->GetMenuBar())
        SetMenuShortcutsActive(*menus, false);
    m_view->SetKeysActive(false);
    m_view->SetPathPalette(this);

    const CString stored = GetProfileString(kPathPaletteSection, kPathPaletteValue, "");
    // An empty profile value counts as nothing stored and falls back to the default setting.
    const PathPalettePlacement placement =
        ParsePathPaletteSetting(stored.IsEmpty() ? kPathPaletteDefault : stored.GetString());
    if (placement.hasPlacement) {
        // The stored position with the palette's own size.
        const wxSize size = GetSize();
        const RECT placed =
            PlacePathPalette(placement.normal, SIZE{size.x, size.y}, MonitorRects());
        SetPosition(wxPoint(placed.left, placed.top));
    }
    m_mode = placement.mode;
    UpdateButtons();
    m_view->PostCommand(PathPaletteOpeningCommand(m_mode));
    return true;
}

// Gives the id of the first button that is down, or 0 when none is.
int COBJPathDialog::CheckedButton() const {
    for (wxWindow* window : m_buttons)
        if (static_cast<wxToggleButton*>(window)->GetValue())
            return window->GetId();
    return 0;
}

// Takes the view's own mode number, which is converted to the palette's index before it is stored.
void COBJPathDialog::SetMode(int pathMode) {
    m_mode = PathPaletteIndexForViewMode(pathMode);
    UpdateButtons();
}

// Compares ids, so a mode without a button leaves all of them up. SetValue sends no toggle event,
// so this can't loop back into OnButton.
void COBJPathDialog::UpdateButtons() {
    const int checked = PathPaletteCheckedButton(m_mode);
    for (wxWindow* window : m_buttons) {
        auto* toggle = static_cast<wxToggleButton*>(window);
        toggle->SetValue(toggle->GetId() == checked);
        if (toggle->GetId() == checked)
            toggle->SetFocus();
    }
}

void COBJPathDialog::OnButton(int id) {
    // The buttons show the view's mode, not the click: the view tells the
    // palette the mode it takes.
    UpdateButtons();
    if (m_view)
        m_view->PostCommand(id);
}

void COBJPathDialog::OnCharHook(wxKeyEvent& event) {
    // Enter (and Escape) do nothing: the view ends the drawing only
    // through the palette's own OK button.
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE)
        return;
    event.Skip();
}

// Unattached, the palette refuses a close that can be vetoed and gives in only to a forced one.
void COBJPathDialog::OnClose(wxCloseEvent& event) {
    if (!m_view) {
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
        Destroy();
        return;
    }
    // An unfinished drawing ends first; ending it changes the view's mode,
    // which closes the palette from the view's side.
    m_document->EndDrawing();
    // If ending the drawing already came back through CloseFromView, m_view is null and this
    // returns at once; m_document is null by then too and must not be used here.
    Finish();
    Destroy();
}

void COBJPathDialog::CloseFromView() {
    Finish();
    Destroy();
}

// The pointers are cleared last because the steps before them still need the frame and the view.
void COBJPathDialog::Finish() {
    if (!m_view)
        return;
    const wxRect rect = GetRect();
    PathPalettePlacement placement;
    // Right and bottom are exclusive: a 90 by 300 window at (100, 50) is stored as 100, 50, 190,
    // 350.
    placement.normal = RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    WriteProfileString(kPathPaletteSection, kPathPaletteValue,
                       FormatPathPaletteSetting(placement, m_mode));
    if (wxMenuBar* menus = m_frame->GetMenuBar())
        SetMenuShortcutsActive(*menus, true);
    m_view->SetKeysActive(true);
    m_view->SetPathPalette(nullptr);
    m_view = nullptr;
    m_document = nullptr;
    m_frame = nullptr;
}
