/*
 * Replaces a combo box with a rebuilt one when its sorting must change, and passes completion
 * lists to the toolkit.
 */
#include "ui/WxComboStyle.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

wxComboBox* SetComboSorted(wxComboBox* combo, bool sorted,
                           const std::function<void(wxComboBox*)>& bind) {
    // A null box comes back as null, and `bind` is not called on this path.
    if (!combo || combo->HasFlag(wxCB_SORT) == sorted)
        return combo;
    wxWindow* parent = combo->GetParent();
    long style = combo->GetWindowStyleFlag();
    style = sorted ? (style | wxCB_SORT) : (style & ~long(wxCB_SORT));
    // The new box starts with no items: only the field's text is carried over, so the list must be
    // filled again.
    auto* made = new wxComboBox(parent, combo->GetId(), combo->GetValue(), combo->GetPosition(),
                                combo->GetSize(), 0, nullptr, style);
    made->SetMinSize(combo->GetMinSize());
    if (wxToolTip* tip = combo->GetToolTip())
        made->SetToolTip(tip->GetTip());
    made->Enable(combo->IsEnabled());
    made->MoveAfterInTabOrder(combo);
    if (wxSizer* sizer = combo->GetContainingSizer()) {
        // Replace puts the new box in the old one's sizer slot, so Layout places it there.
        sizer->Replace(combo, made);
        sizer->Layout();
    }
    // The old box may be the one whose event is being handled.
    combo->Hide();
    wxTheApp->ScheduleForDestruction(combo);
    if (bind)
        bind(made);
    return made;
}

void EnableAutoComplete(wxComboBox* combo, const wxArrayString& choices) {
    if (combo)
        combo->AutoComplete(choices);
}
