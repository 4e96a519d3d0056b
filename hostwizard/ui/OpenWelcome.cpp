#include "hostwizard/ui/OpenWelcome.h"

#include "hostwizard/IniSettings.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/pages/OpeningPageRules.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {

constexpr const char* kHeadingText = "Hosting for Haldora";
constexpr const char* kBodyText =
    "NexloXu is the recommended hosting service for Haldora. Our signup wizard will guide you "
    "through the process of opening an account on our servers. We offer competitive rates, "
    "email and toll free support.";
constexpr int kLeft = 160;
constexpr int kWidth = 460;

void OpenTopic(CAcctWizard* sheet, const char* topic) {
    if (sheet)
        OpenUrl(sheet->MakeNavUrl(topic));
}

} // namespace

COpenWelcome::COpenWelcome() : CWizardPage(kTemplateId, 0) {}

void COpenWelcome::CreateControls() {
    new wxStaticText(this, kHeading, kHeadingText, wxPoint(kLeft, 14), wxSize(kWidth, 24));
    auto* body = new wxStaticText(this, kBody, kBodyText, wxPoint(kLeft, 48), wxSize(kWidth, 70));
    body->Wrap(kWidth);
    new wxStaticText(this, kSecondHeading, "", wxPoint(kLeft, 124), wxSize(kWidth, 22));
    new wxStaticText(this, kSecondBody, "", wxPoint(kLeft, 148), wxSize(kWidth, 20));
    new wxStaticText(this, kOffersLine,
                     "For info on special offers click here: ", wxPoint(kLeft, 184));
    auto* offers = new wxButton(this, kOffersButton, "&View Offers!", wxPoint(kLeft + 300, 178),
                                wxSize(130, 26));
    new wxStaticText(this, wxID_ANY,
                     "For details on our hosting plans click here: ", wxPoint(kLeft, 220));
    auto* plans = new wxButton(this, kPlansButton, "Hosting &Plans", wxPoint(kLeft + 300, 214),
                               wxSize(130, 26));
    new wxStaticText(this, kStartLine, "To get Started Press the Next Button", wxPoint(kLeft, 270),
                     wxSize(kWidth, 24));
    for (int id : {kHeading, kSecondHeading, kStartLine})
        SetControlFont(id);
    offers->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenTopic(GetSheet(), "offers"); });
    plans->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenTopic(GetSheet(), "hostplans"); });
}

BOOL COpenWelcome::GetHelpPageName(CString& name) {
    name = "help.htm";
    return TRUE;
}

bool COpenWelcome::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return false;
    const CPellamData& data = *sheet->GetData();
    int applicationId = data.m_account.m_appId;
    if (applicationId == 0)
        applicationId = GetIniSettings().GetIntDefaultsFirst("General", "AppId", 0);
    const bool offers = OpeningRules::ShowsOffers(data.m_enableOffers, applicationId);
    for (int id : {kOffersButton, kOffersLine}) {
        if (wxWindow* control = FindWindow(id)) {
            control->Show(offers);
            control->Enable(offers);
        }
    }
    sheet->SetButtons(OpeningRules::kWelcomeShowMask, OpeningRules::kWelcomeEnableMask, TRUE);
    SetAppNameText(sheet);
    return true;
}

int COpenWelcome::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return -1;
    sheet->BeginBusy();
    const int result = sheet->GetData()->m_socket.OpenConnection();
    sheet->EndBusy(TRUE);
    switch (OpeningRules::AfterFirstContact(result)) {
    case OpeningRules::Contact::moveOn:
        return 0;
    case OpeningRules::Contact::endWizard:
        sheet->EndWizard(kEndCodeCancel);
        return -1;
    case OpeningRules::Contact::stayFocusNext: {
        wxCommandEvent focus(QEL_FOCUS_NEXT_BTN);
        wxPostEvent(sheet, focus);
        return -1;
    }
    case OpeningRules::Contact::stay:
        return -1;
    }
    return -1;
}
