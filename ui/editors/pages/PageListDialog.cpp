/*
 * Shows a session's page records in a list where labels can be edited in place and the selected
 * rows dragged to a new position. Each row carries its record's index as item data, which is how
 * edits, pictures and drops find their way back to the session. A drop reads the rows out,
 * reorders them, stores the new order in the session and refills the list from it. A live
 * m_dragImage means a drag is running, and m_rebuilding silences selection events while the code
 * itself changes rows. Controls must be in place before FollowCorner records them, since resizing
 * works from those distances.
 */
#include "ui/editors/pages/PageListDialog.h"

#include "imaging/QELDib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/VisualStyles.h"
#include "platform/ui/UserInterface.h"
#include "ui/WxText.h"
#include "ui/editors/pages/PageListArtwork.h"
#include "ui/frame/View.h"
#include "ui/frame/WindowPlacement.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The drag image's transparent ground.
const wxColour kDragGround(0, 255, 0);

// The right and bottom edges lie one past the last pixel, unlike wxRect::GetRight: x 10 and width
// 5 give 15 here, where GetRight gives 14.
RECT ToRect(const wxRect& rect) {
    return RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

} // namespace

CPageListDialog::CPageListDialog(wxWindow* parent, CPageListSession& session, const wxSize& minimum,
                                 const CString& placementKey)
    : wxDialog(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_session(session), m_placementKey(placementKey), m_overListCursor(PageDropCursor()),
      m_elsewhereCursor(PageNoDropCursor()) {
    // This is also the lower limit that RestorePlacement applies to a stored size.
    SetMinSize(minimum);
    m_list = new wxListCtrl(this, kIdPageList, wxDefaultPosition, wxDefaultSize,
                            wxLC_LIST | wxLC_EDIT_LABELS | wxBORDER_SUNKEN);
    Bind(wxEVT_SIZE, &CPageListDialog::OnSize, this);
    Bind(wxEVT_PAINT, &CPageListDialog::OnPaint, this);
    Bind(wxEVT_MOTION, &CPageListDialog::OnMouseMove, this);
    Bind(wxEVT_LEFT_UP, &CPageListDialog::OnMouseUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CPageListDialog::OnCaptureLost, this);
    m_list->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &CPageListDialog::OnBeginLabelEdit, this);
    m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, &CPageListDialog::OnEndLabelEdit, this);
    m_list->Bind(wxEVT_LIST_BEGIN_DRAG, &CPageListDialog::OnBeginDrag, this);
    // Filling the list and selecting rows again raise these same events. The flag keeps
    // SelectionChanged for changes that come from outside a rebuild.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        event.Skip();
        if (!m_rebuilding)
            SelectionChanged();
    });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& event) {
        event.Skip();
        if (!m_rebuilding)
            SelectionChanged();
    });
    // A release that the list's own window takes before the drag's capture
    // holds ends the drag all the same.
    for (wxWindow* child : m_list->GetChildren())
        child->Bind(wxEVT_LEFT_UP, [this, child](wxMouseEvent& event) {
            event.Skip();
            if (m_dragImage)
                EndItemDrag(child->ClientToScreen(event.GetPosition()));
        });
    // A key that ListKey does not use is skipped, so the list's own keyboard handling still sees
    // it.
    m_list->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& event) {
        if (!ListKey(event.GetKeyCode()))
            event.Skip();
    });
}

CPageListDialog::~CPageListDialog() {
    // A dialog closed in the middle of a drag still holds the mouse, and wxWidgets requires a
    // window to give up its capture before it is destroyed.
    if (HasCapture())
        ReleaseMouse();
    // Whichever way the dialog ended, the window is still whole here.
    SavePlacement();
}

// Records where a control sits relative to the client area's bottom right corner. With a 400 x 300
// client, a button at (310, 270) is kept as (-90, -30), and growing to 500 x 350 moves it to (410,
// 320). Call it while the client size and the control's position belong together.
void CPageListDialog::FollowCorner(wxWindow* control) {
    const wxSize client = GetClientSize();
    // The list stretches instead of moving, so the gaps at its right and bottom edges are kept
    // rather than its position.
    if (control == m_list) {
        const wxRect rect = m_list->GetRect();
        m_listFromCorner = wxSize(client.x - rect.GetRight(), client.y - rect.GetBottom());
        return;
    }
    m_followers.push_back({control, control->GetPosition() - wxPoint(client.x, client.y)});
}

void CPageListDialog::OnSize(wxSizeEvent& event) {
    event.Skip();
    const wxSize client = GetClientSize();
    const wxPoint corner(client.x, client.y);
    for (const Follower& follower : m_followers)
        follower.control->Move(corner + follower.fromCorner);
    const wxPoint at = m_list->GetPosition();
    // The + 1 makes up for GetRight being the last pixel inside. A list at x 10, 200 wide, in a
    // 300 client has its right edge at 209 and a gap of 91; 300 - 91 - 10 + 1 gives 200 back. The
    // lower bound of 1 keeps a tiny client from producing zero or negative sizes, of which
    // wxWidgets reads -1 as a default.
    m_list->SetSize(std::max(1, client.x - m_listFromCorner.x - at.x + 1),
                    std::max(1, client.y - m_listFromCorner.y - at.y + 1));
    m_list->Arrange();
    // The grip is painted by the dialog itself, so its old and new corners both need repainting.
    Refresh();
}

// The whole client area goes in, and GetSizeGripRect changes the rectangle in place.
wxRect CPageListDialog::GripRect() const {
    const wxSize client = GetClientSize();
    RECT grip{0, 0, client.x, client.y};
    GetSizeGripRect(&grip);
    return wxRect(grip.left, grip.top, grip.right - grip.left, grip.bottom - grip.top);
}

void CPageListDialog::OnPaint(wxPaintEvent&) {
    // The paint DC is created even when there is no grip to draw, because a paint handler must
    // make one for the system to consider the area painted.
    wxPaintDC dc(this);
    const wxRect grip = GripRect();
    if (grip.width <= 0 || grip.height <= 0)
        return;
    CQELDib raster;
    if (!raster.Create(grip.width, grip.height, GetSysColor(COLOR_BTNFACE)))
        return;
    CDC memory;
    memory.Attach(::CreateCompatibleDC(nullptr));
    // The raster's section is selected out again before the DC is deleted, so it is free by the
    // time the raster is copied to the screen.
    HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), raster.GetSection());
    RECT square{0, 0, grip.width, grip.height};
    DrawSizeGrip(memory.GetSafeHdc(), &square);
    ::SelectObject(memory.GetSafeHdc(), previous);
    ::DeleteDC(memory.Detach());
    dc.DrawBitmap(RasterToBitmap(raster, square), grip.x, grip.y);
}

// Rows follow the session's list order, not the record order: an order of 2, 0, 1 puts record 2 in
// the first row. Deleting the rows also drops the selection, which WriteItems puts back when it
// needs it.
void CPageListDialog::FillList() {
    m_rebuilding = true;
    m_list->DeleteAllItems();
    const std::vector<SceneFlags>& records = m_session.Records();
    long row = 0;
    for (int record : m_session.ListOrder()) {
        const SceneFlags& each = records[size_t(record)];
        const long item =
            m_list->InsertItem(row++, each.page ? ToWx(each.name) : wxString(), ItemImage(record));
        // Row numbers change with every reordering, so the record index is stored with the row and
        // looked up from there.
        m_list->SetItemData(item, record);
    }
    m_rebuilding = false;
}

void CPageListDialog::RefreshItem(long item) {
    const int record = int(m_list->GetItemData(item));
    const SceneFlags& each = m_session.Records()[size_t(record)];
    m_list->SetItemText(item, each.page ? ToWx(each.name) : wxString());
    m_list->SetItemImage(item, ItemImage(record));
}

std::vector<PageListItem> CPageListDialog::Items() const {
    std::vector<PageListItem> items;
    for (long item = 0; item < m_list->GetItemCount(); ++item)
        items.push_back({int(m_list->GetItemData(item)),
                         m_list->GetItemState(item, wxLIST_STATE_SELECTED) != 0});
    return items;
}

// The order goes to the session first because FillList reads it from there. Selecting by row
// number then relies on the refilled rows matching the items one for one.
void CPageListDialog::WriteItems(const std::vector<PageListItem>& items) {
    std::vector<int> order;
    for (const PageListItem& item : items)
        order.push_back(item.record);
    m_session.SetListOrder(order);
    FillList();
    // FillList cleared the flag on its way out, so it is set again for the selection changes
    // below.
    m_rebuilding = true;
    for (size_t row = 0; row < items.size(); ++row)
        if (items[row].selected)
            m_list->SetItemState(long(row), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_rebuilding = false;
}

// ---- label editing ----------------------------------------------------------

bool CPageListDialog::ListKey(int keyCode) {
    if (keyCode != WXK_F2)
        return false;
    EditFirstSelected();
    return true;
}

void CPageListDialog::EditFirstSelected() {
    // Starting from -1 finds the topmost selected row. With several selected, only that one is
    // edited.
    const long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (item < 0)
        return;
    m_list->SetFocus();
    if (wxTextCtrl* editor = m_list->EditLabel(item))
        editor->SetMaxLength(kPageLabelEditLimit);
}

void CPageListDialog::OnBeginLabelEdit(wxListEvent& event) {
    event.Skip();
    // A click on a selected label makes the editor after this event.
    CallAfter([this] {
        // By the time this runs there may be no editor, for instance when the edit has already
        // ended.
        if (wxTextCtrl* editor = m_list->GetEditControl())
            editor->SetMaxLength(kPageLabelEditLimit);
    });
}

void CPageListDialog::OnEndLabelEdit(wxListEvent& event) {
    // A cancelled edit never reaches the session, so the name stays as it was.
    if (event.IsEditCancelled()) {
        event.Veto();
        return;
    }
    const long item = event.GetIndex();
    const int record = int(m_list->GetItemData(item));
    const CString typed = FromWx(event.GetLabel());
    const PageRenameVerdict verdict = m_session.RenameRecord(record, typed.GetString());
    // The list shows the record's name, whatever the editor held.
    event.Veto();
    // Refreshing the row and showing the message wait until the list has finished closing its
    // editor. The row is checked again because the list may have become shorter in the meantime.
    CallAfter([this, item, verdict] {
        // The list's columns widen to its widest label by themselves.
        if (item < m_list->GetItemCount())
            RefreshItem(item);
        if (!verdict.message.IsEmpty())
            AfxMessageBox(verdict.message.GetString(), MB_OK);
    });
}

// ---- drag and drop ----------------------------------------------------------

void CPageListDialog::OnBeginDrag(wxListEvent& event) {
    BeginItemDrag(event.GetPoint());
}

// Draws the visible selected rows into one bitmap and starts a drag with it. The point is in the
// list's client coordinates.
void CPageListDialog::BeginItemDrag(const wxPoint& listPoint) {
    if (m_dragImage)
        return;
    const wxSize listSize = m_list->GetClientSize();
    const wxRect visible(wxPoint(0, 0), listSize);
    std::vector<std::pair<long, wxRect>> shown;
    wxRect bounds;
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item >= 0;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        wxRect rect;
        // Rows scrolled out of view are left out of the picture only. They still move with the
        // drop, since DropAt takes the selection from the list itself.
        if (!m_list->GetItemRect(item, rect, wxLIST_RECT_BOUNDS) || !rect.Intersects(visible))
            continue;
        rect.Intersect(visible);
        shown.push_back({item, rect});
        bounds = bounds.IsEmpty() ? rect : bounds.Union(rect);
    }
    if (shown.empty())
        return;
    bounds.width = std::min(bounds.width, listSize.x);
    wxBitmap picture(bounds.GetSize(), 24);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(wxBrush(kDragGround));
        dc.Clear();
        dc.SetFont(m_list->GetFont());
        dc.SetTextForeground(m_list->GetForegroundColour());
        wxImageList* images = m_list->GetImageList(wxIMAGE_LIST_SMALL);
        for (const auto& [item, rect] : shown) {
            // Rows keep their spacing within the picture: with bounds starting at y 20, a row at y
            // 50 is drawn at 30. If it is 17 high, its 15-pixel image is centred by (17 - 15) / 2
            // = 1 and lands at 31.
            const wxPoint at = rect.GetTopLeft() - bounds.GetTopLeft();
            int textLeft = at.x + 2;
            const int image = ItemImage(int(m_list->GetItemData(item)));
            if (images && image >= 0) {
                images->Draw(image, dc, at.x + 2, at.y + (rect.height - kPagePictureHeight) / 2,
                             wxIMAGELIST_DRAW_TRANSPARENT);
                textLeft += kPagePictureWidth + 4;
            }
            dc.DrawText(m_list->GetItemText(item), textLeft,
                        at.y + (rect.height - dc.GetCharHeight()) / 2);
        }
    }
    // The ground colour painted first becomes the transparent part. The memory DC's block has
    // ended by now, which matters because a bitmap should not be used elsewhere while selected
    // into a DC.
    picture.SetMask(new wxMask(picture, kDragGround));
    m_dragImage = std::make_unique<wxDragImage>(picture);
    // The hot spot is the grabbed point within the picture: a press at (60, 45) with bounds at
    // (40, 30) gives (20, 15), so the picture does not jump under the mouse.
    const wxPoint hotSpot = listPoint - bounds.GetTopLeft();
    // The drag image captures the mouse for the dialog until it ends.
    if (!m_dragImage->BeginDrag(hotSpot, this, true)) {
        // Dropping the image keeps the rule that m_dragImage exists only while a drag runs;
        // otherwise the next drag would be turned away at the top.
        m_dragImage.reset();
        return;
    }
    // Move expects positions relative to the window given to BeginDrag, here the dialog, so the
    // list point is converted by way of the screen.
    m_dragImage->Move(ScreenToClient(m_list->ClientToScreen(listPoint)));
    m_dragImage->Show();
    SetCursor(m_overListCursor);
}

void CPageListDialog::MoveItemDrag(const wxPoint& screen) {
    if (!m_dragImage)
        return;
    m_dragImage->Move(ScreenToClient(screen));
    // EndItemDrag tests the same rectangle, so the cursor shown agrees with whether a release will
    // attempt a drop.
    const wxRect list = m_list->GetScreenRect();
    SetCursor(list.Contains(screen) ? m_overListCursor : m_elsewhereCursor);
}

void CPageListDialog::EndItemDrag(const wxPoint& screen) {
    // Both the list's child windows and the dialog report a release, so a second call for the same
    // drag must find nothing to do.
    if (!m_dragImage)
        return;
    m_dragImage->Hide();
    m_dragImage->EndDrag();
    // The drag is fully over before DropAt runs, so the list is not rebuilt under the drag
    // picture.
    m_dragImage.reset();
    SetCursor(wxNullCursor);
    if (m_list->GetScreenRect().Contains(screen))
        DropAt(m_list->ScreenToClient(screen));
}

void CPageListDialog::OnMouseMove(wxMouseEvent& event) {
    event.Skip();
    // The mouse is captured by the dialog, so positions are relative to it even when the pointer
    // is over the list or outside the window.
    if (m_dragImage)
        MoveItemDrag(ClientToScreen(event.GetPosition()));
}

void CPageListDialog::OnMouseUp(wxMouseEvent& event) {
    event.Skip();
    if (m_dragImage)
        EndItemDrag(ClientToScreen(event.GetPosition()));
}

// Losing the capture cancels the drag: the picture goes away, nothing is dropped and the order
// stays.
void CPageListDialog::OnCaptureLost(wxMouseCaptureLostEvent&) {
    if (!m_dragImage)
        return;
    m_dragImage->Hide();
    m_dragImage->EndDrag();
    m_dragImage.reset();
    SetCursor(wxNullCursor);
}

void CPageListDialog::DropAt(const wxPoint& listPoint) {
    int flags = 0;
    const long hit = m_list->HitTest(listPoint, flags);
    PageDropPoint at;
    if (hit >= 0 && (flags & wxLIST_HITTEST_ONITEM)) {
        wxRect rect;
        m_list->GetItemRect(hit, rect, wxLIST_RECT_BOUNDS);
        at.item = int(hit);
        // A row at y 40 that is 16 high has its middle at 48, so a drop at 48 counts as the upper
        // half and one at 49 as the lower.
        at.lowerHalf = listPoint.y > rect.y + rect.height / 2;
    }
    std::vector<PageListItem> items = Items();
    // On false nothing has been written yet, so the list and the session's order remain untouched.
    if (!DropSelectedItems(items, at))
        return;
    WriteItems(items);
    m_list->EnsureVisible(0);
    m_list->Arrange();
    m_list->Refresh();
    m_list->SetFocus();
    // Called last, when the rows, their order and the selection are all in their new state.
    ListRebuilt();
}

// ---- placement ----------------------------------------------------------------

void CPageListDialog::RestorePlacement() {
    // An empty key turns off both restoring and saving.
    if (m_placementKey.IsEmpty())
        return;
    WINDOWPLACEMENT placement;
    if (!LoadWindowPlacement((m_placementKey + "Pos").GetString(), placement))
        return;
    const RECT& normal = placement.rcNormalPosition;
    const wxSize minimum = GetMinSize();
    // A stored size below the minimum is raised to it: 200 wide with a minimum of 300 opens at
    // 300. The position is taken as stored.
    SetSize(normal.left, normal.top, std::max<int>(normal.right - normal.left, minimum.x),
            std::max<int>(normal.bottom - normal.top, minimum.y));
}

void CPageListDialog::SavePlacement() {
    // Only the first call writes. The destructor always calls this, so an earlier save is not
    // overwritten at the end.
    if (m_placementSaved || m_placementKey.IsEmpty())
        return;
    m_placementSaved = true;
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.ptMinPosition = POINT{-1, -1};
    placement.ptMaxPosition = POINT{-1, -1};
    placement.rcNormalPosition = ToRect(GetRect());
    SaveWindowPlacement((m_placementKey + "Pos").GetString(), placement);
}
