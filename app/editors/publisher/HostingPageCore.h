// The Zivir Hosting page's rules without its window: its lead text for the
// current profile and the wizard's stored accounts, which of its buttons
// are enabled, and the account operations, each run through the wizard
// bridge. An operation that changes the accounts makes a profile current;
// the page then reloads the Profile page.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CPublisherSheetCore;
class CSendraXu;

inline constexpr const char* kCreatePaidAccountText = "Create Paid Account";
inline constexpr const char* kSpecialOffersText = "Special Offers";
inline constexpr const char* kActivateFreeHostingText = "Activate Free Hosting";
// The most profiles the commands make.
inline constexpr int kMaxCreatedProfiles = 99;
// The working profile flags' "send only changed files" bit.
inline constexpr DWORD kProfileFlagSendChangedOnly = 0x200000;
// The publish destination bit of the trial site.
inline constexpr int kTrialSiteDestination = 8;

extern const char* const kTryFreeSiteQuestion;

struct HostingPageButtons {
    bool activateFree = false;
    bool updateAccount = false;
    bool viewSite = false;
    bool closeAccount = false;
    bool createPaid = false;
    bool specialOffers = true;
    bool tryFreeSite = false;
    bool administration = false;
    bool reports = false;
    bool sendChanged = false;
    bool sendChangedChecked = false;
};

class CHostingPageCore {
public:
    CHostingPageCore(CPublisherSheetCore& sheet, CSendraXu& bridge)
        : m_sheet(sheet), m_bridge(bridge) {}

    // The information text as the page's activation builds it.
    CString InformationText() const;
    HostingPageButtons Buttons() const;

    // Activate Free Hosting: true when the sheet's OK should be pressed
    // (the user wants the project published to the new site).
    bool ActivateFreeHosting();
    void UpdateAccountInfo();
    // Create Paid Account: true when a new account's profile became
    // current (the Profile page reloads).
    bool CreatePaidAccount();
    // Close This Account: true when the wizard removed the account.
    bool CloseAccount();
    // Try a Free Site: true when the sheet's OK should be pressed.
    bool TryFreeSite();
    void ToggleSendChanged();
    // The addresses the page opens; empty when there is none.
    CString SpecialOffersAddress() const;
    CString AdministrationAddress() const;
    CString ReportsAddress() const;

private:
    bool IsHostingProfile() const;
    CString AccountAddress(const char* page) const;
    // The sheet's current profile becomes the one in slot `index` (the
    // last profile outside the table).
    void MakeCurrent(int index);

    CPublisherSheetCore& m_sheet;
    CSendraXu& m_bridge;
};
