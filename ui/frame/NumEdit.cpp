/*
 * A text field that passes each typed character through its number rules before the control sees
 * it.
 */
#include "ui/frame/NumEdit.h"

#include "ui/WxText.h"

CNumEdit::CNumEdit(wxWindow* parent, wxWindowID id, bool allowSign, bool allowDecimalPoint,
                   bool allowExponent)
    : wxTextCtrl(parent, id), m_rules(allowSign, allowDecimalPoint, allowExponent) {
    Bind(wxEVT_CHAR, &CNumEdit::OnChar, this);
}

void CNumEdit::OnChar(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Keys that are no characters (arrows, Delete, Tab) are the field's own.
    if (key != WXK_BACK && (key < WXK_SPACE || key >= WXK_DELETE)) {
        event.Skip();
        return;
    }
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    const std::string text = FromWx(GetValue()).GetString();
    // The rules get the selection too, since a key replaces it. Without Skip the event ends here
    // and the text stays unchanged.
    if (m_rules.OnChar(text, int(from), int(to), key == WXK_BACK ? kKeyBackspace : key))
        event.Skip();
}
