// The data model of one wizard run: the hosting configuration read from the
// wizard's settings, the account being worked on, the conversation with the
// servers, the index of stored accounts and the state the pages share.
// Construction reads everything; destruction writes back what the server
// may have changed and the user's details for the next run.
#pragma once

#include "hostwizard/AccountData.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/DomainNames.h"
#include "hostwizard/PellamSocket.h"
#include "hostwizard/SitePackaging.h"
#include "hostwizard/WizardSheetRules.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"

#include <vector>

class IWizardProgress;

// What the data model asks of the wizard sheet that owns it; a run without
// a sheet (a silent query, a test) passes none.
class IWizardHost {
public:
    virtual ~IWizardHost() = default;
    virtual void BeginBusy() = 0;
    virtual void EndBusy(BOOL restoreButtons) = 0;
    virtual void SetStatusText(const char* text) = 0;
    // The publisher page's address for a topic ("passwordlookup" …).
    virtual CString MakeNavUrl(const char* topic) = 0;
    // Whether the server created the account during this run.
    virtual BOOL IsAccountCreated() const = 0;
    // Makes the name and address page show the field that failed a check.
    virtual void FocusCustomerField(int field) = 0;
    // Shows a communication error's text over the running wizard, where the
    // user can also pick a smaller upload package size.
    virtual void ShowCommunicationMessage(const char* text) = 0;
    // Makes the page of the role the active page; nothing when the page
    // list has none.
    virtual void GoToPage(PageRole role) = 0;
    // Ends the run with the code as the sheet's result.
    virtual void EndWizard(int code) = 0;
    // Posts SEND_DATA to the send page, marked first for resuming an
    // interrupted upload or for a fresh one.
    virtual void PostSendData(BOOL resume) = 0;
    // The root choice: the folder is published as the site's root, or as a
    // folder below it. Setting it also records that the choice was made.
    virtual void SetRootPublishing(BOOL root) = 0;
    virtual BOOL IsRootPublishing() const = 0;
    // The server's configuration notice over the running wizard, with the
    // button that opens the page telling more (hidden without an address).
    virtual void ShowConfigurationMessage(const char* text, const char* address,
                                          const char* addressCaption, BOOL error) = 0;
};

// The server-provided values that the pages read; every configuration reply
// clears and refills them.
struct CWizardShared {
    CStringArray topLevelDomains;
    CStringArray extraTopLevelDomains;
    CString freeSiteRootUrl;
    CPromotionFlags promotion;
    // The list's domain discount for the plans it flags; no reply carries
    // it yet, so it stays 0 and the validated code's discount applies.
    float promoListDiscount = 0;
    bool collectPromoCode = false;
    bool showPromoBitmaps = false;
    CString promoCodeMessage;
    CString promoCodeDefault;
    CString programFolder;
};
CWizardShared& GetWizardShared();
void SetTldList(const char* text);
void SetExtraTldList(const char* text);
void SetPromoFlags(const char* text);

// What the wizard's result becomes after the run.
namespace RunOutcome {
inline constexpr int none = 0;
inline constexpr int accountsChanged = 1;
// The server refused the password: the stored one has been cleared and the
// caller should ask for it again.
inline constexpr int passwordRefused = 2;
} // namespace RunOutcome

// A plan of the application's plan set, as the plan pages and the send
// page's space check read it.
struct CPlanEntry {
    DWORD tabId = 0;
    int resourceId = 0;
    int secondResourceId = -1;
    CString pictureName;
    CString name;
    CString price;
    DWORD size = 0; // disk space in bytes
    int allowsDomains = 0;
    int annual = 0;
};

class CPellamData : public CObject {
    DECLARE_DYNAMIC(CPellamData)
public:
    CPellamData(int mode, const char* siteFolder, const char* serialText, IWizardHost* wizard);
    ~CPellamData() override;
    CPellamData(const CPellamData&) = delete;
    CPellamData& operator=(const CPellamData&) = delete;

    BOOL Initialize();
    BOOL LoadAccount(const char* accountName);
    BOOL SelectSiteFolder(const char* folder, BOOL setIt);
    int PrepareFiles(IWizardProgress* window);
    int ScanChanges(IWizardProgress* window);
    int CommitFiles(IWizardProgress* window);
    void GetZipJob(CZipJobParameters& parameters);
    void SetZipPath();
    BOOL AfterUpload();
    void BeginBusy();
    void EndBusy(BOOL restoreButtons);
    void SetStatusText(const char* text);
    void RemoveAccountKey();
    BOOL CheckAccountForUpdate();
    // The value of `key` in a text of key=value pairs joined by "&".
    static CString GetParam(const char* text, const char* key, BOOL& found);
    // The wizard's user settings: data file and the customer's name and address.
    void WriteUserSettings();

    IWizardHost* GetWizard() const { return m_wizard; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }

    int m_type = 0;
    // Whether the construction's set-up succeeded.
    BOOL m_initialized = FALSE;
    CString m_serverName;
    CAccountData m_account;
    CPellamSocket m_socket;
    // [App Strings] values, in the order of the table.
    CString m_webServerUrl, m_companyName, m_stringVersion, m_fax, m_phone, m_supportLine1,
        m_supportEmail, m_address1, m_address2, m_city, m_state, m_zip, m_enableOffers;
    int m_compressionFactor = 9;
    int m_domainCount = 0;
    CString m_domains[4];
    CString m_editorFileName;
    CString m_commErrorAction;
    CString m_helpPage;
    int m_receiveTimeout = 0;
    int m_sendTimeout = 0;
    BOOL m_uploadEverything = TRUE;
    int m_limitedFree = 0;
    int m_defaultChunkSize = 25600;
    UINT m_finalMessage = 0;
    std::vector<CPlanEntry> m_plans;
    CString m_programFolder;
    CString m_zipPath;
    BOOL m_keepZipFile = FALSE;
    CAccountIndex m_accountIndex;
    int m_used = 0;
    CString m_siteFolderText;

    // ---- run texts and flags
    CString m_completionMessage;
    // The completion message the send or verification step chose (a string
    // id, 0 for none) and the extra text its More Info shows.
    UINT m_completionId = 0;
    CString m_completionExtra;
    int m_runOutcome = RunOutcome::none;
    BOOL m_accountUpdated = FALSE;
    BOOL m_accountCreated = FALSE;
    BOOL m_freeAccountWanted = FALSE;
    CString m_promoCode;
    CString m_closingReason;
    // The plan page's tab last clicked (0 to 4).
    int m_lastPlanTab = 0;
    // The save-password choice when the account was loaded.
    int m_loadedSavePassword = 0;

private:
    void Reset(int mode);
    void TakeSerialText(const char* serialText);
    BOOL LoadSettings();
    void LoadPlanTable();
    void LoadServerToken();
    void LoadRunSettings();
    void CloseAccount();

    IWizardHost* m_wizard = nullptr;
    friend class CPellamSocket;
};

// String ids of the final and completion messages.
namespace WizardMessage {
inline constexpr UINT accountClosed = 283;
inline constexpr UINT accountUpdated = 214;
inline constexpr UINT accountUnchanged = 222;
} // namespace WizardMessage
