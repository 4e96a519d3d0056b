/*
 * Lets the user rearrange a toolbar's buttons through two lists, with each change applied to the
 * bar at once. The working state is m_set, built from the bar's descriptors and current buttons;
 * the lists only mirror it. A handler reads the selected row, asks m_set for the change and, if it
 * was accepted, calls Apply, which hands the result to the bar and refills both lists. Row numbers
 * serve directly as positions in m_set, so the lists must be refilled after each change.
 */
#include "ui/dialogs/CustomizeToolbarDialog.h"

#include "ui/WxText.h"
#include "ui/frame/XuToolBar.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr const char* kSeparatorText = "Separator";

} // namespace

CCustomizeToolbarDialog::CCustomizeToolbarDialog(CXuToolBar* bar)
    : wxDialog(wxGetTopLevelParent(bar), wxID_ANY, "Customize Toolbar"), m_bar(bar),
      m_set(bar->Descriptors(), bar->Buttons()) {
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Available toolbar buttons:"));
    m_available = new wxListBox(this, ID_AVAILABLE, wxDefaultPosition, wxSize(180, 220));
    left->Add(m_available, 1, wxEXPAND | wxTOP, 4);
    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(new wxButton(this, ID_ADD, "&Add ->"), 0, wxEXPAND | wxBOTTOM, 4);
    middle->Add(new wxButton(this, ID_REMOVE, "<- &Remove"), 0, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Current toolbar buttons:"));
    m_current = new wxListBox(this, ID_CURRENT, wxDefaultPosition, wxSize(180, 220));
    right->Add(m_current, 1, wxEXPAND | wxTOP, 4);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_CLOSE, "&Close"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, ID_RESET, "R&eset"), 0, wxEXPAND | wxBOTTOM, 12);
    buttons->Add(new wxButton(this, ID_MOVE_UP, "Move &Up"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, ID_MOVE_DOWN, "Move &Down"), 0, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxALL, 8);
    lists->Add(middle, 0, wxALIGN_CENTER_VERTICAL | wxALL, 8);
    lists->Add(right, 1, wxEXPAND | wxALL, 8);
    lists->Add(buttons, 0, wxALL, 8);
    // Comes after all the sizers are filled, since the dialog's size is computed from their
    // contents.
    SetSizerAndFit(lists);
    // Escape now acts as the Close button, whose handler ends the modal loop.
    SetEscapeId(wxID_CLOSE);
    // Needs both list boxes to exist; -1 leaves the current list without a selection.
    Fill(-1);

    Bind(wxEVT_BUTTON, &CCustomizeToolbarDialog::OnAdd, this, ID_ADD);
    Bind(wxEVT_BUTTON, &CCustomizeToolbarDialog::OnRemove, this, ID_REMOVE);
    Bind(wxEVT_BUTTON, &CCustomizeToolbarDialog::OnMoveUp, this, ID_MOVE_UP);
    Bind(wxEVT_BUTTON, &CCustomizeToolbarDialog::OnMoveDown, this, ID_MOVE_DOWN);
    Bind(wxEVT_BUTTON, &CCustomizeToolbarDialog::OnReset, this, ID_RESET);
    Bind(wxEVT_LISTBOX_DCLICK, &CCustomizeToolbarDialog::OnAdd, this, ID_AVAILABLE);
    Bind(wxEVT_LISTBOX_DCLICK, &CCustomizeToolbarDialog::OnRemove, this, ID_CURRENT);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); }, wxID_CLOSE);
}

wxString CCustomizeToolbarDialog::ItemText(int item) const {
    // The added separator is a marker and not an index, so it must be caught before the
    // descriptors are indexed.
    if (item == kAddedSeparator)
        return kSeparatorText;
    const TBBUTTON& button = m_set.Descriptors()[size_t(item)];
    if (button.fsStyle & BTNS_SEP)
        return kSeparatorText;
    return ToWx(ToolTipFromPrompt(CommandPrompt(button.idCommand)));
}

// Rebuilds both lists in m_set's order, so that row n is entry n of Available() or Current(). A
// selection outside the current list, such as -1, is ignored.
void CCustomizeToolbarDialog::Fill(int currentSelection) {
    m_available->Clear();
    for (int item : m_set.Available())
        m_available->Append(ItemText(item));
    m_current->Clear();
    for (int item : m_set.Current())
        m_current->Append(ItemText(item));
    if (m_available->GetCount() > 0)
        m_available->SetSelection(0);
    if (currentSelection >= 0 && currentSelection < int(m_current->GetCount()))
        m_current->SetSelection(currentSelection);
}

// Called once m_set has changed: the bar gets the new buttons first, then the lists show them.
void CCustomizeToolbarDialog::Apply(int currentSelection) {
    m_bar->SetButtons(m_set.Current());
    Fill(currentSelection);
}

void CCustomizeToolbarDialog::OnAdd(wxCommandEvent&) {
    const int chosen = m_available->GetSelection();
    const std::vector<int> available = m_set.Available();
    if (chosen < 0 || chosen >= int(available.size()))
        return;
    // Before the selected current button, or at the end.
    int position = m_current->GetSelection();
    if (position < 0)
        position = int(m_set.Current().size());
    // The position stays selected afterwards, so a further Add inserts at the same place. With
    // five buttons and none selected the position is 5, the end.
    if (m_set.Insert(position, available[size_t(chosen)]))
        Apply(position);
}

void CCustomizeToolbarDialog::OnRemove(wxCommandEvent&) {
    const int position = m_current->GetSelection();
    // The selection stays on the same row, or moves to the new last one. Removing row 2 of three
    // gives min(2, 1) = 1; removing the only button gives min(0, -1) = -1, no selection.
    if (m_set.Remove(position))
        Apply(std::min(position, int(m_set.Current().size()) - 1));
}

void CCustomizeToolbarDialog::OnMoveUp(wxCommandEvent&) {
    const int position = m_current->GetSelection();
    // The selection follows the moved button, so pressing again moves the same one further.
    if (m_set.MoveUp(position))
        Apply(position - 1);
}

void CCustomizeToolbarDialog::OnMoveDown(wxCommandEvent&) {
    const int position = m_current->GetSelection();
    if (m_set.MoveDown(position))
        Apply(position + 1);
}

void CCustomizeToolbarDialog::OnReset(wxCommandEvent&) {
    m_set.Reset();
    Apply(-1);
}
