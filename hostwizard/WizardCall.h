// What every export of the wizard library does around its work, without a
// window: the per-call frame (settings files, required files, the registry
// stamp) and its teardown, the shared account index, the password rule,
// the answers of the data queries, the account-existence question and the
// plain-text password command, and the mapping of a sheet's end code to an
// export's result.
#pragma once

#include "hostwizard/AccountStore.h"
#include "hostwizard/SendraExports.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <string>

class CPellamData;

// The library's build text, stamped into the registry by every frame.
inline constexpr const char* kWizardBuildInfo = "Build: 3325 - Date: 01/17/13-17:29:36";
// The folder text of the open-account runs.
inline constexpr const char* kNoSiteFolderText = "~~NO~~DIR~~";
// The support number the required-file message names.
inline constexpr const char* kSupportTelephone = "1-800-555-0100";
// The sheet's end codes the exports tell apart.
inline constexpr int kEndCodeFinish = 12325;
inline constexpr int kEndCodeCancel = 2;

// One export's frame: built by Build, torn down by the destructor (also
// after a failed build).
class CWizardCallFrame {
public:
    CWizardCallFrame();
    ~CWizardCallFrame();
    CWizardCallFrame(const CWizardCallFrame&) = delete;
    CWizardCallFrame& operator=(const CWizardCallFrame&) = delete;

    // The steps in order; FALSE at the first that fails (a missing required
    // file has been reported then).
    BOOL Build();

    // The current folder the call found (restored by the teardown).
    const std::string& RememberedFolder() const { return m_folder; }

private:
    BOOL PointSettingsAtFiles();
    BOOL CheckRequiredFiles();
    void StampRegistry();

    std::string m_folder;
};

// The account index that SendraIsValidMenu and command 0 load on demand;
// every teardown frees it.
CAccountIndex& SharedAccountIndex();
bool IsSharedAccountIndexLoaded();
void FreeSharedAccountIndex();

// SendraIsValidMenu without a frame: the answer into `result`, the export's
// return value back.
int AnswerIsValidMenu(const char* accountName, int kind, int32_t* result);

// The password rule of every password a caller hands in.
bool PasswordRuleAccepts(const char* password);

// SendraQueryInfo's answer from the data model's account index; 0 for a
// wrong tag or a missing record.
int AnswerQuery(CPellamData& data, SendraQueryRecord* record);
// SendraSetInfo's change: the site folder of the named account.
void ApplySetRecord(CPellamData& data, const SendraSetRecord* record);

// Copies `text` into a caller's buffer of `size` bytes, cut so that the
// terminator fits.
void CopyIntoBuffer(char* buffer, size_t size, const char* text);

// Command 5: the stored value's plain text into `output` (1000 bytes).
// 1 done; 0 for a missing argument or a value that cannot be opened.
int PlainPasswordCommand(const char* storedValue, char* output);

// What a run left besides the sheet's end code.
struct WizardRunEnd {
    int endCode = 0;
    // A page deleted or changed a stored account.
    bool accountsChanged = false;
    // The server refused the account's password.
    bool passwordRefused = false;
};
// The export's result: `changedOverrides` is set for the exports where the
// accounts-changed flag makes the result 1; `trial` maps end code 5 to 0.
// A refused password answers 7, which the program reads as "ask again".
int MapEndCode(const WizardRunEnd& end, bool changedOverrides, bool trial);
inline constexpr int kResultPasswordWrong = 7;

// How a caller's account and password compare with the stored account.
enum class AccountCheck { noAccountGiven, unknownAccount, noPassword, matches, mismatch };
AccountCheck CheckCallerAccount(CAccountIndex& index, const char* accountName,
                                const char* password);
// The mismatch message: names the account, never the password.
CString PasswordMismatchText(const char* accountName);
CString UnknownAccountText(const char* accountName);
