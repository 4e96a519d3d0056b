/*
 * Builds the plan page and turns the selected tab into the plan index kept in the account. A click
 * and the activation of the page both go through ClickTab, which records the tab and hands over to
 * SelectPlanTab for the strip and the picture. Next, Back and Finish run CheckPlanChoice, which
 * reads the strip's selected tab, updates the shared CPellamData and decides whether the wizard
 * may move. CreateControls has to build the strip first; in a mode the plan rules do not serve,
 * the strip stays null and nothing can be chosen.
 */
#include "hostwizard/ui/SelectPlan.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/StoredAccount.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/pages/PlanPageRules.h"
#include "hostwizard/ui/PlanTabStrip.h"
#include "hostwizard/ui/WizardControls.h"
#include "platform/ui/UserInterface.h"

#include <wx/dcclient.h>
#include <wx/stattext.h>

namespace {

constexpr LONG kErrorWrongMode = 2028;
constexpr LONG kErrorStoredPlan = 2056;
constexpr LONG kErrorNoTabStrip = 2058;
constexpr const char* kShowPlanOperation = "display selected service plan";
constexpr const char* kShowTabsOperation = "display service plan tab control";

// The page's controls, in pixels of the page.
constexpr int kTabLeft = 160;
constexpr int kTabTop = 48;
const wxSize kTabSize(86, 26);
constexpr int kTabStep = 88;
const wxPoint kPictureCorner(160, 82);
const wxSize kPictureArea(460, 180);
// Captions go by tab position and are not read from the plan list, so reordering the plans does
// not move them.
constexpr const char* kTabCaptions[PlanRules::kTabCount] = {"Basic", "Standard", "Delux", "Basic",
                                                            "Summary"};

} // namespace

CSelectPlan::CSelectPlan() : CWizardPage(kTemplateId, 0) {}

CSelectPlan::~CSelectPlan() = default;

void CSelectPlan::CreateControls() {
    auto* heading = new wxStaticText(this, PlanPageControl::heading, "Select a Publishing Plan.",
                                     wxPoint(kTabLeft, 16));
    SetControlFont(PlanPageControl::heading);
    heading->SetSize(heading->GetTextExtent(heading->GetLabel()) + wxSize(4, 2));
    // Ids count up from kFirstTabId, and buttons start at x = 160, 248, 336 and so on. A step of
    // 88 with a width of 86 leaves a gap of two pixels.
    for (int i = 0; i < PlanRules::kTabCount; ++i) {
        const int id = int(PlanRules::kFirstTabId) + i;
        new CPlanTabButton(this, id, kTabCaptions[i], wxPoint(kTabLeft + i * kTabStep, kTabTop),
                           kTabSize);
        Bind(wxEVT_BUTTON, &CSelectPlan::OnTab, this, id);
    }
    m_picture = new CPictureCtrl();
    m_picture->Create(this, PlanPageControl::picture, kPictureCorner, kPictureArea);
    m_picture->SetLabel("");
    m_pictureCorner = kPictureCorner;
    Bind(wxEVT_PAINT, &CSelectPlan::OnPaint, this);
    const CPellamData* data = GetSheet() ? GetSheet()->GetData() : nullptr;
    if (!data || !PlanRules::ServesMode(data->GetType())) {
        ShowApplicationError(kContinueOperation, kErrorWrongMode, 0, 0, 0);
        return;
    }
    BuildTabStrip();
}

// Pairs tab i with plan i. With three plans, tabs 0 to 2 get a picture name, and the remaining
// tabs are hidden and keep a null name. The sheet and its data are used unchecked because
// CreateControls has tested them.
void CSelectPlan::BuildTabStrip() {
    const std::vector<CPlanEntry>& plans = GetSheet()->GetData()->m_plans;
    const int count = std::min<int>(int(plans.size()), PlanRules::kTabCount);
    DWORD ids[PlanRules::kTabCount];
    const char* names[PlanRules::kTabCount] = {};
    for (int i = 0; i < PlanRules::kTabCount; ++i) {
        ids[i] = PlanRules::kFirstTabId + DWORD(i);
        if (i < count)
            names[i] = plans[size_t(i)].pictureName;
        else
            HideControl(int(ids[i]));
    }
    const DWORD switched[] = {PlanPageControl::picture};
    m_strip = std::make_unique<CPlanTabStrip>(count, ids, names, 1, switched, this, 0);
}

// Also serves as the mode guard: OnSetActive and SelectPlanTab go no further when it answers
// false.
bool CSelectPlan::SetPageButtons() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !PlanRules::ServesMode(sheet->GetData()->GetType())) {
        ShowApplicationError(kContinueOperation, kErrorWrongMode, 0, 0, 0);
        return false;
    }
    sheet->SetButtons(PlanRules::kButtonMask, PlanRules::kButtonMask, FALSE);
    return true;
}

bool CSelectPlan::OnSetActive() {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return false;
    CPellamData* data = sheet->GetData();
    if (data->m_account.m_freeAccount)
        return false;
    if (!SetPageButtons())
        return false;
    // The stored index becomes an offset from kFirstTabId, so it must lie from 0 to kTabCount - 1;
    // an index of 2 clicks kFirstTabId + 2.
    const int index = data->m_account.m_planIndex;
    if (index < 0 || index >= PlanRules::kTabCount) {
        ShowApplicationError(kShowPlanOperation, kErrorStoredPlan, 2, 0, 0);
        return false;
    }
    ClickTab(int(PlanRules::kFirstTabId) + index);
    SetAppNameText(sheet);
    return true;
}

void CSelectPlan::OnTab(wxCommandEvent& event) {
    ClickTab(event.GetId());
}

void CSelectPlan::ClickTab(int tabId) {
    if (CAcctWizard* sheet = GetSheet(); sheet && sheet->GetData())
        sheet->GetData()->m_lastPlanTab = tabId - int(PlanRules::kFirstTabId);
    SelectPlanTab(tabId);
}

void CSelectPlan::SelectPlanTab(int tabId) {
    if (!SetPageButtons())
        return;
    if (m_strip)
        m_strip->SelectTab(DWORD(tabId));
    CPellamData* data = GetSheet()->GetData();
    const int picture =
        PlanRules::PictureForTab(data->m_plans, DWORD(tabId), GetWizardShared().promotion,
                                 data->m_account.m_promotionsOn, data->GetType());
    // A picture id of 0 keeps the current picture. A failed load sets m_shownPicture to 0, but the
    // control is still resized from the same corner.
    if (picture != 0 && m_picture) {
        m_picture->Refresh();
        m_shownPicture = m_picture->LoadFromResource(picture) ? picture : 0;
        const wxSize size = m_picture->GetPictureSize();
        m_picture->SetSize(wxRect(m_pictureCorner, size));
    }
    // The focus moves once the current event is done, because the click or page change in progress
    // could still take it away. The tab is looked up again by id then, and a hidden one is left
    // alone.
    CallAfter([this, tabId] {
        if (wxWindow* tab = FindWindow(tabId); tab && tab->IsShown())
            tab->SetFocus();
    });
}

// Without a data model this returns strict itself: the strict call passes and the other refuses,
// so OnWizardNext, which makes both, does not advance.
bool CSelectPlan::CheckPlanChoice(bool strict) {
    CAcctWizard* sheet = GetSheet();
    if (!sheet || !sheet->GetData())
        return strict;
    CPellamData* data = sheet->GetData();
    CAccountData& account = data->m_account;
    const PlanRules::PlanChoice choice =
        PlanRules::ChoiceForTab(data->m_plans, m_strip ? m_strip->GetSelectedId() : 0);
    // Stored before the verdict, so the index is kept even if the plan is then refused. A tab
    // without a plan leaves the earlier index in place.
    if (choice.index >= 0)
        account.m_planIndex = choice.index;
    const int mode = data->GetType();
    if (!strict && (mode == 2 || mode == 4))
        account.WritePlanSettings();
    switch (PlanRules::CheckPlan(strict, choice, data->m_plans, mode, account.m_byUrl == 0)) {
    case PlanRules::Verdict::passes:
        return true;
    case PlanRules::Verdict::noPlan:
        ShowMessageBox(PlanRules::kSelectPlanText, MB_OK | MB_ICONERROR, 0);
        return false;
    case PlanRules::Verdict::planWithoutDomains:
        // The choice's number counts from 1, so number 3 names m_plans[2].
        ShowMessageBox(
            PlanRules::PlanWithoutDomainsText(data->m_plans[size_t(choice.number - 1)].name),
            MB_OK | MB_ICONERROR, 0);
        return false;
    }
    return false;
}

// The strict check comes first, so WritePlanSettings is reached only after the plan has passed it.
int CSelectPlan::OnWizardNext() {
    if (!CheckPlanChoice(true) || !CheckPlanChoice(false))
        return -1;
    CAcctWizard* sheet = GetSheet();
    if (sheet && sheet->m_accountGiven && sheet->VerifyAccountPassword(FALSE)) {
        // Signing in reads the service's record of the account, its plan
        // with it; the plan the user chose on this page stays the choice.
        CAccountData& account = sheet->GetData()->m_account;
        const int chosen = account.m_planIndex;
        const int signedIn =
            CheckStoredAccount(*sheet->GetData(), sheet->m_accountName, sheet->m_rootDirectory);
        // Restored before the result is tested, so the user's choice also survives a refused
        // sign-in.
        account.m_planIndex = chosen;
        if (signedIn == 1)
            return -1;
    }
    return 0;
}

int CSelectPlan::OnWizardBack() {
    return CheckPlanChoice(false) ? 0 : -1;
}

BOOL CSelectPlan::OnFinishButton() {
    return CheckPlanChoice(true);
}

// A missing data model counts as mode 0, which has no help page: the name is emptied and the
// answer is FALSE.
BOOL CSelectPlan::GetHelpPageName(CString& name) {
    const int mode = GetSheet() && GetSheet()->GetData() ? GetSheet()->GetData()->GetType() : 0;
    if (mode == 1 || mode == 6) {
        name = "new_plans.htm";
        return TRUE;
    }
    if (mode == 2) {
        name = "info_plan.htm";
        return TRUE;
    }
    name.Empty();
    return FALSE;
}

void CSelectPlan::OnPaint(wxPaintEvent&) {
    // A paint handler must create its wxPaintDC even when it draws nothing; otherwise the area
    // stays invalid and paint events can keep coming.
    wxPaintDC dc(this);
    if (!m_strip) {
        // Reported once: every later paint would repeat the box.
        if (!m_tabsErrorShown && GetSheet() && GetSheet()->GetData() &&
            PlanRules::ServesMode(GetSheet()->GetData()->GetType()))
            ShowApplicationError(kShowTabsOperation, kErrorNoTabStrip, 0, 0, 0);
        m_tabsErrorShown = true;
        return;
    }
    m_strip->Paint(dc);
}
