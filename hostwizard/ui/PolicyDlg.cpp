/*
 * Lays out a fixed-size dialog with an HTML view above two buttons and loads the page whose
 * address the wizard supplies. The buttons carry the standard OK and Cancel ids, so wxDialog
 * closes itself with the matching result.
 */
#include "hostwizard/ui/PolicyDlg.h"

#include "hostwizard/ui/HtmlCtrl.h"
#include "hostwizard/ui/WizardSheet.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {

constexpr int kClientWidth = 560;
constexpr int kClientHeight = 420;
constexpr int kMargin = 12;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;

} // namespace

CPolicyDlg::CPolicyDlg(CAcctWizard* wizard) : wxDialog(wizard, wxID_ANY, "Terms of Service") {
    SetClientSize(kClientWidth, kClientHeight);
    // 420 - 12 - 28 puts the buttons at 380, and the view, 356 high from 12, ends one margin above
    // them.
    const int buttonTop = kClientHeight - kMargin - kButtonHeight;
    new wxStaticText(this, PolicyControl::browser, "", wxPoint(kMargin, kMargin),
                     wxSize(kClientWidth - 2 * kMargin, buttonTop - 2 * kMargin));
    auto* agree = new wxButton(this, wxID_OK, "I &Agree",
                               wxPoint(kClientWidth - 2 * (kMargin + kButtonWidth), buttonTop),
                               wxSize(kButtonWidth, kButtonHeight));
    new wxButton(this, wxID_CANCEL, "I &Disagree",
                 wxPoint(kClientWidth - kMargin - kButtonWidth, buttonTop),
                 wxSize(kButtonWidth, kButtonHeight));
    m_browser = new CHtmlCtrl;
    // The static text marks the view's place. If creation fails, the dialog still works and
    // Browser() returns null.
    if (m_browser->CreateFromStatic(PolicyControl::browser, this)) {
        if (wizard)
            m_browser->Navigate(wxString::FromUTF8(wizard->MakeNavUrl("legal").GetString()));
    } else {
        delete m_browser;
        m_browser = nullptr;
    }
    agree->SetFocus();
    CentreOnParent();
}
