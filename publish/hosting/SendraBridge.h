// The program's one road to the hosting wizard library (qtlmxrak.so): the
// library loaded by its absolute path on first use with its nine entry
// points bound, the wizard's commands, and the readers of the account store
// that the wizard keeps in the settings store (they need no library).
//
// Every command answers one of the bridge results below. The library's own
// answers go through one table; a library or entry point that is missing,
// an owner that is not a window or a bad argument answers kSendraFailed.
#pragma once

#include "hostwizard/SendraExports.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <string>

// Bridge results.
inline constexpr int kSendraDone = 0;
inline constexpr int kSendraCancelled = 1;
inline constexpr int kSendraFailed = 2;
inline constexpr int kSendraPasswordAgain = 3;

// The library's result mapped through the table; outside 0 to 7, failed.
int MapWizardResult(int wizardResult);

// The account store of the current hosting service, with a trailing "\".
inline constexpr const char* kHostingAccountsKey =
    "SOFTWARE\\Fernhall\\KTRX\\NexloXuCloud\\Accounts\\";
// The store of the earlier service, whose accounts the start-up offers.
inline constexpr const char* kOlderHostingAccountsKey =
    "Software\\Fernhall\\KTRX\\NexloXu\\Accounts";
inline constexpr const char* kCurrentHostingAccountsKey =
    "Software\\Fernhall\\KTRX\\NexloXuCloud\\Accounts";

// Whether an account name may become a folder name and a host label: one
// component of ASCII letters, digits and inner '-'.
bool IsSafeAccountName(const char* name);

// Overwrites a secret's bytes before it is emptied.
void WipeSecretText(CString& text);

// Whether the path names an existing folder (one trailing separator ignored).
BOOL IsExistingDirectory(const char* path);

// The FTP data of one stored account.
class CHostingFtpInfo {
public:
    static constexpr int kTextSize = 360;

    // Reads the account's "FtpInfo" key; FALSE when it cannot be opened.
    BOOL Load(const char* accountName);
    // Overwrites the password before the memory goes.
    ~CHostingFtpInfo();
    void WipePassword();

    CString RootPath;
    CString PubrootPath;
    // As the wizard stores it, until GetFtpInfo turns it into plain text.
    CString Password;
    CString Host;
    CString User;
    CString Port;
    // "Passive" is "0" (any case).
    bool activeMode = false;
};

class CSendra {
public:
    static constexpr const char* kLibraryName = "qtlmxrak.so";
    // The installation folder's sub-folder tried first.
    static constexpr const char* kCommonFolder = "Common";

    CSendra() = default;
    virtual ~CSendra();
    CSendra(const CSendra&) = delete;
    CSendra& operator=(const CSendra&) = delete;

    // 1 when the library and all nine entry points are bound (loading on
    // the first call), else 0; a failed load is tried again next time.
    int Load();
    void Unload();
    bool IsAvailable();
    bool IsLoaded() const { return m_loaded; }
    // Where the library was loaded from (native), empty while unloaded.
    const std::string& LoadedPath() const { return m_loadedPath; }

protected:
    SendraInstance Instance() const { return static_cast<SendraInstance>(m_module); }

    bool m_loaded = false;
    void* m_module = nullptr;
    std::string m_loadedPath;
    SendraCloseAccountFunction m_closeAccount = nullptr;
    SendraPublishWebSiteFunction m_publishWebSite = nullptr;
    SendraTrialPublishFunction m_trialPublish = nullptr;
    SendraUpdateAccountFunction m_updateAccount = nullptr;
    SendraB2BUpdateSiteFunction m_b2bUpdateSite = nullptr;
    SendraQueryInfoFunction m_queryInfo = nullptr;
    SendraSetInfoFunction m_setInfo = nullptr;
    SendraOpenAccountFunction m_openAccount = nullptr;
    SendraProcessCommandFunction m_processCommand = nullptr;
};

class CSendraXu : public CSendra {
public:
    CSendraXu() = default;
    ~CSendraXu() override;

    // Loads the library and takes the owner for every later call; 0 when
    // the library is unavailable or the handle is not a window.
    int SetOwnerWindow(SendraWindow window, const char* unused = nullptr);
    SendraWindow GetOwnerWindow() const { return m_owner; }
    // The owner window went away: every call that needs one fails.
    void ForgetOwnerWindow() { m_owner = nullptr; }

    // The raw call with the result table; failed while unbound. A C++
    // exception that leaves the library is caught here: the call then
    // answers failed and EndedAbnormally() tells so until the next call.
    int ProcessCommand(int command, char* text1, char* text2, const char* text3, const char* text4,
                       int number1, int number2);
    bool EndedAbnormally() const { return m_abnormalEnd; }

    int UpdateSite(const char* accountName, const char* folder, const char* password, int flag,
                   int attempt);
    int UpdateAccount(const char* accountName, const char* password);
    int CloseAccount(const char* accountName, const char* password);
    // `accountName` receives the new account's name on result 0 only.
    int OpenAccount(CString& accountName, int freeAccount);
    int TrialPublish(const char* folder);
    // Fills `info` with the account's FTP data and its plain password
    // (through command 5; an account without a stored password keeps an
    // empty one and the wizard is not asked). FALSE when the data cannot be
    // read or the wizard refused the password. The plain password stays in `info`: it is never
    // logged or written, and `info` wipes it when it goes.
    BOOL GetFtpInfo(const char* accountName, CHostingFtpInfo& info);

    // The account store.
    int GetAccountCount() const;
    BOOL EnumAccount(int index, CString& accountName) const;
    BOOL AccountExists(const char* accountName) const;
    BOOL IsTypeFlagSet(const char* accountName) const;

    // Served an options page that nothing opens.
    int GetWizardOption() const { return 1; }
    void SetWizardOption(int) {}

private:
    bool OwnerIsWindow() const;
    // Commands 1 and 2: an account's name and password.
    int AccountCommand(int command, const char* accountName, const char* password);

    SendraWindow m_owner = nullptr;
    // Passed to the wizard with most commands; empty, and nothing changes it.
    CString m_accountParams;
    bool m_abnormalEnd = false;
};

// The program's one bridge.
CSendraXu& GetSendra();
// How the bridge tells a window from a stale handle; the GUI installs its
// own. Until then every non-null handle counts as a window.
void InstallSendraWindowCheck(bool (*isWindow)(SendraWindow window));
