/*
 * Shows the upload of a site and is the window through which a CSendStep reports and asks its
 * questions. Activation clears old stop requests, readies the step and posts QEL_SEND_DATA to the
 * page; the handler of that event runs SendData, and the step calls back through ISendPage for
 * texts, progress, page changes and event pumping. A stop can arrive by two ways: OnCancel sets it
 * in the step, while StopPressed reads the flag of the sheet.
 */
#include "hostwizard/ui/SendProgress.h"

#include "hostwizard/WizardMessages.h"

#include <wx/animate.h>
#include <wx/gauge.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

constexpr int kLeft = 160;
constexpr int kWidth = 460;
// Events run before each phase of the send.
constexpr int kPendingBeforePhase = 22;

} // namespace

CSendProgress::CSendProgress() : CWizardPage(kTemplateId, 0) {}

CSendProgress::~CSendProgress() = default;

// Needs a sheet. Calls over the same data model share one step, so what OnSetActive sets is still
// there in OnSendData. A new model destroys the old step, so do not keep the returned reference
// across such a change.
CSendStep& CSendProgress::Step() {
    // A page list rebuilt over a new data model gets a step over that model.
    CPellamData* data = GetSheet()->GetData();
    if (!m_step || m_stepData != data) {
        m_step = std::make_unique<CSendStep>(*data, *this);
        m_stepData = data;
    }
    return *m_step;
}

void CSendProgress::CreateControls() {
    new wxStaticText(this, kHeading, "Publishing Site.", wxPoint(kLeft, 14), wxSize(kWidth, 24));
    new wxStaticText(this, kSiteLine, "", wxPoint(kLeft, 48), wxSize(kWidth, 36),
                     wxST_NO_AUTORESIZE);
    new wxStaticBox(this, wxID_ANY, "Description", wxPoint(kLeft, 96), wxSize(kWidth, 150));
    // A text too long for the line loses its middle, so both ends of a path stay readable.
    new wxStaticText(this, kStatusLine, "", wxPoint(kLeft + 14, 124), wxSize(kWidth - 28, 36),
                     wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    m_bar = new wxGauge(this, kBar, 100, wxPoint(kLeft + 14, 176), wxSize(kWidth - 90, 20));
    new wxStaticText(this, kPercentage, "0%", wxPoint(kLeft + kWidth - 66, 178), wxSize(50, 20),
                     wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    auto* animation = new wxAnimationCtrl(this, kAnimation, MakeBusyAnimation(),
                                          wxPoint(kLeft + kWidth / 2 - 8, 262), wxSize(16, 16));
    animation->Play();
    SetControlFont(kHeading);
    Bind(QEL_SEND_DATA, &CSendProgress::OnSendData, this);
}

BOOL CSendProgress::GetHelpPageName(CString& name) {
    name = "upload_error.htm";
    return TRUE;
}

bool CSendProgress::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return false;
    CPellamData& data = *sheet->GetData();
    Step().SetStop(FALSE);
    sheet->m_stopRequested = FALSE;
    if (sheet->m_freeAccount || data.m_account.m_freeAccount)
        SetSideBitmap(GetAltSideBitmapId(), false);
    if (wxWindow* heading = FindWindow(kHeading))
        heading->SetLabel("Uploading Your Web Site.");
    // Leaves before the event is posted, so no send starts in this mode.
    if (data.GetType() == SendRules::kCloseMode)
        return false;
    if (data.GetType() == SendRules::kTrialMode)
        SetSiteLine(CString("Destination: ") + data.m_account.GetSiteName());
    else
        SetSiteLine(data.m_account.m_displayName);
    sheet->SetButtons(0, 0, FALSE);
    SetAppNameText(sheet);
    ShowProgress(0);
    Step().Activate();
    // Posted rather than called, so that activation finishes before the long send begins. The
    // event's number stays 0, so OnSendData does not mark a send as pending.
    wxCommandEvent send(QEL_SEND_DATA);
    wxPostEvent(this, send);
    return true;
}

void CSendProgress::OnSendData(wxCommandEvent& event) {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return;
    // The resume choice asks for a send of its own.
    if (event.GetInt() != 0)
        Step().MarkSendPending();
    // True just while SendData is running. Events the step pumps meanwhile, such as a cancel, are
    // handled inside that call and see the flag set.
    m_working = true;
    Step().SendData();
    m_working = false;
}

// Uses m_step and not Step(), so a cancel before the first activation does not create a step.
void CSendProgress::OnCancel() {
    if (m_step)
        m_step->SetStop(TRUE);
}

CString CSendProgress::GetStatusLine() {
    wxWindow* line = FindWindow(kStatusLine);
    return line ? CString(line->GetLabel().utf8_str().data()) : CString();
}

void CSendProgress::SetStatusLine(const char* text) {
    if (wxWindow* line = FindWindow(kStatusLine))
        line->SetLabel(wxString::FromUTF8(text ? text : ""));
}

void CSendProgress::SetSiteLine(const char* text) {
    if (wxWindow* line = FindWindow(kSiteLine))
        line->SetLabel(wxString::FromUTF8(text ? text : ""));
}

void CSendProgress::ShowProgress(int position) {
    // The gauge was made with a range of 100, so a position of 104 sets it to 100.
    const int shown = std::clamp(position, 0, 100);
    if (m_bar)
        m_bar->SetValue(shown);
    if (wxWindow* percentage = FindWindow(kPercentage))
        percentage->SetLabel(wxString::Format("%d%%", position));
    // Repaints at once, since a queued paint would wait until the send next pumps events.
    Update();
}

void CSendProgress::DispatchPending() {
    for (int i = 0; i < kPendingBeforePhase; ++i)
        PumpOneMessage();
}

void CSendProgress::PumpMessages() {
    PumpOneMessage();
}

bool CSendProgress::StopPressed() {
    const CAcctWizard* sheet = GetSheet();
    return sheet && sheet->m_stopRequested;
}

void CSendProgress::GoBack() {
    GetSheet()->GoBack();
}

void CSendProgress::GoNext() {
    GetSheet()->GoNext();
}

bool CSendProgress::HasUpdateChoicePages() {
    const CAcctWizard* sheet = GetSheet();
    return sheet->GetRoleIndex(PageRole::uploadOptions) >= 0 &&
           sheet->GetRoleIndex(PageRole::accountSelection) >= 0;
}

// The name is empty both when no account was given and when its password is not verified. The
// password check runs only for a given account.
CString CSendProgress::CallerAccount() {
    CAcctWizard* sheet = GetSheet();
    if (sheet->m_accountGiven && sheet->VerifyAccountPassword(FALSE))
        return sheet->m_accountName;
    return CString();
}

CString CSendProgress::DomainNotice() {
    return GetSheet()->GetDomainMessage();
}

void CSendProgress::SetLocalSiteFolder(const char* folder) {
    GetSheet()->SetLocalSiteFolder(folder);
}

// UpdateGivenSite sets m_deltasGiven when the caller has decided the kind of upload; ChangesOnly
// then tells which kind it was.
bool CSendProgress::UploadKindFixed() {
    return GetSheet()->m_deltasGiven != FALSE;
}

bool CSendProgress::ChangesOnly() {
    return GetSheet()->m_deltasOnly != FALSE;
}
