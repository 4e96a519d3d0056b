/*
 * Holds the state of a wizard run: the account, the socket, the plan table and the texts and
 * limits from the settings. The constructor resets that state, takes the site folder and serial
 * text from its arguments, and has Initialize load the settings, plans, server token and timeouts.
 * Later calls load an account, run the package steps, check customer data and pass progress to the
 * wizard host. The destructor writes part of the settings back for the next run. The extension and
 * promotion lists live in one object shared by the whole program.
 */
#include "hostwizard/PellamData.h"

#include "hostwizard/AccountChecks.h"
#include "hostwizard/HomePage.h"
#include "hostwizard/IniSettings.h"
#include "hostwizard/PlanSet.h"
#include "hostwizard/RegistryKey.h"
#include "hostwizard/SitePackaging.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardPaths.h"
#include "hostwizard/WizardSecrets.h"
#include "hostwizard/WizardStrings.h"
#include "platform/base/NativePath.h"
#include "platform/system/KnownFolders.h"
#include "platform/ui/UserInterface.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CPellamData, CObject)

namespace {

constexpr const char* kServerNotSet = "<SERVERNOTSET>";
// The leading 19 is the number of extensions that follow; the two change together.
constexpr const char* kDefaultTlds =
    "19,com,org,net,cc,biz,info,tv,to,ws,bz,vg,ms,nu,gs,tc,name,ch,co,uk";
// Serial texts this long or longer are not taken apart.
constexpr int kSerialTextLimit = 260;
constexpr int kMaximumDomains = 4;
constexpr LONG kErrorSettings = 2081;
constexpr LONG kNoStringVersion = 8;
constexpr LONG kNoDomain = 5;
// The archive password when the secrets file names none.
constexpr const char* kDefaultArchivePassword = "TipUpRaz!";

} // namespace

// Made on first use and shared by the free setters below and the CPellamData methods.
CWizardShared& GetWizardShared() {
    static CWizardShared shared;
    return shared;
}

void SetTldList(const char* text) {
    DomainExtensionsFromText(text, GetWizardShared().topLevelDomains);
}

void SetExtraTldList(const char* text) {
    CompoundExtensionsFromList(text, GetWizardShared().extraTopLevelDomains);
}

void SetPromoFlags(const char* text) {
    ParsePromotionList(GetWizardShared().promotion, text);
}

CPellamData::CPellamData(int mode, const char* siteFolder, const char* serialText,
                         IWizardHost* wizard)
    : m_serverName(kServerNotSet), m_wizard(wizard) {
    // The order matters. TakeSerialText tests m_type, so that is set first; Reset empties the
    // promotion code, so it runs before TakeSerialText fills it; and the site folder is set before
    // Initialize, which takes one from the settings when there is none.
    m_type = mode;
    m_programFolder = FromNativePath(GetInstallationFolder());
    AddTrailingBackslash(m_programFolder);
    GetWizardShared().programFolder = m_programFolder;
    Reset(mode);
    m_account.SetSiteFolder(siteFolder ? siteFolder : "");
    TakeSerialText(serialText);
    m_initialized = Initialize();
}

// Leaves m_type, m_used and m_freeAccountWanted as they are; `mode` goes to the account alone. The
// domains and plans stay empty until LoadSettings and LoadPlanTable fill them, and the timeouts
// stay at 3 until LoadRunSettings.
void CPellamData::Reset(int mode) {
    m_editorFileName.Empty();
    m_completionMessage.Empty();
    m_completionId = 0;
    m_completionExtra.Empty();
    m_runOutcome = RunOutcome::none;
    m_accountUpdated = FALSE;
    m_accountCreated = FALSE;
    m_promoCode.Empty();
    m_closingReason.Empty();
    m_finalMessage = 0;
    m_zipPath.Empty();
    m_uploadEverything = TRUE;
    m_domainCount = 0;
    for (CString& domain : m_domains)
        domain.Empty();
    m_serverName = kServerNotSet;
    m_limitedFree = 0;
    m_plans.clear();
    m_sendTimeout = 3;
    m_receiveTimeout = 3;
    m_compressionFactor = 9;
    m_keepZipFile = FALSE;
    m_account.Reset(mode);
    m_socket.Initialize(this);
}

// The key is looked for in a lower-case copy and the value cut from the original at the same
// position, so its case survives. In "Serial=AbC&promo=X" the key "serial" is found at 0, and the
// value starts at 7 and ends before the '&' at 10. `found` tells an empty value from a missing
// key.
CString CPellamData::GetParam(const char* text, const char* key, BOOL& found) {
    found = FALSE;
    if (!text || !key)
        return CString();
    CString lowered(text);
    lowered.MakeLower();
    CString pattern(key);
    pattern.MakeLower();
    pattern += "=";
    const int at = lowered.Find(pattern);
    if (at < 0)
        return CString();
    found = TRUE;
    const CString original(text);
    const int start = at + pattern.GetLength();
    const int end = original.Find('&', start);
    return end < 0 ? original.Mid(start) : original.Mid(start, end - start);
}

void CPellamData::TakeSerialText(const char* serialText) {
    if (!serialText || std::strlen(serialText) >= size_t(kSerialTextLimit))
        return;
    BOOL hasSerial = FALSE;
    BOOL hasPromo = FALSE;
    BOOL hasFree = FALSE;
    const CString serial = GetParam(serialText, "serial", hasSerial);
    const CString promo = GetParam(serialText, "promo", hasPromo);
    const CString free = GetParam(serialText, "freeacct", hasFree);
    // Without any of the keys the whole text is the serial.
    if (hasSerial)
        m_account.m_editorSerial = serial;
    else if (!hasPromo && !hasFree)
        m_account.m_editorSerial = serialText;
    if (hasPromo)
        m_promoCode = promo;
    // A free account can be asked for in types 1 and 6. For other types the key has no effect
    // here, but its presence still keeps the whole text from being taken as a serial.
    if (hasFree && free == "1" && (m_type == 1 || m_type == 6))
        m_freeAccountWanted = TRUE;
}

BOOL CPellamData::Initialize() {
    CString folder;
    if (!GetPublisherDataDir(folder))
        GetPublisherDataDir(folder);
    m_account.SetDataRoot(folder);
    if (!DirectoryExists(folder) && !CreateFolderPath(folder, TRUE)) {
        CString text;
        text.Format("Error: Unable to create publisher data directory\n\n%s", (const char*)folder);
        ShowMessageBox(text, MB_OK | MB_ICONERROR, 0);
        return FALSE;
    }
    // The settings come before the other loaders: LoadPlanTable uses the application number they
    // give, and LoadServerToken looks at m_used, which LoadSettings may have set.
    m_accountIndex.Load(folder);
    if (!LoadSettings())
        return FALSE;
    LoadPlanTable();
    LoadServerToken();
    LoadRunSettings();
    return TRUE;
}

BOOL CPellamData::LoadSettings() {
    CIniSettings& ini = GetIniSettings();
    m_account.m_configVersion[0] = WORD(ini.GetIntDefaultsFirst("Version", "Major", 0));
    m_account.m_configVersion[1] = WORD(ini.GetIntDefaultsFirst("Version", "Minor", 0));
    m_account.m_appId = WORD(ini.GetIntDefaultsFirst("General", "AppId", 0));
    m_account.m_appSubId = WORD(ini.GetIntDefaultsFirst("General", "AppSubId", 0));
    m_account.m_publisherIdentity = ini.GetStringDefaultsFirst("General", "PubIdent", "Undefined");
    SetWizardAppName(ini.GetString("App Strings", "App Name", "Publish Wizard"));
    m_webServerUrl = ini.GetString("App Strings", "Web Server URL", "www.hostingexample.net");
    m_companyName = ini.GetString("App Strings", "Company Name", "Example Hosting");
    m_supportEmail = ini.GetString("App Strings", "Support Email", "support@hostingexample.net");
    m_stringVersion = ini.GetString("App Strings", "StrVersion", "0");
    if (m_stringVersion.IsEmpty()) {
        ShowApplicationError("get string version number", kErrorSettings, kNoStringVersion, 0, 0);
        return FALSE;
    }
    m_phone = ini.GetString("App Strings", "StrPhone", "1-800-555-0100");
    m_supportLine1 = ini.GetString("App Strings", "StrSupportLine1", "");
    m_fax = ini.GetString("App Strings", "StrFax", "1-800-555-0101");
    m_address1 = ini.GetString("App Strings", "StrAddr1", "1 Example Way");
    m_address2 = ini.GetString("App Strings", "StrAddr2", "");
    m_city = ini.GetString("App Strings", "StrCity", "Springfield");
    m_state = ini.GetString("App Strings", "StrState", "ST");
    m_zip = ini.GetString("App Strings", "StrZip", "00000");
    m_enableOffers = ini.GetString("App Strings", "EnableOffers", "2");
    DomainExtensionsFromText(ini.GetString("App Strings", "StrTld", kDefaultTlds),
                             GetWizardShared().topLevelDomains);
    m_socket.m_port = UINT(ini.GetInt("Socket", "Port Number", 1065));
    m_defaultChunkSize = std::atoi(ini.GetString("Socket", "Def Upld File Chunk Size", "25600"));
    m_socket.GetSocket().m_retries = ini.GetInt("Socket", "Retries", 5);
    m_serverName = ini.GetString("App Strings", "Server Name", "Server");
    m_commErrorAction = ini.GetString("App Strings", "Comm Error Resp Action", "exit the wizard");
    m_compressionFactor = ini.GetInt("General", "CompFactor", 9);
    m_domainCount = ini.GetInt("Domain", "Total Domain", 0);
    bool anyDomain = false;
    // At most Domain0 to Domain3 are read, though m_domainCount keeps the stored total: 6 reads
    // four names and stays 6. One name that is not empty is enough to go on.
    for (int n = 0; n < m_domainCount && n < kMaximumDomains; ++n) {
        CString key;
        key.Format("Domain%d", n);
        m_domains[n] = ini.GetString("Domain", key, "");
        anyDomain = anyDomain || !m_domains[n].IsEmpty();
    }
    m_editorFileName = ini.GetString("General", "Editor File Name", "");
    m_limitedFree = ini.GetInt("Options", "LimitedFree", 0);
    // With LimitedFree at 0, m_used becomes 1, which makes LoadServerToken skip the stored value;
    // the destructor then writes m_used back.
    if (m_limitedFree == 0)
        m_used = 1;
    if (m_domainCount == 0 || !anyDomain) {
        ShowApplicationError("get home page URL", kErrorSettings, kNoDomain, 0, 0);
        return FALSE;
    }
    m_helpPage = "help.htm";
    return TRUE;
}

void CPellamData::LoadPlanTable() {
    int applicationId = m_account.m_appId;
    if (applicationId == 0)
        applicationId = GetIniSettings().GetIntDefaultsFirst("General", "AppId", 0);
    CPlanSet set;
    set.SelectByAppId(applicationId);
    m_account.m_planSetVersion[0] = set.GetVersionMajor();
    m_account.m_planSetVersion[1] = set.GetVersionMinor();
    // The list is emptied first, so a second call does not double the rows.
    m_plans.clear();
    for (int i = 0; i < set.GetPlanCount(); ++i) {
        const CPlanRecord& plan = set.GetPlan(i);
        CPlanEntry entry;
        entry.tabId = plan.identifier;
        entry.resourceId = plan.resourceId;
        entry.secondResourceId = plan.secondResourceId;
        entry.pictureName = plan.pictureName;
        entry.name = plan.name;
        entry.price = plan.price;
        entry.size = plan.size;
        // The record's flagA and flagB take on their meaning here.
        entry.allowsDomains = plan.flagA;
        entry.annual = plan.flagB;
        m_plans.push_back(entry);
    }
}

// The token is kept in the settings as a signed number. One with the top bit set is written as a
// negative, and the cast here restores the same 32 bits; the destructor makes the opposite copy
// with the same size.
void CPellamData::LoadServerToken() {
    const DWORD token = DWORD(GetIniSettings().GetInt("GUID", "SRVCONFIG", 0));
    std::memcpy(m_account.m_serverToken, &token, sizeof token);
    if (m_used == 0)
        m_used = GetIniSettings().GetInt("GUID", "Used", 0);
}

void CPellamData::LoadRunSettings() {
    CIniSettings& ini = GetIniSettings();
    const int minute = GetSocketTiming().millisecondsPerMinute;
    // The settings are multiplied by the socket timing's milliseconds per minute: at 60000, a
    // setting of 6 gives 360000.
    m_sendTimeout = ini.GetInt("Socket", "SendTimeOut", 6) * minute;
    m_receiveTimeout = ini.GetInt("Socket", "ReceiveTimeOut", 9) * minute;
    m_keepZipFile = ini.GetInt("General", "Keep Zip File", 0);
    if (m_account.GetSiteFolder().IsEmpty())
        m_account.SetSiteFolder(ini.GetString("General", "DataFile", ""));
    // The table holds references, so assigning to `member` changes the account itself. An empty
    // setting is skipped and does not wipe out what the account has.
    const struct {
        const char* key;
        CString& member;
    } names[] = {{"Last Name", m_account.m_lastName},
                 {"First Name", m_account.m_firstName},
                 {"EMail", m_account.m_email}};
    for (const auto& name : names) {
        const CString value = ini.GetString("User Info", name.key, "");
        if (!value.IsEmpty())
            name.member = value;
    }
}

// Needs an entry in the account index and a read that returns exactly 2 before the identity block
// is unpacked. SetSiteName comes earlier, so a failed read leaves the new site name in the
// account.
BOOL CPellamData::LoadAccount(const char* accountName) {
    CAccountEntry* entry = m_accountIndex.Find(accountName);
    if (!entry || !m_account.SetSiteName(entry->GetSiteName()))
        return FALSE;
    BYTE block[Identity::size] = {};
    if (m_account.ReadAccountFile(entry->GetFolder(), block, TRUE, TRUE) != 2)
        return FALSE;
    m_account.UnpackIdentity(block);
    // A free account is shown by its site URL, another one by the identity text and the site name,
    // in the form "owner/shop".
    if (m_account.m_byUrl) {
        CString display;
        if (m_account.m_freeAccount)
            display = m_account.GetSiteUrl();
        else
            display.Format("%s/%s", (const char*)m_account.m_identityText,
                           (const char*)m_account.GetSiteName());
        m_account.m_displayName = display;
    }
    m_account.m_passwordPresent = m_account.m_savePassword;
    m_loadedSavePassword = m_account.m_savePassword;
    return TRUE;
}

// With `setIt` the folder is stored before the check, so it stays even when no home page is found
// and the answer is FALSE. m_siteFolderText is taken from the account, so without `setIt` it need
// not be the folder that was checked.
BOOL CPellamData::SelectSiteFolder(const char* folder, BOOL setIt) {
    if (setIt)
        m_account.SetSiteFolder(folder);
    CString home;
    if (!FindHomePage(folder, home))
        return FALSE;
    m_siteFolderText = m_account.GetSiteFolder();
    return TRUE;
}

// PrepareFiles, ScanChanges and CommitFiles fill their parameters here, so the three agree on
// folder, compression and archive password. The folder is cut to 259 characters.
void CPellamData::GetZipJob(CZipJobParameters& parameters) {
    parameters.compressionFactor = m_compressionFactor;
    parameters.siteFolder = m_account.GetSiteFolder().Left(259);
    const CWizardSecrets* secrets = GetWizardSecrets();
    parameters.archivePassword = secrets && !secrets->archivePassword.empty()
                                     ? CString(secrets->archivePassword.c_str())
                                     : CString(kDefaultArchivePassword);
}

void CPellamData::SetZipPath() {
    m_zipPath = m_account.GetAccountFolder() + "\\" + kPackageArchiveName;
}

// Returns 0 without any work when m_uploadEverything is off and the type is none of 1, 5 and 6.
// The work goes to the helper's ResetPackage; the helper's own PrepareFiles is what ScanChanges
// runs.
int CPellamData::PrepareFiles(IWizardProgress* window) {
    if (!m_uploadEverything && m_type != 1 && m_type != 5 && m_type != 6)
        return 0;
    CFilePreparation preparation(window);
    GetZipJob(preparation.m_parameters);
    return preparation.ResetPackage(*this);
}

int CPellamData::ScanChanges(IWizardProgress* window) {
    CFilePreparation preparation(window);
    GetZipJob(preparation.m_parameters);
    return preparation.PrepareFiles(*this);
}

int CPellamData::CommitFiles(IWizardProgress* window) {
    CFilePreparation preparation(window);
    GetZipJob(preparation.m_parameters);
    return preparation.CommitPackage(*this);
}

// Deletes the archive at the path SetZipPath made; Reset empties that path.
BOOL CPellamData::AfterUpload() {
    if (m_keepZipFile)
        return TRUE;
    return DeleteFileIfPresent(m_zipPath);
}

// The host may be null, in which case this and the next two methods do nothing.
void CPellamData::BeginBusy() {
    if (m_wizard)
        m_wizard->BeginBusy();
}

void CPellamData::EndBusy(BOOL restoreButtons) {
    if (m_wizard)
        m_wizard->EndBusy(restoreButtons);
}

void CPellamData::SetStatusText(const char* text) {
    if (m_wizard)
        m_wizard->SetStatusText(text ? text : "");
}

void CPellamData::RemoveAccountKey() {
    // Without a site name the path would end at "Accounts\" and name the parent of the account
    // keys, so nothing may be deleted then.
    if (m_account.GetSiteName().IsEmpty())
        return;
    m_account.ClearPublished();
    CPublisherKey publisher;
    CRegistryKey account;
    account.SetKey(HKEY_CURRENT_USER, publisher.SubKeyPath("Accounts\\" + m_account.GetSiteName()));
    account.DeleteKey(TRUE);
    m_finalMessage = WizardMessage::accountClosed;
}

void CPellamData::CloseAccount() {
    RemoveAccountKey();
}

BOOL CPellamData::CheckAccountForUpdate() {
    CAccountData& a = m_account;
    // The initialiser goes by position: the order here must match the fields of CCustomerTexts, or
    // one field would be checked as another.
    const CCustomerTexts texts = {a.m_firstName, a.m_lastName,  a.m_street,       a.m_street2,
                                  a.m_city,      a.m_state,     a.m_zip,          a.m_country,
                                  a.m_email,     a.m_workPhone, a.m_contactPhone, a.m_fax};
    const int field = a.CheckCustomerInfo(texts);
    if (field != CustomerField::none) {
        if (m_wizard)
            m_wizard->FocusCustomerField(field);
        return FALSE;
    }
    // Card data is checked when an account that is not free pays by card. A failure here moves no
    // focus, unlike the customer check above.
    if (a.m_paymentMethod == PaymentMethod::card && !a.m_freeAccount &&
        a.CheckCardInfo(a.m_cardType, a.m_cardHolderName, a.m_cardNumber, a.m_cardExpiry) !=
            CardField::none)
        return FALSE;
    return TRUE;
}

void CPellamData::WriteUserSettings() {
    CIniSettings& ini = GetIniSettings();
    ini.WriteString("Update DLL", "New Dll Verify", "0");
    // An empty folder is not written, so the remembered DataFile survives a run without a site;
    // LoadRunSettings falls back on it.
    if (!m_account.GetSiteFolder().IsEmpty())
        ini.WriteString("General", "DataFile", m_account.GetSiteFolder());
    ini.WriteString("User Info", "Last Name", m_account.m_lastName);
    ini.WriteString("User Info", "First Name", m_account.m_firstName);
    ini.WriteString("User Info", "EMail", m_account.m_email);
}

CPellamData::~CPellamData() {
    WriteUserSettings();
    CIniSettings& ini = GetIniSettings();
    DWORD token = 0;
    std::memcpy(&token, m_account.m_serverToken, sizeof token);
    ini.WriteInt("GUID", "SRVCONFIG", int(token));
    ini.WriteInt("GUID", "Used", m_used);
    // The keys must stay those that LoadSettings reads, or a value would be saved under a name
    // that is not read back.
    const struct {
        const char* key;
        const CString& value;
    } strings[] = {{"StrVersion", m_stringVersion},
                   {"StrPhone", m_phone},
                   {"StrSupportLine1", m_supportLine1},
                   {"StrFax", m_fax},
                   {"StrAddr1", m_address1},
                   {"StrAddr2", m_address2},
                   {"StrCity", m_city},
                   {"StrState", m_state},
                   {"StrZip", m_zip},
                   {"EnableOffers", m_enableOffers}};
    for (const auto& entry : strings)
        ini.WriteString("App Strings", entry.key, entry.value);
    ini.WriteString("App Strings", "StrTld",
                    DomainExtensionsToText(GetWizardShared().topLevelDomains));
    ini.WriteString("App Strings", "Support Email", m_supportEmail);
    m_socket.GetSocket().Reset();
}
