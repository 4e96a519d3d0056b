/*
 * Ends a wizard run by telling its outcome and showing how to reach the hosting service.
 * CreateControls builds labels that hold a "%s" and fills them once from the wizard's data;
 * OnSetActive then adapts the page to the mode of the run, puts in the outcome text and leaves
 * Finish as the way on. It also does closing work on the account, so activating the page is more
 * than a display step.
 */
#include "hostwizard/ui/Congrats.h"

#include "hostwizard/StoredAccount.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/pages/CompletionTexts.h"
#include "hostwizard/ui/WizardControls.h"
#include "platform/ui/UserInterface.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

constexpr int kLeft = 160;
constexpr int kWidth = 460;

} // namespace

CCongrats::CCongrats() : CWizardPage(kTemplateId, 0) {}

// Works in two stages: the controls are created with their placeholders, then filled if the sheet
// has data. Without data it returns early and the placeholders stay in the labels.
void CCongrats::CreateControls() {
    new wxStaticText(this, kTitle, "Thank you for publishing with %s", wxPoint(kLeft, 8),
                     wxSize(kWidth, 24), wxST_NO_AUTORESIZE);
    new wxStaticText(this, kSiteLine, "", wxPoint(kLeft, 34), wxSize(kWidth, 18),
                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    new wxStaticBox(this, kOutcomeFrame, "Site Information", wxPoint(kLeft, 54),
                    wxSize(kWidth, 160));
    new wxStaticText(this, kOutcome, "", wxPoint(kLeft + 10, 72), wxSize(kWidth - 110, 136),
                     wxST_NO_AUTORESIZE);
    // The button spans x 526 to 610, beside the outcome text that ends at 520 and inside the frame
    // that ends at 620.
    auto* more = new wxButton(this, kMoreInfo, "&More Info", wxPoint(kLeft + kWidth - 94, 180),
                              wxSize(84, 26));
    more->Bind(wxEVT_BUTTON, &CCongrats::OnMoreInfo, this);
    new wxStaticBox(this, kContactFrame, "%s Information", wxPoint(kLeft, 218),
                    wxSize(kWidth, 110));
    new wxStaticText(this, kContactIntro,
                     "If you have any questions about your web site, please contact us at:",
                     wxPoint(kLeft + 10, 238), wxSize(kWidth - 20, 18), wxST_NO_AUTORESIZE);
    // Three rows 22 pixels apart; the last ends at 322, inside the contact frame's bottom edge of
    // 328.
    const int rows[] = {260, 282, 304};
    new wxStaticText(this, kPhoneLabel, "Phone:", wxPoint(kLeft + 10, rows[0]));
    new wxStaticText(this, kPhone, "%s", wxPoint(kLeft + 90, rows[0]), wxSize(300, 18),
                     wxST_NO_AUTORESIZE);
    new wxStaticText(this, kFaxLabel, "Fax:", wxPoint(kLeft + 250, rows[0]));
    new wxStaticText(this, kFax, "%s", wxPoint(kLeft + 290, rows[0]), wxSize(160, 18),
                     wxST_NO_AUTORESIZE);
    new wxStaticText(this, kSupportLabel, "Support:", wxPoint(kLeft + 10, rows[1]));
    m_supportLink = new CStaticLink;
    m_supportLink->Create(this, kSupportLink, "%s", wxPoint(kLeft + 90, rows[1]));
    new wxStaticText(this, kWebSiteLabel, "Web site:", wxPoint(kLeft + 10, rows[2]));
    m_webSiteLink = new CStaticLink;
    m_webSiteLink->Create(this, kWebSiteLink, "http://%s", wxPoint(kLeft + 90, rows[2]));
    // The phone text spans x 250 to 550 and so covers the fax label's place at 410; the layout
    // relies on the fax pair staying hidden.
    for (int id : {kFaxLabel, kFax}) {
        HideControl(id);
        DisableControl(id);
    }
    for (int id : {kTitle, kOutcomeFrame, kContactFrame})
        SetControlFont(id);

    CAcctWizard* sheet = GetSheet();
    const CPellamData* data = sheet ? sheet->GetData() : nullptr;
    if (!data)
        return;
    // The addresses come from the settings, never from a server's text.
    m_supportLink->SetAddress(sheet->MakeNavUrl("support"));
    m_webSiteLink->SetAddress(CString("http://") + data->m_webServerUrl);
    FormatControlText(kTitle, data->m_serverName);
    FormatControlText(kContactFrame, data->m_serverName);
    FormatControlText(kContactIntro, data->m_serverName);
    FormatControlText(kPhone, data->m_phone);
    FormatControlText(kFax, data->m_fax);
    FormatControlText(kSupportLink, data->m_serverName + " Support Center");
    FormatControlText(kWebSiteLink, data->m_webServerUrl);
    // The links were sized for their placeholder text, so the cached best size is dropped and each
    // link is measured again with its final label.
    for (CStaticLink* link : {m_supportLink, m_webSiteLink}) {
        link->InvalidateBestSize();
        link->SetSize(link->GetBestSize());
    }
}

// Replaces the first "%s" of the label and no later one, so "%s Information" with "Host" becomes
// "Host Information". The placeholder is used up by this: a second call on the same control
// changes nothing, as does a call on a label without one. Null counts as empty text, and a zero or
// unknown id is ignored.
void CCongrats::FormatControlText(int controlId, const char* value) {
    wxWindow* control = controlId ? FindWindow(controlId) : nullptr;
    if (!control)
        return;
    // The template's text has one "%s" at most; the value is put in as text.
    wxString text = control->GetLabel();
    text.Replace("%s", wxString::FromUTF8(value ? value : ""), false);
    control->SetLabel(text);
}

BOOL CCongrats::GetHelpPageName(CString& name) {
    name.Empty();
    return FALSE;
}

// Returns false before changing anything when the sheet, its data or the button is missing. Modes
// 1, 2 and 4 write the directory settings, mode 3 reports a closed account without a site line,
// and mode 5 keeps the line but empties it.
bool CCongrats::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    wxWindow* more = FindWindow(kMoreInfo);
    if (!sheet || !sheet->GetData() || !more)
        return false;
    CPellamData& data = *sheet->GetData();
    // Hidden on each activation first, so that only the mode 1 branch below can bring the button
    // back.
    more->Hide();
    more->Disable();
    if (sheet->m_freeAccount || data.m_account.m_freeAccount)
        SetSideBitmap(GetAltSideBitmapId(), false);
    const int mode = data.GetType();
    if (mode == 1 || mode == 2 || mode == 4)
        data.m_account.WriteDirectorySettings();
    wxWindow* siteLine = FindWindow(kSiteLine);
    if (mode == 3) {
        if (wxWindow* title = FindWindow(kTitle))
            title->SetLabel("Account Closed");
        siteLine->Hide();
        siteLine->Disable();
    } else if (mode == 4) {
        MarkLastActivePublished(data, 1);
    } else if (mode == 1) {
        // Either sign is enough: an account not marked free still counts as a free site when
        // m_ownDomain is 0, and gets no More Info button.
        const bool freeSite = data.m_account.m_freeAccount || data.m_account.m_ownDomain == 0;
        if (!freeSite) {
            more->Show();
            more->Enable();
        }
    }
    if (mode == 3 || mode == 5)
        siteLine->SetLabel("");
    else
        siteLine->SetLabel(wxString("Site: ") +
                           wxString::FromUTF8(data.m_account.GetSiteDisplayName()));
    // Wrapped to the control's own width, 350 pixels, which wxST_NO_AUTORESIZE keeps when the
    // label changes.
    if (auto* outcome = dynamic_cast<wxStaticText*>(FindWindow(kOutcome))) {
        outcome->SetLabel(wxString::FromUTF8(FinalPageText(data)));
        outcome->Wrap(outcome->GetSize().x);
    }
    SetAppNameText(sheet);
    sheet->ShowFinishOnly();
    // wxPostEvent queues a copy, so the local event may go out of scope, and the sheet handles it
    // after this activation has returned.
    wxCommandEvent status(QEL_GETWEBPOSTSTATUS);
    wxPostEvent(sheet, status);
    return true;
}

void CCongrats::OnMoreInfo(wxCommandEvent&) {
    const CAcctWizard* sheet = GetSheet();
    if (sheet && sheet->GetData())
        ShowMessageBox(sheet->GetData()->m_completionExtra, MB_OK | MB_ICONQUESTION, 0);
}
