// Where the pages' own controls stand: right of the band picture, in one
// column, and the small helpers the pages share to make them.
#pragma once

#include <wx/stattext.h>
#include <wx/window.h>

namespace PageLayout {

inline constexpr int kLeft = 160;
inline constexpr int kWidth = 460;
inline constexpr int kTop = 12;

// A static text of the column, wrapped to its width when `wrap` is given.
inline wxStaticText* AddText(wxWindow* page, int id, const wxString& text, int top, int height,
                             int left = kLeft, int width = kWidth) {
    auto* control = new wxStaticText(page, id, text, wxPoint(left, top), wxSize(width, height),
                                     wxST_NO_AUTORESIZE);
    control->Wrap(width);
    return control;
}

// A new label, wrapped again to the control's width.
inline void SetWrapped(wxStaticText* control, const wxString& text) {
    control->SetLabel(text);
    control->Wrap(control->GetSize().x);
}

} // namespace PageLayout
