/*
 * Shows a notice with an OK button and, when an address was given, a second button that opens it.
 * The constructor places everything by pixel arithmetic inside a fixed client area and fits the
 * second button to its caption. Both buttons end the dialog with wxID_OK, so the caller can't tell
 * from the result which one was pressed.
 */
#include "hostwizard/ui/ConfigMessageDlg.h"

#include "hostwizard/WizardPaths.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The template's places, in pixels.
constexpr int kClientWidth = 440;
constexpr int kClientHeight = 200;
constexpr int kMargin = 12;
constexpr int kButtonHeight = 28;
constexpr int kOkWidth = 80;
constexpr int kMoreInfoWidth = 160;
constexpr int kButtonGap = 8;
// Room for the button's frame beside its caption.
constexpr int kCaptionPadding = 24;

} // namespace

CConfigMessageDlg::CConfigMessageDlg(wxWindow* parent, const char* message, const char* address,
                                     const char* addressCaption, bool error)
    : wxDialog(parent, wxID_ANY, "Wizard Configuration Message"), m_address(address ? address : ""),
      m_error(error) {
    SetClientSize(kClientWidth, kClientHeight);
    const wxBitmap icon =
        wxArtProvider::GetBitmap(error ? wxART_ERROR : wxART_INFORMATION, wxART_MESSAGE_BOX);
    new wxStaticBitmap(this, ConfigMessageControl::icon, icon, wxPoint(kMargin, kMargin));
    // The 32 is the width kept for the icon. The text starts at 12 + 32 + 12 = 56 and the buttons
    // at 200 - 12 - 28 = 160, which leaves a text box of 372 by 136.
    const int textLeft = kMargin + 32 + kMargin;
    const int buttonTop = kClientHeight - kMargin - kButtonHeight;
    m_text = new wxTextCtrl(this, ConfigMessageControl::text,
                            wxString::FromUTF8(message ? message : ""), wxPoint(textLeft, kMargin),
                            wxSize(kClientWidth - textLeft - kMargin, buttonTop - 2 * kMargin),
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);

    const int okLeft = kClientWidth - kMargin - kOkWidth;
    auto* ok = new wxButton(this, wxID_OK, "OK", wxPoint(okLeft, buttonTop),
                            wxSize(kOkWidth, kButtonHeight));
    const int right = okLeft - kButtonGap;
    m_moreInfo = new wxButton(this, ConfigMessageControl::moreInfo, "&Additional Information",
                              wxPoint(right - kMoreInfoWidth, buttonTop),
                              wxSize(kMoreInfoWidth, kButtonHeight));
    const wxString caption = wxString::FromUTF8(addressCaption ? addressCaption : "");
    if (!caption.empty()) {
        // Widened to the caption, keeping the right edge, never past the limit.
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        // The ampersand marks a mnemonic and isn't drawn, so it is stripped before measuring.
        const int width = dc.GetTextExtent(wxStripMenuCodes(caption)).x + kCaptionPadding;
        // The right edge is at 340: a caption of 200 pixels gives a width of 224 and a left edge
        // of 116, while one of 400 would start at -84 and is held at 20. A short caption makes the
        // button narrower than its first 160.
        const int left = std::max(kConfigButtonLeftLimit, right - width);
        m_moreInfo->SetSize(left, buttonTop, right - left, kButtonHeight);
        m_moreInfo->SetLabel(caption);
    }
    // The button exists even without an address, so MoreInfoButton still returns a control, only a
    // hidden one.
    if (m_address.IsEmpty())
        m_moreInfo->Hide();
    ok->SetDefault();
    ok->SetFocus();
    Bind(wxEVT_BUTTON, &CConfigMessageDlg::OnMoreInfo, this, ConfigMessageControl::moreInfo);
    CentreOnParent();
}

void CConfigMessageDlg::OnMoreInfo(wxCommandEvent&) {
    if (!m_address.IsEmpty())
        OpenUrl(m_address);
    EndModal(wxID_OK);
}
