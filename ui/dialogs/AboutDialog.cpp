#include "ui/dialogs/AboutDialog.h"

#include "ui/dialogs/Artwork.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr double kVersion = 2.92;
constexpr const char* kVersionLetter = "o";
// The version row's indent from the left edge, its margin above and below,
// and the gap between its label and its field.
constexpr int kRowIndent = 30;
constexpr int kRowMargin = 8;
constexpr int kLabelGap = 6;
constexpr int kVersionFieldWidth = 140;

} // namespace

wxString CAboutDlg::VersionText() {
    return wxString::Format("%2.2f %s", kVersion, kVersionLetter);
}

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Corvatek Plenwick", wxDefaultPosition, wxDefaultSize,
               wxBORDER_SIMPLE) {
    SetBackgroundColour(*wxWHITE);
    // The picture above, the version below it; every part is a control of
    // its own, so that the box draws what it holds at any resolution.
    auto* picture = new wxStaticBitmap(this, wxID_ANY, LoadArtwork(IDB_ABOUT));
    auto* label = new wxStaticText(this, wxID_ANY, "Version:");
    label->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Liberation Sans")));
    label->SetForegroundColour(*wxBLACK);
    m_version =
        new wxTextCtrl(this, kVersionField, VersionText(), wxDefaultPosition,
                       wxSize(FromDIP(kVersionFieldWidth), -1), wxTE_READONLY | wxBORDER_NONE);
    m_version->SetBackgroundColour(*wxWHITE);
    m_version->SetForegroundColour(*wxBLACK);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(FromDIP(kRowIndent));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(kLabelGap));
    row->Add(m_version, 0, wxALIGN_CENTER_VERTICAL);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(picture);
    top->Add(row, 0, wxTOP | wxBOTTOM, FromDIP(kRowMargin));
    SetSizerAndFit(top);

    m_version->SetFocus();
    m_version->SetSelection(0, 0);
    m_version->ShowPosition(m_version->GetInsertionPoint());
    CentreOnScreen();

    // A click anywhere on the box closes it, on its parts as on itself.
    Bind(wxEVT_LEFT_UP, &CAboutDlg::OnClose, this);
    for (wxWindow* part : {static_cast<wxWindow*>(picture), static_cast<wxWindow*>(label),
                           static_cast<wxWindow*>(m_version)})
        part->Bind(wxEVT_LEFT_UP, &CAboutDlg::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &CAboutDlg::OnKey, this);
}

void CAboutDlg::OnClose(wxMouseEvent&) {
    if (IsModal())
        EndModal(0);
}

void CAboutDlg::OnKey(wxKeyEvent&) {
    if (IsModal())
        EndModal(0);
}
