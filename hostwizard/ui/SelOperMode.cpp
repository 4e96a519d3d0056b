/*
 * Shows five radio buttons and turns the checked one into the wizard's mode. CreateControls lays
 * the page out, OnSetActive checks a default that depends on how many accounts are stored, and
 * OnRadio keeps the description in step with the choice. OnWizardNext stores the mode in the
 * shared data and has the sheet build the following pages when they do not fit it yet. m_builtMode
 * carries that knowledge from one Next to the next.
 */
#include "hostwizard/ui/SelOperMode.h"

#include "hostwizard/pages/AccountPageRules.h"
#include "hostwizard/ui/PageLayout.h"

#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/statline.h>

using namespace AccountPages;
using namespace PageLayout;

namespace {

constexpr int kOperationTemplate = 101;

struct Choice {
    int control;
    const char* text;
};
// The order here is the order on screen. The trial entry must stay first because its button opens
// the radio group, and it is the one text with a %s to fill.
constexpr Choice kChoices[] = {
    {CSelOperMode::kTrial, "&Try %s for free"},
    {CSelOperMode::kNewSite, "O&pen a new web site"},
    {CSelOperMode::kUpdate, "&Update an existing web site"},
    {CSelOperMode::kManage, "&Manage your account"},
    {CSelOperMode::kClose, "&Close your account"},
};

// The format must hold exactly one %s. The cast matters because a variadic call would not turn the
// CString into a character pointer by itself.
wxString Formatted(const char* format, const CString& serverName) {
    CString text;
    text.Format(format, (const char*)serverName);
    return wxString::FromUTF8(text.GetString());
}

} // namespace

CSelOperMode::CSelOperMode() : CWizardPage(kOperationTemplate, 0) {}

CString CSelOperMode::ServerName() const {
    const CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr;
    return data ? data->m_serverName : CString("Server");
}

void CSelOperMode::CreateControls() {
    const CString server = ServerName();
    AddText(this, kHeading, Formatted("Welcome to %s Quenlet!", server), kTop, 24);
    AddText(this, kIntroduction,
            Formatted("%s Quenlet guides you through all the steps to publish your web sites, "
                      "and has been designed to work best with your Web Editing software "
                      "products.",
                      server),
            kTop + 32, 56);
    AddText(this, kQuestion, "What do you wish to do?", 104, 22);
    int top = 128;
    for (const Choice& choice : kChoices) {
        const long style = choice.control == kTrial ? wxRB_GROUP : 0;
        const wxString text = choice.control == kTrial ? Formatted(choice.text, server)
                                                       : wxString::FromUTF8(choice.text);
        new wxRadioButton(this, choice.control, text, wxPoint(kLeft + 10, top), wxDefaultSize,
                          style);
        Bind(wxEVT_RADIOBUTTON, &CSelOperMode::OnRadio, this, choice.control);
        // The buttons stand at 128, 152, 176, 200 and 224, which leaves top at 248: the line goes
        // to 252, the description to 260. Another choice moves both down by 24.
        top += 24;
    }
    new wxStaticLine(this, wxID_ANY, wxPoint(kLeft, top + 4), wxSize(kWidth, 2));
    m_description = AddText(this, kDescription, "You can publish your web site free for 24 hours. ",
                            top + 12, 40);
    auto* debugger = new wxButton(this, kDebugger, "&RunDebugger", wxPoint(kLeft, top + 56));
    debugger->Hide();
    debugger->Disable();
    if (!GetSheet())
        return;
    SetControlFont(kHeading);
    SetControlFont(kQuestion);
    Describe(kNewSite);
}

BOOL CSelOperMode::GetHelpPageName(CString& name) {
    name = "help.htm";
    return TRUE;
}

void CSelOperMode::Describe(int control) {
    SetWrapped(m_description, wxString::FromUTF8(OperationDescription(control, ServerName())));
}

void CSelOperMode::OnRadio(wxCommandEvent& event) {
    Describe(event.GetId());
}

bool CSelOperMode::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return false;
    const int checked = DefaultOperation(sheet->GetData()->m_accountIndex.GetCount());
    static_cast<wxRadioButton*>(FindWindow(checked))->SetValue(true);
    // SetValue sends no radio event, so OnRadio does not run and the description has to be set
    // here.
    Describe(checked);
    sheet->SetButtons(kOperationShowMask, kOperationEnableMask, TRUE);
    SetAppNameText(sheet);
    return true;
}

int CSelOperMode::OnWizardNext() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return 0;
    const Operation* chosen = nullptr;
    for (const Operation& operation : kOperations) {
        auto* radio = static_cast<wxRadioButton*>(FindWindow(operation.control));
        if (radio && radio->GetValue())
            chosen = &operation;
    }
    // Returning -1 keeps the page, with neither the mode nor the built pages changed.
    if (!chosen)
        return -1;
    if (chosen->rootChoice)
        sheet->SetRootPublishing(TRUE);
    sheet->GetData()->SetType(chosen->mode);
    if (NeedsRebuild(chosen->mode, m_builtMode, false)) {
        // The first argument depends on the mode the pages were built for before, so m_builtMode
        // may take the new mode only after this call.
        sheet->BuildPages(m_builtMode == 4 ? TRUE : FALSE, chosen->mode, TRUE);
        m_builtMode = chosen->mode;
    }
    return 0;
}
