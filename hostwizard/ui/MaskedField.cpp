#include "hostwizard/ui/MaskedField.h"

#include "hostwizard/pages/ContactPageRules.h"

CMaskedField::CMaskedField(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxTextCtrl(parent, id, "", position, size) {}

void CMaskedField::SetMask(const char* mask) {
    m_mask = mask ? mask : "";
    SetMaxLength(m_mask.IsEmpty() ? 0 : ContactRules::CountMaskPositions(m_mask));
    ChangeValue("");
}

void CMaskedField::SetData(const char* text) {
    ChangeValue(wxString::FromUTF8(ContactRules::FitToMask(m_mask, text).GetString()));
}

CString CMaskedField::GetData(bool trim) const {
    CString data = ContactRules::FitToMask(m_mask, GetValue().utf8_str());
    if (trim)
        data.TrimRight();
    return data;
}
