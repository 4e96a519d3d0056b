/*
 * Decides what the site-name page shows and stores, without touching its controls. PreviewPrefix
 * and MakePreview build the address shown while typing. CheckTypedName tests the text and may ask
 * the user, and StoreName then splits it into the values for the account. ResetForNewSite clears
 * contact and payment data in the account record it is given; the other functions work from their
 * arguments and return a result.
 */
#include "hostwizard/pages/SiteNameRules.h"

#include "hostwizard/AccountData.h"
#include "hostwizard/DomainNames.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardStrings.h"
#include "hostwizard/pages/ContactPageRules.h"
#include "platform/ui/UserInterface.h"

#include <cstring>

namespace SiteNameRules {

namespace {
// A free-site root this short is no address.
constexpr int kShortestRoot = 4;
constexpr int kPreviewMargin = 5;
constexpr int kShortestQuietName = 3;
} // namespace

// A free-site root of three characters or fewer is treated as missing, so "a.b" falls through to
// the hosting domain even in a free run.
CString PreviewPrefix(bool freeRun, const char* freeSiteRoot, const char* hostingDomain) {
    const CString root = freeSiteRoot ? freeSiteRoot : "";
    if (freeRun && root.GetLength() >= kShortestRoot) {
        CString prefix = "http://" + root;
        AddTrailingSlash(prefix);
        return prefix;
    }
    return CString("http://") + (hostingDomain ? hostingDomain : "") + "/";
}

Preview MakePreview(const CString& prefix, const CString& name, int textWidth, int controlWidth) {
    Preview preview;
    // The comparison is strict: in a control 200 wide, a text of 194 fits (199 < 200), while one
    // of 195 is already split into prefix and overflow.
    if (textWidth + kPreviewMargin < controlWidth) {
        preview.shown = prefix + name;
        return preview;
    }
    preview.shown = prefix + "...";
    preview.overflow = name;
    return preview;
}

StoredName StoreName(const char* typed, bool ownDomain, bool freeRun, const char* freeSiteRoot,
                     const char* hostingDomain) {
    StoredName result;
    CString namePart, suffix;
    BOOL known = FALSE;
    ParseDomainName(typed, namePart, suffix, known);
    // Returned with stored still false, which tells the caller to leave the account as it is.
    if (namePart.IsEmpty())
        return result;
    result.stored = true;
    result.siteName = namePart;
    result.suffix = suffix;
    if (ownDomain) {
        result.freeSite = 0;
        result.siteRoot = suffix;
        result.displayAddress =
            "www." + namePart + (suffix.IsEmpty() || suffix[0] != '.' ? "." : "") + suffix;
        return result;
    }
    result.freeSite = 1;
    result.siteRoot = hostingDomain ? hostingDomain : "";
    result.displayAddress = result.siteRoot + "/" + namePart;
    const CString root = freeSiteRoot ? freeSiteRoot : "";
    // A free run changes the display address alone; siteRoot keeps the hosting domain set above.
    if (freeRun && root.GetLength() >= kShortestRoot) {
        CString address = root;
        AddTrailingSlash(address);
        result.displayAddress = address + namePart;
    }
    return result;
}

bool CheckTypedName(const char* typed, bool ownDomain) {
    if (ownDomain)
        return ValidateTransferDomain(typed) != FALSE;
    if (!ValidateSiteOrDomainName(typed, FALSE, TRUE))
        return false;
    const size_t length = typed ? std::strlen(typed) : 0;
    // The length is that of the typed text in bytes, not of the parsed name part. A name of three
    // or more passes without a question.
    if (length < size_t(kShortestQuietName))
        return ShowMessageBoxId(WizardString::shortSiteName, MB_OKCANCEL | MB_ICONERROR, 0) == IDOK;
    return true;
}

void ResetForNewSite(CAccountData& account, bool freeRun) {
    for (CString* text : {&account.m_street, &account.m_street2, &account.m_city, &account.m_state,
                          &account.m_zip, &account.m_country})
        text->Empty();
    // Brackets with nothing between them stand for a phone without number or extension, so these
    // fields are not simply emptied.
    for (CString* phone : {&account.m_workPhone, &account.m_contactPhone, &account.m_fax})
        *phone = "[]";
    account.m_paymentMethod = PaymentMethod::card;
    account.m_cardType = 0;
    for (CString* text :
         {&account.m_cardHolderName, &account.m_cardNumber, &account.m_cardSecurityCode,
          &account.m_cardExpiry, &account.m_serverText2})
        text->Empty();
    account.m_serverWords[0] = account.m_serverWords[1] = 0;
    // The contact page's free layout hides the address and checks these
    // placeholders under the chosen country's masks: one set for both pages.
    if (freeRun)
        ContactRules::FillFreeAccountPlaceholders(account);
}

} // namespace SiteNameRules
