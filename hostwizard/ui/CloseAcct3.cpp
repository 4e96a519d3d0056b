/*
 * Asks the user why they are closing their account, then carries out the closure when Finish is
 * pressed. The controls are built once, and each activation enables them again and fills in the
 * support text from the shared wizard data. Back and Finish both collect the ticks and comments
 * into one closing reason text kept in that data. Finish stores this text before the close request
 * goes out through the data's socket, and the answer decides whether the wizard moves on, stays
 * here or ends.
 */
#include "hostwizard/ui/CloseAcct3.h"

#include "hostwizard/PellamSocket.h"
#include "hostwizard/StoredAccount.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/AccountPageRules.h"
#include "hostwizard/ui/PageLayout.h"
#include "platform/ui/UserInterface.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

using namespace AccountPages;
using namespace PageLayout;

namespace {

constexpr int kCloseTemplate = 1588;
constexpr int kReasonControls[] = {CCloseAcct3::kExpensive, CCloseAcct3::kMissingFeature,
                                   CCloseAcct3::kUnhappy, CCloseAcct3::kUnreliable,
                                   CCloseAcct3::kOther};

} // namespace

CCloseAcct3::CCloseAcct3() : CWizardPage(kCloseTemplate, 0) {}

void CCloseAcct3::CreateControls() {
    AddText(this, wxID_ANY, "We're sorry you have decided to close your account with us.", kTop,
            20);
    AddText(this, wxID_ANY, "Please let us know why you are closing your account?", kTop + 26, 20);
    // Two columns 230 apart and rows 24 apart: y is 64, 88, then 112 for the last box alone.
    const struct {
        int id;
        const char* text;
        wxPoint place;
    } boxes[] = {{kExpensive, "Too &expensive", wxPoint(kLeft, 64)},
                 {kMissingFeature, "M&issing feature/service", wxPoint(kLeft + 230, 64)},
                 {kUnhappy, "&Unhappy with service", wxPoint(kLeft, 88)},
                 {kUnreliable, "Un&reliable", wxPoint(kLeft + 230, 88)},
                 {kOther, "O&ther", wxPoint(kLeft, 112)}};
    for (const auto& box : boxes)
        new wxCheckBox(this, box.id, box.text, box.place);
    AddText(this, wxID_ANY, "Co&mments:", 140, 18);
    // The page, as parent window, owns this control and deletes it; m_comments only points to it.
    m_comments = new wxTextCtrl(this, kComments, "", wxPoint(kLeft, 160), wxSize(kWidth, 56),
                                wxTE_MULTILINE | wxTE_PROCESS_ENTER);
    // The text here is a placeholder that OnSetActive replaces, because the support text depends
    // on the account's phone value.
    AddText(this, kSupport, "Close comments", 224, 100);
    SetFocusControl(kExpensive);
}

BOOL CCloseAcct3::GetHelpPageName(CString& name) {
    name = "close_why.htm";
    return TRUE;
}

void CCloseAcct3::EnableReasons(bool on) {
    m_comments->Enable(on);
    for (int id : kReasonControls)
        FindWindow(id)->Enable(on);
}

bool CCloseAcct3::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData()) {
        ShowApplicationError(kContinueOperation, 2047, 0, 0, 0);
        return false;
    }
    CPellamData* data = sheet->GetData();
    if (sheet->m_freeAccount || data->m_account.m_freeAccount)
        SetSideBitmap(GetAltSideBitmapId(), false);
    // An earlier close attempt may have left the reasons disabled, so they are enabled on each
    // activation.
    EnableReasons(true);
    sheet->SetButtons(kCloseMask, kCloseMask, FALSE);
    SetAppNameText(sheet);
    SetWrapped(static_cast<wxStaticText*>(FindWindow(kSupport)),
               wxString::FromUTF8(CloseSupportText(data->m_phone)));
    return true;
}

BOOL CCloseAcct3::BuildReasons() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return FALSE;
    auto ticked = [this](int id) { return static_cast<wxCheckBox*>(FindWindow(id))->GetValue(); };
    CloseReasons reasons;
    reasons.expensive = ticked(kExpensive);
    reasons.missingFeature = ticked(kMissingFeature);
    reasons.unhappy = ticked(kUnhappy);
    reasons.unreliable = ticked(kUnreliable);
    reasons.other = ticked(kOther);
    reasons.comments = m_comments->GetValue().utf8_str().data();
    // The text is rebuilt from the controls each time, so going Back and later pressing Finish
    // replaces the earlier reason.
    sheet->GetData()->m_closingReason = BuildCloseReasonsText(reasons);
    return TRUE;
}

int CCloseAcct3::OnWizardBack() {
    // -1 keeps the page, which happens only when there is no sheet or data to save into.
    return BuildReasons() ? 0 : -1;
}

int CCloseAcct3::OnWizardNext() {
    // Finish closes; the page never moves on by Next.
    return -1;
}

BOOL CCloseAcct3::OnFinishButton() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet)
        return 0;
    // Close uses the sheet without checking it, so the test above must come first. Its several
    // exits all return here, where the busy state and status text are cleared; the success path
    // relies on this.
    const BOOL result = Close();
    sheet->EndBusy(TRUE);
    sheet->SetStatusText("");
    return result;
}

BOOL CCloseAcct3::Close() {
    CAcctWizard* sheet = GetSheet();
    CPellamData* data = sheet->GetData();
    // Also guards the data pointer: BuildReasons fails when it is null, before anything below
    // dereferences it.
    if (!BuildReasons())
        return 0;
    if (sheet->VerifyAccountPassword(FALSE)) {
        // Only a stored account that signed in is closed: a failed sign-in,
        // or a site found closed already (handled there), sends nothing.
        if (CheckStoredAccount(*data, sheet->m_accountName, sheet->IsRootPublishing()) !=
            StoredAccount::ready)
            return 0;
    }
    sheet->BeginBusy();
    EnableReasons(false);
    sheet->SetStatusText(kClosingStatus);
    // Taken before the request, so the index entry removed is the one named when the request was
    // sent, whatever the call does to the account data.
    const CString siteName = data->m_account.GetSiteName();
    const int answer = data->m_socket.CloseAccount();
    if (answer == 1) {
        data->m_accountIndex.Remove(siteName, TRUE);
        data->m_finalMessage = WizardString::accountClosed;
        return 1;
    }
    // Ends the busy state before a message box can wait for the user.
    sheet->EndBusy(TRUE);
    const CloseOutcome outcome = AfterCloseRequest(answer);
    if (outcome.messageId)
        ShowMessageBoxId(outcome.messageId, MB_OK | MB_ICONERROR, 0);
    else if (outcome.message)
        ShowMessageBox(outcome.message, MB_OK | MB_ICONERROR, 0);
    // Disabling the reasons took the focus with them: the keys go to the
    // page again, on its first box or else on Finish.
    if (outcome.controlsOn) {
        EnableReasons(true);
        FindWindow(kExpensive)->SetFocus();
    } else if (outcome.result != Conversation::failed) {
        // Posted rather than handled at once, so the focus moves after OnFinishButton has finished
        // its own cleanup.
        wxCommandEvent focus(QEL_FOCUS_FINISH_BTN);
        wxPostEvent(sheet, focus);
    }
    return outcome.result;
}
