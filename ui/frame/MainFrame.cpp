/*
 * Builds the main window, keeps its placement, status panes and title current, and takes it down
 * again. The constructor makes the view first, then bars, status panes and menus, and binds the
 * events last, so that handlers find these parts in place. RestorePlacement shows the window and
 * sets m_shown; from then on size and move events record the normal rectangle that closing saves.
 * Pane texts are held in members and copied to the status bar by UpdatePanes, while the title and
 * key indicators are polled on idle. OnClose asks about unsaved work before it writes settings.
 */
#include "ui/frame/MainFrame.h"

#include "app/AppDocument.h"
#include "app/DocumentBridge.h"
#include "app/PreviewBrowsers.h"
#include "app/QELApp.h"
#include "app/SystemInfo.h"
#include "document/EditCommands.h"
#include "document/QELDoc.h"
#include "model/components/QELAnchor.h"
#include "model/core/FolderGlobals.h"
#include "model/page/QELScene.h"
#include "ui/Pictures.h"
#include "ui/WxText.h"
#include "ui/WxUserInterface.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/SplashOffer.h"
#include "ui/dialogs/WarningDialogs.h"
#include "ui/editors/quickedit/QuickEditSheet.h"
#include "ui/frame/FrameDocumentLink.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/FrameQuickEdit.h"
#include "ui/frame/Monitors.h"
#include "ui/frame/View.h"
#include "ui/frame/ViewArea.h"
#include "ui/frame/WxClipboard.h"
#include "ui/frame/XuToolBar.h"

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cstring>

namespace {

constexpr const char* kFrameTitle = "Corvatek Plenwick";
constexpr const char* kUntitled = "Untitled";
// The panes' starting texts: the product word and 8 or 13 blanks.
constexpr const char* kShortStartText = "Plenwick        ";
constexpr const char* kLongStartText = "Plenwick             ";
// A text this long or shorter gets its pane's prefix.
constexpr int kPrefixLimit = 8;
constexpr const char* kObjectPrefix = "Object:  ";
constexpr const char* kPagePrefix = "Page:  ";
constexpr const char* kMasterPrefix = "Master: ";
constexpr const char* kNoPageName = "    ";
constexpr int kIndicatorWidth = 40;
constexpr int kPaneIds[CMainFrame::kPaneCount] = {
    ID_SEPARATOR, ID_INFO_PANE, ID_OBJECT_PANE, ID_PAGE_PANE, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};

// Right and bottom lie one past the last pixel: x 10 with width 100 gives right 110, where
// wxRect::GetRight would give 109.
RECT ToRect(const wxRect& rect) {
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// With the limit of 8, "Logo" becomes "Object:  Logo", while the ten letters of "Background" stand
// without a prefix. Null counts as empty and yields the bare prefix.
CString Prefixed(const char* prefix, const char* text) {
    const CString value = text ? text : "";
    return value.GetLength() <= kPrefixLimit ? CString(prefix) + value : value;
}

} // namespace

CMainFrame::CMainFrame(CQELApp& app, CQELSplashOffer* offer)
    : wxFrame(nullptr, wxID_ANY, kFrameTitle), m_app(app), m_offer(offer),
      m_objectText(kShortStartText), m_pageText(kShortStartText), m_positionText(kLongStartText) {
    // Loaded before the bars and menus are made, because CreateMenus takes its check marks from
    // these options.
    m_barOptions = LoadBarOptions(LayoutResetSwitch != 0);
    SetIcons(ApplicationIcons());
    m_docks.SetManagedWindow(this);
    // The editing view with its rulers; the docks around it take the bars.
    const ViewArea viewArea = CreateViewArea(this, this);
    m_viewArea = viewArea.window;
    m_view = viewArea.view;
    m_horizontalRuler = viewArea.horizontalRuler;
    m_documentDialogs = std::make_unique<CWxDocumentDialogs>(this);
    m_clipboard = std::make_unique<CWxClipboard>();
    // When the application's document is of another type or missing, the cast gives null and the
    // view starts without a document.
    if (auto* program = dynamic_cast<CProgramDocument*>(app.GetDocument())) {
        m_view->SetDocument(&program->Document());
        program->Document().SetDialogs(m_documentDialogs.get());
        m_documentDialogs->SetDocument(&program->Document());
        program->Document().SetClipboard(m_clipboard.get());
    }
    m_docks.AddPane(m_viewArea, wxAuiPaneInfo().Name("view").CenterPane().PaneBorder(false));
    CreateBars();
    m_docks.Update();
    CreateStatusPanes();
    SetMenuBar(CreateMenus());
    UpdateCheckStates(1);
    PruneMenus();
    SetTitle(FrameTitle());
    BindComboEvents();
    InitViewFlags();
    // The document reaches the bars and combos once they exist.
    m_documentLink = std::make_unique<CFrameDocumentLink>(*this);
    if (auto* program = dynamic_cast<CProgramDocument*>(app.GetDocument()))
        program->Document().SetFrame(m_documentLink.get());
    // The status bar must exist by now, since the first paint of it is what triggers making the
    // Quick Properties window.
    CreateQuickEdit();

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnMove, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    // Needs m_view in place: a view command gets a handler if the view says it takes it.
    RegisterCommandHandlers();
    Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
    Bind(wxEVT_MENU_OPEN, &CMainFrame::OnMenuOpen, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    // The Display bar's embedded Help push button.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (!HandleHelpCommand(event.GetId()))
            event.Skip();
    });
}

// Members are destroyed before wxFrame deletes its child windows, so the Quick Properties window
// is deleted here by hand while its link is still alive.
CMainFrame::~CMainFrame() {
    // The window's pages ask the frame's link until they go.
    delete m_quickEdit;
    m_quickEdit = nullptr;
    // The document outlives the window: its questions go with it.
    if (auto* program = dynamic_cast<CProgramDocument*>(m_app.GetDocument())) {
        // Taken back only if it is still this frame's, so that dialogs set by someone else since
        // then stay. The clipboard below is treated the same way.
        if (program->Document().GetDialogs() == m_documentDialogs.get())
            program->Document().SetDialogs(nullptr);
        if (&program->Document().GetClipboard() == m_clipboard.get())
            program->Document().SetClipboard(nullptr);
    }
    // The dock manager has to let go of the frame before the window itself is destroyed.
    m_docks.UnInit();
}

// The message pane's width of -1 lets it take the space the fixed panes leave. RestorePlacement
// later replaces these widths with its own.
void CMainFrame::CreateStatusPanes() {
    wxStatusBar* bar = CreateStatusBar(kPaneCount, wxSTB_DEFAULT_STYLE & ~wxSTB_SIZEGRIP);
    const int widths[kPaneCount] = {
        -1, kPaneWidthUnit, kPaneWidthUnit, kPaneWidthUnit, kIndicatorWidth, kIndicatorWidth};
    bar->SetStatusWidths(kPaneCount, widths);
    UpdatePanes();
}

wxMenuBar* CMainFrame::CreateMenus() {
    return BuildFrameMenuBar(m_barOptions);
}

// Compares the full label, ampersand and any shortcut after the tab included, so "Forms" does not
// match "For&ms". Separators count towards the position, which keeps it usable with
// FindItemByPosition; -1 means not found.
int CMainFrame::FindMenuItemByText(const wxMenu* menu, const char* text) {
    if (!menu || !text)
        return -1;
    const wxMenuItemList& items = menu->GetMenuItems();
    int position = 0;
    for (const wxMenuItem* item : items) {
        const wxString label = item->GetItemLabel();
        if (!label.empty() && FromWx(label) == text)
            return position;
        ++position;
    }
    return -1;
}

// Takes the Forms entry out of the Object menu. A missing menu bar, menu or entry is no error.
void CMainFrame::PruneMenus() {
    wxMenuBar* bar = GetMenuBar();
    if (!bar)
        return;
    for (size_t index = 0; index < bar->GetMenuCount(); ++index) {
        if (FromWx(bar->GetMenuLabel(index)) != kObjectMenuLabel)
            continue;
        wxMenu* object = bar->GetMenu(index);
        const int position = FindMenuItemByText(object, kFormsMenuLabel);
        if (position >= 0)
            object->Destroy(object->FindItemByPosition(size_t(position)));
        break;
    }
    bar->Refresh();
}

// ---- placement ----

void CMainFrame::RestorePlacement(int showCommand) {
    WINDOWPLACEMENT placement;
    // A saved placement is used as it was stored, except that SW_HIDE from the caller overrides
    // its show command. On a first run, or when nothing can be read, the default is worked out
    // from the window's present rectangle.
    if (IsFirstRun() != 1 && ReadFramePlacement(placement)) {
        if (showCommand == SW_HIDE)
            placement.showCmd = SW_HIDE;
    } else {
        GetWindowPlacement(placement);
        placement.rcNormalPosition = ToRect(GetRect());
        placement.showCmd =
            UINT(DefaultFramePlacement(placement.rcNormalPosition, FullScreenSize(), showCommand));
    }
    SetWindowPlacement(placement);
    const int widths[kPaneCount] = {-1,
                                    kPaneWidthUnit + 15,
                                    2 * kPaneWidthUnit,
                                    kPaneWidthUnit,
                                    kIndicatorWidth,
                                    kIndicatorWidth};
    GetStatusBar()->SetStatusWidths(kPaneCount, widths);
    // Set after the placement is applied, so that size and move events raised meanwhile do not
    // overwrite the normal rectangle just stored.
    m_shown = true;
    RelayoutRebars(LayoutResetSwitch != 0);
}

// Minimised is tested before maximised, and both before shown, because a window can be several of
// these at once.
BOOL CMainFrame::GetWindowPlacement(WINDOWPLACEMENT& placement) const {
    placement = WINDOWPLACEMENT{};
    placement.showCmd = IsIconized()    ? SW_SHOWMINIMIZED
                        : IsMaximized() ? SW_SHOWMAXIMIZED
                        : IsShown()     ? SW_SHOWNORMAL
                                        : SW_HIDE;
    placement.ptMinPosition = POINT{-1, -1};
    placement.ptMaxPosition = POINT{-1, -1};
    // GetRect gives the full-screen size while maximised, so the remembered rectangle is used once
    // the window has been placed.
    placement.rcNormalPosition = m_shown ? m_normalRect : ToRect(GetRect());
    return TRUE;
}

void CMainFrame::SetWindowPlacement(const WINDOWPLACEMENT& placement) {
    const RECT& normal = placement.rcNormalPosition;
    m_normalRect = normal;
    // The flag makes -1 a real coordinate; without it wx reads -1 as "leave this as it is", which
    // would misplace a window at the edge of a second monitor.
    SetSize(normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
            wxSIZE_ALLOW_MINUS_ONE);
    switch (placement.showCmd) {
    case SW_HIDE:
        Hide();
        break;
    case SW_SHOWMINIMIZED:
        Show();
        Iconize();
        break;
    case SW_SHOWMAXIMIZED:
        Show();
        Maximize();
        break;
    default:
        Show();
        break;
    }
}

// Minimised, maximised and hidden states are passed over, which keeps the last ordinary rectangle
// for restoring and saving.
void CMainFrame::NoteNormalRect() {
    if (m_shown && IsShown() && !IsIconized() && !IsMaximized())
        m_normalRect = ToRect(GetRect());
}

void CMainFrame::OnSize(wxSizeEvent& event) {
    NoteNormalRect();
    event.Skip();
}

void CMainFrame::OnMove(wxMoveEvent& event) {
    NoteNormalRect();
    event.Skip();
}

// ---- status panes ----

void CMainFrame::SetStatusText(int kind, const char* text) {
    const char* value = text ? text : "";
    switch (kind) {
    case kStatusMessage:
        m_messageText = value;
        break;
    case kStatusPosition:
        m_positionText = value;
        break;
    case kStatusObject:
        m_objectText = Prefixed(kObjectPrefix, value);
        break;
    case kStatusPage:
        m_pageText = Prefixed(kPagePrefix, value);
        break;
    case kStatusSpare1:
    case kStatusSpare2:
        // The index relies on the two spare kinds having consecutive values. No pane shows these
        // texts, so the panes are left alone.
        m_spareTexts[kind - kStatusSpare1] = value;
        return;
    default:
        return;
    }
    UpdatePanes();
}

void CMainFrame::ShowCursorPosition(int x, int y) {
    m_positionText.Format("x: %d  y: %d", x, y);
    UpdatePanes();
}

// A null page shows four blanks after the prefix. The anchor's name replaces the page's own when
// that setting is on and the page has an anchor.
void CMainFrame::ShowPageStatus(const CQELScene* page) {
    CString name = kNoPageName;
    if (page) {
        const CQELAnchor* anchor = page->GetAnchor();
        const char* own = GetUseAnchorNames() && anchor ? anchor->GetName() : page->GetName();
        name = own ? own : "";
        // The master prefix is 8 characters long, so with a name behind it the text passes the
        // limit: "Home" shows as "Master: Home", without "Page:  " in front.
        if (page->IsMaster())
            name = CString(kMasterPrefix) + name;
    }
    m_pageText = Prefixed(kPagePrefix, name);
    UpdatePanes();
    SelectPageInCombo(page);
}

// The pane numbers follow the order of the widths given to the status bar; changing one means
// changing the other.
CString CMainFrame::PaneText(int pane) const {
    switch (pane) {
    case 0:
        return m_messageText;
    case 1:
        return m_positionText;
    case 2:
        return m_objectText;
    case 3:
        return m_pageText;
    case 4:
        return m_capsOn ? "CAP" : "";
    case 5:
        return m_numOn ? "NUM" : "";
    default:
        return CString();
    }
}

void CMainFrame::UpdatePanes() {
    wxStatusBar* bar = GetStatusBar();
    if (!bar)
        return;
    for (int pane = 0; pane < kPaneCount; ++pane) {
        const wxString text = ToWx(PaneText(pane));
        // Unchanged panes are skipped, which spares a repaint when one text out of six has
        // changed.
        if (bar->GetStatusText(pane) != text)
            bar->SetStatusText(text, pane);
    }
}

// Runs on every idle turn, so it leaves early unless a key state has changed. Where the keyboard
// cannot be read, both indicators stay blank.
void CMainFrame::UpdateIndicators() {
    const bool readable = CanReadKeyState();
    const bool caps = readable && wxGetKeyState(WXK_CAPITAL);
    const bool num = readable && wxGetKeyState(WXK_NUMLOCK);
    if (caps == m_capsOn && num == m_numOn)
        return;
    m_capsOn = caps;
    m_numOn = num;
    UpdatePanes();
}

// Joins file name, page name and program name: "/work/shop.qel" with page "Home" starts as
// "shop.qel - Home - ". Without a path the file part is "Untitled", and a page with no name is
// left out.
wxString CMainFrame::FrameTitle() const {
    CString title = kUntitled;
    if (const CAppDocument* document = m_app.GetDocument()) {
        const CString& path = document->GetPathName();
        if (!path.IsEmpty()) {
            const char* slash = std::strrchr(path.GetString(), '/');
            title = slash ? slash + 1 : path.GetString();
        }
    }
    if (const CQELScene* page = GetCurrentScene()) {
        if (page->GetName() && *page->GetName())
            title += CString(" - ") + page->GetName();
    }
    return ToWx(title + " - " + kFrameTitle);
}

void CMainFrame::OnIdle(wxIdleEvent& event) {
    UpdateIndicators();
    const wxString title = FrameTitle();
    // The title is rebuilt on each idle turn but set only when it differs, so the window manager
    // is not bothered for nothing.
    if (GetTitle() != title)
        SetTitle(title);
    event.Skip();
}

// ---- closing ----

void CMainFrame::SaveLayoutOnClose(const WINDOWPLACEMENT& placement) {
    // A minimised window's placement and bars are not what the user left.
    if (placement.showCmd == SW_SHOWMINIMIZED)
        return;
    WriteFramePlacement(placement);
    // Comes after the minimised check, so a minimised close also leaves the saved Quick Properties
    // position as it was.
    SaveQuickEditPlace();
    SaveBarOptions(m_barOptions);
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    // The question comes first, so that a cancelled close leaves the
    // settings as they were.
    CAppDocument* document = m_app.GetDocument();
    // Text typed into the Quick Properties window belongs to the project
    // the question is about.
    if (IsQuickEditVisible())
        m_quickEdit->CommitPendingEdits();
    // A close that cannot be vetoed goes ahead without the question.
    if (document && event.CanVeto() && !document->SaveModified()) {
        event.Veto();
        return;
    }
    WINDOWPLACEMENT placement;
    // Read before Hide() below, since a hidden window would report SW_HIDE.
    GetWindowPlacement(placement);
    // The rebars keep their bands whenever their windows go.
    SaveBandLayouts();
    SaveLayoutOnClose(placement);
    SaveBrowserList();
    if (m_offer) {
        // A minimised or maximised window gives no useful area to centre on, so the offer is
        // centred on the work area of the nearest monitor; otherwise it goes over the window's
        // normal rectangle.
        if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_SHOWMAXIMIZED) {
            MONITORINFO info;
            if (CallGetMonitorInfo(CallMonitorFromRect(ToRect(GetRect()), MONITOR_DEFAULTTONEAREST),
                                   &info))
                m_offer->SetCentringArea(info.rcWork);
        } else {
            m_offer->SetCentringArea(placement.rcNormalPosition);
        }
    }
    if (document)
        document->SetModifiedFlag(FALSE);
    // The frame disappears before the offer is shown but still exists as its parent; Destroy()
    // comes last for that reason.
    Hide();
    if (m_offer && m_offer->WantsCloseOffer())
        m_offer->ShowModal(this);
    Destroy();
}
