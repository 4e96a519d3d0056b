// The decisions of the two opening pages, without a window: whether the
// welcome page offers the hosting service's special offers, what the
// site-folder page says about the folder and which home page it found, and
// where a first contact with the servers leaves the page.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace OpeningRules {

// The welcome page's buttons: Back, Next, Cancel, Help and Options shown,
// Back disabled; the site-folder page's all enabled.
inline constexpr int kWelcomeShowMask = 59;
inline constexpr int kWelcomeEnableMask = 58;
inline constexpr int kFolderMask = 59;

// [App Strings] EnableOffers (trimmed) decides, unless empty or "2": then
// the application id does.
bool ShowsOffers(const char* enableOffers, int applicationId);

struct FolderVerdict {
    bool passes = false;
    CString description;
    CString homePage; // empty when the folder holds none
};
FolderVerdict TestSiteFolder(const char* folder);

// Where the first contact's result leaves the page.
enum class Contact { moveOn, stay, stayFocusNext, endWizard };
Contact AfterFirstContact(int result);

// Site-folder Next contacts the servers in these modes only.
bool FolderNextConnects(int mode);

} // namespace OpeningRules
