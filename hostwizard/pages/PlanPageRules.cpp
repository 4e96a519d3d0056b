/*
 * Works out the tab frame, the tab pictures and the verdict on a plan from the lists handed in,
 * keeping no state. ChoiceForTab turns the selected tab into a PlanChoice, which CheckPlan then
 * judges; number 0 means no plan to both. PictureForTab looks the plan up by tab id for itself.
 */
#include "hostwizard/pages/PlanPageRules.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/WizardStrings.h"

#include <algorithm>

namespace PlanRules {

namespace {
constexpr int kFrameMargin = 8;
constexpr int kFrameOverlap = 2;

void Unite(RECT& into, const RECT& other) {
    into.left = std::min(into.left, other.left);
    into.top = std::min(into.top, other.top);
    into.right = std::max(into.right, other.right);
    into.bottom = std::max(into.bottom, other.bottom);
}
} // namespace

const char* const kSelectPlanText = "Please select a service plan by clicking on one of the tabs "
                                    "before clicking on the \"Next\" button.";

TabFrame ComputeTabFrame(const std::vector<RECT>& tabs, const std::vector<RECT>& switched) {
    TabFrame result;
    if (tabs.empty())
        return result;
    RECT frame = tabs.front();
    for (const RECT& tab : tabs)
        Unite(frame, tab);
    result.openingLeft = frame.left;
    result.openingRight = frame.right;
    // The opening is saved before this, so the switched controls cannot widen it. Tabs from 10 to
    // 210 with their bottom at 30, and a control inside that reaches right to 300 and down to 200,
    // give a frame of left 2, top 28, right 308 and bottom 208, open from 10 to 210.
    frame.top = frame.bottom - kFrameOverlap;
    for (const RECT& control : switched)
        Unite(frame, control);
    frame.left -= kFrameMargin;
    frame.right += kFrameMargin;
    frame.bottom += kFrameMargin;
    result.frame = frame;
    return result;
}

bool ServesMode(int mode) {
    return mode == 1 || mode == 2 || mode == 6;
}

int PictureForTab(const std::vector<CPlanEntry>& plans, DWORD tabId,
                  const CPromotionFlags& promotion, bool promotionCodeAccepted, int mode) {
    const auto entry = std::find_if(plans.begin(), plans.end(),
                                    [&](const CPlanEntry& plan) { return plan.tabId == tabId; });
    if (entry == plans.end())
        return 0;
    const size_t position = size_t(entry - plans.begin());
    bool promoted = false;
    if (promotion.present) {
        const bool last = position + 1 == plans.size();
        // The position must be tested before the lookup, since flags are read for the first ten
        // plans only.
        promoted = (position < 10 && promotion.positions[position]) || (last && promotion.any);
    }
    if ((mode == 1 || mode == 6) && promotionCodeAccepted)
        promoted = true;
    // A promoted plan without a second picture falls back to its ordinary one.
    if (promoted && entry->secondResourceId > 0)
        return entry->secondResourceId;
    return entry->resourceId;
}

PlanChoice ChoiceForTab(const std::vector<CPlanEntry>& plans, DWORD tabId) {
    PlanChoice choice;
    // The last plan of every set is its summary, on 1102 in a set of four.
    for (size_t i = 0; i + 1 < plans.size(); ++i)
        if (plans[i].tabId == tabId && tabId >= kFirstTabId && tabId < kFirstTabId + 4) {
            // With four plans on tabs 1099 to 1102, tab 1100 gives index 1 and number 2, while
            // 1102 keeps number 0. Writing the bound as i + 1 also copes with an empty list, where
            // size() - 1 would wrap around.
            choice.index = int(i);
            choice.number = int(i) + 1;
        }
    return choice;
}

Verdict CheckPlan(bool strict, const PlanChoice& choice, const std::vector<CPlanEntry>& plans,
                  int mode, bool domainSite) {
    // Both refusals need strict, so the loose check passes any choice.
    if (choice.number == 0 && strict)
        return Verdict::noPlan;
    // Back stays open: the user may leave the page to change the site.
    if (strict && mode == 2 && domainSite && choice.number >= 1 && choice.number <= 4 &&
        int(plans.size()) >= choice.number && !plans[size_t(choice.number - 1)].allowsDomains)
        return Verdict::planWithoutDomains;
    return Verdict::passes;
}

CString PlanWithoutDomainsText(const char* planName) {
    CString text;
    text.Format(GetWizardString(WizardString::planWithoutDomains), planName ? planName : "");
    return text;
}

} // namespace PlanRules
