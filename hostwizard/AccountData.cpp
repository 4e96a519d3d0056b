/*
 * Keeps one account's record in memory and ties it to a folder under the data root. A site name
 * passes through SetSiteName or SetTrialSiteName, which bind the folder, the account file path and
 * the ini together; the ini readers and writers below then work on whatever ini is bound at that
 * moment. So the data root must be set before a name, and a name before any ini call. Reset brings
 * the customer, payment and plan fields back to their starting values.
 */
#include "hostwizard/AccountData.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/PlanSet.h"
#include "hostwizard/WizardMessages.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_DYNAMIC(CAccountData, CObject)

namespace {

constexpr const char* kFreePrefix = "free.";
constexpr const char* kEmptyPhone = "[]";

// The plan index that trial publishing starts with, from the identifier of
// the plan before the last one; -1 leaves the index as it was.
int TrialPlanIndex(DWORD identifier) {
    constexpr DWORD first = 1099;
    constexpr DWORD last = 1103;
    // The range is tested before the subtraction because DWORD is unsigned: 1101 gives 2, while
    // 1098 and 1104 both give -1.
    return identifier >= first && identifier <= last ? int(identifier - first) : -1;
}

} // namespace

bool IsSafeSiteName(const char* name) {
    if (!name)
        return false;
    // The prefix is matched in any letter case and skipped once, so in "free.free.shop" the check
    // sees "free.shop".
    if (::strncasecmp(name, kFreePrefix, std::strlen(kFreePrefix)) == 0)
        name += std::strlen(kFreePrefix);
    return CheckSiteName(name) == CheckResult::acceptable;
}

CAccountData::CAccountData() {
    Reset(0);
}

// The data root, site folder, free-account flag and country table are not touched here, so they
// outlast a reset.
void CAccountData::Reset(int mode) {
    m_appId = 0;
    m_appSubId = 0;
    m_accountNumber = 0;
    if (mode == kTrialMode) {
        m_appId = WORD(GetIniSettings().GetInt("General", "AppId", 0));
        CPlanSet plans;
        plans.SelectByAppId(m_appId);
        if (plans.GetPlanCount() >= 2) {
            // The count test above keeps this subscript from going below zero. With exactly two
            // plans it reads the first one.
            const int index = TrialPlanIndex(plans.GetPlan(plans.GetPlanCount() - 2).identifier);
            if (index >= 0)
                m_planIndex = index;
        }
    } else {
        m_planIndex = 0;
    }
    // Copied after both branches, so the type matches the index even when trial mode kept the
    // earlier index.
    m_planType = m_planIndex;
    m_byUrl = 0;
    m_ownDomain = 0;
    m_userWasOffered = 0;
    m_userSelected = 0;
    m_siteName.Empty();
    m_accountFolder.Empty();
    m_displayName.Empty();
    m_identityText.Empty();
    m_serverText1.Empty();
    m_password.Empty();
    m_savePassword = 0;
    m_passwordPresent = 0;

    for (CString* text : {&m_firstName, &m_lastName, &m_street, &m_street2, &m_city, &m_state,
                          &m_zip, &m_country, &m_email})
        text->Empty();
    // SplitBracketText turns "[]" into two empty parts, so an unset phone has the same shape as a
    // filled one.
    m_workPhone = kEmptyPhone;
    m_contactPhone = kEmptyPhone;
    m_fax = kEmptyPhone;
    m_paymentMethod = PaymentMethod::card;
    m_cardType = 0;
    for (CString* text :
         {&m_cardHolderName, &m_cardNumber, &m_cardSecurityCode, &m_cardExpiry, &m_serverText2})
        text->Empty();

    m_configVersion[0] = m_configVersion[1] = 0;
    m_planSetVersion[0] = m_planSetVersion[1] = 0;
    m_localeCountry.Empty();
    m_siteType = 1;
    m_defaultPackagePath.Empty();
    m_homePagePath.Empty();
    m_serverWords[0] = m_serverWords[1] = 0;
    m_emailValid = 0;
    ClearPromotionResult();
    m_domainTotal = 0;
    m_privacyTotal = 0;
    m_existsOnServer = 0;
}

void CAccountData::WipeCardSecrets() {
    for (CString* text : {&m_cardNumber, &m_cardSecurityCode}) {
        const int length = text->GetLength();
        if (length > 0) {
            // The characters are overwritten in place first, because emptying a string only drops
            // its text and need not clear the memory that held it.
            std::memset(text->GetBuffer(length), 0, size_t(length));
            text->ReleaseBuffer(0);
        }
        text->Empty();
    }
}

void CAccountData::ClearPromotionResult() {
    for (CString* text : {&m_promoCode, &m_promoPlanId, &m_promoPlanBillAmount, &m_promoPlanType,
                          &m_promoInformation})
        text->Empty();
    m_promoMonthlyDiscount = 0;
    m_promoDomainDiscount = 0;
}

// Moves the folder, file path and ini as one, so that they never point at different accounts. An
// empty folder unbinds all three.
void CAccountData::BindAccountFolder(const CString& folder) {
    m_accountFolder = folder;
    if (folder.IsEmpty()) {
        m_accountFilePath.Empty();
        m_accountIni = CIniSettings();
        return;
    }
    // The separator is added here, so the folder comes without one: the root "C:\Data\" and the
    // name "shop" give "C:\Data\shop\_a_c_c_t.dat".
    m_accountFilePath = folder + "\\" + kAccountFileName;
    m_accountIni = CIniSettings();
    m_accountIni.SetFile(folder + "\\" + kAccountIniName);
}

BOOL CAccountData::SetSiteName(const char* name) {
    // Stored before the checks, so GetSiteName returns the new name even when the result is FALSE.
    m_siteName = name ? name : "";
    CString lowered = m_siteName;
    lowered.MakeLower();
    // A name with "trialsite" anywhere in it, in any letter case, gets the fixed trial folder. The
    // name itself does not enter the path, and the site-name check is not run.
    if (lowered.Find("trialsite") >= 0) {
        BindAccountFolder(m_dataRoot + kTrialFolderName);
        return TRUE;
    }
    if (!IsSafeSiteName(m_siteName)) {
        // A name from a file or a reply never picks a folder outside the data root.
        BindAccountFolder(CString());
        ShowAccountInformationError();
        return FALSE;
    }
    BindAccountFolder(m_dataRoot + m_siteName);
    return TRUE;
}

BOOL CAccountData::SetTrialSiteName(const char* name) {
    if (!SetSiteName(name))
        return FALSE;
    // SetSiteName has just bound a folder named after the site, so this call has to come second to
    // replace it.
    BindAccountFolder(m_dataRoot + kTrialFolderName);
    return TRUE;
}

void CAccountData::SetDataRoot(const char* folder) {
    m_dataRoot = folder ? folder : "";
    // Account folders are formed by plain joining of root and name, which relies on this
    // backslash.
    AddTrailingBackslash(m_dataRoot);
}

BOOL CAccountData::WriteSiteSettings(const char* rootFolder) {
    const CString sitePath = CString(rootFolder ? rootFolder : "") + "\\" + m_siteName;
    BOOL written = m_accountIni.WriteString("General", "Site Name", m_displayName);
    // Joined with &= rather than &&, so the later keys are still written after one write fails.
    written &= m_accountIni.WriteString("General", "SiteDisplayName", m_displayName);
    written &= m_accountIni.WriteString("General", "SitePath", sitePath);
    return written;
}

void CAccountData::WriteSiteUrls(const char* fullUrl, const char* marketUrl) {
    constexpr size_t shortest = 6;
    // A null or shorter address leaves the stored one as it is instead of clearing it.
    if (fullUrl && std::strlen(fullUrl) >= shortest)
        m_accountIni.WriteString("General", "SiteFullUrl", fullUrl);
    if (marketUrl && std::strlen(marketUrl) >= shortest)
        m_accountIni.WriteString("General", "SiteFullMktUrl", marketUrl);
}

CString CAccountData::GetSiteDisplayName() {
    return m_accountIni.GetString("General", "SiteDisplayName");
}

CString CAccountData::GetSiteUrl() {
    const CString url = m_accountIni.GetString("General", "SiteFullUrl");
    // Without a usable address the site's local path is returned, so the result is not necessarily
    // a URL.
    return url.GetLength() < 3 ? m_accountIni.GetString("General", "SitePath") : url;
}

CString CAccountData::GetSiteMarketUrl() {
    CString url = m_accountIni.GetString("General", "SiteFullMktUrl");
    // The search runs from the market address to the full address and then, inside GetSiteUrl, to
    // the site path.
    if (url.GetLength() < 3)
        url = GetSiteUrl();
    if (url.Left(7).CompareNoCase("http://") != 0)
        url = "http://" + url;
    return url;
}

void CAccountData::ClearPublished() {
    m_accountIni.WriteString("General", "Published", "0");
}

int CAccountData::GetFileUploadState() {
    return m_accountIni.GetInt("Socket", "File Upload", 0);
}

void CAccountData::SetFileUploadState() {
    m_accountIni.WriteString("Socket", "File Upload", "1");
}

void CAccountData::ClearFileUploadState() {
    m_accountIni.WriteString("Socket", "File Upload", "0");
}

LONG CAccountData::GetFileUploadOffset() {
    // atol gives 0 for text that does not begin with a number, which means starting from the
    // beginning.
    return LONG(std::atol(m_accountIni.GetString("Socket", "File Upload Offset")));
}

void CAccountData::SetFileUploadOffset(LONG offset) {
    CString text;
    text.Format("%ld", offset);
    m_accountIni.WriteString("Socket", "File Upload Offset", text);
}

CString CAccountData::GetFileUploadHandle() {
    return m_accountIni.GetString("Socket", "File Upload Handle");
}

void CAccountData::SetFileUploadHandle(const char* handle) {
    m_accountIni.WriteString("Socket", "File Upload Handle", handle);
}

// Clears the offset and handle together, since they describe one transfer. The "File Upload" flag
// is separate and keeps its value.
void CAccountData::ResetFileUpload() {
    SetFileUploadOffset(0);
    SetFileUploadHandle("");
}

void CAccountData::ReadDirectorySettings() {
    m_siteType = m_accountIni.GetInt("Directory", "Site Type", 0);
    const CString path = m_accountIni.GetString("Directory", "Path");
    // The marker text means that no folder was recorded; the folder already in memory then stays.
    if (path != kNoFolderText)
        m_siteFolder = path;
    m_defaultPackagePath = m_accountIni.GetString("Directory", "Default Package File Path");
    m_homePagePath = m_accountIni.GetString("Directory", "Home Page File Path");
}

void CAccountData::WriteDirectorySettings() {
    CString siteType;
    siteType.Format("%ld", m_siteType);
    m_accountIni.WriteString("Directory", "Site Type", siteType);
    m_accountIni.WriteString("Directory", "Path", m_siteFolder);
    m_accountIni.WriteString("Directory", "Default Package File Path", m_defaultPackagePath);
    m_accountIni.WriteString("Directory", "Home Page File Path", m_homePagePath);
}

void CAccountData::ReadPlanSettings() {
    m_planIndex = m_accountIni.GetInt("Plan", "PubPlan", 0);
    // Values other than 1 count as not free. PackIdentity uses this flag to put "free." before the
    // site name.
    m_freeAccount = m_accountIni.GetInt("Plan", "FreeSite", 0) == 1 ? 1 : 0;
}

void CAccountData::WritePlanSettings() {
    m_accountIni.WriteInt("Plan", "PubPlan", m_planIndex);
    m_accountIni.WriteInt("Plan", "FreeSite", m_freeAccount == 1 ? 1 : 0);
}

void SplitBracketText(const char* text, CString& firstPart, CString& bracketedPart) {
    const CString whole(text ? text : "");
    const int open = whole.Find('[');
    if (open < 0) {
        firstPart = whole;
        bracketedPart.Empty();
        return;
    }
    firstPart = whole.Left(open);
    // The search starts after the opening bracket, so an earlier "]" is ignored. "12[34]" has open
    // 2 and close 5 and gives "12" and "34"; "12[34" gives the same, and text after the closing
    // bracket is dropped.
    const int close = whole.Find(']', open + 1);
    bracketedPart = close < 0 ? whole.Mid(open + 1) : whole.Mid(open + 1, close - open - 1);
}
