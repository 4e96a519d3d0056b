// The "Wizard Configuration Message": a notice the server sends with its
// configuration (a new version to fetch, a service change), with a button
// that opens the page telling more.
#pragma once

#include "platform/base/CString.h"

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

namespace ConfigMessageControl {
inline constexpr int moreInfo = 1204;
inline constexpr int text = 1205;
inline constexpr int icon = 1211;
} // namespace ConfigMessageControl

// The information button's left edge never comes closer to the dialog's.
inline constexpr int kConfigButtonLeftLimit = 20;

class CConfigMessageDlg : public wxDialog {
public:
    // The texts are the server's and are shown as plain text; the address
    // opens only as an http or https page.
    CConfigMessageDlg(wxWindow* parent, const char* message, const char* address,
                      const char* addressCaption, bool error);

    wxButton* MoreInfoButton() const { return m_moreInfo; }
    wxTextCtrl* TextControl() const { return m_text; }
    bool IsError() const { return m_error; }

private:
    void OnMoreInfo(wxCommandEvent& event);

    CString m_address;
    bool m_error;
    wxButton* m_moreInfo = nullptr;
    wxTextCtrl* m_text = nullptr;
};
