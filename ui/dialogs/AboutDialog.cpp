#include "ui/dialogs/AboutDialog.h"

#include "ui/dialogs/Artwork.h"
#include "ui/dialogs/DialogBitmap.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>

namespace {

constexpr double kVersion = 2.92;
constexpr const char* kVersionLetter = "o";
constexpr int kDefaultWidth = 500;
constexpr int kDefaultHeight = 318;
// The label's rectangle at 96 pixels per inch.
constexpr int kLabelLeft = 30;
constexpr int kLabelTop = 251;
constexpr int kLabelRight = 230;
constexpr int kLabelBottom = 301;

int Scale(int value, int pixelsPerInch) {
    return pixelsPerInch > 0 ? value * pixelsPerInch / 96 : value;
}

} // namespace

wxString CAboutDlg::VersionText() {
    return wxString::Format("%2.2f %s", kVersion, kVersionLetter);
}

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Corvatek Plenwick", wxDefaultPosition, wxDefaultSize,
               wxBORDER_SIMPLE) {
    SetBackgroundColour(*wxWHITE);
    m_bitmap = LoadArtwork(IDB_ABOUT);
    SetClientSize(kDefaultWidth, kDefaultHeight);
    const wxSize ppi = wxClientDC(this).GetPPI();
    m_version = new wxTextCtrl(this, kVersionField, VersionText(),
                               wxPoint(Scale(90, ppi.x), Scale(249, ppi.y)),
                               wxSize(Scale(140, ppi.x), -1), wxTE_READONLY | wxBORDER_NONE);
    m_version->SetBackgroundColour(*wxWHITE);
    m_version->SetForegroundColour(*wxBLACK);
    m_version->SetFocus();
    m_version->SetSelection(0, 0);
    m_version->ShowPosition(m_version->GetInsertionPoint());
    CentreOnScreen();

    Bind(wxEVT_PAINT, &CAboutDlg::OnPaint, this);
    Bind(wxEVT_LEFT_UP, &CAboutDlg::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CAboutDlg::OnKey, this);
}

void CAboutDlg::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawDialogBitmap(GetClientSize(), dc, m_bitmap, kDefaultWidth, kDefaultHeight);
    const wxSize ppi = dc.GetPPI();
    const wxRect label(wxPoint(Scale(kLabelLeft, ppi.x), Scale(kLabelTop, ppi.y)),
                       wxPoint(Scale(kLabelRight, ppi.x) - 1, Scale(kLabelBottom, ppi.y) - 1));
    // Arial, 11 pixels high.
    dc.SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Liberation Sans")));
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetClippingRegion(label);
    dc.DrawText("Version:", label.GetTopLeft());
    dc.DestroyClippingRegion();
}

void CAboutDlg::OnClose(wxMouseEvent&) {
    EndModal(0);
}

void CAboutDlg::OnKey(wxKeyEvent&) {
    EndModal(0);
}
