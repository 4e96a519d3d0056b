/*
 * Puts a page list with Rename, Delete, OK and Cancel over one order session. The base dialog
 * handles dragging, label editing and resizing on that same session, while this code adds deletion
 * and the final apply. Renames, drops and deletions gather in the session, and OnOK calls Apply
 * and keeps its result for Changed().
 */
#include "ui/editors/pages/PageOrderDialog.h"

#include "ui/WxText.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {

// The layout in dialog units, and the smallest window.
const wxSize kTemplateSize(200, 130);
const wxSize kMinimumSize(295, 165);

} // namespace

CPageSorting::CPageSorting(CQELObject*, const char* placementKey, int, wxWindow* parent)
    : CPageListDialog(parent, m_order, kMinimumSize, placementKey ? placementKey : "") {
    auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    auto size = [this](int x, int y) { return ConvertDialogToPixels(wxSize(x, y)); };
    SetClientSize(size(kTemplateSize.x, kTemplateSize.y));
    new wxStaticText(this, kIdPageListText, kInstruction, at(7, 5), size(130, 10));
    m_list->SetPosition(at(7, 17));
    m_list->SetSize(size(130, 106));
    m_rename = new wxButton(this, kIdRename, "Rename", at(143, 17), size(50, 14));
    m_delete = new wxButton(this, kIdDelete, "Delete", at(143, 35), size(50, 14));
    auto* ok = new wxButton(this, wxID_OK, "OK", at(143, 91), size(50, 14));
    auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel", at(143, 109), size(50, 14));
    ok->SetDefault();
    // Offsets from the corner are taken while the window still has its template size, so this
    // comes before RestorePlacement. OK at (143, 91) in a 200 by 130 client stays 57 units left of
    // and 39 above the corner.
    FollowCorner(m_list);
    for (wxWindow* control : {static_cast<wxWindow*>(m_rename), static_cast<wxWindow*>(m_delete),
                              static_cast<wxWindow*>(ok), static_cast<wxWindow*>(cancel)})
        FollowCorner(control);

    m_order.LoadPages();
    SetTitle(ToWx(m_order.Caption()));
    FillList();
    RestorePlacement();
    m_rename->Disable();
    m_delete->Disable();

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EditFirstSelected(); }, kIdRename);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); }, kIdDelete);
    Bind(wxEVT_BUTTON, &CPageSorting::OnOK, this, wxID_OK);
}

void CPageSorting::SelectionChanged() {
    const bool any = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) >= 0;
    m_rename->Enable(any);
    m_delete->Enable(any);
}

bool CPageSorting::ListKey(int keyCode) {
    if (keyCode == WXK_DELETE) {
        DeleteSelected();
        return true;
    }
    return CPageListDialog::ListKey(keyCode);
}

void CPageSorting::DeleteSelected() {
    const std::vector<PageListItem> items = Items();
    m_order.DeleteItems(items);
    // Deleting from the end keeps the lower indexes matching the snapshot: with items 1 and 3
    // selected, removing 1 first would move 3 to index 2.
    for (long item = long(items.size()) - 1; item >= 0; --item)
        if (items[size_t(item)].selected)
            m_list->DeleteItem(item);
    // Brings both buttons in line with what is still selected after the removal.
    SelectionChanged();
}

void CPageSorting::OnOK(wxCommandEvent&) {
    m_changed = m_order.Apply();
    EndModal(wxID_OK);
}
