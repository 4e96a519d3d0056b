/*
 * Builds a splash window and two greeting dialogs. The two with artwork load their bitmap once in
 * the constructor and pass it to DrawDialogBitmap at each paint event, with the controls, if there
 * are any, laid over it by a sizer.
 */
#include "ui/dialogs/GreetingDialogs.h"

#include "ui/dialogs/Artwork.h"
#include "ui/dialogs/DialogBitmap.h"
#include "ui/dialogs/WebLinks.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

CQELSplashDialog::CQELSplashDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Plenwick", wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE) {
    SetBackgroundColour(*wxWHITE);
    m_bitmap = LoadArtwork(IDB_SPLASH);
    // The window takes the picture's size, and must do so before it is centred.
    SetClientSize(m_bitmap.GetSize());
    CentreOnScreen();
    Bind(wxEVT_PAINT, &CQELSplashDialog::OnPaint, this);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { End(); });
    // The char hook sees a key before the focused control does; as it is not skipped, the key goes
    // no further.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent&) { End(); });
}

void CQELSplashDialog::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawDialogBitmap(GetClientSize(), dc, m_bitmap, m_bitmap.GetWidth(), m_bitmap.GetHeight());
}

// EndModal is valid just for a dialog run with ShowModal; one shown with Show is hidden and
// remains for its owner to destroy.
void CQELSplashDialog::End() {
    if (IsModal())
        EndModal(0);
    else
        Hide();
}

COBJWelcomeDialog::COBJWelcomeDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Congratulations!") {
    SetBackgroundColour(*wxWHITE);
    m_bitmap = LoadArtwork(IDB_ABOUT);
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Keeps the controls out of the top 120 pixels, where the artwork is painted.
    top->AddSpacer(120);
    for (int id : {kFirstText, kSecondText}) {
        auto* text = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(420, -1),
                                    wxTE_READONLY | wxBORDER_NONE);
        text->SetBackgroundColour(*wxWHITE);
        top->Add(text, 0, wxALL, 6);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kSubscribe, "Subscribe"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(top);
    Bind(wxEVT_PAINT, &COBJWelcomeDialog::OnPaint, this);
    // Bound to this id alone, so the OK button keeps wxDialog's own closing behaviour.
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) { OpenSubscribeMail(); }, kSubscribe);
}

void COBJWelcomeDialog::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    DrawDialogBitmap(GetClientSize(), dc, m_bitmap, 500, 318);
}

CQELTobbinWelcomeDialog::CQELTobbinWelcomeDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Plenwick") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 10);
    SetSizerAndFit(top);
}
