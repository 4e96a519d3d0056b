// The plan page's decisions without a window: the frame the tab strip draws
// around the tabs' area, the picture each tab shows, and the checks on Next,
// Back and Finish.
#pragma once

#include "hostwizard/DomainNames.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <vector>

struct CPlanEntry;

namespace PlanRules {

// Back, Next, Cancel, Help and More Info.
inline constexpr int kButtonMask = 91;
inline constexpr DWORD kFirstTabId = 1099;
inline constexpr int kTabCount = 5;

// The frame under the tabs: its top 2 pixels above the tabs' bottom, wide
// enough for the switched controls and 8 pixels more at the left, right and
// bottom; open between the tabs' left and right ends.
struct TabFrame {
    RECT frame{};
    int openingLeft = 0;
    int openingRight = 0;
};
TabFrame ComputeTabFrame(const std::vector<RECT>& tabs, const std::vector<RECT>& switched);

// Whether the page serves the mode (1, 2 and 6).
bool ServesMode(int mode);

// The picture a tab's plan shows: its promotion picture when the server's
// promotion list names the plan's position (or any position, on the last
// tab), or when a promotion code was accepted in modes 1 and 6; else its
// plan picture. 0 for a tab of no plan (the picture stays).
int PictureForTab(const std::vector<CPlanEntry>& plans, DWORD tabId,
                  const CPromotionFlags& promotion, bool promotionCodeAccepted, int mode);

// The plan of the selected tab: its index and number (index + 1), number 0
// for the summary (the last tab, whatever its id) or no tab.
struct PlanChoice {
    int index = -1;
    int number = 0;
};
PlanChoice ChoiceForTab(const std::vector<CPlanEntry>& plans, DWORD tabId);

enum class Verdict {
    passes,
    // The strict check without a plan: the user is asked to pick one.
    noPlan,
    // A domain site in mode 2 and a plan without domains.
    planWithoutDomains,
};
// `domainSite`: the account's site is a domain, not a free site name. The
// domain test belongs to the strict form only.
Verdict CheckPlan(bool strict, const PlanChoice& choice, const std::vector<CPlanEntry>& plans,
                  int mode, bool domainSite);

// The message for a plan without domains, with the plan's name as plain text.
CString PlanWithoutDomainsText(const char* planName);
extern const char* const kSelectPlanText;

} // namespace PlanRules
