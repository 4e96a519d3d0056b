/*
 * Builds the tabbed dialog and connects wx events to a sheet core that chooses pages and remembers
 * the window's place. The core reaches back through ActivePageIndex, ActivatePage and SetCaption,
 * while this side supplies screen measurements and reports moves. Showing, hiding and switching
 * tabs become OnPageShown calls on the page concerned. Escape asks the core first and then joins
 * the close box's path, which hides the dialog and gives the focus back to the view.
 */
#include "ui/editors/quickedit/QuickEditSheet.h"

#include "ui/WxText.h"
#include "ui/editors/quickedit/QuickEditPages.h"
#include "ui/frame/Monitors.h"

#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

namespace {

constexpr const char* kPageTitles[kQuickPageCount] = {"Object", "Outline", "Shading", "Link"};

// RECT's right and bottom lie one past the last pixel: x 10 and width 50 give right 60, where
// wxRect::GetRight() would give 59.
RECT ToRect(const wxRect& rect) {
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

} // namespace

COBJQuickEditSheet::COBJQuickEditSheet(wxWindow* parent, CQuickEditOwner& owner)
    : wxDialog(parent, wxID_ANY, kQuickEditFirstTitle, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW),
      m_owner(owner) {
    m_notebook = new wxNotebook(this, wxID_ANY);
    m_objectPage = new COBJQuickObjDialog(m_notebook, m_core, owner);
    m_outlinePage = new COBJQuickGeoDialog(m_notebook, m_core, owner);
    m_shadingPage = new COBJQuickShadeDialog(m_notebook, m_core, owner);
    m_linkPage = new COBJQuickLinkDialog(m_notebook, m_core, owner);
    CQuickEditPanel* pages[kQuickPageCount] = {m_objectPage, m_outlinePage, m_shadingPage,
                                               m_linkPage};
    // Tabs and core slots are filled with the same index, so a number from the core can go
    // straight to the notebook.
    for (int index = 0; index < kQuickPageCount; ++index) {
        m_notebook->AddPage(pages[index], kPageTitles[index], index == 0);
        m_core.SetPage(index, pages[index]);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 4);
    SetSizerAndFit(sizer);

    Bind(wxEVT_MOVE, &COBJQuickEditSheet::OnMove, this);
    Bind(wxEVT_SHOW, &COBJQuickEditSheet::OnShow, this);
    Bind(wxEVT_CLOSE_WINDOW, &COBJQuickEditSheet::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &COBJQuickEditSheet::OnCharHook, this);
    Bind(wxEVT_MENU, &COBJQuickEditSheet::OnCancelCommand, this, kQuickEditCancelCommand);
    m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &COBJQuickEditSheet::OnPageChanging, this);
    m_notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &COBJQuickEditSheet::OnPageChanged, this);
}

// The pages are child windows and die in the base destructor, after m_core. Its slots are emptied
// first, so the core holds no page pointers during teardown.
COBJQuickEditSheet::~COBJQuickEditSheet() {
    for (int index = 0; index < kQuickPageCount; ++index)
        m_core.SetPage(index, nullptr);
}

// The notebook has a selection from the start, but -1 is answered until the first showing.
// Afterwards a hidden window still reports its tab.
int COBJQuickEditSheet::ActivePageIndex() const {
    return m_everShown ? m_notebook->GetSelection() : -1;
}

void COBJQuickEditSheet::ActivatePage(int index) {
    m_notebook->SetSelection(size_t(index));
}

void COBJQuickEditSheet::SetCaption(const CString& caption) {
    SetTitle(ToWx(caption));
}

// The place is noted by hand because OnMove ignores moves made while the window is hidden.
void COBJQuickEditSheet::MoveTo(int left, int top) {
    m_core.NotePosition(POINT{left, top});
    Move(left, top);
}

void COBJQuickEditSheet::PlaceWindow() {
    QuickEditMeasures measures;
    measures.window = ToRect(GetRect());
    measures.view = ToRect(m_owner.ViewScreenRect());
    // The Object page spans its tab: it is the layout frame. Before the
    // window was first shown the page has no size yet, only the one it asks.
    const wxPoint frameCorner = m_notebook->GetPosition() + m_objectPage->GetPosition();
    const wxSize frameSize = m_everShown ? m_objectPage->GetSize() : m_objectPage->GetBestSize();
    // Unlike the window and view rectangles, this one is relative to the dialog: the notebook's
    // corner plus the page's corner inside it.
    measures.frame = ToRect(wxRect(frameCorner, frameSize));
    measures.screen = FullScreenSize();
    const std::optional<POINT> position = m_core.PlaceWindow(measures);
    if (!position)
        return;
    Move(position->x, position->y);
}

void COBJQuickEditSheet::CommitPendingEdits() {
    const int active = ActivePageIndex();
    if (active >= 0)
        if (CQuickEditPage* page = m_core.Page(active))
            page->CommitPending();
}

void COBJQuickEditSheet::OnMove(wxMoveEvent& event) {
    event.Skip();
    // The outer corner, as a move back there takes it.
    const wxPoint corner = GetPosition();
    // A move made before showing, as by PlaceWindow, is not taken for a place the user chose.
    if (IsShown())
        m_core.NotePosition(POINT{corner.x, corner.y});
}

void COBJQuickEditSheet::OnShow(wxShowEvent& event) {
    event.Skip();
    auto* active = static_cast<CQuickEditPanel*>(m_notebook->GetCurrentPage());
    if (event.IsShown()) {
        // Set before the page is told, so that ActivePageIndex already answers with it during
        // OnPageShown.
        m_everShown = true;
        if (active)
            active->OnPageShown(true);
        return;
    }
    // The Link page commits only while it is the page shown.
    if (active == m_linkPage)
        m_linkPage->OnPageShown(false);
    m_core.SavePosition();
}

void COBJQuickEditSheet::OnClose(wxCloseEvent&) {
    // Closing only hides the window; the frame keeps it.
    m_core.SavePosition();
    m_owner.HideQuickEdit();
    m_owner.FocusView();
}

void COBJQuickEditSheet::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    // Queued rather than called, so the cancel runs after this key event is finished. The queue
    // owns the new event.
    wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, kQuickEditCancelCommand));
}

// A refusal from QueryClose keeps the window open. The close box goes to OnClose without this
// question.
void COBJQuickEditSheet::OnCancelCommand(wxCommandEvent&) {
    if (m_core.QueryClose())
        Close();
}

// The page being left is told before the switch. Switches made while hidden are not announced;
// OnShow later tells whichever page is then current.
void COBJQuickEditSheet::OnPageChanging(wxBookCtrlEvent& event) {
    event.Skip();
    if (!IsShown())
        return;
    const int leaving = event.GetOldSelection();
    if (leaving >= 0)
        static_cast<CQuickEditPanel*>(m_notebook->GetPage(size_t(leaving)))->OnPageShown(false);
}

void COBJQuickEditSheet::OnPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    if (!IsShown())
        return;
    const int entering = event.GetSelection();
    if (entering >= 0)
        static_cast<CQuickEditPanel*>(m_notebook->GetPage(size_t(entering)))->OnPageShown(true);
}
