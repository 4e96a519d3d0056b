// The wizard's record of one hosting account: the customer, the payment and
// plan, the site and its local folder, and what must survive between runs.
// Its folder and files follow from the site name; the identity block leads
// every request to the server; the account file keeps the identity between
// runs; the account body is the customer record the server exchanges.
#pragma once

#include "hostwizard/IniSettings.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// Sizes and offsets of the identity block and the account file record.
namespace Identity {
inline constexpr size_t size = 170;
inline constexpr size_t subIdOffset = 0;
inline constexpr size_t appIdOffset = 2;
inline constexpr size_t accountNumberOffset = 4;
inline constexpr size_t passwordOffset = 8;
inline constexpr size_t passwordWidth = 32;
inline constexpr size_t siteNameOffset = 40;
inline constexpr size_t siteNameWidth = 64;
inline constexpr size_t identityTextOffset = 104;
inline constexpr size_t identityTextWidth = 64;
inline constexpr size_t ownDomainOffset = 168;
inline constexpr size_t byUrlOffset = 169;
// The account file's second record: the block, then the display name.
inline constexpr size_t fileRecordSize = 234;
inline constexpr size_t displayNameOffset = 170;
inline constexpr size_t displayNameWidth = 64;
inline constexpr int32_t fileVersion = 4;
} // namespace Identity

// Sizes of the account body (see AccountBody.cpp for its fields).
namespace AccountBody {
inline constexpr size_t recordSize = 1624;   // the account record
inline constexpr size_t snapshotSize = 1626; // what the change test compares
inline constexpr size_t fixedSize = 1628;    // before the parameter text
inline constexpr size_t systemBlockOffset = 1330;
inline constexpr size_t systemBlockSize = 40;
inline constexpr size_t paramFlagOffset = 1626;
} // namespace AccountBody

// Payment methods and the wizard mode that trial publishing runs in.
namespace PaymentMethod {
inline constexpr int card = 1;
inline constexpr int current = 5;
} // namespace PaymentMethod
inline constexpr int kTrialMode = 5;

// The names of an account's files in its folder.
inline constexpr const char* kAccountFileName = "_a_c_c_t.dat";
inline constexpr const char* kAccountIniName = "_a_c_c_t.ini";
inline constexpr const char* kTrialFolderName = "~~TrialSite~~";
inline constexpr const char* kNoFolderText = "~~NO~~DIR~~";

// One row of the country table.
struct CCountryEntry {
    CString name;
    CString stateMask;
    CString zipMask;
    CString phoneMask;
    int phoneDigits = 1;
};

// The customer's twelve texts in the order the input checks take them.
struct CCustomerTexts {
    const char* firstName;
    const char* lastName;
    const char* street;
    const char* street2;
    const char* city;
    const char* state;
    const char* zip;
    const char* country;
    const char* email;
    const char* workPhone;
    const char* contactPhone;
    const char* fax;
};

// Whether a site name may name a folder or a registry key: a valid site name
// (CheckSiteName), or "free." followed by one.
bool IsSafeSiteName(const char* name);

class CAccountData : public CObject {
    DECLARE_DYNAMIC(CAccountData)
public:
    CAccountData();
    ~CAccountData() override = default;

    // ---- record and folders
    void Reset(int mode);
    // FALSE, with the account-information error and no folder or files
    // bound, for a name that may not name a folder.
    BOOL SetSiteName(const char* name);
    // The name the service gives a trial site, checked as SetSiteName
    // checks it; the trial's files stay in the trial folder whatever the
    // name, since a folder named after the reply would not exist and would
    // later pass for a stored account.
    BOOL SetTrialSiteName(const char* name);
    void SetDataRoot(const char* folder);
    const CString& GetDataRoot() const { return m_dataRoot; }
    const CString& GetSiteName() const { return m_siteName; }
    const CString& GetPassword() const { return m_password; }
    const CString& GetSiteFolder() const { return m_siteFolder; }
    void SetSiteFolder(const char* folder) { m_siteFolder = folder; }
    void SetDefaultPackagePath(const char* path) { m_defaultPackagePath = path; }
    const CString& GetAccountFolder() const { return m_accountFolder; }
    const CString& GetAccountFilePath() const { return m_accountFilePath; }
    CIniSettings& GetAccountIni() { return m_accountIni; }

    // ---- identity block and account file
    BOOL PackIdentity(BYTE block[Identity::size]);
    BOOL UnpackIdentity(const BYTE block[Identity::size]);
    BOOL WriteAccountFile(BYTE block[Identity::size]);
    // 0 no usable file, 1 damaged, 2 read.
    int ReadAccountFile(const char* folder, BYTE block[Identity::size], BOOL showErrors,
                        BOOL readSettings);

    // ---- the per-account ini
    BOOL WriteSiteSettings(const char* rootFolder);
    void WriteSiteUrls(const char* fullUrl, const char* marketUrl);
    CString GetSiteDisplayName();
    CString GetSiteUrl();
    CString GetSiteMarketUrl();
    void ClearPublished();
    int GetFileUploadState();
    void SetFileUploadState();
    void ClearFileUploadState();
    LONG GetFileUploadOffset();
    void SetFileUploadOffset(LONG offset);
    CString GetFileUploadHandle();
    void SetFileUploadHandle(const char* handle);
    void ResetFileUpload();
    void ReadDirectorySettings();
    void WriteDirectorySettings();
    void ReadPlanSettings();
    void WritePlanSettings();

    // ---- the account body
    // The whole body, or empty after an error message.
    std::vector<BYTE> BuildAccountBody(BOOL domainsWanted, const char* domAcctCreateMode,
                                       const char* totBilledNow);
    BOOL FillAccountRecord(BYTE record[AccountBody::fixedSize]);
    // The client's system block alone (versions, system, locale).
    void FillSystemBlock(BYTE block[AccountBody::systemBlockSize]);
    // Null when domains are wanted and none are offered.
    std::optional<std::string> BuildDomainsText(BOOL domainsWanted, const char* domAcctCreateMode,
                                                const char* totBilledNow);
    // Both refuse a body too short for its fields or with a text that does
    // not end inside its field (the account-information error, FALSE).
    BOOL ReadAccountRecord(const BYTE* body, size_t length);
    BOOL ApplyAccountBody(const BYTE* body, size_t length);
    BOOL IsAccountChanged();
    BOOL LoadCountryInfo();
    const std::vector<CCountryEntry>& GetCountries() const { return m_countries; }
    // The table's row that the address page starts on.
    int GetDefaultCountryIndex() const { return m_defaultCountry; }
    CString GetCountry() const { return m_country; }
    // The user's own country, from the locale, once the table is loaded.
    CString GetDefaultCountry() const { return m_localeCountry; }

    // ---- input checks (each shows at most one message)
    BOOL CheckPasswordPair(const char* password, const char* repeated);
    int CheckCustomerInfo(const CCustomerTexts& texts);
    int ConfirmEmail(const CCustomerTexts& texts);
    int CheckCardInfo(int cardType, const char* holderName, const char* cardNumber,
                      const char* expiry);
    // The validated promotion forgotten (every check of a code starts so).
    void ClearPromotionResult();
    // The card number and security code overwritten and emptied: they live
    // in memory for one run only.
    void WipeCardSecrets();

    // ---- the record's fields
    WORD m_appId = 0;
    WORD m_appSubId = 0;
    DWORD m_accountNumber = 0;
    CString m_password;
    CString m_confirmedPassword;
    int m_passwordPresent = 0;
    int m_serverWords[2] = {0, 0};
    int m_savePassword = 0;
    int m_paymentMethod = PaymentMethod::card;
    int m_cardType = 0;
    CString m_cardHolderName;
    CString m_cardNumber;
    CString m_cardSecurityCode;
    CString m_cardExpiry;
    CString m_serverText1;
    CString m_serverText2;
    int m_planIndex = 0;
    int m_planType = 0;
    CString m_displayName;
    CString m_identityText;
    int m_byUrl = 0;
    int m_ownDomain = 0;
    CStringArray m_domainSuffixes;
    CString m_preferredSuffix;
    int m_userWasOffered = 0;
    int m_userSelected = 0;
    // The domain page's annual fees: the ticked domains and their privacy
    // protection; the bill shows them.
    float m_domainTotal = 0;
    float m_privacyTotal = 0;
    WORD m_configVersion[2] = {0, 0};
    WORD m_planSetVersion[2] = {0, 0};
    CString m_editorSerial;
    BYTE m_serverToken[4] = {0, 0, 0, 0};
    int m_siteType = 1;
    CString m_homePagePath;
    CString m_localeCountry;
    CString m_firstName;
    CString m_lastName;
    CString m_street;
    CString m_street2;
    CString m_city;
    CString m_state;
    CString m_zip;
    CString m_country;
    CString m_email;
    CString m_workPhone;
    CString m_contactPhone;
    CString m_fax;
    int m_emailValid = 0;
    CString m_publisherIdentity;
    CString m_modulePath;
    int m_freeAccount = 0;
    // The promotion that the payment page validated, sent with the domains.
    bool m_promotionsOn = false;
    CString m_promoCode;
    CString m_promoPlanId;
    CString m_promoPlanBillAmount;
    CString m_promoPlanType;
    // What the validated promotion gives the bill.
    float m_promoMonthlyDiscount = 0;
    float m_promoDomainDiscount = 0;
    CString m_promoInformation;
    // The site-name check found the site on the server already.
    int m_existsOnServer = 0;

private:
    BOOL FailBodyCheck(int code);
    BOOL WriteCustomerFields(BYTE* record);
    BOOL WritePaymentCode(BYTE* record);
    void WriteCardBlock(BYTE* record);
    void WriteSystemBlock(BYTE* record);
    void BindAccountFolder(const CString& folder);

    CString m_siteName;
    CString m_accountFolder;
    CString m_accountFilePath;
    CString m_siteFolder;
    CString m_dataRoot;
    CString m_defaultPackagePath;
    CIniSettings m_accountIni;
    std::vector<CCountryEntry> m_countries;
    int m_defaultCountry = 0;
    bool m_countriesLoaded = false;
    std::array<BYTE, AccountBody::snapshotSize> m_snapshot{};
};

// Splits "number[second]" into the number and the bracketed part.
void SplitBracketText(const char* text, CString& firstPart, CString& bracketedPart);
