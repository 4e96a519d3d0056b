// The seam where the name-and-address page's masked fields stand: a plain
// edit that keeps what the country's mask accepts (the characters of its
// input positions, converted as they say), until the masked edit control
// takes its place with the same three calls.
#pragma once

#include "platform/base/CString.h"

#include <wx/textctrl.h>

class CMaskedField : public wxTextCtrl {
public:
    CMaskedField(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

    void SetMask(const char* mask);
    const CString& GetMask() const { return m_mask; }
    // The text through the mask: characters its positions refuse are dropped.
    void SetData(const char* text);
    // The characters of the input positions, trailing blanks trimmed with `trim`.
    CString GetData(bool trim) const;

private:
    CString m_mask;
};
