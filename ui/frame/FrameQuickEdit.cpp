// The frame's side of the Quick Properties window: made hidden with the
// frame, shown and hidden by its toggle and the editor commands, refreshed
// after changes made elsewhere while it is shown, and what its pages ask of
// the frame and the view.
#include "ui/frame/FrameQuickEdit.h"

#include "app/editors/quickedit/QuickEditShow.h"
#include "app/frame/FrameNames.h"
#include "app/frame/LinkTargets.h"
#include "app/view/ViewCore.h"
#include "document/FilePickers.h"
#include "document/QELDoc.h"
#include "model/geometry/QELGeometry.h"
#include "model/object/QELObject.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/dialogs/ColorDialog.h"
#include "ui/editors/quickedit/QuickEditSheet.h"
#include "ui/frame/FrameCommands.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/View.h"
#include "ui/frame/XuToolBar.h"

#include <wx/menu.h>
#include <wx/utils.h>

namespace {

constexpr const char* kSelectObjectFirst = "You must select an Object first.";

} // namespace

bool CFrameQuickEdit::HasView() const {
    return m_frame.GetView() != nullptr;
}

// Like the other calls here that reach for the view, this does nothing while the frame has none.
void CFrameQuickEdit::InvalidateObjectArea(CQELObject* object) {
    if (CQELView* view = m_frame.GetView())
        view->Core().InvalidateObjectArea(object, true, kInvalidateImmediate, false);
}

void CFrameQuickEdit::InvalidateObjectsWithGeometry(CQELGeometry* geometry) {
    if (CQELView* view = m_frame.GetView())
        view->Core().InvalidateObjectsWithGeometry(geometry);
}

void CFrameQuickEdit::InvalidateObjectsWithAttribute(CQELAttribute* shading) {
    if (CQELView* view = m_frame.GetView())
        view->Core().InvalidateObjectsWithAttribute(shading);
}

// Without a view the mode reads as 0.
int CFrameQuickEdit::ViewEditMode() const {
    CQELView* view = m_frame.GetView();
    return view ? view->Core().GetEditMode() : 0;
}

// The leading :: below picks the free function; without it the method would call itself.
bool CFrameQuickEdit::PickColor(COLORREF& colour) {
    // Over the editing view, else over the window itself.
    wxWindow* owner = m_frame.GetView();
    if (!owner)
        owner = m_frame.QuickEdit();
    return ::PickColor(owner, colour) != FALSE;
}

// Runs the handler registered for the command, so the button and the menu entry share one path.
void CFrameQuickEdit::ToggleHighRender() {
    m_frame.RunCommand(kCmdHighRenderWorkWindow);
}

// The free function decides what to tell the user; this carries it out. Pane text and beep are
// independent, so a result can bring one, both or neither.
void CFrameQuickEdit::ReportObjectNameError(int result, const char* typed, const char* stored) {
    const FrameMessage message = ::ReportObjectNameError(result, typed, stored, true);
    if (message.kind == FrameMessage::kMessagePane)
        m_frame.SetStatusText(kStatusMessage, message.text);
    if (message.beep)
        wxBell();
}

void CFrameQuickEdit::RefreshAll() {
    m_frame.RefreshAll();
}

// The busy cursor lasts until this returns, which covers the whole opening of the link.
void CFrameQuickEdit::TestLink(const char* address, int kind) {
    wxBusyCursor wait;
    OpenLinkTarget(&m_frame, address, kind);
}

bool CFrameQuickEdit::PickLinkFile(char* path) {
    return PickFile(path, nullptr) != nullptr;
}

bool CFrameQuickEdit::IsControlKeyDown() const {
    return wxGetKeyState(WXK_CONTROL);
}

// An empty rectangle stands for a missing view.
wxRect CFrameQuickEdit::ViewScreenRect() const {
    CQELView* view = m_frame.GetView();
    return view ? view->GetScreenRect() : wxRect();
}

void CFrameQuickEdit::HideQuickEdit() {
    m_frame.ShowQuickEdit(false, kQuickPageKeep, nullptr);
}

void CFrameQuickEdit::FocusView() {
    if (CQELView* view = m_frame.GetView())
        view->SetFocus();
}

// Queued rather than processed at once: the page's own handler finishes before the frame acts on
// the command. The queue takes ownership of the event.
void CFrameQuickEdit::SendCommand(int command) {
    wxQueueEvent(&m_frame, new wxCommandEvent(wxEVT_MENU, command));
}

void CFrameQuickEdit::UpdateViewNow() {
    if (CQELView* view = m_frame.GetView())
        view->Update();
}

// Goes through QuickEdit(), which makes the window on first use, so the reference can be taken
// before the first paint has built it.
COBJQuickEditSheet& CFrameQuickEdit::Sheet() const {
    return *m_frame.QuickEdit();
}

// The sheet is given the document even when it is null, so it does not keep an earlier one; the
// result tells whether there is one.
bool CFrameQuickEdit::GiveSheetDocument() {
    CQELDoc* document = m_frame.Document();
    Sheet().Core().SetDocument(document);
    return document != nullptr;
}

bool CFrameQuickEdit::IsSheetVisible() const {
    return m_frame.IsQuickEditVisible();
}

void CFrameQuickEdit::ClearSheetSelection() {
    Sheet().SetSelection(nullptr);
}

void CFrameQuickEdit::HideSheet() {
    Sheet().Hide();
}

// Keeps the menu entry and the Tools bar button in step. CreateQuickEdit calls this before the
// window exists, so it must not go through Sheet().
void CFrameQuickEdit::CheckQuickEditCommand(bool checked) {
    if (wxMenuBar* menus = m_frame.GetMenuBar())
        if (wxMenuItem* item = menus->FindItem(kCmdQuickProperties); item && item->IsCheckable())
            item->Check(checked);
    m_frame.SetToolChecked(kToolsBarId, kCmdQuickProperties, checked);
}

void CFrameQuickEdit::AttachQuickEdit() {
    GiveSheetDocument();
    Sheet().PlaceWindow();
}

void CFrameQuickEdit::SelectPageByKind(int kind) {
    Sheet().SelectPageByKind(kind);
}

// The sheet's present size goes into the placement, so a page change that resizes it has to come
// before this call.
void CFrameQuickEdit::MoveSheetNear(POINT point) {
    const wxSize size = Sheet().GetSize();
    const RECT placed = PlaceWindowAtPoint(SIZE{size.x, size.y}, point);
    Sheet().MoveTo(placed.left, placed.top);
}

void CFrameQuickEdit::ShowSheet() {
    Sheet().Show();
}

void CFrameQuickEdit::RefreshSheet() {
    Sheet().RefreshActivePage();
}

void CFrameQuickEdit::FlashSheet() {
    Sheet().Raise();
}

// The link comes first because the sheet is constructed with a reference to it. The sheet itself
// waits for the status bar's first paint, or for an earlier call that needs it.
void CMainFrame::CreateQuickEdit() {
    m_quickEditLink = std::make_unique<CFrameQuickEdit>(*this);
    m_quickEditLink->CheckQuickEditCommand(false);
    // The status bar is the frame's own painting, drawn with the view.
    if (wxStatusBar* status = GetStatusBar())
        status->Bind(wxEVT_PAINT, &CMainFrame::OnFirstPaint, this);
}

// Unbinds itself so that it runs once, and skips the event so that the status bar still paints.
// Building the window is put off with CallAfter until the paint is over.
void CMainFrame::OnFirstPaint(wxPaintEvent& event) {
    GetStatusBar()->Unbind(wxEVT_PAINT, &CMainFrame::OnFirstPaint, this);
    event.Skip();
    CallAfter([this] { QuickEdit(); });
}

// Makes the window if there is none yet and gives it the current document. Callers that must not
// create it test m_quickEdit or use IsQuickEditVisible.
COBJQuickEditSheet* CMainFrame::QuickEdit() {
    if (!m_quickEdit) {
        m_quickEdit = new COBJQuickEditSheet(this, *m_quickEditLink);
        m_quickEdit->Core().SetDocument(Document());
    }
    return m_quickEdit;
}

bool CMainFrame::IsQuickEditVisible() const {
    return m_quickEdit && m_quickEdit->IsShown();
}

bool CMainFrame::ShowQuickEdit(bool show, int kind, const POINT* point) {
    return ::ShowQuickEdit(*m_quickEditLink, show, kind, point);
}

int CMainFrame::RefreshQuickEdit() {
    return IsQuickEditVisible() ? m_quickEdit->RefreshActivePage() : 0;
}

// A window not yet made needs nothing here, as QuickEdit() hands it the document when it is
// created.
void CMainFrame::BindQuickEdit() {
    if (!m_quickEdit)
        return;
    m_quickEdit->Core().SetDocument(Document());
    RefreshQuickEdit();
}

// Creates the window if it was never needed, so that there is a core to save the position from.
void CMainFrame::SaveQuickEditPlace() {
    QuickEdit()->Core().SavePosition();
}

// Text opens in the text editor and other geometry on the object page of Quick Properties. Without
// a document, a current object or its geometry nothing happens.
void CMainFrame::OnEditCurrentObject() {
    CQELDoc* document = Document();
    CQELObject* current = CQELDoc::CurrentObject();
    const CQELGeometry* geometry = current ? current->GetGeometry() : nullptr;
    if (!document || !geometry)
        return;
    if (geometry->GetKind() == CQELGeometry::kKindText) {
        // No menu event lies behind this call, hence the null; ForwardToView makes a fresh event
        // in that case.
        OnTableCommand(kCmdTextEditor, nullptr);
        return;
    }
    ShowQuickEdit(true, kQuickPageObject, nullptr);
}

void CMainFrame::OnLinksCommand() {
    if (!Document())
        return;
    CQELObject* current = CQELDoc::CurrentObject();
    // An index of 0 or less counts as no selection, just like a missing object.
    if (!current || GetObjectIndex(current) <= 0)
        AfxMessageBox(kSelectObjectFirst, MB_OK);
    else
        ShowQuickEdit(true, kQuickPageLink, nullptr);
    // The view returns to select mode whether the link page was shown or the message box came up,
    // and the tool button below follows it.
    if (m_view)
        m_view->SetEditMode(kEditModeSelect);
    SetToolButton(kCmdPageLayoutMode);
}
