// An edit field that only lets a number be typed: digits always, a sign, a
// decimal point and an exponent mark when its options allow them. A typed
// character that would make the text invalid is swallowed; text pasted or
// set by the program is not filtered.
#pragma once

#include "app/frame/NumEditRules.h"

#include <wx/textctrl.h>

class CNumEdit : public wxTextCtrl {
public:
    CNumEdit(wxWindow* parent, wxWindowID id, bool allowSign, bool allowDecimalPoint,
             bool allowExponent);
    // The check of a text, which also records whether it is a number.
    int CheckNumber(const std::string& text) { return m_rules.CheckNumber(text); }
    bool IsValidNumber() const { return m_rules.IsValidNumber(); }

private:
    void OnChar(wxKeyEvent& event);

    CNumEditRules m_rules;
};
